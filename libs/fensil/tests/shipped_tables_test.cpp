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
