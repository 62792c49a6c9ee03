// The spoken names of characters and the readings of the menu items: every
// item of both menu bars has one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/app/menus.h"
#include "editor/app/tav_app.h"
#include "platform/core/files.h"

namespace {

// Walks the rows of a menu resource, giving each item's path.
std::vector<std::string> MenuPaths(UINT menuId) {
    std::vector<std::string> paths;
    std::vector<std::string> stack;
    for (const MenuItemDef& row : MenuRows(menuId)) {
        if (!row.text) continue;  // separator
        // Cutting the stack to the row's depth drops earlier siblings and their children but keeps
        // the parents: after "A" at depth 0 and "B" at depth 1, a row "C" at depth 1 leaves only
        // "A" and gives "A\C". A depth may exceed the previous row's by one at most, or resize
        // would insert blank parts.
        stack.resize(static_cast<std::size_t>(row.depth));
        stack.push_back(row.text);
        std::string path;
        // Each part keeps its access letter and any tab with a shortcut, because the lookup
        // compares this text too.
        for (const std::string& part : stack) path += (path.empty() ? "" : "\\") + part;
        paths.push_back(path);
    }
    return paths;
}

TEST(MenuReadings, EveryItemOfBothMenuBarsHasAReading) {
    for (UINT menu : {kIdrMainFrame, kIdrTavType}) {
        const std::vector<std::string> paths = MenuPaths(menu);
        // Without this check an empty menu would pass, as the loop below would have nothing to
        // test.
        ASSERT_GT(paths.size(), 10u) << menu;
        for (const std::string& path : paths) {
            std::string reading;
            EXPECT_TRUE(theApp.FindVMenu(path, reading)) << menu << ": " << path;
            EXPECT_FALSE(reading.empty()) << path;
        }
    }
}

TEST(MenuReadings, LookupByWholePath) {
    struct Case {
        const char* path;
        bool found;
        const char* reading;
    };
    const Case cases[] = {
        {"ﾌｧｲﾙ(&F)", true, "ﾌｧｲﾙ  f"},
        {"ﾌｧｲﾙ(&F)\\開く(&O)...\tCtrl+O", true, "ﾋﾗｸ  o"},
        {"ﾌｧｲﾙ(&F)\\開く(&O)...", false, ""},  // a path that only starts an entry
        {"ﾌｧｲﾙ", false, ""},
        {"", false, ""},
        {"ｼｽﾃﾑ ﾒﾆｭｰ\\閉じる(&C)\tAlt+F4", true, "ﾄｼﾞﾙ  c"},
        {"ﾌｧｲﾙ(&F)\\ディスクの初期化...", true, "ﾃﾞｨｽｸﾉ ｼｮｷｶ"},  // no access letter, no ending
    };
    for (const Case& c : cases) {
        std::string reading;
        EXPECT_EQ(theApp.FindVMenu(c.path, reading) != 0, c.found) << c.path;
        // The reading is compared only on success, so what a failed lookup leaves in the string is
        // not tested.
        if (c.found) {
            EXPECT_EQ(reading, c.reading) << c.path;
        }
    }
}

TEST(CharacterNames, HalfWidthNames) {
    struct Case {
        BYTE c;
        const char* name;  // null: none
    };
    // Codes follow JIS X 0201, where 0x5C is the yen sign, 0x7E the overline and 0xA6 to 0xDF hold
    // the half-width kana and their marks; 0xE0 lies just past them.
    const Case cases[] = {
        {'A', "ﾊﾝｶｸ ｵｵﾓｼﾞ ｱﾙﾌｧﾉ A"},
        {'z', "ﾊﾝｶｸ ｺﾓｼﾞ ｾﾞﾌﾞﾗﾉ z"},
        {'7', "ﾊﾝｶｸ ｽｰｼﾞﾉ 7"},
        {' ', "ﾊﾝｶｸ ｽﾍﾟｰｽ"},
        {'\\', "ﾊﾝｶｸ ｷｺﾞｰﾉ ｴﾝﾏｰｸ"},
        {'~', "ﾊﾝｶｸ ｷｺﾞｰﾉ ｵｰﾊﾞﾗｲﾝ"},
        {0xB1, "ﾊﾝｶｸ ｶﾅ ｱｻﾋﾉ ｱ"},
        {0xDD, "ﾊﾝｶｸ ｶﾅ ｵｼﾏｲﾉ ﾝ"},
        {0xA6, "ﾊﾝｶｸ ｶﾅ ｵﾜﾘﾉ ｦ"},
        {0xA7, "ﾊﾝｶｸ ｶﾅ ｺﾓｼﾞ ｱｻﾋﾉ ｱ"},
        {0xAC, "ﾊﾝｶｸ ｶﾅ ﾔﾏﾄﾉ ﾔﾉ ｺﾓｼﾞﾉ ﾔ"},
        {0xAF, "ﾊﾝｶｸ ｶﾅ ﾂﾙｶﾒﾉ ﾂﾉ ｺﾓｼﾞﾉ ﾂ"},
        {0xDE, "ﾊﾝｶｸ ｷｺﾞｰﾉ ﾀﾞｸﾃﾝ"},
        {0x7F, nullptr},
        {0x1F, nullptr},
        {0xE0, nullptr},
    };
    for (const Case& c : cases) {
        std::string name;
        // The cast makes a failure print the code as a number instead of a raw character.
        EXPECT_EQ(CTavApp::GetHalfCharName(c.c, name) != 0, c.name != nullptr) << int(c.c);
        if (c.name) {
            EXPECT_EQ(name, c.name) << int(c.c);
        }
    }
}

TEST(CharacterNames, Descriptions) {
    struct Case {
        int mode;
        const char* text;
        const char* said;
    };
    // Mode 1 gives the full name, mode 0 a short form of the first character alone. Small tsu is
    // said with its full-size letter, while the other small kana here stay small.
    const Case cases[] = {
        {1, "A", "ﾊﾝｶｸ ｵｵﾓｼﾞ ｱﾙﾌｧﾉ A"},
        {0, "Abc", "A"},
        {0, "ｰ", "ﾁｮｰｵﾝ"},
        {0, "ｯ", "ｺﾓｼﾞ  ﾂ"},
        {0, "ｬ", "ｺﾓｼﾞ  ｬ"},
        {0, "っ", "ｺﾓｼﾞ  つ"},
        {0, "ッ", "ｺﾓｼﾞ  ツ"},
        {0, "ぁ", "ｺﾓｼﾞ  ぁ"},
    };
    for (const Case& c : cases) {
        // Starts as true so that the check below proves the call cleared it.
        bool mustHear = true;
        EXPECT_EQ(theApp.DescribeCharText(c.mode, c.text, &mustHear), c.said) << c.text;
        EXPECT_FALSE(mustHear) << c.text;
    }
}

// The shipped detailed-reading list speaks the dots of each cell code.
TEST(CharacterNames, ShippedCellReadings) {
    plat::SetProgramFolder(TAV_STAGE_DIR);
    // The program folder must be set before this call, which fills the table checked below.
    ASSERT_EQ(theApp.LoadYomiTbl(), 1);
    plat::SetProgramFolder("");
    // The index is 0x80 plus the dots' bits: 0x9A is 0x80 + 0x02 + 0x08 + 0x10, dots 2, 4 and 5.
    // Dot 6 adds 0x60, hence 0xE0 for it alone and 0xFF for all six.
    EXPECT_EQ(theApp.m_strYomi[0x81], "ｲﾁ ﾉ ﾃﾝ");                     // ⠁
    EXPECT_EQ(theApp.m_strYomi[0x9A], "ﾆ ﾖﾝ ｺﾞ ﾉ ﾃﾝ");                // ⠚
    EXPECT_EQ(theApp.m_strYomi[0xFF], "ｲﾁ ﾆ ｻﾝ ﾖﾝ ｺﾞ ﾛｸ ﾉ ﾃﾝ");      // ⠿
    EXPECT_EQ(theApp.m_strYomi[0xE0], "ﾛｸ ﾉ ﾃﾝ");                     // ⠠
    EXPECT_EQ(theApp.m_strYomi[0x20], "ﾏｽｱｹ");
    EXPECT_EQ(theApp.m_strYomi['A'], "");
}

}  // namespace
