// The file dialog acts on the file the user chose: a name Shift-JIS cannot
// hold is shown with a visible replacement and still opened and deleted by
// its real name; a relative folder lies in the folder shown; each drive entry
// keeps its folder and a typed path on another drive switches to it; paths
// reach the speech engine with their kanji.
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "editor/dialogs/doc_list.h"
#include "editor/dialogs/tests/doc_file_fixture.h"
#include "editor/dialogs/voiced_dialogs.h"
#include "editor/app/doc_file_dlg.h"
#include "editor/doc/tenji_buffer.h"
#include "platform/sys/drives.h"

namespace {

using namespace dialogs_test;

constexpr int IDC_TREE = 1124, IDC_DRIVE = 1130;

// A file system name: UTF-8 bytes, as the folder listing gives them.
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

bool Contains(const std::vector<std::string>& texts, const std::string& part) {
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

class DocFilePaths : public DocFileTest {
protected:
    void TearDown() override {
        DocFileTest::TearDown();
        plat::ClearDrives();
        CDocFileVoicedDlg::SetMountTableReader(nullptr);
    }
    // Selects the list's row that shows `name`.
    void SelectRow(const std::string& name) {
        const std::vector<std::string> names = ListColumn(0);
        const auto at = std::find(names.begin(), names.end(), name);
        ASSERT_NE(at, names.end()) << name;
        const int row = static_cast<int>(at - names.begin());
        desk().OnUi([&] {
            SetFocus(Item(IDC_LIST));
            CListCtrl* list = static_cast<CListCtrl*>(CWnd::FromHandle(Item(IDC_LIST)));
            list->SetItemState(row, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
        });
        desk().RunUntilIdle();
    }
    void ChooseDrive(int entry) {
        desk().OnUi([&] {
            SetFocus(Item(IDC_DRIVE));
            SendMessage(Item(IDC_DRIVE), CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
            SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDC_DRIVE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(IDC_DRIVE)));
        });
        desk().RunUntilIdle();
    }
    void EnterName(const std::string& name) {
        desk().OnUi([&] {
            SetFocus(Item(IDC_NAME));
            SetWindowText(Item(IDC_NAME), name.c_str());
        });
        desk().PressKey(VK_RETURN);
    }
};

// Two names that Shift-JIS would make alike (U+301C and U+FF5E both become
// 81 60) are listed apart, and Delete removes the file of the row chosen.
TEST_F(DocFilePaths, DeleteRemovesTheFileOfTheRowChosen) {
    WriteFile(folder_ / Utf8(u8"予定〜.kq"), 300, 0, "x");
    WriteFile(folder_ / Utf8(u8"予定～.kq"), 600, 0, "x");
    OpenFile(0);
    const std::vector<std::string> names = ListColumn(0);
    EXPECT_NE(std::find(names.begin(), names.end(), "予定〓.kq"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "予定～.kq"), names.end());
    SelectRow("予定〓.kq");
    desk().PressKey(VK_DELETE);
    auto box = desk().MessageBoxShown();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, "ファイル 予定〓.kq を削除してよろしいですか？");
    desk().AnswerMessageBox(IDYES);
    EXPECT_FALSE(fs::exists(folder_ / Utf8(u8"予定〜.kq")));
    ASSERT_TRUE(fs::exists(folder_ / Utf8(u8"予定～.kq")));
    EXPECT_EQ(fs::file_size(folder_ / Utf8(u8"予定～.kq")), 600u);
    EXPECT_EQ(ListColumn(0), std::vector<std::string>{"予定～.kq"});
    desk().PressKey(VK_ESCAPE);
}

// A listed document whose name Shift-JIS cannot hold opens: the path handed
// back shows the replacement, and the document is read by its real name.
TEST_F(DocFilePaths, ANameShiftJisCannotHoldIsOpened) {
    const fs::path real = folder_ / Utf8(u8"café.kq");
    WriteFile(real, 100, 0, "x");
    int answer = -2;
    std::string path;
    runner_->work = [&] {
        CDocFileDlg request;
        request.m_nMode = CDocFileDlg::kModeOpen;
        answer = RunDocFileDialog(request);
        path = request.GetPathName();
    };
    runner_->PostMessage(WM_RUN);
    desk().RunUntilIdle();
    hwnd = desk().ActiveWindow();
    EXPECT_EQ(ListColumn(0), std::vector<std::string>{"caf〓.kq"});
    SelectRow("caf〓.kq");
    desk().PressKey(VK_RETURN);
    EXPECT_FALSE(desk().MessageBoxShown().has_value()) << desk().MessageBoxShown()->text;
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(path, folder_.string() + "/caf〓.kq");
    EXPECT_EQ(FileSystemPath(path), real.string());
}

// A folder typed without its root lies in the folder the dialog shows, not
// in the program's working folder.
TEST_F(DocFilePaths, RelativeFoldersLieInTheFolderShown) {
    fs::create_directories(folder_ / "a" / "sub");
    struct Case {
        const char* typed;
        fs::path want;
    };
    const Case cases[] = {
        {"../new2", folder_ / "new2.KQ"},
        {"sub/new1", folder_ / "a" / "sub" / "new1.KQ"},
        {"./sub/../new3", folder_ / "a" / "new3.KQ"},
    };
    for (const Case& c : cases) {
        OpenFile(3, (folder_ / "a" / "doc.kq").string(), 0);
        ASSERT_EQ(Dlg().SelectedFolder(), (folder_ / "a").string());
        EnterName(c.typed);
        EXPECT_EQ(result, IDOK) << c.typed;
        EXPECT_EQ(Dlg().m_strResult, c.want.string()) << c.typed;
        if (Open()) desk().PressKey(VK_ESCAPE);
    }
    // A relative folder with a filter is listed from there too.
    WriteFile(folder_ / "a" / "sub" / "x.kq", 10, 0, "x");
    OpenFile(0, (folder_ / "a" / "doc.kq").string());
    EnterName("sub/*.kq");
    EXPECT_EQ(Dlg().SelectedFolder(), (folder_ / "a" / "sub").string());
    EXPECT_EQ(ListColumn(0), std::vector<std::string>{"x.kq"});
    desk().PressKey(VK_ESCAPE);
}

// Each drive entry keeps the folder last shown for it; choosing an entry
// says only the entry; a typed path on another drive switches to its entry.
TEST_F(DocFilePaths, DriveEntriesKeepTheirFolders) {
    fs::create_directories(folder_ / "d" / "x");
    plat::SetDrive('D', (folder_ / "d").string(), false);
    OpenFile(0);
    ASSERT_EQ(desk().Selection(Item(IDC_DRIVE)), 0);
    desk().OnUi([&] { SetFocus(Item(IDC_DRIVE)); });
    desk().PressKey(VK_SHIFT);
    rec.Take();
    ChooseDrive(1);
    EXPECT_EQ(Dlg().SelectedFolder(), (folder_ / "d").string());
    EXPECT_EQ(rec.Take("mixed"), std::vector<std::string>{"mixed D:"});
    // Into x by the tree: the drive remembers it.
    desk().OnUi([&] { SetFocus(Item(IDC_TREE)); });
    desk().PressKey(VK_DOWN);
    ASSERT_EQ(Dlg().SelectedFolder(), (folder_ / "d" / "x").string());
    ChooseDrive(0);
    EXPECT_EQ(Dlg().SelectedFolder(), folder_.string());
    ChooseDrive(1);
    EXPECT_EQ(Dlg().SelectedFolder(), (folder_ / "d" / "x").string());
    ChooseDrive(0);
    // A path typed with the drive's letter shows its folder on its entry.
    EnterName("D:x/");
    EXPECT_EQ(desk().Selection(Item(IDC_DRIVE)), 1);
    EXPECT_EQ(Dlg().SelectedFolder(), (folder_ / "d" / "x").string());
    desk().PressKey(VK_ESCAPE);
}

// Opening the chosen folder says so; the root the tree shows stays open
// while it is the folder chosen.
TEST_F(DocFilePaths, TreeSaysAFolderOpenedAndKeepsItsRootOpen) {
    fs::create_directories(folder_ / "d" / "x" / "y");
    plat::SetDrive('D', (folder_ / "d").string(), false);
    OpenFile(0);
    ChooseDrive(1);
    desk().OnUi([&] { SetFocus(Item(IDC_TREE)); });
    desk().RunUntilIdle();
    rec.Take();
    desk().PressKey(VK_LEFT);
    EXPECT_EQ(rec.Take("beep"), std::vector<std::string>{"beep 1"});
    desk().OnUi([&] {
        CTreeCtrl* tree = static_cast<CTreeCtrl*>(CWnd::FromHandle(Item(IDC_TREE)));
        EXPECT_TRUE(tree->GetItemState(tree->GetRootItem(), TVIS_EXPANDED) & TVIS_EXPANDED);
    });
    desk().PressKey(VK_DOWN);
    ASSERT_EQ(Dlg().SelectedFolder(), (folder_ / "d" / "x").string());
    rec.Take();
    desk().PressKey(VK_RIGHT);  // x opens, and the focus steps into y
    const std::vector<std::string> said = rec.Take("mixed");
    EXPECT_NE(std::find(said.begin(), said.end(), "mixed x  ﾏｲﾅｽ"), said.end());
    EXPECT_EQ(Dlg().SelectedFolder(), (folder_ / "d" / "x" / "y").string());
    desk().PressKey(VK_ESCAPE);
}

// Saving offers no drive on a CD or DVD; opening does.
TEST_F(DocFilePaths, SavingLeavesOutDrivesOnADisc) {
    fs::create_directories(folder_ / "cd");
    fs::create_directories(folder_ / "usb");
    plat::SetDrive('E', (folder_ / "cd").string(), true);
    plat::SetDrive('F', (folder_ / "usb").string(), true);
    const std::string cd = (folder_ / "cd").string();
    CDocFileVoicedDlg::SetMountTableReader([cd] {
        return "/dev/sda1 / ext4 rw 0 0\n/dev/sr0 " + cd + " iso9660 ro 0 0\n";
    });
    struct Case {
        int mode;
        int entries;
    };
    for (const Case& c : {Case{0, 3}, Case{3, 2}, Case{4, 2}, Case{5, 2}}) {
        OpenFile(c.mode);
        EXPECT_EQ(SendMessage(Item(IDC_DRIVE), CB_GETCOUNT, 0, 0), c.entries) << c.mode;
        desk().PressKey(VK_ESCAPE);
    }
}

// A drive whose folder is gone warns that the path is not valid.
TEST_F(DocFilePaths, AFolderThatCannotBeListedWarns) {
    plat::SetDrive('G', (folder_ / "gone").string(), false);
    OpenFile(0);
    desk().OnUi([&] {
        SendMessage(Item(IDC_DRIVE), CB_SETCURSEL, 1, 0);
        PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDC_DRIVE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(IDC_DRIVE)));
    });
    desk().RunUntilIdle();
    auto box = desk().MessageBoxShown();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, (folder_ / "gone").string() + " は、無効なパス名です。");
    EXPECT_EQ(box->caption, "警告");
    desk().AnswerMessageBox(IDOK);
    EXPECT_TRUE(Open());
    desk().PressKey(VK_ESCAPE);
}

// What the speech engine is handed for paths: their kanji as they are,
// letters and separators by their readings; the file details of F5 too.
TEST_F(DocFilePaths, PathsReachTheEngineWithTheirKanji) {
    const fs::path shelf = folder_ / Utf8(u8"文書");
    fs::create_directories(shelf);
    WriteFile(shelf / Utf8(u8"報告.kq"), 100, 0, "x");
    theApp.m_strDocumentPath = folder_.string() + "/文書";
    OpenFile(0);
    rec.Heard();
    desk().OnUi([&] { SetFocus(Item(IDC_TREE)); });
    desk().PressKey(VK_SHIFT);
    std::vector<std::string> heard = rec.Heard();
    EXPECT_TRUE(Contains(heard, "文書")) << "the folder's name";
    EXPECT_FALSE(Contains(heard, "ｽﾗｯｼｭｶ")) << "文書 read as a stray half-width kana";
    desk().OnUi([&] { SetFocus(Item(IDC_LIST)); });
    desk().PressKey(VK_SHIFT);
    rec.Heard();
    desk().PressKey(VK_F5);
    heard = rec.Heard();
    EXPECT_TRUE(Contains(heard, "文書")) << "the folder in the details";
    EXPECT_TRUE(Contains(heard, "報告")) << "the file's name in the details";
    EXPECT_TRUE(Contains(heard, "ｻｲｽﾞ"));
    desk().PressKey(VK_ESCAPE);
}

TEST(DocListNames, ShownNamesNeverLookAlikeWhenTheyAreNot) {
    struct Case {
        std::string real;
        std::string shown;
    };
    const Case cases[] = {
        {"plain.kq", "plain.kq"},
        {Utf8(u8"報告.kq"), "報告.kq"},
        {Utf8(u8"予定～.kq"), "予定～.kq"},
        {Utf8(u8"予定〜.kq"), "予定〓.kq"},  // comes back from Shift-JIS as ～
        {Utf8(u8"café.kq"), "caf〓.kq"},     // no Shift-JIS form
        {Utf8(u8"ｶﾅ.kq"), "ｶﾅ.kq"},
        {std::string("bad\xff\xfe.kq"), "bad〓〓.kq"},  // not UTF-8
        {std::string("cut\xe6\x96"), "cut〓〓"},        // a character cut short
    };
    for (const Case& c : cases) EXPECT_EQ(ShownName(c.real), c.shown) << c.real;
}

TEST(DocListMounts, DiscsAreKnownByTheirFileSystem) {
    const std::string mounts =
        "/dev/sda1 / ext4 rw 0 0\n"
        "/dev/sr0 /media/cd\\040rom iso9660 ro 0 0\n"
        "/dev/sr1 /media/dvd udf ro 0 0\n"
        "/dev/sdb1 /media/dvd/inner vfat rw 0 0\n"
        "tmpfs /tmp tmpfs rw 0 0\n";
    struct Case {
        const char* folder;
        bool optical;
    };
    const Case cases[] = {
        {"/media/cd rom", true}, {"/media/cd rom/sub", true}, {"/media/dvd", true},
        {"/media/dvd/inner/x", false},  // a mount inside the disc's
        {"/media/cdrom", false},        {"/tmp", false}, {"/home", false},
    };
    for (const Case& c : cases) EXPECT_EQ(OnOpticalMedium(mounts, c.folder), c.optical) << c.folder;
    EXPECT_FALSE(OnOpticalMedium("", "/media/cd rom"));
}

TEST(DocListWarnings, EachListingErrorHasItsWarning) {
    struct Case {
        int error;
        const char* box;
        const char* braille;
    };
    const Case cases[] = {
        {ENOENT, "/m/x は、無効なパス名です。", "ｹｲｺｸ  /m/x ﾜ ﾑｺｰﾅ ﾊﾟｽﾒｲﾃﾞｽ"},
        {ENOTDIR, "/m/x は、無効なパス名です。", "ｹｲｺｸ  /m/x ﾜ ﾑｺｰﾅ ﾊﾟｽﾒｲﾃﾞｽ"},
        {EIO, "ドライブ D は、フォーマットされていないか、無効なメディアです。",
         "ｹｲｺｸ  ﾄﾞﾗｲﾌﾞ D ﾜ ﾌｫｰﾏｯﾄｻﾚﾃ ｲﾅｲｶ ﾑｺｰﾅ ﾒﾃﾞｨｱﾞﾃﾞｽ"},
        {ENXIO, "ドライブ D は、無効なドライブです。", "ｹｲｺｸ  ﾄﾞﾗｲﾌﾞ D ﾜ ﾑｺｰﾅ ﾄﾞﾗｲﾌﾞﾃﾞｽ"},
        {ENODEV, "ドライブ D は、無効なドライブです。", "ｹｲｺｸ  ﾄﾞﾗｲﾌﾞ D ﾜ ﾑｺｰﾅ ﾄﾞﾗｲﾌﾞﾃﾞｽ"},
    };
    for (const Case& c : cases) {
        const auto w = ListingWarningOf(c.error, "/m/x", 'd');
        ASSERT_TRUE(w.has_value()) << c.error;
        EXPECT_EQ(w->box, c.box) << c.error;
        EXPECT_EQ(w->braille, c.braille) << c.error;
    }
    // A drive without a medium says nothing; any other error the system's text.
    EXPECT_FALSE(ListingWarningOf(ENOMEDIUM, "/m/x", 'd').has_value());
    const auto other = ListingWarningOf(EACCES, "/m/x", 'd');
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->box, std::strerror(EACCES));
    EXPECT_EQ(other->braille, other->box);
}

}  // namespace

namespace {

using namespace dialogs_test;

// Folders whose names differ only in case are different folders: the one
// spelt as asked is shown, at any depth; a spelling that matches neither
// exactly takes the first that matches without regard to case.
TEST_F(DocFileTest, FoldersDifferingOnlyInCaseAreToldApart) {
    for (const char* sub : {"Docs/sub", "docs/sub"}) fs::create_directories(folder_ / sub);
    struct Case {
        const char* asked;
        const char* shown;
    };
    const Case cases[] = {
        {"Docs", "Docs"}, {"docs", "docs"}, {"Docs/sub", "Docs/sub"}, {"docs/sub", "docs/sub"}, {"DOCS", "Docs"},
    };
    for (const Case& c : cases) {
        theApp.m_strDocumentPath = (folder_ / c.asked).string();
        OpenFile(0);
        EXPECT_EQ(Dlg().SelectedFolderFs(), (folder_ / c.shown).string()) << c.asked;
        desk().PressKey(VK_ESCAPE);
    }
}

// A typed filter lists what its whole pattern matches: the text after the
// "*" counts, "?" takes one character, ".*" also takes names without an
// extension, and ";" separates patterns.
TEST_F(DocFileTest, FiltersMatchTheirWholePattern) {
    for (const char* name : {"abc1.txt", "abc2.kq", "abd.txt", "x.kq", "x.kqs", "abcz", "readme"})
        WriteFile(folder_ / name, 16, 0, "");
    struct Case {
        const char* filter;
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        {"abc*.txt", {"abc1.txt"}},
        {"*.kq;*.kqs", {"abc2.kq", "x.kq", "x.kqs"}},
        {"abc*.*", {"abc1.txt", "abc2.kq", "abcz"}},
        {"?.KQ*", {"x.kq", "x.kqs"}},
        {"*e", {"readme"}},
    };
    OpenFile(0);
    for (const Case& c : cases) {
        desk().OnUi([&] {
            SetFocus(Item(IDC_NAME));
            SetWindowText(Item(IDC_NAME), c.filter);
        });
        desk().PressKey(VK_RETURN);
        EXPECT_EQ(ListColumn(0), c.listed) << c.filter;
        EXPECT_EQ(FocusId(), IDC_LIST) << c.filter;
        EXPECT_EQ(desk().Text(Item(IDC_NAME)), c.filter);
    }
    desk().PressKey(VK_ESCAPE);
}

TEST(DocListNames, FilterPatterns) {
    const std::string hyo = "\x95\x5C";  // 表: its second byte is a backslash
    struct Case {
        std::string name, filter;
        bool matches;
    };
    const Case cases[] = {
        {"abc1.txt", "abc*.txt", true},  {"abc2.kq", "abc*.txt", false}, {"ABC1.TXT", "abc*.txt", true},
        {"a.kqs", "*.kq;*.kqs", true},   {"a.kq2", "*.kq;*.kqs", false}, {"abcz", "abc*.*", true},
        {"abc.d.e", "abc*.*", true},     {"ab", "abc*.*", false},        {hyo + ".kq", "?.kq", true},
        {hyo + ".kq", "??.kq", false},   {"aXbXc", "a*b*c", true},       {"aXbX", "a*b*c", false},
        {"x", ";;x", true},              {"", "*", true},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchesFilter(c.name, c.filter), c.matches) << c.name << " " << c.filter;
}

// Without a base path and without a documents folder the dialog cannot
// start: it says so in an error box and ends as cancelled.
TEST_F(DocFileTest, NoBasePathAndNoDocumentsFolder) {
    // HOME and XDG_CONFIG_HOME as the test sets them, put back at its end.
    struct Env {
        const char* name;
        std::optional<std::string> saved;
        explicit Env(const char* n) : name(n) {
            if (const char* v = std::getenv(n)) saved = v;
        }
        ~Env() {
            if (saved) setenv(name, saved->c_str(), 1);
            else unsetenv(name);
        }
        void Set(const fs::path& value) const { setenv(name, value.c_str(), 1); }
    };
    const Env home("HOME"), config("XDG_CONFIG_HOME");
    home.Set(folder_ / "no-such-home");
    config.Set(folder_ / "no-such-config");
    theApp.m_strDocumentPath.clear();
    Open([] {
        auto* d = new CDocFileVoicedDlg(nullptr);
        d->m_nMode = 0;
        return d;
    });
    auto box = desk().MessageBoxShown();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, "文書基本パスを設定してください。");
    EXPECT_EQ(box->caption, "エラー");
    EXPECT_EQ(theApp.m_strMsgTenji, "ｴﾗｰ  ﾌﾞﾝｼｮ ｷﾎﾝﾊﾟｽｦ ｾｯﾃｲｼﾃ ｸﾀﾞｻｲ");
    desk().AnswerMessageBox(IDOK);
    desk().RunUntilIdle();
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(theApp.m_nInputCharMode, 2);  // the modes are the editor's again
    EXPECT_EQ(CurrentCharMode(), char_mode::kKana);
    EXPECT_FALSE(DialogLetters());

    // A documents folder the desktop names is taken when there is one.
    fs::create_directories(folder_ / "home" / "Papers");
    fs::create_directories(folder_ / "config");
    std::ofstream(folder_ / "config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
    home.Set(folder_ / "home");
    config.Set(folder_ / "config");
    OpenFile(0);
    EXPECT_EQ(Dlg().SelectedFolderFs(), (folder_ / "home" / "Papers").string());
    desk().PressKey(VK_ESCAPE);
}

// The word file has no type list: T is refused there as in no other mode.
// A Space from the display on the list's last file acts as Down: the file
// stays selected, with no beep.
TEST_F(DocFileTest, WordFileRefusesTheTypeLetterAndListEndIsQuiet) {
    WriteFile(folder_ / "WORDS.DIC", kWordFileSize, 0, "");
    OpenFile(5, (folder_ / "WORDS.DIC").string());
    desk().PressKey(VK_TAB);  // out of the name field, where chords type
    const int before = FocusId();
    ASSERT_NE(before, IDC_NAME);
    rec.Take();
    desk().Chord({kDot2, kDot3, kDot4, kDot5});  // ⠞ t
    EXPECT_EQ(FocusId(), before);
    EXPECT_EQ(rec.Take("beep"), std::vector<std::string>{"beep 1"});
    desk().Chord({kDot1, kDot2, kDot3});  // ⠇ l
    ASSERT_EQ(FocusId(), IDC_LIST);
    ASSERT_EQ(ListColumn(0), std::vector<std::string>{"WORDS.DIC"});
    rec.Take();
    Display(WM_PIN_DOTS, 0x40, 0);  // the display's space key
    EXPECT_EQ(rec.Take("beep"), std::vector<std::string>{});
    EXPECT_NE(Dlg().SelectedItem(), nullptr);
    desk().PressKey(VK_ESCAPE);
    // Elsewhere T reaches the type list.
    OpenFile(0);
    desk().PressKey(VK_TAB);
    desk().Chord({kDot2, kDot3, kDot4, kDot5});
    EXPECT_EQ(FocusId(), IDC_TYPE);
    desk().PressKey(VK_ESCAPE);
}

}  // namespace
