// The line input dialog: remarks with their length limit, the base folder
// with its checks and voiced boxes, its input-method handling, one-key
// removal of a selection, and routing keys over the value.
#include "editor/dialogs/line_input_dlg.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "editor/dialogs/doc_file_dialog.h"
#include "editor/dialogs/tests/desk_fixture.h"
#include "editor/doc/key_tables.h"
#include "platform/sys/drives.h"

namespace {

using namespace dialogs_test;
namespace fs = std::filesystem;

constexpr int IDC_LINE = 1023;

class LineInputTest : public DialogDesk {
protected:
    void OpenLine(int mode, const std::string& text) {
        Open([=] {
            auto* d = new CLineInputDlg(nullptr);
            d->m_iMode = mode;
            d->m_strText = text;
            return d;
        });
        ASSERT_TRUE(Open());
    }
    CLineInputDlg& Dlg() { return Dialog<CLineInputDlg>(); }
    std::string Field() { return desk().Text(Item(IDC_LINE)); }
    void TypeKeys(const std::string& keys) {
        for (char k : keys) desk().PressKey(static_cast<BYTE>(k >= 'a' && k <= 'z' ? k - 0x20 : k));
    }
};

TEST_F(LineInputTest, RemarksStopBeforeThirtyCharacters) {
    theApp.SetInputMode(6);
    OpenLine(0, "");
    EXPECT_EQ(desk().Text(hwnd), "備考入力");
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"stop", "say ﾋﾞｺｰ s ", "show ﾋﾞｺｰ  s  ｢ |11|11"}));
    TypeKeys(std::string(29, 'a'));
    EXPECT_EQ(Field(), std::string(29, 'a'));
    rec.Take();
    TypeKeys("a");
    EXPECT_EQ(Field(), std::string(29, 'a'));
    EXPECT_EQ(rec.Take("beep"), (std::vector<std::string>{"beep 1"}));
    desk().PressKey(VK_RETURN);
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(Dlg().m_strText, std::string(29, 'a'));

    OpenLine(0, "");
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Dlg().m_strText, "");
}

// The whole text is selected when the dialog opens: Backspace takes it away
// in one key; typing replaces it.
TEST_F(LineInputTest, SelectionGoesInOneKey) {
    theApp.SetInputMode(6);
    OpenLine(0, "old");
    EXPECT_EQ(Selection(IDC_LINE), std::make_pair(0, 3));
    desk().PressKey(VK_BACK);
    EXPECT_EQ(Field(), "");
    OpenLine(0, "old");
    TypeKeys("n");
    EXPECT_EQ(Field(), "n");
    desk().PressKey(VK_ESCAPE);
}

TEST_F(LineInputTest, BaseFolderIsChecked) {
    const fs::path root = fs::path(plat::TempFolder()) / "line-input-folders";
    fs::remove_all(root);
    fs::create_directories(root / "docs");
    std::ofstream(root / "file.txt") << "x";
    plat::SetDrive('D', root.string(), false);
    struct Case {
        std::string text;
        const char* box;  // null: accepted
    };
    const Case cases[] = {
        {"docs", "文書基本パスは、フルパスで入力してください。"},
        {"Q:\\", "指定のドライブは、存在しません。"},
        {"D:\\", nullptr},
        {"D:\\docs", nullptr},
        {(root / "docs").string(), nullptr},
        {(root / "missing").string() + "/", "指定のフォルダは存在しません。"},
        {"D:\\missing\\", "指定のフォルダは存在しません。"},
        {(root / "file.txt").string(), "指定の文書基本パスは、フォルダではありません。"},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        OpenLine(1, c.text);
        EXPECT_EQ(desk().Text(hwnd), "文書基本パス設定");
        desk().PressKey(VK_RETURN);
        if (!c.box) {
            EXPECT_EQ(result, IDOK) << c.text;
            continue;
        }
        auto box = desk().MessageBoxShown();
        ASSERT_TRUE(box.has_value()) << c.text;
        EXPECT_EQ(box->text, c.box);
        EXPECT_EQ(box->caption, "文書基本パス入力エラー");
        desk().AnswerMessageBox(IDOK);
        ASSERT_TRUE(Open()) << c.text;
        EXPECT_EQ(Selection(IDC_LINE), std::make_pair(0, static_cast<int>(c.text.size())));
        desk().PressKey(VK_ESCAPE);
    }
    plat::ClearDrives();
    fs::remove_all(root);
}

// A folder name is typed direct; remarks keep romaji, and Shift+Ctrl+Space
// exchanges direct and romaji there.
TEST_F(LineInputTest, RomajiByMode) {
    theApp.SetInputMode(7);
    OpenLine(1, "");
    EXPECT_EQ(theApp.m_nInputMode, 6);
    EXPECT_EQ(theApp.m_Tenji.m_Mode & tenji_mode::kRomaji, 0u);
    EXPECT_EQ(CurrentCharMode(), 4);
    rec.Take();
    desk().PressKey(VK_SPACE, {VK_SHIFT, VK_CONTROL});
    EXPECT_EQ(rec.Take("beep"), (std::vector<std::string>{"beep 1"}));
    EXPECT_EQ(theApp.m_nInputMode, 6);
    desk().PressKey(VK_ESCAPE);
    EXPECT_EQ(theApp.m_nInputMode, 7);
    EXPECT_NE(theApp.m_Tenji.m_Mode & tenji_mode::kRomaji, 0u);
    EXPECT_EQ(CurrentCharMode(), 0);

    OpenLine(0, "");
    EXPECT_EQ(theApp.m_nInputMode, 7);
    TypeKeys("ka");
    EXPECT_EQ(Field(), "ｶ");
    desk().PressKey(VK_SPACE, {VK_SHIFT, VK_CONTROL});
    EXPECT_EQ(theApp.m_nInputMode, 6);
    const std::vector<std::string> shown = rec.Take("show");
    EXPECT_NE(std::find(shown.begin(), shown.end(), "show ﾌﾙｷｰ  ﾁｮｸｾﾂ|0|0"), shown.end());
    TypeKeys("ka");
    EXPECT_EQ(Field(), "ｶka");
    desk().PressKey(VK_SPACE, {VK_SHIFT, VK_CONTROL});
    EXPECT_EQ(theApp.m_nInputMode, 7);
    desk().PressKey(VK_ESCAPE);
    EXPECT_EQ(theApp.m_nInputMode, 7);
}

// Routing keys: over the value the caret goes to the character shown there;
// on the label or beyond the blank after the value, the error beep.
TEST_F(LineInputTest, RoutingKeysOverTheValue) {
    OpenLine(0, "ｱｲ");
    rec.Take();
    struct Case {
        int cell;
        int caret;  // -1: refused
        const char* said;
    };
    const Case cases[] = {
        {11, 0, "char B1"}, {12, 1, "char B2"}, {13, 2, "say ｴﾝﾄﾞ"}, {10, -1, "beep 1"}, {14, -1, "beep 1"},
    };
    for (const Case& c : cases) {
        desk().OnUi([&] { SendMessage(Item(IDC_LINE), EM_SETSEL, 0, 0); });
        Display(WM_PIN_KEY, 0xA5, c.cell);
        const std::vector<std::string> events = rec.Take();
        ASSERT_FALSE(events.empty()) << c.cell;
        EXPECT_EQ(events.front(), c.said) << c.cell;
        if (c.caret >= 0) {
            EXPECT_EQ(Selection(IDC_LINE), std::make_pair(c.caret, c.caret)) << c.cell;
        }
    }
    desk().PressKey(VK_ESCAPE);
}

}  // namespace

namespace {

// The remark is free text: the character-mode chord (space with ⠋, command
// 11) cycles the character mode inside it, while in the file dialog's name
// field, a text field of another kind, it only beeps. Neither leaves the
// field kind set after the key.
TEST_F(LineInputTest, CharacterModeChordActsInFreeText) {
    OpenLine(0, "");
    rec.Take();
    rec.Heard();
    const int before = CurrentCharMode();
    desk().Chord({kSpaceBar, kDot1, kDot2, kDot4});
    // The editor's own setter cycles the mode and says the new one.
    EXPECT_NE(CurrentCharMode(), before);
    EXPECT_FALSE(rec.Heard().empty());
    EXPECT_EQ(theApp.m_nDlgTextKind, 0);
    EXPECT_EQ(Field(), "");
    desk().PressKey(VK_ESCAPE);

    Open([] { return new CDocFileVoicedDlg(nullptr); });
    ASSERT_TRUE(Open());
    rec.Take();
    desk().Chord({kSpaceBar, kDot1, kDot2, kDot4});
    EXPECT_EQ(rec.Take("beep"), (std::vector<std::string>{"beep 1"}));
    EXPECT_EQ(theApp.m_nDlgTextKind, 0);
    desk().PressKey(VK_ESCAPE);
}

}  // namespace
