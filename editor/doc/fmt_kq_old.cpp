// The two older native layouts: KQ2 keeps each line as its text bytes ended by
// a line feed; KQ1 keeps fixed pages of 24 rows of 42 cells.
#include <algorithm>
#include <cstring>

#include "editor/doc/fmt_codec.h"
#include "editor/doc/fmt_util.h"
#include "platform/core/bytes.h"

namespace {

constexpr std::size_t kHeaderSize = 256;
constexpr BYTE kLf = 0x0A;

// KQ1 page geometry: rows of 42 bytes, 4 blank bytes after every sixth row.
constexpr int kKq1Rows = 24;
constexpr std::size_t kKq1RowSize = 42;
constexpr std::size_t kKq1Content = 38;  // a row's content lies in its first 38 bytes
constexpr std::size_t kKq1PageSize = 1024;
constexpr std::size_t kKq1GapAfter = 6;
constexpr std::size_t kKq1Gap = 4;

std::size_t Kq1RowOffset(int row) {
    return row * kKq1RowSize + (row / kKq1GapAfter) * kKq1Gap;
}

// The header both layouts share; KQ1 leaves byte 9 a blank.
std::string OldHeader(const FormatWriteArgs& args, const std::vector<TenjiLine>& lines, bool kq1) {
    std::string header(kHeaderSize, ' ');
    BYTE* b = reinterpret_cast<BYTE*>(header.data());
    int lpp = kq1 ? std::min(BoundLines(args.format.linesPerPage), kKq1Rows) : args.format.linesPerPage;
    int pages = CountPages(lines, lpp);
    int cursorPage = args.range ? 0 : std::clamp(args.cursorPage - 1, 0, pages - 1);
    plat::PutU16(b + 0, static_cast<WORD>(pages - 1));
    plat::PutU16(b + 2, static_cast<WORD>(cursorPage));
    b[4] = args.format.cellsPerLine;
    b[5] = 0;
    b[6] = static_cast<BYTE>(args.format.linesPerPage - 1);
    b[7] = 0;
    b[8] = args.format.pageLine;
    b[9] = kq1 ? ' ' : 0;
    return header;
}

// A load takes the old header into the page format, within the geometry a
// line record can hold.
void LoadOldHeader(const BYTE* b, FormatReadResult& out, bool forcePageLines) {
    PageFormatBlock& f = out.format;
    f.pageCount = plat::GetU16(b + 0);
    f.cursorPage = static_cast<WORD>(plat::GetU16(b + 2) + 1);
    f.cellsPerLine = static_cast<BYTE>(BoundCells(b[4]));
    f.linesPerPage = static_cast<BYTE>(BoundLines(b[6] + 1));
    f.pageLine = forcePageLines ? 1 : (b[8] ? 1 : 0);
    f.cursorCell = 1;
    f.cursorLine = f.pageLine ? 2 : 1;
}

// With page-number lines on, the first line of every page is one.
void MarkPageStarts(std::vector<TenjiLine>& lines, int linesPerPage) {
    int lpp = BoundLines(linesPerPage);
    int lineInPage = 0;
    for (TenjiLine& line : lines) {
        if (lineInPage == 0 && !IsPageEndLine(line.flags))
            line.flags = static_cast<BYTE>((line.flags & ~kKindMask) | kKindPageNumber);
        ++lineInPage;
        if (IsPageEndLine(line.flags) || lineInPage >= lpp) lineInPage = 0;
    }
}

}  // namespace

FormatReadResult ReadKq2(std::string_view file, const FormatReadArgs& args) {
    FormatReadResult out = StartRead(file, kHeaderSize, args);
    if (out.result != kFmtOk) return out;
    const BYTE* b = reinterpret_cast<const BYTE*>(file.data());
    if (b[9] == kNativeFormatTag) {
        out.result = kFmtNativeFile;
        return out;
    }
    if (b[9] != 0) {
        out.result = kFmtBadHeader;
        return out;
    }
    if (args.mode == 0)
        LoadOldHeader(b, out, false);
    else
        out.rewrap = BoundCells(b[4]) != args.format.cellsPerLine;

    LineCollector lines(&out.lines);
    bool ended = false;     // the line was ended by its mark: bytes up to the line feed are dropped
    bool skipToLf = false;  // after a page break
    for (std::size_t i = kHeaderSize; i < file.size(); ++i) {
        BYTE c = static_cast<BYTE>(file[i]);
        if (skipToLf) {
            if (c == kLf) skipToLf = false;
        } else if (c == kLf) {
            // A line holding nothing gets a line end.
            if (!ended) lines.End(lines.Length() == 0 ? kLineEnd : 0);
            ended = false;
        } else if (ended) {
            continue;
        } else if (c == kLineEnd) {
            lines.End(kLineEnd);
            ended = true;
        } else if (c == kPageEnd) {
            lines.End(kPageEnd);
            skipToLf = true;
        } else if (c != 0) {
            lines.Put(c);
        }
    }
    if (!ended && lines.Length() > 0) lines.End(0);
    if (out.format.pageLine) MarkPageStarts(out.lines, out.format.linesPerPage);
    TrimTrailingEndLines(out.lines, false);
    return out;
}

FormatWriteResult WriteKq2(const FormatWriteArgs& args) {
    FormatWriteResult out;
    const std::vector<TenjiLine>& lines = args.lines;
    out.bytes = OldHeader(args, lines, false);
    std::string& s = out.bytes;
    for (const TenjiLine& line : lines) {
        s.append(static_cast<std::size_t>(LineIndent(line)), ' ');
        std::string text = LineText(line);
        for (std::size_t i = 0; i < text.size(); ++i) {
            BYTE c = static_cast<BYTE>(text[i]);
            BYTE next = i + 1 < text.size() ? static_cast<BYTE>(text[i + 1]) : 0;
            if (c == 0x16 || c == 0x17) {
                // Voiced kana with a small kana after it: two pairs have cells.
                if (c == 0x16 && next == 0xA8) {
                    s += "\x98\xF3";
                    ++i;
                } else if (c == 0x17 && (next == 0xA7 || next == 0xA8 || next == 0xAA || next == 0xAB)) {
                    static const char kSecond[] = {'\xE1', '\xE2', 0, '\xEB', '\xEA'};
                    s += '\xF2';
                    s += kSecond[next - 0xA7];
                    ++i;
                }
                continue;
            }
            s += static_cast<char>(c);
        }
        s += static_cast<char>(kLf);
    }
    // Fill the last page with empty lines, unless the document ends with a
    // page-number line and an empty line (a page begun and not yet used).
    std::size_t n = lines.size();
    bool openPage = !args.range && n >= 2 && IsEmptyText(lines[n - 1]) &&
                    IsPageNumberLine(lines[n - 2].flags);
    if (!openPage && n > 0) {
        int lpp = BoundLines(args.format.linesPerPage);
        if (int used = LinesOnLastPage(lines, lpp)) s.append(static_cast<std::size_t>(lpp - used), static_cast<char>(kLf));
    }
    return out;
}

FormatReadResult ReadKq1(std::string_view file, const FormatReadArgs& args) {
    FormatReadResult out = StartRead(file, kHeaderSize, args);
    if (out.result != kFmtOk) return out;
    const BYTE* b = reinterpret_cast<const BYTE*>(file.data());
    if (args.mode == 0)
        LoadOldHeader(b, out, true);
    else
        out.rewrap = BoundCells(b[4]) != args.format.cellsPerLine;

    // The header's page count is only a promise: reading stops at the end of
    // the file whatever it says.
    const int pages = plat::GetU16(b) + 1;
    const int rows = std::min(BoundLines(b[6] + 1), kKq1Rows);
    for (int page = 0; page < pages; ++page) {
        std::size_t base = kHeaderSize + page * kKq1PageSize;
        if (base >= file.size()) break;
        for (int row = 0; row < rows; ++row) {
            std::size_t at = base + Kq1RowOffset(row);
            if (at + kKq1Content > file.size()) break;
            // Bytes that would end or cut a line are no cells of a row.
            std::string content;
            for (char c : file.substr(at, kKq1Content))
                content += c == '\0' || c == '\r' || c == '\f' ? ' ' : c;
            std::size_t last = content.find_last_not_of(' ');
            std::string text;
            if (last == std::string_view::npos) {
                text = "\r";
            } else if (row == 0) {
                text = content.substr(0, last + 1) + '\r';
            } else {
                text = content.substr(0, last + 1);
                text += static_cast<BYTE>(content[last]) == kFullStopCell ? "  " : " ";
            }
            out.lines.push_back(LineOf(text, row == 0 ? kKindPageNumber : 0));
        }
    }
    TrimTrailingEndLines(out.lines, false);
    return out;
}

FormatWriteResult WriteKq1(const FormatWriteArgs& args) {
    FormatWriteResult out;
    const std::vector<TenjiLine>& lines = args.lines;
    out.bytes = OldHeader(args, lines, true);
    const int lpp = std::min(BoundLines(args.format.linesPerPage), kKq1Rows);
    std::string page(kKq1PageSize, ' ');
    int row = 0;
    auto flush = [&]() {
        out.bytes += page;
        page.assign(kKq1PageSize, ' ');
        row = 0;
    };
    for (const TenjiLine& line : lines) {
        std::string cells(static_cast<std::size_t>(LineIndent(line)), ' ');
        for (char c : args.kana(LineBody(line), false))
            cells += c == 'A' ? ' ' : c;
        cells.resize(std::min(cells.size(), kKq1RowSize));
        page.replace(Kq1RowOffset(row), cells.size(), cells);
        ++row;
        if (IsPageEndLine(line.flags) || row >= lpp) flush();
    }
    if (row > 0) flush();
    return out;
}
