// The alphabet states of the braille-to-kana engine: foreign letters, English
// in its braille modes, capitals and the two-cell symbols of foreign text.
#include <iterator>

#include "libs/durvin/braille_to_kana.h"

namespace durvin {

namespace {

bool IsEnd(int cell) { return cell == kBlank || cell == kLineEnd || cell == kPageEnd; }

// Cells whose run of four or more is a line of decoration, not text.
const int kAlphaRunCells[] = {D(14), D(25), D(36), D(1234), D(1235), D(1236), D(124), D(235), D(236), D(123456)};

}  // namespace

bool CBrailleToKanaEngine::StateAlphabet(int cell) {
    Mode& m = m_mode;
    bool computer = m.english >= 1 && m.english <= 3;
    if (cell == kBlank && m.language == 0 && KanaFull()) {
        const char* mark = Next(0) == D(35) && Next(1) == D(35)   ? " ※"
                           : Next(0) == D(26) && Next(1) == D(26) ? " ☆"
                           : Next(0) == D(6) && Next(1) == D(26)  ? " ★"
                                                                  : nullptr;
        if (mark) return m_piece = mark, Consume(2), m.state = 0, false;
    }
    if (cell == D(6)) {
        if (Next(0) == D(36) && m.language == 0 && m.kind == 0) return m_piece = " : ", Consume(1), m.state = 0, false;
        if (computer && Next(0) == D(3)) return m_piece = "\"", Consume(1), false;
        if (computer && (Next(0) == D(356) || Next(0) == D(236)))
            return Consume(1), m.english = 1, m.language = 0, m.state = 0, false;
    }
    if (cell == D(3) && Next(0) == D(3) && Next(1) == D(3) && KanaFull() && m.language != 0)
        return m_piece = "…", Consume(2), m.state = 0, false;
    if (cell == D(4) && KindKanji() &&
        (Next(0) == D(36) || Next(0) == D(356) || Next(0) == D(3456) || Next(0) == D(236))) {
        Consume(1);
        m.kanji = Next(0) == D(356);
        if (Next(0) == D(36) || Next(0) == D(356)) m.state = 0;
        if (Next(0) == D(356)) m.language = 0;
        if (Next(0) == D(3456)) m.state = 1;
        if (Next(0) == D(236)) m.state = 4, m.language = 1;
        return false;
    }
    if (cell == D(46) && m.kind == 3) {
        if (Next(0) == D(356) && m.language != 0 && m.english == 5) {
            Consume(1);
            m.language = 0, m.english = 0, m.state = 0;
            TranslateCollectedWord(kBlank);
            return false;
        }
        if (Next(0) == D(34) && m.language == 3) return m_piece = "/", Consume(1), false;
    }
    if ((cell == D(12356) || cell == D(23456)) && m.language == 3 && m.kind == 3) return false;
    if (computer) {
        if (cell == D(25) && Next(0) == D(25)) return m_piece = "=", Consume(1), false;
        if (cell == D(35) && Next(0) == D(35)) return m_piece = "<", Consume(1), false;
        if (cell == D(26) && Next(0) == D(26)) return m_piece = ">", Consume(1), false;
    }
    if (cell == D(5)) {
        if (m.language == 0 && KanaFull()) {
            static const struct { int cell; const char* text; } kSigns[] = {
                {D(2), "："}, {D(2356), "＜"}, {D(1356), "○"}, {D(12356), "△"},
                {D(13456), "□"}, {D(123456), "×"}, {D(35), ""}, {D(36), ""}};
            for (const auto& s : kSigns) {
                if (Next(0) != s.cell) continue;
                m_piece = s.text;
                Consume(s.cell == D(36) && Next(1) == D(36) ? 2 : 1);
                return m.state = 0, false;
            }
        }
        if (m.kind == 3 && Next(0) == D(5) && Next(1) == D(123456) && (Next(2) == D(56) || Next(2) == D(6)))
            return Consume(255), m.language = 0, m.english = 0, m.state = 0, false;
        if (computer) {
            const char* sign = Next(0) == D(2) ? ":" : Next(0) == D(36) ? "_" : Next(0) == D(15) ? "`"
                               : Next(0) == D(14) ? "~" : nullptr;
            if (sign) return m_piece = sign, Consume(1), false;
        }
    }
    return StateAlphabetGeneral(cell);
}

bool CBrailleToKanaEngine::StateAlphabetGeneral(int cell) {
    Mode& m = m_mode;
    bool grade2 = m.english == 5;
    bool modes14 = m.english >= 1 && m.english <= 4;
    auto endStep = [&] {
        if (m.kind == 3 && m.foreignSign && m.language == 0) m.state = 0;
        m.foreignSign = false;
        return false;
    };
    if (grade2 && m_carry.blankPending) {
        PushWordCell(65);
        m_carry.blankPending = m_carry.lettersPending = false;
    }
    int rule = 7;
    if (cell == D(36)) {
        if (Next(0) == D(36) && m.language != 0 && (m.english == 0 || grade2) && m.kind == 0) {
            Consume(1);
            if (grade2) TranslateCollectedWord(kBlank);
            m_piece += m.full ? "―" : "--";
        }
        rule = 6;
    } else if (cell == D(6)) {
        if (Next(0) == D(2356) && m.language != 0) {
            Consume(1);
            if (grade2) TranslateCollectedWord(kBlank);
            m_piece += "［";
        }
        rule = 8;
    } else if (cell == D(2356) || cell == D(3) || cell == D(23)) {
        if (cell == D(2356) && Next(0) == D(3) && m.language != 0) {
            Consume(1);
            if (grade2) TranslateCollectedWord(kBlank);
            m_piece += "］";
        }
        rule = 6;
    }
    if (rule == 6) {
        if (m.foreignSign && m.language == 0) return m.state = 0, endStep();
        rule = 7;
    }
    if (rule == 7) {
        if (IsEnd(cell)) {
            if (m.foreignSign && m.language == 0) {
                m.foreignSign = false, m.state = 0;
                // Kanji braille gives no blank after a mark, as after ｡ and ?.
                m_piece = std::string("､") + (cell == kBlank && KindKanji() ? "" : CellText(cell));
            } else if (m.language == 0) {
                m.state = 0, m_piece = CellText(cell);
            } else if (m.kind == 3 && m.language == 1) {
                m.state = 0, m.language = 0, m_piece = CellText(cell);
            } else if (!grade2) {
                m_piece = CellText(cell);
            } else if (cell != kBlank) {
                TranslateCollectedWord(cell);
            } else if (!m_carry.lettersPending && !m_carry.blankPending) {
                PushWordCell(65);
            } else {
                m_carry.blankPending = true, m_carry.lettersPending = false;
                TranslateCollectedWord(kBlank);
            }
            return endStep();
        }
        if (cell == D(356) && m.language != 0 && m.kind == 0 && (m.english == 0 || grade2)) {
            if (m_previous == 0x20 && grade2) {
                PushWordCell(static_cast<std::uint8_t>(cell + 1));
                m_carry.lettersPending = true;
                return endStep();
            }
            m.language = 0, m.state = 0, m.foreignSign = true;
            if (grade2) return TranslateCollectedWord(kBlank), false;
            return endStep();
        }
    }
    // A foreign word of Japanese text (5-6 and its letters) ends at 3-6: the
    // connector before the kana that follow, or a hyphen when another
    // foreign word follows. In grade 2 the word is translated there, as the
    // letters of grade 1 end there; the kana after it are kana again.
    if (grade2 && m.language == 0 && cell == D(36) && !m_carry.word.empty()) {
        TranslateCollectedWord(kBlank);
        if (Next(0) == D(56)) m_piece += "-";
        m_carry.lettersPending = m_carry.blankPending = false;
        m.state = 0;
        return endStep();
    }
    // Letters.
    if (grade2) {
        PushWordCell(static_cast<std::uint8_t>(cell + 1));
        m_carry.lettersPending = true, m_carry.blankPending = false;
        return endStep();
    }
    if (cell == D(6) && Next(0) == D(36) && m.language == 0 && m.full)
        return m_piece = "　", Consume(1), m.state = 0, endStep();
    if (cell == D(356)) {
        if (Next(0) == D(3) && m.language != 0 && m.english <= 4) return Consume(1), m.language = 0, m.state = 0, endStep();
        if (modes14) return m_piece += ")", endStep();
    }
    if (cell == D(456) && Next(0) == D(236) && m.language != 0 && m.english <= 4)
        return Consume(1), m.language = 0, m.state = 0, endStep();
    if (cell == D(236) && modes14) return m_piece += "(", endStep();
    if (cell == D(2356) && modes14) return m_piece += "\"", endStep();
    // Other cells.
    if (InDecorationLine(cell, kAlphaRunCells, std::size(kAlphaRunCells))) return endStep();
    bool lookup = true;
    if (cell == D(3456)) {
        m.digitSeen = false, m.state = 1, lookup = false;
    } else if (cell == D(36)) {
        // After a foreign word in Japanese text 3-6 is the connector before
        // the kana that follow, unless it closes a bracket or another
        // foreign word follows (a hyphen between the two).
        if (m_carry.bracket) m_piece += "｣";
        else if (m.language != 0 || Next(0) == D(56)) m_piece += "-";
        if (m.language == 0) m.state = 0;
        lookup = false;
    } else if (cell == D(2356)) {
        if (m.language == 0) m.state = 0;
        m_piece += m_carry.paren ? ")" : "(";
        m_carry.paren = !m_carry.paren;
        lookup = false;
    } else if (cell == D(25) && (m.english == 0 || m.kind != 3)) {
        if (m.english == 0) m_piece += ":"; else m.state = 15;
        lookup = false;
    } else if (cell == D(6)) {
        m.capitalWord = false, m.state = 5, lookup = false;
    } else if ((cell == D(5) || cell == D(35) || cell == D(26)) && m.kind != 3) {
        m.state = cell == D(5) ? 13 : cell == D(35) ? 14 : 16;
        lookup = false;
    }
    if (lookup) {
        if (m.kind == 3 && MatchUjbcc(m_at, 0)) {
            if (m.language == 0) m.foreignSign = false, m.state = 0;
            return false;
        }
        unsigned char v = static_cast<unsigned char>(Entry(4, cell)[0]);
        if (!(v < 0x20 || (v >= 0x81 && v <= 0x9F) || v >= 0xE0)) m_piece += static_cast<char>(v);
    }
    return endStep();
}

bool CBrailleToKanaEngine::StateCapital(int cell) {
    Mode& m = m_mode;
    if (cell == D(6)) return m.capitalWord = true, false;
    if (IsEnd(cell)) return m_piece = CellText(cell), m.capitalWord = false, m.state = BaseState(), false;
    const char* e = Entry(5, cell);
    if (e[0] == 0) return m.state = 4, true;
    m_piece = std::string(1, e[0]);
    if (!m.capitalWord) m.state = 4;
    return false;
}

bool CBrailleToKanaEngine::StateSymbol(int state, int cell) {
    Mode& m = m_mode;
    m.state = 4;
    switch (state) {
        case 12:
            // After 2-3-5-6 of kanji braille: 2 closes a parenthesis, 2-3 a
            // square bracket. Before any other cell the 2-3-5-6 stands alone,
            // as kana braille writes both parentheses; it is read so, and the
            // cell after it is read afresh rather than dropped.
            if (cell == D(2)) return m_piece = ")", m.state = BaseState(), false;
            m.state = 0;
            if (cell == D(23) && m.language == 0 && KindKanji()) return m_piece = "］", false;
            m_lead = m_carry.paren ? ")" : "(";
            m_carry.paren = !m_carry.paren;
            return true;
        case 13:
            m_piece = cell == D(2) ? ":" : cell == D(2356) ? "(" : cell == D(36) ? "_" : cell == D(14) ? "~"
                      : cell == D(15) ? "`" : "";
            return false;
        case 14: if (cell == D(35)) m_piece = "<"; return false;
        case 15: if (cell == D(25)) m_piece = "="; return false;
        case 16: if (cell == D(26)) m_piece = ">"; return false;
        default: if (cell == D(2)) m_piece = ")"; return false;
    }
}

}  // namespace durvin
