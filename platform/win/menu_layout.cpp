// Where menu items lie: the bar's items wrapped into rows, and a popup's items and size.
#include <algorithm>

#include "platform/core/sjis.h"
#include "platform/win/menu.h"
#include "platform/win/menu_internal.h"
#include "platform/win/paint.h"
#include "platform/win/system.h"
#include "platform/win/window.h"

namespace plat::win_internal {

// Computes menu geometry from item text and fixed metrics, without drawing anything. Bar items are
// measured and wrapped into rows, and the bottom of the last row gives the height of the band set
// on the window. Hit testing repeats the same layout at the window's current width, so it needs no
// stored rectangles. Popups are measured first, then their items are stacked inside that size.
void RelayoutMenuBand(HWND hwnd) {
    RECT wr{};
    if (!GetWindowRect(hwnd, &wr)) return;
    SetMenuBand(hwnd, MenuBarBandFor(GetMenu(hwnd), wr.right - wr.left));
}

}  // namespace plat::win_internal

namespace plat {

namespace {

// The text before the tab and the accelerator after it.
std::pair<std::string, std::string> SplitAtTab(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A lead byte is passed over together with its trail byte, so the tab test looks only at
        // the start of a character.
        if (IsSjisLeadByte(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        if (text[i] == '\t') return {text.substr(0, i), text.substr(i + 1)};
    }
    return {text, std::string()};
}

int ItemHeight(const MenuItemInfo& it) {
    return (it.state & MF_SEPARATOR) ? kMenuSeparatorHeight : kMenuItemHeight;
}

}  // namespace

// Counts fixed-width cells up to the tab: "&Open\tCtrl+O" measures four cells, "A&&B" three, and a
// double-byte character two. An '&' that ends the text has nothing to mark and takes a cell
// itself.
int MenuTextWidth(const std::string& text) {
    const std::string shown = SplitAtTab(text).first;
    int width = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(shown[i]);
        if (IsSjisLeadByte(c) && i + 1 < shown.size()) {
            width += 2 * kMenuCharWidth;
            ++i;
            continue;
        }
        // "&x" marks x; "&&" is one '&'.
        if (c == '&' && i + 1 < shown.size()) ++i;
        width += kMenuCharWidth;
    }
    return width;
}

// Rectangles are relative to the bar's top left corner. With a width of 100, items 40, 40 and 30
// wide put the third on a second row, since 80 + 30 exceeds 100; one of 20 would still fit.
std::vector<RECT> MenuBarLayout(HMENU bar, int width) {
    std::vector<RECT> out;
    int x = 0, y = 0;
    for (const MenuItemInfo& it : MenuItems(bar)) {
        const int w = MenuTextWidth(it.text) + 2 * kMenuBarPad;
        // An item wider than the whole bar keeps a row of its own.
        if (x > 0 && x + w > width) {
            x = 0;
            y += kMenuBarHeight;
        }
        out.push_back(RECT{x, y, x + w, y + kMenuBarHeight});
        x += w;
    }
    return out;
}

int MenuBarBandFor(HMENU bar, int width) {
    if (!bar || !IsMenu(bar)) return 0;
    const auto rects = MenuBarLayout(bar, width);
    // Rows only grow downward, so the last item's bottom is the height of them all. A bar without
    // items still takes one row.
    return rects.empty() ? kMenuBarHeight : static_cast<int>(rects.back().bottom);
}

int MenuBarBandHeight(HWND hwnd) { return win_internal::MenuBandOf(hwnd); }

std::vector<RECT> MenuBarItemRects(HWND hwnd) {
    HMENU bar = GetMenu(hwnd);
    RECT wr{};
    if (!bar || !GetWindowRect(hwnd, &wr)) return {};
    return MenuBarLayout(bar, wr.right - wr.left);
}

int MenuBarItemAt(HWND hwnd, POINT screen) {
    RECT wr{};
    if (!GetWindowRect(hwnd, &wr)) return -1;
    // Item rectangles start at the window's corner, not the client area's, so the window's origin
    // is subtracted.
    POINT at{screen.x - wr.left, screen.y - wr.top};
    auto rects = MenuBarItemRects(hwnd);
    for (std::size_t i = 0; i < rects.size(); ++i)
        if (PtInRect(&rects[i], at)) return static_cast<int>(i);
    return -1;
}

// Separators get a rectangle too, which keeps each index equal to the item's position in the menu.
std::vector<RECT> MenuPopupItemRects(HMENU menu) {
    std::vector<RECT> out;
    const RECT size = MenuPopupRect(menu);
    int y = kMenuBorder;
    for (const MenuItemInfo& it : MenuItems(menu)) {
        out.push_back(RECT{kMenuBorder, y, size.right - kMenuBorder, y + ItemHeight(it)});
        y += ItemHeight(it);
    }
    return out;
}

RECT MenuPopupRect(HMENU menu) {
    int text = 0, accel = 0, height = 0;
    for (const MenuItemInfo& it : MenuItems(menu)) {
        height += ItemHeight(it);
        if (it.state & MF_SEPARATOR) continue;
        text = std::max(text, MenuTextWidth(it.text));
        accel = std::max(accel, MenuTextWidth(SplitAtTab(it.text).second));
    }
    // The widest text and widest accelerator may come from different items, because each forms its
    // own column. The gap is added only when some item has an accelerator.
    const int width = kMenuGutter + text + (accel ? kMenuAccelGap + accel : 0) + kMenuGutter;
    return RECT{0, 0, 2 * kMenuBorder + std::max(width, 4 * kMenuGutter),
                2 * kMenuBorder + std::max(height, kMenuItemHeight)};
}

}  // namespace plat
