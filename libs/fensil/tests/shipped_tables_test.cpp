// The generated line tables, read by the engine beside the fixture kana table.
#include "libs/fensil/tests/engine_fixture.h"

#include <vector>

#include "platform/core/files.h"

namespace fensil_test {
namespace {

TEST_F(EngineTest, ShippedSymbolAndKanjiTables) {
    for (const char* name : {"kigou.txt", "6tenu.dat", "8tenu.dat"}) {
        ASSERT_TRUE(CopyFile(plat::JoinPath(TAV_STAGE_DIR, name), plat::JoinPath(folder, name))) << name;
    }
    ASSERT_EQ(engine.Start(folder), 0);
    settings.nBrailleKind = 1;
    const Case symbols = {u"「、」", u"⠤⠰⠤", "brackets and the comma from the symbol table"};
    EXPECT_EQ(Joined(symbols.text), Cells(symbols.glyphs)) << symbols.why;

    settings.nBrailleKind = 2;
    std::string mountain = Joined(u"山");
    if (plat::ReadFile(plat::JoinPath(folder, "8tenu.dat"))->size() <= 2) {
        GTEST_SKIP() << "built without the kantenji table";
    }
    ASSERT_FALSE(mountain.empty());
    EXPECT_TRUE(mountain.front() & 0x40) << "the first cell of a kanji carries dot 7";
    EXPECT_TRUE(mountain.back() & 0x80) << "the last carries dot 8";
    EXPECT_EQ(Joined(u"、"), "\x30") << "punctuation is not framed";
}

// Eight-dot kanji braille over the shipped tables, the cells written from the
// Japanese braille rules (kana cells in eight-dot output are the bare six-dot
// patterns).
TEST(ShippedEightDot, SymbolsKanaAndLineEnds) {
    fensil::CKanaToBrailleEngine engine;
    ASSERT_EQ(engine.Start(TAV_STAGE_DIR), 0);
    BrailleSettings settings;
    settings.nLineCells = 32;
    settings.nBrailleKind = 2;
    struct EightCase {
        std::u16string text;
        std::vector<std::u16string> lines;
        const char* why;
    };
    const EightCase cases[] = {
        {u"？", {u"⠢"}, "the question mark is 26"},
        {u"・", {u"⠐"}, "the middle dot is 5"},
        {u"～", {u"⠤⠤"}, "the wave dash is 36-36"},
        {u"「あ」、い", {u"⠤⠁⠤⠰ ⠃"}, "the brackets are 36 as in kana braille, the comma 56 and a blank"},
        {u"ぬのやまゆき\n", {u"⠍⠎⠌⠵⠬⠣\r"}, "ぬ and や are cells, and one paragraph end closes the line"},
        {u"やま\fぬの\n", {u"⠌⠵\f⠍⠎\r"}, "a page end, then a paragraph end: a line end breaks no line"},
        {u"やま\f\n", {u"⠌⠵\f\r"}, "a page end with its line end closes one line"},
        {u"ぬの やま", {u"⠍⠎ ⠌⠵"}, "a blank between kana words is one blank cell"},
        {u"ぬの　やま", {u"⠍⠎ ⠌⠵"}, "as the ideographic space is"},
    };
    for (const EightCase& c : cases) {
        int n = engine.Convert(c.text, settings);
        ASSERT_EQ(n, static_cast<int>(c.lines.size())) << c.why;
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(engine.Line(i))), EightDot(c.lines[i])) << c.why;
        }
    }
    // Six-dot output keeps its end marks.
    settings.nBrailleKind = 1;
    const std::string sixDot = Cells(u"⠍⠎\r");
    ASSERT_EQ(engine.Convert(u"ぬの\n", settings), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(engine.Line(0))), sixDot);
}

}  // namespace
}  // namespace fensil_test

namespace fensil_test {
namespace {

// The shipped kana table, with cells written from the Japanese braille rules.
TEST(ShippedKanaTable, WordsAsTheRulesWriteThem) {
    fensil::CKanaToBrailleEngine engine;
    ASSERT_EQ(engine.Start(TAV_STAGE_DIR), 0);
    BrailleSettings settings;
    settings.nLineCells = 32;
    const Case cases[] = {
        {u"ｷﾞｬｸ", u"⠘⠡⠩", "voiced contracted sound ぎゃ is 45-16"},
        {u"ｶﾞｯｺｳ", u"⠐⠡⠂⠪⠉", "がっこう"},
        {u"3,000ｴﾝ", u"⠼⠉⠄⠚⠚⠚⠤⠋⠴", "group mark in a number, connector before the a-row ｴ"},
        {u"50%", u"⠼⠑⠚⠰⠏", "the percent sign is 56-1234"},
        {u"CD", u"⠰⠠⠠⠉⠙", "a word of capitals takes the double capital sign"},
        {u"Tｼｬﾂ", u"⠰⠠⠞⠤⠈⠱⠝", "a kana after a foreign word takes the connector 36"},
    };
    for (const Case& c : cases) {
        int n = engine.Convert(c.text, settings);
        ASSERT_EQ(n, 1);
        std::string got(reinterpret_cast<const char*>(engine.Line(0)));
        EXPECT_EQ(got, Cells(c.glyphs)) << c.why;
    }
}

}  // namespace
}  // namespace fensil_test
