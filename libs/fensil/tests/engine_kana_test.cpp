// Kana braille: syllables, marks, contracted sounds, numbers and punctuation.
#include "libs/fensil/tests/engine_fixture.h"

namespace fensil_test {
namespace {

TEST_F(EngineTest, KanaTextBecomesCells) {
    const Case cases[] = {
        {u"ｱｲｳ", u"⠁⠃⠉", "plain kana"},
        {u"ｶﾞｷﾞ", u"⠐⠡⠐⠣", "voiced kana take their voiced entries"},
        {u"ﾊﾟ", u"⠠⠥", "semi-voiced kana"},
        {u"ｳﾞ", u"⠐⠉", "ｳ is the first kana the voiced mark joins"},
        {u"ｱﾞ", u"⠁⠘⠂", "a voiced mark that joins nothing stands alone as 45, 2"},
        {u" ﾟｱ", u"  ⠁", "a lone semi-voiced mark is dropped (after the indent)"},
        {u"ｷｬ", u"⠈⠡", "a contracted sound is one entry"},
        {u"ｷﾞｬ", u"⠘⠡", "voiced syllable and ｬ: the entry 360 + 40 above ｷ"},
        {u"ﾋﾟｬ", u"⠨⠥", "semi-voiced syllable and ｬ"},
        {u"ﾃｨ", u"⠈⠗", "special sound with a small vowel"},
        {u"ﾃﾞｨ", u"⠘⠗", "voiced special sound"},
        {u"ﾇｬ", u"⠍⠌", "a small kana without a combination keeps its own cells"},
        {u"ｬ", u"⠌", "a small kana with nothing before it"},
        {u"ｱ\x19ｬ", u"⠁⠘⠡", "a prepared voiced syllable combines with the small kana after it"},
        {u"ｱ\x19", u"⠁⠣", "alone it is the plain kana"},
        {u"ｱ\rｲ", u"⠁⠃", "a carriage return is dropped"},
    };
    for (const Case& c : cases) EXPECT_EQ(Joined(c.text), Cells(c.glyphs)) << c.why;
}

TEST_F(EngineTest, NumbersTakeTheNumberSignAndItsMarks) {
    const Case cases[] = {
        {u"123", u"⠼⠁⠃⠉", "one number sign for a run of digits"},
        {u"3,000", u"⠼⠉⠄⠚⠚⠚", "a comma before exactly three digits is the group mark"},
        {u"3,00", u"⠼⠉⠂⠼⠚⠚", "otherwise the comma ends the number and a new one starts"},
        {u"3,0000", u"⠼⠉⠂⠼⠚⠚⠚⠚", "four digits after the comma are no group"},
        {u"1.5", u"⠼⠁⠂⠑", "decimal point between digits"},
        {u"3ｱ", u"⠼⠉⠤⠁", "connector before an a-row kana"},
        {u"3ﾘ", u"⠼⠉⠤⠓", "connector before a ra-row kana"},
        {u"3ｶ", u"⠼⠉⠡", "no connector before other kana"},
        {u"1 2", u"⠼⠁ ⠼⠃", "a blank ends the number"},
        {u"1ｶ2", u"⠼⠁⠡⠼⠃", "a kana ends the number"},
    };
    for (const Case& c : cases) EXPECT_EQ(Joined(c.text), Cells(c.glyphs)) << c.why;
}

TEST_F(EngineTest, PunctuationBlanksAndIndent) {
    const Case cases[] = {
        {u" ｱｲ", u"  ⠁⠃", "a leading blank is the paragraph indent of two"},
        {u"  ｱ", u"  ⠁", "two leading blanks stay two"},
        {u"ｱ｡ｲ", u"⠁⠲  ⠃", "two blanks after a full stop"},
        {u"ｱ､ｲ", u"⠁⠰ ⠃", "one blank after a comma"},
        {u"ｱ｡｣", u"⠁⠲", "no blank before a closing bracket (not in the table: no cells)"},
        {u"ｱ｡", u"⠁⠲", "no blank at the end of the text"},
        {u"ｱ\tｲ", u"⠁  ⠃", "a TAB is nTabBlanks + 1 blanks"},
        {u"ｱ\n", u"⠁\r", "a line feed ends the paragraph"},
        {u"ｱ\f", u"⠁\f", "a form feed ends the page"},
        {u"⠁⠀⠃", u"⠁ ⠃", "braille patterns pass as cells, U+2800 as a blank"},
    };
    for (const Case& c : cases) EXPECT_EQ(Joined(c.text), Cells(c.glyphs)) << c.why;
}

TEST_F(EngineTest, WideTextIsNarrowedOnlyWhenAsked) {
    // (Braille glyphs stay out of the assertion macros, which quote their
    // arguments as narrow text.)
    settings.nInputForm = 2;
    const Case narrowed = {u"が\u3000Ａ", u"⠐⠡ ⠰⠠⠁", "が, Ａ and U+3000 narrowed; the capital keeps its sign"};
    EXPECT_EQ(Joined(narrowed.text), Cells(narrowed.glyphs)) << narrowed.why;
    settings.nInputForm = 0;
    const Case cases[] = {
        {u"かな", u"⠡⠅", "kana are still mapped one at a time"},
        {u"山ｱ", u"⠁", "a kanji in kana braille gives nothing"},
    };
    for (const Case& c : cases) EXPECT_EQ(Joined(c.text), Cells(c.glyphs)) << c.why;
}

TEST_F(EngineTest, CallersTextIsNotRewritten) {
    std::u16string text = u"がっこう the";
    const std::u16string before = text;
    settings.nInputForm = 2;
    settings.nEnglishMode = 5;
    engine.Convert(text, settings);
    EXPECT_EQ(text, before);
}

TEST_F(EngineTest, KanaOutputKeepsCharactersInPlaceOfCells) {
    settings.nDisplayChars = 1;
    const std::pair<std::u16string, std::string> cases[] = {
        {u"ｱ", "\xB1"},
        {u"ｶﾞ", "\xB6\xDE"},
        {u"ｷｬ", "\xB7\xAC"},
        {u"ｷﾞｬ", std::string("\x19\xAC", 2)},
        {u"ﾋﾟｬ", std::string("\x1F\xAC", 2)},
        {u"ｬ", "\x98\xAC"},
        {u"12", "\xFC" "12"},
    };
    for (const auto& [text, bytes] : cases) EXPECT_EQ(Joined(text), bytes);
    settings.nDisplayChars = 2;
    EXPECT_EQ(Joined(u"ｱ?"), "\xB1?") << "kana output also writes the question mark";
    settings.nDisplayChars = 1;
    const std::string question = "\xB1" + Cells(u"⠢");
    EXPECT_EQ(Joined(u"ｱ?"), question) << "kana braille keeps its cells";
}

}  // namespace
}  // namespace fensil_test
