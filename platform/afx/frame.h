// Frame windows: the frame with its bars, its view and its accelerators;
// the multiple-document main frame with its client area of child frames;
// the child frame of one document.
//
// Command routing: a command or update-UI request that reaches a main frame
// goes to the active child frame, which gives it to its active view, which
// gives it to its document (and the document to its template); then the
// child frame itself; then the main frame; last the application. The first
// target with a row for the id handles it.
#pragma once

#include <string>
#include <vector>

#include "platform/afx/wnd.h"

class CControlBar;
class CDocTemplate;
class CDocument;
class CMDIChildWnd;
class CView;

// What a frame is made with when it shows a document: the view class to
// make and the document it shows.
struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    class CFrameWnd* m_pCurrentFrame = nullptr;
};

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd() = default;
    ~CFrameWnd() override;

    // Update-UI disables menu items no one handles.
    BOOL m_bAutoMenuEnable = TRUE;
    HMENU m_hMenuDefault = nullptr;  // the frame's own menu (resource id of LoadFrame)
    HACCEL m_hAccelTable = nullptr;
    std::string m_strTitle;          // the program's title (string of the resource id)
    // Which of its document's windows this is (1, 2, ...) while the document
    // has more than one, else 0; the title then ends in ":n".
    int m_nWindow = 0;

    // Creates the frame with the menu, accelerators and title registered
    // under the resource id (see menu.h).
    virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* parent = nullptr, CCreateContext* context = nullptr);
    BOOL Create(const char* className, const char* title, DWORD style, const RECT& rect,
                CWnd* parent = nullptr, UINT menuId = 0, DWORD exStyle = 0,
                CCreateContext* context = nullptr);

    virtual BOOL OnCreateClient(CREATESTRUCT* cs, CCreateContext* context);
    CWnd* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);

    // The frame whose view commands go to: a main frame's active child
    // frame, else this frame.
    virtual CFrameWnd* GetActiveFrame();
    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* view, BOOL notify = TRUE);
    virtual CDocument* GetActiveDocument();
    virtual void ActivateFrame(int cmdShow = -1);
    virtual void InitialUpdateFrame(CDocument* doc, BOOL makeVisible);
    virtual void OnUpdateFrameTitle(BOOL addToTitle);
    void SetTitle(const char* title) { m_strTitle = title ? title : ""; }
    const std::string& GetTitle() const { return m_strTitle; }

    // Bars: placed around the frame's area in the order they were made
    // (top bars from the top down, bottom bars from the bottom up); the
    // view or client area gets the rest.
    virtual void RecalcLayout(BOOL notify = TRUE);
    void AddControlBar(CControlBar* bar);
    void RemoveControlBar(CControlBar* bar);
    CControlBar* GetControlBar(UINT id) const;
    void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay);
    void EnableDocking(DWORD) {}
    void DockControlBar(CControlBar* bar, UINT = 0, const RECT* = nullptr);
    // The message pane (pane 0) of the status bar.
    void SetMessageText(const char* text);
    // The area the bars leave (frame coordinates).
    CRect GetFreeArea() const { return m_freeArea; }

    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void PostNcDestroy() override;

    // The update-UI of every item of a popup when it opens.
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
    int OnCreate(CREATESTRUCT* cs);
    void OnDestroy();
    void OnClose();
    void OnSize(UINT type, int cx, int cy);
    void OnSetFocus(CWnd* old);
    void OnActivate(UINT state, CWnd* other, BOOL minimized);
    void OnMenuSelect(UINT item, UINT flags, HMENU menu);
    // Opens every dropped file as a document, as the shell's open does.
    void OnDropFiles(HDROP drop);
    LRESULT OnIdleUpdateCmdUI(WPARAM, LPARAM);
    LRESULT OnSetMessageString(WPARAM, LPARAM);
    // ID_VIEW_TOOLBAR / ID_VIEW_STATUS_BAR and the key-state indicators.
    BOOL OnBarCheck(UINT id);
    // There is no help system: the help commands are taken and do nothing.
    void OnHelpFinder() {}
    void OnHelp() {}
    void OnUpdateControlBarMenu(CCmdUI* ui);
    void OnUpdateKeyIndicator(CCmdUI* ui);

protected:
    std::vector<CControlBar*> m_bars;
    CView* m_pViewActive = nullptr;
    CCreateContext* m_pCreateContext = nullptr;  // during creation only
    CRect m_freeArea;
    UINT m_nIDResource = 0;

    DECLARE_MESSAGE_MAP()
};

class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIFrameWnd)
public:
    HWND m_hWndMDIClient = nullptr;

    BOOL OnCreateClient(CREATESTRUCT* cs, CCreateContext* context) override;
    CFrameWnd* GetActiveFrame() override;
    CMDIChildWnd* MDIGetActive(BOOL* maximized = nullptr) const;
    void MDIActivate(CWnd* child);
    void MDINext();
    void MDIPrev();
    void MDICascade();
    void MDITile(int how = MDITILE_HORIZONTAL);
    void MDIIconArrange();
    void MDIMaximize(CWnd* child);
    void MDIRestore(CWnd* child);
    // The child frames, most recently active first.
    std::vector<CMDIChildWnd*> MDIChildren() const;
    // Arrange icons, cascade, tile horizontally or vertically.
    BOOL OnMDIWindowCmd(UINT id);
    // Another document window with its own view on the active document.
    void OnWindowNew();
    void OnUpdateMDIWindowCmd(CCmdUI* ui);
    // The menu the bar shows: a child's menu while one is active, else the
    // frame's own; the window popup (the popup before the last) lists the
    // child frames as "&1 title" ... (ids from AFX_IDM_FIRST_MDICHILD).
    void OnUpdateFrameMenu(HMENU alternate);
    void OnUpdateFrameTitle(BOOL addToTitle) override;

    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void RecalcLayout(BOOL notify = TRUE) override;

protected:
    friend class CMDIChildWnd;
    friend class CMDIClient;
    class CMDIClient* m_pClient = nullptr;
    void RefreshWindowMenu();

    DECLARE_MESSAGE_MAP()
};

class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    HMENU m_hMenuShared = nullptr;  // the document template's menu

    BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* parent = nullptr, CCreateContext* context = nullptr) override;
    CMDIFrameWnd* GetMDIFrame() const;
    void MDIActivate();
    void MDIDestroy();
    void MDIMaximize();
    void MDIRestore();
    BOOL DestroyWindow() override;
    void ActivateFrame(int cmdShow = -1) override;
    void OnUpdateFrameTitle(BOOL addToTitle) override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // WM_MDIACTIVATE: the view hears of it through OnActivateView.
    void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated);

    DECLARE_MESSAGE_MAP()
};
