// The colour choice by keys alone: the opening focus for a table colour and
// for any other, wrapping arrows and Space, letters refused, the colour
// returned, and the input modes left alone.
#include "editor/dialogs/color_select_dlg.h"

#include "editor/dialogs/tests/desk_fixture.h"
#include "editor/speech/pin_messages.h"

namespace {

using namespace dialogs_test;
using Lines = std::vector<std::string>;

class ColorSelectTest : public DialogDesk {
protected:
    void OpenColor(COLORREF color) {
        Open([=] {
            auto* d = new CColorSelectDlg(nullptr);
            d->m_strTitle = "背景色設定";
            d->m_strTitleReading = "ﾊｲｹｲｼｮｸ";
            d->m_crColor = color;
            return d;
        });
        ASSERT_TRUE(Open());
    }
    COLORREF Color() { return Dialog<CColorSelectDlg>().m_crColor; }
};

TEST_F(ColorSelectTest, OpeningFocusByColour) {
    OpenColor(RGB(255, 0, 0));
    EXPECT_EQ(desk().Text(hwnd), "背景色設定");
    EXPECT_EQ(FocusId(), 1017);  // 赤
    EXPECT_EQ(rec.Take(), (Lines{"stop", "say ﾊｲｹｲｼｮｸｱｶ", "show ﾊｲｹｲｼｮｸ  ｱｶ|0|0"}));
    desk().PressKey(VK_TAB);
    EXPECT_EQ(FocusId(), 1024);
    EXPECT_EQ(rec.Take(), (Lines{"stop", "say ｿﾉﾀ  o", "show ｿﾉﾀ  o|0|0"}));
    desk().PressKey(VK_ESCAPE);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(Color(), RGB(255, 0, 0));

    // A colour outside the table opens on その他 and comes back unchanged.
    rec.Take();
    OpenColor(RGB(1, 2, 3));
    EXPECT_EQ(FocusId(), 1024);
    EXPECT_EQ(rec.Take(), (Lines{"stop", "say ﾊｲｹｲｼｮｸｿﾉﾀ  o", "show ｿﾉﾀ  o|0|0"}));
    desk().PressKey(VK_TAB);
    EXPECT_EQ(FocusId(), IDOK);
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Color(), RGB(1, 2, 3));
}

// Left on black goes to white, Right on white to black, Space with Shift
// on white to black; OK returns the focused colour.
TEST_F(ColorSelectTest, ArrowsAndSpaceWrap) {
    OpenColor(RGB(0, 0, 0));
    ASSERT_EQ(FocusId(), 1008);
    rec.Take();
    desk().PressKey(VK_LEFT);
    EXPECT_EQ(FocusId(), 1023);
    EXPECT_EQ(rec.Take(), (Lines{"stop", "say ｼﾛ", "show ﾊｲｹｲｼｮｸ  ｼﾛ|0|0"}));
    desk().PressKey(VK_RIGHT);
    EXPECT_EQ(FocusId(), 1008);
    desk().PressKey(VK_UP);
    EXPECT_EQ(FocusId(), 1023);
    desk().PressKey(VK_SPACE, {VK_SHIFT});
    EXPECT_EQ(FocusId(), 1008);
    desk().PressKey(VK_SPACE, {VK_SHIFT});
    EXPECT_EQ(FocusId(), 1009);
    EXPECT_EQ(rec.Take("say").back(), "say ﾁｬｲﾛ");
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Color(), RGB(128, 0, 0));
}

// There is no character-mode key: Shift+Ctrl+Space is a Space with
// modifiers and moves on to the next colour, white wrapping to black; the
// character mode stays.
TEST_F(ColorSelectTest, ShiftCtrlSpaceMovesToTheNextColour) {
    OpenColor(RGB(255, 255, 0));
    ASSERT_EQ(FocusId(), 1019);  // 黄色
    rec.Take();
    desk().PressKey(VK_SPACE, {VK_SHIFT, VK_CONTROL});
    EXPECT_EQ(FocusId(), 1020);
    EXPECT_EQ(rec.Take(), (Lines{"stop", "say ｱｵ", "show ﾊｲｹｲｼｮｸ  ｱｵ|0|0"}));
    for (int i = 0; i < 4; ++i) desk().PressKey(VK_SPACE, {VK_SHIFT, VK_CONTROL});
    EXPECT_EQ(FocusId(), 1008);  // 白 wraps to 黒
    EXPECT_EQ(CurrentCharMode(), char_mode::kKana);
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Color(), RGB(0, 0, 0));
}

// A braille letter has no control to reach: the error beep, nothing moves;
// the input modes stay as the editor had them.
TEST_F(ColorSelectTest, LettersRefusedAndModesUntouched) {
    theApp.m_nInputCharMode = 0;
    theApp.ApplyTranslatorModes();
    OpenColor(RGB(0, 0, 255));
    ASSERT_EQ(FocusId(), 1020);
    EXPECT_EQ(theApp.m_nInputCharMode, 0);
    rec.Take();
    desk().Chord({kDot1});  // ⠁
    EXPECT_EQ(rec.Take(), (Lines{"beep 1"}));
    EXPECT_EQ(FocusId(), 1020);
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(Color(), RGB(0, 0, 255));
    EXPECT_EQ(theApp.m_nInputCharMode, 0);
    EXPECT_EQ(rec.client, nullptr);
}

// その他 opens the colour chooser on the focused colour: a colour of the
// table typed there selects its radio button, any other becomes the colour
// returned; a part that is no number of 0-255 keeps the chooser open.
TEST_F(ColorSelectTest, OtherOpensTheColourChooser) {
    struct Case {
        const char* red;
        const char* green;
        const char* blue;
        int focus;       // afterwards in the colour dialog
        COLORREF color;  // returned by OK
    };
    const Case cases[] = {
        {"255", "0", "0", 1017, RGB(255, 0, 0)},     // 赤: its radio button
        {"10", "20", "30", 1024, RGB(10, 20, 30)},  // no table colour: the other colour
    };
    for (const Case& c : cases) {
        OpenColor(RGB(0, 0, 128));  // 紺
        rec.Take();
        desk().Click(Item(1024));
        HWND chooser = desk().ActiveWindow();
        ASSERT_NE(chooser, hwnd);
        EXPECT_EQ(desk().Text(chooser), "色の設定");
        EXPECT_EQ(rec.Take("clear"), Lines{"clear"});
        EXPECT_EQ(desk().Text(GetDlgItem(chooser, 1201)), "0");
        EXPECT_EQ(desk().Text(GetDlgItem(chooser, 1203)), "128");
        // The braille display's keys do not reach the chooser.
        const HWND focus = desk().Focus();
        Display(WM_PIN_KEY, VK_TAB, 0);
        EXPECT_EQ(desk().Focus(), focus);
        desk().OnUi([&] {
            SetDlgItemText(chooser, 1201, c.red);
            SetDlgItemText(chooser, 1202, c.green);
            SetDlgItemText(chooser, 1203, c.blue);
        });
        desk().PressKey(VK_RETURN);
        ASSERT_EQ(desk().ActiveWindow(), hwnd);
        EXPECT_EQ(FocusId(), c.focus) << c.red;
        desk().OnUi([&] { SetFocus(Item(IDOK)); });
        desk().PressKey(VK_RETURN);
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(Color(), c.color) << c.red;
    }
    // 300 is refused with the error beep, and Cancel leaves the colour.
    OpenColor(RGB(0, 0, 128));
    desk().Click(Item(1024));
    HWND chooser = desk().ActiveWindow();
    desk().OnUi([&] { SetDlgItemText(chooser, 1202, "300"); });
    rec.Take();
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(desk().ActiveWindow(), chooser);
    EXPECT_EQ(rec.Take("beep"), Lines{"beep 1"});
    EXPECT_EQ(GetDlgCtrlID(desk().Focus()), 1202);
    desk().PressKey(VK_ESCAPE);
    ASSERT_EQ(desk().ActiveWindow(), hwnd);
    desk().PressKey(VK_ESCAPE);
    EXPECT_EQ(Color(), RGB(0, 0, 128));
}

}  // namespace
