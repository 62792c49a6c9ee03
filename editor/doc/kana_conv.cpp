// Reading cells back as kana, digits and letters, and romaji input.
#include <cctype>
#include <cstring>

#include "editor/doc/key_translator.h"
#include "editor/doc/tenji_line.h"

// Reads braille cells back as text one at a time, and turns typed romaji into kana one character
// at a time. A cell passes from CellToKana to the handler of the current state, kept in m_Mode;
// the handler writes through Out, picks the state for the next cell and may hand the cell on to
// another handler. Flags, bracket marks and the previous cell persist between calls, so the cells
// of a text must be fed in order. Romaji input has its own memory, a pending consonant row that
// the letter table and the row combinations below advance until a vowel picks the kana.
const RomajiLetter kRomajiLetters[26] = {
    {"ｱ", 0},      // a
    {nullptr, 13}, // b
    {nullptr, 40}, // c: only as ch or cy
    {nullptr, 12}, // d
    {"ｴ", 0},      // e
    {nullptr, 27}, // f
    {nullptr, 10}, // g
    {nullptr, 5},  // h
    {"ｲ", 0},      // i
    {nullptr, 23}, // j
    {nullptr, 1},  // k
    {nullptr, 29}, // l: small kana
    {nullptr, 6},  // m
    {nullptr, 4},  // n
    {"ｵ", 0},      // o
    {nullptr, 14}, // p
    {nullptr, 0},  // q: nothing
    {nullptr, 8},  // r
    {nullptr, 2},  // s
    {nullptr, 3},  // t
    {"ｳ", 0},      // u
    {nullptr, 28}, // v
    {nullptr, 9},  // w
    {"ﾝ", 0},      // x
    {nullptr, 7},  // y
    {nullptr, 11}, // z
};

namespace {

// Must equal the row that kRomajiLetters gives n, because RomajiToKana recognises a pending n by
// this number.
constexpr int kRowN = 4;
constexpr int kDroppedRows = 40;  // a row of this or more waits for h or y only

// Rows that a second consonant makes of a pending one: ky, sh, ts, kw, ...
struct RowCombination {
    char letter;
    int from;
    int to;
};
// Several spellings share a target on purpose: sh and sy both give row 16, and ch, cy and ty all
// give 17. The pair y, 23, 23 lets jy mean the same as j. Targets below kRomajiRows are looked up
// in the romaji table, so a new row needs an entry there.
constexpr RowCombination kRowCombinations[] = {
    {'y', 1, 15},  {'y', 2, 16},  {'y', 3, 17},  {'y', 4, 18},  {'y', 5, 19},  {'y', 6, 20},
    {'y', 8, 21},  {'y', 10, 22}, {'y', 11, 23}, {'y', 12, 24}, {'y', 13, 25}, {'y', 14, 26},
    {'y', 23, 23}, {'y', 40, 17}, {'y', 27, 32}, {'y', 29, 38},
    {'h', 2, 16},  {'h', 40, 17}, {'h', 3, 30},  {'h', 12, 33},
    {'w', 1, 34},  {'w', 3, 35},  {'w', 10, 36}, {'w', 12, 37},
    {'s', 3, 31},
};

// Punctuation of romaji input.
struct RomajiSign {
    char key;
    const char* kana;
};
// Searched before the plain ASCII range in RomajiToKana, since '-', ',', '.' and '/' fall inside
// that range and would otherwise be written unchanged.
constexpr RomajiSign kRomajiSigns[] = {
    {'-', "ｰ"}, {',', "､"}, {'.', "｡"}, {'/', "･"}, {'[', "｢"}, {']', "｣"},
};

// Symbols of Latin text that a prefix cell starts.
struct LatinSymbol {
    int state;
    BYTE cell;
    char symbol;
};
// Matched on state and cell together: after prefix 0x90 (state 13) the cell 0xF6 gives '(', while
// after 0xE2 (state 16) the same cell matches nothing. States 17 and 18 have no prefix in
// kSymbolPrefixes and can only come from a state number in the kana table or from the mode word.
constexpr LatinSymbol kLatinSymbols[] = {
    {13, 0x82, ':'}, {13, 0xF6, '('}, {13, 0xE4, '_'}, {13, 0x89, '~'}, {13, 0x91, '`'},
    {14, 0x94, '<'}, {15, 0x92, '='}, {16, 0xE2, '>'}, {17, 0x82, ')'}, {18, 0x82, ')'},
};
// Cells that start a symbol state in Latin text (kana kind only).
constexpr struct {
    BYTE cell;
    int state;
} kSymbolPrefixes[] = {{0x90, 13}, {0x94, 14}, {0x92, 15}, {0xE2, 16}};

// Cells a digit run keeps as they are outside the kana kind.
constexpr BYTE kDigitRunCells[] = {0x82, 0x86, 0x92, 0x94, 0x96, 0xE2, 0xE6, 0xF2, 0xF4, 0xF6};

bool IsIn(BYTE cell, const BYTE* cells, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (cells[i] == cell) return true;
    return false;
}

bool IsAsciiLetter(BYTE c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

// Output of one conversion step: appends and keeps the text NUL-terminated
// within the caller's 32 bytes.
struct CBrailleKeyTranslator::Out {
    // One less than the 32 bytes a caller must supply, so the NUL written after the last character
    // still fits.
    static constexpr int kRoom = 31;
    char* buf;
    int len = 0;

    void Put(BYTE c) {
        // A zero byte is skipped, so an empty table entry or an unset mark can be passed without a
        // check. Once the room is used up, further bytes are dropped silently.
        if (c == 0 || len >= kRoom) return;
        buf[len++] = static_cast<char>(c);
        buf[len] = 0;
    }
    void Put(const char* s) {
        while (*s) Put(static_cast<BYTE>(*s++));
    }
    // A table entry: up to 3 bytes, ended early by NUL.
    void PutEntry(const BYTE* e) {
        // The limit of 3 holds even when the entry has no NUL, so damaged table data cannot run on
        // into the next entry.
        for (int i = 0; i < kKanaEntrySize - 1 && e[i]; ++i) Put(e[i]);
    }
    // Takes back what this step has written, for a handler that replaces the table's answer with
    // its own.
    void Clear() {
        std::memset(buf, 0, len);
        len = 0;
    }
};

// The state lives inside the mode word, so assigning m_Mode as a whole also changes the conversion
// state.
int CBrailleKeyTranslator::KanaState() const {
    return static_cast<int>((m_Mode & tenji_mode::kStateMask) >> tenji_mode::kStateShift);
}

void CBrailleKeyTranslator::SetKanaState(int state) {
    // The final mask keeps an oversized state from spilling into neighbouring mode bits. State 4,
    // for example, is stored as 4 << 11 = 0x2000.
    m_Mode = (m_Mode & ~tenji_mode::kStateMask) |
             ((static_cast<DWORD>(state) << tenji_mode::kStateShift) & tenji_mode::kStateMask);
}

// Entry x (0-62) of table t, or null when there is no such table: a state
// that names a table the file does not have yields no entry.
const BYTE* CBrailleKeyTranslator::KanaEntry(int table, int x) const {
    // There are only tables 0-11 while states run to 18, and a cell with no dots would give x =
    // -1, so callers must expect null. Entry 9 of table 4 lies at 4 * 252 + 9 * 4 = 1044.
    if (!m_Kana || table < 0 || table >= kKanaTables || x < 0 || x >= kKanaEntries) return nullptr;
    return m_Kana.get() + table * kKanaTableSize + x * kKanaEntrySize;
}

void CBrailleKeyTranslator::WriteMark(int x, Out& out) const {
    // Valid only for x of 64-66, which select marks 0-2; the handlers call it only after testing x
    // >= kInBlank.
    out.Put(static_cast<BYTE>(m_OutputMarks[x - kInBlank]));
}

// Converts one byte into at most 31 characters plus NUL. The result may be empty, as when the cell
// is an indicator whose meaning depends on the next one.
void CBrailleKeyTranslator::CellToKana(BYTE byte, char* out) {
    std::memset(out, 0, 4);
    Out o{out};
    m_CurrentCell = byte;
    const bool cell = IsCellCode(byte);
    if (!cell && byte != kBlankCell && byte != kPageEnd && byte != kLineEnd) {
        // A character typed or imported as it is: it also tells what follows.
        o.Put(byte);
        if (byte >= '0' && byte <= '9')
            SetKanaState(kana_state::kDigits);
        else if (byte <= 0x7F)
            SetKanaState(kana_state::kLatin);
        else
            SetKanaState(kana_state::kKana);
        m_PreviousCell = byte;
        return;
    }
    // The state field is wider than the known states, and the mode word or a table entry may hold
    // any number, so an unknown state falls back to kana before a handler is chosen.
    if (KanaState() > kana_state::kLast) SetKanaState(kana_state::kKana);
    // Bracket pairing does not cross a line or page end: an unclosed parenthesis there would
    // otherwise turn the next opening one into a closing one.
    if (byte == kPageEnd || byte == kLineEnd) m_ConvMarks = 0;

    // The low six bits are the dot pattern, and entries start at pattern 1: 0xFC gives 0x3C - 1 =
    // 59. Cells thus stay at 62 or below, clear of the codes 64-66.
    const int x = cell ? (byte & 0x3F) - 1
                       : byte == kBlankCell ? kInBlank
                                            : byte == kPageEnd ? kInPageBreak : kInLineEnd;
    // A handler may hand the cell on to the state it leaves for; that state
    // never hands it on again, so two rounds suffice.
    for (int round = 0; round < 3; ++round) {
        // Read again in every round, because a handler that returns true has just changed it.
        const int s = KanaState();
        bool again;
        if (s == kana_state::kKana)
            again = KanaHandler(x, o);
        else if (s == kana_state::kDigits)
            again = DigitsHandler(x, o);
        else if (s == kana_state::kLatin)
            again = LatinHandler(x, o);
        else if (s == kana_state::kCapitals)
            again = CapitalsHandler(x, o);
        else if (s >= kana_state::kFirstSymbol)
            again = SymbolHandler(x, o);
        else
            again = IndicatorHandler(x, o);
        if (!again) break;
    }
    // Set only after the handlers have run, since they use m_PreviousCell to write or test the
    // cell before this one.
    m_PreviousCell = m_CurrentCell;
}

// The first byte of the entry in table 0 serves two purposes: from 0x20 up it is a character to
// write, below that it is the state to enter. An entry of 0 writes nothing and stays in kana.
bool CBrailleKeyTranslator::KanaHandler(int x, Out& out) {
    using namespace kana_flag;
    const BYTE cell = m_CurrentCell;
    const bool reading = (m_Mode & tenji_mode::kReading) != 0;
    const DWORD kind = m_Mode & tenji_mode::kCharKindMask;
    const bool afterConnector = (m_ConvFlags & kConnector) != 0;
    // Cleared as soon as it is read, so the connector affects only the cell right after it.
    m_ConvFlags &= ~kConnector;
    if (x >= kInBlank) {
        WriteMark(x, out);
        SetKanaState(kana_state::kKana);
        return false;
    }
    const BYTE* e = KanaEntry(0, x);
    const BYTE t = e ? e[0] : 0;
    // 3-6 between two foreign words was a hyphen after all.
    if (afterConnector && t == kana_state::kLatin) out.Put('-');
    if (t >= 0x20) {
        SetKanaState(kana_state::kKana);
        if (t == 0xDC && (m_ConvFlags & kLetterSign) && m_PreviousCell == kana_cell::kQuoteClose)
            out.Put(kana_cell::kDot3);  // "ﾜ" right after a closed quotation is an apostrophe
        else if (!(reading && IsCellCode(t)))
            out.Put(t);
        m_ConvFlags &= ~kLetterSign;
    } else if (t == kana_state::kDigits) {
        // Starts a fresh run, so that a dot 3 coming first is read as an apostrophe by
        // DigitsHandler.
        m_ConvFlags &= ~kDigitWritten;
        if (!reading) out.Put(kana_cell::kNumberSign);
        SetKanaState(kana_state::kDigits);
    } else if (t == kana_state::kLatin) {
        // Nothing is written for the letter sign yet; LatinHandler writes it once the next cell
        // shows what it introduces. Clearing kQuote makes the Latin text end at the next blank.
        m_ConvFlags = static_cast<BYTE>((m_ConvFlags & ~kQuote) | kLetterSign);
        SetKanaState(kana_state::kLatin);
    } else if (cell == kana_cell::kQuoteOpen) {
        // With kQuote set, Latin text goes on across blanks and digit runs until the closing sign.
        m_ConvFlags |= kQuote;
        SetKanaState(kana_state::kLatin);
        if (!reading) out.Put(kana_cell::kQuoteOpen);
    } else if ((m_Mode & tenji_mode::kConcave) && kind == tenji_mode::kKindKanaBraille &&
               (t == kana_state::kVoiced || t == kana_state::kSemiVoiced)) {
        // Here the sign is written at once and no state waits for the next cell, so the sign and
        // its kana come out separately.
        out.Put(t == kana_state::kVoiced ? kana_cell::kVoicedSign : kana_cell::kSemiVoicedSign);
        SetKanaState(kana_state::kKana);
    } else {
        SetKanaState(t);
    }
    if (kind == tenji_mode::kKindKana) {
        // The same cell opens and closes, so the mark decides: the first 0xF6 on a line gives '('
        // and sets it, the second gives ')' and clears it. Clear comes first because the table may
        // already have written something for this cell.
        if (cell == kana_cell::kParen) {
            out.Clear();
            out.Put((m_ConvMarks & kana_mark::kParen) ? ')' : '(');
            m_ConvMarks ^= kana_mark::kParen;
        } else if (cell == kana_cell::kBracket) {
            out.Clear();
            out.Put((m_ConvMarks & kana_mark::kBracket) ? "｣" : "｢");
            m_ConvMarks ^= kana_mark::kBracket;
        }
    }
    return false;
}

bool CBrailleKeyTranslator::DigitsHandler(int x, Out& out) {
    using namespace kana_flag;
    const BYTE cell = m_CurrentCell;
    const bool kana = (m_Mode & tenji_mode::kCharKindMask) == tenji_mode::kKindKana;
    const bool quote = (m_ConvFlags & kQuote) != 0;
    // A number inside a quotation returns to Latin, any other to kana.
    auto leave = [&] { SetKanaState(quote ? kana_state::kLatin : kana_state::kKana); };
    if (x >= kInBlank) {
        WriteMark(x, out);
        leave();
        return false;
    }
    // Ends the run in each case. In the kana kind it closes an open bracket only outside a
    // quotation; otherwise it is a hyphen, as between two numbers.
    if (cell == kana_cell::kBracket) {
        if (!kana) {
            out.Put(cell);
        } else if ((m_ConvMarks & kana_mark::kBracket) && !quote) {
            out.Put("｣");
            m_ConvMarks &= ~kana_mark::kBracket;  // the bracket is closed now
        } else {
            out.Put('-');
        }
        leave();
        return false;
    }
    // Only before anything else in the run: number sign, dot 3, 9, 8 reads as '98. A later dot 3
    // goes on to the tests below.
    if (cell == kana_cell::kDot3 && !(m_ConvFlags & kDigitWritten)) {
        out.Put('\'');
    } else if (kana && (cell == 0x82 || cell == kFullStopCell)) {
        out.Put('.');
    } else if (kana && (m_Mode & tenji_mode::kNumberSignBlank) && cell == kana_cell::kNumberSign) {
        out.Put(' ');
    } else {
        const BYTE* e = KanaEntry(kana_state::kDigits, x);
        if (e && e[0]) {
            out.Put(e[0]);
        } else if (!quote && !kana && IsIn(cell, kDigitRunCells, sizeof(kDigitRunCells))) {
            out.Put(cell);
        } else {
            // The cell is no digit. Nothing has been written for it, so returning true lets the
            // next state read it from the start.
            leave();
            return true;
        }
    }
    m_ConvFlags |= kDigitWritten;
    return false;
}

// Handles the cell after an indicator, with the indicator itself in m_PreviousCell. It picks the
// table of the current state, so one indicator affects one cell.
bool CBrailleKeyTranslator::IndicatorHandler(int x, Out& out) {
    const BYTE cell = m_CurrentCell;
    const int s = KanaState();
    const bool kana = (m_Mode & tenji_mode::kCharKindMask) == tenji_mode::kKindKana;
    if (x >= kInBlank) {
        // An indicator with nothing after it stands for itself.
        if (s == kana_state::kVoiced)
            out.Put("･");
        else if (s == kana_state::kQuestion)
            kana ? out.Put('?') : out.Put(0xE2);
        else if (s == kana_state::kFullStop)
            out.Put("｡");
        else if (!kana)
            out.Put(m_PreviousCell);
        WriteMark(x, out);
        SetKanaState(kana_state::kKana);
        return false;
    }
    // This was no semi-voiced sound but a sign before a quotation. KanaHandler held the sign back,
    // so it is written here ahead of the quotation mark.
    if (s == kana_state::kSemiVoiced && cell == kana_cell::kQuoteOpen) {
        m_ConvFlags |= kana_flag::kQuote;
        SetKanaState(kana_state::kLatin);
        if (!(m_Mode & tenji_mode::kReading)) {
            out.Put(kana_cell::kSemiVoicedSign);
            out.Put(kana_cell::kQuoteOpen);
        }
        return false;
    }
    const BYTE* e = KanaEntry(s, x);
    if (e && e[0]) {
        out.PutEntry(e);
    } else {
        // The pair has no reading. Outside the kana kind both cells are kept so that no braille is
        // lost.
        if (!kana) {
            out.Put(m_PreviousCell);
            out.Put(cell);
        }
        // A number sign must still start its digits after an indicator that led nowhere.
        if (cell == kana_cell::kNumberSign) {
            SetKanaState(kana_state::kDigits);
            m_ConvFlags &= ~kana_flag::kDigitWritten;
        }
    }
    const int now = KanaState();
    if (now != kana_state::kDigits && now != kana_state::kLatin) SetKanaState(kana_state::kKana);
    return false;
}

bool CBrailleKeyTranslator::LatinHandler(int x, Out& out) {
    using namespace kana_flag;
    const BYTE cell = m_CurrentCell;
    const bool kana = (m_Mode & tenji_mode::kCharKindMask) == tenji_mode::kKindKana;
    const bool reading = (m_Mode & tenji_mode::kReading) != 0;
    const bool letterSign = (m_ConvFlags & kLetterSign) != 0;
    const bool quote = (m_ConvFlags & kQuote) != 0;
    const bool signOnly = letterSign && !quote;  // a letter sign and no quotation
    bool keepLetterSign = false;

    // None of these can follow a letter sign as a letter, so the sign is written out after all and
    // reading returns to kana.
    if (signOnly && (cell == kana_cell::kDot3 || cell == 0x86 || cell == kana_cell::kParen ||
                     cell == kana_cell::kBracket)) {
        SetKanaState(kana_state::kKana);
        if (!reading) {
            out.Put(m_PreviousCell);
            out.Put(cell);
        }
    } else if (x >= kInBlank) {
        // A letter sign directly before a blank, page break or line end is read as a comma.
        if (signOnly) {
            SetKanaState(kana_state::kKana);
            out.Put("､");
        } else if (!quote) {
            SetKanaState(kana_state::kKana);
        }
        WriteMark(x, out);
    } else if (cell == kana_cell::kNumberSign) {
        m_ConvFlags &= ~kDigitWritten;
        SetKanaState(kana_state::kDigits);
        if (!reading) {
            // The sign was held back when it was read, so it has to come out before the number
            // sign to keep the cells in order.
            if (signOnly) out.Put(kana_cell::kLetterSign);
            out.Put(kana_cell::kNumberSign);
        }
    } else if (cell == kana_cell::kBracket) {
        if (!kana) {
            out.Put(cell);
        } else if (m_ConvMarks & kana_mark::kBracket) {
            out.Put("｣");
            m_ConvMarks &= ~kana_mark::kBracket;  // the bracket is closed now
        } else if (quote) {
            out.Put('-');
        } else {
            // After a foreign word 3-6 is the connector before the kana that
            // follow; only a second foreign word after it makes it a hyphen.
            m_ConvFlags |= kConnector;
        }
        if (!quote) SetKanaState(kana_state::kKana);
    } else if (cell == kana_cell::kParen) {
        if (!quote) SetKanaState(kana_state::kKana);
        if (kana) {
            out.Put((m_ConvMarks & kana_mark::kParen) ? ')' : '(');
            m_ConvMarks ^= kana_mark::kParen;
        } else {
            out.Put(cell);
        }
    } else if (cell == kana_cell::kQuoteClose && quote) {
        // A closing sign after a blank closes nothing and is kept as a cell; the same goes while
        // the mode holds Latin.
        if (m_PreviousCell == kBlankCell || (m_Mode & tenji_mode::kLatinHeld)) {
            out.Put(cell);
        } else {
            // The letter sign flag is kept past the end of this call so that KanaHandler can tell
            // a closed quotation and read the cell after it as an apostrophe where it fits.
            m_ConvFlags = static_cast<BYTE>((m_ConvFlags & ~kQuote) | kLetterSign);
            keepLetterSign = true;
            SetKanaState(kana_state::kKana);
            if (!reading) out.Put(cell);
        }
    } else if (cell == kana_cell::kSemiVoicedSign) {  // the capital sign in Latin text
        SetKanaState(kana_state::kCapitals);
        // Drops what an earlier capital sign left behind, so one sign capitalises one letter until
        // CapitalsHandler sees a second.
        m_ConvFlags &= ~(kCapsHeld | kCapWritten);
        if (!reading) {
            if (signOnly) out.Put(kana_cell::kLetterSign);
            out.Put(cell);
        }
    } else if (cell == kana_cell::kKanaAfterLatin && !quote) {
        // Earlier versions of the converter put this sign between a Latin
        // word and the kana that follow it; documents may still hold it.
        SetKanaState(kana_state::kKana);
        if (!kana && !reading) out.Put(cell);
    } else {
        bool symbol = false;
        if (kana) {
            for (const auto& p : kSymbolPrefixes) {
                if (p.cell != cell) continue;
                // The prefix writes nothing; SymbolHandler decides with the next cell.
                SetKanaState(p.state);
                symbol = true;
            }
        }
        if (!symbol) {
            const BYTE* e = KanaEntry(kana_state::kLatin, x);
            const BYTE letter = e ? e[0] : 0;
            if (kana) {
                out.Put(letter);
            } else {
                // Outside the kana kind only letters are translated. Other cells stay braille, and
                // reading mode leaves them out.
                const BYTE c = IsAsciiLetter(letter) ? letter : cell;
                if (!(reading && IsCellCode(c))) {
                    if (signOnly && !reading) out.Put(kana_cell::kLetterSign);
                    out.Put(c);
                }
            }
        }
    }
    // The sign counts for one cell only, except right after a closing quotation mark.
    if (!keepLetterSign) m_ConvFlags &= ~kLetterSign;
    return false;
}

// One capital sign followed by a and b yields the letters "Ab"; two signs yield "AB" and hold
// until a blank, a line or page end, or a cell without a capital.
bool CBrailleKeyTranslator::CapitalsHandler(int x, Out& out) {
    using namespace kana_flag;
    const BYTE cell = m_CurrentCell;
    if (cell == kana_cell::kSemiVoicedSign) {
        m_ConvFlags |= kCapsHeld;
        if (!(m_Mode & tenji_mode::kReading)) out.Put(cell);
        return false;
    }
    if (x >= kInBlank) {
        WriteMark(x, out);
        m_ConvFlags &= ~kCapsHeld;
        SetKanaState((m_ConvFlags & kQuote) ? kana_state::kLatin : kana_state::kKana);
        return false;
    }
    const BYTE* e = KanaEntry(kana_state::kCapitals, x);
    if (!e || !e[0]) {
        // Not a capital, so Latin reads the same cell; LatinHandler never returns true, which ends
        // the exchange.
        SetKanaState(kana_state::kLatin);
        return true;
    }
    out.Put(e[0]);
    m_ConvFlags |= kCapWritten;
    if (!(m_ConvFlags & kCapsHeld)) SetKanaState(kana_state::kLatin);
    return false;
}

bool CBrailleKeyTranslator::SymbolHandler(int, Out& out) {
    const int s = KanaState();
    for (const LatinSymbol& sym : kLatinSymbols)
        if (sym.state == s && sym.cell == m_CurrentCell) out.Put(static_cast<BYTE>(sym.symbol));
    // Only state 18 goes back to kana; the other symbols stand within Latin text.
    SetKanaState(s <= 17 ? kana_state::kLatin : kana_state::kKana);
    return false;
}

// ---- Romaji ------------------------------------------------------------------

bool CBrailleKeyTranslator::IsRomajiKey(int c) {
    // Narrower than what RomajiToKana converts: digits, '/' and the square brackets answer false.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ',' || c == '-' || c == '.';
}

// The caller must pass a zeroed buffer of 32 bytes, since out is left untouched when a letter only
// becomes pending. Typing k makes row 1 pending, and a then writes the first entry of that row.
void CBrailleKeyTranslator::RomajiToKana(int character, char* out) {
    Out o{out};
    for (const RomajiSign& sign : kRomajiSigns) {
        if (sign.key == character) {
            o.Put(sign.kana);
            s_RomajiRow = 0;
            return;
        }
    }
    if (character >= ' ' && character <= '@') {
        o.Put(static_cast<BYTE>(character));
        s_RomajiRow = 0;
        return;
    }
    // Other characters write nothing and leave the pending row as it was.
    if (!IsAsciiLetter(static_cast<BYTE>(character))) return;
    const char c = static_cast<char>(std::tolower(character));
    const RomajiLetter& letter = kRomajiLetters[c - 'a'];
    const int row = s_RomajiRow;
    if (row == 0) {
        if (letter.kana)
            o.Put(letter.kana);
        else
            s_RomajiRow = letter.row;
        return;
    }
    // Comes before the test for n: in "nya" the y must turn row 4 into 18, not write a syllabic n.
    for (const RowCombination& comb : kRowCombinations) {
        if (comb.letter == c && comb.from == row) {
            s_RomajiRow = comb.to;
            return;
        }
    }
    if (row >= kDroppedRows) {
        s_RomajiRow = 0;
        return;
    }
    static const char kVowels[] = "aiueo";
    if (const char* v = std::strchr(kVowels, c)) {
        if (m_Romaji && row < kRomajiRows) {
            // Rows take 5 * 4 = 20 bytes, so "ki" reads at 1 * 20 + 1 * 4 = 24.
            const BYTE* e = m_Romaji.get() + row * kRomajiVowels * 4 + (v - kVowels) * 4;
            o.PutEntry(e);
        }
        s_RomajiRow = 0;
        return;
    }
    if (row == kRowN) {
        // A syllabic n is written once the next letter shows it ends the syllable.
        if (c == 'x') {
            s_RomajiRow = 0;
            return;
        }
        o.Put("ﾝ");
        // "nk" writes the syllabic n and leaves k pending. "nn" uses up both letters, so a vowel
        // after it stands alone.
        s_RomajiRow = c == 'n' ? 0 : letter.row;
        return;
    }
    if (letter.row == row) {
        // The row stays pending, so "kka" gives the small tsu now and the kana of ka with the
        // vowel.
        o.Put("ｯ");  // a doubled consonant
        return;
    }
    // The two consonants do not combine: both are dropped, and the next letter starts afresh.
    s_RomajiRow = 0;
}
