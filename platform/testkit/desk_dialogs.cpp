// The desk's hands and eyes on dialogs and controls.
#include <gtest/gtest.h>

#include "platform/controls/dialog.h"
#include "platform/testkit/desk.h"

namespace plat::testkit {

HWND Desk::ActiveWindow() const { return GetActiveWindow(); }

HWND Desk::Focus() const { return GetFocus(); }

HWND Desk::Control(HWND dialog, int id) const { return GetDlgItem(dialog, id); }

HWND Desk::ControlByText(HWND dialog, const std::string& caption) const {
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (plat::ctl::StripAccessMarks(plat::WindowText(c)) == caption) return c;
    return nullptr;
}

namespace {

LPARAM PointIn(HWND control, int x, int y) {
    RECT r;
    GetWindowRect(control, &r);
    if (x < 0) x = static_cast<int>(r.right - r.left) / 2;
    if (y < 0) y = static_cast<int>(r.bottom - r.top) / 2;
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

}  // namespace

void Desk::Click(HWND control, int x, int y) {
    ASSERT_TRUE(IsWindow(control)) << "no such control to click";
    if (!IsWindowVisible(control) || !IsWindowEnabled(control)) {
        RunUntilIdle();  // a hidden or disabled control takes no click
        return;
    }
    LPARAM at = PointIn(control, x, y);
    PostMessage(control, WM_LBUTTONDOWN, 1, at);
    PostMessage(control, WM_LBUTTONUP, 0, at);
    RunUntilIdle();
}

void Desk::ClickAt(HWND frame, int x, int y) {
    RECT wr{};
    ASSERT_TRUE(GetWindowRect(frame, &wr)) << "no such window to click on";
    const POINT screen{wr.left + x, wr.top + y};
    bool onBar = false;
    HWND target = plat::WindowAtPoint(frame, screen, &onBar);
    if (!target || !IsWindowEnabled(GetAncestor(target, GA_ROOT))) {
        RunUntilIdle();
        return;
    }
    const LPARAM at = MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y));
    if (onBar) {
        PostMessage(frame, WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTMENU), at);
    } else {
        POINT c = screen;
        ScreenToClient(target, &c);
        const LPARAM local = MAKELPARAM(static_cast<WORD>(c.x), static_cast<WORD>(c.y));
        PostMessage(target, WM_LBUTTONDOWN, 1, local);
        PostMessage(target, WM_LBUTTONUP, 0, local);
    }
    RunUntilIdle();
}

void Desk::MoveMouseTo(HWND frame, int x, int y) {
    RECT wr{};
    ASSERT_TRUE(GetWindowRect(frame, &wr)) << "no such window to move over";
    const POINT screen{wr.left + x, wr.top + y};
    bool onBar = false;
    HWND target = plat::WindowAtPoint(frame, screen, &onBar);
    if (target && onBar) {
        PostMessage(frame, WM_NCMOUSEMOVE, static_cast<WPARAM>(HTMENU),
                    MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
    } else if (target) {
        POINT c = screen;
        ScreenToClient(target, &c);
        PostMessage(target, WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(c.x), static_cast<WORD>(c.y)));
    }
    RunUntilIdle();
}

void Desk::Drag(HWND control, int dx, int dy) {
    ASSERT_TRUE(IsWindow(control)) << "no such control to drag";
    RECT r{};
    GetWindowRect(control, &r);
    POINT at{(r.right - r.left) / 2, (r.bottom - r.top) / 2};
    POINT screen = at;
    ClientToScreen(control, &screen);
    bool dragged = false;
    OnUi([&] {
        plat::CaptionDrag drag;
        if (!drag.Begin(control, screen)) return;
        dragged = true;
        drag.MoveTo(POINT{screen.x + dx / 2, screen.y + dy / 2});
        drag.MoveTo(POINT{screen.x + dx, screen.y + dy});
        drag.End();
    });
    if (!dragged) {
        auto point = [](LONG x, LONG y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); };
        PostMessage(control, WM_LBUTTONDOWN, 1, point(at.x, at.y));
        PostMessage(control, WM_MOUSEMOVE, 1, point(at.x + dx, at.y + dy));
        PostMessage(control, WM_LBUTTONUP, 0, point(at.x + dx, at.y + dy));
    }
    RunUntilIdle();
}

void Desk::DoubleClick(HWND control, int x, int y) {
    ASSERT_TRUE(IsWindow(control)) << "no such control to click";
    LPARAM at = PointIn(control, x, y);
    PostMessage(control, WM_LBUTTONDOWN, 1, at);
    PostMessage(control, WM_LBUTTONUP, 0, at);
    PostMessage(control, WM_LBUTTONDBLCLK, 1, at);
    PostMessage(control, WM_LBUTTONUP, 0, at);
    RunUntilIdle();
}

std::string Desk::Text(HWND control) const { return plat::WindowText(control); }

int Desk::CheckState(HWND button) const {
    return static_cast<int>(SendMessage(button, BM_GETCHECK, 0, 0));
}

int Desk::Selection(HWND list) const {
    std::string cls = plat::WindowClass(list);
    if (cls == WC_LISTBOX) return static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
    if (cls == WC_COMBOBOX) return static_cast<int>(SendMessage(list, CB_GETCURSEL, 0, 0));
    if (cls == WC_LISTVIEW)
        return static_cast<int>(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    ADD_FAILURE() << "not a list: " << cls;
    return -1;
}

bool Desk::Enabled(HWND control) const { return IsWindowEnabled(control) != FALSE; }

bool Desk::Visible(HWND control) const { return IsWindowVisible(control) != FALSE; }

std::vector<UINT> Desk::Beeps() { return plat::ctl::TakeBeeps(); }

std::optional<Desk::MessageBoxSeen> Desk::MessageBoxShown() const {
    std::optional<MessageBoxSeen> found;
    for (HWND w = FindWindowEx(nullptr, nullptr, WC_DIALOG, nullptr); w;
         w = FindWindowEx(nullptr, w, WC_DIALOG, nullptr)) {
        if (!plat::ctl::IsMessageBox(w) || !IsWindowVisible(w)) continue;
        MessageBoxSeen box;
        box.hwnd = w;
        box.caption = plat::WindowText(w);
        box.text = plat::WindowText(GetDlgItem(w, IDC_MSGBOX_TEXT));
        for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (plat::WindowClass(c) == WC_BUTTON) box.buttons.push_back(GetDlgCtrlID(c));
        HWND f = GetFocus();
        box.focused = f && GetParent(f) == w ? GetDlgCtrlID(f) : 0;
        found = box;
    }
    return found;
}

void Desk::AnswerMessageBox(int id) {
    std::optional<MessageBoxSeen> box = MessageBoxShown();
    ASSERT_TRUE(box.has_value()) << "no message box is open";
    HWND button = GetDlgItem(box->hwnd, id);
    ASSERT_TRUE(button) << "the message box \"" << box->text << "\" has no button " << id;
    Click(button);
}

}  // namespace plat::testkit
