/*
 * Drives the window system's focus, activation and caret calls and checks both the resulting state
 * and the order of the messages they send. Order is checked by starting the message trace after
 * the windows are set up, making one call, then comparing the recorded deliveries with an expected
 * list. A second thread stands in for another program, since messages such as WM_ACTIVATEAPP go
 * out when the activation crosses threads.
 */
#include "platform/win/tests/win_fixture.h"

namespace {

using wintest::Peer;
using wintest::WinTest;

using FocusTest = WinTest;

TEST_F(FocusTest, FocusMovesWithKillBeforeSet) {
    HWND frame = Make("Frame", "");
    HWND a = Make("A", "", WS_CHILD, frame);
    HWND b = Make("B", "", WS_CHILD, frame);
    HWND seenInKill = nullptr;
    // The handler only observes: returning false leaves the message to its usual handling.
    HWND c = Make("C", "", WS_CHILD, frame, 0, [&](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m == WM_KILLFOCUS) seenInKill = GetFocus();
        return false;
    });
    // Nothing had the focus before, hence the null; focusing a child also activates its top-level
    // window.
    EXPECT_EQ(SetFocus(a), nullptr);
    EXPECT_EQ(GetActiveWindow(), frame);
    EXPECT_EQ(GetFocus(), a);
    SetFocus(c);
    plat::StartMessageTrace();
    EXPECT_EQ(SetFocus(b), c);
    auto trace = plat::TakeMessageTrace();
    ASSERT_EQ(trace.size(), 2u);
    EXPECT_EQ(trace[0].hwnd, c);
    EXPECT_EQ(trace[0].message, WM_KILLFOCUS);
    EXPECT_EQ(trace[0].wParam, reinterpret_cast<WPARAM>(b));
    EXPECT_EQ(trace[1].hwnd, b);
    EXPECT_EQ(trace[1].message, WM_SETFOCUS);
    EXPECT_EQ(trace[1].wParam, reinterpret_cast<WPARAM>(c));
    EXPECT_EQ(seenInKill, c);  // the loser still has it while told
    // Old and new holder are the same window, so b itself comes back and no kill/set pair is
    // expected.
    EXPECT_EQ(SetFocus(b), b);
    EXPECT_TRUE(plat::TakeMessageTrace().empty());
}

// Focusing a window of another top-level window first moves the activation,
// without handing the focus to that top-level window on the way.
TEST_F(FocusTest, ActivationOrderWithinTheProgram) {
    HWND main = Make("Frame", "");
    HWND view = Make("View", "", WS_CHILD, main);
    HWND dlg = Make("#32770", "", WS_POPUP, main);
    HWND edit = Make("Edit", "", WS_CHILD, dlg);
    SetFocus(view);
    plat::StartMessageTrace();
    SetFocus(edit);
    // WM_ACTIVATEAPP is collected to show that it is absent: both top-level windows belong to one
    // thread.
    auto got = Delivered({WM_ACTIVATE, WM_ACTIVATEAPP, WM_KILLFOCUS, WM_SETFOCUS});
    const std::vector<std::pair<HWND, UINT>> want = {
        {main, WM_ACTIVATE}, {dlg, WM_ACTIVATE}, {view, WM_KILLFOCUS}, {edit, WM_SETFOCUS}};
    EXPECT_EQ(got, want);
    EXPECT_EQ(GetActiveWindow(), dlg);

    // Activating by itself gives the focus to the window (default handling),
    // and closing an owned window hands the activation back to its owner.
    DestroyWindow(dlg);
    EXPECT_EQ(GetActiveWindow(), main);
    // The focus lands on main itself, not on view, which held it before the dialog took over.
    EXPECT_EQ(GetFocus(), main);
}

TEST_F(FocusTest, ActivatingAnotherProgramTellsBothApplications) {
    HWND main = Make("Frame", "");
    HWND tool = Make("Tool", "");
    SetActiveWindow(main);
    Peer other;
    HWND reader = nullptr;
    // Made inside Run so that the window belongs to the peer's thread.
    other.Run([&] { reader = Make("Reader", ""); });
    plat::StartMessageTrace();
    other.Run([&] { SetActiveWindow(reader); });
    std::vector<plat::Delivery> trace = plat::TakeMessageTrace();
    std::vector<std::pair<HWND, UINT>> got;
    for (const auto& d : trace)
        if (d.message == WM_ACTIVATE || d.message == WM_ACTIVATEAPP) got.emplace_back(d.hwnd, d.message);
    // The losing thread hears first, and all its top-level windows are told, even tool, which was
    // not active. The gaining window learns of the application change before its own activation.
    const std::vector<std::pair<HWND, UINT>> want = {{main, WM_ACTIVATE},
                                                     {main, WM_ACTIVATEAPP},
                                                     {tool, WM_ACTIVATEAPP},
                                                     {reader, WM_ACTIVATEAPP},
                                                     {reader, WM_ACTIVATE}};
    ASSERT_EQ(got, want);
    EXPECT_EQ(LOWORD(trace[0].wParam), WA_INACTIVE);
    for (const auto& d : trace) {
        if (d.message != WM_ACTIVATEAPP) continue;
        EXPECT_EQ(d.wParam, d.hwnd == reader ? 1u : 0u);
        // lParam names the thread on the other side: reader gets this test's thread, main and tool
        // get the peer's.
        EXPECT_EQ(static_cast<DWORD>(d.lParam), d.hwnd == reader ? GetCurrentThreadId() : other.Id());
    }
    EXPECT_EQ(GetForegroundWindow(), reader);
}

TEST_F(FocusTest, DisablingOrDestroyingTheFocusTakesIt) {
    HWND frame = Make("Frame", "");
    HWND edit = Make("Edit", "", WS_CHILD, frame);
    SetFocus(edit);
    // Only the parent is disabled, yet the child inside it loses the focus.
    EnableWindow(frame, FALSE);
    EXPECT_EQ(GetFocus(), nullptr);
    EnableWindow(frame, TRUE);
    SetFocus(edit);
    DestroyWindow(edit);
    // The focus does not pass to the parent, though the frame stays active.
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetActiveWindow(), frame);
}

TEST_F(FocusTest, CaretShowsAfterEveryHideIsUndone) {
    HWND view = Make("View", "");
    EXPECT_FALSE(SetCaretPos(1, 1));  // no caret yet
    ASSERT_TRUE(CreateCaret(view, nullptr, 2, 16));
    EXPECT_FALSE(plat::GetCaretState().visible);
    // A new caret starts with a hide count of 1 and shows at 0. This call brings it to 0, the two
    // hides raise it to 2, one show leaves 1 (still hidden), and the next reaches 0 again.
    EXPECT_TRUE(ShowCaret(view));
    EXPECT_TRUE(plat::GetCaretState().visible);
    HideCaret(view);
    HideCaret(view);
    ShowCaret(view);
    EXPECT_FALSE(plat::GetCaretState().visible);
    ShowCaret(view);
    EXPECT_TRUE(plat::GetCaretState().visible);
    SetCaretPos(32, 48);
    POINT p;
    GetCaretPos(&p);
    EXPECT_EQ(p.x, 32);
    EXPECT_EQ(p.y, 48);
    // The caret goes with the window that owns it.
    DestroyWindow(view);
    EXPECT_EQ(plat::GetCaretState().owner, nullptr);
}

}  // namespace
