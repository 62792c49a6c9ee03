#include "editor/dialogs/toc_method_dlg.h"

#include "platform/afx/dialog.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"

namespace {

constexpr int IDC_TOC_AUTO = 1038;
constexpr int IDC_TOC_HEADINGS = 1039;

const DialogTemplate kTocMethod = {
    IDD_TOC_METHOD,
    "目次作成",
    RECT{0, 0, 300, 120},
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {
        {WC_BUTTON, IDC_STATIC, "処理方法", RECT{10, 6, 200, 80}, BS_GROUPBOX},
        {WC_BUTTON, IDC_TOC_AUTO, "自動解析(&A)", RECT{20, 24, 190, 44}, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, IDC_TOC_HEADINGS, "見出し設定行(&M)", RECT{20, 50, 190, 70}, BS_AUTORADIOBUTTON},
        {WC_BUTTON, IDOK, "OK", RECT{216, 10, 290, 34}, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, IDCANCEL, "ｷｬﾝｾﾙ", RECT{216, 42, 290, 66}, BS_PUSHBUTTON | WS_TABSTOP},
    },
};

}  // namespace

CTocMethodDlg::CTocMethodDlg(CWnd* parent) : CVoicedDialog(IDD_TOC_METHOD, parent) {
    AfxRegisterDialogLayout(IDD_TOC_METHOD, &kTocMethod);
    m_strTitleReading = "ﾓｸｼﾞ ｻｸｾｲ";
    m_Controls = {{IDC_TOC_AUTO, 'A', "ｼﾞﾄﾞｰ ｶｲｾｷ  a"}, {IDC_TOC_HEADINGS, 'M', "ﾐﾀﾞｼ ｾｯﾃｲｷﾞｮｰ  m"}};
}

void CTocMethodDlg::DoDataExchange(CDataExchange* dx) { DDX_Radio(dx, IDC_TOC_AUTO, m_iMethod); }

CWnd* CTocMethodDlg::FirstFocus() { return GetDlgItem(IDC_TOC_AUTO); }
