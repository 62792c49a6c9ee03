// The external read and write as the view runs them: both wait while a
// range is pending; the spoken tool menu reaches them; the write's range
// menu marks a range of operation 18 whose Enter hands it to the write
// (which asks for the settings in writing mode) and clears every flag
// afterwards; the read is refused while another command holds the view.
#include <string>
#include <vector>

#include "editor/app/message_window.h"
#include "editor/dialogs/transfer_dlgs.h"
#include "editor/doc/range_state.h"
#include "editor/view/spoken_menu.h"
#include "editor/view/tests/command_state.h"
#include "editor/view/tests/view_fixture.h"
#include "editor/view/view_dialog_runner.h"
#include "editor/view/view_ids.h"

namespace view_test {
namespace {

class ExternalDesk : public ViewDesk {
protected:
    void SetUp() override {
        ViewDesk::SetUp();
        Ui([this] {
            SetSpokenMenuAnswer([this](const SpokenMenu& m) {
                menus.push_back(m.caption);
                const int answer = answers.empty() ? -1 : answers.front();
                if (!answers.empty()) answers.erase(answers.begin());
                return answer;
            });
            // The settings dialog answered in place of the user: the mode it
            // was opened in is kept, and it is cancelled.
            SetViewDialogRunner([this](CDialog& d) -> INT_PTR {
                if (auto* x = dynamic_cast<CExternalIoDlg*>(&d)) settingsModes.push_back(x->m_nMode);
                return IDCANCEL;
            });
        });
    }
    void TearDown() override {
        Ui([] {
            SetSpokenMenuAnswer(nullptr);
            SetViewDialogRunner(nullptr);
        });
        ViewDesk::TearDown();
    }
    void Command(UINT id) {
        Ui([&] { Frame()->PostMessage(WM_COMMAND, id, 0); });
    }
    std::string Prompt() {
        std::string text;
        Ui([&] {
            if (Frame()->m_wndMessage.IsWindowVisible())
                text = desk_->Text(desk_->Control(Frame()->m_wndMessage.m_hWnd, kIdMsgText));
        });
        return text;
    }
    bool Enabled(UINT id) {
        bool on = false;
        Ui([&] { on = UpdateOf(*view_, id).enabled; });
        return on;
    }
    TenjiRangeState Range() {
        TenjiRangeState s;
        Ui([&] { s = RangeState(); });
        return s;
    }

    std::vector<int> answers;
    std::vector<std::string> menus;
    std::vector<int> settingsModes;
};

const std::vector<Row> kThreeLines = {Para(u8"⠁⠃"), Para(u8"⠉"), Para(u8"⠙⠑")};

// Both commands are offered until a range is pending, and again once it
// was given up with Esc.
TEST_F(ExternalDesk, TheCommandsWaitWhileARangeIsPending) {
    Load(kThreeLines);
    EXPECT_TRUE(Enabled(kIdExternalRead));
    EXPECT_TRUE(Enabled(kIdExternalWrite));
    answers = {1};  // 範囲指定
    Command(kIdExternalWrite);
    ASSERT_EQ(Range().active, 1);
    EXPECT_FALSE(Enabled(kIdExternalRead));
    EXPECT_FALSE(Enabled(kIdExternalWrite));
    desk_->PressKey(VK_ESCAPE);
    EXPECT_EQ(Range().active, 0);
    EXPECT_TRUE(Enabled(kIdExternalRead));
    EXPECT_TRUE(Enabled(kIdExternalWrite));
}

// The spoken tool menu's 外部読み込み and 外部書き込み reach the commands:
// the read asks for the settings in reading mode, the write shows its
// range menu (cancelled here: nothing more happens).
TEST_F(ExternalDesk, TheToolMenuReachesBothCommands) {
    Load(kThreeLines);
    answers = {3};
    Ui([&] { view_->OnDoToolMenu(); });
    desk_->RunUntilIdle();
    EXPECT_EQ(settingsModes, std::vector<int>{0});
    answers = {4, -1};
    Ui([&] { view_->OnDoToolMenu(); });
    desk_->RunUntilIdle();
    EXPECT_EQ(menus, (std::vector<std::string>{"ツール", "ツール", "外部書き込み範囲"}));
    EXPECT_EQ(settingsModes, std::vector<int>{0});
    Ui([&] {
        EXPECT_EQ(theApp.m_bLongJob, 0);
        EXPECT_EQ(view_->m_bEditBusy, 0);
    });
}

// 範囲指定: the prompt names the range's start, the range of operation 18
// waits in line units; Enter at its end closes the prompt and hands the
// range to the write, which asks for the settings in writing mode; the
// range, the flags and the cursor are put back afterwards.
TEST_F(ExternalDesk, ARangeOfOperation18GoesToTheWrite) {
    Load(kThreeLines);
    Ui([&] { view_->OnCurNext(); });
    answers = {1};
    Command(kIdExternalWrite);
    EXPECT_EQ(menus, std::vector<std::string>{"外部書き込み範囲"});
    EXPECT_EQ(Prompt(), "外部書き込み範囲どこまで？\n開始位置:1頁2行");
    const TenjiRangeState pending = Range();
    EXPECT_EQ(pending.operation, 18);
    EXPECT_EQ(pending.active, 1);
    EXPECT_EQ(pending.unit, kRangeLines);
    EXPECT_TRUE(settingsModes.empty());
    Ui([&] { view_->OnCurNext(); });
    desk_->PressKey(VK_RETURN);
    EXPECT_EQ(settingsModes, std::vector<int>{1});
    EXPECT_EQ(Prompt(), "");
    EXPECT_EQ(Range().active, 0);
    EXPECT_EQ(Where(), (Pos{1, 2, 0}));
    Ui([&] {
        EXPECT_EQ(theApp.m_bLongJob, 0);
        EXPECT_EQ(theApp.m_bNestDialog, 0);
        EXPECT_EQ(view_->m_bEditBusy, 0);
    });
}

// 全文: the write asks for the settings at once; cancelled, the document,
// its changed state and the cursor stay as they were. キャンセル asks for
// nothing.
TEST_F(ExternalDesk, TheWholeTextAndTheRangeMenuCancelled) {
    Load(kThreeLines);
    Ui([&] {
        view_->OnCurNext();
        view_->GetDocument()->SetModifiedFlag(TRUE);
    });
    answers = {2};
    Command(kIdExternalWrite);
    EXPECT_TRUE(settingsModes.empty());
    answers = {0};
    Command(kIdExternalWrite);
    EXPECT_EQ(settingsModes, std::vector<int>{1});
    EXPECT_EQ(Range().active, 0);
    EXPECT_EQ(Where(), (Pos{1, 2, 0}));
    Ui([&] {
        EXPECT_TRUE(view_->GetDocument()->IsModified());
        EXPECT_EQ(view_->m_bEditBusy, 0);
        EXPECT_EQ(theApp.m_bNestDialog, 0);
    });
}

// While another command holds the view, the read is refused with the error
// beep and asks for nothing.
TEST_F(ExternalDesk, TheReadIsRefusedWhileTheViewIsBusy) {
    Load(kThreeLines);
    Ui([&] { view_->m_bEditBusy = 1; });
    Sounds();
    Command(kIdExternalRead);
    EXPECT_TRUE(settingsModes.empty());
    EXPECT_EQ(ErrorBeeps(), 1);
    Ui([&] { view_->m_bEditBusy = 0; });
}

}  // namespace
}  // namespace view_test
