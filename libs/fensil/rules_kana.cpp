// The kana, number, blank and line-end rules of the kana-to-braille engine.
#include "libs/fensil/kana_engine.h"

namespace fensil {

namespace {

constexpr int kVoiced = 360;
constexpr int kSemiVoiced = 680;
constexpr int kFirstSyllable = 0xB1;  // ｱ
constexpr int kLastSyllable = 0xDD;   // ﾝ

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }
bool IsPlainSyllable(int code) { return InRange(code, kFirstSyllable, kLastSyllable); }
bool IsVoicedSyllable(int code) { return InRange(code, kFirstSyllable + kVoiced, kLastSyllable + kVoiced); }
bool IsSemiSyllable(int code) {
    return InRange(code, kFirstSyllable + kSemiVoiced, kLastSyllable + kSemiVoiced);
}

// A voiced syllable followed by a small ｬ, ｭ or ｮ is one control byte in kana output.
int VoicedControlByte(int base) {
    static const std::pair<char16_t, int> kCodes[] = {
        {u'ｽ', 22}, {u'ｸ', 23}, {u'ｳ', 24}, {u'ｷ', 25}, {u'ｼ', 26},
        {u'ﾁ', 27}, {u'ﾃ', 28}, {u'ﾄ', 29}, {u'ﾋ', 30},
    };
    for (const auto& [kana, code] : kCodes) {
        if (kana - 0xFEC0 == base) return code;
    }
    return 0;
}

bool IsAOrRaRow(char16_t c) { return (c >= u'ｱ' && c <= u'ｵ') || (c >= u'ﾗ' && c <= u'ﾛ'); }

}  // namespace

void CKanaToBrailleEngine::Kana(std::size_t i) {
    char16_t c = At(i);
    if (c >= 0xFF67 && c <= 0xFF6B) return SmallKana(i, 4 + (c - 0xFF67), c);
    if (c >= 0xFF6C && c <= 0xFF6E) return SmallKana(i, 1 + (c - 0xFF6C), c);
    if (c == 0xFF9E) return VoicedMark(c, false);
    if (c == 0xFF9F) return VoicedMark(c, true);

    const Indicators& marks = Marks();
    Bytes head;
    if (IsAOrRaRow(c) && AfterKanjiNumeral()) {
        head = marks.connector;
    } else if (m_wasNumber && IsAOrRaRow(c)) {
        // An a-row or ra-row kana would read as a digit after a number.
        if (m_mode & kQuotePassage) head = marks.quoteClose;
        else if (m_mode & kComputerPassage) head = marks.closeAfterNumberComputer;
        else head = marks.connector;
        m_mode &= ~kPassages;
    } else {
        if (m_mode & kForeignWord) head = marks.connector;
        if (m_mode & kQuotePassage) head += marks.quoteClose;
        m_mode &= ~(kPassages | kForeignWord);
    }
    if (m_wasNumber) m_mode |= kAfterNumberKana;
    m_mode &= ~(kNumber | kForeignWord);

    int b = c - 0xFEC0;
    NewPiece(head);
    SetCells(KanaOut() ? Bytes(1, static_cast<char>(b)) : Entry(b));
    m_pieceKana = IsPlainSyllable(b);
    m_prev = b;

    int blanks = 0;
    if (c == u'｡') blanks = 2;
    if (c == u'､' || c == u'･') blanks = 1;
    char16_t next = At(i + 1);
    if (blanks > 0 && i + 1 < m_units.size() && next != u' ' && CharPunctClass(next) != 3) {
        Emit(Blanks(static_cast<std::size_t>(blanks)));
    }
}

void CKanaToBrailleEngine::SmallKana(std::size_t /*i*/, int k, char16_t c) {
    int b = c - 0xFEC0;
    int s = m_prev;
    bool syllable = m_pieceKana && (IsPlainSyllable(s) || IsVoicedSyllable(s) ||
                                    (k <= 3 && IsSemiSyllable(s)));
    if (syllable) {
        int entry = s + 40 * k;
        Bytes cells = Entry(entry);
        if (!cells.empty()) {
            if (KanaOut()) {
                Bytes out;
                if (IsPlainSyllable(s)) {
                    out = {static_cast<char>(s), static_cast<char>(b)};
                } else if (IsSemiSyllable(s) && k <= 3) {
                    out = {31, static_cast<char>(b)};
                } else {
                    int base = s - kVoiced;
                    int control = k <= 3 ? VoicedControlByte(base) : 0;
                    if (control) out = {static_cast<char>(control), static_cast<char>(b)};
                    else out = {static_cast<char>(base), static_cast<char>(0xDE), static_cast<char>(b)};
                }
                cells = out;
            }
            SetCells(cells);
            m_prev = entry;
            m_pieceKana = false;
            return;
        }
    }
    NewPiece();
    SetCells(KanaOut() ? Bytes{static_cast<char>(0x98), static_cast<char>(b)} : Entry(b));
    m_prev = b;
}

void CKanaToBrailleEngine::VoicedMark(char16_t c, bool semi) {
    int b = m_prev;
    int offset = semi ? kSemiVoiced : kVoiced;
    // The voiced mark needs ｳ or a later kana; the semi-voiced mark any syllable.
    bool base = m_pieceKana && (semi ? IsPlainSyllable(b) : InRange(b, 0xB3, kLastSyllable));
    if (base && !Entry(b + offset).empty()) {
        Bytes cells = KanaOut() ? Bytes{static_cast<char>(b), static_cast<char>(semi ? 0xDF : 0xDE)}
                                : Entry(b + offset);
        SetCells(cells);
        m_prev = b + offset;
        return;
    }
    Place();
    if (!semi) {
        // A fresh piece, so that an indicator waiting for it comes first.
        NewPiece();
        SetCells(Marks().loneVoiced);
        Place();
    }
    m_prev = c - 0xFEC0;
}

void CKanaToBrailleEngine::Digit(std::size_t i) {
    const Indicators& marks = Marks();
    char16_t c = At(i);
    bool numberOn = (m_mode & kNumber) != 0;
    // The period or comma turns into a number mark only while it is still the
    // piece being built: a part indicator placed it already and stands between.
    bool markInPiece = !m_piece.empty();
    if (numberOn && markInPiece && m_prev == u'.' && !(m_mode & kComputerPassage)) {
        bool grade2Quote = m_english == kEnglishGrade2 && (m_mode & kQuotePassage);
        SetCells(grade2Quote ? marks.decimalGrade2 : marks.decimalPoint);
    } else if (numberOn && markInPiece && m_prev == u',') {
        bool threeDigits = true;
        for (std::size_t k = 0; k < 3; ++k) {
            char16_t d = At(i + k);
            if (d < u'0' || d > u'9') threeDigits = false;
        }
        char16_t after = At(i + 3);
        if (after >= u'0' && after <= u'9') threeDigits = false;
        if (threeDigits && (m_english == kEnglishGrade1 || m_english == kEnglishGrade2)) {
            SetCells(marks.groupMark);
        } else {
            SetCells(marks.numberComma);
            numberOn = false;
        }
    }
    m_mode &= ~(kAfterNumberKana | kCapsWord);
    if (m_english == 3) m_mode |= 0x10;
    Bytes head;
    if (!numberOn) head = marks.numberSign;
    m_mode |= kNumber;
    NewPiece(head);
    SetCells(KanaOut() ? Bytes(1, static_cast<char>(c)) : Entry(c));
    m_prev = c;
}

void CKanaToBrailleEngine::BlankChar(std::size_t i) {
    m_mode &= ~(kNumber | kForeignWord | kCapsWord);
    if (m_english == 3) m_mode |= 0x10;
    std::size_t j = i + 1;
    while (j < m_units.size() && At(j) == u' ') ++j;
    if (!m_kanji && m_english != kEnglishGrade2 && (m_mode & kPassages) && j < m_units.size() &&
        At(j) > 0x7F) {
        CloseQuoteOrComputer(m_piece);
        m_pieceKana = false;
    }
    // A paragraph that starts with a blank is indented by two.
    std::size_t n = (!m_kanji && i == 0 && i + 1 < m_units.size() && At(1) != u' ') ? 2 : 1;
    NewPiece();
    SetCells(Blanks(n));
    m_prev = u' ';
}

void CKanaToBrailleEngine::LineEnd(char16_t c) {
    Place();
    if (m_english == kEnglishGrade1 && (m_mode & kPassages)) {
        Bytes close;
        CloseQuoteOrComputer(close);
        Emit(close);
    }
    m_mode &= ~(kNumber | kForeignWord);
    Emit(Bytes(1, static_cast<char>(c == u'\n' ? ParagraphEnd() : PageEnd())));
    m_prev = c;
}

void CKanaToBrailleEngine::CloseQuoteOrComputer(Bytes& into) {
    if (m_mode & kQuotePassage) into += Marks().quoteClose;
    else if (m_mode & kComputerPassage) into += Marks().computerClose;
    m_mode &= ~kPassages;
}

}  // namespace fensil
