// Tool tips of the control bars, watched from the message loops.
#include "platform/afx/tooltip.h"

#include <algorithm>
#include <string>

#include "platform/afx/bars.h"
#include "platform/afx/menu.h"
#include "platform/controls/draw.h"

namespace {

namespace look = plat::ctl::look;

// The bar's timer that ends the pointer's rest.
constexpr UINT_PTR kRestTimer = 0xE000;
// The tip stands this far below the pointer, clear of its arrow.
constexpr int kBelowPointer = 20;

struct Tool {
    HWND bar = nullptr;
    UINT id = 0;
    bool operator==(const Tool& o) const { return bar == o.bar && id == o.id; }
};

struct TipState {
    Tool tool;        // the tool under the pointer, if any
    POINT pointer{};  // where the pointer last was (screen)
    bool waiting = false;
    bool dismissed = false;  // a press or key took the tip away: not again over this tool
    HWND tip = nullptr;
};
thread_local TipState g;

// The part after the line feed of the id's string; empty when it has none.
std::string TipText(UINT id) {
    const std::string s = AfxLoadString(id);
    const std::size_t nl = s.find('\n');
    if (nl == std::string::npos) return {};
    const std::size_t end = s.find('\n', nl + 1);
    return s.substr(nl + 1, end == std::string::npos ? std::string::npos : end - nl - 1);
}

CControlBar* BarOf(HWND hwnd) {
    return dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(hwnd));
}

// The control of a bar at a point of the bar's own area: a tool bar's button,
// or a child control (a disabled one too, whose moves reach the bar).
UINT IdOnBar(CControlBar* bar, POINT p) {
    if (auto* tools = dynamic_cast<CToolBar*>(bar)) {
        const int index = tools->HitTest(CPoint(p.x, p.y));
        return index >= 0 ? tools->GetItemID(index) : 0;
    }
    for (HWND c = GetWindow(bar->m_hWnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c)) continue;
        RECT r{};
        GetWindowRect(c, &r);
        POINT s = p;
        ClientToScreen(bar->m_hWnd, &s);
        if (PtInRect(&r, s)) return static_cast<UINT>(GetDlgCtrlID(c));
    }
    return 0;
}

Tool ToolAt(HWND hwnd, POINT p) {
    HWND below = nullptr;  // the bar's child on the way up
    for (HWND h = hwnd; h; h = (GetWindowLong(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : nullptr) {
        if (CControlBar* bar = BarOf(h)) {
            if (!(bar->GetBarStyle() & CBRS_TOOLTIPS)) return {};
            const UINT id = below ? static_cast<UINT>(GetDlgCtrlID(below)) : IdOnBar(bar, p);
            if (id == 0 || TipText(id).empty()) return {};
            return Tool{h, id};
        }
        below = h;
    }
    return {};
}

LRESULT TipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProc(hwnd, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r{};
    GetClientRect(hwnd, &r);
    look::Fill(dc, r, COLOR_INFOBK);
    look::Frame(dc, r, COLOR_INFOTEXT);
    RECT text = {r.left + 4, r.top + 2, r.right - 2, r.bottom - 2};
    look::Text(dc, plat::WindowText(hwnd), text, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX,
               COLOR_INFOTEXT);
    EndPaint(hwnd, &ps);
    return 0;
}

void Hide() {
    const HWND tip = g.tip;
    g.tip = nullptr;
    if (tip && IsWindow(tip)) DestroyWindow(tip);
}

void Cancel() {
    if (g.waiting && IsWindow(g.tool.bar)) KillTimer(g.tool.bar, kRestTimer);
    g.waiting = false;
}

void Wait() {
    Cancel();
    g.waiting = SetTimer(g.tool.bar, kRestTimer, kToolTipDelayMs) != 0;
}

void Show() {
    CControlBar* bar = IsWindow(g.tool.bar) ? BarOf(g.tool.bar) : nullptr;
    if (!bar || !(bar->GetBarStyle() & CBRS_TOOLTIPS) || !bar->IsWindowVisible()) return;
    const std::string text = TipText(g.tool.id);
    if (text.empty()) return;
    HWND root = GetAncestor(g.tool.bar, GA_ROOT);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, look::ControlFont());
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    const int w = size.cx + 8, h = size.cy + 4;
    // Below the pointer, kept inside the window it belongs to.
    POINT at{g.pointer.x, g.pointer.y + kBelowPointer};
    RECT area{};
    GetWindowRect(root, &area);
    if (at.x + w > area.right) at.x = std::max<LONG>(area.left, area.right - w);
    if (at.y + h > area.bottom) at.y = std::max<LONG>(area.top, g.pointer.y - h - 2);
    g.tip = CreateWindowEx(0, kToolTipClass, text.c_str(), WS_POPUP, at.x, at.y, w, h, root, 0,
                           WindowProc(&TipProc));
    if (g.tip) ShowWindow(g.tip, SW_SHOWNOACTIVATE);
}

void MovedTo(HWND hwnd, LPARAM lParam) {
    POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    const Tool tool = hwnd == g.tip ? Tool{} : ToolAt(hwnd, p);
    ClientToScreen(hwnd, &p);
    g.pointer = p;
    if (tool.bar && tool == g.tool) {
        // A tip shown stays while the pointer stays on its control; a rest
        // starts anew with every move.
        if (!g.tip && !g.dismissed) Wait();
        return;
    }
    Hide();
    Cancel();
    g.tool = tool;
    g.dismissed = false;
    if (tool.bar) Wait();
}

}  // namespace

BOOL AfxRelayToolTip(const MSG* msg) {
    switch (msg->message) {
        case WM_TIMER:
            if (msg->wParam != kRestTimer || !g.waiting || msg->hwnd != g.tool.bar) return FALSE;
            Cancel();
            Show();
            return TRUE;
        case WM_MOUSEMOVE:
            MovedTo(msg->hwnd, msg->lParam);
            return FALSE;
        case WM_NCMOUSEMOVE:
            Hide();
            Cancel();
            g.tool = {};
            return FALSE;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_NCLBUTTONDOWN:
        case WM_MOUSEWHEEL:
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (g.tip || g.waiting) {
                Hide();
                Cancel();
                g.dismissed = true;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

HWND AfxToolTipWindow() { return g.tip && IsWindow(g.tip) ? g.tip : nullptr; }
