// The message window (the prompt of a waiting range command, with an abort
// button) and the progress popup of the kanji-kana text import.
#pragma once

#include <string>

#include "editor/app/kanji_import.h"
#include "platform/afx/wnd.h"
#include "platform/gdi/gdi.h"

inline constexpr int kIdMsgText = 1024;
inline constexpr int kIdMsgAbort = 1025;
inline constexpr int kIdProgressLine1 = 1051;
inline constexpr int kIdProgressLine2 = 1052;
inline constexpr int kIdProgressIcon = 1053;
inline constexpr DWORD kMessageBackground = 0x80FFFF;  // light yellow

class CMessageWindowDlg : public CWnd {
public:
    CMessageWindowDlg();
    ~CMessageWindowDlg() override;

    int m_nMode = 0;  // 0 hidden, 1 shown with the other documents disabled, 2 shown without
    HRGN m_rgnOutline = nullptr;       // the rounded outline, kept for drawing it
    HBRUSH m_brBackground = nullptr;   // kMessageBackground, for the window and its texts

    // Creates the window hidden, owned by `parent`.
    BOOL Create(CWnd* parent);
    void SetMessage(const char* text, BOOL abortEnabled);
    BOOL PreTranslateMessage(MSG* msg) override;

    void OnClose();
    void OnAbort();
    void OnMove(int x, int y);
    // The whole window is its caption: it is dragged by any point of it.
    LRESULT OnNcHitTest(POINT) { return HTCAPTION; }
    void OnPaint();
    LRESULT OnCtlColor(WPARAM dc, LPARAM control);

    DECLARE_MESSAGE_MAP()
};

class CProgressPopupDlg : public CWnd {
public:
    BOOL Create(CWnd* owner);
    void SetTexts(const std::string& line1, const std::string& line2, BOOL abortEnabled);
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnCancel();
    void OnClose() {}
    void OnMove(int x, int y);
    LRESULT OnNcHitTest(POINT) { return HTCAPTION; }

    DECLARE_MESSAGE_MAP()
};

// The text import's view of the windows around it: the progress popup under
// the main frame, the frame's input state and the error box.
class CFrameImportUi : public CImportUi {
public:
    bool CreateProgress() override;
    void SetProgressTexts(const std::string& first, const std::string& second, bool abortEnabled) override;
    void DestroyProgress() override;
    int InputChars() override;
    int InputMethod() override;
    void ShowErrorBox(const std::string& text, const std::string& caption) override;
    void FocusMainWindow() override;
    bool PreTranslate(MSG* msg) override;

    CProgressPopupDlg* Popup() { return m_pPopup; }

private:
    CProgressPopupDlg* m_pPopup = nullptr;
};
