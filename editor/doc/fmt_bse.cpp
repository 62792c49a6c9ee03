// Page images of NABCC braille: one text row per braille line, pages of a
// fixed number of rows; BSE and NAB start with two 256-byte header blocks.
#include <algorithm>
#include <cstring>

#include "editor/doc/fmt_codec.h"
#include "editor/doc/fmt_util.h"

namespace {

constexpr std::size_t kBlock = 256;
constexpr std::size_t kHeaderSize = 2 * kBlock;
constexpr std::size_t kPageCountAt = kBlock + 248;  // 4 digits
constexpr std::size_t kCellsAt = kBlock + 252;      // 2 digits
constexpr std::size_t kLinesAt = kBlock + 254;      // 2 digits
constexpr std::size_t kRemarksAt = kBlock + 102;    // 50 bytes
constexpr std::size_t kRemarksSize = 50;
constexpr std::size_t kMaxRow = 255;                // rows are read as lines of this size
constexpr char kFf = '\x0C';

bool HasHeader(int formatId) { return formatId != kFormatNb; }

struct Row {
    std::string text;    // without the line feed and the form feed
    bool formFeed;       // the row ended at a form feed, which ends its page
    bool firstOfPage;
    bool lastOfPage;
};

// Splits the body into rows and pages. A form feed ends its row and its
// page; one at the start of a page's first row is dropped.
std::vector<Row> SplitRows(std::string_view body, int linesPerPage, int pageLimit) {
    std::vector<Row> rows;
    int rowInPage = 0;
    int page = 0;
    auto add = [&](std::string_view text, bool formFeed) {
        if (pageLimit > 0 && page >= pageLimit) return;
        Row row{std::string(text), formFeed, rowInPage == 0, false};
        ++rowInPage;
        if (formFeed || rowInPage >= linesPerPage) {
            row.lastOfPage = true;
            rowInPage = 0;
            ++page;
        }
        rows.push_back(std::move(row));
    };
    std::size_t i = 0;
    while (i < body.size()) {
        std::size_t end = std::min({body.find('\n', i), body.size(), i + kMaxRow});
        std::string_view line = body.substr(i, end - i);
        i = end < body.size() && body[end] == '\n' ? end + 1 : end;
        for (;;) {
            std::size_t ff = line.find(kFf);
            if (ff == std::string_view::npos) {
                add(line, false);
                break;
            }
            if (!(ff == 0 && rowInPage == 0)) add(line.substr(0, ff), true);
            line.remove_prefix(ff + 1);
            if (line.empty()) break;
        }
    }
    if (!rows.empty()) rows.back().lastOfPage = true;
    return rows;
}

std::string_view Trimmed(std::string_view text) {
    std::size_t end = text.find_last_not_of(" \r");
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// A row that opens a new paragraph: empty, or beginning with two blanks.
bool OpensParagraph(const Row& row) {
    return Trimmed(row.text).empty() || row.text.compare(0, 2, "  ") == 0;
}

}  // namespace

FormatReadResult ReadPageImage(std::string_view file, const FormatReadArgs& args) {
    FormatReadResult out;
    out.format = args.format;
    const bool header = HasHeader(args.formatId);
    if (header && file.size() < kHeaderSize) {
        out.result = kFmtBadHeader;
        return out;
    }
    int pageLimit = 0;
    int cells = args.defaultCells;
    int lines = args.defaultLines;
    std::string_view body = file;
    if (header) {
        pageLimit = ParseDigits(file, kPageCountAt, 4);
        cells = ParseDigits(file, kCellsAt, 2);
        lines = ParseDigits(file, kLinesAt, 2);
        std::size_t lf = file.find('\n', kHeaderSize);
        body = lf == std::string_view::npos ? std::string_view() : file.substr(lf + 1);
    }
    if (args.mode == 0) {
        PageFormatBlock& f = out.format;
        f.pageCount = static_cast<WORD>(pageLimit);
        f.cellsPerLine = static_cast<BYTE>(BoundCells(cells));
        f.linesPerPage = static_cast<BYTE>(BoundLines(lines));
        f.pageLine = 1;
        f.cursorPage = 1;
        f.cursorLine = 1;
        f.cursorCell = 1;
        if (header) {
            out.keepHeader = true;
            out.keptHeader.assign(file.substr(0, kHeaderSize));
        }
    } else {
        out.rewrap = BoundCells(cells) != args.format.cellsPerLine;
    }

    std::vector<Row> rows = SplitRows(body, BoundLines(lines), pageLimit);
    LineCollector collect(&out.lines);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        std::string_view text = Trimmed(row.text);
        const BYTE mark = row.formFeed ? kPageEnd : kLineEnd;
        if (text.empty()) {
            if (!row.firstOfPage && !out.lines.empty() && LineEndMark(out.lines.back()) == 0) {
                TenjiLine& prev = out.lines.back();
                int len = LineLength(prev);
                if (len > 0 && prev.text[len - 1] == kBlankCell) prev.text[--len] = 0;
                if (len < static_cast<int>(kLineTextSize)) prev.text[len] = kLineEnd;
            }
            collect.SetFlags(row.firstOfPage ? kKindPageNumber : 0);
            collect.End(mark);
            continue;
        }
        if (row.firstOfPage) collect.SetFlags(kKindPageNumber);
        for (char c : text)
            if (BYTE cell = NabccToCell(static_cast<BYTE>(c))) collect.Put(cell);
        BYTE end = 0;
        if (row.firstOfPage) {
            end = kLineEnd;
        } else if (text.find(' ') == std::string_view::npos || row.formFeed) {
            end = mark;
        } else {
            collect.Put(kBlankCell);
            if (text.back() == '4') collect.Put(kBlankCell);
            // Look ahead for a new paragraph; past a page's last row, the next
            // page's first row is its page number and does not count.
            std::size_t next = r + (row.lastOfPage ? 2 : 1);
            if (next < rows.size() && OpensParagraph(rows[next])) end = kLineEnd;
        }
        collect.End(end);
    }
    // The document's last line carries no end mark.
    if (!out.lines.empty()) {
        TenjiLine& last = out.lines.back();
        int len = LineLength(last);
        std::memset(last.text + len, 0, kLineTextSize - len);
        SyncPageEnd(last);
    }
    return out;
}

FormatWriteResult WritePageImage(const FormatWriteArgs& args) {
    FormatWriteResult out;
    const bool nb = args.formatId == kFormatNb;
    const int cells = BoundCells(args.format.cellsPerLine);
    const int lpp = BoundLines(args.format.linesPerPage);
    std::string& s = out.bytes;
    if (!nb) {
        if (args.keptHeader.size() == kHeaderSize) {
            s = args.keptHeader;
            const char* remarks = reinterpret_cast<const char*>(args.format.remarks);
            std::size_t n = strnlen(remarks, sizeof args.format.remarks);
            if (n > 0) {
                std::string field(remarks, n);
                field.resize(kRemarksSize, ' ');
                s.replace(kRemarksAt, kRemarksSize, field);
            }
        } else {
            s.assign(kHeaderSize, ' ');
        }
        PutDigits(s, kPageCountAt, 4, CountPages(args.lines, lpp));
        PutDigits(s, kCellsAt, 2, cells);
        PutDigits(s, kLinesAt, 2, lpp);
        s += "\r\n";
    }
    int rowInPage = 0;
    auto endRow = [&]() {
        ++rowInPage;
        if (nb && rowInPage >= lpp) {
            s += kFf;
        } else {
            s += "\r\n";
        }
        if (rowInPage >= lpp) rowInPage = 0;
    };
    for (const TenjiLine& line : args.lines) {
        std::string row(static_cast<std::size_t>(LineIndent(line)), ' ');
        for (char c : args.kana(LineBody(line), false)) {
            if (c == 'A')
                row += ' ';
            else if (BYTE ch = CellToNabcc(static_cast<BYTE>(c), args.nabcc))
                row += static_cast<char>(ch);
        }
        row.resize(std::min(row.size(), static_cast<std::size_t>(cells)));
        s += row;
        endRow();
        if (IsPageEndLine(line.flags))
            while (rowInPage != 0) endRow();
    }
    if (rowInPage > 0) {
        if (nb && rowInPage < lpp - 1)
            s += kFf;
        else
            while (rowInPage < lpp - 1) endRow();
    }
    return out;
}
