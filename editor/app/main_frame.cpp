// The editor's main frame: creation with its bars and the message window,
// destruction storing the frame rectangle, the bar toggles and the walks
// over all child frames.
#include "editor/app/main_frame.h"

#include <algorithm>
#include <vector>

#include "editor/app/child_frame.h"
#include "editor/app/keyboard_hook.h"
#include "editor/app/resources.h"
#include "editor/app/tav_app.h"
#include "editor/app/tav_doc.h"
#include "editor/view/tav_view.h"
#include "editor/speech/pin_messages.h"
#include "editor/speech/voice_control.h"
#include "platform/afx/doc.h"
#include "platform/afx/menu.h"
#include "platform/afx/msgbox.h"
#include "platform/controls/controls.h"

// Builds the frame and its bars from the settings in theApp, keeps those settings up to date as
// bars are toggled, and stores the window rectangle on the way out. Operations on all documents go
// through the child list and then activate the child that was active before. A prompt is opened by
// DoMessageWindow, altered by ChgMessageWindow and closed by EndMessageWindow, which share the
// list of disabled child frames; StopMessageWindow also gives up the range the prompt belongs to.
// Flags in theApp and in the view are raised around focus and enable changes and must be lowered
// again afterwards.
IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
    ON_WM_CREATE()
    ON_UPDATE_COMMAND_UI(kIdViewDialogBar, OnUpdateViewDialogBar)
    ON_COMMAND(kIdViewDialogBar, OnViewDialogBar)
    ON_COMMAND(kIdViewFunctionBar, OnViewFunctionBar)
    ON_UPDATE_COMMAND_UI(kIdViewFunctionBar, OnUpdateViewFunctionBar)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_UPDATE_COMMAND_UI(kIdViewRuler, OnUpdateViewRulerBar)
    ON_COMMAND(kIdViewRuler, OnViewRulerBar)
    ON_COMMAND(ID_VIEW_TOOLBAR, OnViewToolbar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateViewToolbar)
    ON_COMMAND(ID_VIEW_STATUS_BAR, OnViewStatusBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateViewStatusBar)
    ON_WM_CLOSE()
    ON_WM_GETMINMAXINFO()
    ON_COMMAND_EX_RANGE(ID_WINDOW_ARRANGE, ID_WINDOW_TILE_VERT, OnMDIWindowCmd)
    ON_COMMAND(kIdErrorBeep, OnErrorBeep)
    // The framework's help finder takes the help commands.
    ON_COMMAND(ID_HELP_FINDER, CFrameWnd::OnHelpFinder)
    ON_COMMAND(kIdHelpKey, CFrameWnd::OnHelpFinder)
    ON_COMMAND(kIdHelpUsing, CFrameWnd::OnHelpFinder)
    ON_MESSAGE(WM_PIN_CHAR, OnPinChar)
    ON_MESSAGE(WM_PIN_KEY, OnPinKey)
    ON_MESSAGE(WM_PIN_DOTS, OnPinDots)
    ON_MESSAGE(WM_VOICE_CONTROL, OnVoiceControl)
    ON_MESSAGE(WM_PIN_RECEIVE, OnCommunication)
    ON_MESSAGE(WM_FRAME_HOTKEY, OnFrameHotKey)
    ON_COMMAND(kIdSpeakTime, SpeakTime)
    ON_WM_ACTIVATE()
    ON_WM_ACTIVATEAPP()
    ON_WM_MENUSELECT()
    ON_WM_INITMENU()
    ON_WM_INITMENUPOPUP()
    ON_BN_CLICKED(kIdFuncFirst, OnFunctionKeyF1)
    ON_BN_CLICKED(kIdFuncFirst + 1, OnFunctionKeyF2)
    ON_BN_CLICKED(kIdFuncFirst + 2, OnFunctionKeyF3)
    ON_BN_CLICKED(kIdFuncFirst + 3, OnFunctionKeyF4)
    ON_BN_CLICKED(kIdFuncFirst + 4, OnFunctionKeyF5)
    ON_BN_CLICKED(kIdFuncFirst + 5, OnFunctionKeyF6)
    ON_BN_CLICKED(kIdFuncFirst + 6, OnFunctionKeyF7)
    ON_BN_CLICKED(kIdFuncFirst + 7, OnFunctionKeyF8)
    ON_BN_CLICKED(kIdFuncFirst + 8, OnFunctionKeyF9)
    ON_BN_CLICKED(kIdFuncFirst + 9, OnFunctionKeyF10)
    ON_BN_CLICKED(kIdFuncFirst + 10, OnFunctionKeyF11)
    ON_BN_CLICKED(kIdFuncFirst + 11, OnFunctionKeyF12)
    ON_MESSAGE(WM_MSGWND_ABORT, OnRangeStop)
END_MESSAGE_MAP()

namespace {

// The status bar: the message pane, then page, line, cell, overwrite, kana,
// caps, num and scroll.
constexpr UINT kIndicators[] = {ID_SEPARATOR, 59143, 59144, 59145, 59140, 59142, 59137, 59138, 59139};

void Trace(const char* what) { theApp.WriteLog(what); }

}  // namespace

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) { return CMDIFrameWnd::PreCreateWindow(cs) ? 1 : 0; }

// The control is a member of the host and lives only as long as it does, so OnDestroy takes it
// away from the speech object before it frees the host.
CWnd* CMainFrame::GetTalkerCtrl() { return m_pTalkerHost ? &m_pTalkerHost->m_Ctrl : nullptr; }

// Answering WM_CREATE with -1 makes Windows destroy the new window, so each failure that returns
// it ends the creation of the frame. The bars must exist before their lists and buttons are looked
// up, and the stored settings are applied after that.
int CMainFrame::OnCreate(CREATESTRUCT* cs) {
    Trace("CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) Start");
    if (CMDIFrameWnd::OnCreate(cs) == -1) {
        AfxMessageBox("メインウィンドウの作成に失敗しました。");
        Trace("CMainFrame::OnCreate(...) Create err");
        return -1;
    }
    const auto& rc = theApp.m_rcFrame;
    // Four zeros mean that no rectangle is stored, and the frame starts maximized. The array holds
    // edges, not sizes: {100, 50, 900, 650} gives a window of 800 by 600 at (100, 50).
    if (rc[0] || rc[1] || rc[2] || rc[3])
        MoveWindow(rc[0], rc[1], rc[2] - rc[0], rc[3] - rc[1], TRUE);
    else
        ModifyStyle(0, WS_MAXIMIZE);

    if (!m_wndToolBar.CreateEx(this, 0, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR) ||
        !m_wndToolBar.LoadToolBar(kIdrMainFrame)) {
        AfxMessageBox("ツールバーの作成に失敗しました。");
        Trace("CMainFrame::OnCreate(...) Toolbar err");
        return -1;
    }
    // CBRS_HIDE_INPLACE would let the framework hide the bar while an object is active in place;
    // it is cleared here and on the dialog, status and function bars.
    m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() & ~CBRS_HIDE_INPLACE);
    if (!m_wndDlgBar.Create(this, kIddDialogBar, CBRS_ALIGN_TOP, kIdDialogBar)) {
        AfxMessageBox("ダイアログバーの作成に失敗しました。");
        Trace("CMainFrame::OnCreate(...) Dialogbar err");
        return -1;
    }
    m_wndDlgBar.SetBarStyle(m_wndDlgBar.GetBarStyle() & ~CBRS_HIDE_INPLACE);
    // Unlike the other bars, a rebar that fails does not end the creation, because the tool bar
    // and the dialog bar already exist as windows of the frame.
    if (!m_wndReBar.Create(this, 0, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_REBAR) ||
        !m_wndReBar.AddBar(&m_wndToolBar) || !m_wndReBar.AddBar(&m_wndDlgBar)) {
        // Without the rebar the two bars are docked side by side.
        EnableDocking(CBRS_ALIGN_ANY);
        m_wndToolBar.SetWindowText("ツールバー");
        m_wndDlgBar.SetWindowText("ダイアログバー");
        DockControlBar(&m_wndToolBar);
        DockControlBar(&m_wndDlgBar);
    }
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators)))) {
        AfxMessageBox("ステータスバーの作成に失敗しました。");
        Trace("CMainFrame::OnCreate(...) Statusbar err");
        return -1;
    }
    m_wndStatusBar.SetBarStyle(m_wndStatusBar.GetBarStyle() & ~CBRS_HIDE_INPLACE);
    if (!m_wndFuncBar.Create(this, kIddFuncBar, CBRS_BOTTOM, kIdFuncBar)) {
        AfxMessageBox("ファンクションバーの作成に失敗しました。");
        Trace("CMainFrame::OnCreate(...) Funcbar err");
        return -1;
    }
    m_wndFuncBar.SetBarStyle(m_wndFuncBar.GetBarStyle() & ~CBRS_HIDE_INPLACE);
    // Masking with 0xFE clears bit 0 of the button style, which turns a default push button (1)
    // into a plain one (0). A button missing from the layout is skipped.
    for (UINT id = kIdFuncFirst; id < kIdFuncFirst + 12; ++id) {
        if (CWnd* button = m_wndFuncBar.GetDlgItem(static_cast<int>(id)))
            button->SendMessage(BM_SETSTYLE, button->GetStyle() & 0xFE, TRUE);
    }
    m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
    m_wndDlgBar.SetBarStyle(m_wndDlgBar.GetBarStyle() | CBRS_TOOLTIPS);

    // GetDlgItem hands out temporary objects, so these pointers are good for the rest of this
    // message; ShowDialogBarCombos fetches them again before it uses them.
    m_pInputCharsCombo = m_wndDlgBar.GetDlgItem(kIdComboInputChars);
    m_pDispSideCombo = m_wndDlgBar.GetDlgItem(kIdComboDispSide);
    m_pInputMethodCombo = m_wndDlgBar.GetDlgItem(kIdComboInputMethod);
    m_pCharModeCombo = m_wndDlgBar.GetDlgItem(kIdComboCharMode);
    m_nCharModeShown = 0;
    if (m_pCharModeCombo) m_pCharModeCombo->SendMessage(CB_SETCURSEL, 0);
    if (m_pInputMethodCombo) m_pInputMethodCombo->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(theApp.m_nInputMode));
    // With the full-key methods 6 and 7 the two character lists are disabled and the input
    // characters show entry 2. theApp.m_nInputCharMode is left alone, so the user's own choice is
    // not lost.
    const bool fullKey = theApp.m_nInputMode == 6 || theApp.m_nInputMode == 7;
    if (m_pInputCharsCombo) {
        if (fullKey) {
            m_pInputCharsCombo->EnableWindow(FALSE);
            if (m_pCharModeCombo) m_pCharModeCombo->EnableWindow(FALSE);
            m_pInputCharsCombo->SendMessage(CB_SETCURSEL, 2);
        } else {
            m_pInputCharsCombo->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(theApp.m_nInputCharMode));
        }
    }
    if (m_pDispSideCombo) m_pDispSideCombo->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(theApp.m_nDisplayMode));

    // The bars were created without regard to the settings, so each is now shown or hidden to
    // match. The last FALSE asks for the change at once instead of delayed.
    ShowControlBar(&m_wndToolBar, theApp.m_bToolBar, FALSE);
    ShowControlBar(&m_wndDlgBar, theApp.m_bDialogBar, FALSE);
    ShowControlBar(&m_wndFuncBar, theApp.m_bFunctionBar, FALSE);
    ShowControlBar(&m_wndStatusBar, theApp.m_bStatusBar, FALSE);

    // Shift and Ctrl count while held (high bit of the key state), the lock keys while switched on
    // (low bit). Ctrl held with Num Lock on gives 2 + 16 = 18.
    m_nKeyState = static_cast<BYTE>(((GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0) | ((GetKeyState(VK_CONTROL) & 0x8000) ? 2 : 0) |
                                    ((GetKeyState(VK_KANA) & 1) ? 4 : 0) | ((GetKeyState(VK_CAPITAL) & 1) ? 8 : 0) |
                                    ((GetKeyState(VK_NUMLOCK) & 1) ? 16 : 0));
    SetFunctionBarCaptions();

    if (!m_wndMessage.Create(this)) {
        AfxMessageBox("メッセージウィンドウの作成に失敗しました。");
        Trace("CMainFrame::OnCreate(...) MessageWindow err");
        return -1;
    }
    // The Document Talker's control lives in a hidden dialog of the frame
    // when the talker is installed.
    m_pTalkerHost = MakeTalkerHost(this);
    // MakeTalkerHost may return null; the frame then runs without the control and GetTalkerCtrl
    // returns null too.
    m_bTalker = m_pTalkerHost ? 1 : 0;
    m_nTimer = SetTimer(kIdTimerFrame, 100);
    theApp.m_pFrameVoicing = this;
    m_bAppOpen = 1;
    m_wndMessage.ShowWindow(SW_HIDE);
    theApp.m_Pin.SetClient(m_hWnd);
    m_nPinClients = 0;
    // The editor speaks itself: the updater pauses it as it would pause a
    // speech program, and may ask nothing else of it.
    m_SpeechLink.Start(kSpeechLink, m_hWnd, [](const plat::LinkMessage& m) {
        // Only sent messages pass, never posted ones: the version query with its exact parameter,
        // or a pause request with lParam 0, 1 or 2. A pause with 3 is refused here, although
        // OnVoiceControl itself does not check the range.
        return m.message == WM_VOICE_CONTROL && !m.post &&
               ((m.wParam == kVoiceVersionQuery && m.lParam == kVoiceVersionParam) ||
                (m.wParam == kVoiceControlPause && m.lParam >= 0 && m.lParam <= 2));
    });
    Trace("CMainFrame::OnCreate(...) End");
    return 0;
}

// A pause request with lParam 0 holds the speech and any other value releases it. The request code
// is returned as the acknowledgement, while 0 tells the caller that the request is unknown.
LRESULT CMainFrame::OnVoiceControl(WPARAM wParam, LPARAM lParam) {
    if (wParam == kVoiceVersionQuery && lParam == kVoiceVersionParam) return kVoiceControlVersion;
    if (wParam != kVoiceControlPause) return 0;
    theApp.m_Speech.Hold(lParam == 0);
    return static_cast<LRESULT>(kVoiceControlPause);
}

// The work that needs the window handle or the talker control is done while WM_DESTROY is handled,
// when the handle is still valid. The link stops first, so that no pause request arrives while the
// speech is being taken apart.
void CMainFrame::OnDestroy() {
    Trace("CMainFrame::OnDestroy() Start");
    m_SpeechLink.Stop();
    // The registrations are counted, so the client is removed once for each of them, and ownership
    // is given up before each removal.
    while (m_nPinClients != 0) {
        theApp.m_Pin.SetOwner(m_hWnd, 0);
        theApp.m_Pin.RemoveClient(m_hWnd, 1);
        --m_nPinClients;
    }
    WINDOWPLACEMENT wp;
    if (GetWindowPlacement(&wp)) {
        const RECT& r = wp.rcNormalPosition;
        const int screenW = GetSystemMetrics(SM_CXFULLSCREEN);
        const int screenH = GetSystemMetrics(SM_CYFULLSCREEN);
        // The rectangle is kept only for a normal window that lies wholly on the screen. A left
        // edge of -8, or a maximized window, stores four zeros instead, and OnCreate then starts
        // maximized.
        const bool keep = wp.showCmd != SW_SHOWMINIMIZED && wp.showCmd != SW_SHOWMAXIMIZED && !IsZoomed() &&
                          !IsIconic() && r.left >= 0 && r.top >= 0 && r.right <= screenW && r.bottom <= screenH;
        theApp.m_rcFrame = keep ? std::array<int, 4>{r.left, r.top, r.right, r.bottom} : std::array<int, 4>{};
    }
    if (m_pTalkerHost) {
        // The speech object must let go of the control before the host that contains it is freed
        // in the next step.
        theApp.m_Speech.SetTalkerControl(nullptr);
        m_pTalkerHost.reset();
    }
    CMDIFrameWnd::OnDestroy();
    // The pointer is cleared only if it still names this frame, so another frame that has taken
    // over stays registered.
    if (theApp.m_pFrameVoicing == this) theApp.m_pFrameVoicing = nullptr;
    m_bTimerBusy = 1;
    if (m_nTimer != 0) {
        KillTimer(m_nTimer);
        m_nTimer = 0;
    }
    m_bTimerBusy = 0;
    Trace("CMainFrame::OnDestroy() End");
}

void CMainFrame::OnClose() {
    Trace("CMainFrame::OnClose() Start");
    auto* view = dynamic_cast<CTavView*>(GetTavView());
    // While this is 0, ResetStatusBar returns at once. Otherwise, called with no child window
    // left, it would open a new document in the middle of closing. Without a CTavView the value is
    // 0; with one it follows the preview flag.
    m_bAppOpen = view ? view->m_bPreview : 0;
    // A close that goes through deletes this frame; its handle, never given
    // to another window, tells afterwards.
    const HWND own = m_hWnd;
    CMDIFrameWnd::OnClose();
    // A save question answered with cancel keeps the program running: the
    // views speak, follow their size and reopen an empty document again.
    if (::IsWindow(own)) m_bAppOpen = 1;
}

// The base class comes last because it deletes the frame object, after which no member may be
// touched. The message window is destroyed by hand if its handle still exists.
void CMainFrame::PostNcDestroy() {
    theApp.m_Speech.Close();
    if (m_wndMessage.m_hWnd) m_wndMessage.DestroyWindow();
    CMDIFrameWnd::PostNcDestroy();
}

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO* info) {
    CMDIFrameWnd::OnGetMinMaxInfo(info);
    const LONG size = static_cast<LONG>(theApp.m_lFontSize);
    const LONG sys = static_cast<LONG>(theApp.m_lDefFontSize);
    // The minimum is 20 font sizes each way, capped so that it stays below the largest size
    // Windows allows. With a size of 64, a default of 16 and a largest width of 1000, the width is
    // min(1280, 984) = 984; for a largest height of 1000 it is min(1280, 840) = 840.
    info->ptMinTrackSize.x = std::min(20 * size, info->ptMaxTrackSize.x - sys);
    info->ptMinTrackSize.y = std::min(20 * size, info->ptMaxTrackSize.y - 10 * sys);
}

void CMainFrame::ToggleBar(CControlBar& bar, int& setting) {
    // The direction comes from what is on the screen, not from the setting, which is flipped
    // separately to 0 or 1.
    ShowControlBar(&bar, bar.IsWindowVisible() ? FALSE : TRUE, FALSE);
    setting = setting ? 0 : 1;
    // The display was showing the menu: the cursor line comes back.
    RefreshDisplayLine(0, 1);
}

void CMainFrame::OnViewToolbar() { ToggleBar(m_wndToolBar, theApp.m_bToolBar); }
void CMainFrame::OnViewStatusBar() { ToggleBar(m_wndStatusBar, theApp.m_bStatusBar); }
void CMainFrame::OnViewDialogBar() { ToggleBar(m_wndDlgBar, theApp.m_bDialogBar); }
void CMainFrame::OnViewFunctionBar() { ToggleBar(m_wndFuncBar, theApp.m_bFunctionBar); }
// Shows or hides the bar for the moment only: unlike OnViewFunctionBar it leaves
// theApp.m_bFunctionBar and the display line as they are.
void CMainFrame::OnShowFunctionBar() { ShowControlBar(&m_wndFuncBar, m_wndFuncBar.IsWindowVisible() ? FALSE : TRUE, FALSE); }
void CMainFrame::OnUpdateViewToolbar(CCmdUI* ui) { ui->SetCheck(IsToolBarVisible()); }
void CMainFrame::OnUpdateViewStatusBar(CCmdUI* ui) { ui->SetCheck(IsStatusBarVisible()); }
void CMainFrame::OnUpdateViewDialogBar(CCmdUI* ui) { ui->SetCheck(IsDialogBarVisible()); }
void CMainFrame::OnUpdateViewFunctionBar(CCmdUI* ui) { ui->SetCheck(IsFunctionBarVisible()); }

// These tests read the bar's own style bit. IsWindowVisible would also say no whenever the frame
// around the bar is hidden.
BOOL CMainFrame::IsToolBarVisible() { return (m_wndToolBar.GetStyle() & WS_VISIBLE) ? 1 : 0; }
BOOL CMainFrame::IsStatusBarVisible() { return (m_wndStatusBar.GetStyle() & WS_VISIBLE) ? 1 : 0; }
BOOL CMainFrame::IsDialogBarVisible() { return (m_wndDlgBar.GetStyle() & WS_VISIBLE) ? 1 : 0; }
BOOL CMainFrame::IsFunctionBarVisible() { return (m_wndFuncBar.GetStyle() & WS_VISIBLE) ? 1 : 0; }

// Each child frame has its own ruler, so the active child answers for all; with no child, or one
// of another class, the result is 0.
BOOL CMainFrame::IsRulerBarVisible() {
    auto* child = dynamic_cast<CChildFrame*>(MDIGetActive());
    return child && (child->m_wndRuler.GetStyle() & WS_VISIBLE) ? 1 : 0;
}

void CMainFrame::ShowDialogBarCombos(BOOL show) {
    // The list objects the bar hands out do not outlive a message: take them anew.
    RefreshComboPointers();
    for (CWnd* combo : {m_pInputCharsCombo, m_pCharModeCombo, m_pDispSideCombo, m_pInputMethodCombo})
        if (combo) combo->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CMainFrame::OnViewRulerBar() {
    // The setting changes even when no document is open; there is then no ruler to update and the
    // method ends.
    theApp.m_bRuler = theApp.m_bRuler ? 0 : 1;
    CMDIChildWnd* first = MDIGetActive();
    if (!first) return;
    theApp.m_bEnableWnds = 1;
    for (CMDIChildWnd* child : MDIChildren())
        if (auto* frame = dynamic_cast<CChildFrame*>(child)) frame->OnUpdateRulerShow();
    theApp.m_bEnableWnds = 0;
    MDIActivate(first);
    first->SetFocus();
}

void CMainFrame::OnUpdateViewRulerBar(CCmdUI* ui) {
    ui->Enable(MDIGetActive() != nullptr);
    ui->SetCheck(IsRulerBarVisible());
}

// The result may be null or a view of another class, so callers that need a CTavView cast it
// dynamically and test the result.
CView* CMainFrame::GetTavView() {
    Trace("CMainFrame::GetTavView() Start");
    CMDIChildWnd* child = MDIGetActive();
    if (!child) {
        Trace("CMainFrame::GetTavView() Not Active Frame");
        return nullptr;
    }
    Trace("CMainFrame::GetTavView() End");
    return child->GetActiveView();
}

// One loop serves three callers: the ruler of each CChildFrame is redrawn in every case, while the
// views are touched only for AllViews and FontSize. Since the activation at the end moves the
// focus, the method is not a pure repaint.
void CMainFrame::WalkChildFrames(Walk what) {
    CMDIChildWnd* first = MDIGetActive();
    if (!first) {
        if (what != Walk::Ruler) Trace("CMainFrame::MDIUpdateAllView() OrgFrame None");
        return;
    }
    theApp.m_bEnableWnds = 1;
    for (CMDIChildWnd* child : MDIChildren()) {
        auto* frame = dynamic_cast<CChildFrame*>(child);
        // Child windows of other classes have no ruler to redraw and are passed over.
        if (!frame) continue;
        if (CView* view = frame->GetActiveView()) {
            // Every document takes the tab stops of the tab-stop file again
            // (one of them may just have written it) and is drawn anew.
            if (what == Walk::AllViews) {
                if (auto* tav = dynamic_cast<CTavView*>(view))
                    tav->OnUpdateView();
                else
                    view->Invalidate(FALSE);
            }
            if (what == Walk::FontSize) view->Invalidate(FALSE);
            // Each view takes its metrics and top row from the new size.
            if (what == Walk::FontSize)
                if (auto* tav = dynamic_cast<CTavView*>(view)) tav->OnChangeFontSizeNotify();
        }
        frame->RedrawRuler();
    }
    theApp.m_bEnableWnds = 0;
    // Only the font-size walk raises this flag, and just around the activation and the focus
    // change; it has to be lowered before the method returns.
    if (what == Walk::FontSize) theApp.m_bNestDialog = 1;
    MDIActivate(first);
    first->SetFocus();
    if (what == Walk::FontSize) theApp.m_bNestDialog = 0;
}

void CMainFrame::MDIUpdateAllView() { WalkChildFrames(Walk::AllViews); }
void CMainFrame::MDIUpdateRuler() { WalkChildFrames(Walk::Ruler); }
void CMainFrame::MDIUpdateFontSize() { WalkChildFrames(Walk::FontSize); }

BOOL CMainFrame::OnMDIWindowCmd(UINT id) {
    // The windows are arranged first, so the walk redraws them at their new sizes. It runs
    // whatever the base class returns.
    const BOOL result = CMDIFrameWnd::OnMDIWindowCmd(id);
    MDIUpdateAllView();
    return result;
}

// With a child window open this only speaks the window's title and leaves the panes alone. With
// none it blanks the position panes and opens an empty document, so the program is not left
// without one.
void CMainFrame::ResetStatusBar() {
    Trace("CMainFrame::ResetStatusBar() Start");
    if (!m_bAppOpen) {
        Trace("CMainFrame::ResetStatusBar() Not OpenApp");
        return;
    }
    if (CMDIChildWnd* child = MDIGetActive()) {
        theApp.m_Speech.Speak(child->GetWindowText().c_str(), 1);
        Trace("CMainFrame::ResetStatusBar() ActiceFrame");
        return;
    }
    // Pane 0 is the message pane, so page, line and cell are panes 1 to 3 of kIndicators.
    m_wndStatusBar.SetPaneText(1, "--- 頁");
    m_wndStatusBar.SetPaneText(2, "-- 行");
    m_wndStatusBar.SetPaneText(3, "-- ﾏｽ");
    // Must be set before the command, because SendMessage runs the command handler to its end
    // before it returns.
    theApp.m_bNewDocPending = 1;
    SendMessage(WM_COMMAND, ID_FILE_NEW, 0);
    Trace("CMainFrame::ResetStatusBar() End");
}

void CMainFrame::OnErrorBeep() { theApp.PlayBeep(1, 1); }

void CMainFrame::RestoreModifiedMarks() {
    CMDIChildWnd* first = MDIGetActive();
    for (CMDIChildWnd* child : MDIChildren()) {
        CDocument* doc = child->GetActiveDocument();
        auto* tav = dynamic_cast<CTavDoc*>(doc);
        // The buffer's own change count can be set while the document's flag is not; the flag is
        // then raised to match. The reverse case is left as it is.
        if (tav && !tav->IsModified() && tav->m_Buffer.m_nModified) tav->SetModifiedFlag(TRUE);
    }
    if (first) MDIActivate(first);
}

// ---- the message window ---------------------------------------------------

BOOL CMainFrame::DoMessageWindow(const char* text, const char* spokenText, int mode) {
    Trace("CMainFrame::DoMessageWindow(...) Start");
    if (m_wndMessage.IsWindowVisible() || (mode != 1 && mode != 2)) {
        Trace("CMainFrame::DoMessageWindow(...) err");
        return 0;
    }
    auto* first = dynamic_cast<CChildFrame*>(MDIGetActive());
    theApp.m_bEnableWnds = 1;
    m_nDisabledCount = 0;
    // Remembered so that StopMessageWindow can find the document again, even if another one is
    // active by then. It is null when the active child is not a CChildFrame.
    m_pRangeFrame = first;
    if (mode == 1) {
        // More documents than the list holds stay enabled: the prompt is
        // never refused for their number.
        for (CMDIChildWnd* child : MDIChildren()) {
            auto* frame = dynamic_cast<CChildFrame*>(child);
            if (!frame || frame == first || m_nDisabledCount >= static_cast<int>(m_pDisabledWnds.size())) continue;
            m_pDisabledWnds[static_cast<std::size_t>(m_nDisabledCount++)] = frame;
        }
    }
    for (int i = 0; i < m_nDisabledCount; ++i) m_pDisabledWnds[static_cast<std::size_t>(i)]->EnableWindow(FALSE);
    theApp.m_bEnableWnds = 0;
    // The focus leaves the view for the frame without the view's own
    // announcement: the prompt is what the user hears.
    auto* view = first ? dynamic_cast<CTavView*>(first->GetActiveView()) : nullptr;
    // SetFocus delivers its focus messages before it returns, so the flags need to be up only
    // across that call and are lowered straight after it.
    if (view) view->m_bFocusQuiet = view->m_bFocusCaret = 1;
    m_wndMessage.SetMessage(text, TRUE);
    m_wndMessage.m_nMode = mode;
    m_wndMessage.ShowWindow(SW_SHOW);
    SetFocus();
    if (view) view->m_bFocusQuiet = view->m_bFocusCaret = 0;
    // Notices that wait from before the prompt would speak over it.
    if (view) view->SendMessage(WM_TENKEY_MENU, kNoticeSpeak, 4);
    // The order matters: the waiting notices are dealt with first, the speech is then cut off, and
    // only after that is the prompt spoken, so Stop cannot silence the prompt itself.
    theApp.m_Speech.Stop();
    theApp.m_Speech.Speak(spokenText ? spokenText : "", 1);
    theApp.m_Pin.ShowText(spokenText ? spokenText : "", 0, 0, 0);
    Trace("CMainFrame::DoMessageWindow(...) End");
    return 1;
}

// Changes the text and mode of a prompt that is already showing and returns 0 if there is none.
// The braille display gets the new text even when withVoice is 0 and nothing is spoken.
BOOL CMainFrame::ChgMessageWindow(const char* text, const char* spokenText, int mode, BOOL withVoice) {
    if (!m_wndMessage.IsWindowVisible()) {
        Trace("CMainFrame::ChgMessageWindow(...) Not Visible");
        return 0;
    }
    if (withVoice) theApp.m_Speech.Speak(spokenText ? spokenText : "", 1);
    m_wndMessage.SetMessage(text, withVoice);
    m_wndMessage.m_nMode = mode;
    // Leaving mode 1 frees the other documents at once. The count drops to 0, so EndMessageWindow
    // finds nothing left to enable.
    if (mode != 1) {
        for (int i = 0; i < m_nDisabledCount; ++i) m_pDisabledWnds[static_cast<std::size_t>(i)]->EnableWindow(TRUE);
        m_nDisabledCount = 0;
        FocusQuietly();
    }
    theApp.m_Pin.ShowText(spokenText ? spokenText : "", 0, 0, 0);
    return 1;
}

// A second call finds the window hidden and returns 0 without moving the focus. m_pRangeFrame is
// not cleared here; StopMessageWindow does that.
BOOL CMainFrame::EndMessageWindow() {
    if (!m_wndMessage.IsWindowVisible()) {
        Trace("CMainFrame::EndMessageWindow() Not Visible");
        return 0;
    }
    theApp.m_bEnableWnds = 1;
    for (int i = 0; i < m_nDisabledCount; ++i) m_pDisabledWnds[static_cast<std::size_t>(i)]->EnableWindow(TRUE);
    m_nDisabledCount = 0;
    theApp.m_bEnableWnds = 0;
    m_wndMessage.ShowWindow(SW_HIDE);
    m_wndMessage.m_nMode = 0;
    FocusQuietly();
    return 1;
}

// Moves the focus to the frame without the view's announcement. The view is looked up before the
// move, and the same pointer lowers the flags, so they cannot stay raised on a view that is no
// longer the active one.
void CMainFrame::FocusQuietly() {
    auto* view = dynamic_cast<CTavView*>(GetTavView());
    if (view) view->m_bFocusQuiet = view->m_bFocusCaret = 1;
    SetFocus();
    if (view) view->m_bFocusQuiet = view->m_bFocusCaret = 0;
}

void CMainFrame::StopMessageWindow() {
    // A document window closed since its range began is no longer there to
    // give the range up.
    const std::vector<CMDIChildWnd*> children = MDIChildren();
    // The stored pointer may belong to a deleted window, so it is only compared with the living
    // children and not followed until it has been found among them.
    if (std::find(children.begin(), children.end(), m_pRangeFrame) == children.end()) m_pRangeFrame = nullptr;
    if (m_pRangeFrame) {
        // The range's document is brought to the front first, so that giving up the range happens
        // in the document the user then sees.
        if (m_pRangeFrame != MDIGetActive()) {
            MDIActivate(m_pRangeFrame);
            theApp.m_bNestDialog = 1;
            m_pRangeFrame->SetFocus();
            theApp.m_bNestDialog = 0;
        }
        // The range is given up in its own document, which ends the prompt
        // and says so.
        if (auto* view = dynamic_cast<CTavView*>(m_pRangeFrame->GetActiveView()))
            view->OnCancelRange();
        else
            EndMessageWindow();
        m_pRangeFrame = nullptr;
        return;
    }
    // With no document left to give up the range, the prompt is closed here and the range is
    // cleared through the class itself, which needs no buffer object.
    EndMessageWindow();
    CTenjiBuffer::ClearRange();
    Trace("CMainFrame::StopMessageWindow() Range None");
}

// An abort from the message window is turned into an Escape key for the active view, so it takes
// the same path as the key itself. The keys are posted, so this handler returns before the view
// acts on them.
LRESULT CMainFrame::OnRangeStop(WPARAM, LPARAM) {
    theApp.m_bNestDialog = 1;
    SetFocus();
    theApp.m_bNestDialog = 0;
    if (CView* view = GetTavView()) {
        view->PostMessage(WM_KEYDOWN, VK_ESCAPE, 1);
        view->PostMessage(WM_KEYUP, VK_ESCAPE, 1);
    }
    return 0;
}
