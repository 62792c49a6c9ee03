#include "platform/win/tests/win_fixture.h"

namespace {

using wintest::WinTest;

class InputTest : public WinTest {
protected:
    void SetUp() override {
        WinTest::SetUp();
        view_ = Make("View", "");
        SetFocus(view_);
    }
    // Types keys and takes the messages they give, in order.
    std::vector<MSG> Take() {
        std::vector<MSG> out;
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) out.push_back(m);
        return out;
    }
    static void Down(WORD scan, bool ext = false) { plat::TypeKey(scan, ext, false); }
    static void Up(WORD scan, bool ext = false) { plat::TypeKey(scan, ext, true); }
    HWND view_ = nullptr;
};

constexpr WORD kA = 0x1E, kShiftL = 0x2A, kShiftR = 0x36, kCtrl = 0x1D, kAlt = 0x38,
               kF1 = 0x3B, kF5 = 0x3F, kF10 = 0x44, kPad8 = 0x48, kCaps = 0x3A;

// A key message carries the scan code and the transition bits; Alt without
// Ctrl makes system keys.
TEST_F(InputTest, KeyMessagesCarryScanCodes) {
    struct Case {
        const char* what;
        std::vector<std::pair<WORD, bool>> press;  // scan, extended; all down then up in reverse
        bool numLock;
        UINT message;  // of the last key's key-down
        WPARAM vk;
        LPARAM bits;  // bits 24 and 29 expected on it
    };
    const Case cases[] = {
        {"A", {{kA, false}}, false, WM_KEYDOWN, 'A', 0},
        {"keypad 8, Num lock on", {{kPad8, false}}, true, WM_KEYDOWN, VK_NUMPAD8, 0},
        {"keypad 8, Num lock off", {{kPad8, false}}, false, WM_KEYDOWN, VK_UP, 0},
        {"arrow up", {{kPad8, true}}, true, WM_KEYDOWN, VK_UP, KF_EXTENDED_BIT},
        {"Alt+F5", {{kAlt, false}, {kF5, false}}, false, WM_SYSKEYDOWN, VK_F5, KF_ALTDOWN_BIT},
        {"Ctrl+Alt+F1", {{kCtrl, false}, {kAlt, false}, {kF1, false}}, false, WM_KEYDOWN, VK_F1,
         KF_ALTDOWN_BIT},
        {"F10", {{kF10, false}}, false, WM_SYSKEYDOWN, VK_F10, 0},
        {"right Alt", {{kAlt, true}}, false, WM_SYSKEYDOWN, VK_MENU,
         KF_EXTENDED_BIT | KF_ALTDOWN_BIT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::SetKeyToggled(VK_NUMLOCK, c.numLock);
        for (auto [scan, ext] : c.press) Down(scan, ext);
        for (auto it = c.press.rbegin(); it != c.press.rend(); ++it) Up(it->first, it->second);
        std::vector<MSG> got = Take();
        ASSERT_EQ(got.size(), 2 * c.press.size());
        const MSG& down = got[c.press.size() - 1];
        const MSG& up = got[c.press.size()];
        EXPECT_EQ(down.hwnd, view_);
        EXPECT_EQ(down.message, c.message);
        EXPECT_EQ(down.wParam, c.vk);
        EXPECT_EQ((down.lParam >> 16) & 0xFF, c.press.back().first);
        EXPECT_EQ(down.lParam & (KF_EXTENDED_BIT | KF_ALTDOWN_BIT | KF_UP_BIT | KF_REPEAT_BIT),
                  c.bits);
        EXPECT_EQ(down.lParam & 0xFFFF, 1);
        EXPECT_EQ(up.wParam, c.vk);
        EXPECT_NE(up.lParam & KF_UP_BIT, 0);
        EXPECT_NE(up.lParam & KF_REPEAT_BIT, 0);
    }
}

TEST_F(InputTest, RepeatedKeyDownMarksPreviousState) {
    Down(kA);
    Down(kA);
    Up(kA);
    std::vector<MSG> got = Take();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].lParam & KF_REPEAT_BIT, 0);
    EXPECT_NE(got[1].lParam & KF_REPEAT_BIT, 0);
}

// A program may mark a key held in the key state for a moment; the keys
// themselves (the asynchronous state) are untouched.
TEST_F(InputTest, KeyboardStateCanBeSetAndRestored) {
    BYTE state[256];
    ASSERT_TRUE(GetKeyboardState(state));
    BYTE saved = state[VK_CONTROL];
    state[VK_CONTROL] |= 0x80;
    ASSERT_TRUE(SetKeyboardState(state));
    EXPECT_NE(GetKeyState(VK_CONTROL) & 0x8000, 0);
    EXPECT_EQ(GetAsyncKeyState(VK_CONTROL) & 0x8000, 0);
    state[VK_CONTROL] = saved;
    SetKeyboardState(state);
    EXPECT_EQ(GetKeyState(VK_CONTROL) & 0x8000, 0);
    EXPECT_FALSE(GetKeyboardState(nullptr));
}

// GetKeyState follows the keys as their messages are taken; either Shift
// holds the generic Shift; lock keys toggle on each press.
TEST_F(InputTest, KeyStateOfHeldAndToggledKeys) {
    Down(kShiftL);
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);  // not taken yet
    EXPECT_NE(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
    Take();
    EXPECT_NE(GetKeyState(VK_SHIFT) & 0x8000, 0);
    EXPECT_NE(GetKeyState(VK_LSHIFT) & 0x8000, 0);
    Down(kShiftR);
    Up(kShiftL);
    Take();
    EXPECT_NE(GetKeyState(VK_SHIFT) & 0x8000, 0);
    EXPECT_EQ(GetKeyState(VK_LSHIFT) & 0x8000, 0);
    Up(kShiftR);
    Take();
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);

    EXPECT_EQ(GetKeyState(VK_CAPITAL), 0);
    Down(kCaps);
    Up(kCaps);
    Take();
    EXPECT_EQ(GetKeyState(VK_CAPITAL), 1);
    Down(kCaps);
    Down(kCaps);  // auto-repeat does not toggle again
    Up(kCaps);
    Take();
    EXPECT_EQ(GetKeyState(VK_CAPITAL), 0);
    plat::SetKeyToggled(VK_KANA, true);
    EXPECT_EQ(GetKeyState(VK_KANA), 1);

    // Posted key messages are not typing: they leave the key state alone.
    PostMessage(view_, WM_KEYDOWN, VK_SHIFT, 1);
    Take();
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
}

// TranslateMessage gives the characters of the Japanese keyboard.
TEST_F(InputTest, TranslateGivesCharactersOfTheJapaneseLayout) {
    struct Case {
        std::vector<WORD> held;
        WORD scan;
        int want;  // 0: no character
    };
    const Case cases[] = {
        {{}, kA, 'a'},           {{kShiftL}, kA, 'A'},      {{kShiftL}, 0x03, '"'},
        {{}, 0x27, ';'},         {{kShiftL}, 0x27, '+'},    {{}, 0x0D, '^'},
        {{kShiftL}, 0x1A, '`'},  {{kCtrl}, 0x2E, 3},        {{}, kF1, 0},
        {{}, 0x39, ' '},         {{}, 0x1C, '\r'},          {{kCtrl}, 0x03, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scan);
        for (WORD h : c.held) Down(h);
        Down(c.scan);
        MSG m;
        for (;;) {
            ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
            if (m.message == WM_KEYDOWN && m.wParam != VK_SHIFT && m.wParam != VK_CONTROL) break;
        }
        EXPECT_EQ(TranslateMessage(&m), c.want != 0);
        MSG ch;
        bool posted = PeekMessage(&ch, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE);
        EXPECT_EQ(posted, c.want != 0);
        if (posted) {
            EXPECT_EQ(ch.wParam, static_cast<WPARAM>(c.want));
            EXPECT_EQ(ch.lParam, m.lParam);
        }
        Up(c.scan);
        for (WORD h : c.held) Up(h);
        Take();
    }
    plat::SetKeyToggled(VK_CAPITAL, true);
    EXPECT_EQ(plat::KeyChar('A', std::vector<BYTE>(256, 0).data()), 'a');
    BYTE caps[256] = {};
    caps[VK_CAPITAL] = 1;
    EXPECT_EQ(plat::KeyChar('A', caps), 'A');
}

// A thread hook sees every typed key as it is taken off the queue, may
// swallow it and post something else instead; posted keys pass no hook.
TEST_F(InputTest, HookSeesAndSwallowsTypedKeys) {
    std::vector<std::pair<WPARAM, LPARAM>> seen;
    HHOOK hook = nullptr;
    hook = SetWindowsHookEx(
        WH_KEYBOARD,
        [&](int code, WPARAM vk, LPARAM data) -> LRESULT {
            seen.emplace_back(vk, data);
            bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
            if (alt && vk == VK_F5) {
                if ((data & KF_UP_BIT) == 0) PostMessage(view_, WM_APP, vk, 0);
                return 1;
            }
            return CallNextHookEx(hook, code, vk, data);
        },
        nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    Down(kAlt);
    Down(kF5);
    Down(kF5);  // auto-repeat posts again
    Up(kF5);
    Up(kAlt);
    PostMessage(view_, WM_KEYDOWN, VK_DOWN, 1);
    std::vector<UINT> got;
    for (const MSG& m : Take()) got.push_back(m.message);
    EXPECT_EQ(got, (std::vector<UINT>{WM_KEYDOWN, WM_SYSKEYDOWN, WM_APP, WM_APP, WM_SYSKEYUP}));
    ASSERT_EQ(seen.size(), 5u);  // the posted key-down passed no hook
    EXPECT_EQ((seen[1].second >> 16) & 0xFF, kF5);
    EXPECT_NE(seen[3].second & KF_UP_BIT, 0);
    EXPECT_TRUE(UnhookWindowsHookEx(hook));
    EXPECT_FALSE(UnhookWindowsHookEx(hook));
    Down(kF5);
    EXPECT_EQ(Take().size(), 1u);
    EXPECT_EQ(seen.size(), 5u);
}

// Newer hooks come first and pass keys on with CallNextHookEx; a peek that
// does not remove the key calls no hook; a swallowed key-down lets a filtered
// peek go on to the next one.
TEST_F(InputTest, HookChainAndFilteredRemoval) {
    std::vector<int> order;
    HHOOK older = nullptr, newer = nullptr;
    older = SetWindowsHookEx(
        WH_KEYBOARD,
        [&](int code, WPARAM vk, LPARAM data) -> LRESULT {
            order.push_back(1);
            return vk == 'A' ? 1 : CallNextHookEx(older, code, vk, data);
        },
        nullptr, GetCurrentThreadId());
    newer = SetWindowsHookEx(
        WH_KEYBOARD,
        [&](int code, WPARAM vk, LPARAM data) -> LRESULT {
            order.push_back(2);
            return CallNextHookEx(newer, code, vk, data);
        },
        nullptr, GetCurrentThreadId());
    EXPECT_EQ(SetWindowsHookEx(WH_KEYBOARD, [](int, WPARAM, LPARAM) -> LRESULT { return 0; },
                               nullptr, 0),
              nullptr);  // system-wide hooks are not offered
    Down(kA);
    Down(0x30);  // B
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
    EXPECT_TRUE(order.empty());
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_EQ(m.wParam, WPARAM('B'));
    EXPECT_EQ(order, (std::vector<int>{2, 1, 2, 1}));
}

// A synthesized key (as a display's decoder types one) goes to the focus
// window of the foreground thread, with the key's scan code.
TEST_F(InputTest, SynthesizedKeyGoesToFocus) {
    keybd_event(VK_ESCAPE, 0, 0, 0);
    keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
    keybd_event(VK_DELETE, 0, 0, 0);
    std::vector<MSG> got = Take();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].hwnd, view_);
    EXPECT_EQ(got[0].wParam, VK_ESCAPE);
    EXPECT_EQ((got[0].lParam >> 16) & 0xFF, 0x01);
    EXPECT_EQ(got[1].message, WM_KEYUP);
    EXPECT_EQ((got[2].lParam >> 16) & 0xFF, 0x53);
    EXPECT_NE(got[2].lParam & KF_EXTENDED_BIT, 0);
    bool ext = true;
    EXPECT_EQ(VirtualKeyToScan(VK_NUMPAD8, &ext), 0x48);
    EXPECT_FALSE(ext);
    EXPECT_EQ(ScanToVirtualKey(0x4B, true), VK_LEFT);
}

}  // namespace
