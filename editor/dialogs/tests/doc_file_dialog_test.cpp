// The document file dialog by keys alone: the documents of every format are
// listed with the page count and remark from their headers; opening takes an
// existing document of the chosen type, saving gives a new name the type's
// extension and asks before overwriting; the word file is checked by size.
#include "editor/dialogs/doc_file_dialog.h"

#include <filesystem>
#include <fstream>

#include "editor/dialogs/tests/doc_file_fixture.h"
#include "platform/sys/drives.h"

namespace {

using namespace dialogs_test;
namespace fs = std::filesystem;

// One document of every format with a header that says how many pages it
// has: the list of all formats shows each with that count.
TEST_F(DocFileTest, EveryFormatIsListedWithItsPageCount) {
    const std::string remark = "点字の備考";
    WriteFile(folder_ / "a.kq", 300, 0, std::string("\x07\x00\0\0\0\0\0\0\0\x13", 10) + remark);
    WriteFile(folder_ / "b.kq2", 300, 0, std::string("\x04\x00", 2));  // last page index 4: 5 pages
    WriteFile(folder_ / "c.kq1", 300, 0, std::string("\x02\x00", 2));
    WriteFile(folder_ / "d.bse", 600, 504, "  12");
    WriteFile(folder_ / "e.bes", 300, 31, "009");
    WriteFile(folder_ / "f.bet", 300, 31, " 3x");
    WriteFile(folder_ / "g.nab", 600, 504, "0100");
    WriteFile(folder_ / "h.nb", 10, 0, "x");
    WriteFile(folder_ / "i.txn", 10, 0, "x");
    WriteFile(folder_ / "j.kan", 10, 0, "x");
    WriteFile(folder_ / "k.blt", 10, 0, "x");
    WriteFile(folder_ / "l.blf", 10, 0, "x");
    WriteFile(folder_ / "m.bmt", 200, 92, std::string("\x2A\x01", 2));  // 298 pages as they stand
    WriteFile(folder_ / "readme.txt", 10, 0, "x");
    WriteFile(folder_ / "readme.md", 10, 0, "x");
    WriteFile(folder_ / "n.kq", 300, 9, "\x12");  // not the native mark: no count, no remark
    OpenFile(0);
    EXPECT_EQ(desk().Text(hwnd), "開く");
    EXPECT_EQ(desk().Selection(Item(IDC_TYPE)), 13);
    EXPECT_EQ(ListColumn(0), (std::vector<std::string>{"a.kq", "b.kq2", "c.kq1", "d.bse", "e.bes", "f.bet", "g.nab",
                                                       "h.nb", "i.txn", "j.kan", "k.blt", "l.blf", "m.bmt", "n.kq",
                                                       "readme.txt"}));
    EXPECT_EQ(ListColumn(1), (std::vector<std::string>{"7", "5", "3", "12", "9", "3", "100", "", "", "", "", "", "298",
                                                       "", ""}));
    EXPECT_EQ(ListColumn(2)[0], remark);
    EXPECT_EQ(ListColumn(2)[13], "");
    // The name field speaks first, with the mode.
    EXPECT_EQ(rec.Take("mixed").front(), "mixed ﾋﾗｸ ﾌｧｲﾙﾒｲﾜ");
}

// A remark that fills its field without an end, and one whose last
// character would be cut in half, are read only as far as the field goes.
TEST_F(DocFileTest, RemarksStayInsideTheirField) {
    struct Case {
        std::string field;  // the 28 bytes from offset 10, and what follows
        std::string remark;
    };
    const Case cases[] = {
        {std::string(28, 'r') + "OVERRUN", std::string(28, 'r')},
        {std::string(27, 'r') + "表" + "X", std::string(27, 'r')},  // 95 5C: its trail byte lies outside
        {"備考" + std::string(1, '\0') + "zz", "備考"},
    };
    for (const Case& c : cases) {
        WriteFile(folder_ / "r.kq", 100, 9, "\x13" + c.field);
        DocListItem item;
        item.name = "r.kq";
        ReadDocHeader(folder_.string(), "r.kq", &item);
        EXPECT_EQ(item.remark, c.remark);
        EXPECT_EQ(item.pages, 0);
    }
    // A header shorter than its fields gives nothing.
    WriteFile(folder_ / "s.kq", 20, 9, "\x13");
    DocListItem item;
    ReadDocHeader(folder_.string(), "s.kq", &item);
    EXPECT_EQ(item.remark, "");
}

// Open: a typed name with the chosen type's extension is taken when the file
// exists and refused with a voiced box when it does not.
TEST_F(DocFileTest, OpenTakesAnExistingDocument) {
    WriteFile(folder_ / "abc.BSE", 600, 504, "0002");
    for (const char* missing : {"zzz.kq"}) {
        OpenFile(0);
        TypeName(missing);
        desk().PressKey(VK_RETURN);
        auto box = desk().MessageBoxShown();
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(box->text, "指定のファイルは存在しません。");
        EXPECT_EQ(box->caption, "指定エラー");
        EXPECT_EQ(theApp.m_strMsgTenji, "ｴﾗｰ  ｼﾃｲﾉ ﾌｧｲﾙﾜ ｿﾝｻﾞｲｼﾏｾﾝ");
        desk().AnswerMessageBox(IDOK);
        EXPECT_TRUE(Open());
        EXPECT_EQ(FocusId(), IDC_NAME);
        desk().PressKey(VK_ESCAPE);
        EXPECT_EQ(result, IDCANCEL);
    }
    // Type BSE chosen on the type list; the name without an extension gets it.
    OpenFile(0);
    desk().OnUi([&] {
        SendMessage(Item(IDC_TYPE), CB_SETCURSEL, 3, 0);
        SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDC_TYPE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(IDC_TYPE)));
    });
    EXPECT_EQ(desk().Text(Item(IDC_NAME)), "");
    desk().OnUi([&] { SetFocus(Item(IDC_NAME)); });
    TypeName("abc");
    desk().PressKey(VK_RETURN);
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(Dlg().m_strResult, (folder_ / "abc.BSE").string());
    EXPECT_EQ(Dlg().m_nFileType, 3);
}

// A routing key over the name puts the caret on the character under the
// pressed cell as the display shows the name in braille: ｶﾞ takes two cells
// (⠐⠡), a number its sign and digits (⠼⠁⠃); the cell after the name is its
// end, and a cell beyond that or before the name beeps.
TEST_F(DocFileTest, RoutingFollowsTheNamesCells) {
    constexpr UINT kRouting = 0xA5;
    struct Case {
        int cell;   // from the name's first cell
        int caret;  // byte index; -1 refused
    };
    const struct {
        const char* name;
        std::vector<Case> cases;
    } names[] = {
        {"ｶﾞｸ", {{0, 0}, {1, 0}, {2, 2}, {3, 3}, {4, -1}, {-1, -1}}},
        {"ｸ12", {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 3}, {5, -1}}},
    };
    for (const auto& n : names) {
        SCOPED_TRACE(n.name);
        OpenFile(3, n.name);
        // The name's first cell: the length of the mode's label "ﾅﾏｴｦ ﾂｹﾃ ﾎｿﾞﾝ" (13) plus 7.
        const int first = 13 + 7;
        for (const Case& c : n.cases) {
            desk().OnUi([&] { SendMessage(Item(IDC_NAME), EM_SETSEL, 1, 1); });
            rec.Take();
            Display(WM_PIN_KEY, kRouting, first + c.cell);
            if (c.caret < 0) {
                EXPECT_EQ(rec.Take("beep"), (std::vector<std::string>{"beep 1"})) << c.cell;
                EXPECT_EQ(Selection(IDC_NAME), (std::pair<int, int>{1, 1})) << c.cell;
            } else {
                EXPECT_EQ(rec.Take("beep"), (std::vector<std::string>{})) << c.cell;
                EXPECT_EQ(Selection(IDC_NAME), (std::pair<int, int>{c.caret, c.caret})) << c.cell;
            }
        }
        desk().PressKey(VK_ESCAPE);
    }
}

// Saving needs no list: in modes 3 and 4 the dialog is shorter by the
// distance from the tree's bottom to the Delete button's, with OK and
// Cancel moved up inside it; the other modes keep the whole dialog.
TEST_F(DocFileTest, SavingModesShortenTheDialog) {
    auto height = [&](HWND h) {
        RECT r{};
        desk().OnUi([&] { GetWindowRect(h, &r); });
        return r.bottom - r.top;
    };
    auto clientBottomOf = [&](int id) {
        RECT r{};
        desk().OnUi([&] {
            GetWindowRect(Item(id), &r);
            POINT p{r.left, r.bottom};
            ScreenToClient(hwnd, &p);
            r.bottom = p.y;
        });
        return static_cast<int>(r.bottom);
    };
    OpenFile(0);
    const int whole = height(hwnd);
    const int okBottom = clientBottomOf(IDOK);
    EXPECT_TRUE(desk().Visible(Item(IDC_LIST)));
    desk().PressKey(VK_ESCAPE);
    for (int mode : {3, 4}) {
        SCOPED_TRACE(mode);
        OpenFile(mode);
        // The layout's Delete button ends at 432, the tree at 300.
        EXPECT_EQ(whole - height(hwnd), 132);
        EXPECT_EQ(okBottom - clientBottomOf(IDOK), 132);
        EXPECT_EQ(okBottom - clientBottomOf(IDCANCEL), 132);
        EXPECT_FALSE(desk().Visible(Item(IDC_LIST)));
        desk().PressKey(VK_ESCAPE);
        EXPECT_EQ(result, IDCANCEL);
    }
}

// Save as: a document of every format id gets its type's extension; an
// existing file is overwritten only after a Yes.
TEST_F(DocFileTest, SaveAsGivesTheTypesExtension) {
    const char* const kExtensions[13] = {"KQ", "KQ2", "KQ1", "BSE", "BES", "BET", "NAB", "NB", "TXN", "KAN", "BLT", "BLF", "BMT"};
    for (int type = -1; type < 13; ++type) {
        OpenFile(3, "", type);
        EXPECT_EQ(desk().Text(hwnd), "名前を付けて保存");
        EXPECT_FALSE(IsWindowVisible(Item(IDC_LIST)));
        TypeName("new");
        desk().PressKey(VK_RETURN);
        ASSERT_EQ(result, IDOK) << type;
        // A document never saved (-1) is offered in the native format.
        EXPECT_EQ(Dlg().m_strResult, (folder_ / ("new." + std::string(kExtensions[type < 0 ? 0 : type]))).string());
        EXPECT_EQ(Dlg().m_nFileType, type < 0 ? 0 : type);
    }
    WriteFile(folder_ / "old.KQ", 10, 0, "x");
    OpenFile(3, (folder_ / "old.KQ").string(), 0);
    EXPECT_EQ(desk().Text(Item(IDC_NAME)), "old.KQ");
    desk().PressKey(VK_RETURN);
    auto box = desk().MessageBoxShown();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->caption, "ファイル上書き");
    desk().AnswerMessageBox(IDNO);
    EXPECT_TRUE(Open());
    desk().PressKey(VK_RETURN);
    desk().AnswerMessageBox(IDYES);
    EXPECT_EQ(result, IDOK);
}

TEST_F(DocFileTest, WordFileMustHaveItsSize) {
    for (std::size_t size : {kWordFileSize - 1, kWordFileSize + 1, kWordFileSize}) {
        WriteFile(folder_ / "WORDS.DIC", size, 0, "x");
        OpenFile(5, (folder_ / "WORDS.DIC").string());
        EXPECT_EQ(ListColumn(0).size(), size == kWordFileSize ? 1u : 0u);
        desk().PressKey(VK_RETURN);
        if (size == kWordFileSize) {
            EXPECT_EQ(result, IDOK);
            continue;
        }
        auto box = desk().MessageBoxShown();
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(box->text, "指定のファイルは単語短文登録ファイルではありません。");
        desk().AnswerMessageBox(IDOK);
        desk().PressKey(VK_ESCAPE);
    }
}

// A folder's name moves into it; L and E are refused while saving.
TEST_F(DocFileTest, FolderNamesAndLettersWhileSaving) {
    OpenFile(4);
    TypeName("sub");
    desk().PressKey(VK_RETURN);
    EXPECT_TRUE(Open());
    EXPECT_EQ(desk().Text(Item(IDC_NAME)), "");
    EXPECT_EQ(FocusId(), IDC_NAME);
    EXPECT_EQ(Dlg().SelectedFolder(), (folder_ / "sub").string());
    desk().PressKey(VK_TAB, {VK_SHIFT, VK_CONTROL});  // back to Perkins
    ASSERT_EQ(theApp.m_nInputMode, 0);
    desk().PressKey(VK_TAB);
    rec.Take();
    desk().Chord({kDot1, kDot2, kDot3});  // ⠇ l
    EXPECT_EQ(rec.Take("beep"), (std::vector<std::string>{"beep 1"}));
    desk().Chord({kDot1, kDot4, kDot5});  // ⠙ d
    EXPECT_EQ(FocusId(), 1130);
    desk().PressKey(VK_ESCAPE);
}

// A new type replaces the extension of the typed name; a filter with an
// asterisk is left alone.
TEST_F(DocFileTest, TypeChangeReplacesTheExtension) {
    struct Case {
        const char* name;
        const char* after;
    };
    const Case cases[] = {{"letter.KQ", "letter.BSE"}, {"letter", "letter.BSE"}, {"a*", "a*"}};
    for (const Case& c : cases) {
        OpenFile(3, "", 0);
        desk().OnUi([&] {
            SetWindowText(Item(IDC_NAME), c.name);
            SendMessage(Item(IDC_TYPE), CB_SETCURSEL, 3, 0);
            SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDC_TYPE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(IDC_TYPE)));
        });
        EXPECT_EQ(desk().Text(Item(IDC_NAME)), c.after) << c.name;
        desk().PressKey(VK_ESCAPE);
    }
}

// A Space from the display steps down the type list; on its last entry it
// beeps and leaves the selection.
TEST_F(DocFileTest, DisplaySpaceStepsDownTheTypeList) {
    OpenFile(3, "", 11);
    desk().OnUi([&] { SetFocus(Item(IDC_TYPE)); });
    desk().PressKey(VK_SHIFT);  // the focus is voiced with the list's label
    EXPECT_EQ(rec.Take("mixed").back(), "mixed ﾌﾞﾝｼｮﾉ ｼｭﾙｲ  t ｼｮｼｷ ﾌﾞﾚｲﾙﾗｲﾄ");
    auto space = [&] {
        desk().OnUi([&] { PostMessage(Item(IDC_TYPE), WM_KEYDOWN, VK_SPACE, 1); PostMessage(Item(IDC_TYPE), WM_KEYUP, VK_SPACE, 1); });
        desk().RunUntilIdle();
    };
    space();
    EXPECT_EQ(desk().Selection(Item(IDC_TYPE)), 12);
    EXPECT_EQ(rec.Take("mixed").back(), "mixed ﾋﾞｰｴﾑ");
    space();
    EXPECT_EQ(desk().Selection(Item(IDC_TYPE)), 12);
    EXPECT_EQ(rec.Take("beep"), (std::vector<std::string>{"beep 1"}));
    desk().PressKey(VK_ESCAPE);
}

// A drive letter typed in the drive list shows that drive's folder; F3 in
// the list reads the folder again.
TEST_F(DocFileTest, DriveLetterAndRefresh) {
    plat::SetDrive('D', (folder_ / "sub").string(), false);
    theApp.SetInputMode(6);
    OpenFile(0);
    desk().OnUi([&] { SetFocus(Item(1130)); });
    desk().PressKey('D');
    EXPECT_EQ(desk().Selection(Item(1130)), 1);
    EXPECT_EQ(Dlg().SelectedFolder(), (folder_ / "sub").string());
    EXPECT_TRUE(ListColumn(0).empty());
    WriteFile(folder_ / "sub" / "new.kq", 10, 0, "x");
    desk().OnUi([&] { SetFocus(Item(IDC_LIST)); });
    desk().PressKey(VK_F3);
    EXPECT_EQ(ListColumn(0), (std::vector<std::string>{"new.kq"}));
    desk().PressKey(VK_ESCAPE);
    plat::ClearDrives();
}

// Delete in the list asks first; Yes removes the file and refills the list.
TEST_F(DocFileTest, DeleteAsksFirst) {
    WriteFile(folder_ / "gone.kq", 10, 0, "x");
    OpenFile(0);
    desk().OnUi([&] { SetFocus(Item(IDC_LIST)); });
    desk().PressKey(VK_DELETE);
    auto box = desk().MessageBoxShown();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, "ファイル gone.kq を削除してよろしいですか？");
    EXPECT_EQ(theApp.m_strMsgVoice, "ﾌｧｲﾙ gone.kq ｦ ｻｸｼﾞｮｼﾃ ﾖﾛｼｲﾃﾞｽｶ");
    desk().AnswerMessageBox(IDNO);
    EXPECT_TRUE(fs::exists(folder_ / "gone.kq"));
    desk().PressKey(VK_DELETE);
    desk().AnswerMessageBox(IDYES);
    EXPECT_FALSE(fs::exists(folder_ / "gone.kq"));
    EXPECT_TRUE(ListColumn(0).empty());
    desk().PressKey(VK_ESCAPE);
}

// Each click on a column header turns the shared direction and sorts by that
// column: the size column first descending, then ascending; then by name.
TEST_F(DocFileTest, ColumnClicksSortTheList) {
    WriteFile(folder_ / "a.kq", 100, 0, "x");
    WriteFile(folder_ / "b.kq", 300, 0, "x");
    WriteFile(folder_ / "C.kq", 200, 0, "x");
    OpenFile(0);
    EXPECT_EQ(ListColumn(0), (std::vector<std::string>{"a.kq", "b.kq", "C.kq"}));
    auto click = [this](int column) {
        desk().OnUi([&] {
            NMLISTVIEW nm;
            nm.hdr.hwndFrom = Item(IDC_LIST);
            nm.hdr.idFrom = IDC_LIST;
            nm.hdr.code = LVN_COLUMNCLICK;
            nm.iSubItem = column;
            SendMessage(hwnd, WM_NOTIFY, IDC_LIST, reinterpret_cast<LPARAM>(&nm));
        });
        desk().RunUntilIdle();
    };
    click(3);
    EXPECT_EQ(ListColumn(0), (std::vector<std::string>{"b.kq", "C.kq", "a.kq"}));
    click(3);
    EXPECT_EQ(ListColumn(0), (std::vector<std::string>{"a.kq", "C.kq", "b.kq"}));
    click(0);
    EXPECT_EQ(ListColumn(0), (std::vector<std::string>{"C.kq", "b.kq", "a.kq"}));
    // The list's own records follow the rows: the size column still matches.
    EXPECT_EQ(ListColumn(3), (std::vector<std::string>{"200ﾊﾞｲﾄ", "300ﾊﾞｲﾄ", "100ﾊﾞｲﾄ"}));
    desk().PressKey(VK_ESCAPE);
}

TEST(DocListOrder, ColumnsCompareByTheirKind) {
    DocListItem a, b;
    a.name = "abc.kq";
    b.name = "ABD.kq";
    a.pages = 3;
    b.pages = 12;
    a.remark = "ｱ";
    b.remark = "ｲ";
    a.size = 5000;
    b.size = 20;
    a.written = 2000;
    b.written = 1000;
    struct Case {
        int column, mode;
        int order;  // of a before b, ascending
    };
    const Case cases[] = {
        {0, 0, -1},  // names without regard to case
        {1, 0, -1},  // pages by number, not by text
        {2, 0, -1},
        {3, 0, 1},   // size
        {4, 0, -1},  // the later file first
        {1, 5, 1},   // mode 5: size in column 1
        {2, 5, -1},  // and the date in column 2
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareDocItems(a, b, c.column, c.mode, false), c.order) << c.column << " " << c.mode;
        EXPECT_EQ(CompareDocItems(a, b, c.column, c.mode, true), -c.order) << c.column << " " << c.mode;
    }
    EXPECT_EQ(CompareDocItems(a, a, 0, 0, true), 0);
}

// In the tree Right opens a closed folder and steps into it; Down stays
// within the folder's level and its first sub-folder.
TEST_F(DocFileTest, TreeKeysStayWithinTheFolder) {
    fs::create_directories(folder_ / "a" / "a1");
    fs::create_directories(folder_ / "b");
    OpenFile(0);
    ASSERT_EQ(Dlg().SelectedFolder(), folder_.string());
    desk().OnUi([&] { SetFocus(Item(1124)); });
    desk().RunUntilIdle();
    rec.Take();
    desk().PressKey(VK_RIGHT);
    EXPECT_EQ(Dlg().SelectedFolder(), (folder_ / "a").string());
    desk().PressKey(VK_RIGHT);  // its sub-folder is read when it opens
    EXPECT_EQ(Dlg().SelectedFolder(), (folder_ / "a" / "a1").string());
    rec.Take();
    desk().PressKey(VK_DOWN);  // b is not within a1's level
    EXPECT_EQ(Dlg().SelectedFolder(), (folder_ / "a" / "a1").string());
    EXPECT_EQ(rec.Take("beep"), std::vector<std::string>{"beep 1"});
    desk().PressKey(VK_UP);
    desk().PressKey(VK_DOWN);  // into a's first sub-folder
    EXPECT_EQ(Dlg().SelectedFolder(), (folder_ / "a" / "a1").string());
    desk().PressKey(VK_UP);
    desk().PressKey(VK_RETURN);  // an open folder: Enter is OK, with no name a beep
    EXPECT_TRUE(Open());
    desk().PressKey(VK_ESCAPE);
}

}  // namespace
