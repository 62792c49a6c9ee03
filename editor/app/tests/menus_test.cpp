// The two menu bars: their popups in order, the items the frames handle, and
// the exit texts that differ between them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "editor/app/menus.h"

namespace {

std::vector<std::string> BarPopups(UINT id) {
    std::vector<std::string> out;
    for (const auto& row : MenuRows(id))
        if (row.depth == 0) out.emplace_back(row.text);
    return out;
}

const MenuItemDef* Find(UINT menu, UINT id) {
    for (const auto& row : MenuRows(menu))
        if (row.id == id) return &row;
    return nullptr;
}

TEST(Menus, PopupsStandInTheirBarPositions) {
    EXPECT_EQ(BarPopups(kIdrMainFrame), (std::vector<std::string>{"ﾌｧｲﾙ(&F)", "表示(&V)", "ﾍﾙﾌﾟ(&H)"}));
    const auto doc = BarPopups(kIdrTavType);
    ASSERT_EQ(doc.size(), 11u);
    EXPECT_EQ(doc[0], "ﾌｧｲﾙ(&F)");
    EXPECT_EQ(doc[9], "ｳｨﾝﾄﾞｳ(&W)");
    EXPECT_EQ(doc[10], "ﾍﾙﾌﾟ(&H)");
    EXPECT_TRUE(MenuRows(130).empty());
}

TEST(Menus, ExitTextsDifferAndRecentListIsGrayed) {
    ASSERT_NE(Find(kIdrMainFrame, 57665), nullptr);
    EXPECT_STREQ(Find(kIdrMainFrame, 57665)->text, "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)");
    EXPECT_STREQ(Find(kIdrTavType, 57665)->text, "ドルフェの終了(&X)");
    EXPECT_EQ(Find(kIdrTavType, 57616)->kind, kGrayed);
    EXPECT_STREQ(Find(kIdrTavType, 57603)->text, "上書き保存(&S)\tCtrl+S");
    EXPECT_STREQ(Find(kIdrTavType, 32826)->text, "ローマ字(&R)");
}

TEST(Menus, RowsAreWellFormed) {
    for (UINT menu : {kIdrMainFrame, kIdrTavType}) {
        SCOPED_TRACE(menu);
        std::set<UINT> ids;
        int depth = -1;
        const auto rows = MenuRows(menu);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto& row = rows[i];
            EXPECT_LE(row.depth, depth + 1) << i;  // never deeper than one below its popup
            if (row.kind == kPopup) {
                EXPECT_EQ(row.id, 0u);
                ASSERT_LT(i + 1, rows.size());
                EXPECT_EQ(rows[i + 1].depth, row.depth + 1) << row.text;  // popups are not empty
            } else if (row.text) {
                EXPECT_TRUE(ids.insert(row.id).second) << row.id;  // each command once per bar
            }
            depth = row.depth;
        }
    }
}

}  // namespace
