// The indent dialog by keys alone: the range and value spoken on opening,
// digits typed with six-key chords and on the keyboard, a count above the
// maximum refused in a voiced box, the display's keys, and Cancel.
#include "editor/dialogs/indent_dlg.h"

#include <vector>

#include "editor/dialogs/tests/desk_fixture.h"

namespace {

using namespace dialogs_test;

constexpr int IDC_INDENT = 1026;

class IndentTest : public DialogDesk {
protected:
    void OpenIndent(int indent, int maximum) {
        Open([=] {
            auto* d = new CIndentDlg(nullptr);
            d->m_iIndent = indent;
            d->m_iMaxIndent = maximum;
            return d;
        });
        ASSERT_TRUE(Open());
    }
    std::string Field() { return desk().Text(Item(IDC_INDENT)); }
    int Indent() { return Dialog<CIndentDlg>().m_iIndent; }
};

// 32 cells per line: the maximum is 16; 17 is refused with its box, 16 taken.
TEST_F(IndentTest, CountAboveTheMaximumIsRefused) {
    OpenIndent(3, 16);
    EXPECT_EQ(desk().Text(hwnd), "インデント設定");
    EXPECT_EQ(desk().Text(Item(1006)), "文字単位 0 ～ 16");
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"stop", "say ﾓｼﾞﾀﾝｲ  0ｶﾗ 16  ｹﾞﾝｻﾞｲﾁ 3",
                                                     "show ｲﾝﾃﾞﾝﾄｽｰ  ｢3 |12|12"}));
    EXPECT_EQ(Selection(IDC_INDENT), std::make_pair(0, 0));
    EXPECT_EQ(theApp.m_bInsertMode, 0);
    EXPECT_EQ(CurrentCharMode(), 1);

    // Overwrite mode: ⠁ 1 replaces the 3, ⠛ 7 follows it.
    desk().Chord({kDot1});
    desk().Chord({kDot1, kDot2, kDot4, kDot5});
    EXPECT_EQ(Field(), "17");
    desk().PressKey(VK_RETURN);
    auto box = desk().MessageBoxShown();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, "インデント数が多すぎます");
    EXPECT_EQ(box->caption, "入力エラー");
    EXPECT_EQ(theApp.m_strMsgVoice, "ｲﾝﾃﾞﾝﾄｽｰｶﾞ ｵｵｽｷﾞﾏｽ");
    EXPECT_EQ(theApp.m_strMsgTenji, "ﾆｭｰﾘｮｸ ｴﾗｰ  ｲﾝﾃﾞﾝﾄｽｰｶﾞ ｵｵｽｷﾞﾏｽ");
    rec.Take();
    desk().AnswerMessageBox(IDOK);
    ASSERT_TRUE(Open());
    EXPECT_EQ(Selection(IDC_INDENT), std::make_pair(0, 2));
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"stop", "say ｹﾞﾝｻﾞｲﾁ 17", "show ｲﾝﾃﾞﾝﾄｽｰ  ｢17 |12|14"}));
    // ⠁ ⠋: 16 typed over the selection.
    desk().Chord({kDot1});
    desk().Chord({kDot1, kDot2, kDot4});
    EXPECT_EQ(Field(), "16");
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Indent(), 16);
    EXPECT_EQ(theApp.m_bInsertMode, 1);
    EXPECT_EQ(CurrentCharMode(), 0);
    EXPECT_EQ(rec.client, nullptr);
}

// What the field takes on the full keyboard, and the counts OK accepts.
TEST_F(IndentTest, FieldTestAndOkRange) {
    struct Case {
        const char* keys;
        const char* field;
        int beeps;
        int maximum;
        int result;  // IDOK or -2 (refused, still open)
        int indent;
    };
    const Case cases[] = {
        {"", "", 0, 22, IDOK, 0},           // an empty field is the count 0
        {"0", "0", 0, 22, IDOK, 0},
        {"00", "0", 1, 22, IDOK, 0},        // no second zero
        {"05", "0", 1, 22, IDOK, 0},        // no leading zero
        {"22", "22", 0, 22, IDOK, 22},      // 45 cells per line
        {"23", "23", 0, 22, -2, 0},
        {"123456", "12345", 1, 22, -2, 0},  // a sixth character reaches the limit
    };
    for (const Case& c : cases) {
        theApp.SetInputMode(6);
        OpenIndent(0, c.maximum);
        desk().PressKey(VK_DELETE, {VK_SHIFT});
        rec.Take();
        for (const char* k = c.keys; *k; ++k) desk().PressKey(static_cast<BYTE>(*k));
        EXPECT_EQ(Field(), c.field) << c.keys;
        EXPECT_EQ(rec.Take("beep 1").size(), static_cast<std::size_t>(c.beeps)) << c.keys;
        desk().PressKey(VK_RETURN);
        EXPECT_EQ(result, c.result) << c.keys;
        if (c.result == IDOK) {
            EXPECT_EQ(Indent(), c.indent) << c.keys;
            continue;
        }
        ASSERT_TRUE(desk().MessageBoxShown().has_value()) << c.keys;
        desk().AnswerMessageBox(IDOK);
        desk().PressKey(VK_ESCAPE);
        EXPECT_EQ(result, IDCANCEL);
    }
}

// Routing keys count the count from cell 12; outside the field the display's
// chords are no letters; back in the field the range is spoken again.
TEST_F(IndentTest, DisplayKeysAndFocusVoicing) {
    OpenIndent(4, 16);
    rec.Take();
    Display(WM_PIN_KEY, 0xA5, 12);
    EXPECT_EQ(Selection(IDC_INDENT), std::make_pair(0, 0));
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"char 34", "show ｲﾝﾃﾞﾝﾄｽｰ  ｢4 |12|12"}));
    Display(WM_PIN_KEY, 0xA5, 13);
    EXPECT_EQ(Selection(IDC_INDENT), std::make_pair(1, 1));
    EXPECT_EQ(rec.Take("say"), (std::vector<std::string>{"say ｴﾝﾄﾞ"}));
    Display(WM_PIN_KEY, 0xA5, 11);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"beep 1"}));
    Display(WM_PIN_RECEIVE, 0x20, 0);
    EXPECT_EQ(rec.Take("receive"), (std::vector<std::string>{"receive 20|13|13"}));

    desk().PressKey(VK_TAB);
    EXPECT_EQ(FocusId(), IDOK);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"stop", "say ｵｰｹｰ", "show ｵｰｹｰ|0|0"}));
    Display(WM_PIN_DOTS, 0x01, 0);  // ⠁ from the display's keys
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"beep 1"}));
    EXPECT_EQ(FocusId(), IDOK);
    desk().PressKey(VK_TAB, {VK_SHIFT});
    EXPECT_EQ(FocusId(), IDC_INDENT);
    EXPECT_EQ(rec.Take("say"), (std::vector<std::string>{"say ﾓｼﾞﾀﾝｲ  0ｶﾗ 16  ｹﾞﾝｻﾞｲﾁ 4"}));

    desk().Chord({kDot1, kDot2});  // ⠃ 2, over the 4
    desk().PressKey(VK_ESCAPE);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(Indent(), 4);
}

}  // namespace
