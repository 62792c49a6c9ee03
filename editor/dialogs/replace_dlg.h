// The replace dialog: a braille search string and a braille replacement,
// each typed into a drawn braille field as in the find dialog, whether each
// replacement is to be confirmed, and the direction (towards the end, towards
// the start, or the whole document from its top). An empty search string is
// refused; the replacement may be empty. The editor's input modes stay as
// they are.
#pragma once

#include <string>

#include "editor/dialogs/braille_field.h"
#include "editor/dialogs/voiced_dialog.h"

inline constexpr UINT IDD_REPLACE = 143;

class CReplaceDlg : public CVoicedDialog {
public:
    explicit CReplaceDlg(CWnd* parent = nullptr);

    // In: set by the caller before DoModal.
    int m_iCellWidth = 16;       // the view's braille cell, in pixels
    int m_iCellHeight = 20;
    std::string m_strPrevFind;   // the last search string, recalled by Down in the search field
    // Out after IDOK (which needs a non-empty search string); each at most 31 bytes.
    std::string m_strFind;
    std::string m_strReplace;
    int m_iDirection = 0;        // 0 towards the end, 1 towards the start, 2 the whole document
    int m_bConfirm = 0;          // ask before each replacement

    // Editing state of the two fields, for the dialog's run.
    int m_iFindFirstCell = 0, m_iReplaceFirstCell = 0;
    int m_iFindCaret = 0, m_iReplaceCaret = 0;
    RECT m_rctFind{}, m_rctReplace{};
    int m_iFindQuote = 0, m_iReplaceQuote = 0;

    void SpeakGuide() override;
    void SpeakFocus() override;

    int OnCreate(CREATESTRUCT* cs);
    void OnDestroy();
    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnConfirm();
    LRESULT OnCommunication(WPARAM wParam, LPARAM lParam);
    LRESULT OnPinKey(WPARAM wParam, LPARAM lParam);
    LRESULT OnPinDots(WPARAM wParam, LPARAM lParam);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnEveryMessage() override;
    void OnFocusChanged(HWND from, HWND to) override;

private:
    // 0 the search field, 1 the replacement field, -1 another control.
    int FocusedFieldIndex() const;
    BrailleField Field(int index);
    std::string Prefix(int index) const;
    void RepaintFields();
    void ShowCaretAt(int index);
    void TypeText(int index, const std::string& chars);
    void UpdateBarNow();
    bool m_bRadioEntered = false;
    bool m_bCaret = false;

    DECLARE_MESSAGE_MAP()
};
