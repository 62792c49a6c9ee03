// The input-mode bar inside the voiced dialogs: made with the dialog, showing
// the modes the dialog switched to, following every mode key, and gone with
// the dialog.
#include "editor/app/main_frame.h"
#include "editor/dialogs/command_menu_dlg.h"
#include "editor/dialogs/doc_file_dialog.h"
#include "editor/dialogs/number_input_dlg.h"
#include "editor/dialogs/tests/desk_fixture.h"

namespace {

using namespace dialogs_test;

constexpr int IDC_NUMBER = 1005;

class ModeBarTest : public DialogDesk {
protected:
    HWND Bar() { return Dialog<CVoicedDialog>().ModeBarWindow(); }
    HWND BarList(UINT id) { return GetDlgItem(Bar(), static_cast<int>(id)); }
    void OpenNumber() {
        Open([] {
            auto* d = new CNumberInputDlg(nullptr);
            d->m_iMode = 0;
            d->m_iMin = 1;
            d->m_iMax = 12;
            d->m_iValue = 5;
            return d;
        });
        ASSERT_TRUE(Open());
    }
    std::vector<CommandMenuItem> items_;
};

// A field dialog opened in Perkins right hand with kana braille input
// characters: the bar shows the method, the kana input characters and the
// numbers mode the dialog switched to, keeps its input-characters list
// disabled, and leaves the focus in the dialog.
TEST_F(ModeBarTest, ShowsTheDialogsModesAndFollowsTheMethodKey) {
    theApp.SetInputMode(1);
    theApp.m_nInputCharMode = 1;
    OpenNumber();
    HWND bar = Bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(IsWindow(bar));
    EXPECT_EQ(desk().Text(bar), "入力モード変更");
    EXPECT_TRUE(desk().Visible(bar));
    EXPECT_EQ(FocusId(), IDC_NUMBER);
    EXPECT_EQ(desk().ActiveWindow(), hwnd);
    EXPECT_EQ(desk().Selection(BarList(kIdComboInputMethod)), 1);
    EXPECT_EQ(desk().Selection(BarList(kIdComboInputChars)), 2);  // kana
    EXPECT_EQ(desk().Selection(BarList(kIdComboCharMode)), 1);    // numbers
    EXPECT_FALSE(desk().Enabled(BarList(kIdComboInputChars)));
    EXPECT_TRUE(desk().Enabled(BarList(kIdComboCharMode)));

    // Shift+Ctrl+Tab in the field: the next method family, shown on the bar.
    desk().PressKey(VK_TAB, {VK_SHIFT, VK_CONTROL});
    EXPECT_EQ(theApp.m_nInputMode, 4);
    EXPECT_EQ(desk().Selection(BarList(kIdComboInputMethod)), 4);

    desk().PressKey(VK_ESCAPE);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_FALSE(IsWindow(bar));
    EXPECT_EQ(theApp.m_nInputMode, 1);
}

// A choice dialog: the conversion key and Shift+Ctrl+Space cycle the character mode and the bar
// follows it; the command menu keeps both character lists disabled.
TEST_F(ModeBarTest, CharacterModeKeyIsShownOnTheBar) {
    items_.resize(2);
    SetCommandMenuItem(items_[0], 0, "&A:追加", "a  ﾂｲｶ");
    SetCommandMenuItem(items_[1], 1, "&D:削除", "d  ｻｸｼﾞｮ");
    Open([this] {
        auto* d = new CCommandMenuDlg(nullptr);
        d->m_strCaption = "編集";
        d->m_strTitleReading = "ﾍﾝｼｭｰ";
        d->m_pItems = items_.data();
        d->m_iItems = 2;
        d->m_iRows = 1;
        d->m_iCols = 2;
        return d;
    });
    ASSERT_TRUE(Open());
    ASSERT_NE(Bar(), nullptr);
    EXPECT_EQ(desk().Selection(BarList(kIdComboCharMode)), 1);  // the menu's numbers
    EXPECT_FALSE(desk().Enabled(BarList(kIdComboCharMode)));
    EXPECT_FALSE(desk().Enabled(BarList(kIdComboInputChars)));
    desk().PressKey(VK_CONVERT);  // numbers -> English lower case
    EXPECT_EQ(CurrentCharMode(), 4);
    EXPECT_EQ(desk().Selection(BarList(kIdComboCharMode)), 2);
    desk().PressKey(VK_SPACE, {VK_SHIFT, VK_CONTROL});  // -> capitals
    EXPECT_EQ(CurrentCharMode(), 5);
    EXPECT_EQ(desk().Selection(BarList(kIdComboCharMode)), 3);
    desk().PressKey(VK_ESCAPE);
}

// The file dialog makes its bar at the start rather than on creation; it is
// there all the same, and gone with the dialog.
TEST_F(ModeBarTest, FileDialogHasItsBar) {
    theApp.m_strDocumentPath = plat::TempFolder();
    Open([] {
        auto* d = new CDocFileVoicedDlg(nullptr);
        d->m_nMode = 0;
        return d;
    });
    ASSERT_TRUE(Open());
    HWND bar = Bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(IsWindow(bar));
    EXPECT_EQ(desk().Selection(BarList(kIdComboInputMethod)), 0);
    EXPECT_EQ(desk().ActiveWindow(), hwnd);
    EXPECT_EQ(FocusId(), 1047);
    desk().PressKey(VK_ESCAPE);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_FALSE(IsWindow(bar));
    theApp.m_strDocumentPath.clear();
}

// The character mode in force before a dialog opens is the one in force
// after it closes, also when the dialog switched to full key direct (which
// clears the character mode while the dialog runs).
TEST_F(ModeBarTest, CharacterModeComesBackAfterTheDialog) {
    struct Case {
        const char* what;
        int method;
        int commandMode;
        int charMode;
    } cases[] = {
        {"full key romaji is switched", 7, 0, char_mode::kLower},
        {"full-key commands switch a braille method", 0, 1, char_mode::kCapitals},
        {"no switch", 0, 0, char_mode::kNumbers},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        theApp.SetInputMode(c.method);
        theApp.m_nInputCommandMode = c.commandMode;
        SetCharModeWithLetters(c.charMode);
        ASSERT_EQ(CurrentCharMode(), c.charMode);
        OpenNumber();
        desk().PressKey(VK_ESCAPE);
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(theApp.m_nInputMode, c.method);
        EXPECT_EQ(CurrentCharMode(), c.charMode);
    }
    theApp.m_nInputCommandMode = 0;
}

}  // namespace
