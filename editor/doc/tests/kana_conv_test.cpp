/*
 * Feeds braille cells and typed letters through CBrailleKeyTranslator and compares the text that
 * comes out. The cell tests are tables: a row gives a mode, a string of cells, the expected text
 * and the state left at the end, and Check runs it on a new translator because state carries over
 * from cell to cell. The romaji test goes key by key and resets state held by the class, not by an
 * object.
 */
#include <gtest/gtest.h>

#include "editor/doc/key_translator.h"
#include "editor/doc/tests/translator_fixture.h"

namespace translator_test {
namespace {

using namespace tenji_mode;
// K writes plain text, while KB keeps a cell without an entry as it came, unless kReading is set.
constexpr DWORD K = kKindKana;
constexpr DWORD KB = kKindKanaBraille;

struct ConvCase {
    const char* what;
    DWORD mode;
    std::string cells;
    std::string expected;
    // KanaState after the last cell: 0 with nothing open, 1 inside a number, 2 after \x90, 4 among
    // Latin letters.
    int endState;
};

class CellToKanaTest : public TranslatorTest {
protected:
    void SetUp() override {
        TranslatorTest::SetUp();
        ASSERT_TRUE(tr_.Init());
    }
    void Check(const std::vector<ConvCase>& cases) {
        for (const ConvCase& c : cases) {
            CBrailleKeyTranslator fresh;  // conversion flags and marks start clear
            ASSERT_TRUE(fresh.Init());
            // Convert takes no translator and works on tr_, so the new one is swapped in before
            // its mode is set.
            std::swap(tr_, fresh);
            tr_.m_Mode = c.mode;
            EXPECT_EQ(Convert(c.cells), c.expected) << c.what;
            EXPECT_EQ(tr_.KanaState(), c.endState) << c.what;
        }
    }
};

// An indicator waits for the next cell: \x90 alone gives "" and state 2, then \xE1 completes "ｶﾞ"
// and a blank turns it into "･ ". When the pair has no entry, K drops both cells, so \x98\x81\x81
// gives one "ｱ", from the third cell.
TEST_F(CellToKanaTest, KanaAndIndicators) {
    Check({
        {"plain kana", K, "\x81\x83\xE1", "ｱｲｶ", 0},
        {"voiced kana", K, "\x90\xE1", "ｶﾞ", 0},
        {"contracted sound", K, "\x88\xE1", "ｷｬ", 0},
        {"special sound after dots 2-6", K, "\xE2\x83", "ｳｨ", 0},
        {"indicator waits", K, "\x90", "", 2},
        {"middle dot at a blank", K, "\x90 ", "･ ", 0},
        {"full stop at a blank", K, "\xF2 ", "｡ ", 0},
        {"question mark at a blank", K, "\xE2 ", "? ", 0},
        {"question mark as a cell", KB, "\xE2 ", "\xE2 ", 0},
        {"other indicator at a line end", KB, "\x88\r", "\x88\r", 0},
        {"other indicator in kana", K, "\x88 ", " ", 0},
        {"no entry after an indicator", KB, "\x90\x81", "\x90\x81", 0},
        {"no entry after an indicator, kana", K, "\x90\x81", "", 0},
        {"voiced sign at once when concave", KB | kConcave, "\x90\xE1", "\x90ｶ", 0},
        {"cell without a kana", KB, "\xFF", "\xFF", 0},
        {"cell without a kana, reading", KB | kReading, "\xFF", "", 0},
        {"page break and line end", K, "\x81\f\x81\r", "ｱ\fｱ\r", 0},
        // A state whose table the file does not have gives no entry.
        {"indicator without a table", KB, "\x98\x81", "\x98\x81", 0},
        {"indicator without a table, kana", K, "\x98\x81\x81", "ｱ", 0},
    });
}

// One cell both opens and closes, so the translator remembers which comes next. A line end clears
// that memory; a blank does not.
TEST_F(CellToKanaTest, BracketsAlternate) {
    Check({
        {"parentheses", K, "\xF6\x81\xF6", "(ｱ)", 0},
        {"brackets", K, "\xE4\x81\xE4\xE4", "｢ｱ｣｢", 0},
        {"a blank keeps a bracket open", K, "\xE4 \xE4", "｢ ｣", 0},
        {"a line end closes it", K, "\xE4\r\xE4", "｢\r｢", 0},
        {"kana braille keeps the cells", KB, "\xF6\xE4", "\xF6\xE4", 0},
    });
}

// In a number \xE4 closes an open bracket and is otherwise a hyphen that ends the number. Literals
// are split, as in "\xFC" "12", because a hex escape would swallow the digits after it.
TEST_F(CellToKanaTest, Digits) {
    Check({
        {"number sign", KB, "\xFC", "\xFC", 1},
        {"number sign, reading", KB | kReading, "\xFC", "", 1},
        {"digits end at a blank", KB, "\xFC\x81\x83 \x81", "\xFC" "12 ｱ", 0},
        {"apostrophe first", K, "\xFC\x84\x81", "\xFC'1", 1},
        {"decimal point", K, "\xFC\x81\x82\x83", "\xFC" "1.2", 1},
        {"hyphen leaves the number", K, "\xFC\x81\xE4\x81", "\xFC" "1-ｱ", 0},
        {"bracket closes in a number", K, "\xE4\xFC\x81\xE4\xE4", "｢\xFC" "1｣｢", 0},
        {"number sign reads as a blank", K | kNumberSignBlank, "\xFC\x81\xFC\x83", "\xFC" "1 2", 1},
        {"a kana ends the number", KB, "\xFC\x81\xE1", "\xFC" "1ｶ", 0},
        {"cells kept in a number", KB, "\xFC\x81\x82", "\xFC" "1\x82", 1},
        {"digit then the quotation's blank", KB, "\xE6\xFC\x81 ", "\xE6\xFC" "1 ", 4},
        {"typed digit", K, "5\x83", "52", 1},
    });
}

// Text after \xF0 ends at a blank, while text after \xE6 runs on across blanks until \xF4 follows
// a letter. A number inside it returns to state 4, not 0.
TEST_F(CellToKanaTest, LatinLettersAndQuotations) {
    Check({
        {"foreign-letter sign", K, "\xF0\x81\x83 \x81", "ab ｱ", 0},
        {"foreign-letter sign as a cell", KB, "\xF0\x81", "\xF0" "a", 4},
        {"comma", K, "\xF0 ", "､ ", 0},
        {"sign and dot 3", KB, "\xF0\x84", "\xF0\x84", 0},
        {"sign and a number", KB, "\xF0\xFC\x81", "\xF0\xFC" "1", 1},
        {"quotation ends after a letter", KB, "\xE6\x81\xF4", "\xE6" "a\xF4", 0},
        {"closing sign after a blank", KB, "\xE6\x81 \xF4", "\xE6" "a \xF4", 4},
        {"Latin held by command", KB | (1u << 23), "\xE6\x81\xF4", "\xE6" "a\xF4", 4},
        {"apostrophe after a quotation", K, "\xE6\x81\xF4\x84", "\xE6" "a\xF4\x84", 0},
        {"wa elsewhere", K, "\x84", "ﾜ", 0},
        {"symbol prefix", K, "\xE6\x90\x82", "\xE6:", 4},
        {"doubled less-than", K, "\xE6\x94\x94", "\xE6<", 4},
        {"typed letter", K, "x\x81", "xa", 4},
        {"typed kana", K, "\xB1\x81", "\xB1ｱ", 0},
    });
}

TEST_F(CellToKanaTest, Capitals) {
    Check({
        {"one capital", K, "\xF0\xE0\x81\x81", "\xF0\xE0" "Aa", 4},
        {"one capital, reading", K | kReading, "\xF0\xE0\x81\x81", "Aa", 4},
        {"double capital holds to the blank", K | kReading, "\xF0\xE0\xE0\x81\x83 \x81", "AB ｱ", 0},
        {"no capital: read as a letter", K | kReading, "\xF0\xE0\xE6", "", 4},
    });
}

TEST_F(CellToKanaTest, StateOutOfRangeStartsOver) {
    tr_.m_Mode = K;
    tr_.SetKanaState(19);
    EXPECT_EQ(Convert("\x81"), "ｱ");
    // State 19 reads the first cell as kana at once; state 12 loses one cell to a failed lookup,
    // so two cells give one "ｱ".
    tr_.SetKanaState(12);
    EXPECT_EQ(Convert("\x81\x81"), "ｱ");
}

// ---- Romaji -------------------------------------------------------------------

TEST_F(TranslatorTest, RomajiToKana) {
    ASSERT_TRUE(tr_.Init());
    struct Case {
        const char* typed;
        std::string expected;
    } cases[] = {
        {"kya", "ｷｬ"},
        {"kka", "ｯｶ"},
        {"nka", "ﾝｶ"},
        {"nn", "ﾝ"},
        {"q", ""},
        {"na", "ﾅ"},
        {"nq", "ﾝ"},
        {"nx", ""},
        {"nwa", "ﾝﾜ"},
        {"KA", "ｶ"},
        {"shi", "ｼ"},
        {"cha", "ﾁｬ"},
        {"ca", ""},
        {"tsu", "ﾂ"},
        {"jya", "ｼﾞｬ"},
        {"kwa", "ｸｧ"},
        {"vu", "ｳﾞ"},
        {"xa", "ﾝｱ"},
        {"k-a", "ｰｱ"},
        {"ka,1.", "ｶ､1｡"},
        {"[a]/", "｢ｱ｣･"},
        {"kx", ""},
        {"kxa", "ｱ"},
    };
    for (const Case& c : cases) {
        CBrailleKeyTranslator::ResetRomaji();
        std::string all;
        for (const char* p = c.typed; *p; ++p) {
            // Cleared for each key, since a key that only waits, like the "k" of "ka", must add
            // nothing to the result.
            char out[32] = {};
            tr_.RomajiToKana(*p, out);
            all += out;
        }
        EXPECT_EQ(all, c.expected) << c.typed;
    }
    for (int ch : {'A', 'z', ',', '-', '.'}) EXPECT_TRUE(CBrailleKeyTranslator::IsRomajiKey(ch));
    // "/" and "[" are not romaji keys here, although RomajiToKana does convert them in the "[a]/"
    // row.
    for (int ch : {'/', '1', ' ', '@', '['}) EXPECT_FALSE(CBrailleKeyTranslator::IsRomajiKey(ch));
}

}  // namespace
}  // namespace translator_test
