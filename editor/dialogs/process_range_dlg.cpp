#include "editor/dialogs/process_range_dlg.h"

#include "platform/afx/dialog.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"

namespace {

constexpr int IDC_RANGE_CURSOR = 1034;
constexpr int IDC_RANGE_MARKED = 1035;

const DialogTemplate kProcessRange = {
    IDD_PROCESS_RANGE,
    "頁付け替え",
    RECT{0, 0, 300, 120},
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {
        {WC_BUTTON, IDC_STATIC, "処理範囲", RECT{10, 6, 200, 80}, BS_GROUPBOX},
        {WC_BUTTON, IDC_RANGE_CURSOR, "カーソル以降(&A)", RECT{20, 24, 190, 44}, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, IDC_RANGE_MARKED, "範囲指定(&R)", RECT{20, 50, 190, 70}, BS_AUTORADIOBUTTON},
        {WC_BUTTON, IDOK, "OK", RECT{216, 10, 290, 34}, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, IDCANCEL, "ｷｬﾝｾﾙ", RECT{216, 42, 290, 66}, BS_PUSHBUTTON | WS_TABSTOP},
    },
};

}  // namespace

CProcessRangeDlg::CProcessRangeDlg(CWnd* parent) : CVoicedDialog(IDD_PROCESS_RANGE, parent) {
    AfxRegisterDialogLayout(IDD_PROCESS_RANGE, &kProcessRange);
    m_Controls = {{IDC_RANGE_CURSOR, 'A', "ｶｰｿﾙ ｲｺｰ  a"}, {IDC_RANGE_MARKED, 'R', "ﾊﾝｲ ｼﾃｲ  r"}};
}

void CProcessRangeDlg::DoDataExchange(CDataExchange* dx) { DDX_Radio(dx, IDC_RANGE_CURSOR, m_iRange); }

void CProcessRangeDlg::SetUpDialog() {
    m_strTitle = m_bToc ? "目次作成" : "頁付け替え";
    m_strTitleReading = m_bToc ? "ﾓｸｼﾞ ｻｸｾｲ" : "ﾍﾟｰｼﾞ ﾂｹｶｴ";
    SetWindowText(m_strTitle.c_str());
}

CWnd* CProcessRangeDlg::FirstFocus() { return GetDlgItem(IDC_RANGE_CURSOR); }

// The first voicing sets the title reading apart from the choice.
void CProcessRangeDlg::SpeakGuide() {
    const std::string reading = m_strTitleReading;
    if (m_iFirstVoice) m_strTitleReading += "  ";
    CVoicedDialog::SpeakGuide();
    m_strTitleReading = reading;
}
