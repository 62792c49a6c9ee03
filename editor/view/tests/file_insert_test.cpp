// Another document inserted at the cursor, a range written to a file, and the
// two path settings, on small documents: the lines after the command, the
// cursor, what was said, and what a failure leaves.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "editor/app/doc_file_dlg.h"
#include "editor/app/message_window.h"
#include "editor/dialogs/command_menu_dlg.h"
#include "editor/doc/layout_lines.h"
#include "editor/doc/word_dic.h"
#include "editor/view/file_insert.h"
#include "editor/view/tests/typing_fixture.h"
#include "editor/view/view_ids.h"
#include "platform/afx/cmdtarget.h"

using namespace typing_test;

namespace {

namespace fs = std::filesystem;

const std::string CR = "\r";
const std::string FF = "\x0C";
const std::string A = Dots({"1"});    // ⠁ あ
const std::string I = Dots({"12"});   // ⠃ い
const std::string U = Dots({"14"});   // ⠉ う
const std::string E = Dots({"124"});  // ⠋ え
const std::string O = Dots({"24"});   // ⠊ お

Line PageNumberLine() { return Line{CR, kKindPageNumber}; }

// What the file dialog answers next, and what it was asked.
struct FileAnswer {
    FileAnswer() = default;
    FileAnswer(int r, std::string p = std::string(), int t = 0) : result(r), path(std::move(p)), type(t) {}
    int result = IDCANCEL;
    std::string path;
    int type = 0;
    int askedMode = -1;
    int askedType = -1;
    std::string askedPath;
    int calls = 0;
};
FileAnswer g_file;

int ScriptedFileDialog(CDocFileDlg& request) {
    ++g_file.calls;
    g_file.askedMode = request.m_nMode;
    g_file.askedType = request.m_nFileType;
    g_file.askedPath = request.m_strPath;
    if (g_file.result != IDOK) return IDCANCEL;
    request.m_nFileType = g_file.type;
    request.SetResult(g_file.path);
    return IDOK;
}

class FileDesk : public TypingDesk {
protected:
    void SetUp() override {
        TypingDesk::SetUp();
        g_file = FileAnswer{};
        CDocFileDlg::SetRunner(ScriptedFileDialog);
    }
    void TearDown() override {
        CDocFileDlg::SetRunner(nullptr);
        TypingDesk::TearDown();
    }

    std::string WriteFile(const std::string& name, const std::string& contents) {
        const std::string path = root_ + "/" + name;
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }
    std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Writes `lines` as a native document with this page format through a
    // buffer of its own; the view's document is left alone.
    std::string WriteDocument(const std::string& name, const std::vector<Line>& lines, Format f) {
        const std::string path = root_ + "/" + name;
        bool ok = false;
        desk_->OnUi([&] {
            // The buffer borrows its converter: this one outlives it.
            std::unique_ptr<TenjiTextConverter> converter(CTenjiBuffer::MakePlainConverter());
            CTenjiBuffer other;
            ok = other.Attach(theApp.m_pMainWnd, converter.get()) && other.NewDocument("");
            if (!ok) return;
            other.m_Format.cellsPerLine = static_cast<BYTE>(f.cells);
            other.m_Format.linesPerPage = static_cast<BYTE>(f.lines);
            other.m_Format.pageLine = f.pageLines ? 1 : 0;
            other.m_Lines.DeleteAll();
            for (const Line& l : lines) {
                TenjiLine r = ToRecord(l);
                other.m_Lines.Append(&r);
            }
            other.m_Lines.Top();
            other.ReadCursorLine();
            ok = other.SaveFile(path, nullptr, kFormatKq) != 0;
        });
        EXPECT_TRUE(ok);
        return path;
    }
    void Command(UINT id) {
        desk_->OnUi([&] { view_->PostMessage(WM_COMMAND, id, 0); });
        desk_->RunUntilIdle();
    }
    // The cells of the lines that hold text, page-number lines and lines
    // with nothing but an end mark left out.
    std::vector<std::string> TextLines() {
        std::vector<std::string> out;
        for (const TenjiLine& r : Records()) {
            const std::string t = TextOf(r);
            if (!IsPageNumberKind(r.flags) && t != CR && t != FF) out.push_back(t);
        }
        return out;
    }
    int PageNumberLines() {
        int n = 0;
        for (const TenjiLine& r : Records()) n += IsPageNumberLine(r.flags) ? 1 : 0;
        return n;
    }
    std::string Prompt() {
        std::string text;
        desk_->OnUi([&] {
            auto* frame = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd);
            if (frame && frame->m_wndMessage.IsWindowVisible())
                text = desk_->Text(desk_->Control(frame->m_wndMessage.m_hWnd, kIdMsgText));
        });
        return text;
    }
    std::string BoxText() {
        auto box = desk_->MessageBoxShown();
        return box ? box->text : std::string();
    }
    int Errors() {
        const std::vector<int> s = Sounds();
        return static_cast<int>(std::count(s.begin(), s.end(), kErrorSound));
    }
    bool Modified() {
        BOOL m = FALSE;
        desk_->OnUi([&] { m = doc_->IsModified(); });
        return m != FALSE;
    }
    void Unmodified() {
        desk_->OnUi([&] {
            doc_->SetModifiedFlag(FALSE);
            Buf().m_nModified = 0;
        });
    }
    // The labels of the spoken menu's visible buttons.
    std::vector<std::string> MenuItems(HWND menu) {
        std::vector<std::string> labels;
        for (int id = CCommandMenuDlg::kFirstButton; id < CCommandMenuDlg::kFirstButton + 24; ++id) {
            HWND b = desk_->Control(menu, id);
            if (b && desk_->Visible(b)) labels.push_back(desk_->Text(b));
        }
        return labels;
    }
    int Active() {
        int a = 0;
        desk_->OnUi([&] { a = RangeState().active; });
        return a;
    }
};

}  // namespace

// A text file goes in front of the cursor line, with or without a
// page-number line above; the cursor stands on the first inserted line.
TEST_F(FileDesk, TextFileGoesInFrontOfTheCursorLine) {
    // NABCC text: a b is ⠁⠃, c is ⠉.
    const std::string path = WriteFile("two.txn", "ab\r\nc\r\n");
    struct Case {
        const char* name;
        bool pageLines;
        std::vector<Line> doc;
        int index;
        std::vector<std::string> want;
        int cursor;
    };
    const std::vector<Case> cases = {
        {"in the middle of a page", false, {{E + CR}, {O + CR}, {E + E + CR}}, 1,
         {E + CR, A + I + CR, U + CR, O + CR, E + E + CR}, 1},
        {"below a page-number line", true, {PageNumberLine(), {E + CR}, {O + CR}}, 1,
         {CR, A + I + CR, U + CR, E + CR, O + CR}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Format f;
        f.pageLines = c.pageLines;
        Load(c.doc, c.index, 0, f);
        Unmodified();
        g_file = FileAnswer{IDOK, path};
        Command(kIdFileInsert);
        EXPECT_EQ(g_file.askedMode, CDocFileDlg::kModeInsert);
        EXPECT_EQ(g_file.askedPath, "");
        EXPECT_EQ(Texts(), c.want);
        EXPECT_EQ(CursorIndex(), c.cursor);
        EXPECT_EQ(Cell(), 0);
        EXPECT_EQ(PageLine(), (std::pair<int, int>{1, c.cursor + 1}));
        EXPECT_TRUE(Modified());
        EXPECT_EQ(Errors(), 0);
    }
}

// Pages of a native document go in front of the cursor's page; the cursor
// ends on the first text line of the first inserted page.
TEST_F(FileDesk, PageFileGoesInFrontOfTheCursorsPage) {
    for (bool pageLines : {false, true}) {
        SCOPED_TRACE(pageLines ? "page numbers" : "no page numbers");
        Format f;
        f.lines = 3;
        f.pageLines = pageLines;
        std::vector<Line> inserted = {{U + CR}, {U + U + CR}};
        if (pageLines) inserted.insert(inserted.begin(), PageNumberLine());
        const std::string path = WriteDocument("pages.kq", inserted, f);
        std::vector<Line> doc = {{A + CR}, {A + A + CR}, {A + A + A + CR}, {I + CR}, {I + I + CR}};
        if (pageLines) doc = {PageNumberLine(), {A + CR}, {A + A + CR}, PageNumberLine(), {I + CR}, {I + I + CR}};
        // The cursor on the second line of page 2.
        Load(doc, pageLines ? 5 : 4, 1, f);
        g_file = FileAnswer{IDOK, path};
        Command(kIdFileInsert);
        const std::vector<std::string> want =
            pageLines ? std::vector<std::string>{A + CR, A + A + CR, U + CR, U + U + CR, I + CR, I + I + CR}
                      : std::vector<std::string>{A + CR, A + A + CR, A + A + A + CR, U + CR, U + U + CR, I + CR, I + I + CR};
        EXPECT_EQ(TextLines(), want);
        EXPECT_EQ(TextOf(Records()[static_cast<std::size_t>(CursorIndex())]), U + CR);
        EXPECT_EQ(PageLine(), (std::pair<int, int>{2, pageLines ? 2 : 1}));
        if (pageLines) {
            EXPECT_EQ(PageNumberLines(), 3);
        }
        EXPECT_EQ(Errors(), 0);
    }
}

// A name that names no format: the dialog's kana text type is taken at
// once; otherwise the spoken format menu asks, with the kanji-kana text
// only while the converter is installed. Closing the menu inserts nothing.
TEST_F(FileDesk, FileOfNoKnownExtension) {
    const std::string path = WriteFile("note.xyz", "ｱｲ\r\n");
    Load({{E + CR}, {O + CR}}, 1, 0);
    g_file = FileAnswer{IDOK, path, 9};
    Command(kIdFileInsert);
    EXPECT_EQ(desk_->ActiveWindow(), theApp.m_pMainWnd->m_hWnd);
    // Kana text keeps its kana as text.
    EXPECT_EQ(Texts(), (std::vector<std::string>{E + CR, "ｱｲ" + CR, O + CR}));

    for (int sysDic : {0, 1}) {
        SCOPED_TRACE(sysDic);
        Load({{E + CR}, {O + CR}}, 1, 0);
        desk_->OnUi([&] { theApp.m_nSysDic = sysDic; });
        g_file = FileAnswer{IDOK, path, 0};
        Command(kIdFileInsert);
        HWND menu = desk_->ActiveWindow();
        ASSERT_NE(menu, theApp.m_pMainWnd->m_hWnd);
        EXPECT_EQ(desk_->Text(menu), "ファイル書式");
        std::vector<std::string> items = {"&1:かなテキスト", "&2:書式付きNABCC", "&3:NABCC"};
        if (sysDic) items.push_back("&4:漢字かなテキスト");
        EXPECT_EQ(MenuItems(menu), items);
        desk_->PressKey(VK_ESCAPE);
        EXPECT_EQ(Texts(), (std::vector<std::string>{E + CR, O + CR}));
    }
    desk_->OnUi([] { theApp.m_nSysDic = 0; });
    // Chosen in the menu: the first item is kana text.
    g_file = FileAnswer{IDOK, path, 0};
    Command(kIdFileInsert);
    desk_->PressKey(VK_RETURN);
    EXPECT_EQ(Texts(), (std::vector<std::string>{E + CR, "ｱｲ" + CR, O + CR}));
}

// A cancelled dialog and an empty name change nothing and say nothing.
TEST_F(FileDesk, CancelAndEmptyNameDoNothing) {
    const std::vector<Line> doc = {{E + CR}, {O + CR}};
    for (const FileAnswer& answer : {FileAnswer{IDCANCEL}, FileAnswer{IDOK, ""}}) {
        Load(doc, 1, 0);
        Unmodified();
        g_file = answer;
        Command(kIdFileInsert);
        EXPECT_EQ(g_file.calls, 1);
        EXPECT_EQ(Texts(), (std::vector<std::string>{E + CR, O + CR}));
        EXPECT_FALSE(Modified());
        EXPECT_TRUE(Spoken().empty());
        EXPECT_EQ(Errors(), 0);
    }
}

// A file that cannot be read, or a store that fills up half way: nothing of
// the file stays (nor the empty page made for it), the error beep and a
// spoken message tell the user.
TEST_F(FileDesk, FailedInsertLeavesTheDocumentAsItWas) {
    struct Case {
        const char* name;
        bool pageFile;   // a native document, else NABCC text
        bool corrupt;    // else the store takes only one more line
        bool pageLines;
    };
    const std::vector<Case> cases = {
        {"corrupt native file", true, true, true},
        {"text, store full", false, false, false},
        {"pages, store full", true, false, true},
        {"pages without page numbers, store full", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Format f;
        f.lines = 3;
        f.pageLines = c.pageLines;
        std::string path;
        if (c.corrupt)
            path = WriteFile("bad.kq", std::string(300, '\0'));
        else if (c.pageFile)
            path = WriteDocument("big.kq", {PageNumberLine(), {U + CR}, {U + U + CR}, PageNumberLine(), {E + CR}}, f);
        else
            path = WriteFile("big.txn", "ab\r\nc\r\nd\r\n");
        std::vector<Line> doc = {{A + CR}, {A + A + CR}, {A + A + A + CR}, {I + CR}, {I + I + CR}};
        if (c.pageLines) doc = {PageNumberLine(), {A + CR}, {A + A + CR}, PageNumberLine(), {I + CR}, {I + I + CR}};
        const int index = static_cast<int>(doc.size()) - 1;
        Load(doc, index, 1, f);
        const std::vector<std::string> before = Texts();
        if (!c.corrupt) {
            desk_->OnUi([&] {
                // Room for the empty page and one line of the file.
                Buf().m_Lines.SetLineLimit(doc.size() + (c.pageFile ? (c.pageLines ? 2 : 1) : 0) + 1);
            });
        }
        Unmodified();
        g_file = FileAnswer{IDOK, path};
        Command(kIdFileInsert);
        desk_->OnUi([&] { Buf().m_Lines.SetLineLimit(0); });
        EXPECT_EQ(Texts(), before);
        EXPECT_EQ(TextOf(Records()[static_cast<std::size_t>(CursorIndex())]), I + I + CR);
        EXPECT_GE(Errors(), 1);
        EXPECT_TRUE(SpokenHas("ﾂｲｶ"));
    }
}

// The range write: the unit follows the format, the prompt names the start;
// Enter at the end writes the lines, says so and leaves the document alone.
TEST_F(FileDesk, RangeWriteByLinesAndByPages) {
    const std::vector<Line> doc = {{A + CR}, {A + I + CR}, {U + CR}, {E + CR}};
    Load(doc, 1, 0);
    const std::string path = root_ + "/out.txn";
    g_file = FileAnswer{IDOK, path};
    Command(kIdFileSaveRange);
    EXPECT_EQ(g_file.askedMode, CDocFileDlg::kModeSaveRange);
    EXPECT_EQ(Prompt(), "範囲書き込み(行単位)どこまで？\n開始位置:1頁2行");
    EXPECT_TRUE(SpokenHas("ﾊﾝｲ"));
    int operation = 0, unit = 0;
    desk_->OnUi([&] {
        operation = RangeState().operation;
        unit = RangeState().unit;
    });
    EXPECT_EQ(operation, 1);
    EXPECT_EQ(unit, kRangeLines);
    desk_->PressKey(VK_DOWN);
    Clear();
    desk_->PressKey(VK_RETURN);
    EXPECT_EQ(Active(), 0);
    EXPECT_EQ(Prompt(), "");
    EXPECT_TRUE(SpokenHas("ｶｷｺﾐﾁｭｰ"));
    EXPECT_TRUE(SpokenHas("ﾎｿﾞﾝ"));
    // NABCC: ⠁ a, ⠃ b, ⠉ c; lines 2 and 3 only.
    std::string written = ReadFile(path);
    for (char& ch : written) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(written, "ab\r\nc\r\n");
    EXPECT_EQ(Texts(), (std::vector<std::string>{A + CR, A + I + CR, U + CR, E + CR}));
    EXPECT_EQ(CursorIndex(), 1);

    Load(doc, 2, 0);
    g_file = FileAnswer{IDOK, root_ + "/out.kq"};
    Command(kIdFileSaveRange);
    EXPECT_EQ(Prompt(), "範囲書き込み(頁単位)どこまで？\n開始位置:1頁");
    desk_->PressKey(VK_ESCAPE);
    EXPECT_EQ(Active(), 0);
    EXPECT_FALSE(fs::exists(root_ + "/out.kq"));
}

// A range written where no file can be made: the error box, and the
// document and its own file name are unchanged.
TEST_F(FileDesk, RangeWriteThatFails) {
    Load({{A + CR}, {I + CR}}, 0, 0);
    const std::string path = root_ + "/missing/out.txn";
    g_file = FileAnswer{IDOK, path};
    Command(kIdFileSaveRange);
    desk_->PressKey(VK_RETURN);
    EXPECT_NE(BoxText().find("missing"), std::string::npos) << BoxText();
    desk_->AnswerMessageBox(IDOK);
    EXPECT_EQ(Active(), 0);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(Texts(), (std::vector<std::string>{A + CR, I + CR}));
}

TEST_F(FileDesk, DocumentFolderText) {
    const std::string longName(300, 'a');
    const std::string hyou = "表";  // 95 5C: its trail byte is a backslash
    struct Case {
        std::string typed, stored;
    };
    const std::vector<Case> cases = {
        {"C:\\tenji\\", "C:\\tenji"},
        {"C:\\", "C:\\"},
        {"\\", "\\"},
        {"/home/a/", "/home/a"},
        {"/", "/"},
        {"C:\\" + hyou, "C:\\" + hyou},
        {longName, longName.substr(0, kMaxPathChars)},
        {std::string(258, 'a') + hyou, std::string(258, 'a')},
    };
    for (const Case& c : cases) EXPECT_EQ(DocumentFolderText(c.typed), c.stored) << c.typed;
}

// The document base folder through its line input dialog.
TEST_F(FileDesk, DocumentBaseFolderDropsItsTrailingSeparator) {
    fs::create_directories(root_ + "/docs");
    desk_->OnUi([] { theApp.m_strDocumentPath = "/"; });
    Command(kIdEnvDocPath);
    HWND dialog = desk_->ActiveWindow();
    ASSERT_NE(dialog, theApp.m_pMainWnd->m_hWnd);
    EXPECT_EQ(desk_->Text(desk_->Control(dialog, 1023)), "/");
    desk_->OnUi([&] { SetWindowText(desk_->Control(dialog, 1023), (root_ + "/docs/").c_str()); });
    desk_->Click(desk_->Control(dialog, IDOK));
    std::string stored;
    desk_->OnUi([&] { stored = theApp.m_strDocumentPath; });
    EXPECT_EQ(stored, root_ + "/docs");
}

// The word and short-sentence file: a new name makes an empty dictionary,
// an empty name leaves none, and a file that is not a dictionary is kept
// and refused with a box.
TEST_F(FileDesk, WordFileChoice) {
    const std::string fresh = root_ + "/fresh.dic";
    const std::string other = WriteFile("other.dic", "not a dictionary");
    struct Case {
        const char* name;
        std::string path;
        const char* box;
        std::string stored;
        int ok;
    };
    const std::vector<Case> cases = {
        {"new name", fresh, nullptr, fresh, 1},
        {"empty name", "", nullptr, "", 0},
        {"not a dictionary", other, "単語短文辞書の作成に失敗しました。", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_file = FileAnswer{IDOK, c.path};
        Command(kIdEnvDicPath);
        EXPECT_EQ(g_file.askedMode, CDocFileDlg::kModeWordFile);
        if (c.box) {
            EXPECT_EQ(BoxText(), c.box);
            desk_->AnswerMessageBox(IDOK);
        } else {
            EXPECT_FALSE(desk_->MessageBoxShown());
        }
        std::string stored;
        int ok = -1;
        bool open = false;
        desk_->OnUi([&] {
            stored = theApp.m_strUserDic;
            ok = theApp.m_bWordDicOk;
            open = theApp.m_WordDic.IsOpen();
        });
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(open, c.ok == 1);
    }
    EXPECT_EQ(fs::file_size(fresh), WordDicLayout::kFileSize);
    EXPECT_EQ(ReadFile(other), "not a dictionary");
    // The dialog starts from the current file.
    desk_->OnUi([&] { theApp.m_strUserDic = fresh; });
    g_file = FileAnswer{IDCANCEL};
    Command(kIdEnvDicPath);
    EXPECT_EQ(g_file.askedPath, fresh);
    desk_->OnUi([] { theApp.m_WordDic.Close(); });
}

// While a range is pending the file commands are grey.
TEST_F(FileDesk, FileCommandsAreGreyWhileARangeIsPending) {
    Load({{A + CR}, {I + CR}}, 0, 0);
    auto enabled = [&](UINT id) {
        CTestCmdUI ui;
        ui.m_nID = id;
        desk_->OnUi([&] { view_->OnUpdateCommand(&ui); });
        return ui.m_bEnabled;
    };
    for (UINT id : {kIdFileInsert, kIdFileSaveRange, kIdEnvDocPath, kIdEnvDicPath}) EXPECT_TRUE(enabled(id));
    g_file = FileAnswer{IDOK, root_ + "/out.txn"};
    Command(kIdFileSaveRange);
    for (UINT id : {kIdFileInsert, kIdFileSaveRange, kIdEnvDocPath, kIdEnvDicPath}) EXPECT_FALSE(enabled(id));
    desk_->PressKey(VK_ESCAPE);
}
