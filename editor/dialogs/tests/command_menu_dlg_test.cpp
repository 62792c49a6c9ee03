// The spoken menu by keys alone: the grid it lays out, the title reading
// spoken once, the arrow keys and Space moving through the buttons, and the
// choices by braille key letter, hot character, Enter and Esc.
#include "editor/dialogs/command_menu_dlg.h"

#include <vector>

#include "editor/dialogs/tests/desk_fixture.h"

namespace {

using namespace dialogs_test;

class CommandMenuTest : public DialogDesk {
protected:
    void SetUp() override {
        DialogDesk::SetUp();
        const char* const rows[][2] = {
            {"&Q:終了", "q  ｼｭｰﾘｮｰ"},   {"&A:追加", "a  ﾂｲｶ"},  {"&B:戻す", "b  ﾓﾄﾞｽ"},
            {"&D:削除", "d  ｻｸｼﾞｮ"},  {"&-:戻る", "-  ﾓﾄﾞﾙ"},
        };
        items_.resize(5);
        for (int i = 0; i < 5; ++i) SetCommandMenuItem(items_[i], i, rows[i][0], rows[i][1]);
    }
    void OpenMenu(int rows, int cols, int select, bool table = true) {
        Open([=, this] {
            auto* d = new CCommandMenuDlg(nullptr);
            d->m_strCaption = "編集";
            d->m_strTitleReading = "ﾍﾝｼｭｰ";
            d->m_pItems = table ? items_.data() : nullptr;
            d->m_iItems = 5;
            d->m_iRows = rows;
            d->m_iCols = cols;
            d->m_iSelect = select;
            return d;
        });
    }
    CCommandMenuDlg& Menu() { return Dialog<CCommandMenuDlg>(); }
    std::vector<CommandMenuItem> items_;
};

// Five items in two rows of three: the buttons laid out, the rest hidden,
// the title read first; the key letter of the fourth item chooses it.
TEST_F(CommandMenuTest, GridAndKeyLetter) {
    OpenMenu(2, 3, 0);
    ASSERT_TRUE(Open());
    EXPECT_EQ(desk().Text(hwnd), "編集");
    const int shown[] = {1061, 1062, 1063, 1065, 1066};
    for (int id = 1061; id <= 1084; ++id) {
        const bool visible = std::find(std::begin(shown), std::end(shown), id) != std::end(shown);
        EXPECT_EQ(desk().Visible(Item(id)), visible) << id;
    }
    EXPECT_EQ(desk().Text(Item(1065)), "&D:削除");
    EXPECT_EQ(FocusId(), 1061);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"stop", "say ﾍﾝｼｭｰ  q  ｼｭｰﾘｮｰ", "show ﾍﾝｼｭｰ  q  ｼｭｰﾘｮｰ|0|0"}));
    // A move speaks only the item; the display keeps the title.
    desk().PressKey(VK_RIGHT);
    EXPECT_EQ(FocusId(), 1062);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"stop", "say a  ﾂｲｶ", "show ﾍﾝｼｭｰ  a  ﾂｲｶ|0|0"}));
    desk().Chord({kDot1, kDot4, kDot5});  // ⠙ d
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Menu().m_iSelect, 3);
    EXPECT_EQ(rec.Take("char"), (std::vector<std::string>{"char 64"}));
}

TEST_F(CommandMenuTest, ArrowsWrapWithinTheGrid) {
    OpenMenu(2, 3, 2);  // the third item: button 1063, row 0
    ASSERT_EQ(FocusId(), 1063);
    struct Step {
        BYTE key;
        int focus;
    };
    const Step steps[] = {
        {VK_DOWN, 1061 + 2},  // row 1 has no button in column 2: back to row 0
        {VK_UP, 1063},        // from row 0 to the lowest visible button: none below, stays
        {VK_LEFT, 1062},
        {VK_DOWN, 1066},
        {VK_DOWN, 1062},      // past the last row: row 0
        {VK_UP, 1066},        // from row 0 up to the lowest visible one
        {VK_RIGHT, 1061},     // Right on the last item button: the first
        {VK_LEFT, 1066},      // Left on the first: the last item button
    };
    for (const Step& s : steps) {
        desk().PressKey(s.key);
        EXPECT_EQ(FocusId(), s.focus) << int(s.key);
    }
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Menu().m_iSelect, 4);
}

// Space on the full keyboard steps through the visible buttons; the hot
// character "-" chooses its item at once.
TEST_F(CommandMenuTest, SpaceAndHotCharacterOnTheFullKeyboard) {
    theApp.SetInputMode(6);
    OpenMenu(2, 3, 9);  // beyond the table: the first button
    EXPECT_EQ(FocusId(), 1061);
    for (int id : {1062, 1063, 1065, 1066, 1061}) {
        desk().PressKey(VK_SPACE);
        EXPECT_EQ(FocusId(), id);
    }
    desk().PressKey(0xBD);  // "-"
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Menu().m_iSelect, 4);
}

TEST_F(CommandMenuTest, EscAndRefusedTables) {
    OpenMenu(2, 3, 1);
    desk().Chord({kDot1, kDot2, kDot3, kDot4});  // ⠏ p: no item's letter
    EXPECT_EQ(rec.Take("beep"), (std::vector<std::string>{"beep 1"}));
    desk().PressKey(VK_ESCAPE);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(Menu().m_iSelect, 1);
    EXPECT_EQ(CurrentCharMode(), 0);  // the modes are back

    rec.Take();
    OpenMenu(2, 3, 0, false);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(rec.Take("say").empty());
    OpenMenu(0, 3, 0);
    EXPECT_EQ(result, IDCANCEL);
}

// Names longer than their 32-byte field end before a character that would
// be cut in two.
TEST_F(CommandMenuTest, ItemTextsAreCutWhole) {
    CommandMenuItem item;
    const std::string label = "&1:" + std::string(15, 'x') + "点字印刷の設定";  // 18 bytes, then 2-byte characters
    SetCommandMenuItem(item, 0, label.c_str(), "1  ｽﾋﾟｰﾄﾞ 1");
    EXPECT_EQ(std::string(item.label), "&1:" + std::string(15, 'x') + "点字印刷の設");
    EXPECT_EQ(std::string(item.speech), "1  ｽﾋﾟｰﾄﾞ 1");
}

}  // namespace
