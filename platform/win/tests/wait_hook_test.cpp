#include "platform/win/tests/win_fixture.h"

namespace {

using wintest::WinTest;

using WaitHookTest = WinTest;

// A thread with a wait hook never blocks in GetMessage: the hook runs in its
// place (told how long until the next timer) and what it posts is taken.
TEST_F(WaitHookTest, HookRunsInsteadOfBlockingAndFeedsTheQueue) {
    std::vector<DWORD> timeouts;
    int calls = 0;
    std::thread t([&] {
        HWND w = CreateWindowEx(0, "W", "", 0, 0, 0, 10, 10, nullptr, 0, nullptr);
        SetTimer(w, 1, 250);
        plat::SetMessageWaitHook([&](DWORD timeout) {
            timeouts.push_back(timeout);
            if (++calls == 2) PostMessage(nullptr, WM_USER + 5, 0, 0);
        });
        MSG msg;
        ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
        EXPECT_EQ(msg.message, WM_USER + 5u);
        plat::SetMessageWaitHook(nullptr);
        DestroyWindow(w);
    });
    t.join();
    EXPECT_EQ(calls, 2);
    ASSERT_FALSE(timeouts.empty());
    EXPECT_EQ(timeouts.front(), 250u);  // the test clock stands still
}

}  // namespace
