// The spoken format menu of the document: a file whose extension names no
// format is opened or saved only after the user picks one there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/app/tav_doc.h"
#include "editor/app/tests/frame_desk.h"
#include "editor/dialogs/command_menu_dlg.h"
#include "editor/doc/tenji_line.h"
#include "editor/doc/tests/fmt_test_util.h"

namespace fs = std::filesystem;

namespace {

inline constexpr WORD kDot2 = 0x20, kDot3 = 0x1F;  // the D and S keys

class FormatMenu : public FrameDesk {
protected:
    CTavDoc* ActiveDoc() {
        CTavDoc* doc = nullptr;
        Ui([&] {
            if (CMDIChildWnd* child = Frame()->MDIGetActive()) doc = dynamic_cast<CTavDoc*>(child->GetActiveDocument());
        });
        return doc;
    }
    // Runs the File menu's open on `path` through the file dialog and returns
    // the window that is then active (the format menu, if one came up).
    HWND OpenThroughTheDialog(const std::string& path) {
        Ui([&] { Frame()->PostMessage(WM_COMMAND, ID_FILE_OPEN); });
        desk_->RunUntilIdle();
        HWND dialog = desk_->ActiveWindow();
        Ui([&] { SetWindowText(desk_->Control(dialog, 1001), path.c_str()); });
        desk_->Click(desk_->Control(dialog, IDOK));
        desk_->RunUntilIdle();
        return desk_->ActiveWindow();
    }
    // The labels of the menu's visible buttons.
    std::vector<std::string> Items(HWND menu) {
        std::vector<std::string> labels;
        for (int id = CCommandMenuDlg::kFirstButton; id < CCommandMenuDlg::kFirstButton + 24; ++id) {
            HWND b = desk_->Control(menu, id);
            if (b && desk_->Visible(b)) labels.push_back(desk_->Text(b));
        }
        return labels;
    }
    std::string FirstLine(CTavDoc* doc) {
        std::string text;
        Ui([&] {
            LineNode* n = doc->m_Buffer.m_Lines.LineStart()->next;
            while (n->IsData() && IsPageNumberLine(n->flags)) n = n->next;
            if (n->IsData()) text = reinterpret_cast<const char*>(n->record + 2);
        });
        return text;
    }
    std::string WriteFile(const std::string& name, const std::string& contents) {
        const std::string path = root_ + "/" + name;
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }
};

// The menu's three formats, each chosen by its key letter or by Enter on the
// focused item: the file is read in that format ("ab" is the letters a, b
// as NABCC, but foreign letters in kana text).
TEST_F(FormatMenu, OpeningAFileOfNoKnownExtensionReadsItInTheChosenFormat) {
    StartEditor();
    // Six-key braille input, kept inside dialogs.
    Ui([&] {
        theApp.m_nInputCommandMode = 0;
        Frame()->SetInputMethod(0, 1, 0);
    });
    struct Case {
        const char* how;
        bool chord;  // ⠆, the digit 2 in computer braille; else Right `rights` times, then Enter
        int rights;
        int format;
        const char* contents;
        std::string first;  // the first line read (after the page-number line)
    } cases[] = {
        // Kana text keeps its kana as text.
        {"Enter on the first item", false, 0, 9, "ｱｲ\r\n", "ｱｲ"},
        // NABCC: the letters a, b are ⠁ ⠃.
        // Formatted NABCC: a page's first row is its page-number line.
        {"braille key letter 2, dots 2 3", true, 0, 7, "\r\nab\r\n", Br(u8"⠁⠃")},
        {"Right twice and Enter", false, 2, 8, "ab\r\n", Br(u8"⠁⠃")},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A file of its own each time: an open document's file is only
        // brought to the front.
        const std::string path = WriteFile("a" + std::to_string(n++) + ".xyz", c.contents);
        CTavDoc* before = ActiveDoc();
        Heard();
        HWND menu = OpenThroughTheDialog(path);
        ASSERT_NE(menu, nullptr) << c.how;
        EXPECT_EQ(desk_->Text(menu), "ファイル書式") << c.how;
        // Without the converter installed the import is not offered.
        EXPECT_EQ(Items(menu), (std::vector<std::string>{"&1:かなテキスト", "&2:書式付きNABCC", "&3:NABCC"})) << c.how;
        // The menu's title and the first item are spoken together (the
        // speech manager drops single blanks and reads the digit).
        const auto heard = Heard();
        ASSERT_FALSE(heard.empty()) << c.how;
        EXPECT_EQ(heard.back().rfind("ﾌｧｲﾙｼｮｼｷ  ", 0), 0u) << c.how;
        EXPECT_NE(heard.back().find("ｶﾅﾃｷｽﾄ"), std::string::npos) << c.how;
        int menuOpen = 0;
        Ui([&] { menuOpen = theApp.m_bMenuOpen; });
        EXPECT_EQ(menuOpen, 1) << c.how;
        if (c.chord) {
            desk_->Chord({kDot2, kDot3});
        } else {
            for (int i = 0; i < c.rights; ++i) desk_->PressKey(VK_RIGHT);
            desk_->PressKey(VK_RETURN);
        }
        desk_->RunUntilIdle();
        CTavDoc* opened = ActiveDoc();
        ASSERT_NE(opened, before) << c.how;
        int format = -2;
        Ui([&] {
            format = opened->m_Buffer.m_nFormatID;
            menuOpen = theApp.m_bMenuOpen;
        });
        EXPECT_EQ(format, c.format) << c.how;
        EXPECT_EQ(menuOpen, 0) << c.how;
        EXPECT_EQ(FirstLine(opened).substr(0, c.first.size()), c.first) << c.how;
    }
}

// Escape closes the menu: nothing is opened and the main window has the focus
// back; with the converter installed the open offers the kanji-kana import.
TEST_F(FormatMenu, EscapeOpensNothingAndTheImportIsOfferedOnlyWithTheConverter) {
    StartEditor();
    const std::string path = WriteFile("b.dat", "ab\r\n");
    CTavDoc* before = ActiveDoc();
    Ui([&] { theApp.m_nSysDic = 1; });
    HWND menu = OpenThroughTheDialog(path);
    EXPECT_EQ(Items(menu).size(), 4u);
    EXPECT_EQ(desk_->Text(desk_->Control(menu, CCommandMenuDlg::kFirstButton + 3)), "&4:漢字かなテキスト");
    desk_->PressKey(VK_ESCAPE);
    desk_->RunUntilIdle();
    EXPECT_FALSE(desk_->MessageBoxShown().has_value());
    EXPECT_EQ(ActiveDoc(), before);
    HWND focus = desk_->Focus();
    HWND frame = nullptr;
    bool inFrame = false;
    Ui([&] {
        frame = Frame()->m_hWnd;
        inFrame = focus == frame || ::IsChild(frame, focus);
    });
    EXPECT_TRUE(inFrame);
    int menuOpen = -1;
    Ui([&] { menuOpen = theApp.m_bMenuOpen; });
    EXPECT_EQ(menuOpen, 0);
}

// Saving as a name of no known extension asks without the import; Escape
// there writes nothing and keeps the change mark; NABCC writes the letters.
TEST_F(FormatMenu, SaveAsToANameOfNoKnownExtensionAsksWithoutTheImport) {
    StartEditor();
    Ui([&] { theApp.m_nSysDic = 1; });
    CTavDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    const std::string path = root_ + "/out.xyz";
    auto saveAs = [&] {
        Ui([&] { Frame()->PostMessage(WM_COMMAND, ID_FILE_SAVE_AS); });
        desk_->RunUntilIdle();
        HWND dialog = desk_->ActiveWindow();
        Ui([&] { SetWindowText(desk_->Control(dialog, 1001), path.c_str()); });
        desk_->Click(desk_->Control(dialog, IDOK));
        desk_->RunUntilIdle();
        return desk_->ActiveWindow();
    };
    Ui([&] { doc->SetModifiedFlag(TRUE); });
    HWND menu = saveAs();
    EXPECT_EQ(Items(menu).size(), 3u);
    desk_->PressKey(VK_ESCAPE);
    desk_->RunUntilIdle();
    EXPECT_FALSE(fs::exists(path));
    std::string title;
    Ui([&] { title = doc->GetTitle(); });
    EXPECT_NE(title.find(" (更新)"), std::string::npos);

    menu = saveAs();
    ASSERT_EQ(Items(menu).size(), 3u);
    desk_->PressKey(VK_RIGHT);
    desk_->PressKey(VK_RIGHT);
    desk_->PressKey(VK_RETURN);
    desk_->RunUntilIdle();
    ASSERT_TRUE(fs::exists(path));
    Ui([&] { title = doc->GetTitle(); });
    EXPECT_EQ(title.find(" (更新)"), std::string::npos);
}

// The kanji-kana text import chosen in the menu runs under the real frame
// (its progress popup, the frame's input state): the cells it inserts stand
// from line 2 of page 1 after the page-number line, and the flags it raised
// while running are down again.
TEST_F(FormatMenu, TheKanjiTextImportRunsUnderTheRealFrame) {
    namespace fs = std::filesystem;
    fs::copy_file(FENSIL_MODULE, root_ + "/prog/Fensil.so");
    fs::copy_file(ECHO_RAVKEL, root_ + "/prog/Ravkel.so");  // the reading is the text itself
    const fs::path zen = fs::path(TAV_STAGE_DIR) / "bzen.dat";
    if (fs::exists(zen)) fs::copy_file(zen, root_ + "/prog/bzen.dat", fs::copy_options::skip_existing);
    StartEditor();
    Ui([&] {
        theApp.m_nSysDic = 1;
        theApp.m_bPageLine = 1;
        theApp.m_nInputCharMode = 0;  // braille cells
    });
    const std::string path = WriteFile("in.txt", "ｱｲ\nｳ");
    CTavDoc* before = ActiveDoc();
    HWND menu = OpenThroughTheDialog(path);
    ASSERT_EQ(Items(menu).size(), 4u);
    for (int i = 0; i < 3; ++i) desk_->PressKey(VK_RIGHT);
    desk_->PressKey(VK_RETURN);
    desk_->RunUntilIdle();
    ASSERT_FALSE(desk_->MessageBoxShown().has_value()) << desk_->MessageBoxShown()->text;
    CTavDoc* opened = ActiveDoc();
    ASSERT_NE(opened, before);

    // ｱ ⠁ (dot 1), ｲ ⠃ (dots 1 2), then the paragraph end; ｳ ⠉ (dots 1 4).
    const std::string first = Br(u8"⠁⠃") + "\r";
    const std::string second = Br(u8"⠉");
    int page = 0, line = 0;
    bool pageNumberLineFirst = false;
    std::string next, docPath;
    int format = -2, flags = -1;
    Ui([&] {
        CTenjiBuffer& buf = opened->m_Buffer;
        LineNode* node = buf.m_Lines.LineStart()->next;
        while (node->IsData() && reinterpret_cast<const char*>(node->record + 2) != first) node = node->next;
        if (!node->IsData()) return;
        buf.GetPageLineOf(node, &page, &line);
        pageNumberLineFirst = IsPageNumberLine(node->prev->flags);
        next = reinterpret_cast<const char*>(node->next->record + 2);
        docPath = buf.m_Path;
        format = buf.m_nFormatID;
        flags = theApp.m_bImportRunning | theApp.m_bDiskTool | theApp.m_bNestDialog;
    });
    ASSERT_EQ(page, 1) << "the first converted line is missing";
    EXPECT_EQ(line, 2);
    EXPECT_TRUE(pageNumberLineFirst);
    EXPECT_EQ(next, second);
    EXPECT_EQ(docPath, "");  // an import is saved under a new name
    EXPECT_EQ(format, 0);
    EXPECT_EQ(flags, 0);
}

}  // namespace
