// Kanji braille: six-dot kanji of two or three cells, kanji numerals,
// circled and Roman numerals, eight-dot kanji cells and UJBCC records.
#include <cstring>

#include "libs/durvin/braille_to_kana.h"

namespace durvin {

namespace {

const unsigned char kSixDotClass[64] = {
    15, 6,  16, 17, 18, 7,  19, 8,  20, 21, 22, 23, 24, 25, 26, 13, 27, 61, 28, 59, 29, 14,
    30, 9,  31, 32, 33, 34, 35, 36, 37, 0,  38, 3,  39, 62, 40, 10, 41, 1,  42, 43, 44, 45,
    46, 47, 48, 5,  49, 4,  50, 60, 51, 11, 52, 2,  53, 54, 55, 12, 56, 57, 58, 0};

const unsigned char kSixDotLeadClass[64] = {
    0, 0, 0, 0,  0,  0,  0,  30, 0, 12, 0,  0, 0, 18, 0, 0, 15, 0,  13, 0,  21, 0,
    19, 31, 16, 14, 17, 0, 22, 20, 23, 6, 0, 9,  0,  0, 0, 0, 0,  7,  0,  24, 0,  0,
    0, 0,  0, 11, 27, 10, 25, 0, 0, 0, 0,  8, 28, 26, 29, 0, 0,  0,  0,  0};

// Characters of the extension codes 0x7621-0x764A, by place.
const unsigned short kExtensionChars[42] = {
    0xF34B, 0xF8F6, 0xF840, 0xF874, 0xFA8E, 0xF447, 0xF7F1, 0xF7F0, 0xF454, 0xF5FA, 0xF8F1,
    0xF2C7, 0xF8B8, 0xF368, 0xF36B, 0xF67C, 0xF0BC, 0xF855, 0xF6A8, 0xF2D6, 0xF443, 0xFB5A,
    0xF6A5, 0xF892, 0xF8EE, 0xF2E0, 0xFAB9, 0xF2C4, 0xF65A, 0xF8C2, 0xF871, 0xF88C, 0xF88B,
    0xFBCA, 0xF56D, 0xF4D8, 0xF1B5, 0xF0AD, 0xF490, 0xF1E8, 0xF681, 0xF2C8};

const char* const kKanjiDigits[9] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};

std::string TwoBytes(unsigned lead, unsigned trail) {
    return std::string{static_cast<char>(lead), static_cast<char>(trail)};
}

}  // namespace

int SixDotKanjiClass(int cell) { return cell >= 0 && cell < 64 ? kSixDotClass[cell] : 0; }
int SixDotKanjiLeadClass(int cell) { return cell >= 0 && cell < 64 ? kSixDotLeadClass[cell] : 0; }

bool CBrailleToKanaEngine::StateSixDotSecond(int cell) {
    Mode& m = m_mode;
    if (cell == D(3) && m_kanjiClass == 5) m_piece = "｢";
    if (cell == kBlank || cell == kLineEnd || cell == kPageEnd) {
        m_piece = m_kanjiClass == 5 ? "､" : m_kanjiClass == 4 ? "｡" : m_kanjiClass == 3 ? "?" : "";
        return m.state = 0, false;
    }
    if (m_kanjiClass == 5 && KindKanji() && cell == D(36)) m_piece = "『";
    if (m_kanjiClass == 5 && KindKanji() && cell == D(2356)) m_piece = "［";
    if (m.kind == 0 || !m_piece.empty()) return m.state = 0, false;
    // A class the second-cell table has no row for forms no kanji.
    int second = SixDotKanjiClass(cell);
    m_kanjiRow = m_kanjiClass >= 0 && m_kanjiClass < kSecondCellRows && second < kSecondCellColumns
                     ? m_secondCell[m_kanjiClass][second]
                     : 0;
    // Two cells that start no kanji: the second is read afresh.
    if (m_kanjiRow == 0) return m.state = 0, true;
    m.state = 21;
    return false;
}

bool CBrailleToKanaEngine::StateSixDotThird(int cell) {
    m_mode.state = 0;
    int second = SixDotKanjiClass(cell);
    auto value = static_cast<std::uint16_t>(m_kanjiRow * 63 + second);
    int position = FindSixDotKanji(value);
    m_kanjiClass = position;
    // Cells that form no kanji: the last is read afresh.
    if (position == 0) return true;
    unsigned jis = 0x2121 + (position / 94) * 0x100 + position % 94;
    if (jis >= 0x7621 && jis <= 0x764A) {
        unsigned c = kExtensionChars[jis - 0x7621];
        m_piece = TwoBytes(c >> 8, c & 0xFF);
    } else if (jis < 0x7621) {
        m_piece = JisToSjis(jis);
    }
    return false;
}

bool CBrailleToKanaEngine::StateKanjiNumeral(int cell) {
    if (cell == D(356)) return m_piece = "十", false;
    if (cell == D(245)) return m_piece = "〇", false;
    char d = Entry(1, cell)[0];
    if (d >= '1' && d <= '9') return m_piece = kKanjiDigits[d - '1'], false;
    m_mode.state = 0;
    return cell != D(36);
}

bool CBrailleToKanaEngine::StateCircledNumeral(int cell) {
    m_mode.state = BaseState();
    char d = m_numeralDigit;
    char e = Entry(1, cell)[0];
    // The circled numbers 1-20 stand at 0x8740-0x8753, the Roman numerals
    // 1-10 at 0x8754-0x875D.
    if (cell == D(25) && d != '0') m_piece = TwoBytes(0x87, d + 0x0F);
    else if (d == '1' && e >= '0' && e <= '9') m_piece = TwoBytes(0x87, e + 0x19);
    else if (d == '2' && e == '0') m_piece = TwoBytes(0x87, 0x53);
    else if (cell == D(36)) m_piece = TwoBytes(0x87, d == '0' ? 0x5D : d + 0x23);
    return false;
}

bool CBrailleToKanaEngine::HandleEightDotKanji(int c) {
    Mode& m = m_mode;
    m_piece.clear();
    if (c == 0) return m.kanjiCells = 0, false;
    if (m.dot7 && m.dot8 && m.kanjiCells == 0) {
        m_eight[0] = static_cast<unsigned char>(c);
        DecodeEightDotKanji(0);
        m.state = 0;
        return true;
    }
    if (m.dot7 && !m.dot8 && m.kanjiCells == 0) return m_eight[0] = static_cast<unsigned char>(c), m.kanjiCells = 1, false;
    if (!m.dot8 && m.kanjiCells == 1) return m_eight[1] = static_cast<unsigned char>(c), m.kanjiCells = 2, false;
    // A kanji of two or three cells ends a number as one of one cell does:
    // a number sign after it starts a new number (年 in ２０２４年１０月).
    if (m.dot8 && !m.dot7 && m.kanjiCells == 1) {
        m_eight[1] = static_cast<unsigned char>(c);
        DecodeEightDotKanji(1);
        m.kanjiCells = 0;
        m.state = 0;
        return true;
    }
    if (m.dot8 && !m.dot7 && m.kanjiCells == 2) {
        m_eight[2] = static_cast<unsigned char>(c);
        DecodeEightDotKanji(2);
        m.kanjiCells = 0;
        m.state = 0;
        return true;
    }
    m.kanjiCells = 0;
    return false;
}

void CBrailleToKanaEngine::DecodeEightDotKanji(int count) {
    std::uint32_t value = count == 0 ? m_eight[0]
                          : count == 1 ? m_eight[0] * 63u + m_eight[1]
                                       : m_eight[1] * 63u + m_eight[2] + m_eight[0] * 3969u;
    int n = FindEightDotKanji(value);
    auto i = static_cast<std::uint16_t>(n - 282);
    unsigned jis;
    if (i < 2965) jis = 0x3021 + (i / 94) * 0x100 + i % 94;
    else if (i <= 6352) jis = 0x5021 + ((n - 3247) / 94) * 0x100 + (n - 3247) % 94;
    else jis = static_cast<std::uint16_t>(0x7621 + ((n - 6635) / 94) * 0x100 + (n - 6635) % 94);
    m_piece.clear();
    if (jis >= 0x7621 && jis <= 0x764A) m_piece = "　";
    else if (jis < 0x7621) m_piece = JisToSjis(jis);
}

bool CBrailleToKanaEngine::MatchUjbcc(const unsigned char* from, int consumedBefore) {
    int record = FindUjbccRecord(from);
    if (record == 0) return false;
    const unsigned char* r = m_ujbcc[record - 1];
    m_piece = TwoBytes(r[0], r[1]);
    int after = static_cast<int>(std::strlen(reinterpret_cast<const char*>(r + 4))) - 1 - consumedBefore;
    Consume(after > 0 ? after : 0);
    return true;
}

}  // namespace durvin
