#include "editor/dialogs/print_error_dlg.h"

#include "editor/app/tav_app.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/win/win.h"

namespace {

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

const DialogTemplate kPrintError = {
    IDD_PRINT_ERROR,
    "印刷エラー報告",
    RECT{0, 0, 281, 167},
    kDialogStyle,
    {
        {WC_STATIC, IDC_PRINT_ERROR_SUMMARY, "", RECT{10, 10, 270, 22}, 0},
        {WC_STATIC, IDC_STATIC, "エラー箇所(&P)", RECT{10, 33, 73, 45}, 0},
        {WC_LISTBOX, IDC_PRINT_ERROR_LIST, "", RECT{10, 51, 169, 156}, LBS_NOTIFY | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, IDOK, "次ページ印刷(&N)", RECT{178, 51, 270, 72}, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, IDCANCEL, "印刷中止(&C)", RECT{178, 75, 270, 96}, BS_PUSHBUTTON | WS_TABSTOP},
    },
};

const std::vector<PrintErrorRecord> kNoErrors;

bool Held(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

}  // namespace

BEGIN_MESSAGE_MAP(CPrintErrorDlg, CVoicedDialog)
    ON_LBN_SELCHANGE(IDC_PRINT_ERROR_LIST, OnSelchangeList)
END_MESSAGE_MAP()

CPrintErrorDlg::CPrintErrorDlg(CWnd* parent) : CVoicedDialog(IDD_PRINT_ERROR, parent) {
    AfxRegisterDialogLayout(kPrintError.id, &kPrintError);
    m_Controls = {{IDC_PRINT_ERROR_LIST, 'P', ""}, {IDOK, 'N', ""}, {IDCANCEL, 'C', ""}};
}

const std::vector<PrintErrorRecord>& CPrintErrorDlg::Errors() const { return m_pErrors ? *m_pErrors : kNoErrors; }

int CPrintErrorDlg::Selected() const {
    HWND list = ::GetDlgItem(m_hWnd, IDC_PRINT_ERROR_LIST);
    const int row = list ? static_cast<int>(::SendMessage(list, LB_GETCURSEL, 0, 0)) : -1;
    return row >= 0 && row < m_nCount ? row : -1;
}

bool CPrintErrorDlg::ListFocused() const {
    HWND focus = ::GetFocus();
    return focus && focus == ::GetDlgItem(m_hWnd, IDC_PRINT_ERROR_LIST);
}

void CPrintErrorDlg::SetUpDialog() {
    HWND list = ::GetDlgItem(m_hWnd, IDC_PRINT_ERROR_LIST);
    DialogServices().SwitchImeOff(list);
    const std::vector<PrintErrorRecord>& errors = Errors();
    m_nCount = static_cast<int>(errors.size());
    SetDlgItemText(IDC_PRINT_ERROR_SUMMARY, ErrorSummaryText(m_nSide, m_nCount).c_str());
    for (const PrintErrorRecord& e : errors) {
        const std::string row = ErrorRowText(e);
        ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
    }
    m_nSpeechMode = 1;
}

CWnd* CPrintErrorDlg::FirstFocus() { return GetDlgItem(IDC_PRINT_ERROR_LIST); }

void CPrintErrorDlg::OnFocusChanged(HWND from, HWND to) {
    CVoicedDialog::OnFocusChanged(from, to);
    m_nSpeechMode = 2;
}

void CPrintErrorDlg::OnSelchangeList() { VoiceFocus(); }

std::string CPrintErrorDlg::FocusText(bool spoken) const {
    HWND focus = ::GetFocus();
    switch (focus ? ::GetDlgCtrlID(focus) : 0) {
    case IDOK: return kErrorOkSpeech;
    case IDCANCEL: return kErrorCancelSpeech;
    case IDC_PRINT_ERROR_LIST:
        return spoken ? ErrorListSpeech(m_nSide, Errors(), Selected(), m_nSpeechMode)
                      : ErrorListDisplay(m_nSide, Errors(), Selected());
    default: return {};
    }
}

void CPrintErrorDlg::SpeakGuide() {
    const std::string text = FocusText(true);
    m_nSpeechMode = 0;
    if (!text.empty() && theApp.IsDialogDoVoice(0)) {
        DialogServices().Stop();
        DialogServices().SpeakMixed(text, 0, 1);
    }
}

void CPrintErrorDlg::SpeakFocus() {
    const std::string text = FocusText(false);
    if (!text.empty()) DialogServices().ShowText(text, 0, 0, 0);
}

BOOL CPrintErrorDlg::PreTranslateMessage(MSG* msg) {
    const bool key = msg->message == WM_KEYDOWN || msg->message == WM_KEYUP;
    if (key && msg->wParam == VK_SPACE && ListFocused()) {
        const bool shift = Held(VK_SHIFT), ctrl = Held(VK_CONTROL), alt = Held(VK_MENU);
        const bool modeCycle = shift && ctrl && !alt;
        // Space from the display, with a modifier or under a full-key method
        // steps to the next error; the last one refuses.
        if (!modeCycle && (shift || ctrl || alt || theApp.m_nInputMode > 5 || msg->lParam == 1)) {
            if (msg->message == WM_KEYDOWN) {
                const int row = Selected();
                if (row + 1 < m_nCount) {
                    ::SendMessage(::GetDlgItem(m_hWnd, IDC_PRINT_ERROR_LIST), LB_SETCURSEL, static_cast<WPARAM>(row + 1), 0);
                    VoiceFocus();
                } else {
                    DialogServices().PlayBeep(1, 1);
                }
            }
            return TRUE;
        }
    }
    if (msg->message == WM_CHAR && msg->wParam == ' ' && ListFocused() && (theApp.m_nInputMode > 5 || msg->lParam == 1))
        return TRUE;
    return CVoicedDialog::PreTranslateMessage(msg);
}
