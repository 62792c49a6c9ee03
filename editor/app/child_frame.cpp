// The child frame of a document with its page bar and ruler.
#include "editor/app/child_frame.h"

#include <algorithm>

#include "editor/app/input_modes.h"
#include "editor/app/main_frame.h"
#include "editor/app/resources.h"
#include "editor/app/tav_app.h"
#include "editor/app/tav_doc.h"
#include "editor/doc/editor_modes.h"
#include "editor/view/tav_view.h"
#include "platform/afx/doc.h"
#include "platform/afx/menu.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"

// Gives a document window its two bars: a page bar with four buttons around a scroll bar, and a
// ruler with cell ticks, tab stops and an indent marker. Scrolling and page buttons go through the
// child frame to the active view, while ruler clicks go straight to that view. The ruler's
// painting also computes the rectangles its mouse handlers rely on, so a paint has to come before
// any hit test or drag. The frame also carries selections from the main frame's combo boxes to the
// editor's modes, and keeps its own size in the application object between windows.
IMPLEMENT_DYNAMIC(CTavScrollBar, CDialogBar)
IMPLEMENT_DYNAMIC(CRulerBar, CDialogBar)
IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CTavScrollBar, CDialogBar)
    ON_WM_SIZE()
    ON_MESSAGE(WM_VSCROLL, OnVScrollMessage)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CRulerBar, CDialogBar)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_SETCURSOR()
    ON_WM_RBUTTONDOWN()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
    ON_WM_GETMINMAXINFO()
    ON_CBN_SELCHANGE(kIdComboDispSide, OnSelchangeDispModeCombo)
    ON_CBN_SELCHANGE(kIdComboInputChars, OnSelchangeDispCharCombo)
    ON_CBN_SELCHANGE(kIdComboInputMethod, OnSelchangeInputModeCombo)
    ON_CBN_SELCHANGE(kIdComboCharMode, OnSelchangeInputCharCombo)
    ON_WM_CREATE()
    ON_BN_CLICKED(kIdTopButton, OnTopButton)
    ON_BN_CLICKED(kIdBottomButton, OnBottomButton)
    ON_BN_CLICKED(kIdBeforePageButton, OnBeforePageButton)
    ON_BN_CLICKED(kIdNextPageButton, OnNextPageButton)
    ON_UPDATE_COMMAND_UI_RANGE(kIdTopButton, kIdNextPageButton, OnUpdatePageButton)
    ON_WM_DESTROY()
    ON_WM_MENUSELECT()
    ON_WM_INITMENU()
END_MESSAGE_MAP()

namespace {

void Trace(const char* what) { theApp.WriteLog(what); }

// Ticks, tab stops and the indent marker advance by this value plus one pixel per cell.
int Pitch() { return static_cast<int>(theApp.m_lFontSize); }

}  // namespace

// ---- page bar -----------------------------------------------------------

BOOL CTavScrollBar::Create(CWnd* parent, UINT templateId, UINT style, UINT id) {
    if (!CDialogBar::Create(parent, templateId, style, id)) {
        Trace("CTavScrollBar::OnCreate(LPCREATESTRUCT lpCreateStruct) OnCreate Err");
        return FALSE;
    }
    return TRUE;
}

// The top button's size serves for all four buttons. With a client height of 200 and buttons 17
// high, they stand at 0, 17, 166 and 183, and the scroll bar fills the 132 pixels from 34 to 166.
// In a window too low for the buttons the scroll bar's height stops at 0 instead of going
// negative.
void CTavScrollBar::OnSize(UINT type, int cx, int cy) {
    CDialogBar::OnSize(type, cx, cy);
    CRect c;
    GetClientRect(&c);
    if (c.IsRectEmpty()) return;
    int w = 0, h = 17;
    if (CWnd* top = GetDlgItem(kIdTopButton)) {
        CRect r;
        top->GetWindowRect(&r);
        w = r.Width();
        h = r.Height();
    }
    auto place = [&](UINT id, int y) {
        if (CWnd* b = GetDlgItem(static_cast<int>(id))) b->MoveWindow(c.left, y, w, h, TRUE);
    };
    place(kIdTopButton, c.top);
    place(kIdBeforePageButton, c.top + h);
    place(kIdNextPageButton, c.bottom - 2 * h);
    place(kIdBottomButton, c.bottom - h);
    if (CWnd* bar = GetDlgItem(kIdPageScroll)) {
        CRect r;
        bar->GetWindowRect(&r);
        bar->MoveWindow(c.left, c.top + 2 * h, r.Width(), std::max<LONG>(0, c.Height() - 4 * h), TRUE);
    }
}

LRESULT CTavScrollBar::OnVScrollMessage(WPARAM wParam, LPARAM) {
    // The position is a signed 16-bit value here and is widened with its sign; OnVScrollBar
    // narrows it back to the same number.
    OnVScroll(LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)), nullptr);
    return 0;
}

void CTavScrollBar::OnVScroll(UINT code, UINT pos, CScrollBar*) {
    CWnd* owner = GetOwner() ? GetOwner() : GetParent();
    if (auto* frame = dynamic_cast<CChildFrame*>(owner)) frame->OnVScrollBar(code, pos);
}

// Remembers the last range and position sent, so that repeated calls with the same values send
// nothing to the control. When the control is missing the remembered values stay untouched, and a
// later call still sends them.
void CTavScrollBar::OnSetScroll(int maximum, int position) {
    CWnd* bar = GetDlgItem(kIdPageScroll);
    if (!bar) {
        Trace("CTavScrollBar::OnSetScroll(...) Not Pointer");
        return;
    }
    if (maximum != m_nLastMax) {
        m_nLastMax = maximum;
        // The range goes first, so that a position beyond the old maximum is not cut down to it.
        bar->SendMessage(SBM_SETRANGE, 0, maximum);
    }
    if (position != m_nLastPos) {
        m_nLastPos = position;
        bar->SendMessage(SBM_SETPOS, static_cast<WPARAM>(position), TRUE);
    }
}

// ---- ruler --------------------------------------------------------------

void CRulerBar::OnPaint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    CRect r;
    GetClientRect(&r);
    // With no columns there is nothing to draw, but BeginPaint still needs its EndPaint, or the
    // window would go on being asked to paint.
    if (m_nColumnCount == 0 || r.IsRectEmpty()) {
        EndPaint(m_hWnd, &ps);
        return;
    }
    const int pitch = Pitch();
    const int n = m_nColumnCount;
    const int W = r.Width(), H = r.Height();
    // The side is taken over at each paint, so that the mouse handlers work with the side that was
    // drawn.
    m_nDisplaySide = theApp.m_nDisplayMode;
    const bool concave = m_nDisplaySide == 1;
    if (!concave) {
        m_rcBand = CRect(4, 3, (pitch + 3) * n + 4, H - 3);
        m_rcDragArea = CRect(4, 3, ((n - 3) / 2) * (pitch + 3) + pitch / 2, H - 3);
    } else {
        m_rcBand = CRect(W - (pitch + 3) * n - 4, 3, W, H - 3);
        m_rcDragArea = CRect(W - ((n - 3) / 2) * (pitch + 3) - pitch / 2, 3, W - 4, H - 3);
    }
    // ClipCursor, which uses this rectangle during a drag, expects screen coordinates, unlike the
    // band, which stays in client coordinates.
    ClientToScreen(&m_rcDragArea);

    HBRUSH background = CreateSolidBrush(GetBkColor(dc));
    FillRect(dc, &r, background);
    DeleteObject(background);
    RECT band = {m_rcBand.left - 4, m_rcBand.top, m_rcBand.left - 4 + m_rcBand.Width() + 4, m_rcBand.bottom};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &band, white);
    DeleteObject(white);

    int first = 0;
    auto* frame = dynamic_cast<CFrameWnd*>(GetParent());
    if (CView* view = frame ? frame->GetActiveView() : nullptr)
        if (auto* doc = dynamic_cast<CTavDoc*>(view->GetDocument())) first = doc->m_Buffer.m_nFirstCell;
    HPEN thick = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
    HPEN thin = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(dc, thin);
    int x = 5;
    // Ticks start at the document's first cell number, not always at 0. With a pitch of 16, cell 5
    // stands at x = 5 + 5 * 17 = 90 when numbering starts at 0, and at 73 when it starts at 1.
    // Cell 0 and the last cell get a thick line over nearly the full height, every fifth cell a
    // thick short one. On side 1 the same distance is measured from the right edge.
    for (int c = first; c <= n; ++c, x += pitch + 1) {
        const int d = concave ? W - x : x;
        if (c == 0 || c == n) {
            SelectObject(dc, thick);
            MoveToEx(dc, d, 3, nullptr);
            LineTo(dc, d, H - 3);
        } else {
            SelectObject(dc, c % 5 == 0 ? thick : thin);
            MoveToEx(dc, d, H / 2, nullptr);
            LineTo(dc, d, H / 4 * 3);
        }
    }
    if (m_pTabStops) {
        HBRUSH mark = CreateSolidBrush(RGB(0, 0, 0));
        // The stops are a bit set in which column i has bit i - 1, so the loop cannot start below
        // 1. Column 10 is bit 1 of byte 1.
        for (int i = std::max(first, 1); i < 46 && i < n - 3; ++i) {
            if (!(m_pTabStops[(i - 1) / 8] & (1 << ((i - 1) % 8)))) continue;
            // The mark is 9 pixels wide and sits about the middle of its cell: with a pitch of 16,
            // a first cell of 0 and column 10 it starts at 8 + 174 - 2 = 180.
            int mx = pitch / 2 + (4 + (i - first) * (pitch + 1)) - 2;
            // Mirrored like the ticks on the writing side.
            if (concave) mx = W - mx - 9;
            const int my = m_rcBand.top + (m_rcBand.Height() - 9) / 2;
            RECT m = {mx, my, mx + 9, my + 9};
            FillRect(dc, &m, mark);
        }
        DeleteObject(mark);
    }
    // The old pen goes back first, because a pen must not be deleted while it is selected into a
    // device context.
    SelectObject(dc, old);
    DeleteObject(thick);
    DeleteObject(thin);
    EndPaint(m_hWnd, &ps);
    // Each repaint thus puts the marker back at the stored indent column, also in the middle of a
    // drag; OnMouseMove has to allow for that.
    MoveIndentMarker(m_nIndentColumn);
}

// Centres the marker on a column's tick, mirrored on side 1; a negative column leaves it where it
// is. With a pitch of 16 and a marker 10 wide, column 4 gives x = 68 - 5 + 5 = 68, so its middle
// is at 73, the tick of cell 4 when numbering starts at 0. The move itself repaints nothing, so a
// caller that needs the marker redrawn does it itself.
void CRulerBar::MoveIndentMarker(int column) {
    m_nDisplaySide = theApp.m_nDisplayMode;
    if (column < 0) return;
    CWnd* marker = GetDlgItem(kIdIndentMarker);
    if (!marker) return;
    CRect m;
    marker->GetWindowRect(&m);
    ScreenToClient(&m);
    CRect r;
    GetClientRect(&r);
    int x = column * (Pitch() + 1) - m.Width() / 2 + 5;
    if (m_nDisplaySide == 1) x = r.Width() - m.Width() - x;
    marker->MoveWindow(x, m.top, m.Width(), m.Height(), FALSE);
}

// A toggle: the first call starts dragging the indent marker, the next ends it. The mouse is
// confined to the area computed by the last paint. That confinement holds for the whole desktop,
// so each way out of a drag has to come through here to lift it.
void CRulerBar::SetDragMode() {
    if (!m_bDragMode) {
        SetBarStyle(GetBarStyle() & ~CBRS_TOOLTIPS);
        m_bDragMode = 1;
        m_nDragColumn = m_nIndentColumn;
        m_hSavedCursor = ::SetCursor(::LoadCursor(nullptr, kIdcRulerDrag));
        ::ClipCursor(&m_rcDragArea);
    } else {
        SetBarStyle(GetBarStyle() | CBRS_TOOLTIPS);
        ::ClipCursor(nullptr);
        m_bDragMode = 0;
        ::SetCursor(m_hSavedCursor);
        m_hSavedCursor = nullptr;
        // The repaint ends by moving the marker to the stored indent column, which undoes the drag
        // on screen if no new indent is set.
        Invalidate(TRUE);
        UpdateWindow();
    }
}

// Whole-cell division, relying on the band and side of the last paint. With the band at 4, a pitch
// of 16 and side 0, x = 180 gives 176 / 17 = 10. The result is not limited to the existing
// columns.
int CRulerBar::ColumnAt(int x) const {
    const int c = (x - m_rcBand.left) / (Pitch() + 1);
    return m_nDisplaySide == 1 ? m_nColumnCount - c - 1 : c;
}

namespace {

// Null when the bar's parent is no frame or the active view is of another class.
CTavView* ActiveTavView(CWnd* bar) {
    auto* frame = dynamic_cast<CFrameWnd*>(bar->GetParent());
    return frame ? dynamic_cast<CTavView*>(frame->GetActiveView()) : nullptr;
}

}  // namespace

// A drag works by two clicks, not by holding the button: a press on the marker starts it, and the
// next press on the band sets the indent. Outside a drag, a press on the band sets or clears a tab
// stop. While the main frame is in a message window mode, the click is dropped.
void CRulerBar::OnLButtonDown(UINT flags, CPoint point) {
    auto* main = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd);
    if (main && main->GetMessageWindowMode() != 0) return;
    if (CWnd* marker = GetDlgItem(kIdIndentMarker); marker && marker->IsWindowVisible() && !m_bDragMode) {
        CRect m;
        marker->GetWindowRect(&m);
        ScreenToClient(&m);
        if (m.PtInRect(point)) {
            SetDragMode();
            return;
        }
    }
    if (m_pTabStops && m_nColumnCount && m_rcBand.PtInRect(point)) {
        CTavView* view = ActiveTavView(this);
        if (!view) return;
        int first = 0;
        if (auto* doc = view->GetDocument()) first = doc->m_Buffer.m_nFirstCell;
        const int c = ColumnAt(point.x) + (m_nDisplaySide == 1 ? 0 : first);
        if (m_bDragMode) {
            // The drag ends before the view is told, so the mouse is free and the old cursor is
            // back when the view changes the indent.
            SetDragMode();
            view->SetIndent(c);
        } else if (c > 0 && c < m_nColumnCount - 3) {
            // The clicked cell's stop: set when there is none, else cleared.
            const bool set = !(m_pTabStops[(c - 1) / 8] & (1 << ((c - 1) % 8)));
            view->OnRulerSetTab(set ? 1 : 0, c);
        } else {
            // Column 0 and the last three columns take no stop: with 32 columns, 1 to 28 are
            // accepted.
            theApp.PlayBeep(beep::kError, beep::kWaitEnd);
        }
    }
    CDialogBar::OnLButtonDown(flags, point);
}

// Releasing the button does not end a drag; it only renews the drag cursor.
void CRulerBar::OnLButtonUp(UINT flags, CPoint point) {
    if (m_bDragMode) ::SetCursor(::LoadCursor(nullptr, kIdcRulerDrag));
    CDialogBar::OnLButtonUp(flags, point);
}

BOOL CRulerBar::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    if (m_bDragMode) {
        ::SetCursor(::LoadCursor(nullptr, kIdcRulerDrag));
        // TRUE ends the handling here, so the default processing does not put another cursor in
        // place of the drag cursor.
        return TRUE;
    }
    return CDialogBar::OnSetCursor(wnd, hitTest, message);
}

// During a drag the right button cancels it: the mode ends without a SetIndent, and the marker
// returns to the stored column.
void CRulerBar::OnRButtonDown(UINT flags, CPoint point) {
    if (m_bDragMode) {
        SetDragMode();
        return;
    }
    CDialogBar::OnRButtonDown(flags, point);
}

void CRulerBar::OnMouseMove(UINT flags, CPoint point) {
    if (m_bDragMode && m_nColumnCount > 0 && m_rcBand.Width() > 0) {
        // The divisor is kept at 1 or more, since a band with fewer pixels than columns would give
        // 0.
        const int column = (point.x - m_rcBand.left) / std::max<LONG>(1, m_rcBand.Width() / m_nColumnCount);
        // Moves within the same column are ignored, which spares the marker needless hiding and
        // redrawing.
        if (column != m_nDragColumn) {
            m_nDragColumn = column;
            if (CWnd* marker = GetDlgItem(kIdIndentMarker)) {
                // The marker leaves its old place clean and shows at the new one.
                CRect covered;
                marker->GetWindowRect(&covered);
                ScreenToClient(&covered);
                marker->ShowWindow(SW_HIDE);
                InvalidateRect(&covered, TRUE);
                UpdateWindow();
                // This has to follow UpdateWindow: the paint it triggers sets the marker back to
                // the stored indent column, and would undo the move if it came later.
                MoveIndentMarker(column);
                marker->ShowWindow(SW_SHOW);
                marker->Invalidate(TRUE);
                marker->UpdateWindow();
            }
        }
    }
    CDialogBar::OnMouseMove(flags, point);
}

// Keys that belong to the input method do not reach the ruler as they are. The key-down is
// replaced by a posted VK_CONVERT, and the matching key-up and character messages are swallowed.
BOOL CRulerBar::PreTranslateMessage(MSG* msg) {
    if ((msg->message == WM_KEYDOWN || msg->message == WM_KEYUP || msg->message == WM_CHAR) &&
        theApp.IsImeProcessKey(msg)) {
        if (msg->message == WM_KEYDOWN) PostMessage(WM_KEYDOWN, VK_CONVERT, msg->lParam);
        return TRUE;
    }
    return CDialogBar::PreTranslateMessage(msg);
}

// ---- child frame ----------------------------------------------------------

int CChildFrame::OnCreate(CREATESTRUCT* cs) {
    Trace("CChildFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) Start");
    if (CMDIChildWnd::OnCreate(cs) == -1) {
        Trace("CChildFrame::OnCreate(...) Create err");
        return -1;
    }
    // Reads what OnDestroy stored: four zeros keep the default size, four negative values mean
    // maximized, and anything else gives a size only. {10, 20, 650, 500} makes the window 640 by
    // 480 at the place it already has.
    const auto& rc = theApp.m_rcChild;
    if (rc[0] || rc[1] || rc[2] || rc[3]) {
        if (rc[0] < 0 && rc[1] < 0 && rc[2] < 0 && rc[3] < 0) {
            ModifyStyle(0, WS_MAXIMIZE);
        } else {
            CRect now;
            GetWindowRect(&now);
            if (CWnd* parent = GetParent()) parent->ScreenToClient(&now);
            MoveWindow(now.left, now.top, rc[2] - rc[0], rc[3] - rc[1], TRUE);
        }
    }
    if (!m_wndPageBar.Create(this, kIddPageBar, CBRS_RIGHT, kIdPageBar)) {
        Trace("CChildFrame::OnCreate(...) ScrollBar Create err");
        return -1;
    }
    m_wndPageBar.SetBarStyle((m_wndPageBar.GetBarStyle() & ~CBRS_HIDE_INPLACE) | CBRS_TOOLTIPS);
    if (!m_wndRuler.Create(this, kIddRuler, CBRS_TOP, kIdRuler)) {
        Trace("CChildFrame::OnCreate(...) Ruler Create Err");
        return -1;
    }
    m_wndRuler.SetBarStyle((m_wndRuler.GetBarStyle() & ~CBRS_HIDE_INPLACE) | CBRS_TOOLTIPS);
    ShowControlBar(&m_wndRuler, theApp.m_bRuler, FALSE);
    Trace("CChildFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) End");
    return 0;
}

// Stores the placement for the next child window, before the base class handles the destruction. A
// maximized window is kept as four times -1. A minimized one, one starting left of or above the
// client area, or one larger than the main window is kept as zeros, so its size is not reused.
void CChildFrame::OnDestroy() {
    WINDOWPLACEMENT wp;
    CRect main;
    if (theApp.m_pMainWnd) theApp.m_pMainWnd->GetWindowRect(&main);
    if (GetWindowPlacement(&wp)) {
        const RECT& r = wp.rcNormalPosition;
        if (wp.showCmd == SW_SHOWMAXIMIZED || IsZoomed()) {
            theApp.m_rcChild = {-1, -1, -1, -1};
        } else if (wp.showCmd == SW_SHOWMINIMIZED || IsIconic() || r.left < 0 || r.top < 0 ||
                   r.right - r.left > main.Width() || r.bottom - r.top > main.Height()) {
            theApp.m_rcChild = {0, 0, 0, 0};
        } else {
            theApp.m_rcChild = {r.left, r.top, r.right, r.bottom};
        }
    }
    CMDIChildWnd::OnDestroy();
}

void CChildFrame::OnGetMinMaxInfo(MINMAXINFO* info) {
    CMDIChildWnd::OnGetMinMaxInfo(info);
    const LONG size = static_cast<LONG>(theApp.m_lFontSize);
    const LONG sys = static_cast<LONG>(theApp.m_lDefFontSize);
    // The smallest size is 20 by 15 font sizes, but it stays below the largest size allowed, so a
    // big font cannot ask for more than fits. At font size 48, with a maximum width of 800 and a
    // default font size of 12, the limit is 788, not 960.
    info->ptMinTrackSize.x = std::min(20 * size, info->ptMaxTrackSize.x - sys);
    info->ptMinTrackSize.y = std::min(15 * size, info->ptMaxTrackSize.y - 10 * sys);
}

// The combo boxes stand in the main frame's dialog bar, not in this window. The result is -1 both
// when the main frame or the box is missing and when nothing is selected, so callers need only
// test for a negative value.
int CChildFrame::ComboSelection(UINT id) {
    auto* main = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd);
    CWnd* combo = main ? main->m_wndDlgBar.GetDlgItem(static_cast<int>(id)) : nullptr;
    return combo ? static_cast<int>(combo->SendMessage(CB_GETCURSEL)) : -1;
}

void CChildFrame::OnSelchangeDispModeCombo() {
    const int sel = ComboSelection(kIdComboDispSide);
    auto* main = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd);
    if (sel < 0 || !main) return;
    main->SetDisplaySide(sel);
    main->MDIUpdateAllView();
}

void CChildFrame::OnSelchangeDispCharCombo() {
    const int sel = ComboSelection(kIdComboInputChars);
    auto* main = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd);
    if (sel < 0 || !main) return;
    main->SetInputChars(sel, 1);
    // The selection left the focus in the combo box; this gives the keyboard back to the text.
    if (CView* view = GetActiveView()) view->SetFocus();
}

void CChildFrame::OnSelchangeInputModeCombo() {
    const int sel = ComboSelection(kIdComboInputMethod);
    auto* main = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd);
    if (sel < 0 || !main) return;
    main->SetInputMethod(sel, 1, 1);
    if (CView* view = GetActiveView()) view->SetFocus();
}

void CChildFrame::OnSelchangeInputCharCombo() {
    const int sel = ComboSelection(kIdComboCharMode);
    if (sel < 0 || sel > 3) return;
    SetCharModeState(theApp.m_Tenji, CharModeStateOfEntry(sel));
    if (CView* view = GetActiveView()) view->SetFocus();
}

void CChildFrame::PageButton(UINT buttonId, UINT command) {
    // Clearing the lowest style bit turns a default push button back into a plain one, so the
    // clicked button does not keep the default frame.
    if (CWnd* button = m_wndPageBar.GetDlgItem(static_cast<int>(buttonId)))
        button->SendMessage(BM_SETSTYLE, button->GetStyle() & 0xFE, TRUE);
    if (CView* view = GetActiveView()) {
        // Sent, not posted: the view must have finished moving before its position is saved and
        // the focus returns.
        view->SendMessage(WM_COMMAND, command, 0);
        // The click took the focus to the button, and the view put its old
        // position aside then: the moved one is what the focus brings back.
        if (auto* tav = dynamic_cast<CTavView*>(view)) tav->SaveViewPos();
        view->SetFocus();
    }
}

void CChildFrame::OnTopButton() { PageButton(kIdTopButton, 32785); }
void CChildFrame::OnBottomButton() { PageButton(kIdBottomButton, 32786); }
void CChildFrame::OnBeforePageButton() { PageButton(kIdBeforePageButton, 32774); }
void CChildFrame::OnNextPageButton() { PageButton(kIdNextPageButton, 32773); }
void CChildFrame::OnUpdatePageButton(CCmdUI* ui) { ui->Enable(TRUE); }

// Toggles by what is on screen now, not by the application's ruler setting, which stays unchanged
// here.
void CChildFrame::OnUpdateRulerShow() {
    ShowControlBar(&m_wndRuler, m_wndRuler.IsWindowVisible() ? FALSE : TRUE, FALSE);
}

void CChildFrame::RedrawRuler() {
    m_wndRuler.Invalidate(TRUE);
    m_wndRuler.UpdateWindow();
}

void CChildFrame::OnVScrollBar(UINT code, UINT position) {
    static const char* const kTraces[] = {
        "CChildFrame::OnVScrollBar(...) LineUp",   "CChildFrame::OnVScrollBar(...) LineDown",
        "CChildFrame::OnVScrollBar(...) PageUp",   "CChildFrame::OnVScrollBar(...) PageDown",
        "CChildFrame::OnVScrollBar(...) Pos",      "CChildFrame::OnVScrollBar(...) Drag",
        "CChildFrame::OnVScrollBar(...) TopDoc",   "CChildFrame::OnVScrollBar(...) EndDoc",
        "CChildFrame::OnVScrollBar(...) EndScroll"};
    CView* view = GetActiveView();
    if (!view) return;
    // The texts stand in the order of the Windows scroll codes, from 0 for line up to 8 for end of
    // scroll; a higher code is not traced but still goes to the view.
    if (code < std::size(kTraces)) Trace(kTraces[code]);
    // The view's scrolling commands move the view and the cursor with it.
    if (auto* tav = dynamic_cast<CTavView*>(view)) tav->OnScrollBar(code, static_cast<int>(static_cast<short>(position)));
}
