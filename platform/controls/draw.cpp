#include "platform/controls/draw.h"

#include <algorithm>
#include <cmath>

#include "platform/controls/control_base.h"

namespace plat::ctl::look {

using internal::kCharWidth;
using internal::kLineHeight;

HFONT ControlFont() {
    // Made once and never deleted: every control of every thread shares it.
    static HFONT font = [] {
        LOGFONT lf;
        lf.lfHeight = -kLineHeight;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = SHIFTJIS_CHARSET;
        lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        static const char face[] = "ＭＳ ゴシック";
        std::copy(face, face + sizeof face, lf.lfFaceName);
        return CreateFontIndirect(&lf);
    }();
    return font;
}

void Fill(HDC dc, const RECT& r, int sysColor) { FillRect(dc, &r, GetSysColorBrush(sysColor)); }

void Frame(HDC dc, const RECT& r, int sysColor) { FrameRect(dc, &r, GetSysColorBrush(sysColor)); }

namespace {

void HLine(HDC dc, int x0, int x1, int y, COLORREF c) {
    if (x1 <= x0) return;
    RECT r{x0, y, x1, y + 1};
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

void VLine(HDC dc, int x, int y0, int y1, COLORREF c) {
    if (y1 <= y0) return;
    RECT r{x, y0, x + 1, y1};
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

}  // namespace

void Edge(HDC dc, const RECT& r, bool raised) {
    COLORREF outerLight = GetSysColor(raised ? COLOR_3DLIGHT : COLOR_3DSHADOW);
    COLORREF outerDark = GetSysColor(raised ? COLOR_3DDKSHADOW : COLOR_3DHIGHLIGHT);
    COLORREF innerLight = GetSysColor(raised ? COLOR_3DHIGHLIGHT : COLOR_3DDKSHADOW);
    COLORREF innerDark = GetSysColor(raised ? COLOR_3DSHADOW : COLOR_3DLIGHT);
    int w = r.right - r.left, h = r.bottom - r.top;
    if (w < 2 || h < 2) return;
    HLine(dc, r.left, r.right - 1, r.top, outerLight);
    VLine(dc, r.left, r.top, r.bottom - 1, outerLight);
    HLine(dc, r.left, r.right, r.bottom - 1, outerDark);
    VLine(dc, r.right - 1, r.top, r.bottom, outerDark);
    if (w < 4 || h < 4) return;
    HLine(dc, r.left + 1, r.right - 2, r.top + 1, innerLight);
    VLine(dc, r.left + 1, r.top + 1, r.bottom - 2, innerLight);
    HLine(dc, r.left + 1, r.right - 1, r.bottom - 2, innerDark);
    VLine(dc, r.right - 2, r.top + 1, r.bottom - 1, innerDark);
}

void FocusMark(HDC dc, const RECT& r) {
    if (r.right - r.left < 2 || r.bottom - r.top < 2) return;
    HPEN pen = CreatePen(PS_DOT, 1, GetSysColor(COLOR_WINDOWTEXT));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

void Text(HDC dc, const std::string& text, RECT r, UINT format, int sysColor) {
    if (text.empty()) return;
    HGDIOBJ old = SelectObject(dc, ControlFont());
    SetTextColor(dc, GetSysColor(sysColor));
    SetBkMode(dc, TRANSPARENT);
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
    SelectObject(dc, old);
}

void Tick(HDC dc, const RECT& r, COLORREF color) {
    // Two strokes three pixels thick: down to the right, then up to the corner.
    int x0 = r.left + 3, y0 = (r.top + r.bottom) / 2 - 1;
    int xm = x0 + 2, ym = y0 + 2;
    int xe = r.right - 3, ye = ym - (xe - xm);
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(dc, pen);
    for (int t = 0; t < 3; ++t) {
        MoveToEx(dc, x0, y0 + t, nullptr);
        LineTo(dc, xm, ym + t);
        LineTo(dc, xe + 1, ye + t - 1);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

void Arrow(HDC dc, const RECT& r, int direction, COLORREF color) {
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    for (int i = 0; i < 4; ++i) {
        switch (direction) {
        case 0: HLine(dc, cx - 3 + i, cx + 4 - i, cy - 1 + i, color); break;
        case 1: HLine(dc, cx - 3 + i, cx + 4 - i, cy + 2 - i, color); break;
        case 2: VLine(dc, cx + 1 - i + 1, cy - 3 + i, cy + 4 - i, color); break;
        default: VLine(dc, cx - 1 + i, cy - 3 + i, cy + 4 - i, color); break;
        }
    }
}

void Disc(HDC dc, const RECT& r, COLORREF color, bool ring) {
    // Scan lines of a circle: each row's half width from the radius.
    int d = std::min(r.right - r.left, r.bottom - r.top);
    if (d <= 0) return;
    double rad = d / 2.0;
    double cx = r.left + (r.right - r.left) / 2.0, cy = r.top + (r.bottom - r.top) / 2.0;
    for (int row = 0; row < d; ++row) {
        double dy = row + 0.5 - rad;
        double half = rad * rad - dy * dy;
        if (half <= 0) continue;
        int hw = static_cast<int>(std::sqrt(half) + 0.5);
        int y = static_cast<int>(cy - rad) + row;
        int x0 = static_cast<int>(cx) - hw, x1 = static_cast<int>(cx) + hw;
        if (!ring) {
            HLine(dc, x0, x1, y, color);
            continue;
        }
        double inner = (rad - 1) * (rad - 1) - dy * dy;
        int iw = inner > 0 ? static_cast<int>(std::sqrt(inner) + 0.5) : 0;
        if (iw <= 0) {
            HLine(dc, x0, x1, y, color);
        } else {
            HLine(dc, x0, static_cast<int>(cx) - iw, y, color);
            HLine(dc, static_cast<int>(cx) + iw, x1, y, color);
        }
    }
}

}  // namespace plat::ctl::look

namespace plat::ctl::internal {

bool ChangesLook(UINT msg) {
    switch (msg) {
    case WM_PAINT:
    case WM_ERASEBKGND:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case WM_GETDLGCODE:
    case WM_MOUSEMOVE:
    case WM_DESTROY:
    case WM_NCDESTROY:
    case BM_GETCHECK:
    case BM_GETSTATE:
    case EM_GETSEL:
    case EM_GETRECT:
    case EM_GETMODIFY:
    case EM_GETLINECOUNT:
    case EM_LINEINDEX:
    case EM_LINELENGTH:
    case EM_GETLINE:
    case EM_CANUNDO:
    case EM_LINEFROMCHAR:
    case EM_GETFIRSTVISIBLELINE:
    case EM_GETLIMITTEXT:
    case LB_GETSEL:
    case LB_GETCURSEL:
    case LB_GETTEXT:
    case LB_GETTEXTLEN:
    case LB_GETCOUNT:
    case LB_GETTOPINDEX:
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_GETITEMDATA:
    case CB_GETEDITSEL:
    case CB_GETCOUNT:
    case CB_GETCURSEL:
    case CB_GETLBTEXT:
    case CB_GETLBTEXTLEN:
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
    case CB_GETITEMDATA:
    case CB_GETDROPPEDSTATE:
    case SBM_GETPOS:
    case SBM_GETRANGE:
    case SBM_GETSCROLLINFO:
    case PBM_GETRANGE:
    case PBM_GETPOS:
    case LVM_GETITEMCOUNT:
    case LVM_GETITEM:
    case LVM_GETNEXTITEM:
    case LVM_FINDITEM:
    case LVM_GETCOLUMN:
    case LVM_GETCOLUMNWIDTH:
    case LVM_GETTOPINDEX:
    case LVM_GETCOUNTPERPAGE:
    case LVM_GETITEMSTATE:
    case LVM_GETITEMTEXT:
    case LVM_GETSELECTEDCOUNT:
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
    case TVM_GETCOUNT:
    case TVM_GETNEXTITEM:
    case TVM_GETITEM:
        return false;
    default:
        return true;
    }
}

void PaintControl(Control& control, HWND h) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    if (!dc) return;
    // Each control paints its whole client area: what it does not cover shows
    // the dialog's face.
    RECT all;
    GetClientRect(h, &all);
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    if (UINT ask = control.ColorMessage(h))
        if (HWND parent = GetAncestor(h, GA_PARENT))
            if (LRESULT brush = SendMessage(parent, ask, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(h)))
                face = reinterpret_cast<HBRUSH>(brush);
    FillRect(dc, &all, face);
    control.face = face;
    control.Paint(h, dc, all);
    EndPaint(h, &ps);
}

}  // namespace plat::ctl::internal
