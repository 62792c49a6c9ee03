/*
 * Turns Shift_JIS text, or bytes that each name a cell, into display lines of braille cells and
 * finds the line with the cursor. BuildLines passes each character to BuildCell, BuildSingle or
 * BuildDouble, which form a piece of cells with the signs that go before it. The newest piece is
 * held back so that the next character can still change it; Flush then gives it to AppendPiece,
 * which wraps lines and marks the cursor. Letter and run state carry over between characters, so
 * they must come in text order. Table lookups yield nothing until SetTables has run.
 */
#include "editor/speech/pin_line.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "editor/speech/char_reading_table.h"
#include "platform/core/sjis.h"

namespace {

constexpr BYTE kForeign = 0x01;  // after the foreign-letter sign
constexpr BYTE kNumber = 0x02;   // after the number sign
constexpr BYTE kCapital = 0x04;  // a capital sign has been given
// The two run bits belong to m_RunState, the three bits above to m_LetterState; kRunKata counts
// only together with kRunOpen.
constexpr BYTE kRunOpen = 0x10;
constexpr BYTE kRunKata = 0x02;

constexpr int kBtfEntries = 1005;
constexpr int kBzenEntries = 7614;
constexpr int kFullBufferLimit = 4000;  // no line starts beyond this position

// Indicator and marker cells.
constexpr char kNumberSign[] = "\x3C";
constexpr char kForeignSign[] = "\x30";
constexpr char kCapitalSign[] = "\x20";
constexpr char kForeignCapital[] = "\x30\x20";
constexpr char kConnector[] = "\x24";
constexpr char kRunStart[] = "\x08\x34";
constexpr char kRunSeparator[] = "\x06";
constexpr char kRunEndDigit[] = "\x08\x3C";
constexpr char kRunEndLetter[] = "\x08\x26";
constexpr char kRunEndKana[] = "\x08\x24";
constexpr char kKatakanaMark[] = "\x20\x24";
constexpr char kAfterForeignWord[] = "\x34";

// Cells of the line end, the page break and the byte 0x01.
BYTE ControlMarker(BYTE c) {
    switch (c) {
    case 0x0D: return 0xB8;
    case 0x0C: return 0x58;
    case 0x01: return 0x80;
    default: return 0;
    }
}

// The special voiced sounds 0x16-0x1F take fixed table entries.
constexpr int kSpecialEntries[10] = {189, 184, 179, 183, 188, 193, 195, 196, 203, 203};

constexpr WORD kIdeographicSpace = 0x2121;
constexpr WORD kJisComma = 0x2122;       // 、
constexpr WORD kJisPeriod = 0x2123;      // 。
constexpr WORD kJisMiddleDot = 0x2126;   // ・
constexpr WORD kJisProlong = 0x213C;     // ー
constexpr WORD kJisCloseQuote = 0x2149;  // ”
constexpr WORD kJisVu = 0x2574;          // ヴ

constexpr BYTE kVoiced = 0xDE;
constexpr BYTE kSemiVoiced = 0xDF;

// For each single-byte code the JIS X 0208 code of its full-width form.
constexpr std::array<WORD, 256> MakeFullWidthTable() {
    std::array<WORD, 256> t{};
    // Several codes share this space. HalfOf searches upward from 0, so the way back gives 0x20.
    t[0x20] = t[0x60] = t[0x7F] = t[0x80] = t[0xA0] = kIdeographicSpace;
    constexpr WORD symbols[] = {
        0x212A, 0x2149, 0x2174, 0x2170, 0x2173, 0x2175, 0x2147, 0x214A,  // ! " # $ % & ' (
        0x214B, 0x2176, 0x215C, 0x2124, 0x215D, 0x2125, 0x213F,          // ) * + , - . /
    };
    for (int i = 0; i < 15; ++i) t[0x21 + i] = symbols[i];
    for (int i = 0; i < 10; ++i) t[0x30 + i] = static_cast<WORD>(0x2330 + i);
    constexpr WORD more[] = {0x2127, 0x2128, 0x2163, 0x2161, 0x2164, 0x2129, 0x2177};  // : ; < = > ? @
    for (int i = 0; i < 7; ++i) t[0x3A + i] = more[i];
    for (int i = 0; i < 26; ++i) {
        t[0x41 + i] = static_cast<WORD>(0x2341 + i);
        t[0x61 + i] = static_cast<WORD>(0x2361 + i);
    }
    t[0x5B] = 0x214E;  // [
    t[0x5C] = 0x216F;  // the yen sign
    t[0x5D] = 0x214F;  // ]
    t[0x5E] = 0x2130;  // ^
    t[0x5F] = 0x2132;  // _
    t[0x7B] = 0x2150;  // {
    t[0x7C] = 0x2143;  // |
    t[0x7D] = 0x2151;  // }
    t[0x7E] = 0x2141;  // the wave dash
    constexpr WORD punct[] = {0x2123, 0x2156, 0x2157, 0x2122, 0x2126};  // ｡ ｢ ｣ ､ ･
    for (int i = 0; i < 5; ++i) t[0xA1 + i] = punct[i];
    // ｦ ｧ ｨ ｩ ｪ ｫ ｬ ｭ ｮ ｯ ｰ ｱ … ﾝ
    constexpr WORD kana[] = {
        0x2472, 0x2421, 0x2423, 0x2425, 0x2427, 0x2429, 0x2463, 0x2465, 0x2467, 0x2443,
        0x213C, 0x2422, 0x2424, 0x2426, 0x2428, 0x242A, 0x242B, 0x242D, 0x242F, 0x2431,
        0x2433, 0x2435, 0x2437, 0x2439, 0x243B, 0x243D, 0x243F, 0x2441, 0x2444, 0x2446,
        0x2448, 0x244A, 0x244B, 0x244C, 0x244D, 0x244E, 0x244F, 0x2452, 0x2455, 0x2458,
        0x245B, 0x245E, 0x245F, 0x2460, 0x2461, 0x2462, 0x2464, 0x2466, 0x2468, 0x2469,
        0x246A, 0x246B, 0x246C, 0x246D, 0x246F, 0x2473,
    };
    // Apart from the prolonged sound, half-width kana map to hiragana, 0xB6 to 0x242B for example.
    // FullWidthToHalf shifts katakana down to the same row, so one table serves both scripts.
    for (int i = 0; i < 56; ++i) t[0xA6 + i] = kana[i];
    t[kVoiced] = 0x212B;
    t[kSemiVoiced] = 0x212C;
    // The two ranges join without a gap: 0x81 to 0x9F take 0x7621 to 0x763F, and 0xE0 to 0xFF take
    // 0x7640 to 0x765F.
    for (int i = 0; i < 0x1F; ++i) t[0x81 + i] = static_cast<WORD>(0x7621 + i);
    for (int i = 0; i < 0x20; ++i) t[0xE0 + i] = static_cast<WORD>(0x7640 + i);
    return t;
}
constexpr std::array<WORD, 256> kFullWidth = MakeFullWidthTable();

// The single-byte code of a full-width form, -1 when there is none.
int HalfOf(WORD jis) {
    for (int i = 0; i < 256; ++i) {
        if (kFullWidth[i] == jis) return i;
    }
    return -1;
}

// The half-width kana that can take a voiced mark. The second range, 0xCA to 0xCE, is also the one
// that takes the semi-voiced mark.
bool IsVoicable(int c) { return (c >= 0xB6 && c <= 0xC4) || (c >= 0xCA && c <= 0xCE); }
bool IsHalfKana(int c) { return c >= 0xA6 && c <= 0xDD; }
bool IsDigit(BYTE c) { return c >= '0' && c <= '9'; }
bool IsLower(BYTE c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(BYTE c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

// Cuts or pads both tables to their fixed sizes, so the missing end of a short table reads as
// empty entries.
void CPinLineBuilder::SetTables(std::string_view btf, std::string_view bzen) {
    m_Btf.assign(btf.substr(0, kBtfSize));
    m_Btf.resize(kBtfSize, '\0');
    m_Bzen.assign(bzen.substr(0, kBzenSize));
    m_Bzen.resize(kBzenSize, '\0');
}

// Entries are three bytes wide and a zero ends them early; entry 182 starts at byte 546. An index
// out of range gives an empty string, which Combine takes to mean that there is no such
// combination.
std::string CPinLineBuilder::Entry(int index) const {
    if (index < 0 || index >= kBtfEntries || m_Btf.size() < kBtfSize) return {};
    const char* e = m_Btf.data() + index * 3;
    return std::string(e, strnlen(e, 3));
}

// The table leaves out the codes between its three ranges, so each range has its own base. 0x2D7C
// is entry 12 * 94 + 90 = 1218 and 0x3021 is 1219; 0x4F53 is 4183 and 0x5021 is 4184.
std::string CPinLineBuilder::KanjiCells(WORD jis) const {
    if (m_Bzen.size() < kBzenSize) return {};
    int row = jis >> 8, cell = jis & 0xFF;
    int index = -1;
    if (jis >= 0x7621) {
        index = 0;
    } else if (cell >= 0x21 && cell <= 0x7E) {
        if (jis >= 0x2122 && jis <= 0x2D7C) {
            // Counting starts at 0x2122, hence 0x22. From row 0x22 on, cell 0x21 gives -1 within
            // its row and still lands correctly: 0x2221 is 94 - 1 = 93, right after 0x217E at 92.
            index = (row - 0x21) * 94 + (cell - 0x22);
        } else if (jis >= 0x3021 && jis <= 0x4F53) {
            index = 1219 + (row - 0x30) * 94 + (cell - 0x21);
        } else if (jis >= 0x5021 && jis <= 0x7424) {
            index = 4184 + (row - 0x50) * 94 + (cell - 0x21);
        }
    }
    if (index < 0 || index >= kBzenEntries) return {};
    const char* e = m_Bzen.data() + index * 6;
    return std::string(e, strnlen(e, 6));
}

WORD CPinLineBuilder::SjisToJis(WORD code) { return CCharReadingTable::SjisToJis(code); }

// Gives one code, a kana and its mark, or nothing. Voiced and semi-voiced kana stand one and two
// codes after the plain one: 0x242C has no entry, but 0x242B is 0xB6, so the answer is B6 DE.
// 0x2451 finds 0xCA two codes below and gives CA DF.
std::string CPinLineBuilder::FullWidthToHalf(BYTE lead, BYTE trail) {
    WORD jis = SjisToJis(static_cast<WORD>(lead << 8 | trail));
    // Its plain kana does not stand just below it in the code table, so the search below would not
    // find it.
    if (jis == kJisVu) return std::string{static_cast<char>(0xB3), static_cast<char>(kVoiced)};
    if (jis >= 0x2521 && jis <= 0x2577) jis = static_cast<WORD>(jis - 0x100);  // katakana to hiragana
    if (int c = HalfOf(jis); c >= 0) return std::string(1, static_cast<char>(c));
    if (jis >= 0x2421 && jis <= 0x2473) {
        if (int c = HalfOf(static_cast<WORD>(jis - 1)); IsVoicable(c)) {
            return std::string{static_cast<char>(c), static_cast<char>(kVoiced)};
        }
        if (int c = HalfOf(static_cast<WORD>(jis - 2)); c >= 0xCA && c <= 0xCE) {
            return std::string{static_cast<char>(c), static_cast<char>(kSemiVoiced)};
        }
    }
    return {};
}

void CPinLineBuilder::MarkCursor(std::string& piece) {
    for (char& c : piece) c = static_cast<char>(static_cast<BYTE>(c) | kPinCursorBits);
}

// Cells not written are zero and end the string, so the result may be shorter than the display. An
// index whose line would not fit the buffer gives an empty string.
std::string CPinLineBuilder::Line(int index) const {
    if (index < 0 || (index + 1) * m_nCells > static_cast<int>(kPinLineBufferSize)) return {};
    const char* p = reinterpret_cast<const char*>(m_Lines) + index * m_nCells;
    return std::string(p, strnlen(p, static_cast<std::size_t>(m_nCells)));
}

// Positions count bytes from 1: a cursorFrom of 0 means no cursor, and a cursorTo of 0 a cursor of
// one position. All state is reset first, so a build does not depend on the one before. The result
// stays in the members, with m_nShow as the line that holds the cursor.
void CPinLineBuilder::BuildLines(std::string_view text, int mode, int cursorFrom, int cursorTo,
                                 int cells, int lastWriteMode) {
    std::memset(m_Lines, 0, sizeof m_Lines);
    // The upper limit keeps the last line, which starts at 4000 at the latest, within 4080 bytes;
    // the lower one leaves room for at least one cell.
    m_nCells = std::clamp(cells, 1, 80);
    m_nLastWriteMode = lastWriteMode;
    m_nCursorFrom = cursorFrom;
    m_nCursorTo = cursorTo == 0 ? cursorFrom : cursorTo;
    m_nLines = 1;
    m_nCurLine = m_nLineUsed = m_nShow = m_nStop = 0;
    m_bCursorFound = false;
    m_bFirst = true;
    m_LetterState = m_RunState = 0;
    m_nPrev = -1;
    m_PrevChar = 0;
    m_bPending = false;
    // In the modes that show only the cursor's line, reading stops with it.
    bool stopAtCursor = (mode == kBuildCells || mode == kBuildText) && cursorFrom != 0;

    std::size_t i = 0;
    int pos = 1;
    while (i < text.size()) {
        // 2 means that the buffer is full, 1 that the line with the cursor is complete.
        if (m_nStop == 2 || (m_nStop == 1 && stopAtCursor)) break;
        BYTE c = static_cast<BYTE>(text[i]);
        if (mode == kBuildCells) {
            BuildCell(c, pos);
            i += 1;
            pos += 1;
        } else if (plat::IsSjisLeadByte(c) && i + 1 < text.size()) {
            BuildDouble(c, static_cast<BYTE>(text[i + 1]), pos);
            i += 2;
            pos += 2;
        } else {
            // A lead byte at the very end of the text has no trail byte and also comes here;
            // BuildSingle shows nothing for it.
            BuildSingle(c, pos, {}, true);
            i += 1;
            pos += 1;
        }
        m_bFirst = false;
    }
    // The last piece is still held back at this point and would be lost.
    Flush();
}

void CPinLineBuilder::Flush() {
    if (!m_bPending) return;
    m_bPending = false;
    AppendPiece(m_Pending);
}

// Sends out the piece before and holds this one back, because a voiced mark, a small kana or a
// digit may still change it. The prefix is kept apart so that replacing the cells leaves the signs
// before them in place.
void CPinLineBuilder::NewPiece(std::string prefix, std::string cells, int pos, int kana) {
    Flush();
    m_Pending = Piece{std::move(prefix), std::move(cells), pos, pos, kana};
    m_bPending = true;
}

// A piece that fits the display is not split: with 40 cells and 39 used, a piece of two opens the
// next line and the last cell stays empty.
void CPinLineBuilder::AppendPiece(const Piece& piece) {
    if (m_nStop != 0) return;
    std::string cells = piece.prefix + piece.cells;
    if (cells.empty()) return;
    // A piece wider than the display would run into the next line.
    if (static_cast<int>(cells.size()) > m_nCells) cells.resize(static_cast<std::size_t>(m_nCells));
    int size = static_cast<int>(cells.size());
    // True when the piece and the cursor range overlap. A kana at position 5 joined by its mark at
    // 6 covers 5 to 6, so a cursor on either one marks the whole piece.
    bool marked = m_nCursorFrom != 0 && piece.to >= m_nCursorFrom && piece.from <= m_nCursorTo;
    if (m_nLineUsed + size > m_nCells) {
        int next = (m_nCurLine + 1) * m_nCells;
        if (next > kFullBufferLimit) {
            m_nStop = 2;
            return;
        }
        // The line with the cursor is full. The build goes on only if this piece belongs to the
        // cursor too, or if the last write mode was 3.
        if (m_bCursorFound && !marked && m_nLastWriteMode != 3) {
            m_nStop = 1;
            return;
        }
        ++m_nCurLine;
        m_nLineUsed = 0;
        m_nLines = m_nCurLine + 1;
    }
    if (marked) MarkCursor(cells);
    std::memcpy(m_Lines + m_nCurLine * m_nCells + m_nLineUsed, cells.data(), cells.size());
    m_nLineUsed += size;
    // A cursor range may spread over several lines; the first of them is the one to show.
    if (marked && !m_bCursorFound) {
        m_bCursorFound = true;
        m_nShow = m_nCurLine;
    }
}

// Here the byte itself names the cell: 0x81 to 0x9F give 0x01 to 0x1F, and 0xE0 to 0xFF give 0x20
// to 0x3F, so 0xE5 becomes 0x25. Other bytes give their control marker or a blank, so that each
// byte takes one cell.
void CPinLineBuilder::BuildCell(BYTE c, int pos) {
    BYTE cell = kPinBlank;
    if (c >= 0x81 && c <= 0x9F) {
        cell = static_cast<BYTE>(c - 0x80);
    } else if (c >= 0xE0) {
        cell = static_cast<BYTE>(c - 0xC0);
    } else if (BYTE m = ControlMarker(c)) {
        cell = m;
    }
    NewPiece({}, std::string(1, static_cast<char>(cell)), pos);
}

// Tries to merge c into the kana held back and returns whether c is used up. Combinations lie at
// fixed distances from the kana's own entry: 0xB6 with the voiced mark is 182 + 360 = 542, and
// 0xAC after that is 542 + 40 = 582. A small kana without such an entry is refused, and the caller
// shows it by itself.
bool CPinLineBuilder::Combine(BYTE c, int pos) {
    if (!m_bPending || m_Pending.kana < 0) return false;
    int p = m_Pending.kana;
    bool voicing = c == kVoiced || c == kSemiVoiced;
    int index;
    if (c >= 0xA7 && c <= 0xAB) {
        index = p + 40 * (c - 0xA3);
    } else if (c >= 0xAC && c <= 0xAE) {
        index = p + 40 * (c - 0xAB);
    } else {
        index = p + (c == kVoiced ? 360 : 680);
    }
    std::string cells = Entry(index);
    if (cells.empty()) return voicing;  // a mark that joins nothing is dropped
    m_Pending.cells = std::move(cells);
    m_Pending.to = pos;
    m_nPrev = index;
    if (voicing) {
        m_Pending.kana = index;  // a small kana may still join the voiced kana
    } else {
        // A small kana completes the sound, so nothing more can join and the piece can go out at
        // once.
        m_Pending.kana = -1;
        Flush();
    }
    return true;
}

// prefix carries signs that must stand before this character. fromText is false when BuildDouble
// passes the half-width form of a full-width character, which must not close the run it belongs
// to.
void CPinLineBuilder::BuildSingle(BYTE c, int pos, std::string prefix, bool fromText) {
    BYTE prevChar = m_PrevChar;
    int prev = m_nPrev;
    m_PrevChar = c;
    m_nPrev = c;

    // Leaving a full-width run.
    if (fromText && c >= 0x20 && (m_RunState & kRunOpen) && !m_bFirst) {
        if (m_RunState & kRunKata) prefix += kRunSeparator;
        // The end sign also announces what follows, so the letter state is set to match; a digit
        // after it gets no second number sign.
        if (IsDigit(c)) {
            prefix += kRunEndDigit;
            m_LetterState = kNumber;
        } else if (c < 0x81) {
            prefix += kRunEndLetter;
            m_LetterState = kForeign;
        } else {
            prefix += kRunEndKana;
        }
        m_RunState = 0;
    }

    if (c < 0x20) {
        if (c >= 0x16 && c <= 0x1F) {
            // 0x16 takes entry 189, for example. The entry number also serves as the kana number,
            // so Combine can still add a small kana.
            int index = kSpecialEntries[c - 0x16];
            NewPiece(std::move(prefix), Entry(index), pos, index);
            m_nPrev = index;
            return;
        }
        if (BYTE m = ControlMarker(c)) {
            NewPiece(std::move(prefix), std::string(1, static_cast<char>(m)), pos);
            return;
        }
        m_LetterState = 0;
        NewPiece(std::move(prefix), std::string(1, static_cast<char>(kPinBlank)), pos);
        return;
    }
    if (c == 0x20) {
        m_LetterState = 0;
        NewPiece(std::move(prefix), std::string(1, static_cast<char>(kPinBlank)), pos);
        return;
    }
    if (c == kVoiced || c == kSemiVoiced || (c >= 0xA7 && c <= 0xAE)) {
        // With signs waiting to go before it, the character cannot merge into the piece already
        // held back.
        if (prefix.empty() && Combine(c, pos)) return;
        if (c == kVoiced || c == kSemiVoiced) return;  // a mark with no kana before it
    }

    bool number = (m_LetterState & kNumber) != 0;
    bool foreign = (m_LetterState & kForeign) != 0;
    std::string cells;
    if (c == '?') {
        // prev is a byte code or a table entry number; after a half-width kana or a joined one,
        // both are 0xA0 or more.
        cells = prev >= 0xA0 ? "\x22" : "\x26";
        m_LetterState &= static_cast<BYTE>(~kNumber);
    } else if (c == '<' && prevChar == '\'') {
        cells = "\x04";
        m_LetterState &= static_cast<BYTE>(~kNumber);
    } else if (IsDigit(c)) {
        // Only the digit shows that the separator stood inside a number. In 1,5 the comma is still
        // held back when 5 arrives, and its cells become 0x04. The number state has lasted through
        // the comma, so 5 gets no new number sign.
        if (number && m_bPending && (prevChar == ',' || prevChar == '.')) {
            // Inside a number the separators take their number forms.
            m_Pending.cells = prevChar == ',' ? "\x04" : "\x02";
        } else {
            m_LetterState &= static_cast<BYTE>(~kCapital);
            if (!number) {
                prefix += kNumberSign;
                m_LetterState |= kNumber;
            }
        }
        cells = Entry(c);
    } else if (number && !foreign && ((c >= 0xB1 && c <= 0xB5) || (c >= 0xD7 && c <= 0xDB))) {
        // In Japanese braille the digits share their cells with the kana of these two rows, so a
        // connector has to part them from a number.
        prefix += kConnector;
        m_LetterState &= static_cast<BYTE>(~kNumber);
        cells = Entry(c);
    } else if (number && foreign && c >= 'a' && c <= 'j') {
        // The letters a to j have the same cells as the digits, so the foreign sign is given again
        // after a number.
        prefix += kForeignSign;
        m_LetterState &= static_cast<BYTE>(~kNumber);
        cells = Entry(c);
    } else if (number && foreign && c >= 'A' && c <= 'J') {
        prefix += kCapitalSign;
        m_LetterState = static_cast<BYTE>((m_LetterState & ~kNumber) | kCapital);
        cells = Entry(c);
    } else if (IsLower(c) || std::strchr("#$%&@\\|*[]", c) != nullptr) {
        if (!foreign) {
            // c cannot be 0 in the test above, where strchr would match the end of its string:
            // codes below 0x20 have already returned.
            prefix += kForeignSign;
            m_LetterState |= kForeign;
        } else if (IsLower(c) && (m_LetterState & kCapital)) {
            // A lower-case letter ends a stretch of capitals: ABc gives 0x30 0x20, A, B, 0x30, c.
            prefix += kForeignSign;
            m_LetterState &= static_cast<BYTE>(~kCapital);
        }
        m_LetterState &= static_cast<BYTE>(~kNumber);
        cells = Entry(c);
    } else if (IsUpper(c)) {
        m_LetterState &= static_cast<BYTE>(~kNumber);
        if (!foreign) {
            prefix += kForeignCapital;
            m_LetterState |= kForeign | kCapital;
        } else if (!(m_LetterState & kCapital)) {
            prefix += kCapitalSign;
            m_LetterState |= kCapital;
        }
        cells = Entry(c);
    } else if (c == ':' || c == '_' || c == '~') {
        m_LetterState &= static_cast<BYTE>(~kNumber);
        cells = c == ':' ? "\x10\x02" : c == '_' ? "\x10\x24" : "\x10\x09";
    } else if (c == '<' || c == '>' || c == '=') {
        m_LetterState &= static_cast<BYTE>(~kNumber);
        cells = Entry(c);
    } else if ((c >= 0x21 && c <= 0x7E) || (c >= 0xA1 && c <= 0xDD)) {
        if (foreign && c >= 0xB1 && c <= 0xDD) {
            // Kana after a foreign word: a blank between, and the state ends.
            NewPiece(std::move(prefix), std::string(1, static_cast<char>(kPinBlank)), pos);
            // The signs went out with the blank, and a moved-from string has no defined content,
            // so it is emptied before reuse.
            prefix.clear();
            m_LetterState = 0;
        } else if (!(number && (c == '.' || c == ','))) {
            // A comma or full stop inside a number does not come here: its number state must last
            // until the next character shows whether the number goes on.
            m_LetterState &= static_cast<BYTE>(~kNumber);
        }
        cells = Entry(c);
    } else {
        return;  // nothing to show for this byte
    }
    // The kana number lets Combine join the next mark or small kana; -1 makes it refuse.
    NewPiece(std::move(prefix), std::move(cells), pos, IsHalfKana(c) ? c : -1);
}

// Characters with a half-width form go through BuildSingle, the others take their cells from the
// bzen table. Both belong to a full-width run, which gets its start sign once, or none if it opens
// the text, and lasts until BuildSingle meets a single byte of 0x20 or more.
void CPinLineBuilder::BuildDouble(BYTE lead, BYTE trail, int pos) {
    WORD jis = SjisToJis(static_cast<WORD>(lead << 8 | trail));
    int row = jis >> 8;
    bool katakana = jis >= 0x2521 && jis <= 0x2577;
    bool symbol = row == 0x21 || row == 0x22;
    bool keepsKatakana = jis == kJisProlong || jis == kJisMiddleDot;
    bool runOpen = (m_RunState & kRunOpen) != 0;
    bool runKata = runOpen && (m_RunState & kRunKata) != 0;

    bool hasHalfForm = (jis >= 0x2321 && jis <= 0x237E) || (jis >= 0x2421 && jis <= 0x2473) ||
                       katakana ||
                       ((row >= 0x21 && row <= 0x23) && jis != kJisComma && jis != kJisPeriod &&
                        jis != kJisMiddleDot && jis != kJisCloseQuote);
    std::string half = hasHalfForm ? FullWidthToHalf(lead, trail) : std::string();

    std::string prefix;
    if (!half.empty()) {
        if (!m_bFirst && !runOpen) {
            prefix += kRunStart;
            m_LetterState = 0;
        }
        // Other characters after katakana need a separator, since the run itself goes on and no
        // end sign is given.
        if (runKata && !katakana && !(symbol && keepsKatakana)) prefix += kRunSeparator;
        if (katakana) {
            if (m_LetterState & kForeign) {
                prefix += kAfterForeignWord;
                m_LetterState = 0;
            }
            // Given once for each stretch of katakana, as runKata is already set from its second
            // character on.
            if (!runKata) prefix += kKatakanaMark;
        }
        // The prolonged sound and the middle dot stay inside a katakana word.
        bool kata = katakana || (runKata && keepsKatakana);
        m_RunState = static_cast<BYTE>(kRunOpen | (kata ? kRunKata : 0));
        BuildSingle(static_cast<BYTE>(half[0]), pos, std::move(prefix), false);
        // The mark joins the kana just held back. Both carry the same position, so the cursor
        // covers the character as a whole.
        if (half.size() > 1) BuildSingle(static_cast<BYTE>(half[1]), pos, {}, false);
        return;
    }

    std::string cells = KanjiCells(jis);
    // Returning here leaves run and letter state as they were, as if the character were not in the
    // text.
    if (cells.empty()) return;  // nothing is shown for a character without cells
    if (!m_bFirst && !runOpen) prefix += kRunStart;
    if (runKata && jis != kJisProlong && jis != kJisMiddleDot && jis != kJisComma) {
        prefix += kRunSeparator;
    }
    m_RunState = kRunOpen;
    if (jis == kJisMiddleDot || jis == kJisComma || jis == kJisPeriod) {
        cells += static_cast<char>(kPinBlank);
    }
    m_LetterState = 0;
    NewPiece(std::move(prefix), std::move(cells), pos);
    // A single byte that follows must not be judged by what stood before this character: a '?'
    // would otherwise take its kana form because of an earlier kana.
    m_nPrev = -1;
    m_PrevChar = 0;
}
