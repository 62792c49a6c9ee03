// The kanji-braille rules of the engine: switching between the full-width and
// half-width parts of a text, katakana sections, kanji and symbol look-ups and
// grade 2 contraction as the letters come.
#include "libs/fensil/kana_engine.h"

#include <algorithm>

namespace fensil {

namespace {

bool OneOf(char16_t c, std::u16string_view set) { return set.find(c) != std::u16string_view::npos; }
bool IsKanjiNumeral(int c) { return c > 0 && c < 0x10000 && OneOf(static_cast<char16_t>(c), u"一二三四五六七八九十"); }
bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

}  // namespace

void CKanaToBrailleEngine::KanjiSection(std::size_t i) {
    const Indicators& marks = Marks();
    const Unit& u = m_units[i];
    if (u.flags & kNeutral) return;
    bool half = !(u.flags & kWide);
    // A blank belongs to the part it stands in, as the ideographic space
    // does: it has no width of its own to announce, and switching parts
    // around it would turn one blank between words into five cells.
    if (u.c == u' ' && half) half = !(m_section & kFullPart);
    Bytes head;
    if (half && (m_section & kFullPart)) {
        if (m_section & kKatakanaSection) head += marks.katakanaClose;
        if (u.c >= u'0' && u.c <= u'9' && !(m_mode & kNumber)) {
            head += marks.halfNumber;
            m_mode |= kNumber;
        } else if (u.c >= 0xFF61 && u.c <= 0xFF9F) {
            head += marks.halfKana;
        } else {
            head += marks.halfLetters;
            m_mode |= kQuotePassage;
        }
        m_section = 0;
    } else if (!half && !(m_section & kFullPart)) {
        head += marks.fullReturn;
        m_section |= kFullPart;
        m_mode = 0;
    }
    if (u.flags & kKatakana) {
        if (!(m_section & kKatakanaSection)) {
            if (m_mode & kQuotePassage) head += marks.quoteClose;
            m_mode &= ~kPassages;
            head += marks.katakanaOpen;
            m_section |= kKatakanaSection;
        }
    } else if (!half && (m_section & kKatakanaSection) && !OneOf(u.orig, u"・ー！？")) {
        bool close = true;
        if (u.orig == u'、') {
            std::size_t j = i + 1;
            while (j < m_units.size() && m_units[j].orig == 0x3000) ++j;
            close = !(j < m_units.size() &&
                      ((m_units[j].flags & kKatakana) || OneOf(m_units[j].orig, u"・、")));
        }
        if (close) {
            head += marks.katakanaClose;
            m_section &= ~kKatakanaSection;
        }
    }
    if (!head.empty()) {
        Place();
        m_pendingHead += head;
    }
}

void CKanaToBrailleEngine::WideSymbol(std::size_t i) {
    const Unit& u = m_units[i];
    char16_t c = u.orig;
    if ((m_mode & kQuotePassage) && !OneOf(static_cast<char16_t>(m_prev), u"―‘’“”￡")) {
        m_piece += Marks().quoteClose;
        m_pieceKana = false;
        m_mode &= ~kPassages;
    }
    Place();
    char16_t next = i + 1 < m_units.size() ? m_units[i + 1].orig : 0;
    Bytes cells;
    bool bare = false;
    if (m_sixDotKanji) {
        if (ReadSixDotKanji(c, cells)) {
            if (IsKanjiNumeral(c) && !IsKanjiNumeral(m_prev) && !cells.empty()) {
                cells = Marks().kanjiNumeral + cells.substr(0, 1);
            }
        } else if (ReadSymbol(c, next, cells) == 2) {
            m_skip = 1;
            while (i + 1 + m_skip < m_units.size() && (m_units[i + 1 + m_skip].flags & kSecond)) ++m_skip;
        }
    } else {
        ReadEightDotKanji(c, cells);
        bare = true;
    }
    NewPiece();
    SetCells(cells);
    m_pieceBare = bare;
    m_prev = c;
    std::size_t after = i + 1 + m_skip;
    if (OneOf(c, u"、。・！？") && after < m_units.size() && !IsClosingPunct(m_units[after].orig)) {
        Emit(Blanks(1));
    }
}

// Six-dot kanji braille writes a run of kanji numerals as a number (dot 5,
// the number sign, digits): a kana after it that reads as a digit needs the
// connector, as after any number.
bool CKanaToBrailleEngine::AfterKanjiNumeral() const { return m_sixDotKanji && IsKanjiNumeral(m_prev); }

void CKanaToBrailleEngine::Grade2Letters(std::size_t i) {
    std::string letters;
    int capitals = 0;
    for (std::size_t j = i; j < m_units.size() && IsLetter(At(j)) && letters.size() < 64; ++j) {
        if (At(j) <= u'Z') ++capitals;
        letters.push_back(static_cast<char>(At(j) | 0x20));
    }
    char16_t before = i > 0 ? At(i - 1) : u' ';
    bool atStart = i == 0 || !(IsLetter(before) || (before >= u'0' && before <= u'9'));
    Bytes contraction;
    int n = LookupEnglishContraction(letters, contraction, atStart);
    bool whole = n > 0 && static_cast<std::size_t>(n) >= letters.size();
    // Joined words: and, for, of, the, with (and a) run on without a blank
    // after a word of their kind, when one blank alone stood between them
    // and it has not been placed yet.
    if (atStart && m_joinAt != 0 && i == m_joinAt + 1 && At(m_joinAt) == u' ' && m_head == 0 &&
        m_piece == Blanks(1) && ((whole && IsJoiningWord(letters)) || (n <= 0 && letters == "a"))) {
        m_piece.clear();
    }
    if (atStart) m_joinAt = whole && IsJoiningWord(letters) ? i + letters.size() : 0;
    // Capitals as the contraction pass writes them: one sign before a word
    // with one capital, two before a word with more.
    int signs = atStart ? std::min(capitals, 2) : 0;
    if (n <= 0) return Letter(i, nullptr, signs);
    if (atStart && letters == "be" && i >= 3) {
        // "to be" keeps its letters: the joined "to" would otherwise run into it.
        const Unit& gap = m_units[i - 1];
        bool blank = gap.c == u' ';
        bool to = (At(i - 3) | 0x20) == u't' && (At(i - 2) | 0x20) == u'o';
        bool fullTo = OneOf(m_units[i - 3].orig, u"ｔＴ") && OneOf(m_units[i - 2].orig, u"ｏ") ;
        bool fullTO = m_units[i - 3].orig == u'Ｔ' && m_units[i - 2].orig == u'Ｏ';
        if (blank && (to || fullTo || fullTO)) contraction = "be";
    }
    Letter(i, &contraction, signs);
    std::size_t consumed = static_cast<std::size_t>(n);
    if (consumed > letters.size()) {
        // A joined word takes only a following blank with it.
        std::size_t follow = i + letters.size();
        consumed = (follow < m_units.size() && At(follow) == u' ') ? letters.size() + 1 : letters.size();
    }
    m_skip = consumed - 1;
}

}  // namespace fensil
