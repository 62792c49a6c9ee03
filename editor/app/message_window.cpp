// The message window and the progress popup.
#include "editor/app/message_window.h"

#include "editor/app/main_frame.h"
#include "editor/app/tav_app.h"
#include "editor/doc/editor_modes.h"
#include "editor/speech/pin_messages.h"
#include "platform/afx/msgbox.h"
#include "platform/controls/dialog.h"

// Shows two small modeless windows, a message window and a progress popup, both built from
// templates in memory and then subclassed so that the message maps below receive their messages.
// When moved, each gives the focus back to its owner, or to its parent if it has none. An abort is
// reported to that same window: the message window sends it and waits, while the popup posts it.
// CFrameImportUi drives the popup for an import and owns it from CreateProgress to
// DestroyProgress.
BEGIN_MESSAGE_MAP(CMessageWindowDlg, CWnd)
    ON_MESSAGE(WM_CTLCOLORSTATIC, OnCtlColor)
    ON_WM_CLOSE()
    ON_BN_CLICKED(kIdMsgAbort, OnAbort)
    ON_WM_MOVE()
    ON_WM_NCHITTEST()
    ON_WM_PAINT()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CProgressPopupDlg, CWnd)
    ON_WM_CLOSE()
    ON_WM_MOVE()
    ON_WM_NCHITTEST()
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

namespace {

// Dialog 144: no caption; the prompt and the abort button.
DialogTemplate MessageWindowTemplate() {
    DialogTemplate t;
    t.id = 144;
    t.rect = {0, 0, 360, 90};
    t.style = WS_POPUP;
    // The prompt starts empty and is filled in by SetMessage.
    t.items = {
        {WC_STATIC, kIdMsgText, "", {16, 14, 344, 50}, SS_LEFT},
        {WC_BUTTON, kIdMsgAbort, "中止", {140, 56, 220, 80}, BS_PUSHBUTTON | WS_TABSTOP},
    };
    return t;
}

// Dialog 196: two lines of progress, an icon and the abort button.
DialogTemplate ProgressTemplate() {
    DialogTemplate t;
    t.id = 196;
    t.rect = {0, 0, 420, 110};
    t.style = WS_POPUP | WS_BORDER;
    // The button has the id IDCANCEL, so a click and the Esc key both end up in OnCancel.
    // SS_NOPREFIX shows an "&" in the progress lines as it is instead of underlining the next
    // letter.
    t.items = {
        {WC_STATIC, kIdProgressIcon, "", {12, 12, 44, 44}, SS_ICON},
        {WC_STATIC, kIdProgressLine1, "", {56, 12, 408, 34}, SS_LEFTNOWORDWRAP | SS_NOPREFIX},
        {WC_STATIC, kIdProgressLine2, "", {56, 40, 408, 62}, SS_LEFTNOWORDWRAP | SS_NOPREFIX},
        {WC_BUTTON, IDCANCEL, "中止", {170, 74, 250, 100}, BS_PUSHBUTTON | WS_TABSTOP},
    };
    return t;
}

// Returning 1 for WM_INITDIALOG lets the system set the initial focus; 0 leaves other messages to
// the default dialog handling. The windows' own behaviour comes from the subclassing after
// creation.
INT_PTR ModelessProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG ? 1 : 0; }

}  // namespace

// The brush has to last as long as the object, because OnCtlColor hands it out for each repaint of
// the static text.
CMessageWindowDlg::CMessageWindowDlg() : m_brBackground(CreateSolidBrush(kMessageBackground)) {}

CMessageWindowDlg::~CMessageWindowDlg() {
    DeleteObject(m_brBackground);
    if (m_rgnOutline) DeleteObject(m_rgnOutline);
}

BOOL CMessageWindowDlg::Create(CWnd* parent) {
    HWND h = CreateDialogIndirectParam(MessageWindowTemplate(), parent ? parent->m_hWnd : nullptr, ModelessProc, 0);
    if (!h) return FALSE;
    if (!SubclassWindow(h)) return FALSE;
    // The input method stays off for the window and its text.
    theApp.m_Imm.AssociateContext(h, nullptr);
    if (CWnd* text = GetDlgItem(kIdMsgText)) theApp.m_Imm.AssociateContext(text->m_hWnd, nullptr);
    // The window is cut to a rectangle with rounded corners (50 x 50
    // ellipses); the outline is kept to draw its edge.
    CRect r;
    GetClientRect(&r);
    // Two equal regions are made because SetWindowRgn takes over the one it is given. This one
    // stays with the object, is used in OnPaint and is deleted in the destructor.
    m_rgnOutline = CreateRoundRectRgn(0, 0, r.Width(), r.Height(), 50, 50);
    SetWindowRgn(m_hWnd, CreateRoundRectRgn(0, 0, r.Width(), r.Height(), 50, 50), TRUE);
    m_nMode = 0;
    return TRUE;
}

void CMessageWindowDlg::OnPaint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    CRect r;
    GetClientRect(&r);
    // The fill comes before the outline, which it would otherwise paint over.
    FillRect(dc, &r, m_brBackground);
    HBRUSH edge = CreateSolidBrush(RGB(0, 0, 0));
    if (m_rgnOutline) FrameRgn(dc, m_rgnOutline, edge);
    DeleteObject(edge);
    EndPaint(m_hWnd, &ps);
}

LRESULT CMessageWindowDlg::OnCtlColor(WPARAM dc, LPARAM) {
    // The letters' own background gets the same colour as the brush, so no differently coloured
    // box shows behind the text.
    SetBkColor(reinterpret_cast<HDC>(dc), kMessageBackground);
    return reinterpret_cast<LRESULT>(m_brBackground);
}

void CMessageWindowDlg::SetMessage(const char* text, BOOL abortEnabled) {
    SetDlgItemText(kIdMsgText, text ? text : "");
    if (CWnd* abort = GetDlgItem(kIdMsgAbort)) abort->EnableWindow(abortEnabled);
}

BOOL CMessageWindowDlg::PreTranslateMessage(MSG* msg) {
    // Keys claimed by the input method are swallowed. A key press is replaced by a posted
    // VK_CONVERT press; other messages of this kind just disappear.
    if (theApp.IsImeProcessKey(msg)) {
        if (msg->message == WM_KEYDOWN) PostMessage(WM_KEYDOWN, VK_CONVERT, 0);
        return TRUE;
    }
    return CWnd::PreTranslateMessage(msg);
}

// The base class is not called, so a close request gives a beep and the window stays.
void CMessageWindowDlg::OnClose() { theApp.PlayBeep(beep::kError, beep::kWaitEnd); }

void CMessageWindowDlg::OnAbort() {
    CWnd* to = GetOwner() ? GetOwner() : GetParent();
    // Sent, not posted: the receiver has finished handling the abort before this returns.
    if (to) to->SendMessage(WM_MSGWND_ABORT, 0, 0);
}

void CMessageWindowDlg::OnMove(int, int) {
    // The default handling of the move runs first; then the focus goes back, so that typing
    // continues in the owner.
    Default();
    CWnd* to = GetOwner() ? GetOwner() : GetParent();
    if (to) to->SetFocus();
}

BOOL CProgressPopupDlg::Create(CWnd* owner) {
    HWND h = CreateDialogIndirectParam(ProgressTemplate(), owner ? owner->m_hWnd : nullptr, ModelessProc, 0);
    if (!h) return FALSE;
    return SubclassWindow(h);
}

void CProgressPopupDlg::SetTexts(const std::string& line1, const std::string& line2, BOOL abortEnabled) {
    SetDlgItemText(kIdProgressLine1, line1.c_str());
    SetDlgItemText(kIdProgressLine2, line2.c_str());
    // Disabling the button also turns off Esc, because OnCancel checks the button's state.
    if (CWnd* abort = GetDlgItem(IDCANCEL)) abort->EnableWindow(abortEnabled);
}

BOOL CProgressPopupDlg::PreTranslateMessage(MSG* msg) {
    // Swallows all ordinary key messages, so Tab and Enter have no effect in the popup. Pressing
    // Esc is turned into the abort command.
    if (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP || msg->message == WM_CHAR) {
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE)
            PostMessage(WM_COMMAND, IDCANCEL, reinterpret_cast<LPARAM>(m_hWnd));
        return TRUE;
    }
    return CWnd::PreTranslateMessage(msg);
}

void CProgressPopupDlg::OnCancel() {
    CWnd* abort = GetDlgItem(IDCANCEL);
    // Needed for Esc, which posts the command even while the button is disabled.
    if (!abort || !abort->IsWindowEnabled()) return;
    CWnd* to = GetOwner() ? GetOwner() : GetParent();
    // Posted, so the abort is handled when the receiver next takes messages from its queue.
    if (to) to->PostMessage(WM_PIN_CHAR, 0xFFFF, 1);
}

void CProgressPopupDlg::OnMove(int, int) {
    Default();
    CWnd* to = GetOwner() ? GetOwner() : GetParent();
    if (to) to->SetFocus();
}

// On failure the object is deleted and m_pPopup is left as it was. On success the pointer is
// overwritten without a look at its old value, so DestroyProgress has to come between two calls.
bool CFrameImportUi::CreateProgress() {
    auto* popup = new CProgressPopupDlg;
    if (!popup->Create(theApp.m_pMainWnd)) {
        delete popup;
        return false;
    }
    m_pPopup = popup;
    if (theApp.m_pMainWnd) {
        CRect main, own;
        theApp.m_pMainWnd->GetWindowRect(&main);
        popup->GetWindowRect(&own);
        // Centres the popup over the main window before it is shown, so it does not jump. With the
        // main window at 100 and 800 wide, a popup 420 wide goes to 100 + 380 / 2 = 290.
        popup->MoveWindow(main.left + (main.Width() - own.Width()) / 2, main.top + (main.Height() - own.Height()) / 2,
                          own.Width(), own.Height(), TRUE);
    }
    popup->ShowWindow(SW_SHOW);
    return true;
}

void CFrameImportUi::SetProgressTexts(const std::string& first, const std::string& second, bool abortEnabled) {
    // Without a popup the texts are dropped, so callers need not check whether CreateProgress
    // succeeded.
    if (m_pPopup) m_pPopup->SetTexts(first, second, abortEnabled);
}

void CFrameImportUi::DestroyProgress() {
    if (!m_pPopup) return;
    m_pPopup->ShowWindow(SW_HIDE);
    // The window goes before the object, since the object handles the window's messages. Clearing
    // the pointer afterwards makes a second call do nothing.
    m_pPopup->DestroyWindow();
    delete m_pPopup;
    m_pPopup = nullptr;
}

int CFrameImportUi::InputChars() { return theApp.m_nInputCharMode; }

int CFrameImportUi::InputMethod() { return theApp.m_nInputMode; }

void CFrameImportUi::ShowErrorBox(const std::string& text, const std::string& caption) {
    AfxShowMessageBox(theApp.m_pMainWnd ? theApp.m_pMainWnd->m_hWnd : nullptr, text.c_str(), caption.c_str(),
                      MB_OK | MB_ICONSTOP);
}

void CFrameImportUi::FocusMainWindow() {
    if (theApp.m_pMainWnd) theApp.m_pMainWnd->SetFocus();
}

bool CFrameImportUi::PreTranslate(MSG* msg) { return theApp.PreTranslateMessage(msg) != 0; }
