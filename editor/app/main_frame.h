// The editor's main frame: the multiple-document frame with its bars (tool
// bar, dialog bar with the four mode lists, status bar, function bar, rebar),
// the message window, the 100 ms timer, and the walks over all child frames.
#pragma once

#include <memory>

#include "editor/app/talker_host_dlg.h"

#include <array>
#include <string>

#include "editor/app/app_links.h"

#include "editor/app/message_window.h"
#include "platform/afx/bars.h"
#include "platform/afx/frame.h"
#include "platform/sys/link.h"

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
inline constexpr UINT kIdHelpKey = 102;      // Ctrl+F10 and the function bar's help
inline constexpr UINT kIdHelpUsing = 57671;  // the framework's "using help"
inline constexpr UINT WM_MSGWND_ABORT = 0x4C8;
inline constexpr UINT WM_FRAME_HOTKEY = 0x52C;

// The spoken reading of a menu path ("" when none; readings end with two
// blanks and the access letter) comes from the application's menu readings;
// a test may put another look-up in their place (null: the application's).
using MenuReadingFn = std::string (*)(const std::string& path);
void SetMenuReadings(MenuReadingFn fn);
// A control's text with its access mark "(&X)" said as " x ".
std::string RewriteAccessMark(std::string text);

class CMainFrame : public CMDIFrameWnd, public CFrameVoicing {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    int m_nSavedCharMode = 0;
    int m_nSavedInputMethod = 0;
    int m_nSavedTenkeyMode = 0;
    // Adds the shortcut after a menu text's tab to the braille, spelled out.
    static void AppendShortcut(const std::string& name, std::string& braille);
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
    // Where the updater of another process reaches the editor's speech.
    plat::LinkListener m_SpeechLink;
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
    std::unique_ptr<CTalkerHostDlg> m_pTalkerHost;  // the Document Talker's control, when installed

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
    CWnd* GetTalkerCtrl();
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
    // Gives the frame the focus without the active view's announcement.
    void FocusQuietly();
    LRESULT OnRangeStop(WPARAM, LPARAM);
    int GetMessageWindowMode() const { return m_wndMessage.m_nMode; }

    // ---- traffic with the display, hot keys, activation and keys ----
    LRESULT OnCommunication(WPARAM wParam, LPARAM lParam);
    LRESULT OnPinKey(WPARAM wParam, LPARAM lParam);
    // Display characters; the progress popup's abort request clears the
    // import-running flag.
    LRESULT OnPinChar(WPARAM wParam, LPARAM lParam);
    LRESULT OnPinDots(WPARAM wParam, LPARAM lParam);
    // The updater's pause and resume of the speech, and its version query.
    LRESULT OnVoiceControl(WPARAM wParam, LPARAM lParam);
    LRESULT OnFrameHotKey(WPARAM wParam, LPARAM lParam);
    void SpeakTime();
    void SpeakTimeAt(int hour, int minute, int second);
    static std::string NumberReading(int minute);
    // The spoken and the displayed text of a time.
    static void FormatTime(int hour, int minute, int second, std::string* spoken, std::string* shown);
    void OnActivate(UINT state, CWnd* other, BOOL minimized);
    void OnActivateApp(BOOL active, DWORD threadId);
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnFunctionKeyF1();
    void OnFunctionKeyF2();
    void OnFunctionKeyF3();
    void OnFunctionKeyF4();
    void OnFunctionKeyF5();
    void OnFunctionKeyF6();
    void OnFunctionKeyF7();
    void OnFunctionKeyF8();
    void OnFunctionKeyF9();
    void OnFunctionKeyF10();
    void OnFunctionKeyF11();
    void OnFunctionKeyF12();
    void SetFunctionBarCaptions();
    void RefreshDisplayLine(int kind, int stopSpeech);

    // ---- mode setters ----
    int SetInputMethod(int method, int updateBar, int speak);
    int SetInputChars(int index, int speak);
    int SetDisplaySide(int index);
    void SetCharModeCombo(int entry);
    void InitRuler(int cellsPerLine, const BYTE* tabStops);
    void SetRulerIndent(int column);

    // ---- timer and menu voicing ----
    void ResetFocusVoicing() override;
    void OnMenuSelect(UINT item, UINT flags, HMENU menu);
    int FindMenuPath(const std::string& prefix, HMENU menu, HMENU target);
    void OnInitMenu(CMenu* menu);
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);

    // After a cancelled close: every document whose buffer still holds
    // changes gets its modified mark back.
    void RestoreModifiedMarks();

private:
    void RefreshComboPointers();
    CView* ActiveTavView();
    BOOL IsViewPreview();
    bool ForeignOwnsDisplay();
    void OnFunctionKey(int index);
    void RunFunctionAction(int act, int value, bool refusedInRange);
    void AnnounceKeyState();
    void VoicePreviewFocus();
    void VoiceShellDialogFocus();
    void VoiceMessageBoxFocus();
    bool OwnedByMainWindow(HWND active) const;
    int MenuPathOf(HMENU menu);

    enum class Walk { AllViews, Ruler, FontSize };
    void WalkChildFrames(Walk what);
    void ToggleBar(CControlBar& bar, int& setting);

    DECLARE_MESSAGE_MAP()
};
