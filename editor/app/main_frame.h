// The editor's main frame: the multiple-document frame with its bars (tool
// bar, dialog bar with the four mode lists, status bar, function bar, rebar),
// the message window, the 100 ms timer, and the walks over all child frames.
#pragma once

#include <array>
#include <string>

#include "editor/app/message_window.h"
#include "platform/afx/bars.h"
#include "platform/afx/frame.h"

class CTavView;
class CChildFrame;

// Command and window ids of the frame and its bars.
inline constexpr UINT kIdTimerFrame = 1000;
inline constexpr UINT kIdDialogBar = 59397;
inline constexpr UINT kIdFuncBar = 130;
inline constexpr UINT kIdComboInputChars = 1000;
inline constexpr UINT kIdComboDispSide = 1001;
inline constexpr UINT kIdComboInputMethod = 1002;
inline constexpr UINT kIdComboCharMode = 1003;
inline constexpr UINT kIdFuncFirst = 1004;  // F1; F12 is 1015
inline constexpr UINT kIdViewDialogBar = 32797;
inline constexpr UINT kIdViewFunctionBar = 32798;
inline constexpr UINT kIdViewRuler = 32914;
inline constexpr UINT kIdErrorBeep = 101;
inline constexpr UINT WM_MSGWND_ABORT = 0x4C8;
inline constexpr UINT WM_FRAME_HOTKEY = 0x52C;

class CMainFrame : public CMDIFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    int m_nSavedCharMode = 0;
    int m_nSavedInputMethod = 0;
    int m_nSavedTenkeyMode = 0;
    int m_bPreviewPrint = 0;
    HWND m_hFocusWnd = nullptr;
    int m_bDocSwitch = 0;
    CChildFrame* m_pRangeFrame = nullptr;
    int m_nCharModeShown = 0;
    int m_bAppOpen = 0;
    int m_bTimerBusy = 0;
    CDialogBar m_wndDlgBar;
    UINT_PTR m_nTimer = 0;
    CWnd* m_pInputCharsCombo = nullptr;
    CWnd* m_pDispSideCombo = nullptr;
    CWnd* m_pInputMethodCombo = nullptr;
    CWnd* m_pCharModeCombo = nullptr;
    int m_nPinClients = 0;
    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
    CReBar m_wndReBar;
    CDialogBar m_wndFuncBar;
    BYTE m_nKeyState = 0;
    CMessageWindowDlg m_wndMessage;
    std::array<CChildFrame*, 2048> m_pDisabledWnds{};
    int m_nDisabledCount = 0;
    int m_nCheckState = -1;
    int m_nSelStart = -1;
    int m_nSelEnd = -1;
    std::string m_strFocusText;
    int m_bTalker = 0;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PostNcDestroy() override;

    int OnCreate(CREATESTRUCT* cs);
    void OnDestroy();
    void OnClose();
    void OnTimer(UINT_PTR id);
    void OnGetMinMaxInfo(MINMAXINFO* info);

    void OnViewToolbar();
    void OnViewStatusBar();
    void OnViewDialogBar();
    void OnViewFunctionBar();
    void OnViewRulerBar();
    void OnUpdateViewToolbar(CCmdUI* ui);
    void OnUpdateViewStatusBar(CCmdUI* ui);
    void OnUpdateViewDialogBar(CCmdUI* ui);
    void OnUpdateViewFunctionBar(CCmdUI* ui);
    void OnUpdateViewRulerBar(CCmdUI* ui);
    void OnShowFunctionBar();
    BOOL IsToolBarVisible();
    BOOL IsStatusBarVisible();
    BOOL IsDialogBarVisible();
    BOOL IsFunctionBarVisible();
    BOOL IsRulerBarVisible();
    void ShowDialogBarCombos(BOOL show);
    CWnd* GetTalkerCtrl() { return nullptr; }
    CView* GetTavView();
    void MDIUpdateAllView();
    void MDIUpdateRuler();
    void MDIUpdateFontSize();
    BOOL OnMDIWindowCmd(UINT id);
    void ResetStatusBar();
    void OnErrorBeep();

    // The message window (its operations on the frame).
    BOOL DoMessageWindow(const char* text, const char* spokenText, int mode);
    BOOL ChgMessageWindow(const char* text, const char* spokenText, int mode, BOOL withVoice);
    BOOL EndMessageWindow();
    void StopMessageWindow();
    LRESULT OnRangeStop(WPARAM, LPARAM);
    int GetMessageWindowMode() const { return m_wndMessage.m_nMode; }

    // Display characters; the progress popup's abort request clears the
    // import-running flag.
    LRESULT OnPinChar(WPARAM wParam, LPARAM lParam);

    // After a cancelled close: every document whose buffer still holds
    // changes gets its modified mark back.
    void RestoreModifiedMarks();

private:
    enum class Walk { AllViews, Ruler, FontSize };
    void WalkChildFrames(Walk what);
    void ToggleBar(CControlBar& bar, int& setting);

    DECLARE_MESSAGE_MAP()
};
