// Open popups as windows of the menu class: placed, shown, recorded for painting, destroyed.
#include <algorithm>
#include <map>
#include <mutex>

#include "platform/win/menu.h"
#include "platform/win/menu_internal.h"
#include "platform/win/paint.h"
#include "platform/win/window.h"

namespace {

// The windows of the open popups: their menu and selected position.
struct PopupWindows {
    std::mutex mu;
    std::map<HWND, std::pair<HMENU, int>> windows;
};

PopupWindows& P() {
    static PopupWindows* p = new PopupWindows;
    return *p;
}

}  // namespace

namespace plat {

bool IsMenuWindow(HWND hwnd) { return hwnd && WindowClass(hwnd) == kMenuWindowClass; }

HMENU MenuOfWindow(HWND hwnd, int* selected) {
    std::lock_guard<std::mutex> lk(P().mu);
    auto it = P().windows.find(hwnd);
    if (it == P().windows.end()) {
        if (selected) *selected = -1;
        return nullptr;
    }
    if (selected) *selected = it->second.second;
    return it->second.first;
}

}  // namespace plat

namespace plat::win_internal {

POINT PopupBesideItem(HWND parentWindow, HMENU parentMenu, int selected) {
    RECT pr{};
    GetWindowRect(parentWindow, &pr);
    auto rects = MenuPopupItemRects(parentMenu);
    const int top = selected >= 0 && selected < static_cast<int>(rects.size())
                        ? rects[static_cast<std::size_t>(selected)].top
                        : 0;
    return POINT{pr.right - kMenuBorder, pr.top + top - kMenuBorder};
}

POINT PopupBelowBarItem(HWND owner, int barItem) {
    RECT wr{};
    GetWindowRect(owner, &wr);
    auto rects = MenuBarItemRects(owner);
    const RECT item = barItem >= 0 && barItem < static_cast<int>(rects.size())
                          ? rects[static_cast<std::size_t>(barItem)]
                          : RECT{0, 0, 0, kMenuBarHeight};
    return POINT{wr.left + item.left, wr.top + item.bottom};
}

POINT PopupAtClientCorner(HWND owner) {
    POINT at{0, 0};
    ClientToScreen(owner, &at);
    return at;
}

// Kept inside the top-level window where it fits, as that is what a person
// sees.
HWND CreatePopupWindow(HWND owner, HMENU menu, POINT at) {
    const RECT size = MenuPopupRect(menu);
    HWND root = GetAncestor(owner, GA_ROOT);
    RECT area{};
    GetWindowRect(root, &area);
    if (at.x + size.right > area.right) at.x = std::max<LONG>(area.left, area.right - size.right);
    if (at.y + size.bottom > area.bottom)
        at.y = std::max<LONG>(area.top, area.bottom - size.bottom);
    HWND window = CreateWindowEx(0, kMenuWindowClass, "", WS_POPUP, at.x, at.y, size.right,
                                 size.bottom, root, 0, WindowProc(&DefWindowProc));
    if (window) {
        std::lock_guard<std::mutex> lk(P().mu);
        P().windows[window] = {menu, -1};
    }
    return window;
}

void SetPopupSelection(HWND window, HMENU menu, int selected) {
    std::lock_guard<std::mutex> lk(P().mu);
    P().windows[window] = {menu, selected};
}

void DestroyPopupWindow(HWND window) {
    {
        std::lock_guard<std::mutex> lk(P().mu);
        P().windows.erase(window);
    }
    if (window && IsWindow(window)) DestroyWindow(window);
}

int PopupItemAt(HMENU menu, POINT at) {
    auto rects = MenuPopupItemRects(menu);
    for (std::size_t i = 0; i < rects.size(); ++i)
        if (PtInRect(&rects[i], at)) return static_cast<int>(i);
    return -1;
}

}  // namespace plat::win_internal
