// The six-dot keyboard test by real key presses: the instruction built from
// the scheme's keys, the keys not recognised named in the warning, success
// only after the last release, HOME clearing the pad and Escape closing.
#include "editor/dialogs/six_dot_test_dlg.h"

#include "editor/dialogs/tests/desk_fixture.h"

namespace {

using namespace dialogs_test;
using Lines = std::vector<std::string>;

class SixDotTest : public DialogDesk {
protected:
    // The Perkins defaults: F D S J K L and the space bar.
    void OpenTest() {
        Open([] {
            auto* d = new CSixDotTestDlg(nullptr);
            const int keys[7][2] = {{'F', kDot1}, {'D', kDot2}, {'S', kDot3}, {'J', kDot4},
                                    {'K', kDot5}, {'L', kDot6}, {' ', kSpaceBar}};
            for (int k = 0; k < 7; ++k) {
                d->m_aTestKeys[k][0] = keys[k][0];
                d->m_aTestKeys[k][1] = keys[k][1];
            }
            return d;
        });
        ASSERT_TRUE(Open());
    }
    CSixDotTestDlg& Test() { return Dialog<CSixDotTestDlg>(); }
};

TEST_F(SixDotTest, OpeningTexts) {
    OpenTest();
    EXPECT_EQ(desk().Text(hwnd), "６点入力テスト");
    EXPECT_EQ(desk().Text(Item(1024)), "F,D,S,J,K,Lおよびスペースキーを同時に押してください。");
    EXPECT_EQ(rec.Take(), (Lines{"stop",
                                 "say 6ﾃﾝ ﾆｭｰﾘｮｸ ﾃｽﾄ  F D S J K Lｵﾖﾋﾞ ｽﾍﾟｰｽｷｰｦ ﾄﾞｰｼﾞﾆ ｵｼﾃ ｸﾀﾞｻｲ    ﾎｰﾑｷｰﾃﾞ "
                                 "ｵｳｶｼﾞｮｳﾀｲｦ ｼｮｷ ｼﾞｮｳﾀｲﾆ ﾓﾄﾞｽｺﾄｶﾞﾃﾞｷ    ｴｽｹｰﾌﾟｷｰﾃﾞ ﾀﾞｲｱﾛｸﾞｦ ﾄｼﾞﾏｽ",
                                 "show FDSJKL ｽﾍﾟｰｽｷｰｦ ﾄﾞｰｼﾞﾆ ｵｼﾃ ｸﾀﾞｻｲ|0|0"}));
    desk().PressKey(VK_ESCAPE);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(rec.client, nullptr);
}

// Only F pressed and released: the other five and the space bar are named,
// and the test starts over.
TEST_F(SixDotTest, UnrecognisedKeysAreNamed) {
    OpenTest();
    desk().KeyDown(kDot1);
    EXPECT_EQ(Test().m_wKeyState, 1);
    desk().KeyUp(kDot1);
    auto box = desk().MessageBoxShown();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->caption, "テスト結果");
    EXPECT_EQ(box->text, "警告：この点字キー設定では６点入力が不可能です。\nD,S,J,K,L,スペースが認識できませんでした。");
    EXPECT_EQ(theApp.m_strMsgTenji, "ｹｲｺｸ  DSJKL ｽﾍﾟｰｽｶﾞ ﾆﾝｼｷ ﾃﾞｷﾏｾﾝ ﾃﾞｼﾀ");
    EXPECT_EQ(theApp.m_strMsgVoice, "ｹｲｺｸ  D  S  J  K  L  ｽﾍﾟｰｽｶﾞ ﾆﾝｼｷ ﾃﾞｷﾏｾﾝ ﾃﾞｼﾀ");
    desk().AnswerMessageBox(IDOK);
    EXPECT_EQ(Test().m_wKeyState, 0);
    ASSERT_TRUE(Open());
}

// All seven held together, released in any order: no verdict until the
// last is up, then success; the states stay until HOME clears them.
TEST_F(SixDotTest, SuccessAfterTheLastRelease) {
    OpenTest();
    const WORD keys[] = {kDot1, kDot2, kDot3, kDot4, kDot5, kDot6, kSpaceBar};
    for (WORD k : keys) desk().KeyDown(k);
    EXPECT_EQ(Test().m_wKeyState, 0x1555);
    for (WORD k : {kSpaceBar, kDot3, kDot1, kDot6, kDot2, kDot5}) desk().KeyUp(k);
    EXPECT_FALSE(desk().MessageBoxShown().has_value());
    desk().KeyUp(kDot4);
    auto box = desk().MessageBoxShown();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, "この点字キー設定で６点入力が可能です。");
    EXPECT_EQ(theApp.m_strMsgTenji, "ｺﾉ ﾃﾝｼﾞ ｷｰ ｾｯﾃｲﾃﾞ 6ﾃﾝ ﾆｭｳﾘｮｸｶﾞ ｶﾉｰﾃﾞｽ");
    desk().AnswerMessageBox(IDOK);
    EXPECT_EQ(Test().m_wKeyState, CSixDotTestDlg::kAllReleased);
    rec.Take();
    desk().PressKey(VK_HOME);
    EXPECT_EQ(Test().m_wKeyState, 0);
    EXPECT_EQ(rec.Take("say"), (Lines{"say ｸﾘｱ"}));
}

// Keys pressed with Shift do not count; a key of no test passes on.
TEST_F(SixDotTest, ModifiedKeysDoNotCount) {
    OpenTest();
    desk().PressKey('F', {VK_SHIFT});
    EXPECT_EQ(Test().m_wKeyState, 0);
    EXPECT_FALSE(desk().MessageBoxShown().has_value());
}

}  // namespace
