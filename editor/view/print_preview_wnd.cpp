#include "editor/view/print_preview_wnd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "editor/app/main_frame.h"
#include "editor/app/tav_app.h"
#include "editor/app/tav_doc.h"
#include "editor/view/tav_view.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/win/win.h"

namespace {

constexpr int kBarHeight = 30;
// The preview's paper is 8 inches wide and 10 high; the pages are laid out
// at 144 dots to the inch and scaled down to the window.
constexpr int kLayoutDpi = 144;

struct PreviewButton {
    int id;
    const char* text;
    char letter;
};
const PreviewButton kButtons[] = {
    {IDC_PREVIEW_PRINT, "印刷(&P)...", 'P'},
    {IDC_PREVIEW_NEXT, "次ページ(&N)", 'N'},
    {IDC_PREVIEW_PREV, "前ページ(&V)", 'V'},
    {IDC_PREVIEW_CLOSE, "閉じる(&C)", 'C'},
};

}  // namespace

BEGIN_MESSAGE_MAP(CPrintPreviewWnd, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CPrintPreviewWnd::CPrintPreviewWnd(CTavView* view, unsigned page, unsigned total)
    : m_pView(view), m_nPage(std::max(1u, std::min(page, total))), m_nTotal(std::max(1u, total)) {}

InkOptions CPrintPreviewWnd::LayoutOptions(bool mirror) {
    InkOptions o;
    o.method = 2;
    o.preview = true;
    o.mirror = mirror;
    o.dpi = kLayoutDpi;
    o.width = 8 * kLayoutDpi;
    o.height = 10 * kLayoutDpi;
    return o;
}

BOOL CPrintPreviewWnd::Open(HWND frame) {
    RECT r{};
    ::GetClientRect(frame, &r);
    if (!CreateEx(0, "TavPrintPreview", "", WS_CHILD | WS_VISIBLE, 0, 0, r.right - r.left, r.bottom - r.top, frame,
                  0))
        return FALSE;
    int x = 8;
    for (const PreviewButton& b : kButtons) {
        plat::ctl::CreateControl(WC_BUTTON, b.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, x, 4, 96, 22,
                                 m_hWnd, b.id);
        x += 102;
    }
    plat::ctl::CreateControl(WC_STATIC, "", WS_CHILD | WS_VISIBLE, 0, x + 8, 8, 160, 16, m_hWnd, IDC_PREVIEW_PAGE);
    ShowPage(m_nPage);
    ::SetFocus(::GetDlgItem(m_hWnd, IDC_PREVIEW_PRINT));
    return TRUE;
}

void CPrintPreviewWnd::ShowPage(unsigned page) {
    m_nPage = std::max(1u, std::min(page, m_nTotal));
    if (CTenjiBuffer* b = m_pView->Buffer()) {
        CMainFrame* frame = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd);
        const bool mirror = frame && frame->SetDisplaySide(-1) == 1;
        m_Layout = LayoutInkPage(*b, m_nPage, LayoutOptions(mirror));
    }
    char text[48];
    std::snprintf(text, sizeof text, "%u / %u", m_nPage, m_nTotal);
    ::SetWindowText(::GetDlgItem(m_hWnd, IDC_PREVIEW_PAGE), text);
    HWND had = ::GetFocus();
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_PREVIEW_NEXT), m_nPage < m_nTotal);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_PREVIEW_PREV), m_nPage > 1);
    // A button that is switched off passes the focus on to the next one.
    if (had && ::GetParent(had) == m_hWnd && !::IsWindowEnabled(had)) MoveFocus(1, had);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CPrintPreviewWnd::Press(int id) {
    switch (id) {
    case IDC_PREVIEW_NEXT:
        if (m_nPage < m_nTotal) ShowPage(m_nPage + 1);
        else theApp.PlayBeep(1, 0);
        break;
    case IDC_PREVIEW_PREV:
        if (m_nPage > 1) ShowPage(m_nPage - 1);
        else theApp.PlayBeep(1, 0);
        break;
    case IDC_PREVIEW_PRINT:
        // The main frame notes the preview's Print; the view then starts
        // braille printing in place of ink printing.
        if (theApp.m_pMainWnd) theApp.m_pMainWnd->PostMessage(WM_COMMAND, IDC_PREVIEW_PRINT, 0);
        break;
    case IDC_PREVIEW_CLOSE: m_pView->EndPreview(); break;
    default: break;
    }
}

BOOL CPrintPreviewWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && id >= IDC_PREVIEW_PRINT && id <= IDC_PREVIEW_CLOSE) {
        Press(id);
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

void CPrintPreviewWnd::MoveFocus(int step, HWND from) {
    std::vector<HWND> buttons;
    for (const PreviewButton& b : kButtons) {
        HWND h = ::GetDlgItem(m_hWnd, b.id);
        if (h && ::IsWindowEnabled(h)) buttons.push_back(h);
    }
    if (buttons.empty()) return;
    // The focus may have stood on a button just switched off: the walk
    // starts from its place among all the buttons.
    HWND focus = from ? from : ::GetFocus();
    int index = 0;
    if (auto at = std::find(buttons.begin(), buttons.end(), focus); at != buttons.end()) {
        index = static_cast<int>(at - buttons.begin()) + step;
    } else {
        int place = -1;
        for (int i = 0; i < 4; ++i)
            if (::GetDlgItem(m_hWnd, kButtons[i].id) == focus) place = i;
        index = 0;
        for (std::size_t i = 0; i < buttons.size(); ++i)
            if (::GetDlgCtrlID(buttons[i]) > (place >= 0 ? kButtons[place].id : 0)) {
                index = static_cast<int>(i);
                break;
            }
    }
    const int n = static_cast<int>(buttons.size());
    index = ((index % n) + n) % n;
    ::SetFocus(buttons[static_cast<std::size_t>(index)]);
}

BOOL CPrintPreviewWnd::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_CHAR) {
        // Access letters, typed or from the braille display.
        int letter = static_cast<int>(msg->wParam);
        if (letter >= 'a' && letter <= 'z') letter -= 'a' - 'A';
        for (const PreviewButton& b : kButtons) {
            if (letter != b.letter) continue;
            HWND h = ::GetDlgItem(m_hWnd, b.id);
            if (h && ::IsWindowEnabled(h)) {
                ::SetFocus(h);
                Press(b.id);
            } else {
                theApp.PlayBeep(1, 0);
            }
            return TRUE;
        }
        return TRUE;
    }
    if (msg->message != WM_KEYDOWN) return FALSE;
    const bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    switch (msg->wParam) {
    case VK_TAB: MoveFocus(shift ? -1 : 1); return TRUE;
    case VK_RIGHT: MoveFocus(1); return TRUE;
    case VK_LEFT: MoveFocus(-1); return TRUE;
    case VK_RETURN:
    case VK_SPACE: {
        HWND focus = ::GetFocus();
        if (focus && ::GetParent(focus) == m_hWnd) Press(::GetDlgCtrlID(focus));
        return TRUE;
    }
    case VK_NEXT: Press(IDC_PREVIEW_NEXT); return TRUE;
    case VK_PRIOR: Press(IDC_PREVIEW_PREV); return TRUE;
    case VK_ESCAPE: Press(IDC_PREVIEW_CLOSE); return TRUE;
    case VK_DOWN: MoveFocus(1); return TRUE;
    case VK_UP: MoveFocus(-1); return TRUE;
    default: break;
    }
    // Other keys (letters become characters; the function keys of the
    // frame) go on.
    return FALSE;
}

void CPrintPreviewWnd::OnPaint() {
    PAINTSTRUCT ps{};
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    DrawPage(dc);
    ::EndPaint(m_hWnd, &ps);
}

void CPrintPreviewWnd::DrawPage(HDC dc) {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    HBRUSH back = ::CreateSolidBrush(RGB(128, 128, 128));
    RECT area{0, kBarHeight, client.right, client.bottom};
    ::FillRect(dc, &area, back);
    ::DeleteObject(back);
    const InkOptions o = LayoutOptions(false);
    const int availW = client.right - 16, availH = client.bottom - kBarHeight - 16;
    if (availW <= 0 || availH <= 0) return;
    // The paper scaled to fit, kept in its proportions.
    const double scale = std::min(static_cast<double>(availW) / o.width, static_cast<double>(availH) / o.height);
    const int pw = static_cast<int>(o.width * scale), ph = static_cast<int>(o.height * scale);
    const int left = (client.right - pw) / 2, top = kBarHeight + 8;
    HBRUSH white = ::CreateSolidBrush(RGB(255, 255, 255));
    RECT paper{left, top, left + pw, top + ph};
    ::FillRect(dc, &paper, white);
    ::DeleteObject(white);
    auto X = [&](int x) { return left + static_cast<int>(x * scale); };
    auto Y = [&](int y) { return top + static_cast<int>(y * scale); };
    const int height = std::max(4, static_cast<int>(m_Layout.metrics.u * scale));
    HFONT text = ::CreateFont(-height, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "ＭＳ 明朝");
    HFONT braille = ::CreateFont(-height, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "点字フォント");
    HGDIOBJ oldFont = ::SelectObject(dc, text);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(0, 0, 0));
    HBRUSH grey = ::CreateSolidBrush(RGB(128, 128, 128));
    for (const InkItem& item : m_Layout.items) {
        switch (item.kind) {
        case InkItemKind::kText:
            ::SelectObject(dc, text);
            ::TextOut(dc, X(item.x), Y(item.y), item.text.data(), static_cast<int>(item.text.size()));
            break;
        case InkItemKind::kBraille: {
            const char glyph[2] = {static_cast<char>(0x82), static_cast<char>(0xA0 + (item.pattern & 0x3F))};
            ::SelectObject(dc, braille);
            ::TextOut(dc, X(item.x), Y(item.y), glyph, 2);
            break;
        }
        case InkItemKind::kBindingLine: {
            HPEN pen = ::CreatePen(PS_DOT, 1, RGB(0, 0, 0));
            HGDIOBJ oldPen = ::SelectObject(dc, pen);
            ::MoveToEx(dc, X(item.x), Y(item.y), nullptr);
            ::LineTo(dc, X(item.x2), Y(item.y2));
            ::SelectObject(dc, oldPen);
            ::DeleteObject(pen);
            break;
        }
        case InkItemKind::kHole: {
            // A grey disc, drawn row by row.
            const int x0 = X(item.x), y0 = Y(item.y), x1 = X(item.x2), y1 = Y(item.y2);
            const double cx = (x0 + x1) / 2.0, cy = (y0 + y1) / 2.0, rx = (x1 - x0) / 2.0, ry = (y1 - y0) / 2.0;
            for (int y = y0; y < y1 && ry > 0 && rx > 0; ++y) {
                const double dy = (y + 0.5 - cy) / ry;
                if (dy * dy > 1) continue;
                const int half = static_cast<int>(rx * std::sqrt(1 - dy * dy));
                RECT row{static_cast<int>(cx) - half, y, static_cast<int>(cx) + half + 1, y + 1};
                ::FillRect(dc, &row, grey);
            }
            break;
        }
        }
    }
    ::DeleteObject(grey);
    ::SelectObject(dc, oldFont);
    ::DeleteObject(text);
    ::DeleteObject(braille);
}
