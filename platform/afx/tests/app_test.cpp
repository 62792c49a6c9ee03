// The application, frames, documents and views working together on a real
// user-interface thread: command routing with update-UI, idle updates of the
// bars, accelerators, the menu bar worked by keys, MDI activation, and the
// message loop's end.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/afx/tests/app_fixture.h"
#include "platform/core/files.h"

namespace {

using namespace afxtest;

TEST_F(AppTest, CommandsGoViewDocumentChildMainApplication) {
    StartApp();
    NewDoc();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"doc new Doc1", "view initial update Doc1",
                                                    "view activate Doc1", "view focus Doc1"}));
    struct Case {
        UINT id;
        const char* handled;
    };
    const Case cases[] = {
        {ID_VIEW_CMD, "view cmd Doc1"}, {ID_DOC_CMD, "doc cmd"},     {ID_CHILD_CMD, "child cmd"},
        {ID_MAIN_CMD, "main cmd"},      {ID_APP_CMD, "app cmd"},
        {ID_SHARED_CMD, "view shared"},  // the view comes before the application
    };
    for (const Case& c : cases) {
        Command(c.id);
        EXPECT_EQ(TakeLog(), std::vector<std::string>{c.handled}) << c.id;
    }
    Command(ID_NOBODY_CMD);
    EXPECT_TRUE(TakeLog().empty());

    // Without a document only the main frame and the application are asked.
    desk.OnUi([this] { main_->MDIGetActive()->SendMessage(WM_CLOSE); });
    ASSERT_EQ(main_->MDIGetActive(), nullptr);
    TakeLog();
    Command(ID_SHARED_CMD);
    Command(ID_DOC_CMD);
    Command(ID_MAIN_CMD);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"app shared", "main cmd"}));
}

// A command from a menu or accelerator runs only when its update-UI handler,
// wherever on the route it is, leaves it enabled.
TEST_F(AppTest, UpdateUiGatesCommands) {
    StartApp();
    NewDoc();
    TakeLog();
    TestDoc* doc = nullptr;
    desk.OnUi([&] { doc = static_cast<TestDoc*>(main_->GetActiveDocument()); });
    ASSERT_NE(doc, nullptr);
    Command(ID_GATED_CMD);
    EXPECT_TRUE(TakeLog().empty());
    desk.OnUi([&] { doc->gateOpen = TRUE; });
    Command(ID_GATED_CMD);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"app gated"});

    // The state an update handler sets, read back through a test CCmdUI.
    CTestCmdUI ui;
    ui.m_nID = ID_RADIO_CMD;
    desk.OnUi([&] { ui.DoUpdate(main_, FALSE); });
    EXPECT_TRUE(ui.m_bRadio);
    EXPECT_TRUE(ui.m_bEnabled);
    // With the menu's rule, an item with no command handler goes grey even
    // though its update handler sets the bullet.
    CTestCmdUI menuUi;
    menuUi.m_nID = ID_RADIO_CMD;
    desk.OnUi([&] { menuUi.DoUpdate(main_, TRUE); });
    EXPECT_TRUE(menuUi.m_bRadio);
    EXPECT_FALSE(menuUi.m_bEnabled);
    CTestCmdUI none;
    none.m_nID = ID_NOBODY_CMD;
    desk.OnUi([&] { none.DoUpdate(main_, TRUE); });
    EXPECT_FALSE(none.m_bEnabled);  // no handler anywhere: disabled
}

// Idle time updates the status panes and tool buttons through the route.
TEST_F(AppTest, IdleUpdatesBars) {
    StartApp();
    EXPECT_GT(app_->idleCalls, 0);
    EXPECT_EQ(main_->m_wndStatusBar.GetPaneText(1), "-- line");
    // Without a document: no one handles the document's command.
    int docButton = main_->m_wndToolBar.CommandToIndex(ID_DOC_CMD);
    EXPECT_FALSE(main_->m_wndToolBar.IsButtonEnabled(docButton));
    EXPECT_TRUE(main_->m_wndToolBar.IsButtonEnabled(main_->m_wndToolBar.CommandToIndex(ID_FILE_NEW)));

    NewDoc();
    EXPECT_EQ(main_->m_wndStatusBar.GetPaneText(1), "line 1");
    EXPECT_TRUE(main_->m_wndToolBar.IsButtonEnabled(docButton));
    EXPECT_FALSE(main_->m_wndToolBar.IsButtonEnabled(main_->m_wndToolBar.CommandToIndex(ID_NOBODY_CMD)));
    desk.OnUi([&] { static_cast<TestView*>(main_->MDIGetActive()->GetActiveView())->line = 5; });
    Idle();
    EXPECT_EQ(main_->m_wndStatusBar.GetPaneText(1), "line 5");
    // Caps lock off: the pane is disabled and shows nothing.
    EXPECT_EQ(main_->m_wndStatusBar.GetPaneText(2), "");

    // A click on an enabled button sends its command to the frame.
    TakeLog();
    desk.OnUi([&] { main_->m_wndToolBar.PressButton(ID_DOC_CMD); });
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"doc cmd"});
    desk.OnUi([&] { EXPECT_FALSE(main_->m_wndToolBar.PressButton(ID_NOBODY_CMD)); });
}

TEST_F(AppTest, AcceleratorsOfTheActiveDocumentAndTheFrame) {
    StartApp();
    desk.PressKey(VK_UP, {VK_MENU});
    desk.PressKey('D', {VK_CONTROL});  // the document's table is not in force yet
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"main cmd"});
    desk.PressKey('N', {VK_CONTROL});
    EXPECT_NE(main_->MDIGetActive(), nullptr);
    TakeLog();
    desk.PressKey('D', {VK_CONTROL});
    desk.PressKey('D', {VK_CONTROL, VK_SHIFT});
    desk.PressKey(VK_UP, {VK_MENU});
    desk.PressKey(VK_F10);  // the table takes F10 before the menu bar does
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"doc cmd", "view cmd Doc1", "main cmd", "app cmd"}));
    EXPECT_FALSE(plat::GetMenuLoopState().active);
    // A key the table does not name reaches the view.
    desk.Delivered();
    desk.PressKey('Q', {VK_CONTROL});
    HWND view = nullptr;
    desk.OnUi([&] { view = main_->MDIGetActive()->GetActiveView()->m_hWnd; });
    EXPECT_EQ(desk.Delivered(WM_KEYDOWN, view).size(), 2u);  // Ctrl, Q
}

TEST_F(AppTest, MdiActivationMenusAndWindowList) {
    StartApp();
    HMENU frameMenu = GetMenu(main_->m_hWnd);
    NewDoc();
    HMENU docMenu = GetMenu(main_->m_hWnd);
    EXPECT_NE(docMenu, frameMenu);
    NewDoc();
    EXPECT_EQ(main_->GetWindowText(), "Test - Doc2");
    TakeLog();

    // Ctrl+Tab goes to the other document: the old view hears first.
    desk.PressKey(VK_TAB, {VK_CONTROL});
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"view deactivate Doc2", "view activate Doc1",
                                                    "view focus Doc1"}));
    EXPECT_EQ(main_->GetWindowText(), "Test - Doc1");
    Command(ID_VIEW_CMD);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"view cmd Doc1"});

    // The window list is the popup before the last one, active one checked.
    HMENU window = GetSubMenu(docMenu, GetMenuItemCount(docMenu) - 2);
    auto items = Items(window);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[2].text, "&1 Doc1");
    EXPECT_EQ(items[2].state & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(items[3].text, "&2 Doc2");
    Command(AFX_IDM_FIRST_MDICHILD + 1);
    EXPECT_EQ(main_->MDIGetActive()->GetWindowText(), "Doc2");

    // Closing the active document activates the other; closing the last
    // brings the frame's own menu back.
    TakeLog();
    desk.PressKey(VK_F4, {VK_CONTROL});
    EXPECT_EQ(main_->MDIGetActive()->GetWindowText(), "Doc1");
    desk.PressKey(VK_F4, {VK_CONTROL});
    EXPECT_EQ(main_->MDIGetActive(), nullptr);
    EXPECT_EQ(GetMenu(main_->m_hWnd), frameMenu);
    EXPECT_EQ(main_->GetWindowText(), "Test");
}

// The view paints through WM_PAINT when its area is invalid, with the
// document's state of the moment.
TEST_F(AppTest, ViewDrawsWhenInvalidated) {
    StartApp();
    NewDoc();
    TestView* view = nullptr;
    desk.OnUi([&] { view = static_cast<TestView*>(main_->MDIGetActive()->GetActiveView()); });
    ASSERT_NE(view, nullptr);
    auto texts = plat::gdi::DrawnTexts(view->m_hWnd);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "Doc1 line 1");
    desk.OnUi([&] {
        view->line = 7;
        view->Invalidate();
    });
    texts = plat::gdi::DrawnTexts(view->m_hWnd);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "Doc1 line 7");
    // It fills the child frame's area the bars leave.
    CRect frameArea, viewArea;
    desk.OnUi([&] {
        main_->MDIGetActive()->GetClientRect(&frameArea);
        view->GetClientRect(&viewArea);
    });
    EXPECT_EQ(viewArea.Width(), frameArea.Width());
    EXPECT_EQ(viewArea.Height(), frameArea.Height());
}

TEST_F(AppTest, DocumentThatFailsToOpenLeavesNoFrame) {
    StartApp();
    CDocument* bad = reinterpret_cast<CDocument*>(1);
    CDocument* good = nullptr;
    desk.OnUi([&] {
        bad = app_->OpenDocumentFile("/tmp/bad.kq");
        good = app_->OpenDocumentFile("/tmp/good.kq");
    });
    EXPECT_EQ(bad, nullptr);
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(main_->MDIChildren().size(), 1u);
    EXPECT_EQ(good->GetTitle(), "good.kq");
    EXPECT_EQ(good->GetPathName(), "/tmp/good.kq");
    // Opening it again brings the open one forward.
    CDocument* again = nullptr;
    desk.OnUi([&] { again = app_->OpenDocumentFile("/tmp/good.kq"); });
    EXPECT_EQ(again, good);
    EXPECT_EQ(main_->MDIChildren().size(), 1u);
}

// Files dropped on the main frame open as documents, each in turn; one that
// cannot be opened leaves no frame.
TEST_F(AppTest, DroppedFilesOpenAsDocuments) {
    StartApp();
    TakeLog();
    desk.OnUi([&] {
        main_->DragAcceptFiles();
        main_->PostMessage(WM_DROPFILES,
                           reinterpret_cast<WPARAM>(plat::MakeDrop({"/tmp/one.kq", "/tmp/bad.kq", "/tmp/two.kq"}, {})));
    });
    desk.RunUntilIdle();
    std::vector<std::string> opened;
    for (const std::string& line : TakeLog())
        if (line.rfind("doc open ", 0) == 0) opened.push_back(line);
    EXPECT_EQ(opened, (std::vector<std::string>{"doc open /tmp/one.kq", "doc open /tmp/bad.kq", "doc open /tmp/two.kq"}));
    EXPECT_EQ(main_->MDIChildren().size(), 2u);
}

TEST_F(AppTest, QuitEndsTheLoopThroughExitInstance) {
    StartApp();
    desk.OnUi([] { PostQuitMessage(7); });
    for (int i = 0; i < 100 && desk.Running(); ++i) desk.RunUntilIdle();
    EXPECT_FALSE(desk.Running());
    EXPECT_EQ(desk.ExitCode(), 107);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"exit 7"});
}

// Closing the main frame closes the documents and ends the program.
TEST_F(AppTest, ClosingTheMainFrameEndsTheProgram) {
    StartApp();
    NewDoc();
    TakeLog();
    desk.OnUi([&] { main_->PostMessage(WM_CLOSE); });
    for (int i = 0; i < 100 && desk.Running(); ++i) desk.RunUntilIdle();
    EXPECT_FALSE(desk.Running());
    EXPECT_EQ(desk.ExitCode(), 100);
    // The frame deleted itself: the application no longer names it.
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

}  // namespace

// A second application object made and dropped (as a helper or a test does)
// gives the place of the current application back instead of leaving none.
TEST(WinAppTest, ASecondApplicationHandsTheCurrentPlaceBack) {
    CWinApp first("first");
    ASSERT_EQ(AfxGetApp(), &first);
    {
        CWinApp second("second");
        EXPECT_EQ(AfxGetApp(), &second);
    }
    EXPECT_EQ(AfxGetApp(), &first);
}

// The command line as a Linux shell gives it: switches begin with "-" (or
// "--"); an argument beginning with "/" is a path, and "--" ends the
// switches so that a file whose name begins with "-" can be named.
TEST(WinAppTest, CommandLineTakesSlashArgumentsAsPaths) {
    struct Case {
        std::vector<std::string> args;
        int command;
        const char* file;
    } cases[] = {
        {{}, CCommandLineInfo::FileNew, ""},
        {{"/home/me/letter.kq"}, CCommandLineInfo::FileOpen, "/home/me/letter.kq"},
        {{"/p"}, CCommandLineInfo::FileOpen, "/p"},
        {{"letter.kq"}, CCommandLineInfo::FileOpen, "letter.kq"},
        {{"-p", "/home/me/letter.kq"}, CCommandLineInfo::FilePrint, "/home/me/letter.kq"},
        {{"--p", "/tmp/a.kq"}, CCommandLineInfo::FilePrint, "/tmp/a.kq"},
        {{"--", "-odd.kq"}, CCommandLineInfo::FileOpen, "-odd.kq"},
        {{"-", "/tmp/a.kq"}, CCommandLineInfo::FileOpen, "-"},
    };
    for (const Case& c : cases) {
        CWinApp app("args");
        app.m_args = c.args;
        CCommandLineInfo info;
        app.ParseCommandLine(info);
        std::string joined;
        for (const std::string& a : c.args) joined += a + " ";
        EXPECT_EQ(info.m_nShellCommand, c.command) << joined;
        EXPECT_EQ(info.m_strFileName, c.file) << joined;
    }
}

// The document type goes to the desktop as a MIME type for its extension and
// a desktop entry that opens such files with the running program, written
// only when it changed; the notifier hears of each change.
TEST(WinAppTest, RegisterShellFileTypesWritesTheDesktopsRecords) {
    const std::string saved = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    const std::string data = plat::JoinPath(plat::TempFolder(), "shell-types-test");
    std::filesystem::remove_all(data);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    std::vector<std::string> told;
    SetShellTypesNotifier([&](const std::string& folder, bool types, bool entries) {
        told.push_back(folder + (types ? " types" : "") + (entries ? " entries" : ""));
    });
    {
        CWinApp app("タブ");
        using namespace afxtest;
        auto* tmpl = new CMultiDocTemplate(1, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestChild), RUNTIME_CLASS(TestView));
        app.AddDocTemplate(tmpl);
        tmpl->m_strDocStrings = "\nTest\nTest\n点字文書 (*.kq)\n.kq\nTest.Document\nTest Document";
        app.RegisterShellFileTypes(TRUE);
        app.RegisterShellFileTypes(TRUE);
    }
    SetShellTypesNotifier(nullptr);
    EXPECT_EQ(told, std::vector<std::string>{data + " types entries"});
    const auto package = plat::ReadFile(data + "/mime/packages/test-document.xml");
    ASSERT_TRUE(package.has_value());
    EXPECT_NE(package->find("<mime-type type=\"application/x-test-document\">"), std::string::npos) << *package;
    // The desktop's files are UTF-8: 点字文書.
    EXPECT_NE(package->find("<comment>\xE7\x82\xB9\xE5\xAD\x97\xE6\x96\x87\xE6\x9B\xB8</comment>"), std::string::npos)
        << *package;
    EXPECT_NE(package->find("<glob pattern=\"*.kq\"/>"), std::string::npos) << *package;
    const auto entry = plat::ReadFile(data + "/applications/test-document.desktop");
    ASSERT_TRUE(entry.has_value());
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    EXPECT_NE(entry->find("\nName=\xE3\x82\xBF\xE3\x83\x96\n"), std::string::npos) << *entry;  // タブ
    EXPECT_NE(entry->find("\nExec=\"" + std::string(self) + "\" %f\n"), std::string::npos) << *entry;
    EXPECT_NE(entry->find("\nMimeType=application/x-test-document;\n"), std::string::npos) << *entry;
    if (saved.empty())
        unsetenv("XDG_DATA_HOME");
    else
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    std::filesystem::remove_all(data);
}
