// The generated line tables, read by the engine beside the fixture kana table.
#include "libs/fensil/tests/engine_fixture.h"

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
