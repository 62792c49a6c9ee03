#include "editor/dialogs/tenji_print_dlg.h"

#include "editor/app/tav_app.h"
#include "editor/dialogs/print_error_dlg.h"
#include "editor/transfer/serial_port.h"
#include "platform/afx/winapp.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/win/clock.h"
#include "platform/win/win.h"

namespace {

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | DS_MODALFRAME;

const DialogTemplate kTenjiPrint = {
    IDD_TENJI_PRINT,
    "点字印刷中",
    RECT{0, 0, 260, 150},
    kDialogStyle,
    {
        {WC_STATIC, IDC_STATIC, "点字プリンタ名", RECT{12, 12, 110, 24}, 0},
        {WC_STATIC, IDC_TPRINT_MODEL, "", RECT{115, 12, 250, 24}, 0},
        {WC_STATIC, IDC_STATIC, "印刷頁", RECT{12, 36, 110, 48}, 0},
        {WC_STATIC, IDC_TPRINT_PAGE, "(1/1)", RECT{115, 36, 250, 48}, 0},
        {WC_STATIC, IDC_STATIC, "部数", RECT{12, 58, 110, 70}, 0},
        {WC_STATIC, IDC_TPRINT_COPY, "(1/1)", RECT{115, 58, 250, 70}, 0},
        {WC_STATIC, IDC_TPRINT_STATUS, "出力中...", RECT{12, 82, 250, 94}, 0},
        {WC_BUTTON, IDCANCEL, "印刷中止", RECT{90, 110, 170, 132}, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    },
};

}  // namespace

BEGIN_MESSAGE_MAP(CTenjiPrintDlg, CDialog)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_COMM_BYTE, OnSerialFlow)
    ON_MESSAGE(WM_COMM_LINE_CTS, OnLineCts)
    ON_MESSAGE(WM_TPRINT_USB, OnUsbStep)
    ON_MESSAGE(WM_TPRINT_QUEUED, OnQueuedPrint)
    ON_MESSAGE(WM_TPRINT_CELLS, OnCellPrint)
END_MESSAGE_MAP()

CTenjiPrintDlg::CTenjiPrintDlg(const BraillePrinterSettings& settings, TenjiTextConverter* converter, CWnd* parent)
    : CDialog(IDD_TENJI_PRINT, parent), m_pRun(std::make_unique<CTenjiPrintRun>(*this, settings, converter)) {
    AfxRegisterDialogLayout(kTenjiPrint.id, &kTenjiPrint);
}

CTenjiPrintDlg::~CTenjiPrintDlg() = default;

BOOL CTenjiPrintDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_pRun->OnInitDialog();
    return TRUE;
}

void CTenjiPrintDlg::OnCancel() { m_pRun->OnCancel(); }

// Enter on the stop button stops the job; the run ends the dialog itself.
void CTenjiPrintDlg::OnOK() { m_pRun->OnCancel(); }

BOOL CTenjiPrintDlg::PreTranslateMessage(MSG* msg) {
    // The input method's process key becomes the conversion key, as in the
    // editor's message window.
    if (theApp.IsImeProcessKey(msg)) {
        if (msg->message == WM_KEYDOWN) ::PostMessage(m_hWnd, WM_KEYDOWN, VK_CONVERT, msg->lParam);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

void CTenjiPrintDlg::OnTimer(UINT_PTR id) {
    if (id == kTPrintTimer && ::IsWindowVisible(m_hWnd)) m_pRun->OnTimer(kTPrintTimer);
}

void CTenjiPrintDlg::OnDestroy() {
    if (m_bDestroyed) return;
    m_bDestroyed = true;
    m_pRun->OnDestroy();
    StopTimer();
}

LRESULT CTenjiPrintDlg::OnSerialFlow(WPARAM wParam, LPARAM) { return m_pRun->OnSerialFlow(wParam); }
LRESULT CTenjiPrintDlg::OnLineCts(WPARAM, LPARAM) { return 0; }
LRESULT CTenjiPrintDlg::OnUsbStep(WPARAM wParam, LPARAM lParam) { return m_pRun->OnUsbStep(wParam, lParam); }
LRESULT CTenjiPrintDlg::OnQueuedPrint(WPARAM, LPARAM) { return m_pRun->OnQueuedPrint(); }
LRESULT CTenjiPrintDlg::OnCellPrint(WPARAM, LPARAM) { return m_pRun->OnCellPrint(); }

// ---- what the run asks of the dialog -------------------------------------------

void CTenjiPrintDlg::Post(UINT message, WPARAM wParam, LPARAM lParam) { ::PostMessage(m_hWnd, message, wParam, lParam); }

void CTenjiPrintDlg::StartTimer() {
    if (!m_nTimer) m_nTimer = ::SetTimer(m_hWnd, kTPrintTimer, kTPrintTimerMs);
}

void CTenjiPrintDlg::StopTimer() {
    if (m_nTimer && ::IsWindow(m_hWnd)) ::KillTimer(m_hWnd, kTPrintTimer);
    m_nTimer = 0;
}

bool CTenjiPrintDlg::DispatchOne() {
    MSG msg;
    if (!::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (msg.message == WM_QUIT) {
        // The program's end waits until the job is over.
        ::PostQuitMessage(static_cast<int>(msg.wParam));
        return false;
    }
    if (!AfxPreTranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    return true;
}

void CTenjiPrintDlg::Sleep(DWORD ms) { ::Sleep(ms); }

void CTenjiPrintDlg::SetStatus(const std::string& text) {
    if (::IsWindow(m_hWnd)) SetDlgItemText(IDC_TPRINT_STATUS, text.c_str());
}

void CTenjiPrintDlg::SetCounters(const std::string& page, const std::string& copy) {
    if (!::IsWindow(m_hWnd)) return;
    SetDlgItemText(IDC_TPRINT_PAGE, page.c_str());
    SetDlgItemText(IDC_TPRINT_COPY, copy.c_str());
}

void CTenjiPrintDlg::ShowModel(const std::string& name) {
    if (::IsWindow(m_hWnd)) SetDlgItemText(IDC_TPRINT_MODEL, name.c_str());
}

void CTenjiPrintDlg::Speak(const std::string& text) { theApp.m_Speech.Speak(text.c_str(), 1); }

void CTenjiPrintDlg::ShowOnDisplay(const std::string& text) { theApp.m_Pin.ShowText(text, 0, 0, 0); }

void CTenjiPrintDlg::Beep() { theApp.PlayBeep(0, 0); }

bool CTenjiPrintDlg::DialogVoices() { return theApp.IsDialogDoVoice(0) != 0; }

bool CTenjiPrintDlg::ScreenReaderRuns() { return theApp.FindExcuteScreenReader() != 0; }

int CTenjiPrintDlg::Box(const PrintBox& box, UINT type) {
    theApp.SetMessageBoxTextStr(box.spoken, box.display);
    CWnd* main = AfxGetMainWnd();
    const int answer = ::MessageBox(main ? main->m_hWnd : m_hWnd, box.text.c_str(), box.caption.c_str(), type);
    theApp.ClearMessageBoxText();
    if (::IsWindow(m_hWnd)) ::SetActiveWindow(m_hWnd);
    return answer;
}

bool CTenjiPrintDlg::Confirm(const PrintBox& box) { return Box(box, MB_OKCANCEL | MB_ICONINFORMATION) == IDOK; }

void CTenjiPrintDlg::Notice(const PrintBox& box, bool error) {
    Box(box, MB_OK | (error ? MB_ICONSTOP : MB_ICONINFORMATION));
}

bool CTenjiPrintDlg::ReportErrors(int side, const std::vector<PrintErrorRecord>& errors) {
    CPrintErrorDlg dlg(this);
    dlg.m_nSide = side;
    dlg.m_pErrors = &errors;
    const INT_PTR result = dlg.DoModal();
    if (::IsWindow(m_hWnd)) ::SetActiveWindow(m_hWnd);
    return result == IDOK;
}

int CTenjiPrintDlg::DisplayPort() {
    if (!theApp.m_Pin.FindDriver()) return 0;
    int model = 0, port = 0;
    if (!theApp.m_Pin.QueryDevice(&model, &port)) return 0;
    return port;
}

void CTenjiPrintDlg::SuspendDisplay(bool release) { theApp.m_Pin.Suspend(release ? 1 : 0, 1); }

void CTenjiPrintDlg::End(int result) {
    if (::IsWindow(m_hWnd)) EndDialog(result == kPrintOk ? IDOK : IDCANCEL);
}

bool CTenjiPrintDlg::AtFamilyPc() { return theApp.m_bPc98 == 0; }
