// The note-taker document: a 128-byte header, then one record per paragraph
// (attribute byte, note-taker cells, 0), then one record per page number.
#include <algorithm>
#include <cstring>

#include "editor/doc/device_cell.h"
#include "editor/doc/fmt_codec.h"
#include "editor/doc/fmt_util.h"
#include "platform/core/bytes.h"

namespace {

constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kTitleAt = 2;
constexpr std::size_t kTitleSize = 64;
constexpr std::size_t kTimeAt = 67;        // seconds, minutes, hours, day, month, year
constexpr std::size_t kLinesAt = 82;
constexpr std::size_t kCellsAt = 83;
constexpr std::size_t kPageLineAt = 84;
constexpr std::size_t kTotalAt = 86;       // u32
constexpr std::size_t kRecordsAt = 90;     // u16
constexpr std::size_t kPagesAt = 92;       // u16
constexpr std::size_t kRecordCells = 1024;
constexpr int kRecordLimit = 8000;
constexpr BYTE kPageBreakAttr = 0x01;
constexpr BYTE kHeadingAttr = 0x02;
constexpr BYTE kPageNumberAttr = 0x80;

// The file name without folder and extension, when the path has both.
std::string TitleOf(std::string_view path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string_view::npos) return {};
    std::string_view name = path.substr(slash + 1);
    std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos) return {};
    return std::string(name.substr(0, dot));
}

// Device cells of converted text: cells and blanks only.
std::string ToDevice(std::string_view cells) {
    std::string out;
    for (char c : cells) {
        BYTE b = static_cast<BYTE>(c);
        if (b == 'A' || b == kBlankCell)
            out += static_cast<char>(kDeviceBlank);
        else if (IsCellCode(b))
            out += static_cast<char>(CodeToDeviceCell(b));
    }
    return out;
}

void PutTimeDigits(BYTE* b, int value) {
    b[0] = static_cast<BYTE>(value % 10);
    b[1] = static_cast<BYTE>(value / 10 % 10);
}

// Cells of a page-number record: no third blank in a row from the fourth cell
// on, and at least two cells.
std::string PageNumberCells(std::string_view device) {
    std::string out;
    for (std::size_t i = 0; i < device.size(); ++i) {
        BYTE c = static_cast<BYTE>(device[i]);
        std::size_t n = out.size();
        if (i >= 3 && c == kDeviceBlank && n >= 2 && static_cast<BYTE>(out[n - 1]) == kDeviceBlank &&
            static_cast<BYTE>(out[n - 2]) == kDeviceBlank)
            continue;
        out += static_cast<char>(c);
    }
    if (out.size() < 2) out.assign(2, static_cast<char>(kDeviceBlank));
    return out;
}

}  // namespace

FormatWriteResult WriteBm(const FormatWriteArgs& args) {
    FormatWriteResult out;
    const std::vector<TenjiLine> lines = LinesToWrite(args);
    std::string header(kHeaderSize, '\0');
    BYTE* h = reinterpret_cast<BYTE*>(header.data());
    if (!args.range && args.keptHeader.size() == kHeaderSize) {
        header = args.keptHeader;
        h = reinterpret_cast<BYTE*>(header.data());
    } else {
        h[0] = 1;
        h[1] = 2;
        std::string title = ToDevice(args.kana(TitleOf(args.path), true));
        std::memcpy(h + kTitleAt, title.data(), std::min(title.size(), kTitleSize));
        h[kLinesAt] = args.format.linesPerPage;
        h[kCellsAt] = args.format.cellsPerLine;
    }
    const std::tm& t = args.time;
    const int timeFields[] = {t.tm_sec, t.tm_min, t.tm_hour, t.tm_mday, t.tm_mon + 1, t.tm_year + 1900};
    for (std::size_t i = 0; i < 6; ++i) PutTimeDigits(h + kTimeAt + 2 * i, timeFields[i]);
    h[79] = 0;
    h[80] = 0;
    h[81] = 1;
    h[kPageLineAt] = args.format.pageLine ? 1 : 0;

    std::string body;
    std::size_t total = 0;
    int records = 0;
    std::vector<const TenjiLine*> pageLines;
    std::string cells;
    BYTE attr = 0;
    bool open = false;     // a paragraph has begun
    bool limited = false;
    auto writeRecord = [&]() {
        body += static_cast<char>(attr);
        body += cells;
        body += '\0';
        total += cells.size();
        cells.clear();
        attr = 0;
        return ++records < kRecordLimit;
    };
    for (const TenjiLine& line : lines) {
        // A fold line is of the page-number kind but holds no page number:
        // it stays in the text like any paragraph.
        if (IsPageNumberLine(line.flags)) {
            pageLines.push_back(&line);
            continue;
        }
        if (!open && (line.flags & kHeadingBit)) attr |= kHeadingAttr;
        open = true;
        std::string add = ToDevice(args.kana(LineBody(line), false));
        add.resize(std::min(add.size(), kRecordCells));
        if (!cells.empty() && cells.size() + add.size() > kRecordCells && !writeRecord()) {
            limited = true;
            break;
        }
        cells += add;
        if (BYTE mark = LineEndMark(line)) {
            if (!writeRecord()) {
                limited = true;
                break;
            }
            attr = mark == kPageEnd ? kPageBreakAttr : 0;
            open = false;
        }
    }
    if (!limited && (open || !cells.empty())) limited = !writeRecord();
    if (limited) {
        // The note-taker holds no more records: nothing is written, so a file
        // already there stays as it was.
        out.result = kFmtLimit;
        out.reason = "段落が多すぎて書き込めません";
        return out;
    }
    for (const TenjiLine* line : pageLines) {
        cells = PageNumberCells(ToDevice(args.kana(LineBody(*line), false)));
        attr = kPageNumberAttr;
        body += static_cast<char>(attr);
        body += cells;
        body += '\0';
        total += cells.size();
        ++records;
    }
    plat::PutU32(h + kTotalAt, static_cast<DWORD>(total));
    plat::PutU16(h + kRecordsAt, static_cast<WORD>(records));
    plat::PutU16(h + kPagesAt, static_cast<WORD>(pageLines.size()));
    out.bytes = header + body;
    out.clearKeptHeader = true;
    return out;
}

FormatReadResult ReadBm(std::string_view file, const FormatReadArgs& args) {
    FormatReadResult out = StartRead(file, kHeaderSize, args);
    if (out.result != kFmtOk) return out;
    const BYTE* h = reinterpret_cast<const BYTE*>(file.data());
    const int cells = BoundCells(h[kCellsAt]);
    if (args.mode == 0) {
        PageFormatBlock& f = out.format;
        f.linesPerPage = static_cast<BYTE>(BoundLines(h[kLinesAt]));
        f.cellsPerLine = static_cast<BYTE>(cells);
        f.pageCount = plat::GetU16(h + kPagesAt);
        f.pageLine = 1;
        f.cursorPage = 1;
        f.cursorLine = 2;
        f.cursorCell = 1;
        out.keepHeader = true;
        out.keptHeader.assign(file.substr(0, kHeaderSize));
    } else {
        out.rewrap = cells != args.format.cellsPerLine;
    }

    struct Record {
        BYTE attr;
        std::string_view cells;
    };
    std::vector<Record> records;
    for (std::size_t i = kHeaderSize; i < file.size();) {
        std::size_t end = file.find('\0', i + 1);
        if (end == std::string_view::npos) end = file.size();
        records.push_back({static_cast<BYTE>(file[i]), file.substr(i + 1, end - i - 1)});
        i = end + 1;
    }
    auto toCell = [](BYTE b) -> BYTE {
        if (b == kDeviceBlank) return kBlankCell;
        if (b & 0x88) return 0;  // no cell of a note-taker
        return DeviceCellToCode(b);
    };

    PageBuilder pages(&out.lines, out.format.linesPerPage, out.format.pageLine != 0, args);
    WrapCollector wrap(&pages, BoundCells(out.format.cellsPerLine));
    std::vector<std::string_view> numbers;
    for (std::size_t r = 0; r < records.size(); ++r) {
        if (records[r].attr == kPageNumberAttr) {
            numbers.push_back(records[r].cells);
            continue;
        }
        wrap.SetHeading((records[r].attr & kHeadingAttr) != 0);
        for (char c : records[r].cells)
            if (BYTE cell = toCell(static_cast<BYTE>(c))) wrap.Put(cell);
        // The next paragraph's attribute tells how this one ended; the last
        // one, before the page numbers or the end of the file, ends open.
        BYTE mark = 0;
        if (r + 1 < records.size() && records[r + 1].attr != kPageNumberAttr)
            mark = (records[r + 1].attr & kPageBreakAttr) ? kPageEnd : kLineEnd;
        wrap.End(mark);
    }
    const std::vector<std::size_t>& slots = pages.PageLineIndices();
    for (std::size_t i = 0; i < slots.size() && i < numbers.size(); ++i) {
        std::string text;
        for (char c : numbers[i])
            if (BYTE cell = toCell(static_cast<BYTE>(c)); cell && text.size() < kMaxLineCells)
                text += static_cast<char>(cell);
        text += static_cast<char>(kLineEnd);
        out.lines[slots[i]] = LineOf(text, kKindPageNumber);
    }
    return out;
}
