// The input-mode window of the voiced dialogs: its lists follow the editor's
// modes, a choice in them goes to the main frame's setters, and Enter on a
// closed list only beeps.
#include <gtest/gtest.h>

#include <memory>

#include "editor/app/input_mode_dlg.h"
#include "editor/app/tests/frame_desk.h"
#include "platform/controls/controls.h"

namespace {

class InputModeWindow : public FrameDesk {
protected:
    void TearDown() override {
        if (desk_ && dlg_) Ui([this] {
            if (dlg_->m_hWnd) dlg_->DestroyWindow();
            dlg_.reset();
        });
        FrameDesk::TearDown();
    }
    void Open(int charsEnabled = 1) {
        Ui([this, charsEnabled] {
            dlg_ = std::make_unique<CInputModeDlg>(Frame());
            dlg_->m_bCharsEnabled = charsEnabled;
            dlg_->CreateFor(Frame());
        });
    }
    HWND Item(UINT id) {
        HWND h = nullptr;
        Ui([&] { h = ::GetDlgItem(dlg_->m_hWnd, static_cast<int>(id)); });
        return h;
    }
    // Chooses entry `index` of a list as the user would (selection, then the
    // list's notice to the window).
    void Choose(UINT id, int index) {
        Ui([&] {
            HWND combo = ::GetDlgItem(dlg_->m_hWnd, static_cast<int>(id));
            ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
            ::SendMessage(dlg_->m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
        });
        desk_->RunUntilIdle();
    }
    std::unique_ptr<CInputModeDlg> dlg_;
};

TEST_F(InputModeWindow, FollowsTheModesAndHidesTheDialogBarListsWhileItExists) {
    ASSERT_NO_FATAL_FAILURE(StartEditor("[Input Setting]\nInputCharMode=1\n"));
    Ui([this] {
        Frame()->SetInputMethod(1, 1, 0);
        theApp.m_Tenji.SetKanaState(4);
    });
    Open();
    EXPECT_EQ(desk_->Text(dlg_ ? dlg_->m_hWnd : nullptr), "入力モード変更");
    EXPECT_EQ(desk_->Selection(Item(kIdComboInputMethod)), 1);
    EXPECT_EQ(desk_->Text(Item(kIdComboInputMethod)), "パーキンス 右手");
    EXPECT_EQ(desk_->Selection(Item(kIdComboInputChars)), 1);
    EXPECT_EQ(desk_->Selection(Item(kIdComboCharMode)), 2);  // English lower case
    EXPECT_FALSE(desk_->Visible(BarItem(kIdComboInputMethod)));
    Ui([this] { dlg_->DestroyWindow(); });
    EXPECT_TRUE(desk_->Visible(BarItem(kIdComboInputMethod)));
}

TEST_F(InputModeWindow, FullKeyDisablesTheCharacterListsAndBrailleRestoresThem) {
    ASSERT_NO_FATAL_FAILURE(StartEditor("[Input Setting]\nInputCharMode=0\n"));
    Ui([this] { Frame()->SetInputMethod(0, 0, 0); });
    Open();
    Heard();
    Choose(kIdComboInputMethod, 6);  // full key direct
    EXPECT_EQ(theApp.m_nInputMode, 6);
    EXPECT_EQ(Heard(), std::vector<std::string>{"ﾌﾙｷｰ  ﾁｮｸｾﾂ"});
    EXPECT_FALSE(desk_->Enabled(Item(kIdComboInputChars)));
    EXPECT_FALSE(desk_->Enabled(Item(kIdComboCharMode)));
    EXPECT_EQ(desk_->Selection(Item(kIdComboInputChars)), 2);
    EXPECT_EQ(desk_->Selection(Item(kIdComboCharMode)), 0);
    Choose(kIdComboInputMethod, 3);  // a braille method again
    EXPECT_TRUE(desk_->Enabled(Item(kIdComboInputChars)));
    EXPECT_TRUE(desk_->Enabled(Item(kIdComboCharMode)));
    int chars = -1;
    Ui([&] { chars = theApp.m_nInputCharMode; });
    EXPECT_EQ(desk_->Selection(Item(kIdComboInputChars)), chars);
}

TEST_F(InputModeWindow, AWindowThatKeepsTheCharactersListOffKeepsItOff) {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    Ui([this] { Frame()->SetInputMethod(0, 0, 0); });
    Open(0);
    EXPECT_FALSE(desk_->Enabled(Item(kIdComboInputChars)));
    Choose(kIdComboInputMethod, 6);
    Choose(kIdComboInputMethod, 0);
    EXPECT_FALSE(desk_->Enabled(Item(kIdComboInputChars)));
    EXPECT_TRUE(desk_->Enabled(Item(kIdComboCharMode)));
}

TEST_F(InputModeWindow, TheCharacterListSetsTheModeWordSilently) {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    Ui([this] { Frame()->SetInputMethod(0, 0, 0); });
    Open();
    Heard();
    Choose(kIdComboCharMode, 3);  // English capitals
    DWORD mode = 0;
    BYTE flags = 0;
    Ui([&] {
        mode = theApp.m_Tenji.m_Mode;
        flags = theApp.m_Tenji.ConversionFlags();
    });
    EXPECT_EQ((mode >> 11) & 0xFF, 5u);
    EXPECT_NE(mode & (1u << 23), 0u);
    EXPECT_EQ(flags & 5, 5);
    EXPECT_TRUE(Heard().empty());
}

TEST_F(InputModeWindow, EnterOnAClosedListBeepsAndLeavesTheWindowOpen) {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    Open();
    Ui([this] { ::SetFocus(::GetDlgItem(dlg_->m_hWnd, static_cast<int>(kIdComboInputMethod))); });
    ErrorBeeps();
    desk_->Press(0x1C);  // Enter
    EXPECT_EQ(ErrorBeeps(), 1);
    bool open = false;
    Ui([&] { open = dlg_->m_hWnd && ::IsWindowVisible(dlg_->m_hWnd); });
    EXPECT_TRUE(open);
}

}  // namespace
