// The disk commands with the platform's dialogs stood in by fakes, the font
// size shared by the views, and the insertion of a text at the cursor.
#include "editor/view/tests/view_fixture.h"
#include "editor/view/tests/settings_guard.h"

#include <cstring>

#include "editor/dialogs/command_menu_dlg.h"
#include "platform/sys/drives.h"
#include "platform/sys/module.h"

namespace view_test {
namespace {

// What the fake platform dialogs were called with.
struct DiskCalls {
    std::vector<std::string> copyLines;
    std::vector<UINT> formatDrives;
    int shellFlagDuringCall = -1;
};
DiskCalls g_calls;

void FakeDiskCopy(HWND, HINSTANCE, const char* line, int show) {
    g_calls.copyLines.push_back(std::string(line) + "/" + std::to_string(show));
    g_calls.shellFlagDuringCall = theApp.m_bShellDialog;
}

DWORD FakeFormat(HWND, UINT drive, UINT id, UINT) {
    g_calls.formatDrives.push_back(drive);
    EXPECT_EQ(id, 0xFFFFu);
    g_calls.shellFlagDuringCall = theApp.m_bShellDialog;
    return 0;
}

class DiskFont : public ViewDesk {
protected:
    void SetUp() override {
        ViewDesk::SetUp();
        Ui([&] { settings_.Save(); });
        Load({Para(u8"⠁⠃⠉"), Para(u8"⠙⠑")}, 32, 22, false);
        g_calls = {};
        copyPath_ = plat::SystemFolder() + "/DiskCopy.DLL";
        formatPath_ = plat::SystemFolder() + "/Shell32.DLL";
        plat::RegisterFakeModule(copyPath_, {{"DiskCopyRunDll", reinterpret_cast<void*>(&FakeDiskCopy)}});
        plat::RegisterFakeModule(formatPath_, {{"SHFormatDrive", reinterpret_cast<void*>(&FakeFormat)}});
    }
    void TearDown() override {
        if (desk_ && desk_->Running()) Ui([&] {
            if (theApp.m_lFontSize != settings_.fontSize) view_->BuildSharedFonts(settings_.fontSize, false);
            settings_.Restore();
        });
        plat::UnregisterFakeModule(copyPath_);
        plat::UnregisterFakeModule(formatPath_);
        plat::ClearDrives();
        ViewDesk::TearDown();
    }
    void Command(UINT id) {
        Ui([&] { Frame()->PostMessage(WM_COMMAND, id, 0); });
        desk_->RunUntilIdle();
    }
    std::string copyPath_;
    std::string formatPath_;
    SettingsGuard settings_;
};

// Two removable drives: the copy works on A: alone ("0,0"); the format menu
// lists both in one row and the second item formats drive number 1.
TEST_F(DiskFont, DiskCommandsTakeTheRemovableDrives) {
    plat::SetDrive('A', root_, true);
    plat::SetDrive('B', root_, true);
    plat::SetDrive('C', root_, false);
    Command(32907);
    EXPECT_EQ(g_calls.copyLines, (std::vector<std::string>{"0,0/5"}));
    EXPECT_EQ(g_calls.shellFlagDuringCall, 1);
    int flag = -1;
    Ui([&] { flag = theApp.m_bShellDialog; });
    EXPECT_EQ(flag, 0);

    Command(32908);
    HWND menu = desk_->ActiveWindow();
    ASSERT_EQ(desk_->Text(menu), "ディスク初期化");
    EXPECT_EQ(desk_->Text(desk_->Control(menu, CCommandMenuDlg::kFirstButton)), "&A: Ａドライブ");
    EXPECT_EQ(desk_->Text(desk_->Control(menu, CCommandMenuDlg::kFirstButton + 1)), "&B: Ｂドライブ");
    EXPECT_FALSE(desk_->Visible(desk_->Control(menu, CCommandMenuDlg::kFirstButton + 2)));
    desk_->PressKey(VK_RIGHT);
    desk_->PressKey(VK_RETURN);
    desk_->RunUntilIdle();
    EXPECT_EQ(g_calls.formatDrives, (std::vector<UINT>{1}));
}

// Where the platform has no disk tool (no library, or a library without its
// entry) the commands end with a trace line only: no box, the shell flags
// untouched; the format still asks for the drive first.
TEST_F(DiskFont, MissingDiskToolsEndQuietly) {
    plat::SetDrive('A', root_, true);
    for (const bool module : {false, true}) {
        SCOPED_TRACE(module ? "library without its entry" : "no library");
        plat::UnregisterFakeModule(copyPath_);
        plat::UnregisterFakeModule(formatPath_);
        if (module) {
            plat::RegisterFakeModule(copyPath_, {});
            plat::RegisterFakeModule(formatPath_, {});
        }
        Command(32907);
        EXPECT_FALSE(desk_->MessageBoxShown().has_value());
        EXPECT_EQ(desk_->ActiveWindow(), Frame()->m_hWnd);

        Command(32908);
        HWND menu = desk_->ActiveWindow();
        ASSERT_EQ(desk_->Text(menu), "ディスク初期化");
        desk_->PressKey(VK_RETURN);
        desk_->RunUntilIdle();
        EXPECT_FALSE(desk_->MessageBoxShown().has_value());
        EXPECT_EQ(desk_->ActiveWindow(), Frame()->m_hWnd);
        int shell = -1, tool = -1;
        Ui([&] {
            shell = theApp.m_bShellDialog;
            tool = theApp.m_bDiskTool;
        });
        EXPECT_EQ(shell, 0);
        EXPECT_EQ(tool, 0);
    }
    EXPECT_TRUE(g_calls.copyLines.empty());
    EXPECT_TRUE(g_calls.formatDrives.empty());
}

// Without a removable drive neither command opens anything.
TEST_F(DiskFont, NoRemovableDriveDoesNothing) {
    plat::SetDrive('C', root_, false);
    Command(32907);
    Command(32908);
    EXPECT_TRUE(g_calls.copyLines.empty());
    EXPECT_TRUE(g_calls.formatDrives.empty());
    EXPECT_EQ(desk_->ActiveWindow(), Frame()->m_hWnd);
}

// Ctrl + wheel sizes the shared fonts within 10-144; the view's cell follows.
TEST_F(DiskFont, CtrlWheelSizesTheFonts) {
    struct Case {
        long size;
        short delta;
        BOOL result;
        long after;
    } cases[] = {
        {16, -120, TRUE, 17},
        {16, 120, TRUE, 15},
        {144, -120, FALSE, 144},
        {10, 120, FALSE, 10},
    };
    for (const Case& c : cases) {
        BOOL result = -1;
        long size = 0;
        int cell = 0;
        Ui([&] {
            theApp.m_lFontSize = c.size;
            result = view_->OnMouseWheel(0x0008, c.delta, CPoint(0, 0));
            size = theApp.m_lFontSize;
            cell = view_->m_ptCaretSize.x;
        });
        EXPECT_EQ(result, c.result) << c.size << " " << c.delta;
        EXPECT_EQ(size, c.after) << c.size << " " << c.delta;
        if (c.result) {
            EXPECT_EQ(cell, c.after + 1);
        }
    }
}

// A font change that leaves the caret's row outside the view puts the cursor
// line on the top row.
TEST_F(DiskFont, LargerFontKeepsTheCursorRowInView) {
    std::vector<Row> rows;
    for (int i = 0; i < 30; ++i) rows.push_back(Para(u8"⠁"));
    Load(rows, 32, 40, false);
    MoveTo({1, 20, 0});
    int y = -1;
    bool top = false;
    Ui([&] {
        view_->m_ptCaretPos.y = 2 + 19 * view_->m_ptCaretSize.y;
        ASSERT_TRUE(view_->BuildSharedFonts(144, false));
        y = view_->m_ptCaretPos.y;
        top = Buf().m_pViewTop == Buf().m_Lines.GetCursor();
    });
    EXPECT_EQ(y, 2);
    EXPECT_TRUE(top);
}

// The inserted text goes in before the cursor even in overwrite mode, line
// ends included; the mode is put back.
TEST_F(DiskFont, InsertStringInsertsInAnyMode) {
    MoveTo({1, 1, 1});
    int mode = -1;
    Ui([&] {
        theApp.m_bInsertMode = 0;
        Buf().m_nInsertMode = 0;
        const std::string text = Cells(u8"⠅⠇") + "\r" + Cells(u8"⠍");
        view_->InsertString(text.c_str());
        mode = theApp.m_bInsertMode * 10 + Buf().m_nInsertMode;
    });
    EXPECT_EQ(mode, 0);
    // ⠁ ⠅⠇ | ⠍ ⠃⠉
    EXPECT_EQ(Where(), (Pos{1, 2, 1}));
    const auto second = Cells(u8"⠍⠃⠉") + "\r";
    EXPECT_EQ(CursorLine(), second);
    Ui([&] { view_->OnCurBefore(); });
    const auto first = Cells(u8"⠁⠅⠇") + "\r";
    EXPECT_EQ(CursorLine(), first);
}

}  // namespace
}  // namespace view_test
