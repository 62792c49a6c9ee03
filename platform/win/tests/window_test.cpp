#include <set>

#include "platform/win/tests/win_fixture.h"

namespace {

using wintest::Peer;
using wintest::WinTest;

using WindowTest = WinTest;

TEST_F(WindowTest, HandlesAreNeverReused) {
    std::set<HWND> seen;
    for (int i = 0; i < 50; ++i) {
        HWND w = Make("W", "");
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(seen.insert(w).second);
        EXPECT_TRUE(IsWindow(w));
        DestroyWindow(w);
        EXPECT_FALSE(IsWindow(w));
    }
}

// Outside programs are found by class or caption, top-level windows only,
// whichever thread made them.
TEST_F(WindowTest, FindWindowByClassAndCaption) {
    HWND frame = Make("TavFrame", "ドルフェ");
    HWND child = Make("#32770", "Tammok", WS_CHILD, frame);
    Peer other;
    HWND reader = nullptr, dialog = nullptr, caption = nullptr;
    other.Run([&] {
        reader = Make("95Reader", "");
        dialog = Make("#32770", "Ostrel");
        caption = Make("Shell", "2000Reader");
    });
    struct Case {
        const char* cls;
        const char* name;
        HWND want;
    };
    const Case cases[] = {
        {"95Reader", nullptr, reader},     {"98Reader", nullptr, nullptr},
        {"#32770", "Ostrel", dialog},      {"#32770", "Tammok", nullptr},  // a child
        {nullptr, "2000Reader", caption},  {"TavFrame", nullptr, frame},
        {"#32770", "ostrel", nullptr},     // captions are compared exactly
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindWindow(c.cls, c.name), c.want)
            << (c.cls ? c.cls : "-") << " / " << (c.name ? c.name : "-");
    EXPECT_EQ(FindWindowEx(frame, nullptr, "#32770", nullptr), child);
    EXPECT_EQ(FindWindowEx(nullptr, reader, "#32770", nullptr), dialog);
    DWORD pid = 0;
    EXPECT_EQ(GetWindowThreadProcessId(dialog, &pid), other.Id());
    EXPECT_NE(pid, 0u);
    other.Stop();
    EXPECT_EQ(FindWindow("95Reader", nullptr), nullptr);  // gone with its thread
}

// WM_DESTROY runs from the window down, WM_NCDESTROY from the children up;
// owned windows go first, and nothing posted to them is delivered later.
TEST_F(WindowTest, DestroyOrderAndLeftovers) {
    HWND frame = Make("Frame", "");
    HWND view = Make("View", "", WS_CHILD, frame);
    HWND button = Make("Button", "", WS_CHILD, view);
    HWND dialog = Make("#32770", "", WS_POPUP, view);  // owned by the frame
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), frame);
    PostMessage(button, WM_APP, 0, 0);
    plat::StartMessageTrace();
    EXPECT_TRUE(DestroyWindow(frame));
    auto got = Delivered({WM_DESTROY, WM_NCDESTROY});
    const std::vector<std::pair<HWND, UINT>> want = {
        {dialog, WM_DESTROY},   {frame, WM_DESTROY},    {view, WM_DESTROY},
        {button, WM_DESTROY},   {button, WM_NCDESTROY}, {view, WM_NCDESTROY},
        {frame, WM_NCDESTROY},  {dialog, WM_NCDESTROY},
    };
    EXPECT_EQ(got, want);
    for (HWND h : {frame, view, button, dialog}) EXPECT_FALSE(IsWindow(h));
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowTest, CreateRefusedByHandler) {
    HWND w = Make("W", "", 0, nullptr, 0, [](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
        *r = -1;
        return m == WM_CREATE;
    });
    EXPECT_EQ(w, nullptr);
    EXPECT_EQ(FindWindow("W", nullptr), nullptr);
    // A child needs a live parent.
    EXPECT_EQ(Make("C", "", WS_CHILD, nullptr), nullptr);
}

TEST_F(WindowTest, RelationsIdsAndStyles) {
    HWND dlg = Make("#32770", "Box");
    HWND s1 = Make("Static", "one", WS_CHILD | WS_VISIBLE, dlg, 100);
    HWND b = Make("Button", "OK", WS_CHILD | WS_VISIBLE | 1, dlg, 1);
    HWND s2 = Make("Static", "two", WS_CHILD | WS_VISIBLE, dlg, 101);
    EXPECT_EQ(GetWindow(dlg, GW_CHILD), s1);
    EXPECT_EQ(GetWindow(s1, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(s2, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetWindow(s2, GW_HWNDPREV), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDLAST), s2);
    EXPECT_EQ(GetParent(b), dlg);
    EXPECT_EQ(GetAncestor(b, GA_ROOT), dlg);
    EXPECT_TRUE(IsChild(dlg, b));
    EXPECT_FALSE(IsChild(b, dlg));
    EXPECT_EQ(GetDlgItem(dlg, 101), s2);
    EXPECT_EQ(GetDlgCtrlID(b), 1);
    EXPECT_EQ(GetWindowLong(b, GWL_STYLE) & 0xFFFF, 1);
    SetWindowLong(b, GWL_STYLE, GetWindowLong(b, GWL_STYLE) & ~1);
    EXPECT_EQ(GetWindowLong(b, GWL_STYLE) & 0xFFFF, 0);
    EXPECT_EQ(plat::WindowClass(b), "Button");

    // Visible only when every ancestor is.
    EXPECT_FALSE(IsWindowVisible(b));
    ShowWindow(dlg, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(b));
    EXPECT_FALSE(EnableWindow(b, FALSE));  // was enabled
    EXPECT_FALSE(IsWindowEnabled(b));
    EXPECT_TRUE(EnableWindow(b, TRUE));  // was disabled
}

// Texts are Shift-JIS; a buffer too small for the whole text gets whole
// characters only.
TEST_F(WindowTest, TextCopiesCutBeforeWholeCharacters) {
    HWND w = Make("Static", "表示A");  // 95 5C 8E A6 41
    char buf[16];
    struct Case {
        int size;
        const char* want;
    };
    const Case cases[] = {{16, "表示A"}, {5, "表示"}, {4, "表"}, {3, "表"}, {2, ""}, {1, ""}};
    for (const Case& c : cases) {
        int n = GetWindowText(w, buf, c.size);
        EXPECT_STREQ(buf, c.want) << c.size;
        EXPECT_EQ(n, static_cast<int>(strlen(c.want)));
    }
    EXPECT_TRUE(SetWindowText(w, "再試行  R "));
    EXPECT_EQ(plat::WindowText(w), "再試行  R ");
    EXPECT_EQ(GetWindowTextLength(w), static_cast<int>(strlen("再試行  R ")));
    EXPECT_EQ(SendMessage(w, WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf)),
              GetWindowTextLength(w));
    // A window that keeps its text to itself leaves the record alone.
    HWND keeper = Make("Edit", "old", 0, nullptr, 0, [](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
        *r = TRUE;
        return m == WM_SETTEXT;
    });
    SetWindowText(keeper, "new");
    EXPECT_EQ(plat::WindowText(keeper), "old");
}

}  // namespace

namespace {

// A procedure put in place of another sees the messages first and passes on
// what it leaves to the one it replaced.
TEST_F(WindowTest, ReplacedProcedurePassesOnToTheOldOne) {
    std::vector<UINT> seenByOld;
    HWND w = Make("Button", "OK", 0, nullptr, 0, [&](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
        seenByOld.push_back(m);
        return false;
    });
    seenByOld.clear();
    WindowProc old = plat::SetWindowProc(w, nullptr);
    ASSERT_TRUE(old);
    int taken = 0;
    plat::SetWindowProc(w, [&, old](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_USER) return ++taken;
        return old(h, m, wp, lp);
    });
    EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 1);
    SendMessage(w, WM_USER + 1, 0, 0);
    EXPECT_EQ(seenByOld, std::vector<UINT>{WM_USER + 1});
    DestroyWindow(w);
    EXPECT_FALSE(plat::SetWindowProc(w, nullptr));
}

// A press where the window answers as its caption drags the top-level
// window; a child that answers transparent hands the question to its
// parent; a child that takes clicks is no caption, and transparency does not
// reach past a top-level window to its owner.
TEST_F(WindowTest, CaptionDragMovesTheWindowByTheMouse) {
    auto answer = [](LRESULT hit) {
        return [hit](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
            if (m != WM_NCHITTEST) return false;
            *r = hit;
            return true;
        };
    };
    HWND owner = Make("Frame", "frame", WS_OVERLAPPEDWINDOW, nullptr, 0, answer(HTCAPTION));
    int moves = 0;
    HWND popup = Make("Popup", "popup", WS_POPUP, owner, 0, [&moves](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
        if (m == WM_MOVE) ++moves;
        if (m != WM_NCHITTEST) return false;
        *r = HTCAPTION;
        return true;
    });
    MoveWindow(popup, 100, 50, 200, 80, TRUE);
    moves = 0;
    HWND text = Make("Text", "text", WS_CHILD, popup, 1, answer(HTTRANSPARENT));
    HWND button = Make("Button", "abort", WS_CHILD, popup, 2, answer(HTCLIENT));
    HWND plain = Make("Plain", "plain", WS_POPUP, owner, 0, answer(HTTRANSPARENT));

    plat::CaptionDrag drag;
    ASSERT_TRUE(drag.Begin(text, POINT{130, 60}));
    EXPECT_EQ(drag.Window(), popup);
    drag.MoveTo(POINT{150, 40});
    RECT r{};
    GetWindowRect(popup, &r);
    EXPECT_EQ(r.left, 120);
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_EQ(r.bottom - r.top, 80);
    EXPECT_EQ(moves, 1);
    drag.MoveTo(POINT{150, 40});  // no move, no message
    EXPECT_EQ(moves, 1);
    drag.End();
    EXPECT_EQ(drag.Window(), nullptr);

    EXPECT_FALSE(drag.Begin(button, POINT{130, 60}));
    EXPECT_FALSE(drag.Begin(plain, POINT{5, 5}));
    EXPECT_EQ(drag.Window(), nullptr);
}

// A window's rectangle is on the screen, a child's too: a dialog that
// places its own drawing over a control maps the control's rectangle into
// its client area and must land on the control. A popup with a caption keeps
// its title's band above its client area.
TEST_F(WindowTest, ChildRectanglesAreOnTheScreen) {
    HWND frame = Make("Frame", "frame", WS_OVERLAPPEDWINDOW);
    HWND dialog = Make("#32770", "検索", WS_POPUP | WS_CAPTION, frame);
    MoveWindow(dialog, 100, 50, 300, 200, TRUE);
    HWND group = Make("Group", "", WS_CHILD, dialog);
    MoveWindow(group, 10, 30, 200, 100, TRUE);
    HWND inner = Make("Inner", "", WS_CHILD, group);
    MoveWindow(inner, 5, 6, 40, 20, TRUE);
    const int band = plat::CaptionBandHeight(dialog);
    EXPECT_EQ(band, plat::kCaptionHeight);
    EXPECT_EQ(plat::CaptionBandHeight(frame), 0);
    EXPECT_EQ(plat::CaptionBandHeight(group), 0);
    RECT client{};
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.bottom, 200 - band);
    struct Case {
        HWND window;
        RECT want;
    };
    const Case cases[] = {
        {dialog, RECT{100, 50, 400, 250}},
        {group, RECT{110, 50 + band + 30, 310, 50 + band + 130}},
        {inner, RECT{115, 50 + band + 36, 155, 50 + band + 56}},
    };
    for (const Case& c : cases) {
        RECT r{};
        ASSERT_TRUE(GetWindowRect(c.window, &r));
        EXPECT_EQ(r.left, c.want.left);
        EXPECT_EQ(r.top, c.want.top);
        EXPECT_EQ(r.right, c.want.right);
        EXPECT_EQ(r.bottom, c.want.bottom);
        // The client area's corner is where the window's rectangle starts,
        // below the caption for the dialog.
        POINT corner{0, 0};
        ClientToScreen(c.window, &corner);
        EXPECT_EQ(corner.x, r.left);
        EXPECT_EQ(corner.y, r.top + (c.window == dialog ? band : 0));
    }
    // Mapped back into the parent's client area, a child's rectangle is where
    // it was placed: moving it there leaves it in place.
    RECT r{};
    GetWindowRect(inner, &r);
    POINT a{r.left, r.top};
    ScreenToClient(group, &a);
    EXPECT_EQ(a.x, 5);
    EXPECT_EQ(a.y, 6);
}

// A transparent child (a group box) lies beneath its siblings whatever its
// place among them, and a press on what it surrounds reaches that.
TEST_F(WindowTest, TransparentChildrenLieBeneathTheirSiblings) {
    HWND frame = Make("Frame", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    MoveWindow(frame, 0, 0, 400, 300, TRUE);
    HWND group = Make("Group", "", WS_CHILD | WS_VISIBLE, frame, 1);
    SetWindowLong(group, GWL_EXSTYLE, WS_EX_TRANSPARENT);
    MoveWindow(group, 10, 10, 200, 100, TRUE);
    HWND radio = Make("Radio", "", WS_CHILD | WS_VISIBLE, frame, 2);
    MoveWindow(radio, 20, 30, 80, 20, TRUE);
    HWND beside = Make("Button", "", WS_CHILD | WS_VISIBLE, frame, 3);
    MoveWindow(beside, 250, 30, 80, 20, TRUE);
    EXPECT_EQ(plat::ChildrenTopFirst(frame), (std::vector<HWND>{radio, beside, group}));
    EXPECT_EQ(plat::WindowAtPoint(frame, POINT{30, 35}), radio);
    // Inside the group but on nothing else: the press reaches the frame.
    EXPECT_EQ(plat::WindowAtPoint(frame, POINT{150, 90}), frame);
}

// A press on a dialog's title band is its caption's: the window moves with
// the mouse; below it the press is the client area's.
TEST_F(WindowTest, TheCaptionBandDragsItsWindow) {
    HWND frame = Make("Frame", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    MoveWindow(frame, 0, 0, 600, 400, TRUE);
    HWND dialog = Make("#32770", "検索", WS_POPUP | WS_CAPTION | WS_VISIBLE, frame);
    MoveWindow(dialog, 100, 50, 300, 200, TRUE);
    auto hit = [&](int x, int y) {
        return SendMessage(dialog, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
    };
    EXPECT_EQ(hit(150, 55), HTCAPTION);
    EXPECT_EQ(hit(150, 50 + plat::kCaptionHeight + 5), HTCLIENT);
    EXPECT_EQ(plat::WindowAtPoint(frame, POINT{150, 55}), dialog);
    plat::CaptionDrag drag;
    ASSERT_TRUE(drag.Begin(dialog, POINT{150, 55}));
    drag.MoveTo(POINT{170, 65});
    RECT r{};
    GetWindowRect(dialog, &r);
    EXPECT_EQ(r.left, 120);
    EXPECT_EQ(r.top, 60);
    drag.End();
}

}  // namespace
