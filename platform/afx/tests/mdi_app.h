// A small multiple-document program for the framework tests: an application,
// a main frame with a menu, accelerators and a status bar, and a document
// template of a document, a child frame and a view. Every class handles some
// commands and logs what it did, so tests can see where a command went.
#pragma once

#include "platform/afx/tests/afx_fixture.h"

namespace afxtest {

// Resource ids.
constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT IDR_DOCTYPE = 129;

// Commands, each named by the class that handles it.
constexpr UINT ID_VIEW_CMD = 32001;
constexpr UINT ID_DOC_CMD = 32002;
constexpr UINT ID_CHILD_CMD = 32003;
constexpr UINT ID_MAIN_CMD = 32004;
constexpr UINT ID_APP_CMD = 32005;
constexpr UINT ID_SHARED_CMD = 32006;   // view and application both handle it
constexpr UINT ID_GATED_CMD = 32007;    // handled by the application, gated by the document
constexpr UINT ID_NOBODY_CMD = 32008;   // no handler anywhere
constexpr UINT ID_CHECK_CMD = 32009;    // the frame checks it
constexpr UINT ID_RADIO_CMD = 32010;    // the view sets its bullet
constexpr UINT ID_TEXT_CMD = 32011;     // the document renames it
constexpr UINT ID_INDICATOR_LINE = 59144;
constexpr UINT ID_MODAL_CMD = 32012;

class TestDoc : public CDocument {
    DECLARE_DYNCREATE(TestDoc)
public:
    BOOL gateOpen = FALSE;
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(const char* path) override;
    void OnDocCmd();
    void OnUpdateGated(CCmdUI* ui);
    void OnUpdateText(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()
};

class TestView : public CView {
    DECLARE_DYNCREATE(TestView)
public:
    int line = 1;
    void OnDraw(CDC* dc) override;
    void OnInitialUpdate() override;
    void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;
    void OnViewCmd();
    void OnSharedCmd();
    void OnUpdateRadio(CCmdUI* ui);
    void OnUpdateLine(CCmdUI* ui);
    void OnSetFocus(CWnd* old);
    DECLARE_MESSAGE_MAP()
};

class TestChild : public CMDIChildWnd {
    DECLARE_DYNCREATE(TestChild)
public:
    void OnChildCmd();
    DECLARE_MESSAGE_MAP()
};

class TestMain : public CMDIFrameWnd {
    DECLARE_DYNCREATE(TestMain)
public:
    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
    int OnCreate(CREATESTRUCT* cs);
    void OnMainCmd();
    void OnUpdateCheck(CCmdUI* ui);
    void OnModalCmd();
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
    void OnMenuSelect(UINT item, UINT flags, HMENU menu);
    DECLARE_MESSAGE_MAP()
};

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("TestApp") {}
    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL OnIdle(LONG count) override;
    int idleCalls = 0;
    void OnAppCmd();
    void OnSharedCmd();
    void OnGatedCmd();
    DECLARE_MESSAGE_MAP()
};

// Registers the menus, accelerators, strings and tool bar of the program.
void RegisterTestResources();

}  // namespace afxtest
