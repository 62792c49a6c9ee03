// The application's file commands: open a document, and close the active
// document to open another.
#include <cstdio>

#include "editor/app/about_dlg.h"
#include "editor/app/doc_file_dlg.h"
#include "editor/app/doc_texts.h"
#include "editor/app/main_frame.h"
#include "editor/app/tav_app.h"
#include "editor/app/tav_doc.h"
#include "platform/afx/msgbox.h"

BEGIN_MESSAGE_MAP(CTavApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
    ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
    ON_COMMAND(kIdFileLoad, OnFileLoad)
    ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
    ON_COMMAND(kIdPinStartProblem, OnPinStartProblem)
END_MESSAGE_MAP()

void CTavApp::OnPinStartProblem() {
    if (m_nPinProblem == PinProblem::kNone) return;
    const PinProblemText text = PinProblemMessage(m_nPinProblem);
    m_nPinProblem = PinProblem::kNone;
    SetMessageBoxText(IsDialogDoVoice(0) ? text.spoken : "", text.spoken);
    AfxShowMessageBox(m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr, text.shown, "点字ディスプレイ",
                      MB_OK | MB_ICONWARNING);
    ClearMessageBoxText();
}

void CTavApp::OnAppAbout() {
    CAboutDlg dlg;
    dlg.DoModal();
}

void CTavApp::OnFileOpen() {
    m_nOpenFormat = -1;
    CDocFileDlg dlg;
    dlg.m_nMode = CDocFileDlg::kModeOpen;
    dlg.m_strPath = m_strDocumentPath;
    if (dlg.DoModal() == IDOK) {
        if (!dlg.GetPathName().empty()) {
            m_nOpenFormat = dlg.m_nFileType;
            OpenDocumentFile(dlg.GetPathName().c_str());
        }
        return;
    }
    if (m_bQuietFocus && m_pMainWnd) m_pMainWnd->SetFocus();
    m_bQuietFocus = 0;
}

void CTavApp::OnFileLoad() {
    auto* main = dynamic_cast<CMainFrame*>(m_pMainWnd);
    CMDIChildWnd* oldFrame = main ? main->MDIGetActive() : nullptr;
    if (!oldFrame) {
        if (m_pMainWnd) m_pMainWnd->PostMessage(WM_COMMAND, ID_FILE_OPEN, 0);
        return;
    }
    auto* doc = dynamic_cast<CTavDoc*>(oldFrame->GetActiveDocument());
    if (!doc) return;
    const BOOL modified = doc->IsModified();
    const std::string oldPath = doc->GetPathName();
    bool answeredNo = false;
    if (modified) {
        const std::string name = !doc->m_Buffer.m_Path.empty() ? doc->m_Buffer.m_Path : TitleWithoutMark(doc->GetTitle());
        char spoken[600], braille[600], ink[700];
        std::snprintf(spoken, sizeof spoken, "ﾌﾞﾝｼｮ %s ﾜ ｺｰｼﾝｻﾚﾃｲﾏｽ  ﾍﾝｺｰｦ ﾎｿﾞﾝｼﾏｽｶ?", name.c_str());
        std::snprintf(braille, sizeof braille, "ﾌﾞﾝｼｮ %s ﾜ ｺｰｼﾝｻﾚﾃ ｲﾏｽ｡  ﾍﾝｺｰｦ ﾎｿﾞﾝｼﾏｽｶ?", name.c_str());
        std::snprintf(ink, sizeof ink, "文書%sは更新されています。\n変更を保存しますか？", name.c_str());
        SetMessageBoxTextStr(IsDialogDoVoice(0) ? spoken : "", braille);
        const int answer = AfxShowMessageBox(m_pMainWnd->m_hWnd, ink, "保存", MB_YESNOCANCEL | MB_ICONQUESTION);
        ClearMessageBoxText();
        if (answer == IDCANCEL) {
            WriteLog("CTavApp::OnFileLoad() Cancel");
            return;
        }
        if (answer == IDYES) {
            m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS, 0);
            if (doc->IsModified()) {
                m_bQuietFocus = 1;
                m_pMainWnd->SetFocus();
                m_bQuietFocus = 0;
                WriteLog("CTavApp::OnFileLoad() Save Cancel");
                return;
            }
        } else {
            doc->SetModifiedFlag(FALSE);
            answeredNo = true;
            if (!oldPath.empty()) doc->SetPathName("$TAVTEMP$.KQ", FALSE);
        }
    }
    CDocFileDlg dlg;
    dlg.m_nMode = CDocFileDlg::kModeLoad;
    dlg.m_strPath = doc->m_Buffer.m_Path;
    if (dlg.DoModal() == IDOK && !dlg.GetPathName().empty()) {
        const std::string chosen = dlg.GetPathName();
        const std::string oldBufferPath = doc->m_Buffer.m_Path;
        if (OpenDocumentFile(chosen.c_str())) {
            CMDIChildWnd* now = main->MDIGetActive();
            if ((now == oldFrame && chosen != oldBufferPath) || now != oldFrame)
                oldFrame->SendMessage(WM_COMMAND, ID_FILE_CLOSE, 0);
        }
    } else {
        if (answeredNo) {
            if (!oldPath.empty()) doc->SetPathName(oldPath.c_str(), FALSE);
            doc->SetModifiedFlag(TRUE);
        }
        m_bQuietFocus = 1;
        m_pMainWnd->SetFocus();
        m_bQuietFocus = 0;
    }
    WriteLog("CTavApp::OnFileLoad() End");
}
