#include "editor/doc/typed_chars.h"

#include <cstring>

namespace {

// Indicator cells the rules put into typed text.
constexpr BYTE kForeignSign = 0xF0;    // dots 5-6
constexpr BYTE kCapitalSign = 0xE0;    // dot 6
constexpr BYTE kQuoteOpen = 0xE6;      // dots 2-3-6, opens a foreign quotation
constexpr BYTE kQuoteClose = 0xF4;     // dots 3-5-6, closes it
constexpr BYTE kGreaterPrefix = 0xE2;  // dots 2-6
constexpr BYTE kEqualsPrefix = 0x92;   // dots 2-5
constexpr BYTE kColonPrefix = 0x90;    // dot 5
constexpr BYTE kLessPrefix = 0x94;     // dots 3-5
constexpr BYTE kKanaRi = 0xD8;         // ﾘ
constexpr BYTE kOpeningBracket = 0xA2; // ｢

// The cell that goes before a typed comparison or colon symbol.
BYTE SymbolPrefix(BYTE c) {
    switch (c) {
    case '>': return kGreaterPrefix;
    case '=': return kEqualsPrefix;
    case '<': return kLessPrefix;
    default: return kColonPrefix;  // ":" and "_"
    }
}

bool IsDigit(BYTE b) { return b >= '0' && b <= '9'; }
bool IsLower(BYTE b) { return b >= 'a' && b <= 'z'; }
bool IsUpper(BYTE b) { return b >= 'A' && b <= 'Z'; }
bool IsARowOrRaRow(BYTE b) { return (b >= 0xB1 && b <= 0xB5) || (b >= 0xD7 && b <= 0xDB); }
bool IsSmallY(BYTE b) { return b >= 0xAC && b <= 0xAE; }  // ｬ ｭ ｮ
bool OneOf(BYTE b, const char* set) { return b != 0 && std::strchr(set, b) != nullptr; }

// Symbols that are typed as foreign text themselves.
constexpr const char* kLatinSymbols = "/#$%&'`^|\\~@{[}];+*";
// Symbols after which a Latin letter continues the foreign text.
constexpr const char* kForeignContinuers = "#$%&'`^|\\~@{[}];+:*";

}  // namespace

void TypedBytes::Add(BYTE b, BYTE mark) {
    if (count >= kMax) return;
    bytes[count] = b;
    marks[count] = mark;
    ++count;
    bytes[count] = 0;
    marks[count] = 0;
}

BYTE CTypedCharRules::At(int pos) const {
    return pos >= 0 && pos < static_cast<int>(kLineTextSize) ? m_Line.text[pos] : 0;
}

// Inserts b at pos; the text from there moves right, and the cursor with it
// when it lies at or after pos. Refused when the line has no free byte left,
// so that no cell and no end mark is pushed off the end of the line.
bool CTypedCharRules::InsertByte(int pos, BYTE b) {
    const int size = static_cast<int>(kLineTextSize);
    if (pos < 0 || pos >= size || m_Line.text[size - 1] != 0) return false;
    std::memmove(m_Line.text + pos + 1, m_Line.text + pos, size - 1 - pos);
    m_Line.text[pos] = b;
    if (pos <= m_Cursor) ++m_Cursor;
    return true;
}

void CTypedCharRules::RemoveByte(int pos) {
    const int size = static_cast<int>(kLineTextSize);
    if (pos < 0 || pos >= size) return;
    std::memmove(m_Line.text + pos, m_Line.text + pos + 1, size - 1 - pos);
    m_Line.text[size - 1] = 0;
    if (pos < m_Cursor) --m_Cursor;
}

int CTypedCharRules::CharClass(BYTE c, bool loose) const {
    if (IsDigit(c)) return kClassDigit;
    if (IsLower(c) || OneOf(c, kLatinSymbols)) return kClassLatin;
    if (OneOf(c, "-.,")) return loose || Before(1) == ' ' ? kClassLatin : kClassPlain;
    if (IsUpper(c)) return kClassCapital;
    switch (c) {
    case '>': return kClassGreater;
    case '=': return kClassEquals;
    case ':':
    case '_': return kClassColon;
    case '"': return kClassQuote;
    case '<': return kClassLess;
    default: return kClassPlain;
    }
}

bool CTypedCharRules::NeedsNumberSignAt(int pos) {
    if (pos <= 0) return true;
    const BYTE before = At(pos - 1);
    if (IsDigit(before)) return false;
    if (before == kNumberSign && At(pos) != '0') return false;
    if (before == '\'' && At(pos - 2) == kForeignSign) {
        // An apostrophe before digits ('90) belongs to the number.
        m_Line.text[pos - 2] = kNumberSign;
        return false;
    }
    // A decimal point or digit separator continues the number before it.
    if (before == '.' || before == ',') return NeedsNumberSignAt(pos - 1);
    return true;
}

bool CTypedCharRules::NeedsLatinSignAt(int pos, bool testOnly) {
    if (pos <= 0) return true;
    const BYTE b1 = At(pos - 1), b2 = At(pos - 2), b3 = At(pos - 3);
    if (IsLower(b1) || b1 == '/' || b1 == kForeignSign || (IsUpper(b1) && b2 == kCapitalSign)) return false;
    if (pos >= 3) {
        if (IsUpper(b1) && IsUpper(b2) && b3 == kCapitalSign) {
            // A small letter ends a capital run of two: each capital gets its
            // own sign (an earlier sign of a double capital sign stays).
            if (!testOnly) {
                m_Line.text[pos - 3] = b2;
                m_Line.text[pos - 2] = kCapitalSign;
            }
            return false;
        }
        if (IsUpper(b1) && IsUpper(b2) && IsUpper(b3)) {
            // The last capital of a longer run gets its own sign.
            if (!testOnly && !IsUpper(At(pos - 4))) InsertByte(pos - 1, kCapitalSign);
            return false;
        }
    }
    if (OneOf(b1, kForeignContinuers)) return false;
    if (b1 == '.' || b1 == ',') return NeedsLatinSignAt(pos - 1, testOnly);
    return true;
}

bool CTypedCharRules::InCapitalRun() const {
    const BYTE b1 = Before(1), b2 = Before(2), b3 = Before(3);
    return (IsUpper(b1) && IsUpper(b2)) || (b1 == kCapitalSign && b2 == kCapitalSign) ||
           (IsUpper(b1) && b2 == kCapitalSign && b3 == kCapitalSign) || b1 == kCapitalSign;
}

bool CTypedCharRules::AfterPoint() const {
    return (m_Cursor != 0 && Before(1) == '.') || Before(1) == ',';
}

TypedBytes CTypedCharRules::ConvertInputChar(BYTE c) {
    TypedBytes out;
    const bool sixKey = IsSixKeyFamily(m_Family);
    if (sixKey && (m_Chars == kCharsBraille || m_Chars == kCharsKanaBraille)) {
        out.Add(c, kTypedChar);
        return out;
    }
    if (sixKey && m_Chars == kCharsKana) {
        if (c == kQuoteOpen) m_QuoteOpen = 1;
        else if (c == kQuoteClose) m_QuoteOpen = 0;
    }

    switch (CharClass(c, false)) {
    case kClassPlain:
        if (IsDigit(Before(1)) && IsARowOrRaRow(c)) {
            out.Add('-', kAddedByRule);
        } else if (IsSmallY(c) && Before(1) == kKanaRi && Before(2) == '-' && IsDigit(Before(3))) {
            // ﾘｬ, ﾘｭ, ﾘｮ do not begin with the ra-row cell: the hyphen put
            // before ﾘ goes again.
            RemoveByte(m_Cursor - 2);
        }
        out.Add(c, kTypedChar);
        break;
    case kClassDigit:
        if (NeedsNumberSign()) out.Add(kNumberSign, kAddedByRule);
        out.Add(c, kTypedChar);
        // A digit typed in front of an a-row or ra-row kana is kept apart
        // from it by the hyphen (not in front of ﾘｬ, ﾘｭ, ﾘｮ).
        if (m_Insert && IsARowOrRaRow(At(m_Cursor)) && !(At(m_Cursor) == kKanaRi && IsSmallY(At(m_Cursor + 1))))
            out.Add('-', kAddedByRule);
        break;
    case kClassLatin:
        if (!m_QuoteOpen && NeedsLatinSign(false) && !(c == '\'' && Before(1) == kNumberSign))
            out.Add(kForeignSign, kAddedByRule);
        out.Add(c, kTypedChar);
        break;
    case kClassCapital:
        if (InCapitalRun()) {
            out.Add(c, kTypedChar);
            break;
        }
        if (m_Cursor >= 3 && IsUpper(Before(1)) && Before(2) == kCapitalSign && Before(3) != kCapitalSign &&
            InsertByte(m_Cursor - 2, kCapitalSign)) {
            // A second capital: the single capital sign becomes the double one.
            out.Add(c, kTypedChar);
            break;
        }
        if (m_QuoteOpen || !NeedsLatinSign(true) || AfterPoint() || Before(1) == kForeignSign) {
            out.Add(kCapitalSign, kAddedByRule);
        } else {
            out.Add(kForeignSign, kAddedByRule);
            out.Add(kCapitalSign, kAddedByRule);
        }
        out.Add(c, kTypedChar);
        break;
    case kClassGreater:
    case kClassEquals:
    case kClassColon:
    case kClassLess:
        out.Add(SymbolPrefix(c), kAddedByRule);
        out.Add(c, kTypedChar);
        break;
    case kClassQuote: {
        const BYTE before = Before(1);
        if (!m_QuoteOpen && (m_Cursor == 0 || OneOf(before, " ([") || before == kOpeningBracket)) {
            m_QuoteOpen = 1;
            out.Add(kQuoteOpen, kAddedByRule);
        } else if (m_QuoteOpen && before != ' ' && before != 0) {
            m_QuoteOpen = 0;
            out.Add(kQuoteClose, kAddedByRule);
        }
        break;
    }
    }
    return out;
}
