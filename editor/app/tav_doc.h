// The editor's document: one braille document buffer under the framework's
// document life cycle (new, open, save, save as, the question whether to save
// a changed document, the " (更新)" title mark), with spoken progress and
// spoken error messages.
#pragma once

#include <string>

#include "editor/doc/tenji_buffer.h"
#include "platform/afx/doc.h"

class CTavView;

class CTavDoc : public CDocument {
    DECLARE_DYNCREATE(CTavDoc)
public:
    CTavDoc();
    ~CTavDoc() override;

    virtual void Serialize() {}
    void SetPathName(const char* path, BOOL addToRecent = TRUE) override;
    BOOL IsModified() override;
    void SetModifiedFlag(BOOL modified = TRUE) override;
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(const char* path) override;
    BOOL OnSaveDocument(const char* path) override;
    void OnCloseDocument() override;
    BOOL SaveModified() override;
    virtual void UpdateAllViews(CView* sender, LPARAM hint);

    void OnFileSave();
    void OnFileSaveAs();
    bool GetPageLineOf(LineNode* node, int* page, int* line);

    CTenjiBuffer m_Buffer;

private:
    BOOL AttachBuffer();
    void CopySettings(bool withInputModes);
    void ShowFileError(DWORD code, const std::string& path, bool opening, bool retry, int* answer);
    void SpeakProgress(const char* text);
    void SpeakSaved(const std::string& path);
    // The format chosen in the spoken format menu for a file whose extension
    // names none; -1 when the menu is closed without a choice. `opening`
    // offers the kanji-kana text import too (only while the converter is
    // installed).
    int AskFormat(bool opening);
    void PostPinRefresh();

    DECLARE_MESSAGE_MAP()
};
