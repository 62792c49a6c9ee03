// The conversion loop of the braille-to-kana engine: reading cells, the
// pass-through characters, dispatch to the states and the output form.
#include <cstring>

#include "libs/durvin/braille_to_kana.h"
#include "platform/core/sjis.h"

namespace durvin {

namespace {

bool IsCellByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || b >= 0xE0; }

// Eight-dot device bit order to dot order.
unsigned char EightDotToDots(unsigned char b) {
    static const int kDotOfBit[8] = {4, 5, 6, 8, 1, 2, 3, 7};
    unsigned char out = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (b & (1 << bit)) out |= static_cast<unsigned char>(1 << (kDotOfBit[bit] - 1));
    return out;
}

// The kana with a voiced or semi-voiced mark that the editor's cell code
// carries as single control bytes 0x16-0x1F.
const char* const kMarkedKana[10] = {"ｽﾞ", "ｸﾞ", "ｳﾞ", "ｷﾞ", "ｼﾞ", "ﾁﾞ", "ﾃﾞ", "ﾄﾞ", "ﾋﾞ", "ﾋﾟ"};

}  // namespace

bool CopyOut(const std::string& text, char* out, std::size_t outSize) {
    if (!out || outSize == 0) return text.empty();
    std::size_t n = text.size() < outSize - 1 ? text.size() : outSize - 1;
    // A cut never splits a double-byte character.
    std::size_t whole = 0;
    for (std::size_t i = 0; i < n;) {
        std::size_t len = plat::IsSjisLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
        if (i + len > n) break;
        i += len;
        whole = i;
    }
    std::memcpy(out, text.data(), whole);
    out[whole] = 0;
    return whole == text.size();
}

const char* CBrailleToKanaEngine::CellText(int cell) {
    return cell == kBlank ? " " : cell == kLineEnd ? "\n" : cell == kPageEnd ? "\f" : "";
}

bool CBrailleToKanaEngine::DigitCell(int cell) const {
    const char* e = Entry(1, cell);
    return e[0] >= '0' && e[0] <= '9';
}

// A run of four or more of one line cell is a drawn line, not text: its
// cells give nothing except the last two. Any shorter run, and any run of
// another cell, is text, and each of its cells comes out.
bool CBrailleToKanaEngine::InDecorationLine(int cell, const int* lineCells, std::size_t count) const {
    bool line = false;
    for (std::size_t i = 0; i < count; ++i) line = line || lineCells[i] == cell;
    if (!line || !m_at) return false;
    int after = 0;
    while (after < 3 && Next(after) == cell) ++after;
    if (after < 2) return false;
    int before = 0;
    for (const unsigned char* p = m_at; p > m_inputStart && p[-1] == *m_at && before + 1 + after < 4; --p) ++before;
    return before + 1 + after >= 4;
}

void CBrailleToKanaEngine::PushWordCell(std::uint8_t pattern) {
    // A word longer than one translated part is translated part by part, so
    // that none of its letters is cut off.
    if (m_carry.word.size() >= kGrade2WordPart) TranslateCollectedWord(kBlank);
    m_carry.word.push_back(pattern);
}

std::uint8_t CBrailleToKanaEngine::NabccPattern(unsigned char c) const {
    for (int p = 1; p < 64; ++p)
        if (m_nabcc[p - 1] == c) return static_cast<std::uint8_t>(p);
    return 0;
}

void CBrailleToKanaEngine::AppendFullWidth(const std::string& text) {
    m_piece = HalfToFullWidth(text, m_mode.katakana);
}

void CBrailleToKanaEngine::HandlePassThrough(const unsigned char* at, std::size_t& advance) {
    unsigned char b = at[0];
    const bool wasAlphabet = m_mode.state == 4 || m_mode.state == 5;
    bool wideKana = (m_mode.kanji && KindKanji()) || m_displayChars >= 4;
    bool wideAlnum = WideLetters();
    bool grade2 = m_mode.english == 5;
    m_piece.clear();
    m_previous = b;
    if (b >= 0x16 && b <= 0x1F) {
        m_piece = kMarkedKana[b - 0x16];
        if (wideKana) AppendFullWidth(m_piece);
        m_mode.state = 0;
    } else if (b >= '0' && b <= '9') {
        if (grade2 && m_mode.language != 0) {
            PushWordCell(NabccPattern(b));
            return;
        }
        m_piece = std::string(1, static_cast<char>(b));
        if (wideAlnum) AppendFullWidth(m_piece);
        m_mode.state = 1;
    } else if (grade2 && m_mode.language != 0 && ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'))) {
        // Inside an English passage a letter is part of the word being
        // collected. In Japanese text no passage ends to translate it, so it
        // is written as it stands, as in the other English modes.
        PushWordCell(NabccPattern(static_cast<unsigned char>(b & ~0x20)));
        m_carry.lettersPending = true;
        return;
    } else if (b < 0x80) {
        m_piece = std::string(1, static_cast<char>(b));
        if (wideAlnum) AppendFullWidth(m_piece);
        m_mode.state = 4;
        m_mode.foreignSign = false;
    } else {
        m_piece = std::string(1, static_cast<char>(b));
        if (at[1] == 0xDE || at[1] == 0xDF) {
            m_piece += static_cast<char>(at[1]);
            ++advance;
        }
        if (wideKana) AppendFullWidth(m_piece);
        m_mode.state = 0;
    }
    m_piece.insert(0, TakeLeftWord(wasAlphabet, wideAlnum));
}

// Grade 2 collects the cells of a foreign word and translates them when the
// word ends. Where a cell takes the reading back to Japanese text without a
// rule that translates them, they are translated here, to go in front of the
// cell's own text: no English passage follows that would take them, and they
// would be written in front of the next English word instead. `wide`: the
// letters were to be written in full width (the widths before the cell).
std::string CBrailleToKanaEngine::TakeLeftWord(bool wasAlphabet, bool wide) {
    if (!wasAlphabet || m_carry.word.empty() || m_mode.language != 0 || m_mode.state == 4 || m_mode.state == 5)
        return {};
    std::string piece = std::move(m_piece);
    m_piece.clear();
    TranslateCollectedWord(kBlank);
    std::string word = std::move(m_piece);
    m_piece = std::move(piece);
    m_carry.lettersPending = m_carry.blankPending = false;
    return wide ? HalfToFullWidth(word, m_mode.katakana) : word;
}

bool CBrailleToKanaEngine::WideLetters() const {
    return (m_mode.kanji && KindKanji()) || (m_alnumWidth == 1 && m_displayChars >= 4);
}

void CBrailleToKanaEngine::FinishPiece() {
    if (m_piece.empty()) return;
    unsigned char first = static_cast<unsigned char>(m_piece[0]);
    bool kanjiWide = m_mode.kanji && KindKanji();
    if ((first >= 0xA0 && first <= 0xDF && (kanjiWide || m_displayChars >= 4)) ||
        (first >= 0x20 && first <= 0x7F && WideLetters())) {
        AppendFullWidth(m_piece);
    } else if (m_mode.kind == 3 && m_mode.language == 4 && first >= 'a' && first <= 'z') {
        m_piece[0] = static_cast<char>(first - 0x20);
    }
}

bool CBrailleToKanaEngine::DispatchState(int state, int cell) {
    switch (state) {
        case 0: return StateKana(cell);
        case 1: return StateNumber(cell);
        case 2: case 3: case 6: case 7: case 8: case 9: case 10: case 11: case 22: case 30: case 31:
            return StatePrefix(state, cell);
        case 4: return StateAlphabet(cell);
        case 5: return StateCapital(cell);
        case 12: case 13: case 14: case 15: case 16: case 17: return StateSymbol(state, cell);
        case 18: case 19: return StateKanjiSymbol(state, cell);
        case 20: return StateSixDotSecond(cell);
        case 21: return StateSixDotThird(cell);
        case 23: return StateKanjiNumeral(cell);
        case 24: case 25: case 26: case 27: return StateRowEntry(state, cell);
        case 28: return StateNumeralLead(cell);
        case 29: return StateCircledNumeral(cell);
        default: return false;
    }
}

int CBrailleToKanaEngine::Convert(const unsigned char* cells, char* out, std::size_t outSize,
                                  const BrailleSettings& settings) {
    std::string text;
    m_displayChars = settings.nDisplayChars;
    m_alnumWidth = settings.nAlnumWidth;
    m_mode = Mode{};
    m_mode.full = settings.nDisplayChars != 3;
    m_mode.katakana = settings.nDisplayChars == 4;
    m_mode.kind = settings.nBrailleKind & 3;
    m_mode.english = settings.nEnglishMode & 7;
    if (settings.nStartLanguage != 0) {
        m_mode.language = settings.nStartLanguage & 7;
        m_mode.state = 4;
    }
    m_mode.kanji = m_mode.kind != 0;

    // The caller's cells stay as they are: eight-dot input is reordered in a
    // copy.
    std::basic_string<unsigned char> input(cells ? cells : reinterpret_cast<const unsigned char*>(""));
    bool eight = m_mode.kind == 2;
    if (eight)
        for (auto& b : input) b = EightDotToDots(b);
    const unsigned char* in = input.c_str();
    m_inputStart = in;
    m_lead.clear();

    std::size_t pos = 0;
    bool lineEnded = false;  // the cell just read was a line end or page end
    for (;;) {
        m_at = in + pos;
        unsigned char b = in[pos];
        for (int i = 0; i < 3; ++i) m_look[i] = kNoCell;
        if (b != 0) {
            for (int i = 0; i < 3; ++i) {
                unsigned char n = in[pos + 1 + i];
                if (eight ? (n >= 1 && n <= 63) : IsCellByte(n)) {
                    m_look[i] = eight ? n - 1 : (n - 1) & 63;
                } else {
                    break;
                }
            }
        }
        int cell = -1;
        bool end = false;
        bool clearCarry = false;
        if (eight) {
            m_mode.dot7 = m_mode.dot8 = false;
            if (b >= 1 && b <= 63 && m_mode.kanjiCells == 1) {
                // The middle cell of a three-cell kanji carries neither dot 7
                // nor dot 8.
                HandleEightDotKanji(b);
                m_previous = b;
                ++pos;
                continue;
            } else if (b >= 1 && b <= 63) {
                cell = b - 1;
            } else if (b == 64) {
                cell = kBlank;
            } else if (b == 0) {
                cell = kLineEnd;
                end = true;
                // Cleared once the end has been read: a word of Japanese text
                // collected in grade 2 is translated by it first.
                clearCarry = !(m_mode.english == 5 && m_mode.language != 0);
            } else {
                m_mode.dot7 = (b & 0x40) != 0;
                m_mode.dot8 = (b & 0x80) != 0;
                const bool wasAlphabet = m_mode.state == 4 || m_mode.state == 5;
                const bool wideWord = WideLetters();
                if (HandleEightDotKanji(b & 63)) text += TakeLeftWord(wasAlphabet, wideWord) + m_piece;
                m_piece.clear();
                m_previous = b;
                ++pos;
                continue;
            }
        } else if (IsCellByte(b)) {
            cell = (b - 1) & 63;
        } else if (b == 0x20) {
            cell = kBlank;
        } else if (b == 0x0D || b == 0x0C) {
            cell = b == 0x0D ? kLineEnd : kPageEnd;
            // An English passage of grade 2 that runs on past the line end
            // keeps its word: the passage may have opened inside this line.
            // A foreign word of Japanese text still being read in grade 2
            // (state 4) is translated by the line end.
            if (m_mode.english != 5 || (m_mode.language == 0 && m_mode.state != 4)) m_carry.word.clear();
        } else if (b == 0) {
            // The end of the cells ends the line, unless the line's own line
            // end or page end came just before: reading it as a second line
            // end would give an English passage a line feed after its last
            // line that Japanese text does not get.
            if (lineEnded) break;
            cell = kLineEnd;
            end = true;
        } else {
            std::size_t advance = 1;
            HandlePassThrough(in + pos, advance);
            lineEnded = false;
            text += m_piece;
            pos += advance;
            continue;
        }

        if (m_mode.state > 29) m_mode.state = 0;
        m_piece.clear();
        m_carry.skip = 0;
        if (end && m_mode.state == 0) {
            if (clearCarry) m_carry = Carry{};
            break;
        }
        // A handler asks for the same cell again only after changing the
        // state; the bound keeps bad table data from looping for ever.
        int state = m_mode.state;
        const bool wasAlphabet = state == 4 || state == 5;
        const bool wideWord = WideLetters();
        for (int rounds = 0; DispatchState(state, cell) && rounds < 16; ++rounds) state = m_mode.state;
        text += TakeLeftWord(wasAlphabet, wideWord);
        if (clearCarry) m_carry = Carry{};
        m_previous = b;
        if (!m_lead.empty()) {
            std::string piece = std::move(m_piece);
            m_piece = std::move(m_lead);
            FinishPiece();
            text += m_piece;
            m_piece = std::move(piece);
            m_lead.clear();
        }
        FinishPiece();
        text += m_piece;
        lineEnded = cell == kLineEnd || cell == kPageEnd;
        if (end || m_carry.skip == 255) break;
        ++pos;
        for (int i = 0; i < m_carry.skip && in[pos] != 0; ++i) ++pos;
    }
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return CopyOut(text, out, outSize) ? 0 : kDurvinOutputCut;
}

}  // namespace durvin
