// The input-mode window of the voiced dialogs.
#include "editor/app/input_mode_dlg.h"

#include "editor/app/input_modes.h"
#include "editor/app/main_frame.h"
#include "editor/app/tav_app.h"
#include "editor/doc/editor_modes.h"
#include "editor/doc/key_tables.h"
#include "platform/controls/controls.h"
#include "platform/win/input.h"

BEGIN_MESSAGE_MAP(CInputModeDlg, CDialog)
    ON_CBN_SELCHANGE(kIdComboInputChars, OnSelchangeInputChars)
    ON_CBN_SELCHANGE(kIdComboCharMode, OnSelchangeCharMode)
    ON_CBN_SELCHANGE(kIdComboInputMethod, OnSelchangeInputMethod)
    ON_WM_DESTROY()
    ON_WM_CREATE()
END_MESSAGE_MAP()

namespace {

// One row of three lists, each as wide as its longest entry; the caption's
// band lies above it.
const DialogTemplate kLayout = [] {
    DialogTemplate t;
    t.id = static_cast<int>(kIddInputMode);
    t.caption = "入力モード変更";
    t.rect = {0, 0, 352, 28};
    t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
    const DWORD list = CBS_DROPDOWNLIST | WS_TABSTOP;
    t.items = {
        {WC_COMBOBOX, static_cast<int>(kIdComboInputChars), "", {4, 4, 92, 200}, list},
        {WC_COMBOBOX, static_cast<int>(kIdComboCharMode), "", {96, 4, 152, 200}, list},
        {WC_COMBOBOX, static_cast<int>(kIdComboInputMethod), "", {156, 4, 348, 200}, list},
    };
    return t;
}();

const char* const kChars[] = {"点字", "かな点字", "かな"};
const char* const kCharModes[] = {"かな", "数字", "英小", "英大"};
const char* const kMethods[] = {"パーキンス 両手", "パーキンス 右手", "パーキンス 左手",
                                "ライトブレイラー 両手", "ライトブレイラー 右手", "ライトブレイラー 左手",
                                "フルキー 直接", "フルキー ローマ字"};

CMainFrame* MainFrame() { return dynamic_cast<CMainFrame*>(theApp.m_pMainWnd); }

}  // namespace

void RegisterInputModeLayout() { AfxRegisterDialogLayout(kIddInputMode, &kLayout); }

CInputModeDlg::CInputModeDlg(CWnd* parent) : CDialog(kIddInputMode, parent) {}

BOOL CInputModeDlg::CreateFor(CWnd* owner) {
    RegisterInputModeLayout();
    if (!Create(kIddInputMode, owner)) return FALSE;
    ShowWindow(SW_SHOW);
    return TRUE;
}

void CInputModeDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_CBIndex(dx, kIdComboInputMethod, m_nInputMethod);
    DDX_CBIndex(dx, kIdComboInputChars, m_nInputChars);
    DDX_CBIndex(dx, kIdComboCharMode, m_nCharMode);
}

int CInputModeDlg::OnCreate(CREATESTRUCT* cs) {
    if (CDialog::OnCreate(cs) == -1) return -1;
    CWnd* main = theApp.m_pMainWnd;
    if (!main || !main->m_hWnd) return 0;
    CRect mine;
    GetWindowRect(&mine);
    CRect client;
    main->GetClientRect(&client);
    if (mine.Height() < client.Height() && mine.Width() < client.Width()) {
        main->ClientToScreen(&client);
        MoveWindow(client.right - mine.Width(), client.top, mine.Width(), mine.Height(), TRUE);
    }
    return 0;
}

BOOL CInputModeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    theApp.m_Imm.AssociateContext(m_hWnd, nullptr);
    for (UINT id : {kIdComboInputChars, kIdComboCharMode, kIdComboInputMethod})
        if (HWND combo = ::GetDlgItem(m_hWnd, static_cast<int>(id))) theApp.m_Imm.AssociateContext(combo, nullptr);
    if (CMainFrame* frame = MainFrame()) frame->ShowDialogBarCombos(0);
    auto fill = [this](UINT id, const char* const* items, int count) {
        HWND combo = ::GetDlgItem(m_hWnd, static_cast<int>(id));
        if (!combo) return;
        ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
        for (int i = 0; i < count; ++i) ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(items[i]));
    };
    fill(kIdComboInputChars, kChars, 3);
    fill(kIdComboCharMode, kCharModes, 4);
    fill(kIdComboInputMethod, kMethods, 8);
    m_nInputMethod = theApp.m_nInputMode;
    if (IsSixKeyMethod(m_nInputMethod)) {
        m_nInputChars = theApp.m_nInputCharMode;
        m_nCharMode = CharModeEntry(theApp.m_Tenji.KanaState());
    } else {
        EnableCharLists(false);
        m_nInputChars = 2;
        m_nCharMode = 0;
    }
    UpdateData(FALSE);
    if (!m_bCharsEnabled) GetDlgItem(kIdComboInputChars)->EnableWindow(FALSE);
    if (!m_bCharModeEnabled) GetDlgItem(kIdComboCharMode)->EnableWindow(FALSE);
    return 1;
}

void CInputModeDlg::OnDestroy() {
    CDialog::OnDestroy();
    if (CMainFrame* frame = MainFrame()) frame->ShowDialogBarCombos(1);
}

void CInputModeDlg::EnableCharLists(bool on) {
    CWnd* chars = GetDlgItem(kIdComboInputChars);
    CWnd* mode = GetDlgItem(kIdComboCharMode);
    if (chars) chars->EnableWindow(on ? TRUE : FALSE);
    if (mode) mode->EnableWindow(on ? TRUE : FALSE);
}

void CInputModeDlg::OnSelchangeInputChars() {
    UpdateData(TRUE);
    if (CMainFrame* frame = MainFrame()) frame->SetInputChars(m_nInputChars, 1);
}

void CInputModeDlg::OnSelchangeCharMode() {
    UpdateData(TRUE);
    SetCharModeState(theApp.m_Tenji, CharModeStateOfEntry(m_nCharMode));
}

void CInputModeDlg::FollowFamilyChange(int oldFamily, int newFamily) {
    const bool toFullKey = oldFamily != kFamilyFullKeyboard && newFamily == kFamilyFullKeyboard;
    const bool toBraille = oldFamily == kFamilyFullKeyboard && newFamily != kFamilyFullKeyboard;
    CWnd* chars = GetDlgItem(kIdComboInputChars);
    CWnd* mode = GetDlgItem(kIdComboCharMode);
    if (toFullKey) {
        m_nCharMode = 0;
        m_nInputChars = 2;
        UpdateData(FALSE);
        if (m_bCharsEnabled && chars) chars->EnableWindow(FALSE);
        if (m_bCharModeEnabled && mode) mode->EnableWindow(FALSE);
    } else if (toBraille) {
        if (m_bCharsEnabled && chars) chars->EnableWindow(TRUE);
        if (m_bCharModeEnabled && mode) mode->EnableWindow(TRUE);
        m_nCharMode = 0;
        m_nInputChars = theApp.m_nInputCharMode;
        UpdateData(FALSE);
    }
}

void CInputModeDlg::OnSelchangeInputMethod() {
    UpdateData(TRUE);
    const int old = theApp.m_nInputMode;
    if (CMainFrame* frame = MainFrame())
        frame->SetInputMethod(m_nInputMethod, 1, 1);
    else
        theApp.SetInputMode(m_nInputMethod);
    FollowFamilyChange(FamilyOfMethod(old), FamilyOfMethod(m_nInputMethod));
}

void CInputModeDlg::SetInputMethod(int method) {
    UpdateData(TRUE);
    const int oldFamily = FamilyOfMethod(m_nInputMethod);
    m_nInputMethod = method;
    FollowFamilyChange(oldFamily, FamilyOfMethod(method));
    UpdateData(FALSE);
}

void CInputModeDlg::SetInputChars(int index) {
    m_nInputChars = index;
    UpdateData(FALSE);
}

void CInputModeDlg::SetCharMode(int code) {
    m_nCharMode = CharModeEntry(code);
    UpdateData(FALSE);
}

BOOL CInputModeDlg::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
        bool dropped = false;
        for (UINT id : {kIdComboInputChars, kIdComboCharMode, kIdComboInputMethod})
            if (HWND combo = ::GetDlgItem(m_hWnd, static_cast<int>(id)))
                dropped = dropped || ::SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
        if (!dropped) {
            theApp.PlayBeep(beep::kError, beep::kWaitEnd);
            return 1;
        }
    }
    if ((msg->message == WM_KEYDOWN || msg->message == WM_KEYUP || msg->message == WM_CHAR) &&
        theApp.IsImeProcessKey(msg)) {
        if (msg->message == WM_KEYDOWN) PostMessage(WM_KEYDOWN, VK_CONVERT, msg->lParam);
        return 1;
    }
    return CDialog::PreTranslateMessage(msg);
}
