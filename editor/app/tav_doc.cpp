// The editor's document class.
#include "editor/app/tav_doc.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "editor/app/doc_file_dlg.h"
#include "editor/app/doc_texts.h"
#include "editor/app/main_frame.h"
#include "editor/app/tav_app.h"
#include "editor/dialogs/command_menu_dlg.h"
#include "editor/doc/key_tables.h"
#include "editor/speech/pin_messages.h"
#include "platform/afx/msgbox.h"
#include "platform/sys/drives.h"

IMPLEMENT_DYNCREATE(CTavDoc, CDocument)

BEGIN_MESSAGE_MAP(CTavDoc, CDocument)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

namespace {

constexpr int kFormatKanjiText = 14;

// The spoken format menu's items in menu order; the last (the kanji-kana text
// import) only when it is offered.
struct FormatChoice {
    const char* label;
    const char* speech;
    int format;
};
constexpr FormatChoice kFormatChoices[] = {
    {"&1:かなテキスト", "1  ｶﾅ ﾃｷｽﾄ", 9},
    {"&2:書式付きNABCC", "2  ｼｮｼｷﾂｷ NABCC", 7},
    {"&3:NABCC", "3  NABCC", 8},
    {"&4:漢字かなテキスト", "4  ｶﾝｼﾞ ｶﾅ ﾃｷｽﾄ", kFormatKanjiText},
};

bool DisplayInUse() { return theApp.m_Pin.m_nCells != 0; }

void SetBoxTexts(const std::string& spoken) {
    theApp.SetMessageBoxTextStr(theApp.IsDialogDoVoice(0) ? spoken : std::string(),
                                DisplayInUse() ? spoken : std::string());
}

}  // namespace

CTavDoc::CTavDoc() = default;

CTavDoc::~CTavDoc() = default;

BOOL CTavDoc::AttachBuffer() {
    return m_Buffer.Attach(theApp.m_pMainWnd, nullptr) ? TRUE : FALSE;
}

void CTavDoc::CopySettings(bool withInputModes) {
    TenjiSettings s;
    s.inputChars = theApp.m_nInputCharMode;
    s.inputFamily = tenji_mode::FamilyOf(theApp.m_Tenji.m_Mode);
    s.insertMode = theApp.m_bInsertMode;
    s.wordWrap = theApp.m_bWordLap;
    s.maxLine = theApp.m_nMaxLine;
    s.maxCol = theApp.m_nMaxCol;
    s.pageLine = theApp.m_bPageLine;
    s.printerId = theApp.m_nTPrinterID;
    s.printerFiller = theApp.m_nTPrinterFiller;
    s.formAttr = theApp.m_nFormAttr;
    s.revAttr = theApp.m_nRevAttr;
    s.printerPort = theApp.m_nTPrinterPort;
    std::memcpy(s.revMap, theApp.m_byRevMap.data(), sizeof s.revMap);
    m_Buffer.ApplySettings(s, withInputModes);
}

BOOL CTavDoc::OnNewDocument() {
    theApp.WriteLog("CTavDoc::OnNewDocument() Start");
    if (!CDocument::OnNewDocument()) {
        theApp.WriteLog("CDocument::OnNewDocument() Err");
        return FALSE;
    }
    if (!AttachBuffer()) return FALSE;
    CopySettings(true);
    const BOOL ok = m_Buffer.NewDocument("") ? TRUE : FALSE;
    theApp.WriteLog("CTavDoc::OnNewDocument() End");
    return ok;
}

void CTavDoc::ShowFileError(DWORD code, const std::string& path, bool opening, bool retry, int* answer) {
    FileErrorTexts t = MakeFileErrorTexts(code, path, opening);
    if (retry) {
        t.ink += "\n再試行しますか？";
        t.spoken += "  ｻｲｼｺｰｼﾏｽｶ  y/n";
    }
    SetBoxTexts(t.spoken);
    const int r = AfxMessageBox(t.ink, retry ? (MB_YESNO | MB_ICONSTOP) : (MB_OK | MB_ICONSTOP));
    theApp.ClearMessageBoxText();
    if (answer) *answer = r;
}

void CTavDoc::SpeakProgress(const char* text) {
    theApp.m_Speech.Speak(text, 1);
    if (DisplayInUse()) theApp.m_Pin.ShowText(text, 0, 0, 0);
    theApp.m_Speech.WaitDone(1);
}

void CTavDoc::PostPinRefresh() {
    if (theApp.m_pMainWnd && theApp.m_pMainWnd->m_hWnd) theApp.m_pMainWnd->PostMessage(WM_PIN_CHAR, 0, 0);
}

int CTavDoc::AskFormat(bool opening) {
    theApp.m_bMenuOpen = 1;
    const int count = opening && theApp.m_nSysDic == 1 ? 4 : 3;
    CommandMenuItem items[4];
    for (int i = 0; i < count; ++i) SetCommandMenuItem(items[i], i, kFormatChoices[i].label, kFormatChoices[i].speech);
    CCommandMenuDlg menu(nullptr);
    menu.m_strCaption = "ファイル書式";
    menu.m_strTitleReading = "ﾌｧｲﾙ ｼｮｼｷ";
    menu.m_pItems = items;
    menu.m_iItems = count;
    menu.m_iRows = 1;
    menu.m_iCols = count;
    menu.m_iSelect = 0;
    const bool chosen = menu.DoModal() == IDOK && menu.m_iSelect >= 0 && menu.m_iSelect < count;
    theApp.m_bMenuOpen = 0;
    return chosen ? kFormatChoices[menu.m_iSelect].format : -1;
}

BOOL CTavDoc::OnOpenDocument(const char* pathIn) {
    theApp.WriteLog("CTavDoc::OnOpenDocument(LPCTSTR lpszPathName) Start");
    const int chosenType = theApp.m_nOpenFormat;
    theApp.m_nOpenFormat = -1;
    if (!AttachBuffer()) return FALSE;
    std::string path = pathIn ? std::string(pathIn).substr(0, 260) : std::string();
    char longPath[261] = {};
    if (theApp.GetLongPath(path.c_str(), longPath, sizeof longPath)) path = longPath;

    bool retries = false;
    if (path.size() >= 2 && path[1] == ':') {
        auto drive = plat::GetDrive(path[0]);
        retries = drive && drive->removable;
    }
    while (!CTenjiBuffer::FileExists(path)) {
        const DWORD code = ErrorCodeOfMissingFile(path);
        int answer = IDOK;
        ShowFileError(code, path, true, retries, &answer);
        if (!retries) {
            theApp.WriteLog("CTavDoc::OnOpenDocument(LPCTSTR lpszPathName) Open Err");
            return FALSE;
        }
        if (answer != IDYES) {
            theApp.WriteLog("CTavDoc::OnOpenDocument(LPCTSTR lpszPathName) Open Cancel");
            return FALSE;
        }
    }
    CopySettings(false);

    int format = CTenjiBuffer::GetFormatID(path);
    if (format < 0) {
        if (chosenType == 7 || chosenType == 8 || chosenType == 9) {
            format = chosenType;
        } else {
            format = AskFormat(true);
            if (format < 0) {
                if (theApp.m_pMainWnd) theApp.m_pMainWnd->SetFocus();
                return FALSE;
            }
        }
    }
    if (DisplayInUse()) SpeakProgress("ﾖﾐｺﾐﾁｭｰ");

    BOOL result = FALSE;
    if (format == kFormatKanjiText) {
        if (m_Buffer.NewDocument("")) {
            result = theApp.LoadKanjiTextFile(path.c_str(), &m_Buffer) ? TRUE : FALSE;
            m_Buffer.m_Path.clear();
            m_Buffer.m_nFormatID = 0;
        }
    } else {
        result = m_Buffer.OpenFile(path, 0, format) ? TRUE : FALSE;
        if (result && theApp.m_bExternalOpen) {
            m_Buffer.m_Path.clear();
            m_Buffer.m_nFormatID = 0;
            SetModifiedFlag(TRUE);
        }
    }
    theApp.WriteLog("CTavDoc::OnOpenDocument(LPCTSTR lpszPathName) End");
    return result;
}

void CTavDoc::SpeakSaved(const std::string& path) {
    std::string free;
    theApp.GetDiskFreeText(path.c_str(), free);
    std::string text = "ﾎｿﾞﾝ ｼｭｰﾘｮｰ";
    if (!free.empty() && !path.empty()) {
        char head[80];
        std::snprintf(head, sizeof head, "ﾎｿﾞﾝ ｼｭｰﾘｮｰ  ﾄﾞﾗｲﾌﾞ %cﾉ ｱｷﾖｰﾘｮｰ ",
                      std::toupper(static_cast<unsigned char>(path[0])));
        text = head + free;
    }
    theApp.m_Speech.Speak(text.c_str(), 1);
    theApp.m_Speech.WaitDone(1);
}

BOOL CTavDoc::OnSaveDocument(const char* pathIn) {
    theApp.WriteLog("CTavDoc::OnSaveDocument(LPCTSTR lpszPathName) Start");
    const std::string path = pathIn ? pathIn : "";
    const BOOL wasModified = IsModified();
    m_Buffer.m_nModified = wasModified ? 1 : 0;
    SetModifiedFlag(FALSE);
    SpeakProgress("ｶｷｺﾐﾁｭｰ");
    if (!wasModified) {
        theApp.WriteLog("CTavDoc::OnSaveDocument(LPCTSTR lpszPathName) Not Change");
        return TRUE;
    }
    int format = m_Buffer.m_nFormatID;
    if (format == -1) format = CTenjiBuffer::GetFormatID(path);
    if (format == -1) format = AskFormat(false);
    if (format == -1) {
        PostPinRefresh();
        SetModifiedFlag(TRUE);
        return FALSE;
    }
    errno = 0;
    if (!m_Buffer.SaveFile(path, nullptr, format)) {
        const DWORD code = ErrorCodeOfErrno(errno);
        ShowFileError(code, path, false, false, nullptr);
        PostPinRefresh();
        SetModifiedFlag(TRUE);
        m_Buffer.m_nModified = 1;
        theApp.WriteLog("CTavDoc::OnSaveDocument(LPCTSTR lpszPathName) Save Err");
        return FALSE;
    }
    SpeakSaved(path);
    PostPinRefresh();
    theApp.WriteLog("CTavDoc::OnSaveDocument(LPCTSTR lpszPathName) End");
    return TRUE;
}

void CTavDoc::OnFileSaveAs() {
    theApp.WriteLog("CTavDoc::OnFileSaveAs() Start");
    CDocFileDlg dlg;
    dlg.m_nMode = CDocFileDlg::kModeSaveAs;
    dlg.m_strPath = m_Buffer.m_Path;
    dlg.m_nFileType = m_Buffer.m_nFormatID;
    if (dlg.DoModal() != IDOK) return;
    const std::string path = dlg.GetPathName();
    if (path.empty()) return;
    int format = CTenjiBuffer::GetFormatID(path);
    if (format < 0) {
        if (dlg.m_nFileType == 7 || dlg.m_nFileType == 8 || dlg.m_nFileType == 9) {
            format = dlg.m_nFileType;
        } else {
            format = AskFormat(false);
            if (format < 0) {
                PostPinRefresh();
                return;
            }
        }
    }
    SpeakProgress("ｶｷｺﾐﾁｭｰ");
    errno = 0;
    if (m_Buffer.SaveFile(path, nullptr, format)) {
        SetPathName(path.c_str(), TRUE);
        SetModifiedFlag(FALSE);
        theApp.m_Speech.Stop();
        SpeakSaved(path);
    } else {
        ShowFileError(ErrorCodeOfErrno(errno), path, false, false, nullptr);
    }
    PostPinRefresh();
    theApp.WriteLog("CTavDoc::OnFileSaveAs() End");
}

void CTavDoc::OnFileSave() {
    theApp.WriteLog("CTavDoc::OnFileSave() Start");
    const std::string path = m_Buffer.m_Path;
    if (path.empty()) {
        OnFileSaveAs();
        theApp.WriteLog("CTavDoc::OnFileSave() SaveAS End");
        return;
    }
    if (CTenjiBuffer::FileExists(path) || IsModified()) {
        DoSave(path.c_str(), TRUE);
    } else {
        SetModifiedFlag(TRUE);
        if (!OnSaveDocument(path.c_str())) OnFileSaveAs();
        theApp.WriteLog("CTavDoc::OnFileSave() FileNot");
    }
    theApp.WriteLog("CTavDoc::OnFileSave() End");
}

BOOL CTavDoc::SaveModified() {
    theApp.WriteLog("CTavDoc::SaveModified() Start");
    if (!IsModified()) {
        m_Buffer.UpdateCursorInFile();
        theApp.WriteLog("CTavDoc::SaveModified() CurSave");
        return TRUE;
    }
    auto* frame = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd);
    if (!frame) {
        theApp.WriteLog("CTavDoc::SaveModified() Not MainWnd");
        return TRUE;
    }
    CView* view = frame->GetTavView();
    if (!view) {
        theApp.WriteLog("CTavDoc::SaveModified() Not View");
        return TRUE;
    }
    m_Buffer.m_nModified = 1;
    const std::string name = !m_Buffer.m_Path.empty() ? m_Buffer.m_Path : TitleWithoutMark(GetTitle());
    char spoken[600], braille[600], ink[700];
    std::snprintf(spoken, sizeof spoken, "ﾌﾞﾝｼｮ %s ﾜ ｺｰｼﾝｻﾚﾃｲﾏｽ  ﾍﾝｺｰｦ ﾎｿﾞﾝｼﾏｽｶ?", name.c_str());
    std::snprintf(braille, sizeof braille, "ﾌﾞﾝｼｮ %s ﾜ ｺｰｼﾝｻﾚﾃ ｲﾏｽ｡  ﾍﾝｺｰｦ ﾎｿﾞﾝｼﾏｽｶ?", name.c_str());
    std::snprintf(ink, sizeof ink, "文書%sは更新されています。\n変更を保存しますか？", name.c_str());
    theApp.SetMessageBoxTextStr(theApp.IsDialogDoVoice(0) ? spoken : "", braille);
    theApp.m_bSaveQuestion = 1;
    const int answer = AfxShowMessageBox(view->m_hWnd, ink, "保存", MB_YESNOCANCEL | MB_ICONQUESTION);
    theApp.m_bSaveQuestion = 0;
    theApp.ClearMessageBoxText();

    BOOL result = FALSE;
    if (answer == IDNO) {
        SetModifiedFlag(FALSE);
        m_Buffer.m_nModified = 0;
        result = TRUE;
    } else if (answer == IDYES) {
        if (!m_Buffer.m_Path.empty()) {
            // Saved here rather than silently by the close, so that a failed
            // save is reported and keeps the document open.
            result = OnSaveDocument(m_Buffer.m_Path.c_str());
        } else {
            OnFileSaveAs();
            result = IsModified() ? FALSE : TRUE;
        }
    }
    if (!result) {
        SetModifiedFlag(TRUE);
        frame->RestoreModifiedMarks();
    }
    theApp.WriteLog("CTavDoc::SaveModified() End");
    return result;
}

void CTavDoc::OnCloseDocument() {
    theApp.WriteLog("CTavDoc::OnCloseDocument() Start");
    m_Buffer.m_nModified = IsModified() ? 1 : 0;
    m_Buffer.Close();
    CDocument::OnCloseDocument();
}

BOOL CTavDoc::IsModified() { return CDocument::IsModified(); }

void CTavDoc::SetModifiedFlag(BOOL modified) {
    const std::string title = TitleForFlag(GetTitle(), IsModified(), modified);
    if (title != GetTitle()) {
        SetTitle(title.c_str());
    }
    CDocument::SetModifiedFlag(modified);
}

void CTavDoc::SetPathName(const char* path, BOOL addToRecent) {
    if (theApp.m_bExternalOpen) {
        char name[32];
        std::snprintf(name, sizeof name, "外部%u", static_cast<unsigned>(theApp.NextExternalNo()));
        CDocument::SetPathName(name, FALSE);
        return;
    }
    CDocument::SetPathName(path, addToRecent);
}

void CTavDoc::UpdateAllViews(CView* sender, LPARAM hint) {
    auto redraw = [](CWnd* w) {
        w->InvalidateRect(nullptr, FALSE);
        w->UpdateWindow();
    };
    if (sender) {
        redraw(sender);
        return;
    }
    auto* frame = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd);
    if (CView* view = frame ? frame->GetTavView() : nullptr) {
        redraw(view);
        return;
    }
    CDocument::UpdateAllViews(nullptr, hint);
}

bool CTavDoc::GetPageLineOf(LineNode* node, int* page, int* line) {
    return m_Buffer.GetPageLineOf(node, page, line);
}
