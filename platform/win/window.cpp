#include "platform/win/window.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <unistd.h>

#include "platform/core/sjis.h"
#include "platform/win/focus.h"
#include "platform/win/imm.h"
#include "platform/win/menu.h"
#include "platform/win/message.h"
#include "platform/win/paint.h"
#include "platform/win/system.h"

using namespace plat::win_internal;

namespace {

bool NameMatches(const char* want, const std::string& have) {
    return want == nullptr || have == want;
}

// Copies a text into a caller's buffer of `size` bytes with its terminating
// zero, cutting before a character that would not fit whole.
int CopyText(const std::string& text, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    std::size_t room = static_cast<std::size_t>(size) - 1;
    std::size_t n = 0;
    while (n < text.size()) {
        std::size_t step =
            plat::IsSjisLeadByte(static_cast<unsigned char>(text[n])) && n + 1 < text.size() ? 2 : 1;
        if (n + step > room) break;
        n += step;
    }
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

void SetStyleBit(Window* w, DWORD bit, bool on) {
    w->style = on ? (w->style | bit) : (w->style & ~bit);
}

std::vector<HWND>* SiblingsOf(Window* w) {
    if (!w) return nullptr;
    if (w->parent) {
        Window* p = Find(w->parent);
        return p ? &p->children : nullptr;
    }
    return &Sys().topLevels;
}

// Collects the windows that go when `h` goes: owned top-level windows first
// (each with its own tree), then `h` and its children top-down.
void CollectDoomed(HWND h, std::vector<HWND>* order) {
    System& s = Sys();
    Window* w = Find(h);
    if (!w || w->dying) return;
    for (HWND top : std::vector<HWND>(s.topLevels)) {
        Window* t = Find(top);
        if (t && t->owner == h && !t->dying && t->thread == w->thread) CollectDoomed(top, order);
    }
    w->dying = true;
    order->push_back(h);
    for (HWND c : w->children) CollectDoomed(c, order);
}

// Whether the point lies on the window's caption band.
bool OnCaption(HWND w, POINT screen) {
    const int band = plat::CaptionBandHeight(w);
    RECT r{};
    if (!band || !GetWindowRect(w, &r)) return false;
    r.bottom = r.top + band;
    return PtInRect(&r, screen) != FALSE;
}

}  // namespace

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                    int x, int y, int width, int height, HWND parent, UINT_PTR id, WindowProc proc,
                    void* createParam) {
    System& s = Sys();
    std::unique_lock<std::mutex> lk(s.mu);
    auto w = std::make_unique<Window>();
    if ((style & WS_CHILD) != 0) {
        Window* p = Find(parent);
        if (!p) return nullptr;
        w->parent = parent;
    } else if (parent) {
        if (!Find(parent)) return nullptr;
        w->owner = RootOf(parent);
    }
    s.lastHandle += 4;
    HWND h = reinterpret_cast<HWND>(s.lastHandle);
    w->handle = h;
    w->className = className ? className : "";
    w->text = windowName ? windowName : "";
    w->style = style;
    w->exStyle = exStyle;
    w->id = id;
    w->rect = RECT{x, y, x + width, y + height};
    if ((style & WS_CHILD) == 0 && (style & WS_POPUP) != 0 && (style & WS_CAPTION) == WS_CAPTION)
        w->captionBand = plat::kCaptionHeight;
    w->proc = std::move(proc);
    w->thread = CurrentId();
    if (w->parent)
        Find(w->parent)->children.push_back(h);
    else
        s.topLevels.push_back(h);
    if (s.foregroundThread == 0 && !w->parent) s.foregroundThread = w->thread;
    if ((style & WS_VISIBLE) != 0) InvalidateLocked(w.get(), nullptr, true);
    s.windows[h] = std::move(w);

    CREATESTRUCT cs;
    cs.lpCreateParams = createParam;
    cs.hwndParent = parent;
    cs.id = id;
    cs.style = style;
    cs.dwExStyle = exStyle;
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    LRESULT r = CallProc(lk, h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs),
                         plat::DeliveryKind::Sent);
    if (r == -1) {
        lk.unlock();
        DestroyWindow(h);
        return nullptr;
    }
    return Find(h) ? h : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
    System& s = Sys();
    std::unique_lock<std::mutex> lk(s.mu);
    Window* w = Find(hwnd);
    if (!w || w->dying || w->thread != CurrentId()) return FALSE;
    HWND owner = w->owner;
    bool wasActive = RootOf(s.active) == hwnd || (s.active && IsDescendant(hwnd, s.active));
    std::vector<HWND> doomed;
    CollectDoomed(hwnd, &doomed);
    for (HWND h : doomed)
        if (s.focus == h) s.focus = nullptr;
    for (HWND h : doomed) CallProc(lk, h, WM_DESTROY, 0, 0, plat::DeliveryKind::Sent);
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
        CallProc(lk, *it, WM_NCDESTROY, 0, 0, plat::DeliveryKind::Sent);
    for (HWND h : doomed) {
        Window* d = Find(h);
        if (!d) continue;
        if (std::vector<HWND>* sib = SiblingsOf(d))
            sib->erase(std::remove(sib->begin(), sib->end(), h), sib->end());
        ForgetWindow(h);
        s.windows.erase(h);
    }
    // As when a dialog closes: the window it belongs to becomes active again.
    if (wasActive && owner && Find(owner)) {
        lk.unlock();
        SetActiveWindow(owner);
    }
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    return Find(hwnd) != nullptr;
}

// The document-window area's requests for a child's window state.
constexpr UINT kMdiRestore = 0x0223;
constexpr UINT kMdiMaximize = 0x0225;

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SETTEXT: {
        std::lock_guard<std::mutex> lk(Sys().mu);
        Window* w = Find(hwnd);
        if (!w) return FALSE;
        const char* text = reinterpret_cast<const char*>(lParam);
        w->text = text ? text : "";
        return TRUE;
    }
    case WM_GETTEXT: {
        std::lock_guard<std::mutex> lk(Sys().mu);
        Window* w = Find(hwnd);
        if (!w) return 0;
        return CopyText(w->text, reinterpret_cast<char*>(lParam), static_cast<int>(wParam));
    }
    case WM_GETTEXTLENGTH: {
        std::lock_guard<std::mutex> lk(Sys().mu);
        Window* w = Find(hwnd);
        return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_NCHITTEST: {
        // A press on the caption band moves the window; anywhere else it
        // is the client area's.
        const POINT at{static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lParam))),
                       static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(lParam)))};
        return OnCaption(hwnd, at) ? HTCAPTION : HTCLIENT;
    }
    case WM_IME_CHAR:
        // A committed double-byte character reaches a window that reads
        // characters as its lead byte and then its trail byte.
        if (wParam > 0xFF) SendMessage(hwnd, WM_CHAR, (wParam >> 8) & 0xFF, lParam);
        SendMessage(hwnd, WM_CHAR, wParam & 0xFF, lParam);
        return 0;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
    case WM_SYSCOMMAND: {
        // A child hands the keys of the menu bar to its parent, up to the
        // top-level window that has the menu.
        HWND parent = nullptr;
        BYTE lastDown = 0;
        {
            std::lock_guard<std::mutex> lk(Sys().mu);
            Window* w = Find(hwnd);
            if (!w) return 0;
            parent = w->parent;
            lastDown = Sys().lastKeyDown;
        }
        // A document window (a child with a system menu) keeps its own
        // system menu and the commands of its window state.
        const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
        if (parent && (style & WS_SYSMENU)) {
            if (msg == WM_SYSCHAR && wParam == '-')
                return SendMessage(hwnd, WM_SYSCOMMAND, SC_KEYMENU, '-');
            if (msg == WM_SYSCOMMAND) {
                switch (wParam & 0xFFF0) {
                case SC_KEYMENU:
                    if (lParam == '-') {
                        plat::TrackSystemMenu(hwnd);
                        return 0;
                    }
                    break;
                case SC_CLOSE:
                    SendMessage(hwnd, WM_CLOSE, 0, 0);
                    return 0;
                case SC_MAXIMIZE:
                    SendMessage(parent, kMdiMaximize, reinterpret_cast<WPARAM>(hwnd), 0);
                    return 0;
                case SC_RESTORE:
                    SendMessage(parent, kMdiRestore, reinterpret_cast<WPARAM>(hwnd), 0);
                    return 0;
                case SC_NEXTWINDOW:
                    SendMessage(parent, WM_MDINEXT, 0, 0);
                    return 0;
                default:
                    break;
                }
            }
        }
        if (parent) return SendMessage(parent, msg, wParam, lParam);
        if (msg == WM_SYSCHAR && wParam == ' ' && (style & WS_SYSMENU))
            SendMessage(hwnd, WM_SYSCOMMAND, SC_KEYMENU, ' ');
        else if (msg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_KEYMENU && lParam == ' ')
            plat::TrackSystemMenu(hwnd);
        else if (msg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_MAXIMIZE)
            ShowWindow(hwnd, SW_SHOWMAXIMIZED);
        else if (msg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_MINIMIZE)
            ShowWindow(hwnd, SW_MINIMIZE);
        else if (msg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_RESTORE)
            ShowWindow(hwnd, SW_RESTORE);
        else if (msg == WM_SYSKEYDOWN && wParam == VK_F10 && (lParam & KF_REPEAT_BIT) == 0)
            SendMessage(hwnd, WM_SYSCOMMAND, SC_KEYMENU, 0);
        // Alt pressed and released with no key between opens the menu bar.
        else if (msg == WM_SYSKEYUP && wParam == VK_MENU && lastDown == VK_MENU)
            SendMessage(hwnd, WM_SYSCOMMAND, SC_KEYMENU, 0);
        else if (msg == WM_SYSCHAR && wParam > 0x20)
            SendMessage(hwnd, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
        else if (msg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_KEYMENU)
            plat::TrackMenuBar(hwnd, static_cast<int>(lParam));
        else if (msg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE)
            SendMessage(hwnd, WM_CLOSE, 0, 0);
        return 0;
    }
    case WM_NCLBUTTONDOWN:
        // A press on the menu bar opens the menu of the item under it.
        if (wParam == static_cast<WPARAM>(HTMENU)) {
            POINT at{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
            int item = plat::MenuBarItemAt(hwnd, at);
            if (item >= 0) plat::TrackMenuBarFrom(hwnd, item);
        }
        return 0;
    case WM_PAINT:
        ValidateRect(hwnd, nullptr);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            HWND focus = nullptr;
            {
                std::lock_guard<std::mutex> lk(Sys().mu);
                HWND pending = Sys().focusPending;
                if (pending && (pending == hwnd || IsDescendant(hwnd, pending))) return 0;
                focus = Sys().focus;
            }
            if (focus != hwnd && !IsChild(hwnd, focus)) SetFocus(hwnd);
        }
        return 0;
    default:
        return 0;
    }
}

HWND FindWindow(const char* className, const char* windowName) {
    return FindWindowEx(nullptr, nullptr, className, windowName);
}

HWND FindWindowEx(HWND parent, HWND childAfter, const char* className, const char* windowName) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    const std::vector<HWND>* list = &Sys().topLevels;
    if (parent) {
        Window* p = Find(parent);
        if (!p) return nullptr;
        list = &p->children;
    }
    auto it = list->begin();
    if (childAfter) {
        it = std::find(list->begin(), list->end(), childAfter);
        if (it == list->end()) return nullptr;
        ++it;
    }
    for (; it != list->end(); ++it) {
        Window* w = Find(*it);
        if (w && !w->dying && NameMatches(className, w->className) &&
            NameMatches(windowName, w->text))
            return *it;
    }
    return nullptr;
}

HWND GetParent(HWND hwnd) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    Window* w = Find(hwnd);
    if (!w) return nullptr;
    return w->parent ? w->parent : w->owner;
}

HWND GetWindow(HWND hwnd, UINT relation) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    Window* w = Find(hwnd);
    if (!w) return nullptr;
    if (relation == GW_OWNER) return w->owner;
    if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    std::vector<HWND>* sib = SiblingsOf(w);
    if (!sib || sib->empty()) return nullptr;
    auto it = std::find(sib->begin(), sib->end(), hwnd);
    switch (relation) {
    case GW_HWNDFIRST:
        return sib->front();
    case GW_HWNDLAST:
        return sib->back();
    case GW_HWNDNEXT:
        return it + 1 < sib->end() ? *(it + 1) : nullptr;
    case GW_HWNDPREV:
        return it > sib->begin() ? *(it - 1) : nullptr;
    default:
        return nullptr;
    }
}

HWND GetAncestor(HWND hwnd, UINT relation) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    Window* w = Find(hwnd);
    if (!w) return nullptr;
    switch (relation) {
    case GA_PARENT:
        return w->parent;
    case GA_ROOT:
        return RootOf(hwnd);
    case GA_ROOTOWNER: {
        HWND h = RootOf(hwnd);
        while (Window* r = Find(h)) {
            if (!r->owner) break;
            h = RootOf(r->owner);
        }
        return h;
    }
    default:
        return nullptr;
    }
}

BOOL IsChild(HWND parent, HWND hwnd) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    return parent && IsDescendant(parent, hwnd);
}

HWND GetDlgItem(HWND parent, int id) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    Window* p = Find(parent);
    if (!p) return nullptr;
    for (HWND c : p->children) {
        Window* w = Find(c);
        if (w && w->id == static_cast<UINT_PTR>(id)) return c;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    Window* w = Find(hwnd);
    return w && w->parent ? static_cast<int>(w->id) : 0;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    Window* w = Find(hwnd);
    if (!w) return 0;
    if (processId) *processId = static_cast<DWORD>(getpid());
    return w->thread;
}

int GetClassName(HWND hwnd, char* buffer, int size) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    Window* w = Find(hwnd);
    return w ? CopyText(w->className, buffer, size) : 0;
}

int GetWindowText(HWND hwnd, char* buffer, int size) {
    // Read from the record, never sent: a window of a thread that is busy
    // must not make the reader wait.
    std::lock_guard<std::mutex> lk(Sys().mu);
    Window* w = Find(hwnd);
    if (!w) {
        if (buffer && size > 0) buffer[0] = '\0';
        return 0;
    }
    return CopyText(w->text, buffer, size);
}

int GetWindowTextLength(HWND hwnd) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    Window* w = Find(hwnd);
    return w ? static_cast<int>(w->text.size()) : 0;
}

BOOL SetWindowText(HWND hwnd, const char* text) {
    std::unique_lock<std::mutex> lk(Sys().mu);
    if (!Find(hwnd)) return FALSE;
    return SendLocked(lk, hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}

LONG_PTR GetWindowLong(HWND hwnd, int index) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    Window* w = Find(hwnd);
    if (!w) return 0;
    switch (index) {
    case GWL_STYLE:
        return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(w->exStyle);
    case GWL_ID:
        return static_cast<LONG_PTR>(w->id);
    case GWLP_USERDATA:
        return w->userData;
    default:
        return 0;
    }
}

LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    Window* w = Find(hwnd);
    if (!w) return 0;
    LONG_PTR old = 0;
    switch (index) {
    case GWL_STYLE:
        old = static_cast<LONG_PTR>(w->style);
        w->style = static_cast<DWORD>(value);
        break;
    case GWL_EXSTYLE:
        old = static_cast<LONG_PTR>(w->exStyle);
        w->exStyle = static_cast<DWORD>(value);
        break;
    case GWL_ID:
        old = static_cast<LONG_PTR>(w->id);
        w->id = static_cast<UINT_PTR>(value);
        break;
    case GWLP_USERDATA:
        old = w->userData;
        w->userData = value;
        break;
    default:
        break;
    }
    return old;
}

BOOL ShowWindow(HWND hwnd, int command) {
    System& s = Sys();
    std::unique_lock<std::mutex> lk(s.mu);
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    bool was = (w->style & WS_VISIBLE) != 0;
    bool show = command != SW_HIDE;
    SetStyleBit(w, WS_VISIBLE, show);
    bool topLevel = w->parent == nullptr;
    HWND owner = w->owner;
    if (show && !was) InvalidateTreeLocked(w);
    if (was != show) SendLocked(lk, hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    bool activates = show && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE &&
                     command != SW_SHOWMINIMIZED && command != SW_MINIMIZE;
    HWND active = s.active;
    lk.unlock();
    if (topLevel && activates)
        SetActiveWindow(hwnd);
    else if (!show && topLevel && active == hwnd)
        SetActiveWindow(owner);
    return was ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    for (; w; w = w->parent ? Find(w->parent) : nullptr)
        if ((w->style & WS_VISIBLE) == 0) return FALSE;
    return TRUE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    System& s = Sys();
    std::unique_lock<std::mutex> lk(s.mu);
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    bool wasDisabled = (w->style & WS_DISABLED) != 0;
    SetStyleBit(w, WS_DISABLED, !enable);
    bool loseFocus = !enable && (s.focus == hwnd || IsDescendant(hwnd, s.focus));
    if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
    SendLocked(lk, hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    lk.unlock();
    // A disabled window cannot keep the keyboard.
    if (loseFocus) SetFocus(nullptr);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    Window* w = Find(hwnd);
    return w && (w->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    Window* w = Find(hwnd);
    if (!w || !rect) return FALSE;
    *rect = w->rect;
    // A child is kept where it lies in its parent's client area; the answer
    // is on the screen, as for every window.
    if (w->parent) {
        const POINT o = ClientOriginLocked(w->parent);
        OffsetRect(rect, o.x, o.y);
    }
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
    // The menu bar wraps at the new width, so its band may take more or fewer
    // rows off the client area. Measured before the window system's lock is
    // taken: the menus keep a lock of their own.
    const int band = plat::MenuBarBandFor(GetMenu(hwnd), width);
    std::unique_lock<std::mutex> lk(Sys().mu);
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    bool resized = w->rect.right - w->rect.left != width || w->rect.bottom - w->rect.top != height;
    const bool moved = w->rect.left != x || w->rect.top != y;
    w->rect = RECT{x, y, x + width, y + height};
    if (!(w->style & WS_CHILD) && w->menuBand != band) {
        w->menuBand = band;
        resized = true;
    }
    if (resized) InvalidateLocked(w, nullptr, true);
    if (moved) SendLocked(lk, hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
    // WM_SIZE gives the client area's size: the window's less its menu bar.
    if (resized)
        SendLocked(lk, hwnd, WM_SIZE, 0,
                   MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(std::max(height - BandOf(*w), 0))));
    return TRUE;
}

namespace plat::win_internal {

int MenuBandOf(HWND hwnd) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    Window* w = Find(hwnd);
    return w ? w->menuBand : 0;
}

void SetMenuBand(HWND hwnd, int height) {
    std::unique_lock<std::mutex> lk(Sys().mu);
    Window* w = Find(hwnd);
    if (!w || (w->style & WS_CHILD) || w->menuBand == height) return;
    w->menuBand = height;
    InvalidateLocked(w, nullptr, true);
    const int width = w->rect.right - w->rect.left;
    const int client = std::max<int>(w->rect.bottom - w->rect.top - BandOf(*w), 0);
    SendLocked(lk, hwnd, WM_SIZE, 0, MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(client)));
}

}  // namespace plat::win_internal

int GetSystemMetrics(int index) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    System& s = Sys();
    // The full-screen client area leaves room for a caption and a task bar.
    constexpr int kCaption = 23;
    constexpr int kTaskBar = 30;
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
        return s.screenWidth;
    case SM_CYSCREEN:
        return s.screenHeight;
    case SM_CYFULLSCREEN:
        return s.screenHeight - kCaption - kTaskBar;
    case SM_CYMENU:
        return plat::kMenuBarHeight;
    default:
        return 0;
    }
}

namespace plat {

std::string WindowText(HWND hwnd) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    Window* w = Find(hwnd);
    return w ? w->text : std::string();
}

std::string WindowClass(HWND hwnd) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    Window* w = Find(hwnd);
    return w ? w->className : std::string();
}

WindowProc SetWindowProc(HWND hwnd, WindowProc proc) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    Window* w = Find(hwnd);
    if (!w) return WindowProc();
    WindowProc old = std::move(w->proc);
    w->proc = std::move(proc);
    return old;
}

int CaptionBandHeight(HWND hwnd) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    Window* w = Find(hwnd);
    return w ? w->captionBand : 0;
}

std::vector<HWND> ChildrenTopFirst(HWND parent) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    Window* p = Find(parent);
    std::vector<HWND> out, beneath;
    if (!p) return out;
    for (HWND c : p->children) {
        Window* w = Find(c);
        if (!w) continue;
        ((w->exStyle & WS_EX_TRANSPARENT) ? beneath : out).push_back(c);
    }
    out.insert(out.end(), beneath.begin(), beneath.end());
    return out;
}

void SetScreenSize(int width, int height) {
    std::lock_guard<std::mutex> lk(Sys().mu);
    Sys().screenWidth = width;
    Sys().screenHeight = height;
}

}  // namespace plat

namespace {

bool ClientContains(HWND w, POINT screen) {
    RECT r;
    if (!GetClientRect(w, &r)) return false;
    POINT o{0, 0};
    ClientToScreen(w, &o);
    OffsetRect(&r, o.x, o.y);
    return PtInRect(&r, screen) != FALSE;
}

bool Shown(HWND w) { return (GetWindowLong(w, GWL_STYLE) & WS_VISIBLE) != 0; }

// The deepest visible, enabled window under the point, from `w` down, in the
// order the children lie; a transparent one takes no presses.
HWND Descend(HWND w, POINT screen) {
    for (HWND c : plat::ChildrenTopFirst(w)) {
        if (GetWindowLong(c, GWL_EXSTYLE) & WS_EX_TRANSPARENT) continue;
        if (!Shown(c) || !IsWindowEnabled(c) || !ClientContains(c, screen)) continue;
        return Descend(c, screen);
    }
    return w;
}


bool OwnedBy(HWND w, HWND root) {
    for (HWND o = GetWindow(w, GW_OWNER); o; o = GetWindow(o, GW_OWNER))
        if (o == root) return true;
    return false;
}

}  // namespace

namespace plat {

HWND WindowAtPoint(HWND frame, POINT screen, bool* menuBar) {
    if (menuBar) *menuBar = false;
    std::vector<HWND> popups;
    for (HWND w = FindWindowEx(nullptr, nullptr, nullptr, nullptr); w;
         w = FindWindowEx(nullptr, w, nullptr, nullptr))
        if (w != frame && IsWindowVisible(w) && OwnedBy(w, frame)) popups.push_back(w);
    for (auto it = popups.rbegin(); it != popups.rend(); ++it) {
        if (OnCaption(*it, screen)) return *it;
        if (ClientContains(*it, screen)) return Descend(*it, screen);
    }
    if (ClientContains(frame, screen)) return Descend(frame, screen);
    RECT wr{};
    if (GetMenu(frame) && GetWindowRect(frame, &wr) && PtInRect(&wr, screen) &&
        screen.y < wr.top + MenuBarBandHeight(frame)) {
        if (menuBar) *menuBar = true;
        return frame;
    }
    return nullptr;
}

bool CaptionDrag::Begin(HWND target, POINT screen) {
    window_ = nullptr;
    const LPARAM at = MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y));
    HWND h = target;
    LRESULT hit = h ? SendMessage(h, WM_NCHITTEST, 0, at) : HTNOWHERE;
    while (hit == HTTRANSPARENT && h) {
        h = (GetWindowLong(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : nullptr;
        hit = h ? SendMessage(h, WM_NCHITTEST, 0, at) : HTNOWHERE;
    }
    if (hit != HTCAPTION) return false;
    HWND top = GetAncestor(h, GA_ROOT);
    RECT r{};
    if (!top || !GetWindowRect(top, &r)) return false;
    window_ = top;
    grab_ = POINT{screen.x - r.left, screen.y - r.top};
    return true;
}

void CaptionDrag::MoveTo(POINT screen) {
    RECT r{};
    if (!window_ || !GetWindowRect(window_, &r)) {
        window_ = nullptr;
        return;
    }
    MoveWindow(window_, screen.x - grab_.x, screen.y - grab_.y, r.right - r.left, r.bottom - r.top, TRUE);
}

}  // namespace plat
