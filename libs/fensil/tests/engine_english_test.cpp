// English inside kana braille: foreign words, passages, capitals, computer
// braille, NABCC and the grade 2 contraction pass.
#include "libs/fensil/tests/engine_fixture.h"

namespace fensil_test {
namespace {

TEST_F(EngineTest, Grade1ForeignWordsAndPassages) {
    const Case cases[] = {
        {u"ｱ pen ｲ", u"⠁ ⠰⠏⠑⠝ ⠃", "a single word takes the foreign-letter sign"},
        {u"pcｶ", u"⠰⠏⠉⠤⠡", "a kana right after a foreign word takes the connector"},
        {u"ｱ New York ｲ", u"⠁ ⠦⠠⠝⠑⠺ ⠠⠽⠕⠗⠅⠴ ⠃", "two words are a passage, closed before the kana"},
        {u"ab 1a cd", u"⠦⠁⠃ ⠼⠁⠰⠁ ⠉⠙⠴", "a-j after a number in a passage; closed at the end"},
        {u"ab cd ef\n", u"⠦⠁⠃ ⠉⠙ ⠑⠋⠴\r", "a line feed closes the passage first"},
        {u"ab cd?", u"⠦⠁⠃ ⠉⠙⠦⠴", "the question mark inside a passage"},
        {u"ｱ?", u"⠁⠢", "the question mark in Japanese"},
        {u"TOKYO", u"⠰⠠⠠⠞⠕⠅⠽⠕", "a word in capitals takes the double capital sign"},
        {u"Tokyo", u"⠰⠠⠞⠕⠅⠽⠕", "one capital, one capital sign"},
        {u"TVs", u"⠰⠠⠞⠠⠧⠎", "one capital then a small letter: single signs"},
        {u"1:2", u"⠼⠁⠐⠂⠼⠃", "a colon after a digit: two cells, the number ends"},
        {u"pen-ｶ", u"⠰⠏⠑⠝⠤⠡", "a hyphen after a letter ends the foreign word"},
    };
    for (const Case& c : cases) EXPECT_EQ(Joined(c.text), Cells(c.glyphs)) << c.why;
}

TEST_F(EngineTest, StartLanguageContinuesAPassage) {
    settings.nStartLanguage = 1;
    const Case c = {u"ab ｱ", u"⠁⠃⠴ ⠁", "no opening mark; the blank before kana closes it"};
    EXPECT_EQ(Joined(c.text), Cells(c.glyphs)) << c.why;
}

TEST_F(EngineTest, ComputerBrailleAndNabcc) {
    settings.nEnglishMode = 1;
    const Case computer[] = {
        {u"a+b", u"⠁⠬⠃⠠⠴", "the text is a computer-braille passage closed with 6, 356"},
        {u"a_b", u"⠁⠐⠤⠃⠠⠴", "the underscore is 5, 36 as everywhere else"},
        {u"a?", u"⠁⠐⠦⠠⠴", "question mark in computer braille"},
    };
    for (const Case& c : computer) EXPECT_EQ(Joined(c.text), Cells(c.glyphs)) << c.why;
    settings.nEnglishMode = 4;
    const Case nabcc = {u"A1a", u"⠁⠂⠁", "one NABCC cell a character, no signs"};
    EXPECT_EQ(Joined(nabcc.text), Cells(nabcc.glyphs)) << nabcc.why;
}

TEST_F(EngineTest, Grade2ContractsInKanaBraille) {
    settings.nEnglishMode = 5;
    const Case cases[] = {
        {u"the boy and the girl", u"⠮ ⠃⠕⠽ ⠯⠮ ⠛⠊⠗⠇", "no opening mark; joined and the"},
        {u"to be", u"⠖⠆", "to joins the next word"},
        {u"1.5 ab", u"⠼⠁⠨⠑ ⠁⠃", "decimal point 46 inside a grade 2 passage"},
    };
    for (const Case& c : cases) EXPECT_EQ(Joined(c.text), Cells(c.glyphs)) << c.why;
}

TEST(ContractionPass, WordsAsTheRulesWriteThem) {
    using E = fensil::CKanaToBrailleEngine;
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"the boy and the girl", u"⠮ boy ⠯⠮ girl"},
        {u"to be", u"⠖⠆"},
        {u"Tokyo", u"⠠Tokyo"},
        {u"TOKYO", u"⠠⠠TOKYO"},
        {u"learn", u"le⠜n"},
        {u"head", u"h⠂d"},
        {u"ought", u"⠳⠣t"},
        {u"and a", u"⠯a"},
        {u"you", u"y"},
        {u"into it", u"⠔⠖x"},
        {u"singing", u"s⠬⠬"},
        {u"ｱ the ｲ", u"ｱ ⠦⠮⠴ ｲ"},
    };
    for (const auto& [text, want] : cases) {
        std::u16string got = E::ContractEnglishWords(text, 0);
        EXPECT_TRUE(got == want) << "case " << &text - &cases[0].first;
    }
}

TEST(EnglishDetection, PassagesAndStarts) {
    using E = fensil::CKanaToBrailleEngine;
    EXPECT_EQ(E::DetectEnglishText(u"  "), 0);
    EXPECT_EQ(E::DetectEnglishText(u"hello"), 0);
    EXPECT_EQ(E::DetectEnglishText(u"hello world"), 1);
    EXPECT_EQ(E::DetectEnglishText(u"a@b"), 2);
    EXPECT_TRUE(E::IsEnglishPassage(u"New York", 0));
    EXPECT_FALSE(E::IsEnglishPassage(u"ABC 123", 0)) << "the word after the blank has no letter";
    EXPECT_FALSE(E::IsEnglishPassage(u"pen \uFF71", 0));
}

}  // namespace
}  // namespace fensil_test
