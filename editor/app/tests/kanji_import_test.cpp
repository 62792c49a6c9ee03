#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/app/kanji_import.h"
#include "editor/app/tav_app.h"
#include "editor/app/tests/app_fixture.h"
#include "editor/doc/buffer_services.h"
#include "editor/doc/tenji_buffer.h"
#include "libs/fensil/tests/fixtures.h"

namespace fs = std::filesystem;

namespace {

// The buffer's own cell conversions are not used by the import.
struct NoConverter : TenjiTextConverter {
    bool KanaToBraille(std::string_view, std::string*) override { return false; }
    void BeginCellToKana(bool) override {}
    std::string CellToKana(BYTE) override { return {}; }
    void EndCellToKana() override {}
};

struct RecordingUi : CImportUi {
    CTavApp* app = nullptr;
    int abortAfter = -1;
    std::vector<std::string> firsts;
    std::vector<int> flagsWhileRunning;  // import, tool, nested dialog, shell dialog
    std::string boxText, boxCaption;
    bool focused = false;
    int inputChars = 1;
    bool CreateProgress() override { return true; }
    int InputChars() override { return inputChars; }
    void SetProgressTexts(const std::string& first, const std::string&, bool) override {
        firsts.push_back(first);
        flagsWhileRunning = {app->m_bImportRunning, app->m_bDiskTool, app->m_bNestDialog, app->m_bShellDialog};
        if (static_cast<int>(firsts.size()) == abortAfter) app->m_bImportRunning = 0;
    }
    void ShowErrorBox(const std::string& text, const std::string& caption) override {
        boxText = text;
        boxCaption = caption;
    }
    void FocusMainWindow() override { focused = true; }
};

class KanjiImport : public AppFolders {
protected:
    void SetUp() override {
        AppFolders::SetUp();
        fensil_test::WriteTables(root_ + "/prog");
        fs::copy_file(FENSIL_MODULE, root_ + "/prog/Fensil.so");
        fs::copy_file(ECHO_RAVKEL, root_ + "/prog/Ravkel.so");
        ui.app = &app;
        app.m_pImportUi = &ui;
        ASSERT_EQ(buf.Attach(nullptr, &converter), 1);
        ASSERT_EQ(buf.NewDocument(""), 1);
    }
    std::string Text(const std::string& contents) {
        const std::string path = root_ + "/in.txt";
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        for (LineNode* n = buf.m_Lines.LineStart()->next; n->IsData(); n = n->next)
            out.emplace_back(reinterpret_cast<const char*>(n->record + 2));
        return out;
    }
    bool WorkFilesLeft() {
        for (const auto& e : fs::directory_iterator(plat::PrivateWorkFolder()))
            if (e.path().filename().string().rfind("TAV$FENSIL", 0) == 0) return true;
        return false;
    }
    CTavApp app;
    RecordingUi ui;
    NoConverter converter;
    CTenjiBuffer buf;
};

}  // namespace

TEST_F(KanjiImport, EmptyFileAndMissingInputLeaveTheDocument) {
    const auto before = Lines();
    EXPECT_EQ(app.LoadKanjiTextFile(Text("").c_str(), &buf), 1);
    EXPECT_EQ(app.LoadKanjiTextFile((root_ + "/none.txt").c_str(), &buf), 0);
    EXPECT_EQ(app.LoadKanjiTextFile(nullptr, &buf), 0);
    EXPECT_EQ(app.LoadKanjiTextFile(Text("ｱ").c_str(), nullptr), 0);
    EXPECT_EQ(Lines(), before);
    EXPECT_FALSE(WorkFilesLeft());
    EXPECT_EQ(app.m_bImportRunning | app.m_bDiskTool | app.m_bNestDialog, 0);
}

TEST_F(KanjiImport, LineEndsGiveParagraphAndPageEndLines) {
    ASSERT_EQ(app.LoadKanjiTextFile(Text("ｱｲ\r\n\n\f\nｳ\fｴ").c_str(), &buf), 1);
    EXPECT_EQ(ui.firsts, (std::vector<std::string>{"ｱｲ", "ｳ", "ｴ"}));
    const auto lines = Lines();
    int paragraphOnly = 0, pageOnly = 0;
    for (const auto& l : lines) {
        paragraphOnly += l == "\r";
        pageOnly += l == "\x0C";
    }
    EXPECT_GE(paragraphOnly, 1);  // the empty line
    EXPECT_GE(pageOnly, 1);       // form feed and line feed
    EXPECT_FALSE(WorkFilesLeft());
}

TEST_F(KanjiImport, LongLinesAreCutAfterTheLastBreakString) {
    std::string text(1500, 'a');
    text.replace(300, 2, "。");
    text.replace(900, 2, "、");
    std::string whole(1022, 'b');
    ASSERT_EQ(app.LoadKanjiTextFile(Text(text + "\n" + whole + "\nc").c_str(), &buf), 1);
    ASSERT_EQ(ui.firsts.size(), 4u);
    EXPECT_EQ(ui.firsts[0], text.substr(0, 902));
    EXPECT_EQ(ui.firsts[1], text.substr(902));
    EXPECT_EQ(ui.firsts[2], whole);  // no break string: converted whole
    EXPECT_EQ(ui.firsts[3], "c");
}

TEST_F(KanjiImport, BreakStringsAreFoundOnlyAtCharacterStarts) {
    // "ョー" holds the bytes of "〟" (87 81) across its two characters; the
    // cut must go behind the "、" instead.
    std::string text(300, 'a');
    text += "、";
    while (text.size() < 1100) text += "ショー";
    ASSERT_EQ(app.LoadKanjiTextFile(Text(text).c_str(), &buf), 1);
    ASSERT_EQ(ui.firsts.size(), 2u);
    EXPECT_EQ(ui.firsts[0], text.substr(0, 302));
    EXPECT_EQ(ui.firsts[1], text.substr(302));
    EXPECT_GE(Lines().size(), 2u) << "the file was taken in";
    EXPECT_TRUE(ui.boxText.empty());
}

TEST_F(KanjiImport, AnInvalidCharacterIsReplacedAndReportedNotTheFileLost) {
    struct Case {
        const char* what;
        std::string bad;
    } cases[] = {
        {"lead byte with a trail byte no character has", "\x81\x20"},
        {"lead byte with a control byte", "\x9F\x0A"},
        {"byte no character starts with", "\xFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.boxText.clear();
        ui.boxCaption.clear();
        buf.NewDocument("");
        const auto before = Lines();
        ASSERT_EQ(app.LoadKanjiTextFile(Text("ｱ\nｲ" + c.bad + "ｳ\nｴ\n").c_str(), &buf), 1);
        EXPECT_GT(Lines().size(), before.size() + 2) << "every line was taken in";
        EXPECT_NE(ui.boxText.find("〓"), std::string::npos) << ui.boxText;
        EXPECT_NE(ui.boxText.find("1文字"), std::string::npos) << ui.boxText;
        EXPECT_EQ(ui.boxCaption, "警告");
        EXPECT_FALSE(WorkFilesLeft());
    }
}

TEST_F(KanjiImport, WorkFilesPlantedInTheSharedTemporaryFolderDoNotStopTheImport) {
    for (int n = 0; n <= 999; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "TAV$FENSIL.%03d", n);
        std::ofstream(plat::JoinPath(plat::TempFolder(), name)).put('x');
    }
    ASSERT_EQ(app.LoadKanjiTextFile(Text("ｱ\n").c_str(), &buf), 1);
    EXPECT_EQ(ui.firsts, (std::vector<std::string>{"ｱ"}));
    EXPECT_FALSE(WorkFilesLeft());
    for (int n = 0; n <= 999; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "TAV$FENSIL.%03d", n);
        fs::remove(plat::JoinPath(plat::TempFolder(), name));
    }
}

TEST_F(KanjiImport, ATwoByteCharacterIsNeverSplitAtTheLimit) {
    std::string text(1021, 'a');
    text += "漢";
    ASSERT_EQ(app.LoadKanjiTextFile(Text(text + "x").c_str(), &buf), 1);
    ASSERT_EQ(ui.firsts.size(), 2u);
    EXPECT_EQ(ui.firsts[0], text);
    EXPECT_EQ(ui.firsts[1], "x");
}

TEST_F(KanjiImport, AbortLeavesTheDocumentAndDeletesTheWorkFile) {
    const auto before = Lines();
    ui.abortAfter = 1;
    EXPECT_EQ(app.LoadKanjiTextFile(Text("ｱ\nｲ\nｳ\n").c_str(), &buf), 0);
    EXPECT_EQ(Lines(), before);
    EXPECT_TRUE(ui.focused);
    EXPECT_FALSE(WorkFilesLeft());
    EXPECT_EQ(app.m_bImportRunning | app.m_bDiskTool | app.m_bNestDialog, 0);
}

TEST_F(KanjiImport, MissingBrailleLibraryIsReportedInAnErrorBox) {
    fs::remove(root_ + "/prog/Fensil.so");
    EXPECT_EQ(app.LoadKanjiTextFile(Text("ｱ").c_str(), &buf), 0);
    EXPECT_EQ(ui.boxCaption, "Fensil.DLLの読み込みエラー");
    EXPECT_EQ(ui.boxText.rfind("エラーコード:64", 0), 0u);
    EXPECT_TRUE(app.m_strMsgVoice.empty());
}

TEST_F(KanjiImport, TheRealReadingLibraryReadsKanjiKanaText) {
    // The reading library as built, with its generated dictionaries, beside
    // the kana-to-braille library; the braille it gives must be that of the
    // reading a transcriber writes, imported through the echoing library.
    fs::copy_file(ECHO_RAVKEL, root_ + "/prog/Echo.so");
    fs::remove(root_ + "/prog/Ravkel.so");
    fs::copy_file(fs::path(TAV_STAGE_DIR) / "Ravkel.so", root_ + "/prog/Ravkel.so");
    for (const char* name : {"ravkel_u_kwa.dic", "ravkel_u_hir.dic", "ravkel_u_kat.dic", "setubiu.dic",
                             "settouu.dic", "suushiu.dic", "tan1u.dic", "tan2u.dic", "btf.dat"})
        fs::create_symlink(fs::path(TAV_STAGE_DIR) / name, fs::path(root_) / "prog" / name);
    ASSERT_EQ(app.LoadKanjiTextFile(Text("私は学校へ行きます。\n").c_str(), &buf), 1);
    const auto real = Lines();

    fs::remove(root_ + "/prog/Ravkel.so");
    fs::rename(root_ + "/prog/Echo.so", root_ + "/prog/Ravkel.so");
    CTenjiBuffer kana;
    ASSERT_EQ(kana.Attach(nullptr, &converter), 1);
    ASSERT_EQ(kana.NewDocument(""), 1);
    ASSERT_EQ(app.LoadKanjiTextFile(Text("ﾜﾀｼﾜ ｶﾞｯｺｰｴ ｲｷﾏｽ｡\n").c_str(), &kana), 1);
    std::vector<std::string> expected;
    for (LineNode* n = kana.m_Lines.LineStart()->next; n->IsData(); n = n->next)
        expected.emplace_back(reinterpret_cast<const char*>(n->record + 2));
    EXPECT_EQ(real, expected);
    EXPECT_FALSE(real.empty());
}

TEST_F(KanjiImport, ConvertedCellsStandFromLineTwoOfPageOne) {
    TenjiSettings settings;
    settings.pageLine = 1;
    buf.ApplySettings(settings, true);
    ASSERT_EQ(buf.NewDocument(""), 1);
    ui.inputChars = 0;  // braille cells
    ASSERT_EQ(app.LoadKanjiTextFile(Text("ｱｲ\nｳ").c_str(), &buf), 1);
    // While it ran, the import, tool-running and nested-dialog flags were up
    // and the shell-dialog flag was left to the disk commands.
    EXPECT_EQ(ui.flagsWhileRunning, (std::vector<int>{1, 1, 1, 0}));
    EXPECT_EQ(app.m_bImportRunning | app.m_bDiskTool | app.m_bNestDialog, 0);

    // ｱ ⠁ (dot 1), ｲ ⠃ (dots 1 2), then the paragraph end; ｳ ⠉ (dots 1 4).
    const std::string first = "\x81\x83\r";
    const std::string second = "\x89";
    LineNode* node = buf.m_Lines.LineStart()->next;
    while (node->IsData() && reinterpret_cast<const char*>(node->record + 2) != first) node = node->next;
    ASSERT_TRUE(node->IsData()) << "the first converted line is missing";
    int page = 0, line = 0;
    ASSERT_TRUE(buf.GetPageLineOf(node, &page, &line));
    EXPECT_EQ(page, 1);
    EXPECT_EQ(line, 2);
    EXPECT_TRUE(IsPageNumberLine(node->prev->flags));  // line 1 is the page-number line
    EXPECT_EQ(reinterpret_cast<const char*>(node->next->record + 2), second);
}
