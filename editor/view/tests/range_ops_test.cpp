// The range operations confirmed with Enter that hand the range to another
// command (the indent change, the converted copy), the converted copy's key,
// and the format commands opening the program's own dialogs.
#include <filesystem>

#include "editor/app/message_window.h"
#include "editor/doc/buffer_lines.h"
#include "editor/doc/range_state.h"
#include "editor/view/format_dialogs.h"
#include "editor/view/tests/view_fixture.h"
#include "editor/view/view_ids.h"
#include "platform/afx/cmdtarget.h"
#include "platform/sys/clipboard.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// The braille-to-kana library's start-up keeps a few small blocks that are
// lost when the module is freed: they are left out of the leak check.
#define LIBRARY_LEAKS_IGNORED_BEGIN() __lsan_disable()
#define LIBRARY_LEAKS_IGNORED_END() __lsan_enable()
#else
#define LIBRARY_LEAKS_IGNORED_BEGIN()
#define LIBRARY_LEAKS_IGNORED_END()
#endif

namespace view_test {
namespace {

// A fold line: a row of ⠒ with the fold line's kind bits.
Row FoldLine() { return Row{Cells(u8"⠒⠒⠒⠒") + "\r", static_cast<BYTE>(kKindPageNumber | kFoldMarker), 0}; }

class RangeOpsDesk : public ViewDesk {
protected:
    void Command(UINT id) {
        Ui([&] { Frame()->PostMessage(WM_COMMAND, id, 0); });
    }
    std::string Prompt() {
        std::string text;
        Ui([&] {
            if (Frame()->m_wndMessage.IsWindowVisible())
                text = desk_->Text(desk_->Control(Frame()->m_wndMessage.m_hWnd, kIdMsgText));
        });
        return text;
    }
    std::pair<int, int> Range() {
        std::pair<int, int> r;
        Ui([&] { r = {RangeState().operation, RangeState().active}; });
        return r;
    }
    std::vector<TenjiLine> Lines() {
        std::vector<TenjiLine> out;
        Ui([&] {
            for (LineNode* n = Buf().m_Lines.LineStart()->next; n->IsData(); n = n->next) out.push_back(RecordOf(n));
        });
        return out;
    }
    bool Enabled(UINT id) {
        CTestCmdUI ui;
        ui.m_nID = id;
        Ui([&] { view_->OnUpdateRangeCommand(&ui); });
        return ui.m_bEnabled;
    }
};

// Answers the indent dialog with a count.
class FixedIndent : public CFormatDialogs {
public:
    int indent = 0;
    bool ok = true;
    bool RunIndent(int* value, int) override {
        if (ok) *value = indent;
        return ok;
    }
    bool RunPageFormat(PageFormatChoice*) override { return false; }
};

// The indent change marked with the cursor over a page end, a page-number
// line and a fold line: Enter asks for the count and indents every text
// line of the range; the page-number and fold lines stay without indent.
TEST_F(RangeOpsDesk, IndentChangeConfirmedWithEnter) {
    FixedIndent dialogs;
    CFormatDialogs* old = nullptr;
    Ui([&] { old = SetFormatDialogs(&dialogs); });
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "chosen" : "cancelled");
        // Five lines a page with a fold line as row 3. Page 1: ⠁, ⠃, ⠇;
        // page 2: ⠉, then ⠋ outside the range.
        Load({PageLine(), Para(u8"⠁"), FoldLine(), Para(u8"⠃"), Para(u8"⠇"), PageLine(), Para(u8"⠉"), FoldLine(),
              Para(u8"⠋")},
             32, 5, true);
        Ui([&] { Buf().m_Format.foldRows[0] = 3; });
        dialogs.ok = ok;
        dialogs.indent = 3;
        Command(kIdFormatIndentChange);
        EXPECT_EQ(Prompt(), "インデント変更どこまで？\n開始位置:1頁2行");
        EXPECT_EQ(Range(), (std::pair<int, int>{17, 1}));
        Ui([&] { view_->OnCurBottom(); });
        Ui([&] { view_->OnCurBefore(); });
        Forget();
        desk_->PressKey(VK_RETURN);
        EXPECT_EQ(Range().second, 0);
        EXPECT_EQ(Prompt(), "");
        const std::vector<TenjiLine> lines = Lines();
        ASSERT_EQ(lines.size(), 9u);
        const int want = ok ? 3 : 0;
        for (std::size_t i : {1u, 3u, 4u, 6u}) EXPECT_EQ(LineIndent(lines[i]), want) << i;
        for (std::size_t i : {0u, 2u, 5u, 7u, 8u}) EXPECT_EQ(LineIndent(lines[i]), 0) << i;
        for (std::size_t i : {2u, 7u}) EXPECT_TRUE(IsFoldLine(lines[i].flags)) << i;
        if (!ok) {
            const std::vector<std::string> said = Said();
            EXPECT_NE(std::find(said.begin(), said.end(), "ﾁｭｰｼ"), said.end());
        }
        // The cursor is back at the range's start.
        EXPECT_EQ(Where(), (Pos{1, 2, 0}));
    }
    Ui([&] { SetFormatDialogs(old); });
}

// Shift+Ctrl+C starts the converted copy while the converter is installed;
// Enter at the end puts the range's kana on the clipboard, past a
// page-number line.
TEST_F(RangeOpsDesk, ShiftCtrlCCopiesARangeAsText) {
    const fs::path shared = fs::path(root_) / "data" / "qor" / "sysdic";
    fs::create_directories(shared);
    for (const char* f : {"Durvin.so", "KAN.dat", "nab.dat", "ostrel6.dat", "ostrel8.dat", "ujbcc.dat", "2to1.dic"})
        fs::copy_file(fs::path(TAV_STAGE_DIR) / f, shared / f, fs::copy_options::overwrite_existing);
    Ui([] {
        plat::ResetClipboard();
        theApp.m_nTranceClipCopyMode = 1;  // kana text
    });
    // ⠁⠃ あい on page 1, ⠉ う after the page-number line of page 2.
    Load({PageLine(), Text(u8"⠁⠃"), PageLine(), Para(u8"⠉")}, 32, 2, true);
    Ui([] { theApp.m_nSysDic = 0; });
    EXPECT_FALSE(Enabled(kIdPostShiftCtrlC));
    desk_->PressKey('C', {VK_SHIFT, VK_CONTROL});
    EXPECT_EQ(Range().second, 0);

    Ui([] { theApp.m_nSysDic = 1; });
    EXPECT_TRUE(Enabled(kIdPostShiftCtrlC));
    desk_->PressKey('C', {VK_SHIFT, VK_CONTROL});
    EXPECT_EQ(Prompt(), "ｸﾘｯﾌﾟﾎﾞｰﾄﾞへ変換してコピーどこまで？\n開始位置:1頁2行1ﾏｽ");
    EXPECT_EQ(Range(), (std::pair<int, int>{19, 1}));
    EXPECT_FALSE(Enabled(kIdPostShiftCtrlC));
    Ui([&] { view_->OnCurBottom(); });
    Ui([] { LIBRARY_LEAKS_IGNORED_BEGIN(); });
    desk_->PressKey(VK_RETURN);
    Ui([] { LIBRARY_LEAKS_IGNORED_END(); });
    EXPECT_FALSE(desk_->MessageBoxShown());
    EXPECT_EQ(Range().second, 0);
    EXPECT_EQ(Prompt(), "");
    std::string got;
    Ui([&] {
        if (!plat::OpenClipboard(nullptr)) return;
        if (plat::HGLOBAL h = plat::GetClipboardData(CF_TEXT))
            if (const char* bytes = static_cast<const char*>(plat::GlobalLock(h))) got = bytes;
        plat::CloseClipboard();
    });
    EXPECT_EQ(got, "ｱｲｳ\n");
    Ui([] { theApp.m_nSysDic = 0; });
}

// The format commands open the program's own dialogs: the page format's
// new width rewraps the document, the indent dialog's count indents the
// cursor's paragraph.
TEST_F(RangeOpsDesk, FormatCommandsOpenTheirDialogs) {
    // 20 cells of ⠁ and a blank and 8 of ⠃: one line at 32 cells.
    Load({Row{Cells(u8"⠁⠁⠁⠁⠁⠁⠁⠁⠁⠁⠁⠁⠁⠁⠁⠁⠁⠁⠁⠁ ⠃⠃⠃⠃⠃⠃⠃⠃") + "\r"}}, 32, 22, false);
    Command(kIdFormatChange);
    HWND dialog = desk_->ActiveWindow();
    ASSERT_NE(dialog, Frame()->m_hWnd);
    EXPECT_EQ(desk_->Text(dialog), "ページ書式");
    EXPECT_EQ(desk_->Text(desk_->Control(dialog, 1009)), "32");
    EXPECT_EQ(desk_->Text(desk_->Control(dialog, 1008)), "22");
    Ui([&] { SetWindowText(desk_->Control(dialog, 1009), "24"); });
    desk_->Click(desk_->Control(dialog, IDOK));
    ASSERT_EQ(desk_->ActiveWindow(), Frame()->m_hWnd);
    int cells = 0;
    Ui([&] { cells = Buf().CellsPerLine(); });
    EXPECT_EQ(cells, 24);
    const std::vector<TenjiLine> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    const std::string wrapped = Cells(u8"⠃⠃⠃⠃⠃⠃⠃⠃") + "\r";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(lines[1].text)), wrapped);

    Command(kIdFormatIndentSet);
    dialog = desk_->ActiveWindow();
    ASSERT_NE(dialog, Frame()->m_hWnd);
    EXPECT_EQ(desk_->Text(dialog), "インデント設定");
    Ui([&] { SetWindowText(desk_->Control(dialog, 1026), "2"); });
    desk_->Click(desk_->Control(dialog, IDOK));
    ASSERT_EQ(desk_->ActiveWindow(), Frame()->m_hWnd);
    EXPECT_EQ(LineIndent(Lines()[0]), 2);
}

}  // namespace
}  // namespace view_test
