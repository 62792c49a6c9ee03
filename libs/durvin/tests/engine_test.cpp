// The braille-to-kana engine over the shipped tables and small fixtures.
#include <gtest/gtest.h>

#include <string>

#include "libs/durvin/braille_to_kana.h"

namespace durvin {
namespace {

// A cell in the editor's cell code, from its dots.
char Cell(int dots) {
    int p = D(dots) + 1;
    return static_cast<char>(p < 0x20 ? 0x80 + p : 0xC0 + p);
}

std::string Cells(std::initializer_list<int> dots) {
    std::string s;
    for (int d : dots) s += d == 0 ? ' ' : Cell(d);
    return s;
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(engine.Init(TAV_STAGE_DIR), 1) << engine.InitError(); }
    std::string Run(const std::string& cells, int display = 3, int kind = 0) {
        settings.nDisplayChars = display;
        settings.nBrailleKind = kind;
        char out[512];
        engine.Convert(reinterpret_cast<const unsigned char*>(cells.c_str()), out, sizeof out, settings);
        return out;
    }
    CBrailleToKanaEngine engine;
    BrailleSettings settings;
};

TEST_F(EngineTest, KanaVoicedAndContractedKanaFromTheShippedTable) {
    struct Case { std::string cells; std::string text; } cases[] = {
        {Cells({1, 16}), "ｱｶ"},                 // plain kana
        {Cells({5, 16}), "ｶﾞ"},                 // voiced prefix
        {Cells({1, 0, 12}), "ｱ ｲ"},             // blank
        {Cells({1}) + "\r", "ｱ"},               // no line feed at the end
        {Cells({1}) + "\r\r", "ｱ\n"},           // only one is removed
        {Cells({1}) + "\f" + Cells({12}), "ｱ\fｲ"},
    };
    for (const Case& c : cases) EXPECT_EQ(Run(c.cells), c.text) << c.text;
}

TEST_F(EngineTest, FullWidthFormsFollowTheDisplaySetting) {
    std::string ga = Cells({5, 16});
    EXPECT_EQ(Run(ga, 3), "ｶﾞ");
    EXPECT_EQ(Run(ga, 4), "ガ");
    EXPECT_EQ(Run(ga, 5), "が");
}

TEST_F(EngineTest, NumbersWithSeparatorsAndTheirEnd) {
    // number sign, 1, 2 (separator before a digit), 2, then 2 at the end
    EXPECT_EQ(Run(Cells({3456, 1, 2, 12})), "1.2");
    EXPECT_EQ(Run(Cells({3456, 1, 2, 0, 1})), "1, ｱ");
    EXPECT_EQ(Run(Cells({3456, 3, 1})), "'1");
}

TEST_F(EngineTest, ParenthesisToggleCarriesOverToTheNextCall) {
    EXPECT_EQ(Run(Cells({2356, 1, 2356})), "(ｱ)");
    EXPECT_EQ(Run(Cells({2356, 1})), "(ｱ");
    EXPECT_EQ(Run(Cells({2356})), ")");
}

TEST_F(EngineTest, SignsOfFullWidthKanaText) {
    // The blank before the mark is ASCII, which stays half-width here.
    EXPECT_EQ(Run(Cells({0, 35, 35}), 5), " ※");
    EXPECT_EQ(Run(Cells({5, 2}), 5), "：");
    // A drawn line of five 1-4: nothing until its last two cells.
    EXPECT_EQ(Run(Cells({14, 14, 14, 14, 14}), 3), "ｳｳ");
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Every cell of a run is text; only a run of four or more of a line cell is a
// drawn line, of which the last two cells come out.
TEST_F(EngineTest, RepeatedCellsKeepEveryCharacter) {
    struct Case { std::string cells; int display; std::string text; } cases[] = {
        // ⠁⠁⠁: アアア
        {Repeat(Cells({1}), 3), 3, "ｱｱｱ"},
        // ⠁ twenty times: twenty ア
        {Repeat(Cells({1}), 20), 3, Repeat("ｱ", 20)},
        {Repeat(Cells({1}), 20), 5, Repeat("あ", 20)},
        // ⠎⠎⠎⠎⠎: スススス ス, the kana of an ordinary cell in a run of five
        {Repeat(Cells({1456}), 5), 4, Repeat("ス", 5)},
        // ⠼⠁⠁⠁⠁⠁: 11111; and twelve ones
        {Cells({3456}) + Repeat(Cells({1}), 5), 3, "11111"},
        {Cells({3456}) + Repeat(Cells({1}), 12), 3, Repeat("1", 12)},
        // ⠖⠖⠖: !!!
        {Repeat(Cells({235}), 3), 3, "!!!"},
        // ⠰⠺⠺⠺: www after the foreign letter sign
        {Cells({56}) + Repeat(Cells({2456}), 3), 3, "www"},
        // ⠉⠉⠉: ウウウ, three are text even for a line cell
        {Repeat(Cells({14}), 3), 3, "ｳｳｳ"},
        // ⠉⠿⠿⠿⠿: ウ, then a line of ⠿ of which the last two come out
        {Cells({14}) + Repeat(Cells({123456}), 4), 3, "ｳﾒﾒ"},
        // ⠁ then ⠉ twelve times: ア and the line's last two
        {Cells({1}) + Repeat(Cells({14}), 12), 3, "ｱｳｳ"},
    };
    for (const Case& c : cases) EXPECT_EQ(Run(c.cells, c.display), c.text) << c.text;
}

// Marks, capitals and the connector as the Japanese braille rules write them.
TEST_F(EngineTest, CapitalsConnectorAndMarksReadBack) {
    struct Case { std::string cells; int display; std::string text; } cases[] = {
        // ⠰⠠⠠⠉⠙: the double capital sign makes a word of capitals
        {Cells({56, 6, 6, 14, 145}), 3, "CD"},
        // ⠰⠠⠁⠃⠉: one capital sign, then small letters
        {Cells({56, 6, 1, 12, 14}), 3, "Abc"},
        // ⠰⠠⠞⠤⠈⠱⠝: the connector 36 between the letter and the kana
        {Cells({56, 6, 2345, 36, 4, 156, 1345}), 3, "Tｼｬﾂ"},
        // ⠰⠁⠤⠰⠃: between two foreign words 36 is a hyphen
        {Cells({56, 1, 36, 56, 12}), 3, "a-b"},
        // ⠤⠮⠴⠞⠉⠢⠤: 「ほんとう？」, the question mark right before the bracket
        {Cells({36, 2346, 356, 2345, 14, 26, 36}), 3, "｢ﾎﾝﾄｳ?｣"},
        {Cells({36, 2346, 356, 2345, 14, 26, 36}), 4, "「ホントウ？」"},
        // ⠶⠁⠢⠶: the same before a closing parenthesis
        {Cells({2356, 1, 26, 2356}), 3, "(ｱ?)"},
        // ⠼⠑⠚⠰⠏: 50%
        {Cells({3456, 15, 245, 56, 1234}), 3, "50%"},
    };
    for (const Case& c : cases) EXPECT_EQ(Run(c.cells, c.display), c.text) << c.text;
}

TEST_F(EngineTest, ForeignLettersUpToTheBlank) {
    // 5-6 then a, b, blank: letters, then back to kana
    EXPECT_EQ(Run(Cells({56, 1, 12, 0, 1})), "ab ｱ");
    // 5-6 directly before a blank is the Japanese comma
    EXPECT_EQ(Run(Cells({56, 0, 1})), "､ ｱ");
    EXPECT_EQ(Run(Cells({56, 0, 1}), 5), "、　あ");
    // capital sign: one capital, then small letters
    EXPECT_EQ(Run(Cells({56, 6, 1, 12})), "Ab");
}

TEST_F(EngineTest, PassThroughCharactersAreCopied) {
    EXPECT_EQ(Run(std::string("\x16") + Cells({1})), "ｽﾞｱ");
    EXPECT_EQ(Run("12"), "12");
}

TEST_F(EngineTest, OutputStopsAtItsCapacityWithoutSplittingACharacter) {
    std::string cells = Cells({5, 16, 5, 16});
    char out[4];
    settings.nDisplayChars = 5;
    EXPECT_EQ(engine.Convert(reinterpret_cast<const unsigned char*>(cells.c_str()), out, sizeof out, settings),
              kDurvinOutputCut);
    EXPECT_EQ(std::string(out), "が");
    char room[5];
    EXPECT_EQ(engine.Convert(reinterpret_cast<const unsigned char*>(cells.c_str()), room, sizeof room, settings), 0);
    EXPECT_EQ(std::string(room), "がが");
}

TEST_F(EngineTest, EightDotInputIsNotChangedInPlace) {
    unsigned char cells[] = {0x10, 0};
    char out[16];
    settings.nBrailleKind = 2;
    engine.Convert(cells, out, sizeof out, settings);
    EXPECT_EQ(cells[0], 0x10);
    EXPECT_EQ(std::string(out), "あ");  // device bit 4 is dot 1; kanji braille writes full width
}

TEST(NabccToCellsTest, StandardCodeAndControlCharactersEndTheText) {
    EXPECT_EQ(NabccToCells("A0"), std::string("\x81\xF4\r"));
    EXPECT_EQ(NabccToCells("AB\nC"), std::string("\x81\x83\r"));
    EXPECT_EQ(NabccToCells(""), std::string("\r"));
    EXPECT_EQ(NabccToCells("a"), NabccToCells("A"));
}

TEST(JisToSjisTest, KnownCodes) {
    EXPECT_EQ(JisToSjis(0x2422), "あ");
    EXPECT_EQ(JisToSjis(0x3021), "亜");
    EXPECT_EQ(JisToSjis(0x7F7F + 1), "");
}

class Grade2Test : public EngineTest {};

TEST_F(Grade2Test, WordsFromTheDictionary) {
    struct Case { const char* word; const char* english; } cases[] = {
        {"!", "the"}, {",!", "The"}, {",,!", "THE"}, {"#ab", "12"}, {"#a/", "1st"},
        {"!&", "the and"}, {"6b", "to but"}, {"brl", "braille"}, {"*ild", "child"},
        {"c", "can"}, {"9", "in"},  // ⠔ alone is the lower wordsign "in"
    };
    for (const Case& c : cases) EXPECT_EQ(engine.TranslateGrade2Word(c.word), c.english) << c.word;
}

TEST_F(Grade2Test, CollectedWordIsTranslatedAtTheBlankAndLineEnd) {
    settings.nEnglishMode = 5;
    settings.nStartLanguage = 1;
    // 2-3-4-6 is NABCC "!": the
    std::string out = Run(Cells({2346, 0, 2346}));
    EXPECT_EQ(out, "the the");
    settings.nStartLanguage = 0;
}

// ⠦⠮⠀⠛⠊⠗⠇: the foreign quotation mark opens an English passage inside a
// Japanese line, "the girl" runs on to the line end, where its last word is
// translated with the rest, and the passage goes on into the next line.
TEST_F(Grade2Test, PassageOpenedInsideTheLineKeepsItsLastWordAtTheLineEnd) {
    settings.nEnglishMode = 5;
    const std::string passage = Cells({236, 2346, 0, 1245, 24, 1235, 123});
    EXPECT_EQ(Run(passage + "\r"), "the girl");
    EXPECT_EQ(engine.Language(), 1);
    EXPECT_EQ(Run(passage + "\f"), "the girl\f");
}

// Grade 2 set for Japanese text (language 0): letters never wait in the word
// buffer for an English passage that may not come. Letters written as
// characters stand as they are; a foreign word in cells (5-6 and the
// letters) is translated where it ends. The next English passage then gets
// only its own words.
TEST_F(Grade2Test, LettersOfJapaneseTextAreNeverKeptBack) {
    settings.nEnglishMode = 5;
    const std::string the = Cells({236, 2346, 0});  // ⠦⠮⠀: the
    struct Case {
        std::string cells;
        std::string text;
        const char* why;
    } cases[] = {
        // the letters a, b as characters, a blank, ⠁ ア
        {"ab" + Cells({0, 1}), "ab ｱ", "letters as characters"},
        {"ab\r", "ab", "letters as characters at the line end"},
        // ⠰⠁⠃⠀⠁: the foreign word ab, in grade 2 "about"
        {Cells({56, 1, 12, 0, 1}), "about ｱ", "a foreign word in cells"},
        // ⠰⠃: b, in grade 2 "but"
        {Cells({56, 12}) + "\r", "but", "a foreign word at the line end"},
        {Cells({56, 12}) + "\f", "but\f", "a foreign word at the page end"},
        // ⠰⠃⠤⠞: the connector 3-6 ends the word before the kana ト
        {Cells({56, 12, 36, 2345}), "butﾄ", "the connector ends a foreign word"},
        // ⠰⠁⠤⠰⠃: before another foreign word 3-6 is a hyphen
        {Cells({56, 1, 36, 56, 12}), "a-but", "a hyphen between two foreign words"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.cells), c.text) << c.why;
        EXPECT_EQ(Run(the), "the ") << "after: " << c.why;
    }
}

// Cells of eight-dot kanji braille as the device sends them (dots 4, 5, 6,
// 8, 1, 2, 3, 7 in bits 0-7), from six-dot cell codes; the blank is dot 7.
std::string DeviceOrder(const std::string& cells) {
    static const int kBitOfDot[8] = {4, 5, 6, 0, 1, 2, 7, 3};
    std::string out;
    for (unsigned char c : cells) {
        unsigned pattern = c == ' ' ? 0x40 : (c >= 0xE0 ? c - 0xC0u : c - 0x80u);
        unsigned char b = 0;
        for (int dot = 0; dot < 8; ++dot)
            if (pattern & (1u << dot)) b = static_cast<unsigned char>(b | (1u << kBitOfDot[dot]));
        out += static_cast<char>(b);
    }
    return out;
}

// Kanji braille returns to Japanese text with 4, 3-5-6 right after the last
// English word: ⠈⠦⠮⠀⠃⠕⠽⠈⠴⠁ is the boy, then あ. The last word is written
// as the first was, before the kana.
TEST_F(Grade2Test, ReturnToJapaneseTranslatesTheLastWord) {
    settings.nEnglishMode = 5;
    for (int kind : {1, 2}) {
        std::string cells = Cells({4, 236, 2346, 0, 12, 135, 13456, 4, 356, 1});
        std::string next = Cells({1});
        if (kind == 2) cells = DeviceOrder(cells), next = DeviceOrder(next);
        EXPECT_EQ(Run(cells, 5, kind), "the boyあ") << "kind " << kind;
        EXPECT_EQ(Run(next, 5, kind), "あ") << "nothing left over, kind " << kind;
    }
}

TEST_F(Grade2Test, WordLongerThanOnePartKeepsEveryLetter) {
    settings.nEnglishMode = 5;
    settings.nStartLanguage = 1;
    // ⠁⠃⠉⠙⠑⠋⠛⠓⠊⠚ ten times: one word of a hundred plain letters
    std::string tenLetters = Cells({1, 12, 14, 145, 15, 124, 1245, 125, 24, 245});
    EXPECT_EQ(Run(Repeat(tenLetters, 10)), Repeat("abcdefghij", 10));
    settings.nStartLanguage = 0;
}

TEST(EngineInitTest, FirstMissingFileGivesItsCode) {
    CBrailleToKanaEngine engine;
    EXPECT_EQ(engine.Init("/nonexistent"), 0);
    EXPECT_EQ(engine.InitError(), kInitNoKan);
}

}  // namespace
}  // namespace durvin
