#include "editor/dialogs/printer_select_dlg.h"

#include <cctype>

#include "editor/app/tav_app.h"
#include "platform/afx/msgbox.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/win/win.h"

namespace {

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

const DialogTemplate kPrinterSelect = {
    IDD_PRINTER_SELECT,
    "墨字プリンタの設定",
    RECT{0, 0, 393, 170},
    kDialogStyle,
    {
        {WC_BUTTON, IDC_STATIC, "プリンタ", RECT{10, 10, 382, 124}, BS_GROUPBOX},
        {WC_STATIC, IDC_STATIC, "名前(&N):", RECT{20, 32, 66, 44}, 0},
        {WC_COMBOBOX, IDC_PRINTER_NAME, "", RECT{70, 28, 345, 127}, CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP},
        {WC_STATIC, IDC_STATIC, "状態:", RECT{20, 58, 66, 70}, 0},
        {WC_STATIC, IDC_PRINTER_STATE, "", RECT{70, 58, 367, 70}, 0},
        {WC_STATIC, IDC_STATIC, "種類:", RECT{20, 80, 66, 92}, 0},
        {WC_STATIC, IDC_PRINTER_KIND, "", RECT{70, 80, 367, 92}, 0},
        {WC_STATIC, IDC_STATIC, "場所:", RECT{20, 100, 66, 112}, 0},
        {WC_STATIC, IDC_PRINTER_LOCATION, "", RECT{70, 100, 367, 112}, 0},
        {WC_BUTTON, IDOK, "OK", RECT{117, 138, 192, 159}, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, IDCANCEL, "ｷｬﾝｾﾙ", RECT{201, 138, 276, 159}, BS_PUSHBUTTON | WS_TABSTOP},
    },
};

bool Voice() { return theApp.IsDialogDoVoice(0) != 0; }

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CPrinterSelectDlg, CVoicedDialog)
    ON_CBN_SELCHANGE(IDC_PRINTER_NAME, OnSelchangeName)
END_MESSAGE_MAP()

CPrinterSelectDlg::CPrinterSelectDlg(CWnd* parent) : CVoicedDialog(IDD_PRINTER_SELECT, parent) {
    AfxRegisterDialogLayout(kPrinterSelect.id, &kPrinterSelect);
    m_Controls = {{IDC_PRINTER_NAME, 'N', ""}};
    m_strTitleReading = "ｽﾐｼﾞ ﾌﾟﾘﾝﾀﾉ ｾｯﾃｲ";
}

std::string CPrinterSelectDlg::StateText(const plat::PrinterInfo& p) {
    std::string text = p.isDefault ? "通常使うﾌﾟﾘﾝﾀ " : "";
    if (p.paused) {
        if (p.jobs > 0)
            text += " 一時停止中 - 印刷待ちﾄﾞｷｭﾒﾝﾄ " + std::to_string(p.jobs) + "個";
        else
            text += " 一時停止中";
    } else {
        text += p.offline ? " ｵﾌﾗｲﾝ" : " ｵﾝﾗｲﾝ";
    }
    return text;
}

std::string CPrinterSelectDlg::KindText(const plat::PrinterInfo& p) {
    return p.network ? "ﾈｯﾄﾜｰｸ ﾌﾟﾘﾝﾀ" : "ﾛｰｶﾙ ﾌﾟﾘﾝﾀ";
}

int CPrinterSelectDlg::Selected() const {
    HWND combo = ::GetDlgItem(m_hWnd, IDC_PRINTER_NAME);
    return combo ? static_cast<int>(::SendMessage(combo, CB_GETCURSEL, 0, 0)) : -1;
}

void CPrinterSelectDlg::Fail(const std::string& spoken, const char* text, const char* caption, UINT icon) {
    theApp.SetMessageBoxTextStr(Voice() ? spoken : std::string(), spoken);
    CWnd* main = AfxGetMainWnd();
    ::MessageBox(main ? main->m_hWnd : m_hWnd, text, caption, MB_OK | icon);
    theApp.ClearMessageBoxText();
    if (!::IsWindow(m_hWnd)) return;
    ::SetActiveWindow(m_hWnd);
    EndDialog(IDCANCEL);
}

void CPrinterSelectDlg::SetUpDialog() {
    SetWindowText("墨字プリンタの設定");
    DialogServices().SwitchImeOff(::GetDlgItem(m_hWnd, IDC_PRINTER_NAME));
    std::string error;
    auto printers = plat::EnumPrinters(&error);
    if (!printers) {
        Fail(error, error.c_str(), "プリンタ情報取得失敗", MB_ICONINFORMATION);
        return;
    }
    if (printers->empty()) {
        Fail("ﾌﾟﾘﾝﾀｶﾞ ｿﾝｻﾞｲｼﾏｾﾝ", "プリンタが存在しません", "エラー", MB_ICONSTOP);
        return;
    }
    m_Printers = std::move(*printers);
    HWND combo = ::GetDlgItem(m_hWnd, IDC_PRINTER_NAME);
    int byName = -1, byDefault = -1;
    for (std::size_t i = 0; i < m_Printers.size(); ++i) {
        ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m_Printers[i].name.c_str()));
        if (m_Printers[i].name == m_strName) byName = static_cast<int>(i);  // the last of equal names
        if (m_Printers[i].isDefault && byDefault < 0) byDefault = static_cast<int>(i);
    }
    const int row = byName >= 0 ? byName : byDefault >= 0 ? byDefault : 0;
    ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
    ShowPrinterInfo(row);
    DialogServices().SuppressReader(1);
}

CWnd* CPrinterSelectDlg::FirstFocus() { return GetDlgItem(IDC_PRINTER_NAME); }

void CPrinterSelectDlg::ShowPrinterInfo(int row) {
    // The list is asked again: a printer may have changed its state since
    // the dialog opened. The row's printer is found by its name, as the
    // service may list its printers in another order now.
    const bool known = row >= 0 && row < static_cast<int>(m_Printers.size());
    if (known) {
        // Printers of one name are told apart by their order among them.
        const std::string& name = m_Printers[row].name;
        int nth = 0;
        for (int i = 0; i < row; ++i) nth += m_Printers[i].name == name ? 1 : 0;
        if (auto fresh = plat::EnumPrinters()) {
            for (const plat::PrinterInfo& p : *fresh) {
                if (p.name != name || nth-- > 0) continue;
                m_Printers[row] = p;
                break;
            }
        }
    }
    SetDlgItemText(IDC_PRINTER_STATE, known ? StateText(m_Printers[row]).c_str() : "");
    SetDlgItemText(IDC_PRINTER_KIND, known ? KindText(m_Printers[row]).c_str() : "");
    SetDlgItemText(IDC_PRINTER_LOCATION, known ? m_Printers[row].location.c_str() : "");
}

void CPrinterSelectDlg::OnSelchangeName() {
    const int row = Selected();
    if (row < 0) return;
    ShowPrinterInfo(row);
    VoiceFocus();
}

void CPrinterSelectDlg::OnOK() {
    const int row = Selected();
    if (row < 0 || row >= static_cast<int>(m_Printers.size())) return;
    m_strName = m_Printers[row].name;
    EndDialog(IDOK);
}

void CPrinterSelectDlg::SpeakGuide() {
    HWND focus = ::GetFocus();
    const int id = focus ? ::GetDlgCtrlID(focus) : 0;
    std::string text;
    if (id == IDOK) {
        text = "ｵｰｹｰ";
    } else if (id == IDCANCEL) {
        text = "ｷｬﾝｾﾙ";
    } else if (id == IDC_PRINTER_NAME) {
        const int row = Selected();
        if (row >= 0 && row < static_cast<int>(m_Printers.size()))
            text = "ﾅﾏｴ  n " + m_Printers[row].name + " " + FieldText(IDC_PRINTER_LOCATION) + " " +
                   FieldText(IDC_PRINTER_STATE);
    }
    if (!text.empty() && Voice()) {
        DialogServices().Stop();
        DialogServices().Speak(text, 1);
    }
}

void CPrinterSelectDlg::SpeakFocus() {
    HWND focus = ::GetFocus();
    const int id = focus ? ::GetDlgCtrlID(focus) : 0;
    std::string text;
    if (id == IDOK) {
        text = "ｵｰｹｰ";
    } else if (id == IDCANCEL) {
        text = "ｷｬﾝｾﾙ";
    } else if (id == IDC_PRINTER_NAME) {
        const int row = Selected();
        if (row >= 0 && row < static_cast<int>(m_Printers.size()))
            text = "ﾅﾏｴ  n  " + m_Printers[row].name + " " + Lower(FieldText(IDC_PRINTER_LOCATION)) + " " +
                   FieldText(IDC_PRINTER_STATE);
    }
    if (!text.empty()) DialogServices().ShowText(text, 0, 0, 0);
}

BOOL CPrinterSelectDlg::PreTranslateMessage(MSG* msg) {
    const bool key = msg->message == WM_KEYDOWN || msg->message == WM_KEYUP;
    HWND combo = ::GetDlgItem(m_hWnd, IDC_PRINTER_NAME);
    const bool shiftCtrl = (::GetKeyState(VK_SHIFT) & 0x8000) && (::GetKeyState(VK_CONTROL) & 0x8000);
    if (combo && ::GetFocus() == combo && msg->wParam == VK_SPACE && !shiftCtrl &&
        (theApp.m_nInputMode >= 6 || msg->lParam == 1)) {
        // Space steps to the next printer; the last one refuses.
        if (key) {
            const int row = Selected();
            const int count = static_cast<int>(::SendMessage(combo, CB_GETCOUNT, 0, 0));
            if (row >= 0 && row + 1 < count) {
                if (msg->message == WM_KEYDOWN) ::SendMessage(combo, WM_KEYDOWN, VK_DOWN, 0);
            } else if (row >= 0 && msg->message == WM_KEYDOWN) {
                DialogServices().PlayBeep(1, 1);
            }
            return TRUE;
        }
        if (msg->message == WM_CHAR) return TRUE;
    }
    return CVoicedDialog::PreTranslateMessage(msg);
}
