// The replace dialog by keys alone: the two braille fields, Enter moving from
// the search field to the replacement and confirming there, the refusal of an
// empty search string, the confirm box, the three directions, recall only in
// the search field, and an open quotation kept per field.
#include "editor/dialogs/replace_dlg.h"

#include <vector>

#include "editor/dialogs/tests/desk_fixture.h"

namespace {

using namespace dialogs_test;

constexpr int IDC_SEARCH = 1103;
constexpr int IDC_REPLACEMENT = 1104;

// Cell codes: ⠁ 0x81, ⠃ 0x83, ⠉ 0x89.
const std::string kA = "\x81", kB = "\x83", kC = "\x89";

class ReplaceTest : public DialogDesk {
protected:
    void SetUp() override {
        DialogDesk::SetUp();
        theApp.m_nInputCharMode = 0;  // a chord types its cell
        theApp.ApplyTranslatorModes();
    }
    void OpenReplace(const std::string& prev) {
        Open([=] {
            auto* d = new CReplaceDlg(nullptr);
            d->m_iCellWidth = 16;
            d->m_iCellHeight = 20;
            d->m_strPrevFind = prev;
            return d;
        });
        ASSERT_TRUE(Open());
    }
    CReplaceDlg& Dlg() { return Dialog<CReplaceDlg>(); }
};

TEST_F(ReplaceTest, EnterMovesOnAndConfirmsInTheReplacement) {
    OpenReplace(kC);
    EXPECT_EQ(desk().Text(hwnd), "置換");
    EXPECT_EQ(FocusId(), IDC_SEARCH);
    // Not the recalled string: only the question.
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"say ﾁｶﾝ  ｹﾝｻｸ ﾓｼﾞﾚﾂﾜ  ", "show ｱﾄﾎｰｺｰ ｹﾝｻｸ  ｢ |15|0"}));
    desk().Chord({kDot1});
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(FocusId(), IDC_REPLACEMENT);
    EXPECT_TRUE(Open());
    EXPECT_EQ(rec.Take("say").back(), "say ﾁｶﾝ ﾓｼﾞﾚﾂ  p ");
    desk().Chord({kDot1, kDot2});
    EXPECT_EQ(rec.Take("show").back(), "show ｱﾄﾎｰｺｰ ﾁｶﾝ  ｢" + kB + " |15|0");
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Hex(Dlg().m_strFind), Hex(kA));
    EXPECT_EQ(Hex(Dlg().m_strReplace), Hex(kB));
    EXPECT_EQ(Dlg().m_iDirection, 0);
    EXPECT_EQ(Dlg().m_bConfirm, 0);
    EXPECT_EQ(rec.client, nullptr);
}

// An empty search string is refused in a voiced box; the replacement alone
// is not enough, and an empty replacement is.
TEST_F(ReplaceTest, EmptySearchStringIsRefused) {
    OpenReplace("");
    desk().PressKey(VK_TAB);
    desk().Chord({kDot1, kDot2});
    desk().PressKey(VK_RETURN);
    auto box = desk().MessageBoxShown();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, "検索文字列が未入力です。");
    EXPECT_EQ(box->caption, "入力エラー");
    EXPECT_EQ(theApp.m_strMsgVoice, "ｹﾝｻｸ ﾓｼﾞﾚﾂｶﾞ ﾐﾆｭｰﾘｮｸﾃﾞｽ");
    EXPECT_EQ(theApp.m_strMsgTenji, "ｹﾝｻｸ ﾓｼﾞﾚﾂｶﾞ ﾐﾆｭｰﾘｮｸﾃﾞｽ");
    desk().AnswerMessageBox(IDOK);
    ASSERT_TRUE(Open());
    EXPECT_EQ(FocusId(), IDC_SEARCH);
    // Down recalls the previous string only where there is one: none here.
    desk().Chord({kDot1, kDot4});
    desk().PressKey(VK_TAB);
    desk().PressKey(VK_DELETE, {VK_SHIFT});  // the replacement emptied
    EXPECT_EQ(Dlg().m_strReplace, "");
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Hex(Dlg().m_strFind), Hex(kC));
}

// Down in the search field recalls the last search string.
TEST_F(ReplaceTest, DownRecallsInTheSearchField) {
    OpenReplace(kB + kC);
    rec.Take();
    desk().PressKey(VK_DOWN);
    EXPECT_EQ(Hex(Dlg().m_strFind), Hex(kB + kC));
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"say " + kB + kC, "show ｱﾄﾎｰｺｰ ｹﾝｻｸ  ｢" + kB + kC + " |15|0"}));
    desk().PressKey(VK_ESCAPE);
    EXPECT_EQ(result, IDCANCEL);
    // Down in the replacement field recalls nothing (on the full keyboard,
    // where Down is no braille key).
    theApp.SetInputMode(6);
    OpenReplace(kB + kC);
    desk().PressKey(VK_TAB);
    EXPECT_EQ(FocusId(), IDC_REPLACEMENT);
    desk().PressKey(VK_DOWN);
    EXPECT_EQ(Dlg().m_strReplace, "");
    EXPECT_EQ(Dlg().m_strFind, "");
    desk().PressKey(VK_ESCAPE);
}

// The letter C reaches the confirm box without changing it; Space from the
// display toggles it with its voiced state. Space with Shift steps through
// the three directions, and the fields' display prefix names the direction.
TEST_F(ReplaceTest, ConfirmBoxAndDirections) {
    OpenReplace("");
    desk().Chord({kDot1});
    desk().PressKey(VK_TAB);
    desk().PressKey(VK_TAB);
    EXPECT_EQ(FocusId(), 1008);
    EXPECT_EQ(rec.Take("say").back(), "say ｵｷｶｴｼﾞﾆ ｶｸﾆﾝ  c  ﾁｪｯｸﾅｼ");
    desk().Chord({kDot1, kDot3, kDot6});  // ⠥ u
    EXPECT_EQ(FocusId(), 1004);
    EXPECT_EQ(rec.Take("say"), (std::vector<std::string>{"say ｹﾝｻｸ ﾎｰｺｰ  ﾏｴﾎｰｺｰ  u"}));
    desk().Chord({kDot1, kDot4});  // ⠉ c
    EXPECT_EQ(FocusId(), 1008);
    EXPECT_EQ(desk().CheckState(Item(1008)), BST_UNCHECKED);
    rec.Take();
    Display(WM_PIN_DOTS, 0x40, 0);  // the display's space key
    EXPECT_EQ(desk().CheckState(Item(1008)), BST_CHECKED);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"say ﾁｪｯｸ", "show ｵｷｶｴｼﾞﾆ ｶｸﾆﾝ  c ﾁｪｯｸ|0|1"}));
    desk().Chord({kDot1});  // ⠁ a: the whole document
    EXPECT_EQ(FocusId(), 1006);
    desk().PressKey(VK_SPACE, {VK_SHIFT});
    EXPECT_EQ(FocusId(), 1003);
    desk().PressKey(VK_SPACE, {VK_SHIFT});
    desk().PressKey(VK_SPACE, {VK_SHIFT});
    EXPECT_EQ(FocusId(), 1006);
    desk().Chord({kDot1, kDot2, kDot3, kDot4});  // ⠏ p: the replacement field
    EXPECT_EQ(FocusId(), IDC_REPLACEMENT);
    EXPECT_EQ(rec.Take("show").back(), "show ｾﾞﾝﾌﾞﾝﾎｰｺｰ ﾁｶﾝ  ｢ |18|0");
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Dlg().m_iDirection, 2);
    EXPECT_EQ(Dlg().m_bConfirm, 1);
}

// An opening quotation typed in the search field stays open for the next
// character typed there, even after typing in the replacement in between.
TEST_F(ReplaceTest, QuotationStateIsKeptPerField) {
    OpenReplace("");
    theApp.m_bDlgQuote = 1;  // as after an opening foreign-language quotation mark
    desk().PressKey(VK_TAB);
    EXPECT_EQ(theApp.m_bDlgQuote, 0);
    theApp.m_bDlgQuote = 0;
    desk().PressKey(VK_TAB, {VK_SHIFT});
    EXPECT_EQ(FocusId(), IDC_SEARCH);
    EXPECT_EQ(theApp.m_bDlgQuote, 1);
    desk().PressKey(VK_ESCAPE);
    EXPECT_EQ(theApp.m_bDlgQuote, 0);
}

// Routing keys count the replacement from its own prefix.
TEST_F(ReplaceTest, RoutingInTheReplacementField) {
    OpenReplace("");
    desk().PressKey(VK_TAB);
    desk().Chord({kDot1});
    desk().Chord({kDot1, kDot2});
    rec.Take();
    // "ｱﾄﾎｰｺｰ ﾁｶﾝ  ｢" is 13 bytes.
    Display(WM_PIN_KEY, 0xA5, 13);
    EXPECT_EQ(Dlg().m_iReplaceCaret, 0);
    EXPECT_EQ(rec.Take().front(), "char 81");
    Display(WM_PIN_KEY, 0xA5, 12);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"beep 1"}));
    Display(WM_PIN_RECEIVE, 0x10, 0);
    EXPECT_EQ(rec.Take("receive"), (std::vector<std::string>{"receive 10|14|0"}));
    desk().PressKey(VK_ESCAPE);
}

}  // namespace
