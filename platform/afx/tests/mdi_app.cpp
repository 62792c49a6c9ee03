/*
 * The program answers commands and window messages by appending a line to the shared Log(), so the
 * order of the lines tells which class ran and when. TestApp::InitInstance starts it: it registers
 * the resources, adds the document template, then loads the main frame, whose OnCreate builds the
 * status bar and tool bar. Update handlers log nothing; they change an item's state or text
 * through the CCmdUI they are given.
 */
#include "platform/afx/tests/mdi_app.h"

namespace afxtest {

// The template creates the document, child frame and view from their RUNTIME_CLASS, which requires
// a default constructor in each.
IMPLEMENT_DYNCREATE(TestDoc, CDocument)
IMPLEMENT_DYNCREATE(TestView, CView)
IMPLEMENT_DYNCREATE(TestChild, CMDIChildWnd)
IMPLEMENT_DYNCREATE(TestMain, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(TestDoc, CDocument)
    ON_COMMAND(ID_DOC_CMD, OnDocCmd)
    ON_UPDATE_COMMAND_UI(ID_GATED_CMD, OnUpdateGated)
    ON_UPDATE_COMMAND_UI(ID_TEXT_CMD, OnUpdateText)
END_MESSAGE_MAP()

BOOL TestDoc::OnNewDocument() {
    Log().push_back("doc new " + GetTitle());
    return CDocument::OnNewDocument();
}

BOOL TestDoc::OnOpenDocument(const char* path) {
    // Logged before the result is known, so refused paths appear too. No file is read: "bad"
    // anywhere in the path, folders included, makes the open fail.
    Log().push_back(std::string("doc open ") + path);
    return std::string(path).find("bad") == std::string::npos;
}

void TestDoc::OnDocCmd() { Log().push_back("doc cmd"); }
// gateOpen starts FALSE, so the item is grey until a test sets it, even though TestApp has a
// handler for the command.
void TestDoc::OnUpdateGated(CCmdUI* ui) { ui->Enable(gateOpen); }
void TestDoc::OnUpdateText(CCmdUI* ui) { ui->SetText(("renamed by " + GetTitle()).c_str()); }

BEGIN_MESSAGE_MAP(TestView, CView)
    ON_COMMAND(ID_VIEW_CMD, OnViewCmd)
    ON_COMMAND(ID_SHARED_CMD, OnSharedCmd)
    ON_UPDATE_COMMAND_UI(ID_RADIO_CMD, OnUpdateRadio)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_LINE, OnUpdateLine)
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

void TestView::OnInitialUpdate() {
    Log().push_back("view initial update " + GetDocument()->GetTitle());
    CView::OnInitialUpdate();
}

void TestView::OnActivateView(BOOL activate, CView* activated, CView* deactivated) {
    // The base class may move the focus to the view, so "view focus" can come before "view
    // activate" in the log.
    CView::OnActivateView(activate, activated, deactivated);
    Log().push_back(std::string(activate ? "view activate " : "view deactivate ") +
                    GetDocument()->GetTitle());
}

void TestView::OnDraw(CDC* dc) {
    // The document's title and the line, as a view paints its page.
    dc->SetTextColor(RGB(0, 0, 128));
    dc->TextOut(4, 4, GetDocument()->GetTitle() + " line " + std::to_string(line));
    CRect r;
    GetClientRect(&r);
    // Right and bottom lie just outside the client area, and LineTo leaves out its end point. With
    // a 100 by 50 area the line covers x 0 to 99 at y 49.
    dc->MoveTo(0, r.bottom - 1);
    dc->LineTo(r.right, r.bottom - 1);
}

void TestView::OnViewCmd() { Log().push_back("view cmd " + GetDocument()->GetTitle()); }
void TestView::OnSharedCmd() { Log().push_back("view shared"); }
// No class maps a command handler for this id, so the item shows its bullet but stays grey.
void TestView::OnUpdateRadio(CCmdUI* ui) { ui->SetRadio(TRUE); }
void TestView::OnUpdateLine(CCmdUI* ui) { ui->SetText(("line " + std::to_string(line)).c_str()); }
void TestView::OnSetFocus(CWnd*) { Log().push_back("view focus " + GetDocument()->GetTitle()); }

BEGIN_MESSAGE_MAP(TestChild, CMDIChildWnd)
    ON_COMMAND(ID_CHILD_CMD, OnChildCmd)
END_MESSAGE_MAP()

void TestChild::OnChildCmd() { Log().push_back("child cmd"); }

BEGIN_MESSAGE_MAP(TestMain, CMDIFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(ID_MAIN_CMD, OnMainCmd)
    ON_UPDATE_COMMAND_UI(ID_CHECK_CMD, OnUpdateCheck)
    ON_COMMAND(ID_MODAL_CMD, OnModalCmd)
    ON_WM_INITMENUPOPUP()
    ON_WM_MENUSELECT()
END_MESSAGE_MAP()

int TestMain::OnCreate(CREATESTRUCT* cs) {
    if (CMDIFrameWnd::OnCreate(cs) == -1) return -1;
    // The 3 passed to SetIndicators is the length of this array; change both together.
    static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_LINE, ID_INDICATOR_CAPS};
    // Returning -1 from the create handler makes the creation of the window fail.
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 3)) return -1;
    if (!m_wndToolBar.Create(this) || !m_wndToolBar.LoadToolBar(IDR_MAINFRAME)) return -1;
    return 0;
}

void TestMain::OnMainCmd() { Log().push_back("main cmd"); }
void TestMain::OnUpdateCheck(CCmdUI* ui) { ui->SetCheck(1); }
void TestMain::OnModalCmd() { Log().push_back("modal cmd"); }

void TestMain::OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) {
    CMDIFrameWnd::OnInitMenuPopup(popup, index, sysMenu);
    Log().push_back("init popup " + std::to_string(index));
}

void TestMain::OnMenuSelect(UINT item, UINT flags, HMENU menu) {
    // Windows reports a closed menu with these flags and no menu handle, so this must come before
    // the text lookup.
    if (flags == 0xFFFF && !menu) {
        Log().push_back("menu closed");
        return;
    }
    std::string text;
    // For an item that opens a popup, `item` is a position, otherwise a command id: "&More" in the
    // Edit menu arrives as 1, "&New" as ID_FILE_NEW.
    CMenu::FromHandle(menu)->GetMenuString(item, text, (flags & MF_POPUP) ? MF_BYPOSITION : MF_BYCOMMAND);
    Log().push_back("select " + text + ((flags & MF_GRAYED) ? " (grey)" : "") +
                    ((flags & MF_CHECKED) ? " (checked)" : ""));
}

BEGIN_MESSAGE_MAP(TestApp, CWinApp)
    ON_COMMAND(ID_APP_CMD, OnAppCmd)
    ON_COMMAND(ID_SHARED_CMD, OnSharedCmd)
    ON_COMMAND(ID_GATED_CMD, OnGatedCmd)
    ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
END_MESSAGE_MAP()

BOOL TestApp::InitInstance() {
    // Must come first, since LoadFrame looks up the resources of IDR_MAINFRAME.
    RegisterTestResources();
    AddDocTemplate(new CMultiDocTemplate(IDR_DOCTYPE, RUNTIME_CLASS(TestDoc),
                                         RUNTIME_CLASS(TestChild), RUNTIME_CLASS(TestView)));
    TestMain* frame = new TestMain;
    if (!frame->LoadFrame(IDR_MAINFRAME)) return FALSE;
    m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOW);
    Log().push_back("started");
    return TRUE;
}

int TestApp::ExitInstance() {
    Log().push_back("exit " + std::to_string(m_nExitCode));
    // The logged code lacks the added 100: a base result of 0 is returned as 100, which shows that
    // this override supplied the value.
    return CWinApp::ExitInstance() + 100;
}

BOOL TestApp::OnIdle(LONG count) {
    // The count restarts at 0 for each idle period, so idleCalls counts periods, not calls.
    if (count == 0) ++idleCalls;
    return CWinApp::OnIdle(count);
}

void TestApp::OnAppCmd() { Log().push_back("app cmd"); }
void TestApp::OnSharedCmd() { Log().push_back("app shared"); }
void TestApp::OnGatedCmd() { Log().push_back("app gated"); }

void RegisterTestResources() {
    static const MenuRow mainMenu[] = {
        {0, 0, "&File", 0},
        {1, ID_FILE_NEW, "&New\tCtrl+N", 0},
        {1, ID_MAIN_CMD, "&Main command", 0},
        {1, 0, nullptr, MF_SEPARATOR},
        {1, ID_APP_EXIT, "E&xit", 0},
        {0, 0, "&Help", 0},
        {1, ID_APP_CMD, "&About", 0},
    };
    AfxRegisterMenu(IDR_MAINFRAME, mainMenu, std::size(mainMenu));
    // The first number is the nesting depth: the rows at depth 2 form the submenu of "&More".
    // Tests find items by position, separators included, so in the File menu the separator is 4
    // and "E&xit" is 5; reordering rows breaks them.
    static const MenuRow docMenu[] = {
        {0, 0, "&File", 0},
        {1, ID_FILE_NEW, "&New\tCtrl+N", 0},
        {1, ID_DOC_CMD, "&Document command", 0},
        {1, ID_NOBODY_CMD, "N&obody", 0},
        {1, ID_GATED_CMD, "&Gated", 0},
        {1, 0, nullptr, MF_SEPARATOR},
        {1, ID_APP_EXIT, "E&xit", 0},
        {0, 0, "&Edit", 0},
        {1, ID_VIEW_CMD, "&View command", 0},
        {1, 0, "&More", 0},
        {2, ID_CHILD_CMD, "&Child command", 0},
        {2, ID_CHECK_CMD, "C&hecked", 0},
        {1, ID_RADIO_CMD, "&Radio", 0},
        {1, ID_TEXT_CMD, "&Text", 0},
        {1, ID_MAIN_CMD, "&Main command", 0},
        {0, 0, "&Window", 0},
        {1, ID_WINDOW_CASCADE, "&Cascade", 0},
        {0, 0, "&Help", 0},
        {1, ID_APP_CMD, "&About", 0},
    };
    AfxRegisterMenu(IDR_DOCTYPE, docMenu, std::size(docMenu));
    AfxRegisterAccelerators(IDR_MAINFRAME, {{FVIRTKEY | FCONTROL, 'N', static_cast<WORD>(ID_FILE_NEW)},
                                            {FVIRTKEY | FALT, VK_UP, static_cast<WORD>(ID_MAIN_CMD)}});
    // Modifiers must match exactly, so Ctrl+Shift+D runs the view's command and not the
    // document's.
    AfxRegisterAccelerators(IDR_DOCTYPE, {{FVIRTKEY | FCONTROL, 'N', static_cast<WORD>(ID_FILE_NEW)},
                                          {FVIRTKEY | FCONTROL, 'D', static_cast<WORD>(ID_DOC_CMD)},
                                          {FVIRTKEY | FCONTROL | FSHIFT, 'D', static_cast<WORD>(ID_VIEW_CMD)},
                                          {FVIRTKEY | FALT, VK_UP, static_cast<WORD>(ID_MAIN_CMD)},
                                          {FVIRTKEY, VK_F10, static_cast<WORD>(ID_APP_CMD)}});
    AfxRegisterString(IDR_MAINFRAME, "Test");
    // Newlines split the string into window title, document name and name for new files. The title
    // is empty here, and new documents are called "Doc1" and so on.
    AfxRegisterString(IDR_DOCTYPE, "\nDoc\nDoc");
    AfxRegisterString(ID_INDICATOR_LINE, "-- line");
    AfxRegisterString(ID_INDICATOR_CAPS, "CAP");
    // The 0 is a separator between buttons.
    AfxRegisterToolBar(IDR_MAINFRAME, {ID_FILE_NEW, 0, ID_DOC_CMD, ID_NOBODY_CMD});
}

}  // namespace afxtest
