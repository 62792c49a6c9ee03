// Letters, ASCII symbols, English passages and capitals of the kana-to-braille
// engine, and the look-ahead tests they use.
#include "libs/fensil/kana_engine.h"

namespace fensil {

namespace {

bool IsLower(char16_t c) { return c >= u'a' && c <= u'z'; }
bool IsUpper(char16_t c) { return c >= u'A' && c <= u'Z'; }
bool IsLetter(char16_t c) { return IsLower(c) || IsUpper(c); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsPattern(char16_t c) { return c >= 0x2800 && c <= 0x28FF; }
bool OneOf(char16_t c, std::u16string_view set) { return set.find(c) != std::u16string_view::npos; }

}  // namespace

void CKanaToBrailleEngine::OpenEnglish(std::size_t i, Bytes& head) {
    const Indicators& marks = Marks();
    bool grade1Style = m_english == kEnglishGrade1 || (m_english == kEnglishGrade2 && m_kanji);
    if (IsEnglishPassage(m_text, i)) {
        head += grade1Style ? marks.quoteOpen : marks.computerOpen;
        m_mode |= grade1Style ? kQuotePassage : kComputerPassage;
    } else if (grade1Style) {
        head += marks.foreignLetter;
        m_mode |= kForeignWord;
    }
}

void CKanaToBrailleEngine::Letter(std::size_t i, const Bytes* contracted, int capitalSigns) {
    const Indicators& marks = Marks();
    char16_t c = At(i);
    Bytes head;
    if ((m_mode & kAfterNumberKana) && (m_mode & kComputerPassage) && IsLower(c)) {
        head += marks.foreignLetter;
    }
    m_mode &= ~kAfterNumberKana;
    bool inEnglish = (m_mode & (kForeignWord | kPassages)) != 0;
    if (!inEnglish && !Grade2Kana()) {
        OpenEnglish(i, head);
    } else if (inEnglish && m_wasNumber && c >= u'a' && c <= u'j') {
        // a-j would read as digits right after a number.
        bool computer = m_english >= 1 && m_english <= 3;
        if (!(computer && m_prev == u',')) head += marks.foreignLetter;
    }
    for (int k = 0; k < capitalSigns; ++k) head += marks.capital;
    if (m_english != kEnglishGrade2 && IsUpper(c)) {
        if (!(m_mode & kCapsWord)) {
            if (IsUpper(At(i + 1)) && !IsLower(At(i + 2))) {
                head += marks.doubleCapital;
                m_mode |= 0x10;
            } else {
                head += marks.capital;
            }
        } else if (IsLower(At(i + 1))) {
            head += marks.capital;
        }
    }
    NewPiece(head);
    if (contracted) {
        Bytes cells;
        for (char b : *contracted) cells += (static_cast<std::uint8_t>(b) < 0x80) ? Entry(b) : Bytes(1, b);
        SetCells(cells);
    } else {
        SetCells(KanaOut() ? Bytes(1, static_cast<char>(c)) : Entry(c));
    }
    m_prev = c;
}

void CKanaToBrailleEngine::Symbol(std::size_t i) {
    const Indicators& marks = Marks();
    char16_t c = At(i);
    m_mode &= ~kCapsWord;
    if (m_english == 3) m_mode |= 0x10;
    Bytes head;
    bool afterKana = (m_mode & kAfterNumberKana) && (m_mode & kComputerPassage);
    m_mode &= ~kAfterNumberKana;

    if (c == u'?') {
        Bytes cells;
        if (m_kanaSymbols) cells = Bytes(1, '?');
        else if (m_mode & kQuotePassage) cells = marks.questionQuote;
        else if (m_mode & kComputerPassage || m_english == kEnglishComputer)
            cells = afterKana ? marks.questionComputerAfterKana : marks.questionComputer;
        else cells = marks.questionJapanese;
        NewPiece();
        SetCells(cells);
        m_prev = c;
        return;
    }
    if (afterKana) head += Cells("5");

    bool afterLetterOrDigit = IsLetter(static_cast<char16_t>(m_prev)) || IsDigit(static_cast<char16_t>(m_prev));
    // The character that ends a foreign word belongs to it and opens nothing.
    bool endsWord = (m_mode & kForeignWord) && (c == u')' || (c == u'-' && afterLetterOrDigit));
    if (endsWord) m_mode &= ~kForeignWord;
    bool numberPunct = (c == u'.' || c == u',') && m_wasNumber;
    bool afterDigit = IsDigit(static_cast<char16_t>(m_prev));
    if (!numberPunct && !endsWord && !(m_mode & (kForeignWord | kPassages)) && !Grade2Kana() &&
        !OneOf(c, u"!()%") && !(afterDigit && OneOf(c, u"*+-./:=_"))) {
        OpenEnglish(i, head);
    }

    Bytes cells;
    Bytes computer = m_english == kEnglishComputer ? ComputerSymbol(c) : Bytes();
    Bytes twoCells = TwoCellSymbol(c);
    if (!computer.empty()) {
        cells = computer;
    } else if (!twoCells.empty()) {
        cells = twoCells;
        if (KanaOut()) cells[0] = static_cast<char>(c);
    } else if (c == u'%' && !(m_mode & kPassages)) {
        // The percent sign of Japanese text is 56-1234: the table gives 1234.
        cells = marks.foreignLetter + Entry(c);
    } else if ((m_mode & kComputerPassage) && OneOf(c, u"()+")) {
        cells = Cells(c == u'(' ? "236" : c == u')' ? "356" : "346");
    } else if (m_english == kEnglishGrade2 && (m_mode & kQuotePassage) && OneOf(c, u"[]")) {
        cells = Cells(c == u'[' ? "6,2356" : "2356,3");
    } else {
        cells = Entry(c);
    }
    if (m_kanaSymbols) cells = Bytes(1, static_cast<char>(c));
    NewPiece(head);
    SetCells(cells);
    m_prev = c;
}

// ---- Look-ahead tests ------------------------------------------------------

int CKanaToBrailleEngine::DetectEnglishText(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == u' ') ++i;
    if (i == text.size()) return 0;
    int wordStarts = 0;
    bool symbol = false;
    for (std::size_t j = i; j < text.size() && text[j] >= 0x20 && text[j] <= 0x7F; ++j) {
        char16_t ch = text[j];
        if (OneOf(ch, u"#$%&=^`\\|@~[{+]}<>_:")) symbol = true;
        if (j > i && ch > u' ' && !IsDigit(ch) && (text[j - 1] == u' ' || text[j - 1] > 0x7F)) {
            if (++wordStarts >= 3) break;
        }
    }
    if (symbol) return 2;
    return wordStarts >= 1 ? 1 : 0;
}

bool CKanaToBrailleEngine::IsEnglishPassage(std::u16string_view text, std::size_t pos) {
    int blanks = 0;
    std::size_t afterFirst = 0;
    std::size_t j = pos;
    for (; j < text.size(); ++j) {
        char16_t ch = text[j];
        if (IsPattern(ch)) continue;
        if (ch > 0x80) break;
        if (ch == u' ' && j > pos && text[j - 1] != u' ') {
            if (++blanks >= 2) return true;
            afterFirst = j + 1;
        }
    }
    if (blanks != 1) return false;
    std::size_t end = j;
    std::size_t k = afterFirst;
    while (k < end && text[k] == u' ') ++k;
    for (; k < end && text[k] != u' '; ++k) {
        if (IsLetter(text[k])) return true;
    }
    return false;
}

int CKanaToBrailleEngine::CharPunctClass(char16_t c) {
    if (OneOf(c, u"、。・？！．，､｡･?!.,")) return 1;
    if (OneOf(c, u"（［「『【”〝｛([{｢")) return 2;
    if (OneOf(c, u"）］」』】〟｝)]}｣")) return 3;
    if (IsLetter(c) || (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A)) return 5;
    if (IsDigit(c) || (c >= 0xFF10 && c <= 0xFF19) || c == u'.' || c == 0xFF0E) return 6;
    return 0;
}

bool CKanaToBrailleEngine::IsClosingPunct(char16_t c) {
    return OneOf(c, u"、。・？！．ー）］」』】〕”〟≫.)]}｣!､｡･");
}

}  // namespace fensil
