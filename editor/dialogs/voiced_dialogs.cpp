#include "editor/dialogs/voiced_dialogs.h"

#include "editor/app/doc_file_dlg.h"
#include "editor/app/tav_app.h"
#include "editor/dialogs/device_setting_dlg.h"
#include "editor/dialogs/dialog_layouts.h"
#include "editor/dialogs/doc_file_dialog.h"
#include "editor/doc/tenji_buffer.h"
#include "platform/afx/winapp.h"

void RegisterVoicedDialogs() {
    RegisterDialogLayouts();
    CDocFileDlg::SetRunner(RunDocFileDialog);
    RegisterDeviceSettingDialogs();
}

int RunDocFileDialog(CDocFileDlg& request) {
    CDocFileVoicedDlg dlg(AfxGetMainWnd());
    dlg.m_nMode = request.m_nMode;
    // Opening starts in the base folder with an empty name; saving with the
    // document's own path.
    dlg.m_strFileName = request.m_nMode <= 2 ? std::string() : request.m_strPath;
    dlg.m_nFileType = request.m_nFileType;
    if (dlg.DoModal() != IDOK || dlg.m_strResult.empty()) return IDCANCEL;
    request.m_nFileType = dlg.m_nFileType;
    // A chosen file whose real name Shift-JIS cannot hold is opened and
    // saved by that name.
    if (FileSystemPath(dlg.m_strResult) != dlg.m_strResultFs) SetFileSystemPath(dlg.m_strResult, dlg.m_strResultFs);
    request.SetResult(dlg.m_strResult);
    return IDOK;
}
