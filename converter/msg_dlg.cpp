#include "converter/msg_dlg.h"

#include "converter/lom_layouts.h"

BEGIN_MESSAGE_MAP(CMsgDlg, CDialog)
    ON_WM_CLOSE()
    ON_WM_MOVE()
    ON_WM_NCHITTEST()
END_MESSAGE_MAP()

CMsgDlg::CMsgDlg() : CDialog(IDD_LOM_MSG) { RegisterLomDialogLayouts(); }

BOOL CMsgDlg::Create(CWnd* parent) { return CDialog::Create(IDD_LOM_MSG, parent); }

void CMsgDlg::SetTexts(const std::string& first, const std::string& second, BOOL cancelEnabled) {
    SetDlgItemText(IDC_MSG_FIRST_LINE, first.c_str());
    SetDlgItemText(IDC_MSG_SECOND_LINE, second.c_str());
    if (CWnd* stop = GetDlgItem(IDCANCEL)) stop->EnableWindow(cancelEnabled);
}

BOOL CMsgDlg::PreTranslateMessage(MSG* msg) {
    if (!m_hWnd || (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)))
        return CDialog::PreTranslateMessage(msg);
    if (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP || msg->message == WM_CHAR) {
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE)
            PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

void CMsgDlg::OnCancel() {
    CWnd* stop = GetDlgItem(IDCANCEL);
    if (!stop || !stop->IsWindowEnabled()) return;
    if (CWnd* parent = GetParent()) parent->PostMessage(WM_KEYDOWN, VK_ESCAPE, 1);
}

void CMsgDlg::OnMove(int x, int y) {
    CDialog::OnMove(x, y);
    if (CWnd* parent = GetParent()) parent->SetFocus();
}
