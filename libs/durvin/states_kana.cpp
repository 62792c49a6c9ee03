// The kana-side states of the braille-to-kana engine: kana, numbers, the
// prefix cells of voiced and contracted kana, and the sign states of kanji
// braille.
#include <iterator>

#include "libs/durvin/braille_to_kana.h"

namespace durvin {

namespace {

bool IsEnd(int cell) { return cell == kBlank || cell == kLineEnd || cell == kPageEnd; }

// Cells after 5 that form a symbol of full-width kana text, and the symbol.
struct FiveSign {
    int cell;
    const char* text;
};
const FiveSign kFiveSigns[] = {
    {D(2), "："}, {D(2356), "＜"}, {D(1356), "○"}, {D(12356), "△"},
    {D(13456), "□"}, {D(123456), "×"}, {D(35), ""}, {D(36), ""},
};

// Cells whose run of four or more is a line of decoration, not text.
const int kKanaRunCells[] = {D(14), D(25), D(1234), D(1235), D(1236), D(124), D(125), D(236), D(123456)};

}  // namespace

bool CBrailleToKanaEngine::StateKana(int cell) {
    Mode& m = m_mode;
    // 1: marks before a blank.
    if (cell == kBlank && KanaFull()) {
        if (Next(0) == D(35) && Next(1) == D(35)) return m_piece = " ※", Consume(2), m.state = 0, false;
        if (Next(0) == D(26) && Next(1) == D(26)) return m_piece = " ☆", Consume(2), m.state = 0, false;
        if (Next(0) == D(6) && Next(1) == D(26)) return m_piece = " ★", Consume(2), m.state = 0, false;
    }
    if (IsEnd(cell)) return m_piece = CellText(cell), false;
    if (cell == D(5) && KanaFull()) {
        for (const FiveSign& s : kFiveSigns) {
            if (Next(0) != s.cell) continue;
            m_piece = s.text;
            Consume(s.cell == D(36) && Next(1) == D(36) ? 2 : 1);
            m.state = 0;
            return false;
        }
    }
    if (cell == D(5) && Next(0) == D(5) && Next(1) == D(123456) && m.kind == 3) {
        if (Next(2) == D(56)) return Consume(255), m.state = 4, m.language = 3, m.english = 1, false;
        if (Next(2) == D(6)) {
            m_carry.lettersPending = m_carry.blankPending = false;
            m_carry.word.clear();
            return Consume(255), m.state = 4, m.language = 4, m.english = 5, false;
        }
    }
    if (cell == D(6) && Next(0) == D(36) && m.kind == 0) return m_piece = " : ", Consume(1), m.state = 0, false;
    if (cell == D(6) && Next(0) == D(236)) return Consume(1), m.state = 4, m.language = 1, m.english = 1, false;
    if (cell == D(456) && Next(0) == D(356) && m.kind == 0 && m.english <= 4)
        return Consume(1), m.state = 4, m.language = 1, false;
    if (cell == D(23) && m.kind == 3) return m_piece = "､", false;
    if (cell == D(46) && Next(0) == D(236) && m.kind == 3) {
        m_carry.lettersPending = m_carry.blankPending = false;
        m_carry.word.clear();
        return Consume(1), m.state = 4, m.language = 2, m.english = 5, false;
    }
    if (cell == D(56) && Next(0) == D(56) && m.kind == 3)
        return Consume(1), m.state = 4, m.language = 1, m.english = 0, false;
    if (cell == D(56) && KanaFull() && Next(0) == D(36)) {
        if (Next(1) == D(36)) Consume(2); else m_piece = "『", Consume(1);
        return m.state = 0, false;
    }
    if (cell == D(2356) && KanaFull() && (Next(0) == D(2356) || Next(0) == D(2) || Next(0) == D(23))) {
        m_piece = Next(0) == D(2356) ? "" : Next(0) == D(2) ? "＞" : "］";
        return Consume(1), m.state = 0, false;
    }
    if (cell == D(36) && KanaFull() && (Next(0) == D(36) || Next(0) == D(23) || Next(0) == D(2))) {
        if (Next(0) == D(36) && (Next(1) == D(2) || Next(1) == D(23))) {
            Consume(2);
        } else {
            m_piece = Next(0) == D(36) ? "～" : Next(0) == D(23) ? "』" : "";
            Consume(1);
        }
        return m.state = 0, false;
    }
    if (cell == D(25) && KanaFull() && Next(0) == D(25)) {
        if (Next(1) == D(135)) m_piece = "→", Consume(2); else m_piece = "　", Consume(1);
        return m.state = 0, false;
    }
    if (cell == D(246) && KanaFull() && Next(0) == D(25) && Next(1) == D(25))
        return m_piece = "←", Consume(2), m.state = 0, false;
    if (cell == D(2356) && m.kind == 0) {
        m_piece = m_carry.paren ? ")" : "(";
        m_carry.paren = !m_carry.paren;
        return m.state = 0, false;
    }
    if (cell == D(36)) {
        m_piece = m_carry.bracket ? "｣" : "｢";
        m_carry.bracket = !m_carry.bracket;
        return m.state = 0, false;
    }
    if (cell == D(2) && KanaFull() && Next(0) == D(2) && Next(1) == D(2))
        return m_piece = "……", Consume(2), m.state = 0, false;
    if (cell == D(456) && KanaFull() && Next(0) == D(1346) && Next(1) == D(1346) && Next(2) == D(123))
        return m_piece = "□", Consume(3), m.state = 0, false;
    if (InDecorationLine(cell, kKanaRunCells, std::size(kKanaRunCells))) return m.state = 0, false;
    if (cell == D(4) && KindKanji() &&
        (Next(0) == D(36) || Next(0) == D(356) || Next(0) == D(3456) || Next(0) == D(236))) {
        Consume(1);
        m.kanji = Next(0) == D(356);
        if (Next(0) == D(3456)) m.state = 1, m.digitSeen = false;
        if (Next(0) == D(236)) m.state = 4, m.language = 1;
        return false;
    }
    // The table.
    unsigned char v = static_cast<unsigned char>(Entry(0, cell)[0]);
    if (v < 32) {
        m.state = v;
        if (v == 3) m_kanjiClass = SixDotKanjiClass(cell);
        // In hiragana the lead cells start a kanji, or a sign before a blank
        // or a bracket; where the cells after them form neither, they are
        // the kana prefix (ピャ is 4-6 1-3-6) or, 5-6, the foreign-letter sign.
        if ((v == 7 || v == 9 || v == 10 || v == 11) && m.kind == 1 && m.kanji && !m.katakana &&
            LeadStartsKanji(SixDotKanjiClass(cell))) {
            m.state = 20;
            m_kanjiClass = SixDotKanjiClass(cell);
        }
    } else {
        m_piece = std::string(1, static_cast<char>(v));
        m.state = 0;
    }
    // 5-6 leads a six-dot kanji only in the hiragana of six-dot kanji braille;
    // everywhere else, eight-dot kanji braille too, it is the foreign-letter
    // sign, so that 5-6 before a blank reads as the comma.
    if (cell == D(56) && m.state != 20) {
        m.state = 4, m.language = 0, m.foreignSign = true;
        m_piece.clear();
    } else if (cell == D(236)) {
        m.state = 4, m.language = 1;
    } else if (m.state == 1) {
        m.digitSeen = false;
    } else if ((m.state == 18 || m.state == 19) && m.kind == 0) {
        m.state = 0;
        if (cell == D(235)) m_piece = "!";
    } else if (cell == D(23) && KindKanji() && m.kanji && m.katakana) {
        m.katakana = false;
    }
    return false;
}

bool CBrailleToKanaEngine::StateNumber(int cell) {
    Mode& m = m_mode;
    bool digitNext = DigitCell(Next(0));
    auto leave = [&] { m.state = BaseState(); };
    if (IsEnd(cell)) return m_piece = CellText(cell), leave(), false;
    if (cell == D(3)) {
        if (!m.digitSeen) return m_piece = "'", m.digitSeen = true, false;
        if (digitNext) return m_piece = ",", m.digitSeen = true, false;
    } else if (cell == D(2) && digitNext) {
        return m_piece = ".", m.digitSeen = true, false;
    } else if (cell == D(256)) {
        return m_piece = ".", m.digitSeen = true, false;
    } else if (cell == D(36)) {
        if (m.full && Next(0) == D(36)) return m_piece = "～", Consume(1), m.digitSeen = true, false;
        if (m.full && Next(0) == D(23)) return m_piece = "』", Consume(1), leave(), false;
        if (m_carry.bracket && m.language == 0 && !digitNext && Next(0) != D(3456)) m_piece = "｣";
        else if (Next(0) == D(3456)) m_piece = "-";
        return leave(), false;
    } else if (cell == D(34)) {
        if (Next(0) == kNoCell && m_at[1] == 0x20) return leave(), true;
        return m_piece = "/", leave(), false;
    } else if (cell == D(56) && Next(0) == D(1234)) {
        // The percent sign after a number: 5-6 1-2-3-4.
        return m_piece = "%", Consume(1), leave(), false;
    } else if (cell == D(3456)) {
        return m_piece = "､", false;
    } else if (cell == D(25)) {
        return m_piece = ":", false;
    } else if (cell == D(2)) {
        return m_piece = ",", leave(), false;
    }
    char v = Entry(1, cell)[0];
    if (v == 0) return leave(), true;
    m_piece = std::string(1, v);
    m.digitSeen = true;
    return false;
}

bool CBrailleToKanaEngine::StatePrefix(int state, int cell) {
    Mode& m = m_mode;
    bool kanjiOn = KanjiOn();
    auto done = [&](const char* text) { m_piece = text; m.state = 0; return false; };
    if (state >= 30) return m.state = 0, false;
    if (IsEnd(cell)) {
        m_piece = state == 2 ? "･" : state == 7 ? "?" : state == 10 ? "｡" : "";
        if (!(cell == kBlank && KindKanji())) m_piece += CellText(cell);
        return m.state = 0, false;
    }
    if (state == 3 && cell == D(36) && kanjiOn) return m.katakana = true, done("");
    // After 6 a kanji comes before the kana that 6 makes with the cell (a
    // small kana standing alone): with the cell after it, the two form one.
    if (state == 3 && m.kind == 1 && kanjiOn && !m.katakana && FormsSixDotKanji(m_kanjiClass, cell, Next(0)))
        return m.state = 20, true;
    if (state == 2 && kanjiOn) {
        if (cell == D(125)) return done(m.katakana ? "ヾ" : "ゞ");
        if (cell == D(236)) return done("“");
        if (cell == D(356)) return done("”");
    }
    if (state == 6) {
        if (cell == D(125) && kanjiOn) return done(m.katakana ? "ヽ" : "ゝ");
        if (cell == D(23) && KindKanji()) return done(m.katakana ? "ヰ" : "ゐ");
        if (cell == D(235) && kanjiOn) return done(m.katakana ? "ヱ" : "ゑ");
        if (cell == D(36) && kanjiOn) return m.kanji = false, done("");
        if (cell == D(3456) && kanjiOn) return m.kanji = false, m.digitSeen = false, m.state = 1, false;
        if (cell == D(236) && kanjiOn) return m.kanji = false, m.state = 4, m.language = 1, false;
        if (cell == D(356) && KindKanji() && !m.kanji) return m.kanji = true, done("");
    }
    if (state == 8 && kanjiOn) {
        if (cell == D(125)) return done("々");
        if (cell == D(3456)) return m.state = 28, false;
    }
    if (state == 2 && kanjiOn && !m.katakana) {
        if (cell == D(25)) return m_kanjiClass = 32, m.state = 20, false;
        if (cell == D(3456)) return m.state = 23, false;
    }
    if (state == 3 && m.kind == 0 && cell == D(236)) return m.state = 4, m.language = 1, false;
    if (state == 2 && KanaFull() && cell == D(2356)) return done("［");
    if (state == 10 && m.kind == 0 && (cell == D(36) || cell == D(2356))) {
        if (m.full && Next(0) == D(23)) {
            Consume(1);
            return done(cell == D(2356) ? "。］" : "。』");
        }
        if (cell == D(2356)) {
            m_piece = m_carry.paren ? "｡)" : "｡(";
            m_carry.paren = !m_carry.paren;
        } else {
            m_piece = "｡｣";
            m_carry.bracket = false;
        }
        return m.state = 0, false;
    }
    if (state == 7 && (cell == D(36) || cell == D(2356))) {
        // A question mark right before a closing bracket or parenthesis: no
        // blank stands between them, so the prefix cell ends here.
        std::string text = "?";
        if (cell == D(2356)) {
            text += m_carry.paren ? ")" : "(";
            m_carry.paren = !m_carry.paren;
        } else {
            text += "｣";
            m_carry.bracket = false;
        }
        bool wideKana = (m.kanji && KindKanji()) || m_displayChars >= 4;
        if (wideKana) return AppendFullWidth(text), m.state = 0, false;
        return done(text.c_str());
    }
    if (state == 2 && m.kind == 3 && cell == D(2356)) return done("=");
    if (state == 3 && m.kind == 3 && cell == D(126)) return done("(");
    if (state == 3 && m.kind == 3 && cell == D(345)) return done(")");
    const char* entry = state < kStateRows ? Entry(state, cell) : "";
    m_piece = entry;
    if (m_piece.empty()) {
        // Kanji braille: no kana, and no kanji either (they were looked for
        // at the lead): the prefix cell stands alone and this cell is read
        // afresh, so that neither is lost (。」 is 2-5-6 3-6).
        if (KindKanji()) return LeadAlone(state), true;
        if (state == 3 && m.kind == 3) {
            m.state = 5, m.language = 0, m.foreignSign = true;
            return true;
        }
        if (m.kind == 3 && m_at > m_inputStart && MatchUjbcc(m_at - 1, 1)) return m.state = 0, false;
    }
    if (m.state < 20 && m.state != 1 && m.state != 4 && m.state != 5) m.state = 0;
    return false;
}

bool CBrailleToKanaEngine::StateKanjiSymbol(int state, int cell) {
    Mode& m = m_mode;
    m.state = 0;
    if (state == 18) {
        if (cell == D(36) && KindKanji()) m_piece = "～";
        else if (cell == D(23) && KindKanji()) m_piece = "』";
        return false;
    }
    if (IsEnd(cell)) return m_piece = "!", false;
    if (cell == D(23) && KindKanji()) return m_piece = "』", false;
    if (m.kind != 0) {
        if (cell == D(36) && KindKanji()) return m_piece = "～", false;
        int lead = SixDotKanjiLeadClass(cell);
        if (m.kind == 3) {
            m_kanjiClass = lead;
            if (lead != 0) m.state = 20;
            return false;
        }
        if (lead != 0 && FormsSixDotKanji(lead, Next(0), Next(1))) return m_kanjiClass = lead, m.state = 20, false;
        // No kanji of the second level: 2-3-5 is the exclamation mark, and
        // the cell after it is read afresh.
        return m_lead = "!", true;
    }
    m_piece = "!";
    return false;
}

bool CBrailleToKanaEngine::LeadAlone(int state) {
    m_lead += state == 7 ? "?" : state == 10 ? "｡" : "";
    m_mode.state = 0;
    return true;
}

bool CBrailleToKanaEngine::LeadStartsKanji(int klass) const {
    // Before a blank, the end of the line or anything that is no cell, the
    // kanji states read the lead as its sign (､ ｡ ?); after 5-6 the cells 3,
    // 3-6 and 2-3-5-6 are brackets.
    if (Next(0) == kNoCell) return true;
    if (klass == 5 && (Next(0) == D(3) || Next(0) == D(36) || Next(0) == D(2356))) return true;
    return FormsSixDotKanji(klass, Next(0), Next(1));
}

bool CBrailleToKanaEngine::StateRowEntry(int state, int cell) {
    Mode& m = m_mode;
    int row = state <= 25 ? 12 : 13;
    auto copyRow = [&](bool raise) {
        const char* e = Entry(row, cell);
        if (e[0] == 0) return;
        m_piece = e;
        if (raise && m_piece.size() >= 2) m_piece[1] = static_cast<char>(m_piece[1] + 0x20);
    };
    m.state = 4;
    if (state == 24 || state == 26) return copyRow(false), false;
    if (state == 25) {
        if (cell == D(6)) return m.state = 30, false;
        if (m.kind == 0) {
            if (cell == D(356)) m.language = 0, m.kanji = true, m.state = 0;
            return false;
        }
        if (cell == D(236)) return m.kanji = false, false;
        if (cell == D(3456)) return m.kanji = false, m.digitSeen = false, m.state = 1, false;
        if (cell == D(36)) return m.kanji = false, m.language = 0, m.state = 0, false;
        return copyRow(true), false;
    }
    if (cell == D(3456)) return m.state = 28, false;
    return copyRow(true), false;
}

bool CBrailleToKanaEngine::StateNumeralLead(int cell) {
    char d = Entry(1, cell)[0];
    if (d >= '0' && d <= '9') {
        m_numeralDigit = d;
        m_mode.state = 29;
    } else {
        m_mode.state = BaseState();
    }
    return false;
}

}  // namespace durvin
