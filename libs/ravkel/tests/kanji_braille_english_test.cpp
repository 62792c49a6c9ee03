// Kanji braille of English words with grade 2 contraction, capitals in the
// detailed reading, and the blank cells of an ideographic space that opens
// an indented text: conversion calls of the library object on small tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libs/ravkel/ravkel_app.h"
#include "libs/ravkel/tests/fixtures.h"
#include "platform/core/files.h"

namespace {

// Letters a..z (and A..Z) with the cells of English braille, 1 + and -,
// ｱ ｶ and ｲ of kana braille; the entries the tests read.
std::string BrailleTable() {
    std::string t(3015, '\0');
    static constexpr unsigned char kLetters[26] = {
        0x01, 0x03, 0x09, 0x19, 0x11, 0x0B, 0x1B, 0x13, 0x0A, 0x1A, 0x05, 0x07, 0x0D,
        0x1D, 0x15, 0x0F, 0x1F, 0x17, 0x0E, 0x1E, 0x25, 0x27, 0x3A, 0x2D, 0x3D, 0x35};
    for (int i = 0; i < 26; ++i) {
        t[(u'a' + i) * 3] = static_cast<char>(kLetters[i]);
        t[(u'A' + i) * 3] = static_cast<char>(kLetters[i]);
    }
    t[u'1' * 3] = 0x01;
    t[u'+' * 3] = 0x16;
    t[u'-' * 3] = 0x24;
    t[(0xFF76 - 0xFEC0) * 3] = 0x21;  // ｶ
    t[(0xFF72 - 0xFEC0) * 3] = 0x03;  // ｲ
    t[(0xFF71 - 0xFEC0) * 3] = 0x01;  // ｱ
    return t;
}

class KanjiBrailleEnglishTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string folder = ravkel_test::WriteFixture("kanji_english", ravkel_test::Fixture{});
        ravkel_test::WriteBytes(plat::JoinPath(folder, "btf.dat"), BrailleTable());
        ASSERT_EQ(app.Init(folder, "/usr/lib/tav/"), 0);  // 山 is ⠫⠹ in the six-dot file
    }

    std::vector<std::u16string> Convert(const std::u16string& text, int mode, int englishMode,
                                        int width = 40, bool indent = false, int detail = 0) {
        return ravkel_test::BrailleLines(app, text, {mode, englishMode, detail, width, indent});
    }
    std::u16string Line(const std::u16string& text, int mode, int englishMode) {
        std::vector<std::u16string> lines = Convert(text, mode, englishMode);
        return lines.empty() ? u"" : lines[0];
    }

    ravkel::CRavkelApp app;
};

// The text's English words are contracted as the generator meets them:
// whole-word, joined and group signs, the blank between two joinable words
// dropped, a joined sign taking its blank along; the indicators and
// capital signs stand before the contracted word.
TEST_F(KanjiBrailleEnglishTest, SixDotKanjiBrailleContractsEnglishWords) {
    struct Case {
        const char16_t* text;
        const char16_t* braille;
    };
    const Case cases[] = {
        {u"山the山", u"⠫⠹⠰⠮⠫⠹"},      // one word: 56, then the group sign of the
        {u"enough山", u"⠰⠢⠫⠹"},       // a whole-word sign
        {u"The山", u"⠰⠠⠮⠫⠹"},         // the capital sign before the contracted word
        {u"sing山", u"⠰⠎⠬⠫⠹"},        // s as it is, then the final sign of ing
        {u"山to go山", u"⠫⠹⠦⠖⠛⠴⠫⠹"},  // a passage: to takes its blank along
        {u"and the山", u"⠦⠯⠮⠴⠫⠹"},    // two joinable words written unspaced
        {u"and go山", u"⠦⠯⠀⠛⠴⠫⠹"},    // a joinable word before another keeps its blank
        {u"to", u"⠰⠞⠕"},              // to with no blank after it is written out
    };
    for (const Case& c : cases) EXPECT_EQ(Line(c.text, 1, 1), c.braille) << (&c - cases);
    // Without contraction the letters stand as they are.
    const std::u16string letters = u"⠫⠹⠰⠞⠓⠑⠫⠹";
    EXPECT_EQ(Line(u"山the山", 1, 0), letters);
}

TEST_F(KanjiBrailleEnglishTest, EightDotKanjiBrailleContractsToo) {
    // 56 and the group sign of the (2346), their dots moved to the host's
    // eight-dot order (bits 1 2 3 4 5 to bits 2 6 4 5 7).
    std::u16string got = Line(u"the", 2, 1);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], 0x2800 + (0x20 | 0x80));
    EXPECT_EQ(got[1], 0x2800 + (0x04 | 0x40 | 0x10 | 0x80));
}

// Computer braille ends a katakana run: the katakana after it takes the
// katakana indicator again (23 ends the run before the letter).
TEST_F(KanjiBrailleEnglishTest, ComputerBrailleEndsTheKatakanaRun) {
    const std::u16string expected = u"⠈⠴⠠⠤⠡⠆⠁⠠⠤⠡";
    EXPECT_EQ(Line(u"カaカ", 1, 2), expected);
}

// Kanji braille with detail: an ASCII digit, letter or symbol in Japanese
// text takes dot 4 before its sign (4 3456, 4 56, 4 236), and so does an
// ASCII letter or symbol that continues English text after Japanese; the
// units of a full-width character take none of these marks.
TEST_F(KanjiBrailleEnglishTest, JapaneseContextMarksOfAsciiCharacters) {
    struct Case {
        const char16_t* text;
        const char16_t* braille;
    };
    const Case cases[] = {
        {u"山1", u"⠫⠹⠈⠼⠁"},     {u"山１", u"⠫⠹⠼⠁"},         {u"山a", u"⠫⠹⠈⠰⠁"},
        {u"山ａ", u"⠫⠹⠰⠁"},     {u"ab　cd", u"⠦⠁⠃⠈⠴⠀⠈⠦⠉⠙"},  // a passage goes on after an
                                                             // ideographic space
        {u"a＋-", u"⠰⠁⠈⠴⠖⠈⠰⠤"},  // a symbol after a foreign letter, in Japanese text
    };
    for (const Case& c : cases) {
        std::vector<std::u16string> lines = Convert(c.text, 1, 0, 40, false, 1);
        ASSERT_EQ(lines.size(), 1u) << (&c - cases);
        EXPECT_EQ(lines[0], c.braille) << (&c - cases);
    }
}

// A katakana after a number takes the katakana indicator as its connector
// and the number goes on to it; with marked passages a letter after that
// kana is marked as a foreign letter once: kanji braille opens English text
// for it anyway, and the extra sign of kana braille is not added.
TEST_F(KanjiBrailleEnglishTest, LetterAfterKanaAfterNumberInMarkedPassages) {
    const std::u16string expected = u"⠼⠁⠈⠴⠠⠤⠁⠆⠰⠁";  // 23 ends the katakana run
    EXPECT_EQ(Line(u"1アa", 1, 4), expected);
}

// In the detailed reading the generator opens English text itself and
// writes capital signs, whatever the English mode: the reading was not
// contracted.
TEST_F(KanjiBrailleEnglishTest, DetailedReadingGetsItsIndicatorsWithContractionOn) {
    // ﾊﾝｶｸ A: of the label only ｶ has cells in this table; then its blank,
    // the foreign-letter sign, the capital sign and a.
    for (int englishMode : {0, 1}) {
        std::vector<std::u16string> lines = Convert(u"A", 0, englishMode, 40, false, 1);
        ASSERT_EQ(lines.size(), 1u);
        const std::u16string expected = u"⠡⠀⠰⠠⠁";
        EXPECT_EQ(lines[0], expected) << englishMode;
    }
}

// An ideographic space that opens an indented kanji braille text gives two
// blank cells, and the continuation lines take their indent from them.
TEST_F(KanjiBrailleEnglishTest, OpeningIdeographicSpaceOfAnIndentedText) {
    struct Case {
        const char16_t* text;
        int mode;
        bool indent;
        const char16_t* braille;
    };
    const Case cases[] = {
        {u"　山", 1, true, u"⠀⠀⠫⠹"},
        {u"　山", 1, false, u"⠀⠫⠹"},
        {u"山　山", 1, true, u"⠫⠹⠀⠫⠹"},  // only at the text's start
        {u"　かい", 0, true, u"⠀⠡⠃"},    // kana braille keeps one
    };
    for (const Case& c : cases) {
        std::vector<std::u16string> lines = Convert(c.text, c.mode, 0, 40, c.indent);
        ASSERT_EQ(lines.size(), 1u) << (&c - cases);
        EXPECT_EQ(lines[0], c.braille) << (&c - cases);
    }
    // Two blanks and nine kanji fill 20 cells; the tenth starts a line
    // indented by the two blanks plus 2.
    std::vector<std::u16string> lines = Convert(u"　山山山山山山山山山山", 1, 0, 20, true);
    ASSERT_EQ(lines.size(), 2u);
    const std::u16string continuation = u"⠀⠀⠀⠀⠫⠹";
    EXPECT_EQ(lines[1], continuation);
}

}  // namespace
