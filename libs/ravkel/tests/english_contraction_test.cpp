#include <gtest/gtest.h>

#include "libs/ravkel/english_contraction.h"

namespace {

using namespace ravkel;

std::u16string Contract(const std::u16string& reading) {
    std::u16string map, out, outMap;
    for (std::size_t i = 0; i < reading.size(); ++i) map += static_cast<char16_t>(i + 1);
    ContractEnglishWords(reading, map, out, outMap);
    EXPECT_EQ(out.size(), outMap.size());
    return out;
}

// Expected braille written from the English grade 2 rules.
TEST(ContractEnglishWords, WordsOfPureEnglish) {
    struct Case { const char16_t* reading; const char16_t* contracted; };
    const Case cases[] = {
        {u"the book", u"⠮ book"},    // the: group sign; book: no sign, no indicators
        {u"enough", u"⠢"},           // whole-word sign
        {u"to go", u"⠖g"},           // joined word sign takes the blank
        {u"been", u"be⠢"},           // no be prefix for been; en inside
        {u"and the", u"⠯⠮"},         // joinable words written unspaced
        {u"and a", u"⠯a"},           // a single letter joins a joinable word
        {u"Tom", u"⠠Tom"},
        {u"NHK", u"⠠⠠NHK"},
        {u"The", u"⠠⠮"},
        {u"reading", u"r⠂d⠬"},       // ea inside a word, ing at its end
        {u"near", u"ne⠜"},           // no ea before r
        {u"nation", u"n⠠n"},
        {u"mother", u"⠐m"},
        {u"conceive", u"⠒cv"},
        {u"discover", u"⠲cov⠻"},     // dis at a word's start, er inside
        {u"ebb", u"ebb"},            // bb needs a letter after it
        {u"rabbit", u"ra⠆it"},
        {u"to.", u"to."},            // no blank to join to: to stays as written
        {u"(the)", u"(⠮)"},
    };
    for (const Case& c : cases) EXPECT_EQ(Contract(c.reading), c.contracted) << "case " << &c - cases;
}

TEST(ContractEnglishWords, EnglishInsideJapaneseGetsPassageIndicators) {
    struct Case { const char16_t* reading; const char16_t* contracted; };
    const Case cases[] = {
        // ⠦ before the word, ⠴ before the Japanese that follows
        {u"ｺﾚﾜ book ﾃﾞｽ", u"ｺﾚﾜ ⠦book⠴ ﾃﾞｽ"},
        {u"ｺﾚﾜ The book ﾃﾞｽ", u"ｺﾚﾜ ⠦⠠⠮ book⠴ ﾃﾞｽ"},
        // English after the Japanese again opens again
        {u"ｱ go ｲ go", u"ｱ ⠦g⠴ ｲ ⠦g"},
    };
    for (const Case& c : cases) EXPECT_EQ(Contract(c.reading), c.contracted) << "case " << &c - cases;
}

TEST(ContractEnglishWords, UnitsTakeThePositionOfTheirWordsFirstLetter) {
    std::u16string out, outMap;
    const std::u16string expected = u"x ⠢";
    ContractEnglishWords(u"x enough", {1, 2, 3, 4, 5, 6, 7, 8}, out, outMap);
    EXPECT_EQ(out, expected);
    EXPECT_EQ(outMap, (std::u16string{1, 2, 3}));
}

TEST(ContractWord, WordStartAndInsideUseDifferentRows) {
    struct Case { const char16_t* word; bool start; std::size_t used; const char16_t* value; };
    const Case cases[] = {
        {u"into", true, 5, u"⠔⠖"},  // joined: the word and the blank after it
        {u"in", true, 2, u"⠔"},
        {u"ing", false, 3, u"⠬"},
        {u"ing", true, 2, u"⠔"},    // no final sign at a word's start
        {u"xyz", true, 0, u""},
        {u"ea", false, 0, u""},     // a middle sign needs letters after it
    };
    for (const Case& c : cases) {
        std::u16string value;
        EXPECT_EQ(ContractWord(c.word, value, c.start), c.used);
        EXPECT_EQ(value, c.value);
    }
    EXPECT_TRUE(IsJoinableWord(u"with"));
    EXPECT_FALSE(IsJoinableWord(u"to"));
}

TEST(EnglishTests, ReadingPassageCapitalsAndDigitGroups) {
    EXPECT_TRUE(IsEnglishReading(u"  the book"));
    EXPECT_TRUE(IsEnglishReading(u""));
    EXPECT_TRUE(IsEnglishReading(u"a b c ｱ"));   // two word gaps before the Japanese
    EXPECT_FALSE(IsEnglishReading(u"book ｱ"));
    EXPECT_FALSE(IsEnglishReading(u"ｱ a b c"));

    EXPECT_TRUE(IsEnglishPassageAt(u"good morning", false));
    EXPECT_FALSE(IsEnglishPassageAt(u"good ｱｻ", false));
    EXPECT_FALSE(IsEnglishPassageAt(u"good", false));
    EXPECT_TRUE(IsEnglishPassageAt(u"はgood day", true));  // from the kana before the word
    EXPECT_TRUE(IsEnglishPassageAt(u"はｇｏｏｄ ｄａｙ", true));

    EXPECT_TRUE(CapitalRun(u"NHK", 1));
    EXPECT_FALSE(CapitalRun(u"Tom", 1));
    EXPECT_TRUE(CapitalRun(u"om", 0));
    EXPECT_FALSE(CapitalRun(u"Om", 0));

    EXPECT_TRUE(IsThreeDigitGroup(u"000"));
    EXPECT_FALSE(IsThreeDigitGroup(u"00"));
    EXPECT_FALSE(IsThreeDigitGroup(u"0000"));

    EXPECT_TRUE(HasNonAscii(u"a ｱ"));
    const std::u16string braille = u"a ⠮ “b”";
    EXPECT_FALSE(HasNonAscii(braille));
    EXPECT_TRUE(JapaneseFollows(u"  (ｱ"));
    EXPECT_FALSE(JapaneseFollows(u" ａ"));  // a full-width letter reads as English
    EXPECT_FALSE(JapaneseFollows(u" "));

    std::u16string text = u"xBook";
    std::u16string word;
    EXPECT_FALSE(ExtractEnglishWord(text.c_str(), text.c_str() + 1, word, false));
    EXPECT_EQ(word, u"book");
    EXPECT_TRUE(ExtractEnglishWord(text.c_str(), text.c_str(), word, false));
    EXPECT_EQ(word, u"xbook");
}

}  // namespace
