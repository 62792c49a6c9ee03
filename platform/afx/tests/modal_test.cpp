// Modal loops inside modal loops: each dispatches every message of the
// thread (timers, posted messages) while it runs, ends by its own window's
// EndModalLoop, and gives WM_QUIT back to the loop outside.

#include "platform/afx/tests/app_fixture.h"

namespace {

using namespace afxtest;

constexpr UINT WM_START_MODAL = WM_USER + 10;
constexpr UINT WM_NOTE = WM_USER + 11;

// A window that runs a modal loop when told to and ends it on a timer or a
// posted request.
class ModalWnd : public CWnd {
public:
    std::string name;
    int result = 0;
    UINT_PTR endOnTimer = 0;
    ModalWnd* child = nullptr;  // started from the first timer tick

    LRESULT OnStart(WPARAM, LPARAM) {
        Log().push_back(name + " loop starts");
        result = RunModalLoop();
        Log().push_back(name + " loop ended " + std::to_string(result));
        return 0;
    }
    LRESULT OnNote(WPARAM w, LPARAM) {
        Log().push_back(name + " note " + std::to_string(w));
        if (w == 99) EndModalLoop(static_cast<int>(w));
        return 0;
    }
    void OnTimer(UINT_PTR id) {
        Log().push_back(name + " timer " + std::to_string(id));
        if (child) {
            ModalWnd* c = child;
            child = nullptr;
            c->SendMessage(WM_START_MODAL);
        }
        if (id == endOnTimer) {
            KillTimer(id);
            EndModalLoop(static_cast<int>(id));
        }
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ModalWnd, CWnd)
    ON_MESSAGE(WM_START_MODAL, OnStart)
    ON_MESSAGE(WM_NOTE, OnNote)
    ON_WM_TIMER()
END_MESSAGE_MAP()

using ModalTest = AppTest;

TEST_F(ModalTest, NestedLoopsDeliverTimersAndPostedMessages) {
    StartApp();
    ModalWnd outer, inner;
    outer.name = "outer";
    inner.name = "inner";
    desk.OnUi([&] {
        outer.CreateEx(0, "Modal", "outer", WS_POPUP, 0, 0, 10, 10, main_->m_hWnd, 0);
        inner.CreateEx(0, "Modal", "inner", WS_POPUP, 0, 0, 10, 10, main_->m_hWnd, 0);
        outer.child = &inner;
        outer.SetTimer(1, 100);  // first tick starts the inner loop
        inner.SetTimer(2, 300);  // ends the inner loop
        inner.endOnTimer = 2;
        outer.PostMessage(WM_START_MODAL);
    });
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"outer loop starts"});

    desk.Advance(100);  // inner loop runs inside the outer one's timer
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"outer timer 1", "inner loop starts"}));
    // The outer window's timer and posted messages are served by the inner loop.
    desk.OnUi([&] { outer.PostMessage(WM_NOTE, 1); });
    desk.Advance(100);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"outer note 1", "outer timer 1"}));
    // Ending the outer loop from inside the inner one takes effect once the
    // inner loop has returned.
    desk.OnUi([&] { outer.PostMessage(WM_NOTE, 99); });
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"outer note 99"});
    desk.Advance(100);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"outer timer 1", "inner timer 2",
                                                    "inner loop ended 2", "outer loop ended 99"}));
    EXPECT_TRUE(desk.Running());
    desk.OnUi([&] {
        outer.KillTimer(1);
        outer.DestroyWindow();
        inner.DestroyWindow();
    });
}

TEST_F(ModalTest, QuitInsideModalLoopsReachesTheApplication) {
    StartApp();
    ModalWnd outer, inner;
    outer.name = "outer";
    inner.name = "inner";
    desk.OnUi([&] {
        outer.CreateEx(0, "Modal", "outer", WS_POPUP, 0, 0, 10, 10, main_->m_hWnd, 0);
        inner.CreateEx(0, "Modal", "inner", WS_POPUP, 0, 0, 10, 10, main_->m_hWnd, 0);
        outer.PostMessage(WM_START_MODAL);
        inner.PostMessage(WM_START_MODAL);
    });
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"outer loop starts", "inner loop starts"}));
    desk.OnUi([] { PostQuitMessage(3); });
    for (int i = 0; i < 100 && desk.Running(); ++i) desk.RunUntilIdle();
    EXPECT_FALSE(desk.Running());
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"inner loop ended -1", "outer loop ended -1",
                                                    "exit 3"}));
    EXPECT_EQ(desk.ExitCode(), 103);
}

}  // namespace
