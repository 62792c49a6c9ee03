#include "editor/dialogs/tenji_printer_set_dlg.h"

#include <cstdio>

#include "editor/app/tav_app.h"
#include "editor/print/fup_drv_dll.h"
#include "editor/print/printer_port.h"
#include "editor/print/usb_printer_dll.h"
#include "editor/speech/pin_messages.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/sys/registry.h"
#include "platform/win/win.h"

namespace {

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_TABSTOP;

const DialogTemplate kPrinterSet = {
    IDD_TENJI_PRINTER_SET,
    "点字プリンタ設定",
    RECT{0, 0, 281, 236},
    kDialogStyle,
    {
        {WC_STATIC, IDC_STATIC, "機種(&T):", RECT{12, 12, 100, 24}, 0},
        {WC_COMBOBOX, IDC_TPSET_MODEL, "", RECT{105, 8, 270, 208}, kList | WS_GROUP},
        {WC_STATIC, IDC_STATIC, "出力先(&O)", RECT{12, 36, 100, 48}, 0},
        {WC_COMBOBOX, IDC_TPSET_OUTPUT, "", RECT{105, 32, 270, 208}, kList},
        {WC_BUTTON, IDC_TPSET_GROUP, "出力条件", RECT{8, 56, 273, 114}, BS_GROUPBOX},
        {WC_STATIC, IDC_TPSET_SPEED_LABEL, "通信速度(&S):", RECT{16, 74, 105, 86}, 0},
        {WC_COMBOBOX, IDC_TPSET_SPEED, "", RECT{110, 70, 265, 250}, kList},
        {WC_STATIC, IDC_TPSET_DATA_LABEL, "データビット(&D):", RECT{16, 94, 105, 106}, 0},
        {WC_COMBOBOX, IDC_TPSET_DATA, "", RECT{110, 90, 265, 160}, kList},
        {WC_BUTTON, IDC_STATIC, "点字用紙サイズ", RECT{8, 120, 273, 180}, BS_GROUPBOX},
        {WC_STATIC, IDC_STATIC, "幅(&W):", RECT{16, 138, 105, 150}, 0},
        {WC_COMBOBOX, IDC_TPSET_WIDTH, "", RECT{110, 134, 265, 234}, kList},
        {WC_STATIC, IDC_STATIC, "高さ(&H):", RECT{16, 158, 105, 170}, 0},
        {WC_COMBOBOX, IDC_TPSET_HEIGHT, "", RECT{110, 154, 265, 300}, kList},
        {WC_BUTTON, IDOK, "OK", RECT{60, 196, 135, 217}, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, IDCANCEL, "ｷｬﾝｾﾙ", RECT{146, 196, 221, 217}, BS_PUSHBUTTON | WS_TABSTOP},
    },
};

constexpr int kLists[] = {IDC_TPSET_MODEL, IDC_TPSET_OUTPUT, IDC_TPSET_SPEED,
                          IDC_TPSET_DATA,  IDC_TPSET_WIDTH,  IDC_TPSET_HEIGHT};

CTenjiPrinterSetDlg::SourcesProbe& Probe() {
    static CTenjiPrinterSetDlg::SourcesProbe probe;
    return probe;
}

bool Held(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

// The display driver's answer to its port query; 0 when no driver runs.
DWORD DisplayAnswer() {
    HWND driver = theApp.IsPinDriverRunning();
    return driver ? static_cast<DWORD>(::SendMessage(driver, WM_PIN_QUERY, 1, 0)) : 0;
}

void Fill(HWND combo, const char* const* rows, int count) {
    for (int i = 0; i < count; ++i) ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(rows[i]));
}

}  // namespace

BEGIN_MESSAGE_MAP(CTenjiPrinterSetDlg, CVoicedDialog)
    ON_CBN_SELCHANGE(IDC_TPSET_MODEL, OnSelchangeModel)
    ON_CBN_SELCHANGE(IDC_TPSET_OUTPUT, OnSelchangeOutput)
    ON_CBN_SELCHANGE(IDC_TPSET_SPEED, OnSelchangeValue)
    ON_CBN_SELCHANGE(IDC_TPSET_DATA, OnSelchangeValue)
    ON_CBN_SELCHANGE(IDC_TPSET_WIDTH, OnSelchangeValue)
    ON_CBN_SELCHANGE(IDC_TPSET_HEIGHT, OnSelchangeValue)
END_MESSAGE_MAP()

CTenjiPrinterSetDlg::CTenjiPrinterSetDlg(CWnd* parent) : CVoicedDialog(IDD_TENJI_PRINTER_SET, parent) {
    AfxRegisterDialogLayout(kPrinterSet.id, &kPrinterSet);
    m_strTitleReading = "ﾃﾝｼﾞ ﾌﾟﾘﾝﾀ ｾｯﾃｲ";
}

void CTenjiPrinterSetDlg::SetSourcesProbe(SourcesProbe probe) { Probe() = std::move(probe); }

bool CTenjiPrinterSetDlg::IsPortUsable(int index) { return ::IsPortUsable(index, DisplayAnswer()); }

PrinterOutputSources CTenjiPrinterSetDlg::ProbeSources() {
    if (Probe()) return Probe()();
    PrinterOutputSources s;
    CPrinterPort port;
    for (int slot = 0; slot < CPrinterPort::kSlots; ++slot) s.lptBases[static_cast<std::size_t>(slot)] = port.Base(slot);
    const char* const key = "HARDWARE\\DEVICEMAP\\SERIALCOMM";
    for (const std::string& name : plat::RegEnumValues(plat::RegRoot::LocalMachine, key)) {
        std::optional<std::string> data = plat::RegGetString(plat::RegRoot::LocalMachine, key, name);
        if (!data) break;
        s.serialValues.push_back(*data);
    }
    s.displayAnswer = DisplayAnswer();
    s.portUsable = [answer = s.displayAnswer](int index) { return ::IsPortUsable(index, answer); };
    // The probes free their libraries again when they go out of scope.
    CFupDrvDll fup;
    CUsbPrinterDll usb;
    s.usbAvailable = fup.Init() != 0 || usb.Probe() != 0;
    return s;
}

int CTenjiPrinterSetDlg::Row(int id) const {
    HWND combo = ::GetDlgItem(m_hWnd, id);
    return combo ? static_cast<int>(::SendMessage(combo, CB_GETCURSEL, 0, 0)) : -1;
}

std::string CTenjiPrinterSetDlg::RowText(int id) const {
    const int row = Row(id);
    if (row < 0) return {};
    char text[64] = {};
    ::SendMessage(::GetDlgItem(m_hWnd, id), CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
    return text;
}

void CTenjiPrinterSetDlg::SetUpDialog() {
    SetWindowText("点字プリンタ設定");
    for (int id : kLists) DialogServices().SwitchImeOff(::GetDlgItem(m_hWnd, id));
    DialogServices().SuppressReader(1);
    HWND model = ::GetDlgItem(m_hWnd, IDC_TPSET_MODEL);
    Fill(model, kPrinterModelRows, 29);
    ::SendMessage(model, CB_SETCURSEL, static_cast<WPARAM>(m_nModel >= 0 && m_nModel < 29 ? m_nModel : -1), 0);
    HWND speed = ::GetDlgItem(m_hWnd, IDC_TPSET_SPEED);
    for (long baud : kBaudTable) {
        char text[16];
        std::snprintf(text, sizeof text, "%ld", baud);
        ::SendMessage(speed, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    ::SendMessage(speed, CB_SETCURSEL, static_cast<WPARAM>(m_nSpeed), 0);
    static const char* const kBits[] = {"８ビット", "７ビット"};
    HWND data = ::GetDlgItem(m_hWnd, IDC_TPSET_DATA);
    Fill(data, kBits, 2);
    ::SendMessage(data, CB_SETCURSEL, static_cast<WPARAM>(m_nDataBits), 0);
    Fill(::GetDlgItem(m_hWnd, IDC_TPSET_WIDTH), kPaperWidthRows, 5);
    Fill(::GetDlgItem(m_hWnd, IDC_TPSET_HEIGHT), kPaperHeightRows, 9);
    ::SendMessage(::GetDlgItem(m_hWnd, IDC_TPSET_WIDTH), CB_SETCURSEL,
                  static_cast<WPARAM>(PaperWidthRow(m_nPaperWidth)), 0);
    ::SendMessage(::GetDlgItem(m_hWnd, IDC_TPSET_HEIGHT), CB_SETCURSEL,
                  static_cast<WPARAM>(PaperHeightRow(m_nPaperHeight)), 0);

    m_Rows = BuildOutputRows(ProbeSources());
    HWND output = ::GetDlgItem(m_hWnd, IDC_TPSET_OUTPUT);
    for (const PrinterOutputRow& r : m_Rows)
        ::SendMessage(output, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(r.text.c_str()));
    const int row = SelectOutputRow(m_Rows, &m_dwPort);
    ::SendMessage(output, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
    UpdateEnables();
    m_nSpeechMode = 1;
}

void CTenjiPrinterSetDlg::UpdateEnables() {
    const int outRow = Row(IDC_TPSET_OUTPUT);
    const DWORD port = outRow >= 0 && outRow < static_cast<int>(m_Rows.size()) ? m_Rows[outRow].port : m_dwPort;
    const bool serial = port >= 1 && port < kPortDriver;
    for (int id : {IDC_TPSET_GROUP, IDC_TPSET_SPEED_LABEL, IDC_TPSET_SPEED, IDC_TPSET_DATA_LABEL, IDC_TPSET_DATA})
        ::EnableWindow(::GetDlgItem(m_hWnd, id), serial);
    const int model = Row(IDC_TPSET_MODEL) >= 0 ? Row(IDC_TPSET_MODEL) : m_nModel;
    const bool paper = HasPaperSize(model);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_TPSET_WIDTH), paper);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_TPSET_HEIGHT), paper);
    // A letter of a disabled list is refused like an unknown one.
    m_Controls = {{IDC_TPSET_MODEL, 'T', ""},
                  {IDC_TPSET_OUTPUT, 'O', ""},
                  {IDC_TPSET_SPEED, serial ? 'S' : '\0', ""},
                  {IDC_TPSET_DATA, serial ? 'D' : '\0', ""},
                  {IDC_TPSET_WIDTH, paper ? 'W' : '\0', ""},
                  {IDC_TPSET_HEIGHT, paper ? 'H' : '\0', ""}};
}

CWnd* CTenjiPrinterSetDlg::FirstFocus() { return GetDlgItem(IDC_TPSET_MODEL); }

void CTenjiPrinterSetDlg::OnSelchangeModel() {
    UpdateEnables();
    VoiceFocus();
}

void CTenjiPrinterSetDlg::OnSelchangeOutput() {
    UpdateEnables();
    VoiceFocus();
}

void CTenjiPrinterSetDlg::OnSelchangeValue() { VoiceFocus(); }

void CTenjiPrinterSetDlg::OnOK() {
    const int outRow = Row(IDC_TPSET_OUTPUT);
    const int model = Row(IDC_TPSET_MODEL) >= 0 ? Row(IDC_TPSET_MODEL) : m_nModel;
    if (const SettingsRefusal* refusal = CheckPrinterSettings(m_Rows, outRow, model)) {
        theApp.SetMessageBoxText(theApp.IsDialogDoVoice(0) ? refusal->spoken : "", refusal->display);
        CWnd* main = AfxGetMainWnd();
        ::MessageBox(main ? main->m_hWnd : m_hWnd, refusal->text, "エラー", MB_OK | MB_ICONSTOP);
        theApp.ClearMessageBoxText();
        if (!::IsWindow(m_hWnd)) return;
        ::SetActiveWindow(m_hWnd);
        GotoDlgCtrl(GetDlgItem(IDC_TPSET_OUTPUT));
        return;
    }
    m_dwPort = m_Rows[static_cast<std::size_t>(outRow)].port;
    m_nModel = model;
    if (Row(IDC_TPSET_SPEED) >= 0) m_nSpeed = Row(IDC_TPSET_SPEED);
    if (Row(IDC_TPSET_DATA) >= 0) m_nDataBits = Row(IDC_TPSET_DATA);
    if (Row(IDC_TPSET_WIDTH) >= 0) m_nPaperWidth = PaperWidthOfRow(Row(IDC_TPSET_WIDTH));
    if (Row(IDC_TPSET_HEIGHT) >= 0) m_nPaperHeight = PaperHeightOfRow(Row(IDC_TPSET_HEIGHT));
    EndDialog(IDOK);
}

void CTenjiPrinterSetDlg::OnFocusChanged(HWND from, HWND to) {
    CVoicedDialog::OnFocusChanged(from, to);
    switch (to ? ::GetDlgCtrlID(to) : 0) {
    case IDC_TPSET_MODEL: m_nSpeechMode = 2; break;
    case IDC_TPSET_OUTPUT: m_nSpeechMode = 3; break;
    case IDC_TPSET_SPEED: m_nSpeechMode = 4; break;
    case IDC_TPSET_DATA: m_nSpeechMode = 5; break;
    case IDC_TPSET_WIDTH: m_nSpeechMode = 6; break;
    case IDC_TPSET_HEIGHT: m_nSpeechMode = 7; break;
    default: break;
    }
}

void CTenjiPrinterSetDlg::SpeakGuide() {
    HWND focus = ::GetFocus();
    PrinterSetControl control = PrinterSetControl::kModel;
    int paper = 0;
    DWORD port = 0;
    bool known = true;
    switch (focus ? ::GetDlgCtrlID(focus) : 0) {
    case IDOK: control = PrinterSetControl::kOk; break;
    case IDCANCEL: control = PrinterSetControl::kCancel; break;
    case IDC_TPSET_MODEL: control = PrinterSetControl::kModel; break;
    case IDC_TPSET_SPEED: control = PrinterSetControl::kSpeed; break;
    case IDC_TPSET_DATA: control = PrinterSetControl::kDataBits; break;
    case IDC_TPSET_OUTPUT: {
        control = PrinterSetControl::kOutput;
        const int row = Row(IDC_TPSET_OUTPUT);
        if (row >= 0 && row < static_cast<int>(m_Rows.size())) port = m_Rows[static_cast<std::size_t>(row)].port;
        break;
    }
    case IDC_TPSET_WIDTH:
        control = PrinterSetControl::kWidth;
        paper = PaperWidthOfRow(Row(IDC_TPSET_WIDTH));
        break;
    case IDC_TPSET_HEIGHT:
        control = PrinterSetControl::kHeight;
        paper = PaperHeightOfRow(Row(IDC_TPSET_HEIGHT));
        break;
    default: known = false; break;
    }
    const std::string rowText = known && focus ? RowText(::GetDlgCtrlID(focus)) : std::string();
    FocusTexts t;
    if (known) t = PrinterSetFocusTexts(m_nSpeechMode, control, rowText, port, paper);
    m_nSpeechMode = 0;
    m_strShown.clear();
    if (t.spoken.empty()) return;
    if (theApp.IsDialogDoVoice(0)) {
        DialogServices().Stop();
        DialogServices().SpeakMixed(t.spoken, 0, 0);
    }
    m_strShown = t.display;
}

void CTenjiPrinterSetDlg::SpeakFocus() {
    if (!m_strShown.empty()) DialogServices().ShowText(m_strShown, 0, 0, 0);
}

BOOL CTenjiPrinterSetDlg::PreTranslateMessage(MSG* msg) {
    const bool key = msg->message == WM_KEYDOWN || msg->message == WM_KEYUP;
    HWND focus = ::GetFocus();
    const int id = focus && ::IsChild(m_hWnd, focus) ? ::GetDlgCtrlID(focus) : 0;
    const bool onList = id == IDC_TPSET_MODEL || id == IDC_TPSET_OUTPUT || id == IDC_TPSET_SPEED ||
                        id == IDC_TPSET_DATA || id == IDC_TPSET_WIDTH || id == IDC_TPSET_HEIGHT;
    // Enter moves on to the next control, except on the buttons.
    if (id != 0 && id != IDOK && id != IDCANCEL && msg->wParam == VK_RETURN) {
        if (key) {
            if (msg->message == WM_KEYDOWN) NextDlgCtrl();
            return TRUE;
        }
        if (msg->message == WM_CHAR) return TRUE;
    }
    if (onList && msg->wParam == VK_SPACE) {
        const bool shift = Held(VK_SHIFT), ctrl = Held(VK_CONTROL), alt = Held(VK_MENU);
        const bool modeCycle = shift && ctrl && !alt;
        if (!modeCycle && (shift || ctrl || alt || theApp.m_nInputMode > 5 || msg->lParam == 1)) {
            if (key) {
                const int row = Row(id);
                const int count = static_cast<int>(::SendMessage(focus, CB_GETCOUNT, 0, 0));
                if (row + 1 < count) {
                    if (msg->message == WM_KEYDOWN) ::SendMessage(focus, WM_KEYDOWN, VK_DOWN, 0);
                } else if (msg->message == WM_KEYDOWN) {
                    DialogServices().PlayBeep(1, 1);
                }
                return TRUE;
            }
            if (msg->message == WM_CHAR) return TRUE;
        }
    }
    return CVoicedDialog::PreTranslateMessage(msg);
}
