// The file name dialog.
#include "editor/app/doc_file_dlg.h"

#include "editor/app/tav_app.h"
#include "platform/controls/dialog.h"

namespace {

constexpr int kIdName = 1001;

const char* Caption(int mode) {
    switch (mode) {
    case CDocFileDlg::kModeLoad: return "閉じて開く";
    case CDocFileDlg::kModeSaveAs: return "名前を付けて保存";
    case CDocFileDlg::kModeInsert: return "追加読み込み";
    case CDocFileDlg::kModeSaveRange: return "範囲書き込み";
    case CDocFileDlg::kModeWordFile: return "単語短文ファイル";
    default: return "開く";
    }
}

}  // namespace

int CDocFileDlg::DoModal() {
    DialogTemplate t;
    t.id = 182;
    t.caption = Caption(m_nMode);
    t.rect = {40, 40, 520, 150};
    t.items = {
        {WC_STATIC, IDC_STATIC, "ファイル名(&N):", {12, 16, 120, 36}, SS_LEFT},
        {WC_EDIT, kIdName, "", {124, 12, 468, 36}, ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER},
        {WC_BUTTON, IDOK, "OK", {276, 60, 366, 88}, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, IDCANCEL, "キャンセル", {376, 60, 468, 88}, BS_PUSHBUTTON | WS_TABSTOP},
    };
    std::string result;
    auto proc = [this, &result](HWND dlg, UINT msg, WPARAM wParam, LPARAM) -> INT_PTR {
        if (msg == WM_INITDIALOG) {
            SetDlgItemText(dlg, kIdName, m_strPath.c_str());
            return 1;
        }
        if (msg == WM_COMMAND && LOWORD(wParam) == IDOK) {
            char buf[1024] = {};
            GetDlgItemText(dlg, kIdName, buf, sizeof buf);
            result = buf;
            if (result.empty()) return 1;  // a name is needed
            EndDialog(dlg, IDOK);
            return 1;
        }
        if (msg == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
            EndDialog(dlg, IDCANCEL);
            return 1;
        }
        return 0;
    };
    HWND owner = theApp.m_pMainWnd ? theApp.m_pMainWnd->m_hWnd : nullptr;
    const INT_PTR r = DialogBoxIndirectParam(t, owner, proc, 0);
    if (r != IDOK) return IDCANCEL;
    m_strResult = result;
    return IDOK;
}
