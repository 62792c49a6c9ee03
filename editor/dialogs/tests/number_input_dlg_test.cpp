// The number input dialog worked by keys alone: what it says and shows on
// focus and change, digits typed with six-key chords and on the keyboard, the
// range check on OK with its voiced box, the display's keys, and the modes it
// switches and puts back.
#include "editor/dialogs/number_input_dlg.h"

#include "editor/dialogs/tests/desk_fixture.h"

namespace {

using namespace dialogs_test;

constexpr int IDC_NUMBER_FIELD = 1005;

class NumberInputTest : public DialogDesk {
protected:
    void OpenNumber(int mode, int minimum, int maximum, int value) {
        Open([=] {
            auto* d = new CNumberInputDlg(nullptr);
            d->m_iMode = mode;
            d->m_iMin = minimum;
            d->m_iMax = maximum;
            d->m_iValue = value;
            return d;
        });
        ASSERT_TRUE(Open());
    }
    std::string Field() { return desk().Text(Item(IDC_NUMBER_FIELD)); }
};

// A page jump typed with the braille keys: the guide is spoken first, each
// digit spoken and shown with the cursor after it; a page beyond the
// document is refused in a voiced box and the field selected again.
TEST_F(NumberInputTest, PageJumpTypedWithBrailleKeys) {
    OpenNumber(0, 1, 12, 5);
    EXPECT_EQ(desk().Text(hwnd), "カーソル移動 - 任意頁");
    EXPECT_EQ(desk().Text(Item(1006)), "頁単位:1～12");
    EXPECT_EQ(FocusId(), IDC_NUMBER_FIELD);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"stop", "say ﾍﾟｰｼﾞｽｰ  p  ﾍﾟｰｼﾞ ﾀﾝｲ  1ｶﾗ 12  ｹﾞﾝｻﾞｲﾁ ",
                                                     "show ﾍﾟｰｼﾞｽｰ  ｢ |11|11"}));
    EXPECT_EQ(rec.client, hwnd);
    // While open: kana input characters, the numbers character mode,
    // overwrite.
    EXPECT_EQ(theApp.m_nInputCharMode, 2);
    EXPECT_EQ(CurrentCharMode(), 1);
    EXPECT_EQ(theApp.m_bInsertMode, 0);

    desk().Chord({kDot1});  // ⠁ 1
    desk().Chord({kDot1, kDot4});  // ⠉ 3
    EXPECT_EQ(Field(), "13");
    EXPECT_EQ(rec.Take("show"), (std::vector<std::string>{"show ﾍﾟｰｼﾞｽｰ  ｢1 |12|12", "show ﾍﾟｰｼﾞｽｰ  ｢13 |13|13"}));

    desk().PressKey(VK_RETURN);
    auto box = desk().MessageBoxShown();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->caption, "入力エラー");
    EXPECT_EQ(box->text, "指定の頁は、文書の範囲を超えています。");
    EXPECT_EQ(theApp.m_strMsgVoice, "ｼﾃｲﾉ ﾍﾟｰｼﾞﾜ､ ﾌﾞﾝｼｮﾉ ﾊﾝｲｦ ｺｴﾃｲﾏｽ");
    EXPECT_EQ(theApp.m_strMsgTenji, "ﾆｭｰﾘｮｸ ｴﾗｰ  ｼﾃｲﾉ ﾍﾟｰｼﾞﾜ､ ﾌﾞﾝｼｮﾉ ﾊﾝｲｦ ｺｴﾃ ｲﾏｽ｡");
    rec.Take();
    desk().AnswerMessageBox(IDOK);
    EXPECT_EQ(theApp.m_bMsgBox, 0);
    ASSERT_TRUE(Open());
    EXPECT_EQ(FocusId(), IDC_NUMBER_FIELD);
    EXPECT_EQ(Selection(IDC_NUMBER_FIELD), std::make_pair(0, 2));
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"stop", "say ｹﾞﾝｻﾞｲﾁ 13", "show ﾍﾟｰｼﾞｽｰ  ｢13 |11|13"}));

    // The selection goes when a digit is typed over it.
    desk().Chord({kDot1, kDot2, kDot4, kDot5});  // ⠛ 7
    EXPECT_EQ(Field(), "7");
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Dialog<CNumberInputDlg>().m_iValue, 7);
    // The modes are back, and the display's client.
    EXPECT_EQ(theApp.m_bInsertMode, 1);
    EXPECT_EQ(CurrentCharMode(), 0);
    EXPECT_EQ(rec.client, nullptr);
    EXPECT_EQ(rec.clients, 0);
}

TEST_F(NumberInputTest, EmptyFieldKeepsTheValueAndEscCancels) {
    OpenNumber(0, 1, 12, 5);
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Dialog<CNumberInputDlg>().m_iValue, 5);

    OpenNumber(5, 1, 1, 3);
    EXPECT_EQ(Field(), "3");
    desk().Chord({kDot1});
    desk().PressKey(VK_ESCAPE);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(Dialog<CNumberInputDlg>().m_iValue, 3);
}

// Keys typed on the full keyboard: each mode's field test refuses a text
// with the error beep, and at most five digits fit.
TEST_F(NumberInputTest, FieldTestByMode) {
    struct Case {
        int mode;
        const char* keys;
        const char* field;
        int beeps;
    };
    const Case cases[] = {
        {3, "0", "0", 0},         // a margin of zero
        {3, "00", "0", 1},        // but not a second zero
        {3, "05", "05", 0},
        {4, "2", "2", 0},
        {5, "0", "", 1},          // copies never start with zero
        {0, "0", "", 1},
        {0, "123456", "12345", 1},  // a sixth digit reaches the limit
    };
    for (const Case& c : cases) {
        theApp.SetInputMode(6);
        OpenNumber(c.mode, 1, 99999, 0);
        desk().PressKey(VK_DELETE, {VK_SHIFT});  // empty the field
        rec.Take();
        for (const char* k = c.keys; *k; ++k) desk().PressKey(static_cast<BYTE>(*k));
        EXPECT_EQ(Field(), c.field) << c.mode << " " << c.keys;
        EXPECT_EQ(rec.Take("beep 1").size(), static_cast<std::size_t>(c.beeps)) << c.mode << " " << c.keys;
        desk().PressKey(VK_ESCAPE);
        EXPECT_EQ(result, IDCANCEL);
    }
}

// OK compares the value with the mode's range; a refusal is a voiced box
// and keeps the dialog open.
TEST_F(NumberInputTest, OkChecksTheRange) {
    struct Case {
        int mode;
        int maximum;
        const char* typed;
        const char* box;       // null: accepted
        const char* braille;
    };
    const Case cases[] = {
        {4, 2, "2", nullptr, nullptr},
        {4, 2, "3", "無効な値です。", "ﾆｭｰﾘｮｸ ｴﾗｰ  ﾑｺｰﾅ ｽｰﾁﾃﾞｽ"},
        {3, 10, "11", "無効な値です。", "ﾆｭｰﾘｮｸ ｴﾗｰ ﾑｺｰﾅ ｽｰﾁﾃﾞｽ"},
        {3, 10, "10", nullptr, nullptr},
        {1, 4, "5", "指定の頁は、文書の範囲を超えています。", "ﾆｭｰﾘｮｸ ｴﾗｰ  ｼﾃｲﾉ ﾍﾟｰｼﾞﾜ､ ﾌﾞﾝｼｮﾉ ﾊﾝｲｦ ｺｴﾃ ｲﾏｽ｡"},
        {6, 1, "40", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        theApp.SetInputMode(6);
        OpenNumber(c.mode, 1, c.maximum, 1);
        desk().PressKey(VK_DELETE, {VK_SHIFT});
        for (const char* k = c.typed; *k; ++k) desk().PressKey(static_cast<BYTE>(*k));
        desk().PressKey(VK_RETURN);
        if (!c.box) {
            EXPECT_EQ(result, IDOK) << c.mode << " " << c.typed;
            EXPECT_EQ(Dialog<CNumberInputDlg>().m_iValue, std::atoi(c.typed));
            continue;
        }
        auto box = desk().MessageBoxShown();
        ASSERT_TRUE(box.has_value()) << c.mode << " " << c.typed;
        EXPECT_EQ(box->text, c.box);
        EXPECT_EQ(theApp.m_strMsgTenji, c.braille);
        desk().AnswerMessageBox(IDOK);
        EXPECT_TRUE(Open());
        desk().PressKey(VK_ESCAPE);
    }
}

// The display's keys: routing keys over the value move the caret, chords of
// its braille keys type digits, and a letter chord outside the field comes
// back to it by its access letter.
TEST_F(NumberInputTest, DisplayKeys) {
    OpenNumber(5, 1, 1, 42);  // copies: the value starts at cell 8
    rec.Take();
    Display(WM_PIN_KEY, 0xA5, 8 + 1);
    EXPECT_EQ(Selection(IDC_NUMBER_FIELD), std::make_pair(1, 1));
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"char 32", "show ﾌﾞｽｰ  ｢42 |9|9"}));
    Display(WM_PIN_KEY, 0xA5, 8 + 2);  // the blank after the value
    EXPECT_EQ(Selection(IDC_NUMBER_FIELD), std::make_pair(2, 2));
    EXPECT_EQ(rec.Take("say"), (std::vector<std::string>{"say ｴﾝﾄﾞ"}));
    for (int cell : {7, 8 + 3}) {  // on the label, past the blank
        Display(WM_PIN_KEY, 0xA7, cell);
        EXPECT_EQ(rec.Take(), (std::vector<std::string>{"beep 1"})) << cell;
    }
    // ⠁ from the display's keys: the digit 1 at the caret.
    Display(WM_PIN_DOTS, 0x01, 0);
    EXPECT_EQ(Field(), "421");
    // The display's byte goes to the link with the field's cursor.
    Display(WM_PIN_RECEIVE, 0x33, 0);
    EXPECT_EQ(rec.Take("receive"), (std::vector<std::string>{"receive 33|11|11"}));

    desk().PressKey(VK_TAB);
    EXPECT_EQ(FocusId(), IDOK);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"stop", "say ｵｰｹｰ", "show ｵｰｹｰ|0|0"}));
    // Outside the field the chords are letters: ⠥ (dots 1-3-6) is u, the
    // access letter of the copies field; ⠏ p is no letter of this dialog.
    desk().Chord({kDot1, kDot2, kDot3, kDot4});
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"beep 1"}));
    desk().Chord({kDot1, kDot3, kDot6});
    EXPECT_EQ(FocusId(), IDC_NUMBER_FIELD);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"stop", "say ﾌﾞｽｰ  u  ｹﾞﾝｻﾞｲﾁ 421", "show ﾌﾞｽｰ  ｢421 |8|11"}));
}

// The modes a dialog switches while it is open and puts back after.
TEST_F(NumberInputTest, ModesAreSwitchedAndPutBack) {
    struct Case {
        int method;
        int commandMode;
        int keypad;
        int methodOpen;
        int keypadOpen;
    };
    const Case cases[] = {
        {7, 0, 1, 6, 0},  // romaji runs in full key direct
        {0, 0, 2, 0, 0},  // a braille method stays
        {3, 1, 3, 6, 3},  // commands on the full keyboard; one-handed keypad stays
    };
    for (const Case& c : cases) {
        ResetModes();
        theApp.SetInputMode(c.method);
        theApp.m_nInputCommandMode = c.commandMode;
        theApp.m_nTenKeyMode = c.keypad;
        theApp.m_nInputCharMode = 0;
        OpenNumber(0, 1, 9, 1);
        EXPECT_EQ(theApp.m_nInputMode, c.methodOpen) << c.method;
        EXPECT_EQ(theApp.m_nTenKeyMode, c.keypadOpen) << c.method;
        EXPECT_EQ(theApp.m_nInputCharMode, 2) << c.method;
        desk().PressKey(VK_ESCAPE);
        EXPECT_EQ(theApp.m_nInputMode, c.method) << c.method;
        EXPECT_EQ(theApp.m_nTenKeyMode, c.keypad) << c.method;
        EXPECT_EQ(theApp.m_nInputCharMode, 0) << c.method;
        EXPECT_EQ((theApp.m_Tenji.m_Mode >> 3) & 3, 0u) << c.method;
    }
}

}  // namespace
