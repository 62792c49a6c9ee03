// The progress box of a run, driven on the test desk by keys and the mouse as
// a user would: its lines, its stop button and the Esc key that stop the run
// through the main dialog's running flag, and what it refuses (keys for
// itself, closing, the stop when disabled).
#include "converter/msg_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "converter/lom_layouts.h"
#include "converter/progress_host.h"
#include "platform/afx/dialog.h"
#include "platform/afx/msgmap.h"
#include "platform/afx/wnd.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/testkit/desk.h"

namespace lom_test {
namespace {

using plat::testkit::Desk;

constexpr WORD kEscScan = 0x01;
constexpr WORD kAScan = 0x1E;
constexpr UINT WM_RUN = WM_APP + 40;
constexpr UINT kMainLayout = 9102;

// A stand-in for the main dialog: a button to have the focus.
const DialogTemplate kMain = {
    static_cast<int>(kMainLayout),
    "main",
    RECT{100, 100, 700, 500},
    WS_POPUP | WS_CAPTION | WS_VISIBLE,
    {{WC_BUTTON, IDOK, "OK", RECT{10, 10, 90, 34}, BS_DEFPUSHBUTTON | WS_TABSTOP}},
};

// The program's host, noting the messages its run took from the queue.
class NotingHost : public lom::DialogEngineHost {
  public:
    using DialogEngineHost::DialogEngineHost;
    bool PreTranslate(MSG* message) override {
        taken.push_back(*message);
        return DialogEngineHost::PreTranslate(message);
    }
    std::vector<MSG> taken;
};

// Runs a conversion's loop on the program's thread when told to: the box
// opened, the running flag set, one message taken at a time (as the engine
// does between lines, here waiting for them) until the flag is cleared or
// the test lets the run end.
class Runner : public CWnd {
  public:
    NotingHost* host = nullptr;
    bool cancelEnabled = true;
    bool finish = false;
    bool running = false;
    int stopped = -1;  // 1 stopped by the user, 0 ended, -1 not yet

    LRESULT OnRun(WPARAM, LPARAM) {
        running = true;
        host->OpenProgress();
        host->m_bRunning = 1;
        host->SetProgressTexts("漢字変換中...", "学校へ行く。", cancelEnabled);
        while (host->m_bRunning && !finish) {
            ::WaitMessage();
            host->PumpMessage();
        }
        host->CloseProgress();
        stopped = host->m_bRunning ? 0 : 1;
        host->m_bRunning = 0;
        running = false;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Runner, CWnd)
    ON_MESSAGE(WM_RUN, OnRun)
END_MESSAGE_MAP()

class ProgressBoxDesk : public ::testing::Test {
  protected:
    void SetUp() override {
        AfxRegisterDialogLayout(kMainLayout, &kMain);
        desk_ = std::make_unique<Desk>();
        desk_->Start([this] {
            CDialog main;
            main.Create(kMainLayout, nullptr);
            NotingHost host(&main);
            Runner runner;
            runner.CreateEx(0, "Runner", "", 0, 0, 0, 10, 10, nullptr, 0);
            runner.host = &host;
            main_ = &main;
            runner_ = &runner;
            MSG m;
            while (GetMessage(&m, nullptr, 0, 0) > 0) {
                if (AfxPreTranslateMessage(&m)) continue;
                TranslateMessage(&m);
                DispatchMessage(&m);
            }
            runner_ = nullptr;
            main_ = nullptr;
            runner.DestroyWindow();
            main.DestroyWindow();
            return 0;
        });
        ASSERT_NE(runner_, nullptr);
    }
    void TearDown() override { desk_.reset(); }

    // Starts a run; `box` is its progress box.
    void StartRun(bool cancelEnabled = true) {
        desk_->OnUi([&] {
            runner_->cancelEnabled = cancelEnabled;
            runner_->finish = false;
            runner_->stopped = -1;
            runner_->PostMessage(WM_RUN);
        });
        box = runner_->host->Box() ? runner_->host->Box()->m_hWnd : nullptr;
        ASSERT_TRUE(runner_->running);
        ASSERT_TRUE(IsWindow(box));
    }
    // Lets a run that was not stopped come to its end.
    void EndRun() {
        desk_->OnUi([&] {
            runner_->finish = true;
            runner_->PostMessage(WM_NULL);
        });
    }
    HWND Stop() const { return GetDlgItem(box, IDCANCEL); }
    HWND Main() const { return main_->m_hWnd; }

    std::unique_ptr<Desk> desk_;
    Runner* runner_ = nullptr;
    CDialog* main_ = nullptr;
    HWND box = nullptr;
};

TEST_F(ProgressBoxDesk, TheBoxShowsTheRunOverTheMainDialogWithoutATitleBar) {
    StartRun();
    EXPECT_TRUE(desk_->Visible(box));
    EXPECT_NE(GetWindowLong(box, GWL_STYLE) & WS_CAPTION, WS_CAPTION);
    EXPECT_EQ(GetParent(box), Main());
    EXPECT_EQ(desk_->Text(GetDlgItem(box, IDC_MSG_FIRST_LINE)), "漢字変換中...");
    EXPECT_EQ(desk_->Text(GetDlgItem(box, IDC_MSG_SECOND_LINE)), "学校へ行く。");
    EXPECT_EQ(desk_->Text(Stop()), "中止");
    EXPECT_TRUE(desk_->Enabled(Stop()));
    // Centred over the main dialog.
    RECT over{}, own{};
    GetWindowRect(Main(), &over);
    GetWindowRect(box, &own);
    EXPECT_EQ(own.left - over.left, over.right - own.right);
    EXPECT_EQ(own.top - over.top, over.bottom - own.bottom);
    EndRun();
    EXPECT_EQ(runner_->stopped, 0);
    EXPECT_FALSE(IsWindow(box)) << "the box goes with the run";
}

TEST_F(ProgressBoxDesk, TheStopButtonAndEscStopTheRun) {
    struct Case {
        const char* what;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"the stop button clicked", [&] { desk_->Click(Stop()); }},
        {"Esc with the focus in the box",
         [&] {
             desk_->OnUi([&] { SetFocus(Stop()); });
             desk_->Press(kEscScan);
         }},
        {"Esc on the main dialog",
         [&] {
             desk_->OnUi([&] { SetFocus(GetDlgItem(Main(), IDOK)); });
             desk_->Press(kEscScan);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartRun();
        desk_->Delivered();
        c.act();
        EXPECT_EQ(runner_->stopped, 1);
        EXPECT_FALSE(runner_->running);
        EXPECT_FALSE(IsWindow(box));
        // The main dialog's own Esc (its Cancel) was not pressed by it.
        EXPECT_TRUE(IsWindow(Main()));
        EXPECT_TRUE(desk_->Visible(Main()));
    }
    // The box's stop reaches the main dialog as an Esc key-down, lParam 1.
    StartRun();
    desk_->OnUi([&] { runner_->host->taken.clear(); });
    desk_->Click(Stop());
    bool escPosted = false;
    for (const MSG& m : runner_->host->taken)
        if (m.hwnd == Main() && m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE && m.lParam == 1)
            escPosted = true;
    EXPECT_TRUE(escPosted);
}

TEST_F(ProgressBoxDesk, TheBoxRefusesWhatIsNotItsToDo) {
    StartRun(/*cancelEnabled=*/false);
    EXPECT_FALSE(desk_->Enabled(Stop()));
    desk_->OnUi([&] { SetFocus(Stop()); });
    desk_->Delivered();
    // Keys typed into the box are its own and go nowhere: the disabled stop
    // leaves the run going, and a letter reaches no window.
    desk_->Press(kEscScan);
    desk_->Press(kAScan);
    EXPECT_TRUE(runner_->running);
    for (const plat::Delivery& d : desk_->Delivered())
        EXPECT_FALSE(d.message == WM_KEYDOWN || d.message == WM_KEYUP || d.message == WM_CHAR)
            << "key message " << d.message << " delivered";
    // Enabled again, the stop works, but closing the box (the title-bar
    // command) is no stop and leaves the box.
    desk_->OnUi([&] { runner_->host->SetProgressTexts("点字変換中...", "", true); });
    EXPECT_EQ(desk_->Text(GetDlgItem(box, IDC_MSG_FIRST_LINE)), "点字変換中...");
    desk_->OnUi([&] { PostMessage(box, WM_CLOSE, 0, 0); });
    EXPECT_TRUE(IsWindow(box));
    EXPECT_TRUE(runner_->running);
    desk_->Press(kEscScan);
    EXPECT_EQ(runner_->stopped, 1);
}

TEST_F(ProgressBoxDesk, AnyPointOfTheBoxDragsItAndTheKeysStayWithTheMainDialog) {
    StartRun();
    desk_->OnUi([&] { SetFocus(Stop()); });
    RECT before{}, after{};
    GetWindowRect(box, &before);
    desk_->Drag(GetDlgItem(box, IDC_MSG_SECOND_LINE), 40, -30);
    GetWindowRect(box, &after);
    EXPECT_EQ(after.left - before.left, 40);
    EXPECT_EQ(after.top - before.top, -30);
    ASSERT_NE(desk_->Focus(), nullptr);
    EXPECT_EQ(GetAncestor(desk_->Focus(), GA_ROOT), Main());
    EXPECT_TRUE(runner_->running);
    // Esc now goes to the main dialog and stops the run.
    desk_->Press(kEscScan);
    EXPECT_EQ(runner_->stopped, 1);
}

// The main dialog's Esc: key-down, key-up and character messages of Esc,
// only while a run goes on.
TEST(StopRunOnEscape, OnlyEscWhileRunning) {
    struct Case {
        UINT message;
        WPARAM key;
        int running;
        bool taken;
    };
    const Case cases[] = {
        {WM_KEYDOWN, VK_ESCAPE, 1, true}, {WM_KEYUP, VK_ESCAPE, 1, true},
        {WM_CHAR, VK_ESCAPE, 1, true},    {WM_KEYDOWN, VK_RETURN, 1, false},
        {WM_KEYDOWN, VK_ESCAPE, 0, false}, {WM_COMMAND, VK_ESCAPE, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.message << " " << c.key << " " << c.running);
        MSG msg{};
        msg.message = c.message;
        msg.wParam = c.key;
        int running = c.running;
        EXPECT_EQ(lom::StopRunOnEscape(running, msg), c.taken);
        EXPECT_EQ(running, c.taken ? 0 : c.running);
    }
}

}  // namespace
}  // namespace lom_test
