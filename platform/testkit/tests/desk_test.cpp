#include "platform/testkit/desk.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

using plat::testkit::Desk;

// A small program for the desk: a frame with a view that has the focus, a
// 100 ms timer, a hook turning Alt+F5 into a message, a modal loop that ends
// on Escape, a handler that sleeps, and a recorded output.
struct Demo {
    HWND frame = nullptr;
    HWND view = nullptr;
    DWORD thread = 0;
};

std::mutex gOutMu;
std::vector<std::string> gOut;

void Emit(const std::string& what) {
    std::lock_guard<std::mutex> lk(gOutMu);
    gOut.push_back(what);
}

std::vector<std::string> TakeOut() {
    std::lock_guard<std::mutex> lk(gOutMu);
    std::vector<std::string> out;
    out.swap(gOut);
    return out;
}

constexpr UINT WM_MODAL = WM_APP;
constexpr UINT WM_NAP = WM_APP + 1;
constexpr UINT WM_HOTKEY_SEEN = WM_APP + 2;

LRESULT ViewProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    case WM_KEYDOWN:
        if (w == VK_ESCAPE) PostQuitMessage(7);
        return 0;
    case WM_CHAR:
        Emit(std::string("char ") + static_cast<char>(w));
        return 0;
    case WM_MODAL: {
        Emit("modal in");
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0)) {
            if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) break;
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        if (msg.message == WM_QUIT) PostQuitMessage(static_cast<int>(msg.wParam));
        Emit("modal out");
        return 0;
    }
    case WM_NAP:
        Sleep(500);
        Emit("slept");
        return 0;
    default:
        return DefWindowProc(h, m, w, l);
    }
}

int RunDemo(Demo* d) {
    d->thread = GetCurrentThreadId();
    d->frame = CreateWindowEx(0, "DemoFrame", "Demo", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480,
                              nullptr, 0, DefWindowProc);
    d->view = CreateWindowEx(0, "DemoView", "", WS_CHILD | WS_VISIBLE, 0, 0, 640, 480, d->frame,
                             1, ViewProc);
    ShowWindow(d->frame, SW_SHOW);
    SetFocus(d->view);
    SetTimer(d->frame, 1000, 100);
    HWND frame = d->frame;
    HHOOK hook = SetWindowsHookEx(
        WH_KEYBOARD,
        [frame](int, WPARAM vk, LPARAM data) -> LRESULT {
            if (vk == VK_F5 && (GetKeyState(VK_MENU) & 0x8000)) {
                if ((data & KF_UP_BIT) == 0) PostMessage(frame, WM_HOTKEY_SEEN, vk, 0);
                return 1;
            }
            return 0;
        },
        nullptr, GetCurrentThreadId());
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    UnhookWindowsHookEx(hook);
    return static_cast<int>(msg.wParam);
}

class DeskTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::testkit::RegisterRecorder("demo", TakeOut);
        Emit("left over from before");
        desk_ = std::make_unique<Desk>();
        desk_->Start([this] { return RunDemo(&demo_); });
    }
    void TearDown() override {
        desk_.reset();
        plat::testkit::UnregisterRecorder("demo");
    }
    Demo demo_;
    std::unique_ptr<Desk> desk_;
};

TEST_F(DeskTest, ProgramStartsOnItsOwnThreadAndSettles) {
    ASSERT_TRUE(desk_->Running());
    EXPECT_EQ(desk_->UiThread(), demo_.thread);
    EXPECT_NE(demo_.thread, GetCurrentThreadId());
    EXPECT_EQ(FindWindow("DemoFrame", "Demo"), demo_.frame);
    EXPECT_EQ(GetFocus(), demo_.view);
    EXPECT_TRUE(desk_->Recorded("demo").empty());  // the desk starts clean
    DWORD ranOn = 0;
    desk_->OnUi([&] { ranOn = GetCurrentThreadId(); });
    EXPECT_EQ(ranOn, demo_.thread);
}

TEST_F(DeskTest, TypedKeysReachTheFocusWithTheirScanCodes) {
    desk_->Press(0x1E);  // A
    auto downs = desk_->Delivered(WM_KEYDOWN, demo_.view);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].wParam, WPARAM('A'));
    EXPECT_EQ((downs[0].lParam >> 16) & 0xFF, 0x1E);
    EXPECT_EQ(desk_->Delivered(WM_KEYUP, demo_.view).size(), 1u);
    EXPECT_EQ(desk_->Recorded("demo"), (std::vector<std::string>{"char a"}));

    // A chord: every key down in order, then every key up in the same order.
    desk_->Chord({0x21, 0x20, 0x1F});  // F D S
    std::vector<std::pair<UINT, LPARAM>> keys;
    for (const plat::Delivery& d : desk_->Delivered())
        if (d.message == WM_KEYDOWN || d.message == WM_KEYUP)
            keys.emplace_back(d.message, (d.lParam >> 16) & 0xFF);
    const std::vector<std::pair<UINT, LPARAM>> want = {
        {WM_KEYDOWN, 0x21}, {WM_KEYDOWN, 0x20}, {WM_KEYDOWN, 0x1F},
        {WM_KEYUP, 0x21},   {WM_KEYUP, 0x20},   {WM_KEYUP, 0x1F}};
    EXPECT_EQ(keys, want);
}

TEST_F(DeskTest, TimersFireAsTheClockAdvances) {
    EXPECT_TRUE(desk_->Delivered(WM_TIMER).empty());
    desk_->Advance(350);
    EXPECT_EQ(desk_->Delivered(WM_TIMER, demo_.frame).size(), 3u);
    desk_->Advance(49);
    EXPECT_TRUE(desk_->Delivered(WM_TIMER).empty());
    desk_->Advance(1);
    EXPECT_EQ(desk_->Delivered(WM_TIMER).size(), 1u);
}

TEST_F(DeskTest, HookTurnsAltF5IntoAMessage) {
    desk_->PressKey(VK_F5, {VK_MENU});
    EXPECT_EQ(desk_->Delivered(WM_HOTKEY_SEEN, demo_.frame).size(), 1u);
    for (const plat::Delivery& d : desk_->Delivered())
        EXPECT_NE(d.wParam == VK_F5 && (d.message == WM_SYSKEYDOWN || d.message == WM_SYSKEYUP),
                  true)
            << "F5 reached a window";
    desk_->PressKey(VK_F4, {VK_MENU});
    EXPECT_EQ(desk_->Delivered(WM_SYSKEYDOWN, demo_.view).size(), 2u);  // Alt, F4
}

// A modal loop inside a handler keeps the program responsive: the desk sees it
// idle, types into it and ends it.
TEST_F(DeskTest, ModalLoopIsDrivenByKeys) {
    desk_->OnUi([&] { PostMessage(demo_.view, WM_MODAL, 0, 0); });
    EXPECT_EQ(desk_->Recorded("demo"), (std::vector<std::string>{"modal in"}));
    desk_->Press(0x30);  // B
    desk_->Advance(100);
    EXPECT_EQ(desk_->Delivered(WM_TIMER).size(), 1u);
    desk_->PressKey(VK_ESCAPE);
    EXPECT_EQ(desk_->Recorded("demo"), (std::vector<std::string>{"char b", "modal out"}));
    EXPECT_TRUE(desk_->Running());
    desk_->PressKey(VK_ESCAPE);
    EXPECT_FALSE(desk_->Running());
    EXPECT_EQ(desk_->ExitCode(), 7);
}

TEST_F(DeskTest, SleepEndsOnlyWhenTheClockGetsThere) {
    desk_->OnUi([&] { PostMessage(demo_.view, WM_NAP, 0, 0); });
    EXPECT_TRUE(desk_->Recorded("demo").empty());
    desk_->Advance(499);
    EXPECT_TRUE(desk_->Recorded("demo").empty());
    EXPECT_TRUE(desk_->Delivered(WM_TIMER).empty());  // asleep: no timers
    desk_->Advance(1);
    EXPECT_EQ(desk_->Recorded("demo"), (std::vector<std::string>{"slept"}));
    EXPECT_EQ(desk_->Delivered(WM_TIMER).size(), 1u);  // the missed ticks as one
}

TEST(RecorderTest, UnknownNamesGiveNothing) {
    EXPECT_TRUE(plat::testkit::TakeRecorded("no such output").empty());
    plat::testkit::RegisterRecorder("x", [] { return std::vector<std::string>{"1"}; });
    auto names = plat::testkit::RecorderNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "x"), names.end());
    EXPECT_EQ(plat::testkit::TakeRecorded("x"), (std::vector<std::string>{"1"}));
    plat::testkit::UnregisterRecorder("x");
    EXPECT_TRUE(plat::testkit::TakeRecorded("x").empty());
}

}  // namespace
