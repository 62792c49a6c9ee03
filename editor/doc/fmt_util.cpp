/*
 * Converts between braille cells and NABCC characters, builds line records from bytes and lays
 * them out in pages. When reading, WrapCollector cuts a paragraph at the width and hands each
 * record to PageBuilder, which adds page-number and fold lines and appends to the caller's vector;
 * LineCollector appends without paging. Both collectors hold the last line until End is called.
 * The writing side trims finished lines and counts pages by the builder's page-end rule.
 */
#include "editor/doc/fmt_util.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Dots of the NABCC characters 0x20-0x5F (dot n in bit n-1).
constexpr BYTE kNabccDots[64] = {
    0x00, 0x2E, 0x10, 0x3C, 0x2B, 0x29, 0x2F, 0x04,  //   ! " # $ % & '
    0x37, 0x3E, 0x21, 0x2C, 0x20, 0x24, 0x28, 0x0C,  // ( ) * + , - . /
    0x34, 0x02, 0x06, 0x12, 0x32, 0x22, 0x16, 0x36,  // 0 1 2 3 4 5 6 7
    0x26, 0x14, 0x31, 0x30, 0x23, 0x3F, 0x1C, 0x39,  // 8 9 : ; < = > ?
    0x08, 0x01, 0x03, 0x09, 0x19, 0x11, 0x0B, 0x1B,  // @ A B C D E F G
    0x13, 0x0A, 0x1A, 0x05, 0x07, 0x0D, 0x1D, 0x15,  // H I J K L M N O
    0x0F, 0x1F, 0x17, 0x0E, 0x1E, 0x25, 0x27, 0x3A,  // P Q R S T U V W
    0x2D, 0x3D, 0x35, 0x2A, 0x33, 0x3B, 0x18, 0x38,  // X Y Z [ \ ] ^ _
};

// The 64 patterns above are all different and below 0x40, so each slot is filled once. 'A' is
// entry 33 with pattern 0x01, so chars[0x01] becomes 0x41.
struct NabccInverse {
    BYTE chars[64] = {};
    constexpr NabccInverse() {
        for (int i = 0; i < 64; ++i) chars[kNabccDots[i]] = static_cast<BYTE>(0x20 + i);
    }
};
constexpr NabccInverse kNabccChars;

}  // namespace

BYTE NabccToCell(BYTE ch) {
    // Folding comes before the range test: 'a' (0x61) becomes 0x41, while 0x7F stays as it is and
    // is refused below.
    if (ch >= 0x60 && ch <= 0x7E) ch = static_cast<BYTE>(ch - 0x20);
    if (ch < 0x20 || ch > 0x5F) return 0;
    return PatternToCell(kNabccDots[ch - 0x20]);
}

BYTE CellToNabcc(BYTE cell, std::string_view table) {
    if (cell == kBlankCell) return ' ';
    if (!IsCellCode(cell)) return 0;
    int pattern = cell & 0x3F;
    // The blank has returned already, so pattern 1 sits at index 0. A table under 63 bytes falls
    // back to the built-in one.
    if (table.size() >= 63) return static_cast<BYTE>(table[pattern - 1]);
    return kNabccChars.chars[pattern];
}

// ---- Lines ----------------------------------------------------------------------

void FinishLine(TenjiLine& line) {
    // Must come first, since the test below reads the flag this call updates.
    SyncPageEnd(line);
    // A line that ends its page is of that kind only.
    if (line.flags & kKindPageEnd) line.flags = static_cast<BYTE>((line.flags & ~kKindMask) | kKindPageEnd);
}

TenjiLine EmptyLine() {
    TenjiLine line;
    std::memset(&line, 0, sizeof line);
    return line;
}

TenjiLine LineOf(std::string_view text, BYTE flags) {
    TenjiLine line = EmptyLine();
    line.flags = flags;
    std::memcpy(line.text, text.data(), std::min(text.size(), kLineTextSize));
    FinishLine(line);
    return line;
}

std::string LineText(const TenjiLine& line) {
    return std::string(reinterpret_cast<const char*>(line.text), ScanLineEnd(line) & 0xFF);
}

std::string_view LineBody(const TenjiLine& line) {
    return std::string_view(reinterpret_cast<const char*>(line.text),
                            static_cast<std::size_t>(LineLength(line)));
}

BYTE LineEndMark(const TenjiLine& line) {
    WORD scan = ScanLineEnd(line);
    if ((scan >> 8) == 0) return 0;
    int count = scan & 0xFF;
    for (int i = 0; i < count; ++i)
        if (line.text[i] == kLineEnd || line.text[i] == kPageEnd) return line.text[i];
    return 0;
}

bool IsEmptyText(const TenjiLine& line) { return line.text[0] == 0; }

void LineCollector::Put(BYTE byte) {
    // The line is ended when the next byte arrives, not when it fills, so an exactly full line can
    // still take its end mark and leaves no empty line behind.
    if (length_ >= static_cast<int>(kMaxLineCells)) End(0);
    line_.text[length_++] = byte;
}

// The reference points into the output vector, so use it before another Put or End appends. Flags
// from SetFlags do not carry over to a continuation line.
TenjiLine& LineCollector::End(BYTE mark) {
    if (mark) line_.text[length_] = mark;
    FinishLine(line_);
    out_->push_back(line_);
    line_ = EmptyLine();
    length_ = 0;
    return out_->back();
}

void LineCollector::DropTrailingBlank() {
    if (length_ > 0 && line_.text[length_ - 1] == kBlankCell) line_.text[--length_] = 0;
}

// With width 32, a 10-byte body and an end mark, used is 11. Right gives 32 - 11 + 1 = 22 blanks,
// so the mark falls just past the width. Centre gives 21 / 2 = 10; a 12-byte body gives 19 / 2 =
// 9, lowered to 8.
std::string AlignedText(std::string_view text, bool hasEnd, BYTE align, int width) {
    std::size_t from = text.find_first_not_of(static_cast<char>(kBlankCell));
    std::string body(from == std::string_view::npos ? std::string_view() : text.substr(from));
    const int used = static_cast<int>(body.size()) + (hasEnd ? 1 : 0);
    int pad = 0;
    if (align == 1) {
        pad = width - used + (hasEnd ? 1 : 0);
    } else if (align == 2) {
        pad = (width - used) / 2;
        if (pad % 2) --pad;  // centring uses an even number of blanks
    }
    pad = std::clamp(pad, 0, static_cast<int>(kMaxLineCells) - static_cast<int>(body.size()));
    return std::string(static_cast<std::size_t>(pad), static_cast<char>(kBlankCell)) + body;
}

void WrapCollector::Put(BYTE byte) {
    if (byte == 0 || byte == kLineEnd || byte == kPageEnd) return;  // would end or cut the record
    // At width 10, "abc defghi" followed by j emits "abc " and leaves "defghi" to take the j.
    if (static_cast<int>(text_.size()) >= width_ && byte != kBlankCell) {
        // The line is full: what follows the last blank moves down with the
        // new character; a word with no blank before it is cut at the width.
        std::size_t cut = text_.find_last_of(static_cast<char>(kBlankCell));
        // Breaking at a blank in index 0 would emit a line of one blank, so such text is cut like
        // a single long word.
        if (cut == std::string::npos || cut == 0) cut = text_.size() - 1;
        std::size_t keep = std::min<std::size_t>(cut + 1, static_cast<std::size_t>(width_) + 1);
        Emit(std::string_view(text_).substr(0, keep), 0, 0);
        text_.erase(0, keep);
    } else if (static_cast<int>(text_.size()) > width_) {
        // A second blank past the end: the line is done.
        Emit(text_, 0, 0);
        text_.clear();
    }
    text_.push_back(static_cast<char>(byte));
}

// Wrapped lines went out earlier without mark or alignment, so both apply to the paragraph's last
// line. An empty paragraph still emits a line.
void WrapCollector::End(BYTE mark, BYTE align) {
    if (static_cast<int>(text_.size()) > width_ && text_.back() != static_cast<char>(kBlankCell)) {
        Emit(std::string_view(text_).substr(0, width_), 0, 0);
        text_.erase(0, width_);
    }
    Emit(text_, mark, align);
    text_.clear();
}

void WrapCollector::Emit(std::string_view text, BYTE mark, BYTE align) {
    TenjiLine line = EmptyLine();
    // Declared outside the block because text becomes a view of it and is read after the block
    // ends.
    std::string aligned;
    if (align == 1 || align == 2) {
        aligned = AlignedText(text, mark != 0, align, width_);
        text = aligned;
    }
    std::size_t n = std::min(text.size(), kMaxLineCells);
    std::memcpy(line.text, text.data(), n);
    if (mark) line.text[n] = mark;
    line.flags = static_cast<BYTE>(align & kAlignMask);
    if (heading_) line.flags |= kHeadingBit;
    // Cleared after one line, so the continuation lines of a wrapped heading do not carry the bit.
    heading_ = false;
    FinishLine(line);
    pages_->Add(line);
}

// The args are kept by reference and must outlive the builder.
PageBuilder::PageBuilder(std::vector<TenjiLine>* out, int linesPerPage, bool pageLines,
                         const FormatReadArgs& args)
    : out_(out), linesPerPage_(BoundLines(linesPerPage)), pageLines_(pageLines), args_(args) {}

// StartPage runs first so that the hook gets the true row: 2 at the top of a page that has a
// number line. A fold can fill the page, hence the second StartPage.
void PageBuilder::Add(const TenjiLine& line) {
    StartPage();
    // Fold lines take their rows of the page like any line. The document asks
    // for at most one at a row, so the bound only guards against a bad hook.
    for (int n = 0; args_.foldLine && n < 10; ++n) {
        TenjiLine fold = EmptyLine();
        BYTE previous = out_->empty() ? 0 : out_->back().flags;
        if (!args_.foldLine(page_, lineInPage_ + 1, previous, fold)) break;
        FinishLine(fold);
        Push(fold);
        StartPage();
    }
    Push(line);
}

void PageBuilder::StartPage() {
    // The number line waits for the page's first line, so a document ending on a page break gets
    // no stray one.
    if (lineInPage_ != 0 || !pageLines_) return;
    TenjiLine number = LineOf("\r", kKindPageNumber);
    if (args_.makePageLine) args_.makePageLine(number, page_);
    number.flags = static_cast<BYTE>((number.flags & ~kKindMask) | kKindPageNumber);
    pageLineIndices_.push_back(out_->size());
    // Bypasses Push, which at one line per page would close the page before its text line.
    out_->push_back(number);
    lineInPage_ = 1;
}

void PageBuilder::Push(const TenjiLine& line) {
    out_->push_back(line);
    ++lineInPage_;
    // With one line per page and a number line the count reaches 2, hence >=. The page number
    // moves on at once, so Pages() may name a page that has no lines yet.
    if (IsPageEndLine(line.flags) || lineInPage_ >= linesPerPage_) {
        ++page_;
        lineInPage_ = 0;
    }
}

FormatReadResult StartRead(std::string_view file, std::size_t minimum, const FormatReadArgs& args) {
    FormatReadResult out;
    out.format = args.format;
    if (file.size() < minimum) out.result = kFmtBadHeader;
    return out;
}

void TrimTrailingEndLines(std::vector<TenjiLine>& lines, bool alsoEmpty) {
    while (lines.size() > 1) {
        const TenjiLine& last = lines.back();
        bool onlyEnd = last.text[0] == kLineEnd && last.text[1] == 0;
        if (!onlyEnd && !(alsoEmpty && IsEmptyText(last))) break;
        lines.pop_back();
    }
}

// ---- Writing ----------------------------------------------------------------------

std::vector<TenjiLine> LinesToWrite(const FormatWriteArgs& args) {
    std::vector<TenjiLine> lines = args.lines;
    std::size_t n = lines.size();
    if (!args.range && n >= 3 && IsEmptyText(lines[n - 1]) && IsPageNumberLine(lines[n - 2].flags))
        lines.resize(n - 2);
    return lines;
}

int CountPages(const std::vector<TenjiLine>& lines, int linesPerPage) {
    int lpp = BoundLines(linesPerPage);
    int pages = 1;
    int lineInPage = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A page counts once a line lands on it: at 20 lines per page without breaks, 40 lines
        // give 2 pages and 41 give 3. An empty list gives 1.
        if (lineInPage == 0 && i > 0) ++pages;
        ++lineInPage;
        if (IsPageEndLine(lines[i].flags) || lineInPage >= lpp) lineInPage = 0;
    }
    return pages;
}

int LinesOnLastPage(const std::vector<TenjiLine>& lines, int linesPerPage) {
    int lpp = BoundLines(linesPerPage);
    int lineInPage = 0;
    for (const TenjiLine& line : lines) {
        ++lineInPage;
        if (IsPageEndLine(line.flags) || lineInPage >= lpp) lineInPage = 0;
    }
    return lineInPage;
}

int BoundCells(int cells) { return std::clamp(cells, 1, static_cast<int>(kMaxLineCells)); }
int BoundLines(int lines) { return std::clamp(lines, 1, 64); }

// Skips leading spaces and stops at the first non-digit: "1a3" gives 1. An offset past the end
// gives 0. Keep the width to 9 digits so the value fits an int.
int ParseDigits(std::string_view text, std::size_t offset, std::size_t width) {
    int value = 0;
    std::size_t i = offset;
    std::size_t end = std::min(text.size(), offset + width);
    while (i < end && text[i] == ' ') ++i;
    for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

// The buffer holds ten digits, so width must not exceed 10. For 123, width 4 takes "0123" and
// width 2 takes "23". Negative values become zeros, and offset must not lie past the end of out.
void PutDigits(std::string& out, std::size_t offset, std::size_t width, int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%010d", value < 0 ? 0 : value);
    std::size_t len = std::strlen(buffer);
    out.replace(offset, width, buffer + len - width, width);
}
