// The second step of registering a word: the word's braille typed into a
// one-line field of cells, or 参照 to register a range marked next instead.
#pragma once

#include <string>

#include "editor/dialogs/voiced_dialog.h"

inline constexpr UINT IDD_WORD_ADD = 150;

class CWordAddDlg : public CVoicedDialog {
public:
    explicit CWordAddDlg(CWnd* parent = nullptr);

    // A word fits the dictionary's 64-byte record with its closing NUL.
    static constexpr int kLimit = 64;

    int m_iCellWidth = 12;   // the view's cell size, set by the caller
    int m_iCellHeight = 12;
    // After IDOK: m_iRefer 1 registers a range marked next; 0 registers
    // m_strWord (empty empties the slot).
    std::string m_strWord;
    int m_iRefer = 0;

    void SpeakGuide() override;
    void SpeakFocus() override;

    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnRefer();
    LRESULT OnWordDestroy(WPARAM wParam, LPARAM lParam);
    LRESULT OnWordCommunication(WPARAM wParam, LPARAM lParam);
    LRESULT OnWordPinKey(WPARAM wParam, LPARAM lParam);
    LRESULT OnWordPinDots(WPARAM wParam, LPARAM lParam);

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnFocusChanged(HWND from, HWND to) override;

private:
    bool FieldFocused() const;
    void RepaintField();
    void PlaceCaret();
    int FieldKey(MSG* msg);

    int m_iFirstCell = 0;
    int m_iCaret = 0;
    RECT m_rctField{};
    bool m_bOpen = false;

    DECLARE_MESSAGE_MAP()
};
