// What menus look like: the bar in its band above a window's client area
// (one row or more, as the bar wraps at the window's width),
// and the popups the menu loop opens, painted from the menus' own records
// each time the windows are laid together, so that what shows is always the
// menu as it is now (items, states, the highlighted item).
#include <algorithm>

#include "platform/gdi/internal.h"

using namespace plat::gdi_internal;

namespace {

HFONT MenuFont() {
    // The control font's face and size: the window system measures menu
    // texts in its cells. Made once and shared by every thread.
    static HFONT font = [] {
        LOGFONT lf;
        lf.lfHeight = -16;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = SHIFTJIS_CHARSET;
        lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        static const char face[] = "ＭＳ ゴシック";
        std::copy(face, face + sizeof face, lf.lfFaceName);
        return CreateFontIndirect(&lf);
    }();
    return font;
}

void Fill(HDC dc, RECT r, COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF c) {
    HPEN pen = CreatePen(PS_SOLID, 1, c);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// The text before the tab, and the accelerator after it.
std::pair<std::string, std::string> SplitAtTab(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
            ++i;
            continue;
        }
        if (c == '\t') return {text.substr(0, i), text.substr(i + 1)};
    }
    return {text, std::string()};
}

COLORREF TextColour(UINT state, bool hot) {
    if (state & (MF_GRAYED | MF_DISABLED)) return GetSysColor(COLOR_GRAYTEXT);
    return GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
}

// A tick two pixels thick in the check column `r`.
void Tick(HDC dc, const RECT& r, COLORREF c) {
    const int x = r.left + (r.right - r.left - 9) / 2, y = r.top + (r.bottom - r.top - 7) / 2;
    for (int k = 0; k < 2; ++k) {
        Line(dc, x, y + 3 + k, x + 3, y + 6 + k, c);
        Line(dc, x + 3, y + 6 + k, x + 9, y + k, c);
    }
}

// A round bullet in the check column `r`.
void Bullet(HDC dc, const RECT& r, COLORREF c) {
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    HRGN disc = CreateRoundRectRgn(cx - 3, cy - 3, cx + 4, cy + 4, 7, 7);
    HBRUSH b = CreateSolidBrush(c);
    FillRgn(dc, disc, b);
    DeleteObject(b);
    DeleteObject(disc);
}

// A small triangle pointing right, centred in `r`.
void Arrow(HDC dc, const RECT& r, COLORREF c) {
    const int x = (r.left + r.right) / 2 - 2, cy = (r.top + r.bottom) / 2;
    for (int k = 0; k < 4; ++k) Fill(dc, RECT{x + k, cy - 3 + k, x + k + 1, cy + 4 - k}, c);
}

void PaintPopup(HDC dc, HMENU menu, int selected, int width, int height) {
    Fill(dc, RECT{0, 0, width, height}, GetSysColor(COLOR_MENU));
    // A raised edge.
    Line(dc, 0, 0, width - 1, 0, GetSysColor(COLOR_3DLIGHT));
    Line(dc, 0, 0, 0, height - 1, GetSysColor(COLOR_3DLIGHT));
    Line(dc, 1, 1, width - 2, 1, GetSysColor(COLOR_3DHIGHLIGHT));
    Line(dc, 1, 1, 1, height - 2, GetSysColor(COLOR_3DHIGHLIGHT));
    Line(dc, width - 1, 0, width - 1, height, GetSysColor(COLOR_3DDKSHADOW));
    Line(dc, 0, height - 1, width, height - 1, GetSysColor(COLOR_3DDKSHADOW));
    Line(dc, width - 2, 1, width - 2, height - 1, GetSysColor(COLOR_3DSHADOW));
    Line(dc, 1, height - 2, width - 1, height - 2, GetSysColor(COLOR_3DSHADOW));
    auto items = plat::MenuItems(menu);
    auto rects = plat::MenuPopupItemRects(menu);
    SelectObject(dc, MenuFont());
    SetBkMode(dc, TRANSPARENT);
    for (std::size_t i = 0; i < items.size() && i < rects.size(); ++i) {
        const plat::MenuItemInfo& it = items[i];
        const RECT r = rects[i];
        if (it.state & MF_SEPARATOR) {
            const int y = (r.top + r.bottom) / 2 - 1;
            Line(dc, r.left + 1, y, r.right - 1, y, GetSysColor(COLOR_3DSHADOW));
            Line(dc, r.left + 1, y + 1, r.right - 1, y + 1, GetSysColor(COLOR_3DHIGHLIGHT));
            continue;
        }
        const bool hot = static_cast<int>(i) == selected;
        if (hot) Fill(dc, r, GetSysColor(COLOR_HIGHLIGHT));
        const COLORREF ink = TextColour(it.state, hot);
        const RECT check{r.left, r.top, r.left + plat::kMenuGutter, r.bottom};
        if (it.state & MF_CHECKED) {
            if (it.state & MFT_RADIOCHECK)
                Bullet(dc, check, ink);
            else
                Tick(dc, check, ink);
        }
        auto [label, accel] = SplitAtTab(it.text);
        SetTextColor(dc, ink);
        RECT text{r.left + plat::kMenuGutter, r.top, r.right - plat::kMenuGutter, r.bottom};
        DrawText(dc, label.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        if (!accel.empty())
            DrawText(dc, accel.c_str(), -1, &text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (it.popup) Arrow(dc, RECT{r.right - plat::kMenuGutter, r.top, r.right, r.bottom}, ink);
    }
}

}  // namespace

namespace plat::gdi_internal {

void PaintMenuWindow(HWND hwnd) {
    int selected = -1;
    HMENU menu = plat::MenuOfWindow(hwnd, &selected);
    if (!menu) return;
    RECT rc{};
    GetClientRect(hwnd, &rc);
    plat::gdi::ForgetDrawn(hwnd);
    HDC dc = GetDC(hwnd);
    PaintPopup(dc, menu, selected, rc.right, rc.bottom);
    ReleaseDC(hwnd, dc);
}

namespace {

// Lays a band drawn into a memory DC of `width` by `height` into the image at
// (ox, oy), within `clip`.
void LayBand(plat::gdi::Image& out, HDC dc, int ox, int oy, const RECT& clip) {
    const plat::gdi::Image band = plat::gdi::DcImage(dc);
    for (int y = 0; y < band.height; ++y)
        for (int x = 0; x < band.width; ++x) {
            const POINT p{ox + x, oy + y};
            if (p.x < 0 || p.y < 0 || p.x >= out.width || p.y >= out.height || !PtInRect(&clip, p)) continue;
            out.pixels[static_cast<size_t>(p.y) * out.width + p.x] = band.At(x, y);
        }
}

}  // namespace

void DrawCaptionBand(plat::gdi::Image& out, HWND hwnd, int ox, int oy, const RECT& clip) {
    RECT wr{};
    const int height = plat::CaptionBandHeight(hwnd);
    if (height <= 0 || !GetWindowRect(hwnd, &wr)) return;
    const int width = wr.right - wr.left;
    if (width <= 0) return;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bits = CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ oldBits = SelectObject(dc, bits);
    const bool active = GetActiveWindow() == hwnd;
    Fill(dc, RECT{0, 0, width, height}, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    SelectObject(dc, MenuFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    RECT text{4, 0, width - 4, height};
    const std::string title = plat::WindowText(hwnd);
    DrawText(dc, title.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    LayBand(out, dc, ox, oy, clip);
    SelectObject(dc, oldBits);
    DeleteObject(bits);
    DeleteDC(dc);
}

void DrawMenuBand(plat::gdi::Image& out, HWND hwnd, int ox, int oy, const RECT& clip) {
    HMENU bar = GetMenu(hwnd);
    RECT wr{};
    if (!bar || !GetWindowRect(hwnd, &wr)) return;
    // Every row of the band, as the bar wraps at the window's width.
    const int width = wr.right - wr.left, height = plat::MenuBarBandHeight(hwnd);
    if (width <= 0 || height <= 0) return;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bits = CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ oldBits = SelectObject(dc, bits);
    Fill(dc, RECT{0, 0, width, height}, GetSysColor(COLOR_MENU));
    const plat::MenuLoopState loop = plat::GetMenuLoopState();
    const int hotItem = loop.active && loop.owner == hwnd ? loop.barItem : -1;
    auto items = plat::MenuItems(bar);
    auto rects = plat::MenuBarItemRects(hwnd);
    SelectObject(dc, MenuFont());
    SetBkMode(dc, TRANSPARENT);
    for (std::size_t i = 0; i < items.size() && i < rects.size(); ++i) {
        RECT r = rects[i];
        const bool hot = static_cast<int>(i) == hotItem;
        if (hot) Fill(dc, r, GetSysColor(COLOR_HIGHLIGHT));
        SetTextColor(dc, TextColour(items[i].state, hot));
        DrawText(dc, SplitAtTab(items[i].text).first.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    LayBand(out, dc, ox, oy, clip);
    SelectObject(dc, oldBits);
    DeleteObject(bits);
    DeleteDC(dc);
}

}  // namespace plat::gdi_internal
