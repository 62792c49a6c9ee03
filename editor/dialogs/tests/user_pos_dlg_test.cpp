// The cursor position dialog by keys alone: three numeric fields with their
// readings, limits and access letters, defaults on OK and the voiced boxes of
// a position outside the document.
#include "editor/dialogs/user_pos_dlg.h"

#include "editor/dialogs/tests/desk_fixture.h"

namespace {

using namespace dialogs_test;

constexpr int IDC_PAGE = 1007, IDC_LINE = 1008, IDC_CELL = 1009, IDC_GUIDE = 1006;

class UserPosTest : public DialogDesk {
protected:
    void OpenPos(int pageLine, int pages, int lines, int cells, int page) {
        Open([=] {
            auto* d = new CUserPosDlg(nullptr);
            d->m_bPageLine = pageLine;
            d->m_iMaxPage = pages;
            d->m_iMaxLine = lines;
            d->m_iMaxCell = cells;
            d->m_iPage = page;
            return d;
        });
        ASSERT_TRUE(Open());
    }
    CUserPosDlg& Dlg() { return Dialog<CUserPosDlg>(); }
};

TEST_F(UserPosTest, EmptyFieldsGiveTheDefaults) {
    for (int pageLine : {0, 1}) {
        OpenPos(pageLine, 9, 22, 32, 4);
        desk().PressKey(VK_RETURN);
        ASSERT_EQ(result, IDOK);
        EXPECT_EQ(Dlg().m_iPage, 4);
        EXPECT_EQ(Dlg().m_iLine, pageLine ? 2 : 1);
        EXPECT_EQ(Dlg().m_iCell, 1);
    }
}

// Page, line and cell typed with six-key chords; each field speaks its own
// reading when it gets the focus and shows its guide; a third digit in the
// line field is refused from the keyboard and from the display's keys alike.
TEST_F(UserPosTest, FieldsTypedWithBrailleKeys) {
    OpenPos(0, 120, 22, 32, 1);
    EXPECT_EQ(FocusId(), IDC_PAGE);
    EXPECT_EQ(desk().Text(Item(IDC_GUIDE)), "頁単位:1～120");
    desk().PressKey(VK_SHIFT);  // the first message voices the focus
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"stop", "say ﾍﾟｰｼﾞｽｰ  p  ｹﾞﾝｻﾞｲﾁ ", "show ﾍﾟｰｼﾞｽｰ  p  ｢ |14|14"}));

    desk().Chord({kDot1});          // ⠁ 1
    desk().Chord({kDot1, kDot2});   // ⠃ 2
    EXPECT_EQ(desk().Text(Item(IDC_PAGE)), "12");
    desk().PressKey(VK_TAB);
    EXPECT_EQ(FocusId(), IDC_LINE);
    EXPECT_EQ(desk().Text(Item(IDC_GUIDE)), "行単位:1～22");
    rec.Take();
    desk().Chord({kDot1, kDot2, kDot5});  // ⠓ 8
    desk().Chord({kDot1});                // ⠁ 1
    desk().Chord({kDot1});                // a third digit
    EXPECT_EQ(desk().Text(Item(IDC_LINE)), "81");
    EXPECT_EQ(rec.Take("beep").size(), 1u);
    Display(WM_PIN_DOTS, 0x01, 0);       // the same from the display
    EXPECT_EQ(desk().Text(Item(IDC_LINE)), "81");
    EXPECT_EQ(rec.Take("beep").size(), 1u);
    desk().PressKey(VK_BACK);            // 8 (line 8)
    desk().PressKey(VK_TAB);
    EXPECT_EQ(desk().Text(Item(IDC_GUIDE)), "カラム単位:1～32");
    desk().Chord({kDot1, kDot4, kDot5});  // ⠙ 4
    EXPECT_EQ(rec.Take("show").back(), "show ﾏｽｽｰ  c  ｢4 |12|12");
    desk().PressKey(VK_RETURN);
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(Dlg().m_iPage, 12);
    EXPECT_EQ(Dlg().m_iLine, 8);
    EXPECT_EQ(Dlg().m_iCell, 4);
}

// A position outside the document: the first field out of range is named in
// a voiced box and selected again.
TEST_F(UserPosTest, PositionBeyondTheDocument) {
    struct Case {
        const char* page;
        const char* line;
        const char* cell;
        const char* box;
        const char* spoken;
        int field;
    };
    const Case cases[] = {
        {"10", "30", "40", "指定の頁は、文書の範囲を超えています。", "ｼﾃｲﾉ ﾍﾟｰｼﾞﾜ ﾌﾞﾝｼｮﾉ ﾊﾝｲｦ ｺｴﾃ ｲﾏｽ", IDC_PAGE},
        {"9", "23", "40", "指定の行は、最大行数を超えています。", "ｼﾃｲﾉ ｷﾞｮｰﾜ ｻｲﾀﾞｲ ｷﾞｮｰｽｰｦ ｺｴﾃ ｲﾏｽ", IDC_LINE},
        {"9", "22", "33", "指定のカラムは、最大マス数を超えています。", "ｼﾃｲﾉ ｶﾗﾑﾜ ｻｲﾀﾞｲ ﾏｽｽｰｦ ｺｴﾃ ｲﾏｽ", IDC_CELL},
    };
    for (const Case& c : cases) {
        theApp.SetInputMode(6);
        OpenPos(0, 9, 22, 32, 1);
        for (auto [id, text] : {std::pair{IDC_PAGE, c.page}, {IDC_LINE, c.line}, {IDC_CELL, c.cell}}) {
            desk().OnUi([&, id = id] { SetFocus(Item(id)); });
            for (const char* k = text; *k; ++k) desk().PressKey(static_cast<BYTE>(*k));
        }
        desk().PressKey(VK_RETURN);
        auto box = desk().MessageBoxShown();
        ASSERT_TRUE(box.has_value()) << c.box;
        EXPECT_EQ(box->text, c.box);
        EXPECT_EQ(box->caption, "入力エラー");
        EXPECT_EQ(theApp.m_strMsgVoice, c.spoken);
        desk().AnswerMessageBox(IDOK);
        ASSERT_TRUE(Open());
        EXPECT_EQ(FocusId(), c.field);
        const int length = static_cast<int>(desk().Text(Item(c.field)).size());
        EXPECT_EQ(Selection(c.field), std::make_pair(0, length));
        desk().PressKey(VK_ESCAPE);
    }
}

// Routing keys land at each field's own offset; outside the fields the
// letters P, L and C reach them.
TEST_F(UserPosTest, RoutingKeysAndAccessLetters) {
    OpenPos(0, 99, 22, 32, 1);
    desk().OnUi([&] { SetFocus(Item(IDC_LINE)); SetWindowText(Item(IDC_LINE), "12"); });
    desk().PressKey(VK_SHIFT);
    rec.Take();
    Display(WM_PIN_KEY, 0xA5, 13);
    EXPECT_EQ(Selection(IDC_LINE), std::make_pair(0, 0));
    EXPECT_EQ(rec.Take("char"), (std::vector<std::string>{"char 31"}));
    Display(WM_PIN_KEY, 0xA5, 12);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"beep 1"}));

    desk().OnUi([&] { SetFocus(Item(IDOK)); });
    desk().PressKey(VK_SHIFT);
    rec.Take();
    desk().Chord({kDot1, kDot4});  // ⠉ c
    EXPECT_EQ(FocusId(), IDC_CELL);
    EXPECT_EQ(rec.Take("say"), (std::vector<std::string>{"say ﾏｽｽｰ  c  ｹﾞﾝｻﾞｲﾁ "}));
    // Inside a field the same chord is a digit: ⠉ 3.
    desk().Chord({kDot1, kDot4});
    EXPECT_EQ(desk().Text(Item(IDC_CELL)), "3");
    Display(WM_PIN_KEY, 0xA5, 5);  // on the label
    EXPECT_EQ(rec.Take("beep"), (std::vector<std::string>{"beep 1"}));
}

}  // namespace
