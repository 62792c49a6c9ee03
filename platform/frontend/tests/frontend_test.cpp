#include "platform/frontend/frontend.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/win/tests/wide_bar.h"
#include "platform/frontend/tests/sdl_text_events.h"

// The sanitizer build's leak check reads this: SDL's attempt to reach the
// session bus when no display opens leaves a block of the bus library behind.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

using frontendtest::Editing;
using frontendtest::Input;

using plat::frontend::Frontend;

class FrontendTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::ResetWindowSystem();
        plat::UseTestClock();
        plat::StartMessageTrace();
    }
    void TearDown() override { plat::ResetWindowSystem(); }

    HWND Make(const char* cls, DWORD style, HWND parent, RECT r) {
        return CreateWindowEx(0, cls, cls, style, r.left, r.top, r.right - r.left,
                              r.bottom - r.top, parent, 0, DefWindowProc);
    }

    // Takes every waiting message, dispatching it; returns what was taken.
    static std::vector<MSG> Pump() {
        std::vector<MSG> got;
        MSG m;
        for (int i = 0; i < 200 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
            if (m.message != WM_PAINT) got.push_back(m);
            DispatchMessage(&m);
        }
        return got;
    }

    static SDL_Event KeyEvent(bool down, SDL_Scancode sc) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = sc;
        return e;
    }

    static SDL_Event ButtonEvent(bool down, Uint8 button, int x, int y, Uint8 clicks = 1) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        e.button.clicks = clicks;
        return e;
    }

    static SDL_Event WindowEvent(Uint8 what, int a = 0, int b = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.data1 = a;
        e.window.data2 = b;
        return e;
    }

    // A frame on screen at (100, 50), opened headless: everything but the
    // SDL window itself.
    HWND OpenFrame(Frontend& fe) {
        HWND frame = Make("Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr,
                          RECT{100, 50, 500, 350});
        plat::frontend::Options o;
        o.headless = true;
        std::string error;
        EXPECT_TRUE(fe.Open(frame, o, &error)) << error;
        return frame;
    }
};

TEST_F(FrontendTest, ScanCodesFollowTheJapaneseKeyboard) {
    struct Case {
        SDL_Scancode sdl;
        WORD scan;
        bool extended;
        UINT vk;
    } cases[] = {
        {SDL_SCANCODE_A, 0x1E, false, 'A'},
        {SDL_SCANCODE_F, 0x21, false, 'F'},  // the six braille keys: S D F J K L
        {SDL_SCANCODE_J, 0x24, false, 'J'},
        {SDL_SCANCODE_SPACE, 0x39, false, VK_SPACE},
        {SDL_SCANCODE_LEFTBRACKET, 0x1A, false, VK_OEM_3},    // @
        {SDL_SCANCODE_APOSTROPHE, 0x28, false, VK_OEM_1},     // :
        {SDL_SCANCODE_INTERNATIONAL1, 0x73, false, VK_OEM_102},  // \ _
        {SDL_SCANCODE_INTERNATIONAL3, 0x7D, false, VK_OEM_5},    // yen
        {SDL_SCANCODE_INTERNATIONAL4, 0x79, false, VK_CONVERT},
        {SDL_SCANCODE_INTERNATIONAL5, 0x7B, false, VK_NONCONVERT},
        {SDL_SCANCODE_GRAVE, 0x29, false, VK_KANJI},
        {SDL_SCANCODE_LEFT, 0x4B, true, VK_LEFT},
        {SDL_SCANCODE_KP_4, 0x4B, false, VK_LEFT},  // Num lock off
        {SDL_SCANCODE_KP_ENTER, 0x1C, true, VK_RETURN},
        {SDL_SCANCODE_RCTRL, 0x1D, true, VK_CONTROL},
        {SDL_SCANCODE_F12, 0x58, false, VK_F12},
    };
    for (const Case& c : cases) {
        bool ext = !c.extended;
        EXPECT_EQ(plat::frontend::ScanCodeOf(c.sdl, &ext), c.scan) << SDL_GetScancodeName(c.sdl);
        EXPECT_EQ(ext, c.extended) << SDL_GetScancodeName(c.sdl);
        EXPECT_EQ(ScanToVirtualKey(c.scan, c.extended), c.vk) << SDL_GetScancodeName(c.sdl);
    }
    bool ext = true;
    EXPECT_EQ(plat::frontend::ScanCodeOf(SDL_SCANCODE_AUDIOPLAY, &ext), 0);
}

TEST_F(FrontendTest, KeysArriveAsDownAndUpWithTheirScanCodes) {
    Frontend fe;
    HWND frame = OpenFrame(fe);
    HWND view = Make("View", WS_CHILD | WS_VISIBLE, frame, RECT{0, 0, 400, 300});
    SetFocus(view);
    Pump();
    // A chord: F and J down together, then up.
    fe.Feed(KeyEvent(true, SDL_SCANCODE_F));
    fe.Feed(KeyEvent(true, SDL_SCANCODE_J));
    fe.Feed(KeyEvent(false, SDL_SCANCODE_F));
    fe.Feed(KeyEvent(false, SDL_SCANCODE_J));
    fe.Feed(KeyEvent(true, SDL_SCANCODE_LEFT));
    std::vector<MSG> got = Pump();
    ASSERT_EQ(got.size(), 5u);
    UINT msgs[] = {WM_KEYDOWN, WM_KEYDOWN, WM_KEYUP, WM_KEYUP, WM_KEYDOWN};
    unsigned scans[] = {0x21, 0x24, 0x21, 0x24, 0x4B};
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].hwnd, view);
        EXPECT_EQ(got[i].message, msgs[i]) << i;
        EXPECT_EQ((got[i].lParam >> 16) & 0xFF, static_cast<LPARAM>(scans[i])) << i;
    }
    EXPECT_EQ(got[4].lParam & KF_EXTENDED_BIT, KF_EXTENDED_BIT);
    EXPECT_TRUE(GetKeyState(VK_LEFT) & 0x8000);
    fe.Feed(KeyEvent(false, SDL_SCANCODE_LEFT));
    Pump();
}

TEST_F(FrontendTest, ClicksGoToTheWindowUnderThePointer) {
    Frontend fe;
    HWND frame = OpenFrame(fe);
    HWND button = Make("Button", WS_CHILD | WS_VISIBLE, frame, RECT{10, 20, 110, 50});
    HWND off = Make("Off", WS_CHILD | WS_VISIBLE | WS_DISABLED, frame, RECT{200, 20, 300, 50});
    Pump();
    fe.Feed(ButtonEvent(true, SDL_BUTTON_LEFT, 15, 25));
    fe.Feed(ButtonEvent(false, SDL_BUTTON_LEFT, 15, 25));
    fe.Feed(ButtonEvent(true, SDL_BUTTON_RIGHT, 250, 30));  // the disabled child's parent gets it
    std::vector<MSG> got = Pump();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].hwnd, button);
    EXPECT_EQ(got[0].message, 0x0201u);  // left button down
    EXPECT_EQ(LOWORD(got[0].lParam), 5);
    EXPECT_EQ(HIWORD(got[0].lParam), 5);
    EXPECT_EQ(got[0].wParam & 1, 1u);
    EXPECT_EQ(got[1].message, 0x0202u);
    EXPECT_EQ(got[2].hwnd, frame);
    EXPECT_EQ(got[2].message, 0x0204u);
    EXPECT_EQ(LOWORD(got[2].lParam), 250);
    fe.Feed(ButtonEvent(false, SDL_BUTTON_RIGHT, 250, 30));
    Pump();

    // A dialog the frame owns lies over it and takes the clicks; the frame,
    // disabled while the dialog is modal, takes none.
    HWND dialog = Make("Dialog", WS_POPUP | WS_VISIBLE, frame, RECT{150, 100, 350, 200});
    HWND ok = Make("OK", WS_CHILD | WS_VISIBLE, dialog, RECT{10, 10, 60, 30});
    EnableWindow(frame, FALSE);
    Pump();
    fe.Feed(ButtonEvent(true, SDL_BUTTON_LEFT, 50 + 15, 50 + 15));
    fe.Feed(ButtonEvent(true, SDL_BUTTON_LEFT, 5, 5));
    got = Pump();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].hwnd, ok);
    EXPECT_EQ(LOWORD(got[0].lParam), 5);
    (void)off;
}

TEST_F(FrontendTest, APressOnTheMenuBarGoesToTheFrameAndClientPointsStartBelowIt) {
    Frontend fe;
    HWND frame = OpenFrame(fe);
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, 100, "&Open");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), "&Edit");
    ASSERT_TRUE(SetMenu(frame, bar));
    // Only what arrives is looked at here: no menu loop runs.
    plat::SetWindowProc(frame, [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        return m == WM_NCLBUTTONDOWN ? 0 : DefWindowProc(h, m, w, l);
    });
    HWND view = Make("View", WS_CHILD | WS_VISIBLE, frame, RECT{0, 0, 400, 100});
    Pump();
    auto items = plat::MenuBarItemRects(frame);
    ASSERT_EQ(items.size(), 2u);
    // On Edit: the frame hears of a press on its menu bar, at the screen
    // point; the release is the menu's and goes nowhere.
    const int x = items[1].left + 3, y = plat::kMenuBarHeight / 2;
    fe.Feed(ButtonEvent(true, SDL_BUTTON_LEFT, x, y));
    fe.Feed(ButtonEvent(false, SDL_BUTTON_LEFT, x, y));
    std::vector<MSG> got = Pump();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].hwnd, frame);
    EXPECT_EQ(got[0].message, WM_NCLBUTTONDOWN);
    EXPECT_EQ(static_cast<LRESULT>(got[0].wParam), HTMENU);
    EXPECT_EQ(LOWORD(got[0].lParam), 100 + x);
    EXPECT_EQ(HIWORD(got[0].lParam), 50 + y);
    EXPECT_EQ(plat::MenuBarItemAt(frame, POINT{100 + x, 50 + y}), 1);
    // Just below the bar is the view's first row.
    fe.Feed(ButtonEvent(true, SDL_BUTTON_LEFT, 7, plat::kMenuBarHeight));
    got = Pump();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].hwnd, view);
    EXPECT_EQ(LOWORD(got[0].lParam), 7);
    EXPECT_EQ(HIWORD(got[0].lParam), 0);
    fe.Feed(ButtonEvent(false, SDL_BUTTON_LEFT, 7, plat::kMenuBarHeight));
    Pump();
    // The frame's image shows the bar over the client area.
    plat::gdi::Image img = plat::gdi::RenderWindow(frame);
    EXPECT_EQ(img.height, 300);
    EXPECT_EQ(img.ColorAt(items[0].left + 1, 1), GetSysColor(COLOR_MENU));
}

TEST_F(FrontendTest, ThePointerOverTheWrappedBarAndAnOpenMenuReachesThem) {
    Frontend fe;
    HWND frame = OpenFrame(fe);  // 400 pixels wide: the wide bar takes three rows
    wintest::WideBar wide;
    ASSERT_TRUE(SetMenu(frame, wide.bar));
    plat::SetWindowProc(frame, [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        return m == WM_NCLBUTTONDOWN ? 0 : DefWindowProc(h, m, w, l);
    });
    HWND view = Make("View", WS_CHILD | WS_VISIBLE, frame, RECT{0, 0, 400, 100});
    Pump();
    const auto items = plat::MenuBarItemRects(frame);
    ASSERT_EQ(items.size(), 11u);
    ASSERT_EQ(plat::MenuBarBandHeight(frame), 3 * plat::kMenuBarHeight);
    auto motion = [](int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    };
    // Over an item of row 2: the frame hears of a move on its menu bar, at
    // the screen point, where that item lies.
    const int x = items[7].left + 5, y = items[7].top + 5;
    fe.Feed(motion(x, y));
    std::vector<MSG> got = Pump();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].hwnd, frame);
    EXPECT_EQ(got[0].message, WM_NCMOUSEMOVE);
    EXPECT_EQ(static_cast<LRESULT>(got[0].wParam), HTMENU);
    EXPECT_EQ(plat::MenuBarItemAt(frame, POINT{LOWORD(got[0].lParam), HIWORD(got[0].lParam)}), 7);
    // Below the third row the view has the pointer, at its first line.
    fe.Feed(motion(9, 3 * plat::kMenuBarHeight));
    got = Pump();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].hwnd, view);
    EXPECT_EQ(got[0].message, WM_MOUSEMOVE);
    EXPECT_EQ(HIWORD(got[0].lParam), 0);

    // Pressed on the bar and dragged down onto an open menu's window, the
    // release goes to that window, where the menu chooses the item.
    HWND menu = CreateWindowEx(0, plat::kMenuWindowClass, "", WS_POPUP | WS_VISIBLE, 100 + 20,
                               50 + 3 * plat::kMenuBarHeight, 80, 60, frame, 0, DefWindowProc);
    fe.Feed(ButtonEvent(true, SDL_BUTTON_LEFT, x, y));
    fe.Feed(motion(30, 3 * plat::kMenuBarHeight + 10));
    fe.Feed(ButtonEvent(false, SDL_BUTTON_LEFT, 30, 3 * plat::kMenuBarHeight + 10));
    got = Pump();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].message, WM_NCLBUTTONDOWN);
    EXPECT_EQ(got[1].hwnd, menu);
    EXPECT_EQ(got[1].message, WM_MOUSEMOVE);
    EXPECT_EQ(got[2].hwnd, menu);
    EXPECT_EQ(got[2].message, WM_LBUTTONUP);
    EXPECT_EQ(LOWORD(got[2].lParam), 10);
    EXPECT_EQ(HIWORD(got[2].lParam), 10);
    // A release back on the bar still goes nowhere.
    fe.Feed(ButtonEvent(true, SDL_BUTTON_LEFT, x, y));
    fe.Feed(ButtonEvent(false, SDL_BUTTON_LEFT, x, y));
    got = Pump();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, WM_NCLBUTTONDOWN);
    SetMenu(frame, nullptr);
}

TEST_F(FrontendTest, WheelResizeAndClose) {
    Frontend fe;
    HWND frame = OpenFrame(fe);
    HWND view = Make("View", WS_CHILD | WS_VISIBLE, frame, RECT{0, 0, 400, 300});
    SetFocus(view);
    Pump();
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -2;
    fe.Feed(wheel);
    std::vector<MSG> got = Pump();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].hwnd, view);
    EXPECT_EQ(got[0].message, 0x020Au);
    EXPECT_EQ(static_cast<SHORT>(HIWORD(got[0].wParam)), -240);

    plat::TakeMessageTrace();
    fe.Feed(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 480));
    RECT r;
    GetWindowRect(frame, &r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.right - r.left, 640);
    EXPECT_EQ(r.bottom - r.top, 480);
    bool sized = false;
    for (const plat::Delivery& d : plat::TakeMessageTrace())
        if (d.hwnd == frame && d.message == WM_SIZE) sized = true;
    EXPECT_TRUE(sized);
    // The frame repaints at its new size.
    Pump();
    EXPECT_EQ(plat::gdi::RenderWindow(frame).width, 640);

    fe.Feed(WindowEvent(SDL_WINDOWEVENT_CLOSE));
    got = Pump();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, WM_CLOSE);
    EXPECT_FALSE(IsWindow(frame));  // DefWindowProc destroyed it
}

// ---- the desktop's input method

class FrontendImeTest : public FrontendTest {
protected:
    void SetUp() override {
        FrontendTest::SetUp();
        frame = OpenFrame(fe);
        field = Make("Edit", WS_CHILD | WS_VISIBLE, frame, RECT{10, 10, 200, 30});
        other = Make("Edit", WS_CHILD | WS_VISIBLE, frame, RECT{10, 40, 200, 60});
        view = Make("View", WS_CHILD | WS_VISIBLE, frame, RECT{0, 70, 400, 300});
        plat::SetInputContext(field, true);
        plat::SetInputContext(other, true);
        SetFocus(field);
        plat::SetImeOpenStatus(field, true);
        Pump();
    }
    // The input method's messages taken, as "name lParam-or-wParam".
    std::vector<std::string> ImeMessages() {
        std::vector<std::string> out;
        for (const MSG& m : Pump()) {
            char line[64];
            switch (m.message) {
            case WM_IME_STARTCOMPOSITION: out.push_back("start"); break;
            case WM_IME_ENDCOMPOSITION: out.push_back("end"); break;
            case WM_IME_COMPOSITION:
                std::snprintf(line, sizeof line, "composition %lX", static_cast<unsigned long>(m.lParam));
                out.push_back(line);
                break;
            case WM_IME_CHAR:
                std::snprintf(line, sizeof line, "char %lX", static_cast<unsigned long>(m.wParam));
                out.push_back(line);
                break;
            default: continue;
            }
            EXPECT_EQ(m.hwnd, field) << out.back();
        }
        return out;
    }
    static std::string Bytes(std::initializer_list<int> bytes) {
        std::string s;
        for (int b : bytes) s += static_cast<char>(b);
        return s;
    }

    Frontend fe;
    HWND frame = nullptr, field = nullptr, other = nullptr, view = nullptr;
};

// Text input is on only in the focused window with its input method open:
// everywhere else the keys stay raw keys.
TEST_F(FrontendImeTest, TextInputFollowsTheFocusedWindowsInputMethod) {
    struct Step {
        const char* what;
        std::function<void()> act;
        bool on;
    } steps[] = {
        {"open in the focused field", [] {}, true},
        {"the braille view", [this] { SetFocus(view); }, false},
        {"a field with its input method closed", [this] { SetFocus(other); }, false},
        {"back", [this] { SetFocus(field); }, true},
        {"closed there", [this] { plat::SetImeOpenStatus(field, false); }, false},
        {"opened again", [this] { plat::SetImeOpenStatus(field, true); }, true},
        {"the field gone", [this] { DestroyWindow(field); }, false},
    };
    for (const Step& s : steps) {
        s.act();
        fe.FollowFocus();
        EXPECT_EQ(fe.TextInputOn(), s.on) << s.what;
    }
}

// Each step of the input method reaches the field as the window system's
// messages, with the composition in the field's store in Shift-JIS: cursor
// and clause counted in bytes, the selected clause the conversion target.
TEST_F(FrontendImeTest, CompositionStepsReachTheField) {
    const char kCompAll[] = "composition 98";  // GCS_COMPSTR | GCS_COMPATTR | GCS_CURSORPOS
    struct Step {
        SDL_Event event;
        std::vector<std::string> messages;
        std::string text;
        int cursor;
        std::string attributes;
    };
    const std::string input4(4, '\0');
    const Step steps[] = {
        {Editing(u8"ｋ", 1, 0), {"start", kCompAll}, "ｋ", 2, std::string(2, '\0')},
        {Editing(u8"か", 1, 0), {kCompAll}, "か", 2, std::string(2, '\0')},
        {Editing(u8"かん", 2, 0), {kCompAll}, "かん", 4, input4},
        // The cursor alone moved.
        {Editing(u8"かん", 1, 0), {"composition 80"}, "かん", 2, input4},
        // Converting: the selected clause is the target, the rest converted.
        {Editing(u8"漢字を書く", 0, 3), {kCompAll}, "漢字を書く", 0, Bytes({1, 1, 1, 1, 1, 1, 2, 2, 2, 2})},
        {Editing(u8"漢字を書く", 3, 2), {kCompAll}, "漢字を書く", 6, Bytes({2, 2, 2, 2, 2, 2, 1, 1, 1, 1})},
        // A character Shift-JIS cannot hold stands as one; offsets follow.
        {Editing(u8"\U0001F600か", 1, 0), {kCompAll}, "・か", 2, input4},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text);
        fe.Feed(s.event);
        EXPECT_EQ(ImeMessages(), s.messages);
        plat::ImeComposition c = plat::GetImeComposition(field);
        EXPECT_EQ(c.text, s.text);
        EXPECT_EQ(c.cursor, s.cursor);
        EXPECT_EQ(c.attributes, s.attributes);
    }
    // The commit: the result, the end, then the characters typed.
    fe.Feed(Input(u8"漢字"));
    EXPECT_EQ(ImeMessages(), (std::vector<std::string>{"composition 800", "end", "char 8ABF", "char 8E9A"}));
    EXPECT_EQ(plat::GetImeResult(field), "漢字");
    EXPECT_EQ(plat::GetImeComposition(field).text, "");
}

// Emptied by deleting its one character the composition reports that
// change before it ends; emptied whole (given up) it only ends, with the
// text still held.
TEST_F(FrontendImeTest, EmptyingEndsTheComposition) {
    struct Case {
        const char8_t* before;
        std::vector<std::string> messages;
    } cases[] = {
        {u8"あ", {"composition 98", "end"}},
        {u8"あい", {"end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(reinterpret_cast<const char*>(c.before));
        fe.Feed(Editing(c.before, 1, 0));
        ImeMessages();
        fe.Feed(Editing(u8"", 0, 0));
        EXPECT_EQ(ImeMessages(), c.messages);
        EXPECT_EQ(plat::GetImeComposition(field).text, "");
        fe.Feed(Editing(u8"", 0, 0));  // nothing left to end
        EXPECT_TRUE(ImeMessages().empty());
    }
}

// A plain key types itself on its key-down: its text is not typed again.
// Text the input method committed without a key is typed once.
TEST_F(FrontendImeTest, PlainKeysAreNotTypedTwice) {
    fe.Feed(KeyEvent(true, SDL_SCANCODE_A));
    fe.Feed(Input(u8"a"));
    fe.Feed(KeyEvent(false, SDL_SCANCODE_A));
    std::vector<MSG> got = Pump();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, WM_KEYDOWN);
    EXPECT_EQ(got[1].message, WM_KEYUP);

    struct Case {
        const char* what;
        bool keyFirst;
        const char8_t* text;
        std::vector<std::string> messages;
    } cases[] = {
        {"full-width after a key", true, u8"ａ", {"start", "composition 800", "end", "char 8281"}},
        {"a letter with no key", false, u8"a", {"start", "composition 800", "end", "char 61"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.keyFirst) fe.Feed(KeyEvent(true, SDL_SCANCODE_A));
        fe.Feed(Input(c.text));
        if (c.keyFirst) fe.Feed(KeyEvent(false, SDL_SCANCODE_A));
        EXPECT_EQ(ImeMessages(), c.messages);
    }
}

// With the input method closed, or the focus elsewhere, its text goes
// nowhere; the focus leaving ends a composition in progress.
TEST_F(FrontendImeTest, NothingReachesAFieldWithTheInputMethodClosed) {
    fe.Feed(Editing(u8"か", 1, 0));
    ImeMessages();
    SetFocus(other);
    fe.FollowFocus();
    std::vector<MSG> got = Pump();
    int ends = 0;
    for (const MSG& m : got)
        if (m.message == WM_IME_ENDCOMPOSITION && m.hwnd == field) ++ends;
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(plat::GetImeComposition(field).text, "");

    fe.Feed(Editing(u8"か", 1, 0));
    fe.Feed(Input(u8"漢"));
    for (const MSG& m : Pump())
        for (UINT ime : {WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION, WM_IME_CHAR})
            EXPECT_NE(m.message, ime);
    EXPECT_EQ(plat::GetImeComposition(other).text, "");
    EXPECT_EQ(plat::GetImeResult(other), "");
}

TEST_F(FrontendTest, WithoutADisplayItSaysHowToRunUnderXvfb) {
    int argc = 3;
    char a0[] = "build/stage/tav", a1[] = "--headless", a2[] = "doc.kq";
    char* argv[] = {a0, a1, a2, nullptr};
    EXPECT_TRUE(plat::frontend::TakeHeadless(&argc, argv));
    ASSERT_EQ(argc, 2);
    EXPECT_STREQ(argv[1], "doc.kq");
    EXPECT_FALSE(plat::frontend::TakeHeadless(&argc, argv));

    std::string msg = plat::frontend::NoDisplayMessage("build/stage/tav");
    EXPECT_NE(msg.find("xvfb-run -a build/stage/tav"), std::string::npos);
    EXPECT_NE(msg.find("--headless"), std::string::npos);

    std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
    std::string wayland = getenv("WAYLAND_DISPLAY") ? getenv("WAYLAND_DISPLAY") : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_FALSE(plat::frontend::HaveDisplay());
    HWND frame = Make("Frame", WS_VISIBLE, nullptr, RECT{0, 0, 100, 100});
    Frontend fe;
    std::string error;
    plat::frontend::Options windowed;
    windowed.program = "build/stage/tav";
    EXPECT_FALSE(fe.Open(frame, windowed, &error));
    EXPECT_NE(error.find("xvfb-run -a build/stage/tav"), std::string::npos);
    EXPECT_FALSE(fe.IsOpen());
    plat::frontend::Options headless;
    headless.headless = true;
    EXPECT_TRUE(fe.Open(frame, headless, &error));
    EXPECT_TRUE(fe.IsOpen());

    // A display that is named but not there: the same advice.
    setenv("DISPLAY", ":97531", 1);
    Frontend broken;
    EXPECT_FALSE(broken.Open(frame, windowed, &error));
    EXPECT_NE(error.find("xvfb-run -a build/stage/tav"), std::string::npos) << error;
    unsetenv("DISPLAY");
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    if (!wayland.empty()) setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
}

}  // namespace

// Files dropped from the desktop reach the window that takes them as one
// WM_DROPFILES with their names in the program's code page; a window that
// takes none gets nothing.
TEST_F(FrontendTest, DroppedFilesGoToTheWindowThatTakesThem) {
    Frontend fe;
    HWND frame = OpenFrame(fe);
    Pump();
    auto drop = [&fe](std::vector<std::string> names) {
        SDL_Event e{};
        e.type = SDL_DROPBEGIN;
        fe.Feed(e);
        for (const std::string& n : names) {
            SDL_Event f{};
            f.type = SDL_DROPFILE;
            f.drop.file = SDL_strdup(n.c_str());
            fe.Feed(f);
        }
        SDL_Event c{};
        c.type = SDL_DROPCOMPLETE;
        fe.Feed(c);
    };
    drop({"/tmp/a.kq"});
    EXPECT_TRUE(Pump().empty());

    DragAcceptFiles(frame, TRUE);
    drop({"/home/me/\xE6\x89\x8B\xE7\xB4\x99.kq", "/tmp/b.kq"});  // 手紙.kq in UTF-8
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, frame, WM_DROPFILES, WM_DROPFILES, PM_REMOVE));
    HDROP files = reinterpret_cast<HDROP>(m.wParam);
    ASSERT_EQ(DragQueryFile(files, 0xFFFFFFFFu, nullptr, 0), 2u);
    char name[64];
    DragQueryFile(files, 0, name, sizeof name);
    EXPECT_EQ(std::string(name), "/home/me/\x8E\xE8\x8E\x86.kq");  // 手紙 in Shift-JIS
    DragQueryFile(files, 1, name, sizeof name);
    EXPECT_EQ(std::string(name), "/tmp/b.kq");
    EXPECT_EQ(DragQueryFile(files, 2, name, sizeof name), 0u);
    DragFinish(files);
    EXPECT_TRUE(Pump().empty());
    DragAcceptFiles(frame, FALSE);
}

// Moving the pointer over a window asks that window for its pointer
// (WM_SETCURSOR) before the move reaches it.
TEST_F(FrontendTest, TheWindowUnderThePointerChoosesItsShape) {
    Frontend fe;
    HWND frame = OpenFrame(fe);
    HWND bar = Make("Bar", WS_CHILD | WS_VISIBLE, frame, RECT{0, 0, 400, 40});
    std::vector<UINT> heard;
    plat::SetWindowProc(bar, [&heard](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        heard.push_back(m);
        if (m == WM_SETCURSOR && HIWORD(l) == 0x0200) {
            ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
            return TRUE;
        }
        return DefWindowProc(h, m, w, l);
    });
    Pump();
    heard.clear();
    ::SetCursor(nullptr);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 20;
    e.motion.y = 20 + plat::MenuBarBandHeight(frame);
    fe.Feed(e);
    Pump();
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(heard[0], static_cast<UINT>(WM_SETCURSOR));
    EXPECT_EQ(heard[1], 0x0200u);
    EXPECT_EQ(plat::CursorShape(::GetCursor()), IDC_SIZEWE);
    plat::ResetCursors();
}
