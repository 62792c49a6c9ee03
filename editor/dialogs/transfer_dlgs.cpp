#include "editor/dialogs/transfer_dlgs.h"

#include "editor/app/tav_app.h"
#include "editor/doc/text_converter.h"
#include "editor/speech/pin_messages.h"
#include "editor/transfer/serial_port.h"
#include "platform/afx/dc.h"
#include "platform/afx/dialog.h"
#include "platform/afx/msgbox.h"
#include "platform/afx/winapp.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/win/clock.h"
#include "platform/win/win.h"

namespace {

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr UINT kRoutingKeyA = 0xA5;
constexpr UINT kRoutingKeyB = 0xA7;

const DialogTemplate kExternalIo = {
    IDD_EXTERNAL_IO,
    "外部読み込み",
    RECT{0, 0, 300, 200},
    kDialogStyle,
    {
        {WC_STATIC, IDC_XIO_FORMAT_LABEL, "入力形式(&F):", RECT{12, 12, 124, 30}, 0},
        {WC_COMBOBOX, IDC_XIO_FORMAT, "", RECT{128, 10, 288, 90}, CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP},
        {WC_STATIC, IDC_XIO_PORT_LABEL, "入力元(&C):", RECT{12, 40, 124, 58}, 0},
        {WC_COMBOBOX, IDC_XIO_PORT, "", RECT{128, 38, 288, 160}, CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP},
        {WC_STATIC, IDC_XIO_SPEED_LABEL, "通信速度(&S):", RECT{12, 68, 124, 86}, 0},
        {WC_COMBOBOX, IDC_XIO_SPEED, "", RECT{128, 66, 288, 190}, CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, IDC_STATIC, "ハンドシェイク(&H)", RECT{12, 96, 288, 140}, BS_GROUPBOX},
        {WC_BUTTON, IDC_XIO_HARDFLOW, "ハードフロー", RECT{24, 114, 140, 130}, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, IDC_XIO_XONXOFF, "XON/XOFF", RECT{150, 114, 270, 130}, BS_AUTORADIOBUTTON},
        {WC_BUTTON, IDOK, "実行(&X)", RECT{64, 158, 144, 182}, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, IDCANCEL, "ｷｬﾝｾﾙ", RECT{156, 158, 236, 182}, BS_PUSHBUTTON | WS_TABSTOP},
    },
};

const DialogTemplate kReceiveList = {
    IDD_RECEIVE_LIST,
    "受信文書一覧",
    RECT{0, 0, 340, 220},
    kDialogStyle,
    {
        {WC_STATIC, IDC_STATIC, "文書一覧(&L)", RECT{12, 8, 200, 26}, 0},
        {WC_LISTBOX, IDC_RECEIVE_LIST, "", RECT{12, 30, 328, 170},
         LBS_NOTIFY | WS_BORDER | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, IDOK, "OK", RECT{84, 182, 164, 206}, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, IDCANCEL, "ｷｬﾝｾﾙ", RECT{176, 182, 256, 206}, BS_PUSHBUTTON | WS_TABSTOP},
    },
};

const DialogTemplate kBmReceive = {
    IDD_BM_RECEIVE,
    "文書転送",
    RECT{0, 0, 240, 110},
    kDialogStyle,
    {
        {WC_STATIC, IDC_STATIC, "受信中...", RECT{16, 14, 224, 28}, 0},
        {WC_STATIC, IDC_RECEIVE_BYTES, "", RECT{16, 36, 224, 50}, 0},
        {WC_BUTTON, IDOK, "転送中止", RECT{80, 70, 160, 94}, BS_DEFPUSHBUTTON | WS_TABSTOP},
    },
};

const DialogTemplate kBmSend = {
    IDD_BM_SEND,
    "文書転送",
    RECT{0, 0, 260, 120},
    kDialogStyle,
    {
        {WC_STATIC, IDC_SEND_STATUS, "", RECT{16, 12, 244, 26}, 0},
        {WC_STATIC, IDC_SEND_PROGRESS, "", RECT{16, 34, 244, 54}, SS_BLACKFRAME},
        {WC_BUTTON, IDCANCEL, "転送中止", RECT{90, 78, 170, 102}, BS_DEFPUSHBUTTON | WS_TABSTOP},
    },
};

bool Voice() { return theApp.IsDialogDoVoice(0) != 0; }
bool Held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }
void Beep() { DialogServices().PlayBeep(1, 1); }

HWND MainWindow() {
    CWnd* main = AfxGetMainWnd();
    return main ? main->m_hWnd : nullptr;
}

// A box of a transfer dialog, owned by the main window, with its spoken and
// display texts; afterwards the dialog is made active again. False when the
// dialog went meanwhile.
bool DialogBox(HWND dialog, const TransferBox& box, const std::string& spoken, UINT icon) {
    theApp.SetMessageBoxTextStr(spoken, box.display);
    HWND main = MainWindow();
    ::MessageBox(main ? main : dialog, box.text.c_str(), box.caption.c_str(), MB_OK | icon);
    theApp.ClearMessageBoxText();
    if (!dialog || !::IsWindow(dialog)) return false;
    ::SetActiveWindow(dialog);
    return true;
}

// Space with Shift, Alt or Ctrl (not Shift+Ctrl, which the convention
// keeps), any Space in full-key input, or a Space from the display or the
// six-key keyboard (lParam 1).
bool StepSpace(const MSG* msg) {
    if (msg->wParam != VK_SPACE) return false;
    if (Held(VK_SHIFT) && Held(VK_CONTROL)) return false;
    return Held(VK_SHIFT) || Held(VK_MENU) || Held(VK_CONTROL) || theApp.m_nInputMode >= 6 || msg->lParam == 1;
}

}  // namespace

// ==== The transfer settings ===========================================================

BEGIN_MESSAGE_MAP(CExternalIoDlg, CVoicedDialog)
    ON_CBN_SELCHANGE(IDC_XIO_FORMAT, OnSelchangeCombo)
    ON_CBN_SELCHANGE(IDC_XIO_PORT, OnSelchangeCombo)
    ON_CBN_SELCHANGE(IDC_XIO_SPEED, OnSelchangeCombo)
END_MESSAGE_MAP()

CExternalIoDlg::CExternalIoDlg(CWnd* parent) : CVoicedDialog(IDD_EXTERNAL_IO, parent) {
    AfxRegisterDialogLayout(kExternalIo.id, &kExternalIo);
    m_Controls = {{IDC_XIO_FORMAT, 'F', ""}, {IDC_XIO_PORT, 'C', ""}, {IDC_XIO_SPEED, 'S', ""},
                  {IDC_XIO_HARDFLOW, 'H', ""}};
}

void CExternalIoDlg::SetUpDialog() {
    CDialogServices& s = DialogServices();
    for (int id : {IDC_XIO_FORMAT, IDC_XIO_PORT, IDC_XIO_SPEED}) s.SwitchImeOff(::GetDlgItem(m_hWnd, id));
    if (m_nMode == 1) {
        SetWindowText("外部書き込み");
        SetDlgItemText(IDC_XIO_FORMAT_LABEL, "出力形式(&F):");
        SetDlgItemText(IDC_XIO_PORT_LABEL, "出力先(&C):");
    } else {
        SetWindowText("外部読み込み");
    }
    // Only the note-taker's own format is offered.
    m_nFormatRow = 0;
    HWND format = ::GetDlgItem(m_hWnd, IDC_XIO_FORMAT);
    ::SendMessage(format, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("ブレイルメモ"));
    ::SendMessage(format, CB_SETCURSEL, 0, 0);

    HWND speed = ::GetDlgItem(m_hWnd, IDC_XIO_SPEED);
    for (long baud : kTransferBauds) {
        const std::string row = std::to_string(baud);
        ::SendMessage(speed, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
    }
    if (m_nSpeedRow < 0 || m_nSpeedRow >= static_cast<int>(kTransferBauds.size())) m_nSpeedRow = 0;
    ::SendMessage(speed, CB_SETCURSEL, static_cast<WPARAM>(m_nSpeedRow), 0);

    // The display's port is listed even while the display holds it.
    unsigned long displayAnswer = 0;
    int model = 0, displayPort = 0;
    if (theApp.m_Pin.FindDriver() && theApp.m_Pin.QueryDevice(&model, &displayPort) && displayPort > 0)
        displayAnswer = static_cast<unsigned long>(displayPort) << 16;
    m_PortRows = TransferPortRows(SystemPortSources(displayAnswer));
    HWND port = ::GetDlgItem(m_hWnd, IDC_XIO_PORT);
    for (const std::string& row : m_PortRows)
        ::SendMessage(port, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
    const int portRow = SelectTransferPortRow(m_PortRows, m_nPort);
    if (portRow >= 0) ::SendMessage(port, CB_SETCURSEL, static_cast<WPARAM>(portRow), 0);

    m_nHandshake = m_nHandshake ? 1 : 0;
    CheckRadioButton(IDC_XIO_HARDFLOW, IDC_XIO_XONXOFF, m_nHandshake ? IDC_XIO_XONXOFF : IDC_XIO_HARDFLOW);
    const TransferControlsEnabled on = TransferControlsFor(m_nFormatRow, m_nNoteTakerMode);
    m_bHandshakeOn = on.handshake;
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_XIO_HARDFLOW), on.handshake);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_XIO_XONXOFF), on.handshake);
    ::EnableWindow(speed, on.speed);
    if (!on.handshake) m_Controls.pop_back();  // H has nothing to focus
}

CWnd* CExternalIoDlg::FirstFocus() { return GetDlgItem(IDC_XIO_FORMAT); }

void CExternalIoDlg::DoDataExchange(CDataExchange* dx) {
    if (!dx->m_bSaveAndValidate) return;
    m_nFormatRow = std::max(0, Row(IDC_XIO_FORMAT));
    m_nSpeedRow = std::max(0, Row(IDC_XIO_SPEED));
    m_nHandshake = GetCheckedRadioButton(IDC_XIO_HARDFLOW, IDC_XIO_XONXOFF) == IDC_XIO_XONXOFF ? 1 : 0;
}

int CExternalIoDlg::Row(int id) const {
    HWND combo = ::GetDlgItem(m_hWnd, id);
    return combo ? static_cast<int>(::SendMessage(combo, CB_GETCURSEL, 0, 0)) : -1;
}

std::string CExternalIoDlg::PortText() const {
    const int row = Row(IDC_XIO_PORT);
    return row >= 0 && row < static_cast<int>(m_PortRows.size()) ? m_PortRows[row] : std::string();
}

TransferControl CExternalIoDlg::ControlOf(HWND control) const {
    switch (control ? ::GetDlgCtrlID(control) : 0) {
    case IDOK: return TransferControl::kRun;
    case IDCANCEL: return TransferControl::kCancel;
    case IDC_XIO_PORT: return TransferControl::kPort;
    case IDC_XIO_SPEED: return TransferControl::kSpeed;
    case IDC_XIO_HARDFLOW:
    case IDC_XIO_XONXOFF: return TransferControl::kHandshake;
    default: return TransferControl::kFormat;
    }
}

void CExternalIoDlg::SpeakGuide() {
    const bool first = m_iFirstVoice != 0;
    m_iFirstVoice = 0;
    const TransferFocusTexts t =
        TransferFocus(ControlOf(::GetFocus()), m_nMode == 1, !m_bSelChange, first, Row(IDC_XIO_FORMAT), PortText(),
                      Row(IDC_XIO_SPEED), GetCheckedRadioButton(IDC_XIO_HARDFLOW, IDC_XIO_XONXOFF) == IDC_XIO_XONXOFF);
    if (!t.spoken.empty() && Voice()) {
        DialogServices().Stop();
        DialogServices().Speak(t.spoken, 1);
    }
}

void CExternalIoDlg::SpeakFocus() {
    const TransferFocusTexts t =
        TransferFocus(ControlOf(::GetFocus()), m_nMode == 1, true, false, Row(IDC_XIO_FORMAT), PortText(),
                      Row(IDC_XIO_SPEED), GetCheckedRadioButton(IDC_XIO_HARDFLOW, IDC_XIO_XONXOFF) == IDC_XIO_XONXOFF);
    DialogServices().ShowText(t.display, 0, 0, 0);
}

void CExternalIoDlg::OnSelchangeCombo() {
    m_bSelChange = true;
    VoiceFocus();
    m_bSelChange = false;
}

void CExternalIoDlg::OnEveryMessage() {
    CVoicedDialog::OnEveryMessage();
    // H goes to whichever radio is selected.
    if (m_bHandshakeOn && !m_Controls.empty() && m_Controls.back().letter == 'H')
        m_Controls.back().id = GetCheckedRadioButton(IDC_XIO_HARDFLOW, IDC_XIO_XONXOFF) == IDC_XIO_XONXOFF
                                   ? IDC_XIO_XONXOFF
                                   : IDC_XIO_HARDFLOW;
}

bool CExternalIoDlg::SpaceKey(MSG* msg) {
    const bool down = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    HWND focus = ::GetFocus();
    const int id = focus ? ::GetDlgCtrlID(focus) : 0;
    if (id == IDC_XIO_HARDFLOW || id == IDC_XIO_XONXOFF) {
        if (!down) return true;
        const int other = id == IDC_XIO_HARDFLOW ? IDC_XIO_XONXOFF : IDC_XIO_HARDFLOW;
        CheckRadioButton(IDC_XIO_HARDFLOW, IDC_XIO_XONXOFF, other);
        CWnd* radio = GetDlgItem(other);
        GotoDlgCtrl(radio);
        m_pFocus = radio->m_hWnd;
        VoiceFocus();
        return true;
    }
    if (id == IDC_XIO_FORMAT || id == IDC_XIO_PORT || id == IDC_XIO_SPEED) {
        if (!down) return true;
        const int row = static_cast<int>(::SendMessage(focus, CB_GETCURSEL, 0, 0));
        const int count = static_cast<int>(::SendMessage(focus, CB_GETCOUNT, 0, 0));
        if (row + 1 < count) ::SendMessage(focus, WM_KEYDOWN, VK_DOWN, 0);
        else Beep();
        return true;
    }
    return false;
}

BOOL CExternalIoDlg::PreTranslateMessage(MSG* msg) {
    const bool key = msg->message == WM_KEYDOWN || msg->message == WM_KEYUP || msg->message == WM_CHAR ||
                     msg->message == WM_SYSKEYDOWN || msg->message == WM_SYSKEYUP;
    if (key && StepSpace(msg)) {
        if (msg->message == WM_CHAR) {
            HWND focus = ::GetFocus();
            const int id = focus ? ::GetDlgCtrlID(focus) : 0;
            if (id != IDOK && id != IDCANCEL) return TRUE;
        } else if (SpaceKey(msg)) {
            return TRUE;
        }
    }
    return CVoicedDialog::PreTranslateMessage(msg);
}

void CExternalIoDlg::OnOK() {
    int port = 0;
    const std::optional<TransferBox> box = CheckTransferOk(m_PortRows, Row(IDC_XIO_PORT), Voice(), &port);
    if (box) {
        if (!DialogBox(m_hWnd, *box, box->spoken, MB_ICONSTOP)) return;
        if (CWnd* list = GetDlgItem(IDC_XIO_PORT)) {
            GotoDlgCtrl(list);
            m_pFocus = list->m_hWnd;
            VoiceFocus();
        }
        return;
    }
    m_nPort = port;
    CDialog::OnOK();
}

bool EditTransferSettings(TransferSettings& settings, int mode, CWnd* parent) {
    CExternalIoDlg dlg(parent);
    dlg.m_nPort = settings.port;
    dlg.m_nMode = mode;
    dlg.m_nFormatRow = FormatRowOfId(settings.formatId);
    dlg.m_nSpeedRow = settings.speedIndex;
    dlg.m_nHandshake = settings.handshake;
    dlg.m_nNoteTakerMode = settings.noteTakerMode;
    if (dlg.DoModal() != IDOK) return false;
    settings.formatId = FormatIdOfRow(dlg.m_nFormatRow);
    settings.port = dlg.m_nPort;
    settings.speedIndex = dlg.m_nSpeedRow;
    settings.handshake = dlg.m_nHandshake;
    return true;
}

// ==== The received-document list ======================================================

BEGIN_MESSAGE_MAP(CReceiveListDlg, CVoicedDialog)
    ON_LBN_SELCHANGE(IDC_RECEIVE_LIST, OnSelchangeList)
    ON_MESSAGE(WM_PIN_KEY, OnPinKeyList)
    ON_MESSAGE(WM_PIN_CHAR, OnPinIgnored)
    ON_MESSAGE(WM_PIN_RECEIVE, OnPinIgnored)
    ON_MESSAGE(WM_PIN_DOTS, OnPinDotsList)
END_MESSAGE_MAP()

CReceiveListDlg::CReceiveListDlg(CWnd* parent) : CVoicedDialog(IDD_RECEIVE_LIST, parent) {
    AfxRegisterDialogLayout(kReceiveList.id, &kReceiveList);
    m_Controls = {{IDC_RECEIVE_LIST, 'L', ""}};
}

BOOL CReceiveListDlg::OnInitDialog() {
    // Nothing to choose from: the caller sees OK without a row.
    if (m_List.IsEmpty()) {
        CDialog::OnInitDialog();
        m_nSelect = -1;
        EndDialog(IDOK);
        return FALSE;
    }
    return CVoicedDialog::OnInitDialog();
}

void CReceiveListDlg::SetUpDialog() {
    SetWindowText("受信文書一覧");
    // While the display's port is lent to the transfer the display is not
    // this dialog's.
    if (m_bSharedPort) {
        CDialogServices& s = DialogServices();
        s.RemoveClient(m_hWnd, 0);
        s.SetClient(m_pPrevClient);
    }
    HWND list = ::GetDlgItem(m_hWnd, IDC_RECEIVE_LIST);
    for (std::size_t i = 0; i < m_List.Count(); ++i)
        ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m_List.At(i).list));
    ::SendMessage(list, LB_SETCURSEL, 0, 0);
}

CWnd* CReceiveListDlg::FirstFocus() { return GetDlgItem(IDC_RECEIVE_LIST); }

int CReceiveListDlg::Selected() const {
    HWND list = ::GetDlgItem(m_hWnd, IDC_RECEIVE_LIST);
    return list ? static_cast<int>(::SendMessage(list, LB_GETCURSEL, 0, 0)) : -1;
}

ReceiveListFocus CReceiveListDlg::FocusKind() const {
    HWND focus = ::GetFocus();
    const int id = focus ? ::GetDlgCtrlID(focus) : 0;
    if (id == IDOK) return ReceiveListFocus::kOk;
    if (id == IDCANCEL) return ReceiveListFocus::kCancel;
    return ReceiveListFocus::kList;
}

void CReceiveListDlg::SpeakGuide() {
    const ReceiveListFocus focus = FocusKind();
    const bool first = focus == ReceiveListFocus::kList && m_bFirstEntry;
    if (focus == ReceiveListFocus::kList) m_bFirstEntry = false;
    m_iFirstVoice = 0;
    const ReceiveListTexts t = ReceiveListFocusTexts(m_List, focus, Selected(), first);
    if (!Voice()) return;
    CDialogServices& s = DialogServices();
    s.Stop();
    if (!t.spoken.empty()) s.Speak(t.spoken, 1);
    if (!t.cells.empty()) s.SpeakLine(t.cells, 1);
}

void CReceiveListDlg::SpeakFocus() {
    if (m_bSharedPort) return;
    const ReceiveListTexts t = ReceiveListFocusTexts(m_List, FocusKind(), Selected(), false);
    DialogServices().ShowText(t.display, 0, 0, 0);
}

void CReceiveListDlg::OnSelchangeList() { VoiceFocus(); }

BOOL CReceiveListDlg::PreTranslateMessage(MSG* msg) {
    const bool key = msg->message == WM_KEYDOWN || msg->message == WM_KEYUP || msg->message == WM_CHAR ||
                     msg->message == WM_SYSKEYDOWN || msg->message == WM_SYSKEYUP;
    HWND list = ::GetDlgItem(m_hWnd, IDC_RECEIVE_LIST);
    if (key && list && ::GetFocus() == list && StepSpace(msg)) {
        if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) {
            bool beep = false;
            const int row = Selected();
            const int next = ReceiveListSpace(row, m_List.Count(), &beep);
            if (beep) {
                Beep();
            } else if (next != row) {
                ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(next), 0);
                VoiceFocus();
            }
        }
        return TRUE;
    }
    return CVoicedDialog::PreTranslateMessage(msg);
}

LRESULT CReceiveListDlg::OnPinIgnored(WPARAM wParam, LPARAM lParam) {
    if (m_bSharedPort) return 0;
    // Only the six-key chords and keys of the convention reach a list.
    return CVoicedDialog::OnCommunication(wParam, lParam);
}

LRESULT CReceiveListDlg::OnPinDotsList(WPARAM wParam, LPARAM lParam) {
    if (m_bSharedPort) return 0;
    return CVoicedDialog::OnPinDots(wParam, lParam);
}

LRESULT CReceiveListDlg::OnPinKeyList(WPARAM wParam, LPARAM lParam) {
    if (m_bSharedPort) return 0;
    const UINT key = static_cast<UINT>(wParam);
    if (key != kRoutingKeyA && key != kRoutingKeyB) return CVoicedDialog::OnPinKey(wParam, lParam);
    HWND list = ::GetDlgItem(m_hWnd, IDC_RECEIVE_LIST);
    std::string display;
    int cursor = 0;
    if (::GetFocus() != list ||
        !ReceiveListRouting(m_List, Selected(), static_cast<int>(lParam & 0xFF), &display, &cursor)) {
        Beep();
        return 0;
    }
    DialogServices().ShowText(display, cursor, cursor, 0);
    return 0;
}

void CReceiveListDlg::OnOK() {
    const int row = Selected();
    if (std::optional<TransferBox> box = ReceiveListCheckOk(row, theApp.FindExcuteScreenReader() != 0, m_bSharedPort)) {
        if (!DialogBox(m_hWnd, *box, Voice() ? box->spoken : std::string(), MB_ICONSTOP)) return;
        if (CWnd* list = GetDlgItem(IDC_RECEIVE_LIST)) {
            GotoDlgCtrl(list);
            m_pFocus = list->m_hWnd;
            VoiceFocus();
        }
        return;
    }
    m_nSelect = row;
    EndDialog(IDOK);
}

// ==== The receive and send dialogs =================================================

CTransferDlgBase::CTransferDlgBase(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

void CTransferDlgBase::Post(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_hWnd) ::PostMessage(m_hWnd, message, wParam, lParam);
}

void CTransferDlgBase::StartTimer(UINT ms) {
    if (m_hWnd) m_nTimer = SetTimer(kTransferTimer, ms, nullptr);
}

void CTransferDlgBase::StopTimer() {
    if (m_nTimer && m_hWnd) KillTimer(kTransferTimer);
    m_nTimer = 0;
}

bool CTransferDlgBase::Visible() { return m_hWnd && ::IsWindowVisible(m_hWnd); }

bool CTransferDlgBase::DispatchOne() {
    MSG msg;
    if (!::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (msg.message == WM_QUIT) {
        // The program is ending: the quit waits for the main loop.
        ::PostQuitMessage(static_cast<int>(msg.wParam));
        return false;
    }
    // The dialog's own keys (the stop button, Esc) go through its filter.
    if (m_hWnd && (msg.hwnd == m_hWnd || ::IsChild(m_hWnd, msg.hwnd)) && PreTranslateMessage(&msg)) return true;
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
    return true;
}

void CTransferDlgBase::Sleep(DWORD ms) { ::Sleep(ms); }

void CTransferDlgBase::SetCaption(const std::string& text) {
    if (m_hWnd) SetWindowText(text.c_str());
}

void CTransferDlgBase::Beep() { DialogServices().PlayBeep(1, 1); }

bool CTransferDlgBase::ScreenReaderRuns() { return theApp.FindExcuteScreenReader() != 0; }

void CTransferDlgBase::Notice(const TransferBox& box) {
    DialogBox(m_hWnd, box, Voice() ? box.spoken : std::string(), box.warning ? MB_ICONWARNING : MB_ICONSTOP);
}

void CTransferDlgBase::Reactivate() {
    if (m_hWnd && ::IsWindow(m_hWnd)) ::SetActiveWindow(m_hWnd);
}

int CTransferDlgBase::ChooseDocument(const CReceiveDocList& list, bool sharedPort) {
    CReceiveListDlg dlg(this);
    dlg.m_List = list;
    dlg.m_bSharedPort = sharedPort ? 1 : 0;
    if (dlg.DoModal() != IDOK) return -1;
    Reactivate();
    return dlg.m_nSelect;
}

void CTransferDlgBase::End(int result) {
    if (m_bEnded) return;
    m_bEnded = true;
    StopTimer();
    if (m_hWnd) EndDialog(result == kTransferOk ? IDOK : IDCANCEL);
}

// ---- receive ----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CBmReceiveDlg, CDialog)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_COMM_BYTE, OnCommByte)
    ON_MESSAGE(WM_COMM_LINE_CTS, OnCommLineCts)
    ON_MESSAGE(WM_XFER_RECEIVED, OnXferReceived)
END_MESSAGE_MAP()

CBmReceiveDlg::CBmReceiveDlg(CWnd* parent) : CTransferDlgBase(IDD_BM_RECEIVE, parent) {
    AfxRegisterDialogLayout(kBmReceive.id, &kBmReceive);
    static CTextConverter* converter = new CTextConverter(&theApp.m_BrStr, &theApp.m_Tenji);
    m_Run = std::make_unique<CBmReceiveRun>(*this, *converter);
}

CBmReceiveDlg::~CBmReceiveDlg() = default;

BOOL CBmReceiveDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText("文書転送");
    m_Run->OnInitDialog();
    return TRUE;
}

void CBmReceiveDlg::SetStatus(const std::string& text) {
    if (m_hWnd) SetDlgItemText(IDC_RECEIVE_BYTES, text.c_str());
}

void CBmReceiveDlg::OnTimer(UINT_PTR id) {
    if (!m_bEnded) m_Run->OnTimer(static_cast<UINT>(id));
}

LRESULT CBmReceiveDlg::OnCommByte(WPARAM wParam, LPARAM) { return m_bEnded ? 0 : m_Run->OnCommByte(wParam); }

LRESULT CBmReceiveDlg::OnXferReceived(WPARAM wParam, LPARAM lParam) {
    return m_bEnded ? 0 : m_Run->OnXferReceived(wParam, lParam);
}

void CBmReceiveDlg::OnOK() {
    if (!m_bEnded) m_Run->OnStop();
}

void CBmReceiveDlg::OnCancel() { OnOK(); }

void CBmReceiveDlg::OnDestroy() {
    if (!m_bDestroyed) {
        m_bDestroyed = true;
        m_Run->OnDestroy();
    }
    CWnd::OnDestroy();
}

// ---- send ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CBmSendDlg, CDialog)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_MESSAGE(WM_COMM_BYTE, OnCommByte)
    ON_MESSAGE(WM_COMM_LINE_CTS, OnCommLineCts)
    ON_MESSAGE(WM_XFER_SEND, OnXferSend)
END_MESSAGE_MAP()

CBmSendDlg::CBmSendDlg(CWnd* parent) : CTransferDlgBase(IDD_BM_SEND, parent) {
    AfxRegisterDialogLayout(kBmSend.id, &kBmSend);
    m_Run = std::make_unique<CBmSendRun>(*this);
}

CBmSendDlg::~CBmSendDlg() = default;

BOOL CBmSendDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_Run->OnInitDialog();
    return TRUE;
}

void CBmSendDlg::SetStatus(const std::string& text) {
    if (m_hWnd) SetDlgItemText(IDC_SEND_STATUS, text.c_str());
}

void CBmSendDlg::SetProgress(unsigned percent) {
    m_nPercent = percent > 100 ? 100 : percent;
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CBmSendDlg::OnPaint() {
    CPaintDC dc(this);
    HWND area = ::GetDlgItem(m_hWnd, IDC_SEND_PROGRESS);
    if (!area) return;
    RECT r;
    ::GetWindowRect(area, &r);
    ScreenToClient(&r);
    const int fill = ProgressFill(r.right - r.left, m_nPercent);
    RECT done = r, rest = r;
    done.right = r.left + fill;
    rest.left = done.right;
    CBrush blue(RGB(0, 0, 255)), orange(RGB(236, 152, 0));
    if (done.right > done.left) dc.FillRect(&done, &blue);
    if (rest.right > rest.left) dc.FillRect(&rest, &orange);
}

void CBmSendDlg::OnTimer(UINT_PTR id) {
    if (!m_bEnded) m_Run->OnTimer(static_cast<UINT>(id));
}

LRESULT CBmSendDlg::OnCommByte(WPARAM wParam, LPARAM) { return m_bEnded ? 0 : m_Run->OnCommByte(wParam); }

LRESULT CBmSendDlg::OnXferSend(WPARAM wParam, LPARAM lParam) {
    return m_bEnded ? 0 : m_Run->OnXferSend(wParam, lParam);
}

void CBmSendDlg::OnCancel() {
    if (!m_bEnded) m_Run->OnCancel();
}

void CBmSendDlg::OnDestroy() {
    if (!m_bDestroyed) {
        m_bDestroyed = true;
        m_Run->OnDestroy();
    }
    CWnd::OnDestroy();
}

// ---- running them ---------------------------------------------------------------------

int RunReceiveDialog(const ReceiveRequest& request, CWnd* parent) {
    CBmReceiveDlg dlg(parent);
    request.Apply(dlg.Run());
    return dlg.DoModal() == IDOK ? kTransferOk : kTransferCancel;
}

int RunSendDialog(const SendRequest& request, CWnd* parent) {
    CBmSendDlg dlg(parent);
    request.Apply(dlg.Run());
    return dlg.DoModal() == IDOK ? kTransferOk : kTransferCancel;
}
