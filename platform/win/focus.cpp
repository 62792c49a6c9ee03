#include "platform/win/focus.h"

#include "platform/win/constants.h"
#include "platform/win/system.h"
#include "platform/win/window.h"

using namespace plat::win_internal;

namespace {

// Sends a message of the window system to a window, wherever its thread is.
void Notify(std::unique_lock<std::mutex>& lk, HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (Find(h)) SendLocked(lk, h, msg, w, l);
}

void NotifyApp(std::unique_lock<std::mutex>& lk, DWORD thread, bool active, DWORD other) {
    for (HWND top : std::vector<HWND>(Sys().topLevels)) {
        Window* w = Find(top);
        if (w && w->thread == thread)
            Notify(lk, top, WM_ACTIVATEAPP, active ? TRUE : FALSE, static_cast<LPARAM>(other));
    }
}

}  // namespace

HWND SetActiveWindow(HWND hwnd) {
    System& s = Sys();
    std::unique_lock<std::mutex> lk(s.mu);
    HWND target = hwnd ? RootOf(hwnd) : nullptr;
    if (hwnd && !target) return nullptr;
    HWND old = s.active;
    if (old == target) return old;
    Window* ow = Find(old);
    Window* nw = Find(target);
    DWORD oldThread = ow ? ow->thread : 0;
    DWORD newThread = nw ? nw->thread : 0;
    s.active = target;
    if (newThread) s.foregroundThread = newThread;
    Notify(lk, old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(target));
    if (oldThread != newThread) {
        if (oldThread) NotifyApp(lk, oldThread, false, newThread);
        if (newThread) NotifyApp(lk, newThread, true, oldThread);
    }
    if (target && s.active == target)
        Notify(lk, target, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(old));
    if (!target && s.focus) {
        HWND f = s.focus;
        Notify(lk, f, WM_KILLFOCUS, 0, 0);
        if (s.focus == f) s.focus = nullptr;
    }
    return old;
}

HWND GetActiveWindow() {
    std::lock_guard<std::mutex> lk(Sys().mu);
    return Sys().active;
}

BOOL SetForegroundWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    SetActiveWindow(hwnd);
    return TRUE;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

HWND SetFocus(HWND hwnd) {
    System& s = Sys();
    std::unique_lock<std::mutex> lk(s.mu);
    if (hwnd && !Find(hwnd)) return nullptr;
    if (hwnd && RootOf(hwnd) != s.active) {
        // The activation must not first hand the focus to the top level.
        HWND pending = s.focusPending;
        s.focusPending = hwnd;
        lk.unlock();
        SetActiveWindow(hwnd);
        lk.lock();
        s.focusPending = pending;
        if (!Find(hwnd)) return nullptr;
    }
    HWND old = s.focus;
    if (old == hwnd) return old;
    // The old window hears of the loss while it still has the focus.
    Notify(lk, old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (hwnd && !Find(hwnd)) return nullptr;
    s.focus = hwnd;
    Notify(lk, hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetFocus() {
    std::lock_guard<std::mutex> lk(Sys().mu);
    return Sys().focus;
}

BOOL CreateCaret(HWND hwnd, void*, int width, int height) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    if (!Find(hwnd)) return FALSE;
    Caret& c = Sys().caret;
    c = Caret{};
    c.owner = hwnd;
    c.width = width;
    c.height = height;
    return TRUE;
}

BOOL DestroyCaret() {
    std::lock_guard<std::mutex> lk(Sys().mu);
    Caret& c = Sys().caret;
    if (!c.owner) return FALSE;
    c = Caret{};
    return TRUE;
}

BOOL SetCaretPos(int x, int y) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    Caret& c = Sys().caret;
    if (!c.owner) return FALSE;
    c.pos = POINT{x, y};
    return TRUE;
}

BOOL GetCaretPos(POINT* point) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    if (!point) return FALSE;
    *point = Sys().caret.pos;
    return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    Caret& c = Sys().caret;
    if (!c.owner || (hwnd && hwnd != c.owner) || c.hideCount == 0) return FALSE;
    --c.hideCount;
    return TRUE;
}

BOOL HideCaret(HWND hwnd) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    Caret& c = Sys().caret;
    if (!c.owner || (hwnd && hwnd != c.owner)) return FALSE;
    ++c.hideCount;
    return TRUE;
}

namespace plat {

CaretState GetCaretState() {
    std::lock_guard<std::mutex> lk(Sys().mu);
    const Caret& c = Sys().caret;
    return CaretState{c.owner, c.pos, c.width, c.height, c.owner && c.hideCount == 0};
}

}  // namespace plat
