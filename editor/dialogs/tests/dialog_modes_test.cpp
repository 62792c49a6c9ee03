// The dialogs switch the input modes with the editor's own setters: the
// method cycle is the view's, what changes is said by the editor's words,
// and the main window's lists show what is in force when a dialog closes.
#include <algorithm>
#include <memory>

#include "editor/app/tests/frame_desk.h"
#include "editor/dialogs/find_string_dlg.h"
#include "editor/dialogs/toc_method_dlg.h"
#include "editor/dialogs/tests/desk_fixture.h"

namespace {

using dialogs_test::Runner;
using dialogs_test::WM_RUN;

class DialogModes : public FrameDesk {
protected:
    void SetUp() override {
        FrameDesk::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartEditor("[Input Setting]\nInputMode=0\nInputCharMode=2\n"));
        Ui([this] {
            runner_ = std::make_unique<Runner>();
            runner_->CreateEx(0, "Runner", "", 0, 0, 0, 10, 10, nullptr, 0);
        });
    }
    void TearDown() override {
        if (desk_ && desk_->Running()) Ui([this] {
            runner_->DestroyWindow();
            runner_.reset();
        });
        FrameDesk::TearDown();
    }
    // Runs `make`'s dialog modally from the program's own loop.
    void Open(std::function<CDialog*()> make) {
        runner_->work = [this, make] {
            dialog_.reset(make());
            dialog_->DoModal();
            dialog_.reset();
        };
        runner_->PostMessage(WM_RUN);
        desk_->RunUntilIdle();
        ASSERT_NE(desk_->ActiveWindow(), Frame()->m_hWnd);
    }
    int Shown(UINT list) { return desk_->Selection(BarItem(list)); }
    bool Said(const std::string& words) {
        const std::vector<std::string> heard = Heard();
        return std::any_of(heard.begin(), heard.end(),
                           [&](const std::string& u) { return u.find(words) != std::string::npos; });
    }

    std::unique_ptr<Runner> runner_;
    std::unique_ptr<CDialog> dialog_;
};

CDialog* Find() {
    auto* d = new CFindStringDlg(nullptr);
    d->m_iCellWidth = 16;
    d->m_iCellHeight = 20;
    return d;
}

// The find dialog keeps the method chosen in it (it restores no modes): the
// main window's list shows it once the dialog is gone. Shift+Ctrl+Tab cycles
// as the view does: from full-key romaji to the braille method of the hand
// in use, not to another hand.
TEST_F(DialogModes, TheMethodChosenInADialogIsShownByTheMainWindow) {
    struct Case {
        int from;
        int to;
        const char* said;
    };
    const Case cases[] = {
        {0, 3, "ﾗｲﾄﾌﾞﾚｲﾗｰ  ﾘｮｰﾃ"},
        {3, 6, "ﾌﾙｷｰ  ﾁｮｸｾﾂ"},
        {7, 0, "ﾊﾟｰｷﾝｽ  ﾘｮｰﾃ"},
    };
    for (const Case& c : cases) {
        Ui([&] {
            Frame()->SetInputMethod(0, 1, 0);
            Frame()->SetInputMethod(c.from, 1, 0);
        });
        ASSERT_EQ(theApp.m_nInputMode, c.from);
        Open(Find);
        Heard();
        desk_->PressKey(VK_TAB, {VK_SHIFT, VK_CONTROL});
        EXPECT_EQ(theApp.m_nInputMode, c.to) << c.from;
        EXPECT_TRUE(Said(c.said)) << c.from;
        desk_->PressKey(VK_ESCAPE);
        ASSERT_EQ(desk_->ActiveWindow(), Frame()->m_hWnd);
        EXPECT_EQ(theApp.m_nInputMode, c.to) << c.from;
        EXPECT_EQ(Shown(kIdComboInputMethod), c.to) << c.from;
    }
}

// A dialog switches the character mode for itself and puts the editor's
// back when it closes, and the main window's list shows it again; the cycle
// key in the dialog speaks the editor's words.
TEST_F(DialogModes, TheCharacterModeComesBackToTheMainWindowsList) {
    Ui([] { theApp.OnChangeTenjiInpChar(); });  // kana to numbers
    ASSERT_EQ(theApp.m_Tenji.KanaState(), 1);
    ASSERT_EQ(Shown(kIdComboCharMode), 1);
    Open([] { return new CTocMethodDlg(nullptr); });  // English capitals while open
    Heard();
    desk_->PressKey(VK_CONVERT);  // on to kana
    EXPECT_TRUE(Said("ｶﾅ"));
    EXPECT_EQ(Shown(kIdComboCharMode), 0);
    desk_->PressKey(VK_ESCAPE);
    ASSERT_EQ(desk_->ActiveWindow(), Frame()->m_hWnd);
    EXPECT_EQ(theApp.m_Tenji.KanaState(), 1);
    EXPECT_EQ(Shown(kIdComboCharMode), 1);
}

}  // namespace
