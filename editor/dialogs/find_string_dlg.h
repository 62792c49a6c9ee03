// The find dialog: a braille search string typed into a drawn braille field
// (with the previous search string recalled by Down) and the direction of
// the search; in its second mode it asks for a document name instead.
// The editor's input modes stay as they are: the field is typed exactly as
// the document is.
#pragma once

#include <string>

#include "editor/dialogs/braille_field.h"
#include "editor/dialogs/voiced_dialog.h"

inline constexpr UINT IDD_FIND_STRING = 138;

class CFindStringDlg : public CVoicedDialog {
public:
    explicit CFindStringDlg(CWnd* parent = nullptr);

    // In: set by the caller before DoModal.
    int m_iMode = 0;             // 0 search string, 1 document name
    int m_iCellWidth = 16;       // the view's braille cell, in pixels
    int m_iCellHeight = 20;
    std::string m_strPrevFind;   // mode 0: the last search string, recalled by Down
    // In (mode 1: the current name) and out after IDOK: at most 31 bytes
    // (mode 0) or 63 (mode 1); OK takes an empty string too.
    std::string m_strFind;
    // Out after IDOK in mode 0: 0 towards the end of the document, 1 towards its start.
    int m_iDirection = 0;

    // Editing state of the field, for the dialog's run.
    int m_iFirstCell = 0;
    int m_iCaret = 0;
    RECT m_rctField{};

    void SpeakGuide() override;
    void SpeakFocus() override;

    int OnCreate(CREATESTRUCT* cs);
    void OnDestroy();
    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    LRESULT OnCommunication(WPARAM wParam, LPARAM lParam);
    LRESULT OnPinKey(WPARAM wParam, LPARAM lParam);
    LRESULT OnPinDots(WPARAM wParam, LPARAM lParam);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnEveryMessage() override;
    void OnFocusChanged(HWND from, HWND to) override;

private:
    bool FieldFocused() const;
    BrailleField Field();
    void RepaintField();
    void ShowCaretAtField();
    std::string Prefix() const;
    void TypeText(const std::string& chars);
    bool m_bRadioEntered = false;
    bool m_bCaret = false;

    DECLARE_MESSAGE_MAP()
};
