// BES and BET: braille in a body code of its own behind 256-byte header
// blocks; BES frames each page as a record with a length.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "editor/doc/fmt_codec.h"
#include "editor/doc/fmt_util.h"
#include "platform/core/bytes.h"

namespace {

constexpr std::size_t kBlock = 256;
constexpr std::size_t kBesKept = 4 * kBlock + 1;  // four blocks and the 0xFF after them
constexpr std::size_t kBetKept = 2 * kBlock + 1;
constexpr std::size_t kInsertMinimum = kBlock;

// Body codes.
constexpr BYTE kBodyBlank = 0xA0;
constexpr BYTE kBodyLineEnd = 0xFE;
constexpr BYTE kBodyPageStart = 0xFD;
constexpr BYTE kBodySkip = 0xFC;
constexpr BYTE kBodyIndent = 0xF5;
constexpr BYTE kBodyIndent2 = 0xF6;
constexpr BYTE kBodyLineMark = 0xF4;
constexpr BYTE kBodyEnd = 0xFF;

BYTE CellToBody(BYTE cell) {
    if (cell >= 0x81 && cell <= 0x9F) return static_cast<BYTE>(cell + 0x20);
    if (cell >= 0xE0) return static_cast<BYTE>(cell - 0x20);
    return 0;
}

// The body as a stream of bytes. In BES the bytes come in records, each led
// by its length; the lengths are no text.
class BodyStream {
public:
    BodyStream(std::string_view body, bool framed) : body_(body), framed_(framed) {}

    bool Next(BYTE* c) {
        if (framed_ && left_ == 0 && !OpenRecord()) return false;
        if (pos_ >= body_.size()) return false;
        *c = static_cast<BYTE>(body_[pos_++]);
        if (framed_) --left_;
        return true;
    }
    bool Skip(std::size_t n) {
        BYTE c;
        for (std::size_t i = 0; i < n; ++i)
            if (!Next(&c)) return false;
        return true;
    }
    bool RecordHasBytes() const { return !framed_ || left_ > 0; }
    // The byte `ahead` positions on, in the plain stream; -1 past the end.
    int Peek(std::size_t ahead) const {
        std::size_t at = pos_ + ahead;
        return at < body_.size() ? static_cast<BYTE>(body_[at]) : -1;
    }

private:
    bool OpenRecord() {
        if (pos_ + 2 > body_.size()) return false;
        const BYTE* b = reinterpret_cast<const BYTE*>(body_.data()) + pos_;
        std::size_t length = plat::GetU16(b);
        std::size_t header = 2;
        if (length == 0) {
            // A long record: four more bytes give the length from the zero.
            if (pos_ + 6 > body_.size()) return false;
            length = b[2] + 256u * b[3] + 65536u * (256u * b[4] + b[5]);
            header = 6;
        }
        if (length < header) return false;  // a length shorter than itself ends the body
        pos_ += header;
        left_ = std::min(length - header, body_.size() - pos_);
        return left_ > 0 || OpenRecord();
    }

    std::string_view body_;
    bool framed_;
    std::size_t pos_ = 0;
    std::size_t left_ = 0;
};

}  // namespace

FormatReadResult ReadBes(std::string_view file, const FormatReadArgs& args) {
    FormatReadResult out;
    out.format = args.format;
    const bool bes = args.formatId == kFormatBes;
    const std::size_t kept = bes ? kBesKept : kBetKept;
    if (file.size() < (args.mode == 0 ? kept : kInsertMinimum)) {
        out.result = kFmtBadHeader;
        return out;
    }
    int cells = ParseDigits(file, 22, 2);
    if (cells > 1) --cells;
    if (args.mode == 0) {
        PageFormatBlock& f = out.format;
        f.cellsPerLine = static_cast<BYTE>(BoundCells(cells));
        f.linesPerPage = static_cast<BYTE>(BoundLines(ParseDigits(file, 24, 2)));
        f.pageCount = static_cast<WORD>(ParseDigits(file, 31, 3));
        f.pageLine = 1;
        f.cursorPage = 1;
        f.cursorLine = 2;
        f.cursorCell = 1;
        out.keepHeader = true;
        out.keptHeader.assign(file.substr(0, kept));
    } else {
        out.rewrap = BoundCells(cells) != args.format.cellsPerLine;
    }

    std::size_t start = bes ? 4 * kBlock : 2 * kBlock;
    if (bes) {
        std::size_t ff = file.find('\xFF', std::min(start, file.size()));
        start = ff == std::string_view::npos ? file.size() : ff + 1;
    }
    BodyStream in(file.substr(std::min(start, file.size())), bes);
    const bool pageLines = out.format.pageLine != 0;
    LineCollector collect(&out.lines);
    bool pending = false;   // bytes of a line not yet ended
    bool ended = false;     // the line holds its end mark
    bool pageStart = true;  // no line yet on this page
    int indent = 0;
    BYTE attr = 0;
    auto endLine = [&]() {
        TenjiLine& line = collect.Current();
        SetLineIndent(line, indent);
        line.attr |= attr;
        if (pageStart && pageLines) {
            line.flags = kKindPageNumber;
            if (!ended) collect.Put(kLineEnd);
        }
        collect.End(0);
        pending = ended = false;
        pageStart = false;
        indent = 0;
        attr = 0;
    };
    BYTE c;
    while (in.Next(&c)) {
        if (c >= kBodyBlank && c <= 0xDF) {
            if (ended) continue;  // the line is over; it ends at the next 0xFE
            BYTE cell = c == kBodyBlank ? kBlankCell
                        : c < 0xC0      ? static_cast<BYTE>(c - 0x20)
                                        : static_cast<BYTE>(c + 0x20);
            collect.Put(cell);
            pending = true;
        } else if (c == kLineEnd) {
            if (!ended) collect.Put(kLineEnd);
            ended = pending = true;
        } else if (c == kPageEnd) {
            if (!ended) collect.Put(kPageEnd);
            ended = true;
            endLine();
            pageStart = true;
            if (in.RecordHasBytes()) in.Skip(1);
        } else if (c == kBodyLineEnd) {
            endLine();
            if (!bes && in.Peek(1) >= 0 && in.Peek(1) <= 0x0A) in.Skip(2);
        } else if (c == kBodyPageStart) {
            if (!pageStart) {
                if (pending) endLine();
                pageStart = true;
            }
        } else if (c == kBodyIndent || c == kBodyIndent2) {
            BYTE b;
            if (!in.Next(&b)) break;
            indent = (b + 32) % 64;
            pending = true;
        } else if (c == kBodyLineMark) {
            attr |= kLineMarkBit;
            pending = true;
        } else if (c == kBodySkip) {
            if (bes) {
                BYTE lo, hi;
                if (!in.Next(&lo) || !in.Next(&hi)) break;
                if (!in.Skip(32u * (lo | (hi << 8)))) break;
            } else if (!in.Skip(1)) {
                break;
            }
        }
    }
    if (pending) endLine();
    TrimTrailingEndLines(out.lines, true);
    if (out.lines.size() == 1 && IsEmptyText(out.lines[0])) out.lines.clear();
    return out;
}

FormatWriteResult WriteBes(const FormatWriteArgs& args) {
    FormatWriteResult out;
    const bool bes = args.formatId == kFormatBes;
    const std::vector<TenjiLine> lines = LinesToWrite(args);
    const int lpp = BoundLines(args.format.linesPerPage);
    const int cells = args.format.cellsPerLine;
    std::string& s = out.bytes;

    const std::size_t kept = bes ? kBesKept : kBetKept;
    if (args.keptHeader.size() == kept) {
        s = args.keptHeader.substr(0, bes ? kBesKept : 2 * kBlock);
    } else {
        s.assign(2 * kBlock, ' ');
        s.replace(0, 8, "%BET400%");
        if (bes) {
            std::string third(kBlock, ' ');
            third.replace(0, 4, "\xFF\xFF\xFFT");
            s += third;
            s.append(kBlock, ' ');
            s += static_cast<char>(kBodyEnd);
        }
    }
    char field[32];
    std::snprintf(field, sizeof field, "%04d/%02d/%02d", (args.time.tm_year + 1900) % 10000,
                  (args.time.tm_mon + 1) % 100, args.time.tm_mday % 100);
    s.replace(8, 10, field);
    s.replace(20, 2, "E5");
    PutDigits(s, 22, 2, cells + 1);
    PutDigits(s, 24, 2, lpp);
    std::snprintf(field, sizeof field, "%-3d", std::min(CountPages(lines, lpp), 999));
    s.replace(31, 3, field);

    std::size_t record = 0;  // where the open page's length goes
    int lineInPage = 0;
    auto closePage = [&]() {
        if (bes) plat::PutU16(reinterpret_cast<BYTE*>(s.data()) + record, static_cast<WORD>(s.size() - record));
        lineInPage = 0;
    };
    for (const TenjiLine& line : lines) {
        if (lineInPage == 0) {
            if (bes) {
                record = s.size();
                s.append(2, '\0');
            }
            s += static_cast<char>(kBodyPageStart);
        }
        if (int indent = LineIndent(line)) {
            if (bes) {
                s += static_cast<char>(kBodyIndent);
                s += static_cast<char>(kBodyBlank + indent);
            } else {
                s.append(static_cast<std::size_t>(indent), static_cast<char>(kBodyBlank));
            }
        }
        BYTE mark = LineEndMark(line);
        std::string body;
        for (char c : args.kana(LineBody(line), false)) {
            if (c == 'A' || c == ' ')
                body += static_cast<char>(kBodyBlank);
            else if (BYTE b = CellToBody(static_cast<BYTE>(c)))
                body += static_cast<char>(b);
        }
        if (body.empty() && mark == 0) {
            s += static_cast<char>(kLineEnd);
        } else if (mark != 0 && lineInPage != 0) {
            body.resize(std::min(body.size(), static_cast<std::size_t>(cells + 1)));
            s += body;
            s += static_cast<char>(mark);
        } else {
            s += body;
        }
        s += static_cast<char>(kBodyLineEnd);
        ++lineInPage;
        if (IsPageEndLine(line.flags) || lineInPage >= lpp) closePage();
    }
    if (lineInPage > 0) closePage();
    s += static_cast<char>(kBodyEnd);
    out.clearKeptHeader = true;
    return out;
}
