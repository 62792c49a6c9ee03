// Page-number lines: the line at the top of a braille page whose text ends
// with a number sign and the page's number, in plain digits, braille digits or
// lowered braille digits, and the renumbering of a run of pages.
//
// A page number value holds the number in bits 0-14; bit 15 says braille
// digits, and with it a number above 32000 means lowered braille digits of
// the number less 32000. 0 is no number.
#include <algorithm>
#include <cstring>
#include <string>

#include "editor/doc/buffer_lines.h"
#include "editor/doc/editor_modes.h"
#include "editor/doc/tenji_buffer.h"

namespace {

// Braille digits 0-9: the letter cells a-j.
constexpr BYTE kBrailleDigits[10] = {0x9A, 0x81, 0x83, 0x89, 0x99, 0x91, 0x8B, 0x9B, 0x93, 0x8A};
constexpr int kBrailleFlag = 0x8000;
constexpr int kLoweredBase = 32000;
// At most five digits are read after a number sign; the same limit sizes the buffer in
// GetPageNumber.
constexpr int kMaxDigits = 5;
constexpr int kTextSize = static_cast<int>(kLineTextSize);

enum DigitForm { kPlain, kBraille, kLowered };

// A braille digit moved down one dot row: dots 1, 2, 4, 5 become 2, 3, 5, 6.
BYTE LoweredDigit(int digit) {
    return PatternToCell(static_cast<BYTE>(CellToPattern(kBrailleDigits[digit]) << 1));
}

BYTE DigitByte(int digit, DigitForm form) {
    if (form == kBraille) return kBrailleDigits[digit];
    if (form == kLowered) return LoweredDigit(digit);
    return static_cast<BYTE>('0' + digit);
}

// The comparison is strict: 0x8000 + 32000 is still page 32000 in braille digits, and lowered
// numbers start at 0x8000 + 32001, which stands for 1.
bool IsLowered(int value) { return (value & kBrailleFlag) && (value & 0x7FFF) > kLoweredBase; }

// The digits of value + add, in the value's form; empty for no number.
std::string DigitsOf(int value, int add) {
    int number = value & 0x7FFF;
    DigitForm form = kPlain;
    if (value & kBrailleFlag) {
        form = kBraille;
        if (number > kLoweredBase) {
            number -= kLoweredBase;
            form = kLowered;
        }
    }
    // Tested before add is applied, so no number stays empty instead of turning into page 1; the
    // braille flag alone counts as no number too. For 0x8000 + 32012 with add 1, number is 12 here
    // and the result is 13 in lowered cells.
    if (number == 0) return {};
    std::string decimal = std::to_string(number + add);
    std::string out;
    for (char c : decimal) out += static_cast<char>(DigitByte(c - '0', form));
    return out;
}

// Writes bytes into the text from `column`, as far as the text reaches.
void PutText(TenjiLine& line, int column, const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        int at = column + static_cast<int>(i);
        if (at >= 0 && at < kTextSize) line.text[at] = static_cast<BYTE>(bytes[i]);
    }
}

// Columns outside the text read as 0, so callers may look at the byte after a number sign without
// checking the column first.
BYTE TextAt(const TenjiLine& line, int column) {
    return column >= 0 && column < kTextSize ? line.text[column] : 0;
}

void PutByte(TenjiLine& line, int column, BYTE b) {
    if (column >= 0 && column < kTextSize) line.text[column] = b;
}

// Blanks up to the number sign's column, the sign, then the digits.
void WriteWholeNumber(TenjiLine& line, int from, int signColumn, const std::string& digits) {
    // Columns before `from` keep their text. No line end is written here: its column depends on
    // the number of digits, so the caller places it.
    for (int i = std::max(from, 0); i < signColumn && i < kTextSize; ++i) line.text[i] = kBlankCell;
    PutByte(line, signColumn, kNumberSign);
    PutText(line, signColumn + 1, digits);
}

}  // namespace

std::string PageNumberDigits(int value, int add) { return DigitsOf(value, add); }

// The tens of the result give the form and the units give the digit: 0-9 plain, 10-19 braille,
// 20-29 lowered, -1 for any other byte. ParsePageNumber depends on this split.
int GetBrailleDigit(BYTE byte) {
    if (byte >= '0' && byte <= '9') return byte - '0';
    if (!IsCellCode(byte)) return -1;
    for (int d = 0; d < 10; ++d)
        if (kBrailleDigits[d] == byte) return 10 + d;
    // Moved up one dot row. Shifting drops dot 1, so a cell with dot 1 would
    // pass for a lowered digit: only the exact lowered cell counts.
    BYTE raised = static_cast<BYTE>(((byte >> 1) & 0x1F) | 0x80);
    // For example 0x87 raises to 0x83, the cell for 2, but it carries dot 1 and so differs from
    // the lowered 2: the result is -1.
    for (int d = 0; d < 10; ++d)
        if (kBrailleDigits[d] == raised) return LoweredDigit(d) == byte ? 20 + d : -1;
    return -1;
}

// Builds the line for page 1 in m_Line and stores nothing, so a caller that still needs its
// working line must save it first. Types 1, 2 and 3 ask for plain, braille and lowered digits; any
// other type gives a page-number line holding just a line end.
void CTenjiBuffer::MakePageLine(int type) {
    if (!PageLinesOn()) return;
    m_Line = TenjiLine{};
    m_Line.flags = kKindPageNumber;
    if (type < 1 || type > 3) {
        m_Line.text[0] = kLineEnd;
        return;
    }
    BYTE digit;
    // Typing braille on a six-key family outranks the type: even type 3 gets an ordinary braille
    // digit here.
    if (m_nInputChars == 0 && IsSixKeyFamily(m_nInputFamily))
        digit = kBrailleDigits[1];
    else if (type == 2)
        digit = kBrailleDigits[1];
    else if (type == 3)
        digit = LoweredDigit(1);
    else
        digit = '1';
    // At 32 cells the sign goes to column 27, the digit to 28 and the line end to 29. Widths below
    // 5 put the sign at column 0.
    int sign = std::max(CellsPerLine() - 5, 0);
    WriteWholeNumber(m_Line, 0, sign, std::string(1, static_cast<char>(digit)));
    PutByte(m_Line, sign + 2, kLineEnd);
}

TenjiLine CTenjiBuffer::PageLineFor(int page) {
    TenjiLine line{};
    line.flags = kKindPageNumber;
    line.text[0] = kLineEnd;
    if (!PageLinesOn()) return line;
    // MakePageLine works in m_Line, so the working line is set aside around the call.
    TenjiLine saved = m_Line;
    MakePageLine(1);
    line = m_Line;
    m_Line = saved;
    // The digits MakePageLine chose for page 1, for this page: braille digits
    // when typing braille on a six-key family, plain digits otherwise.
    bool braille = m_nInputChars == 0 && IsSixKeyFamily(m_nInputFamily);
    // The upper limit keeps a braille value from passing 32000, where it would read as lowered
    // digits. Page 0 or less becomes 1.
    int value = std::clamp(page, 1, kLoweredBase) + (braille ? kBrailleFlag : 0);
    std::string digits = DigitsOf(value, 0);
    int sign = std::max(CellsPerLine() - 5, 0);
    // The text made for page 1 is wiped and laid out again, since longer numbers move the line
    // end: at 32 cells page 120 fills columns 28-30 and ends at 31.
    std::memset(line.text, 0, sizeof line.text);
    WriteWholeNumber(line, 0, sign, digits);
    PutByte(line, sign + 1 + static_cast<int>(digits.size()), kLineEnd);
    SyncPageEnd(line);
    return line;
}

// Changes the number on the cursor line and stores it. The caller must have put the cursor on a
// page-number line, as the flags are not checked, and must have stored pending edits, as m_Line is
// read afresh.
void CTenjiBuffer::SetPageNumberText(int value, int add) {
    ReadCursorLine();
    int length = LineLength(m_Line);
    std::string digits = DigitsOf(value, add);
    int sign = std::max(CellsPerLine() - 5, 0);
    int end;
    if (length == 0) {
        WriteWholeNumber(m_Line, 0, sign, digits);
        end = sign + 1 + static_cast<int>(digits.size());
    } else if (digits.empty()) {
        // With no number to write, the sign is left bare and the line end follows it.
        // RenumberPages uses this to give an unnumbered page a place for its digits.
        WriteWholeNumber(m_Line, length, sign, digits);
        end = sign + 1;
    } else {
        int mark = 0;
        // The search runs from the right, so number signs inside the heading text are passed over
        // once a later one matches. mark is the column after the sign, hence at least 1, which
        // leaves 0 free for not found.
        for (int i = length; i >= 1; --i) {
            if (m_Line.text[i - 1] == kNumberSign && TextAt(m_Line, i) != '0') {
                mark = i;
                break;
            }
        }
        if (mark) {
            PutText(m_Line, mark, digits);
            end = mark + static_cast<int>(digits.size());
        } else {
            WriteWholeNumber(m_Line, 0, sign, digits);
            end = sign + 1 + static_cast<int>(digits.size());
        }
    }
    PutByte(m_Line, end, kLineEnd);
    // A shorter number leaves old bytes behind the new line end. Going from 10 to 9 with the sign
    // at 27, the line end lands on 29 and the old one at 30 is cleared.
    for (int i = end + 1; i < kTextSize && m_Line.text[i]; ++i) m_Line.text[i] = 0;
    StoreCursorLine();
}

// Stops at the first byte that is no digit. Braille or lowered digits set the form and plain ones
// leave it alone, so in a mixed number the last non-plain digit decides. The lowered cells for 1
// and 2 give 0x8000 + 32012.
int CTenjiBuffer::ParsePageNumber(const BYTE* bytes, int size) {
    int number = 0;
    int digits = 0;
    DigitForm form = kPlain;
    for (int i = 0; i < size && digits < kMaxDigits; ++i) {
        int d = GetBrailleDigit(bytes[i]);
        if (d < 0) break;
        if (d >= 20) form = kLowered;
        else if (d >= 10) form = kBraille;
        number = number * 10 + d % 10;
        ++digits;
    }
    if (form == kBraille) return kBrailleFlag + number;
    if (form == kLowered) return kBrailleFlag + kLoweredBase + number;
    return number;
}

// Leaves the cursor line in m_Line, whatever it returns; callers rely on that when they call
// GetPageNumberPos next.
int CTenjiBuffer::GetPageNumber() {
    ReadCursorLine();
    if (!IsPageNumberLine(m_Line.flags)) return 0;
    int sign = -1;
    for (int i = 0; i < kTextSize && m_Line.text[i]; ++i)
        if (m_Line.text[i] == kNumberSign) sign = i;
    // The last sign must stand within the final eight cells, at column 24 or later for 32 cells;
    // an earlier one belongs to the heading. The test for -1 is needed because narrow widths make
    // that limit negative.
    if (sign < 0 || sign < CellsPerLine() - 8) return 0;
    BYTE digits[kMaxDigits];
    int count = 0;
    for (int i = sign + 1; i < kTextSize && count < kMaxDigits; ++i) {
        BYTE b = m_Line.text[i];
        if (b == 0 || b == kPageEnd || b == kLineEnd || b == kBlankCell || GetBrailleDigit(b) < 0) break;
        digits[count++] = b;
    }
    return ParsePageNumber(digits, count);
}

// Gives the column of the first digit, or 0 for none. It looks at m_Line as it stands, so the line
// must have been read before.
int CTenjiBuffer::GetPageNumberPos() const {
    if (!IsPageNumberLine(m_Line.flags)) return 0;
    int length = LineLength(m_Line);
    for (int i = std::min(length, kTextSize - 1); i >= 1; --i) {
        if (m_Line.text[i] == kNumberSign && TextAt(m_Line, i + 1) != '0')
            return i + 1 < CellsPerLine() - 8 ? 0 : i + 1;
    }
    return 0;
}

// Finds the number in force at the cursor: that of the nearest page-number line at or above it. 0
// means there is none to continue, and a bare braille flag means a lowered run that ends before
// the next page.
int CTenjiBuffer::FindPageNumber() {
    if (!PageLinesOn() || !HasLines()) return 0;
    LineNode* start = m_Lines.GetCursor();
    if (!start->IsData()) return 0;
    int value = 0;
    bool found = false;
    for (int ok = 1; ok; ok = m_Lines.Prev()) {
        if (IsPageNumberLine(m_Lines.GetCursor()->flags)) {
            value = GetPageNumber();
            found = true;
            break;
        }
    }
    if (found && value) {
        m_Lines.SetCursor(start);
        // If the cursor is on a page-number line, the search above stopped right there. The
        // forward search must then begin one line later, or it would compare the page with itself.
        bool fromNext = IsPageNumberLine(start->flags);
        for (int ok = fromNext ? m_Lines.Next() : 1; ok; ok = m_Lines.Next()) {
            if (!IsPageNumberLine(m_Lines.GetCursor()->flags)) continue;
            // A lowered run that ends before the next page goes on in another
            // form: the number around the cursor is then not to be continued.
            if (IsLowered(value) && !IsLowered(GetPageNumber())) value = kBrailleFlag;
            break;
        }
    }
    // GetPageNumber moved other lines through m_Line, so both the cursor and the working line are
    // restored.
    PutCursorBack(start);
    ReadCursorLine();
    return value;
}

// Adds a page-number line below the cursor line, numbered one above the nearest earlier page.
// Returns 0 if nothing was inserted, which includes a cursor already on a page-number line.
int CTenjiBuffer::InsertPageNumberLine() {
    if (!PageLinesOn() || !HasLines()) return 0;
    LineNode* start = m_Lines.GetCursor();
    if (!start->IsData() || IsPageNumberLine(start->flags)) return 0;
    TenjiLine kept = m_Line;
    int number = 0;
    int column = 0;
    for (int ok = 1; ok; ok = m_Lines.Prev()) {
        if (IsPageNumberLine(m_Lines.GetCursor()->flags)) {
            number = GetPageNumber();
            column = GetPageNumberPos();
            break;
        }
    }
    PutCursorBack(start);
    TenjiLine fresh;
    if (number && column) {
        // m_Line still holds the earlier page-number line read by GetPageNumber, so its heading
        // text is carried over to the new page. Reading the cursor line before this point would
        // copy body text instead.
        fresh = m_Line;
        std::string digits = DigitsOf(number, 1);
        PutText(fresh, column, digits);
        int end = column + static_cast<int>(digits.size());
        PutByte(fresh, end, kLineEnd);
        for (int i = end + 1; i < kTextSize; ++i) fresh.text[i] = 0;
    } else {
        fresh = TenjiLine{};
        fresh.flags = kKindPageNumber;
        fresh.text[0] = kLineEnd;
    }
    int ok = InsertAfterCursor(fresh);
    // The caller goes on with the line it was working on.
    m_Line = kept;
    return ok;
}

void CTenjiBuffer::SetPageNumberLines(bool on) {
    if (!HasLines()) return;
    m_Format.pageLine = on ? 1 : 0;
    if (on)
        MarkPageNumberLines();
    else
        DemotePageNumberLines();
    m_Lines.Top();
    m_pViewTop = m_Lines.GetCursor();
    m_nCell = 0;
    m_nPage = 1;
    m_nLine = 1;
    m_nCursorRow = 0;
    if (on) {
        // The first line is now the page-number line of page 1, so the cursor starts on the line
        // below it when there is one.
        if (m_Lines.Next()) {
            m_nLine = 2;
            m_nCursorRow = 1;
        }
    } else {
        RebuildFoldLines();
    }
    ReadCursorLine();
}

void CTenjiBuffer::RenumberPages(const TenjiRange& range) {
    int startValue = m_nRenumberStart;
    if (!startValue || !HasLines() || !range.startBefore || !range.endNode) return;
    LineNode* first = range.startBefore->next;
    if (!first->IsData()) return;
    // For lowered digits the counter includes the 32000. Starting from 0x8000 + 32004, the first
    // page renumbered gets 5 and the next gets 6.
    int counter = startValue & 0x7FFF;
    int target = CellsPerLine() - 5;
    // Looks upward from the range's first line for the page-number line whose sign column the run
    // should follow. Without one, or if it has no number, the sign stays five cells from the right
    // edge.
    for (m_Lines.SetCursor(first);; ) {
        if (IsPageNumberLine(m_Lines.GetCursor()->flags)) {
            ReadCursorLine();
            int pos = GetPageNumberPos();
            target = pos ? pos - 1 : CellsPerLine() - 5;
            break;
        }
        if (!m_Lines.Prev()) break;
    }
    target = std::clamp(target, 0, kTextSize - 1);

    m_Lines.SetCursor(first);
    bool go = true;
    // A page-number line that opens the range keeps its number; renumbering begins with the next
    // page.
    if (IsPageNumberLine(first->flags)) go = first != range.endNode && m_Lines.Next();
    while (go) {
        LineNode* node = m_Lines.GetCursor();
        if (IsPageNumberLine(node->flags)) {
            int number = GetPageNumber();
            // A lowered run ends at the first page numbered in another form, and the pages after
            // it are left alone.
            if (IsLowered(startValue) && !IsLowered(number)) break;
            if (!number) SetPageNumberText(0, 0);
            int pos = GetPageNumberPos();
            int sign = pos ? pos - 1 : 0;
            if (sign != target) {
                // Move the number sign and what follows it to the column the
                // earlier pages use.
                TenjiLine moved = m_Line;
                int used = ::ScanLineEnd(moved) & 0xFF;
                int tail = std::max(used - sign, 0);
                std::memset(moved.text, 0, kLineTextSize);
                // Moving the sign left cuts the heading at the new column; moving it right pads
                // with blanks. From 27 to 25, columns 0-24 stay and the sign lands on 25.
                std::memcpy(moved.text, m_Line.text, std::min(sign, target));
                for (int i = std::min(sign, target); i < target; ++i) moved.text[i] = kBlankCell;
                for (int i = 0; i < tail && target + i < kTextSize; ++i)
                    moved.text[target + i] = m_Line.text[sign + i];
                m_Line = moved;
                StoreCursorLine();
            }
            // This call reads the cursor line again, which is why the moved line had to be stored
            // first.
            SetPageNumberText((startValue & kBrailleFlag) + counter, 1);
            ++counter;
        }
        if (node == range.endNode || !m_Lines.Next()) break;
    }
    m_Lines.SetCursor(first);
    ReadCursorLine();
}
