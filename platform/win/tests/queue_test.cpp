#include <atomic>
#include <thread>

#include "platform/win/system.h"
#include "platform/win/tests/win_fixture.h"

namespace {

using wintest::Peer;
using wintest::WinTest;

constexpr UINT WM_NOTICE = WM_USER + 0xC9;

using QueueTest = WinTest;

// What the typing test relies on: a key-down typed while other messages wait
// is found by a peek filtered to WM_KEYDOWN, left in place without PM_REMOVE,
// and taken (alone) with it.
TEST_F(QueueTest, FilteredPeekFindsAndRemovesWaitingKeyDown) {
    HWND view = Make("View", "");
    SetFocus(view);
    ASSERT_TRUE(PostMessage(view, WM_NOTICE, 257, 3));
    plat::TypeKey(0x1E, false, false);  // A down
    plat::TypeKey(0x1E, false, true);   // A up
    plat::TypeKey(0x30, false, false);  // B down

    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
    EXPECT_EQ(m.hwnd, view);
    EXPECT_EQ(m.wParam, WPARAM('A'));
    EXPECT_EQ((m.lParam >> 16) & 0xFF, 0x1E);
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_EQ(m.wParam, WPARAM('A'));
    // The next key-down is found past the waiting key-up.
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_EQ(m.wParam, WPARAM('B'));
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));

    // Everything else is still there, in order.
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_NOTICE);
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_KEYUP);
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

// The notice merge looks at the first waiting message of one kind, and a
// purge takes all of them by window and range.
TEST_F(QueueTest, FilterByWindowAndRange) {
    HWND frame = Make("Frame", "");
    HWND view = Make("View", "", WS_CHILD, frame);
    HWND other = Make("Other", "");
    PostMessage(other, WM_NOTICE, 1, 0);
    PostMessage(view, WM_NOTICE, 256, 3);
    PostMessage(view, WM_COMMAND, 5, 0);
    PostMessage(view, WM_NOTICE, 257, 3);
    PostMessage(nullptr, WM_NOTICE, 9, 0);

    MSG m;
    ASSERT_TRUE(PeekMessage(&m, view, WM_NOTICE, WM_NOTICE, PM_NOREMOVE));
    EXPECT_EQ(m.wParam, 256u);
    // A window filter takes its children's messages too.
    ASSERT_TRUE(PeekMessage(&m, frame, WM_NOTICE, WM_NOTICE, PM_NOREMOVE));
    EXPECT_EQ(m.hwnd, view);
    int purged = 0;
    while (PeekMessage(&m, view, WM_NOTICE, WM_NOTICE, PM_REMOVE)) ++purged;
    EXPECT_EQ(purged, 2);
    // (HWND)-1 asks for thread messages only.
    ASSERT_TRUE(PeekMessage(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, nullptr);
    EXPECT_EQ(m.wParam, 9u);
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, other);
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_COMMAND);
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

// Sent messages from other threads come first (handled inside the retrieval),
// then posted messages in order, then typed keys, then the quit request.
TEST_F(QueueTest, SentBeforePostedBeforeInputBeforeQuit) {
    std::vector<UINT> seen;
    HWND w = Make("W", "", 0, nullptr, 0, [&](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
        if (m >= WM_APP) seen.push_back(m);
        *r = 77;
        return m >= WM_APP;
    });
    SetFocus(w);
    plat::TypeKey(0x1C, false, false);  // Enter, typed first
    PostMessage(w, WM_APP + 1, 0, 0);
    PostQuitMessage(3);
    PostMessage(w, WM_APP + 2, 0, 0);

    std::atomic<LRESULT> answer{0};
    std::thread sender([&] { answer = SendMessage(w, WM_APP + 3, 0, 0); });
    while (seen.empty()) {
        MSG probe;
        PeekMessage(&probe, nullptr, WM_NULL, WM_NULL, PM_NOREMOVE);  // takes sent only
        std::this_thread::yield();
    }
    sender.join();
    EXPECT_EQ(answer.load(), 77);

    std::vector<UINT> got;
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0)) {
        got.push_back(m.message);
        DispatchMessage(&m);
    }
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_EQ(got, (std::vector<UINT>{WM_APP + 1, WM_APP + 2, WM_KEYDOWN}));
    EXPECT_EQ(seen, (std::vector<UINT>{WM_APP + 3, WM_APP + 1, WM_APP + 2}));
}

// Within one thread a send is a direct call, ahead of anything queued.
TEST_F(QueueTest, PostingStopsAtTheQueueLimitUntilMessagesAreTaken) {
    HWND w = Make("W", "");
    for (std::size_t i = 0; i < kPostedMessageLimit; ++i)
        ASSERT_TRUE(PostMessage(w, WM_NOTICE, i, 0)) << i;
    EXPECT_FALSE(PostMessage(w, WM_NOTICE, 0, 1));
    EXPECT_FALSE(PostMessage(nullptr, WM_NOTICE, 0, 1));
    EXPECT_FALSE(PostThreadMessage(GetCurrentThreadId(), WM_NOTICE, 0, 1));
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.wParam, 0u);
    EXPECT_TRUE(PostMessage(w, WM_NOTICE, 99999, 0));  // room for one again
    EXPECT_FALSE(PostMessage(w, WM_NOTICE, 0, 1));
    std::size_t taken = 0;
    WPARAM last = 0;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        ++taken;
        last = m.wParam;
        EXPECT_EQ(m.lParam, 0) << "nothing past the limit was queued";
    }
    EXPECT_EQ(taken, kPostedMessageLimit);
    EXPECT_EQ(last, 99999u);
}

TEST_F(QueueTest, SendOnSameThreadCallsDirectly) {
    std::vector<UINT> seen;
    HWND w = Make("W", "", 0, nullptr, 0, [&](HWND, UINT m, WPARAM wp, LPARAM, LRESULT* r) {
        if (m < WM_APP) return false;
        seen.push_back(m);
        *r = static_cast<LRESULT>(wp * 2);
        return true;
    });
    PostMessage(w, WM_APP, 0, 0);
    EXPECT_EQ(SendMessage(w, WM_APP + 1, 21, 0), 42);
    EXPECT_EQ(seen, (std::vector<UINT>{WM_APP + 1}));
}

// A display driver on its own thread takes a block by WM_COPYDATA and, while
// answering, sends back to the sender's window, which must not deadlock.
TEST_F(QueueTest, SendAcrossThreadsWaitsAndServesCallsBack) {
    HWND client = Make("Client", "", 0, nullptr, 0, [](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
        if (m != WM_APP) return false;
        *r = 5;
        return true;
    });
    Peer driver;
    HWND drv = nullptr;
    std::string received;
    LRESULT echoed = 0;
    driver.Run([&] {
        drv = Make("#32770", "Driver", 0, nullptr, 0,
                   [&](HWND, UINT m, WPARAM w, LPARAM l, LRESULT* r) {
                       if (m != WM_COPYDATA) return false;
                       auto* cd = reinterpret_cast<const COPYDATASTRUCT*>(l);
                       received.assign(static_cast<const char*>(cd->lpData), cd->cbData);
                       echoed = SendMessage(reinterpret_cast<HWND>(w), WM_APP, 0, 0);
                       *r = 1;
                       return true;
                   });
    });
    ASSERT_NE(drv, nullptr);
    const char bytes[] = {0x10, 0x00, 0x7F};
    COPYDATASTRUCT cd;
    cd.cbData = sizeof bytes;
    cd.lpData = bytes;
    EXPECT_EQ(SendMessage(drv, WM_COPYDATA, reinterpret_cast<WPARAM>(client),
                          reinterpret_cast<LPARAM>(&cd)),
              1);
    EXPECT_EQ(received, std::string(bytes, sizeof bytes));
    EXPECT_EQ(echoed, 5);
    // The block would be gone before a posted copy was read.
    EXPECT_FALSE(PostMessage(drv, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cd)));
}

TEST_F(QueueTest, SendToGoneWindowOrThreadGivesZero) {
    HWND w = Make("W", "");
    DestroyWindow(w);
    EXPECT_EQ(SendMessage(w, WM_APP, 0, 0), 0);
    EXPECT_FALSE(PostMessage(w, WM_APP, 0, 0));

    // A thread that ends takes its windows with it; a send waiting for it
    // comes back with 0 instead of hanging.
    std::atomic<HWND> peerWindow{nullptr};
    std::atomic<bool> leave{false};
    std::thread peer([&] {
        peerWindow = CreateWindowEx(0, "P", "", 0, 0, 0, 1, 1, nullptr, 0, nullptr);
        while (!leave) std::this_thread::yield();
    });
    while (!peerWindow) std::this_thread::yield();
    std::atomic<LRESULT> r{-1};
    std::thread sender([&] { r = SendMessage(peerWindow, WM_APP, 0, 0); });
    leave = true;
    peer.join();
    sender.join();
    EXPECT_EQ(r.load(), 0);
    EXPECT_FALSE(IsWindow(peerWindow));
}

// Timers follow the platform clock only, wait behind other messages and do
// not pile up when the clock jumps.
TEST_F(QueueTest, TimersFireOnlyWhenClockAdvances) {
    HWND w = Make("W", "");
    ASSERT_EQ(SetTimer(w, 1000, 100), 1000u);
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    plat::AdvanceClock(99);
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    plat::AdvanceClock(1);
    PostMessage(w, WM_APP, 0, 0);
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_APP);
    // Without removal the timer stays due.
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_EQ(m.hwnd, w);
    EXPECT_EQ(m.wParam, 1000u);
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));

    plat::AdvanceClock(350);  // three periods pass: one message
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    plat::AdvanceClock(50);  // the period keeps its phase: due again at 500
    EXPECT_TRUE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));

    EXPECT_TRUE(KillTimer(w, 1000));
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(KillTimer(w, 1000));
    plat::AdvanceClock(1000);
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, TimersGoWithTheirWindowAndThreadTimersGetNewIds) {
    HWND w = Make("W", "");
    SetTimer(w, 1, 100);
    UINT_PTR a = SetTimer(nullptr, 0, 100);
    UINT_PTR b = SetTimer(nullptr, 0, 100);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    DestroyWindow(w);
    plat::AdvanceClock(100);
    std::vector<UINT_PTR> ids;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        EXPECT_EQ(m.hwnd, nullptr);
        ids.push_back(m.wParam);
    }
    EXPECT_EQ(ids, (std::vector<UINT_PTR>{a, b}));
}

// A handler that pumps messages itself (as waiting for speech does) still
// gets the posted messages and timers delivered.
TEST_F(QueueTest, NestedLoopDeliversPostedMessagesAndTimers) {
    std::vector<UINT> order;
    HWND w = nullptr;
    w = Make("W", "", 0, nullptr, 0, [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m == WM_APP) {
            order.push_back(m);
            MSG inner;
            while (order.size() < 3) {
                if (PeekMessage(&inner, nullptr, 0, 0, PM_REMOVE))
                    DispatchMessage(&inner);
                else
                    plat::AdvanceClock(10);
            }
            order.push_back(WM_APP + 100);  // the outer handler goes on
            KillTimer(h, 7);
            return true;
        }
        if (m == WM_APP + 1 || m == WM_TIMER) order.push_back(m);
        return m == WM_APP + 1 || m == WM_TIMER;
    });
    SetTimer(w, 7, 50);
    PostMessage(w, WM_APP, 0, 0);
    PostMessage(w, WM_APP + 1, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    DispatchMessage(&m);
    EXPECT_EQ(order, (std::vector<UINT>{WM_APP, WM_APP + 1, WM_TIMER, WM_APP + 100}));
}

// GetMessage sleeps on the test clock: the waiting thread is idle, and moving
// the clock past its timer wakes it.
TEST_F(QueueTest, GetMessageWaitsForTheClock) {
    std::atomic<DWORD> id{0};
    std::atomic<HWND> w{nullptr};
    std::atomic<UINT> got{0};
    std::atomic<std::uint64_t> at{0};
    std::thread ui([&] {
        id = GetCurrentThreadId();
        w = CreateWindowEx(0, "W", "", 0, 0, 0, 1, 1, nullptr, 0, nullptr);
        SetTimer(w, 3, 1000);
        MSG m;
        GetMessage(&m, nullptr, 0, 0);
        got = m.message;
        at = plat::ClockNow();
    });
    while (!w) std::this_thread::yield();
    ASSERT_TRUE(plat::WaitThreadsIdle({id}, 5000));
    std::uint64_t start = plat::ClockNow();
    EXPECT_EQ(plat::NextDeadline({id}), start + 1000);
    plat::AdvanceClock(999);
    ASSERT_TRUE(plat::WaitThreadsIdle({id}, 5000));
    EXPECT_EQ(got.load(), 0u);
    plat::AdvanceClock(1);
    ui.join();
    EXPECT_EQ(got.load(), WM_TIMER);
    EXPECT_EQ(at.load(), start + 1000);
}

TEST_F(QueueTest, SleepEndsWhenTheClockPassesIt) {
    std::atomic<DWORD> id{0};
    std::atomic<bool> woke{false};
    std::thread t([&] {
        id = GetCurrentThreadId();
        Sleep(250);
        woke = true;
    });
    while (id == 0) std::this_thread::yield();
    ASSERT_TRUE(plat::WaitThreadsIdle({id}, 5000));
    EXPECT_EQ(plat::NextDeadline({id}), plat::ClockNow() + 250);
    plat::AdvanceClock(200);
    ASSERT_TRUE(plat::WaitThreadsIdle({id}, 5000));
    EXPECT_FALSE(woke);
    plat::AdvanceClock(50);
    t.join();
    EXPECT_TRUE(woke);
}

}  // namespace

namespace {

// Work sent to a thread that is busy past the reply bound is given up and
// taken back, so it never runs later against its sender's dead frame; work
// the peer has started is waited for to its end, however long it takes.
TEST(SentWork, GivenUpWorkNeverRunsAndStartedWorkIsWaitedFor) {
    plat::win_internal::SetReplyBound(std::chrono::milliseconds(100));
    {
        Peer peer;
        std::atomic<bool> busy{false};
        bool longDone = false;
        bool longAnswered = false;
        std::thread other([&] {
            longAnswered = plat::RunOnThread(peer.Id(), [&] {
                busy = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                longDone = true;
            });
        });
        while (!busy) std::this_thread::yield();
        std::atomic<bool> lateRan{false};
        EXPECT_FALSE(plat::RunOnThread(peer.Id(), [&] { lateRan = true; }));
        other.join();
        EXPECT_TRUE(longAnswered);
        EXPECT_TRUE(longDone);
        EXPECT_TRUE(peer.Idle());
        EXPECT_FALSE(lateRan);
    }
    plat::win_internal::SetReplyBound(std::chrono::milliseconds(5000));
}

}  // namespace
