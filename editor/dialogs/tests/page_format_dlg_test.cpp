// The page format dialog by keys alone: what it says and shows, the ranges
// of the cells and lines (a format the document could not be opened in is
// refused), the fold rows' checks with the failing entry selected, the
// double-sided and fold-side radios with their enabling rules, and Enter
// moving from control to control.
#include "editor/dialogs/page_format_dlg.h"

#include <algorithm>
#include <array>
#include <vector>

#include "editor/dialogs/tests/desk_fixture.h"

namespace {

using namespace dialogs_test;

constexpr int IDC_CELLS = 1009;
constexpr int IDC_LINES = 1008;
constexpr int IDC_FOLD_ROWS = 1031;

struct Format {
    int cells = 32;
    int lines = 22;
    int pageNumber = 1;
    int duplex = 0;
    int foldSide = 0;
    std::array<BYTE, 10> rows{};
};

class PageFormatTest : public DialogDesk {
protected:
    void OpenFormat(const Format& f) {
        Open([f] {
            auto* d = new CPageFormatDlg(nullptr);
            d->m_iCellsPerLine = f.cells;
            d->m_iLinesPerPage = f.lines;
            d->m_bPageNumber = f.pageNumber;
            d->m_iDuplex = f.duplex;
            d->m_iFoldSide = f.foldSide;
            d->m_byFoldRows = f.rows;
            return d;
        });
        ASSERT_TRUE(Open());
    }
    CPageFormatDlg& Dlg() { return Dialog<CPageFormatDlg>(); }
    // Types a text on the full keyboard (digits, "," and ".").
    void Type(const std::string& text) {
        for (char c : text) {
            if (c == ',') desk().PressKey(0xBC);
            else if (c == '.') desk().PressKey(0xBE);
            else desk().PressKey(static_cast<BYTE>(c));
        }
    }
    // Empties the focused field and types `text` into it.
    void Replace(int id, const std::string& text) {
        desk().Click(Item(id));
        desk().PressKey(VK_DELETE, {VK_SHIFT});
        Type(text);
    }
    std::string Field(int id) { return desk().Text(Item(id)); }
};

TEST_F(PageFormatTest, OpensOnCellsPerLineWithTheTitleReading) {
    Format f;
    f.duplex = 0;
    f.foldSide = 0;
    OpenFormat(f);
    EXPECT_EQ(desk().Text(hwnd), "ページ書式");
    EXPECT_EQ(FocusId(), IDC_CELLS);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"stop", "say ﾍﾟｰｼﾞ ｼｮｼｷ  1ｷﾞｮｰ ﾓｼﾞｽｰ  c  ｹﾞﾝｻﾞｲﾁ  32",
                                                     "show 1ｷﾞｮｰ ﾓｼﾞｽｰ  c  ｢32 |18|18"}));
    EXPECT_EQ(Field(IDC_LINES), "22");
    EXPECT_EQ(desk().CheckState(Item(1027)), BST_CHECKED);
    // Single-sided: no odd or even pages; no fold side: no rows.
    EXPECT_FALSE(desk().Enabled(Item(1029)));
    EXPECT_FALSE(desk().Enabled(Item(1030)));
    EXPECT_FALSE(desk().Enabled(Item(IDC_FOLD_ROWS)));
    EXPECT_EQ(theApp.m_bInsertMode, 0);
    EXPECT_EQ(CurrentCharMode(), 1);
    EXPECT_FALSE(DialogLetters());

    // Enter moves on; later focus changes speak only the control.
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(FocusId(), IDC_LINES);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"stop", "say 1ﾍﾟｰｼﾞ ｷﾞｮｰｽｰ  l  ｹﾞﾝｻﾞｲﾁ  22",
                                                     "show 1ﾍﾟｰｼﾞ ｷﾞｮｰｽｰ  l  ｢22 |20|22"}));
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(FocusId(), 1027);
    EXPECT_TRUE(Open());
    EXPECT_TRUE(DialogLetters());
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"stop", "say ﾍﾟｰｼﾞﾂﾞｹｦ ｽﾙ  p ﾁｪｯｸ", "show ﾍﾟｰｼﾞﾂﾞｹｦ ｽﾙ  p ﾁｪｯｸ|0|0"}));
    desk().PressKey(VK_ESCAPE);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(theApp.m_bInsertMode, 1);
    EXPECT_EQ(CurrentCharMode(), 0);
    EXPECT_EQ(rec.client, nullptr);
}

// Widths outside 10-45 and lengths outside 4-64 are refused before they
// reach the document; the field concerned is selected again.
TEST_F(PageFormatTest, CellsAndLinesRanges) {
    struct Case {
        const char* cells;
        const char* lines;
        const char* box;  // null: accepted
        int field;
    };
    const Case cases[] = {
        {"10", "4", nullptr, 0},
        {"45", "64", nullptr, 0},
        {"32", "3", "１頁行数は４～６４までです。", IDC_LINES},
        {"32", "65", "１頁行数は４～６４までです。", IDC_LINES},
        {"32", "", "１頁行数は４～６４までです。", IDC_LINES},
        {"9", "22", "１行文字数は１０～４５までです。", IDC_CELLS},
        {"46", "22", "１行文字数は１０～４５までです。", IDC_CELLS},
        {"46", "99", "１頁行数は４～６４までです。", IDC_LINES},  // lines are checked first
    };
    for (const Case& c : cases) {
        theApp.SetInputMode(6);
        OpenFormat(Format{});
        Replace(IDC_CELLS, c.cells);
        Replace(IDC_LINES, c.lines);
        desk().Click(Item(IDOK));
        if (!c.box) {
            EXPECT_EQ(result, IDOK) << c.cells << "/" << c.lines;
            EXPECT_EQ(Dlg().m_iCellsPerLine, std::atoi(c.cells));
            EXPECT_EQ(Dlg().m_iLinesPerPage, std::atoi(c.lines));
            continue;
        }
        auto box = desk().MessageBoxShown();
        ASSERT_TRUE(box.has_value()) << c.cells << "/" << c.lines;
        EXPECT_EQ(box->text, c.box);
        EXPECT_EQ(box->caption, "入力エラー");
        desk().AnswerMessageBox(IDOK);
        ASSERT_TRUE(Open());
        EXPECT_EQ(FocusId(), c.field);
        EXPECT_EQ(Selection(c.field), std::make_pair(0, static_cast<int>(Field(c.field).size())));
        desk().PressKey(VK_ESCAPE);
        EXPECT_EQ(result, IDCANCEL);
    }
}

TEST_F(PageFormatTest, RefusalIsVoicedAndShown) {
    theApp.SetInputMode(6);
    OpenFormat(Format{});
    Replace(IDC_LINES, "3");
    rec.Take();
    desk().Click(Item(IDOK));
    EXPECT_EQ(theApp.m_strMsgVoice, "1ﾍﾟｰｼﾞ ｷﾞｮｰｽｰﾜ 4ｶﾗ 64ﾏﾃﾞﾃﾞｽ");
    EXPECT_EQ(theApp.m_strMsgTenji, "1ﾍﾟｰｼﾞ ｷﾞｮｰｽｰﾜ 4ｶﾗ 64ﾏﾃﾞﾃﾞｽ");
    desk().AnswerMessageBox(IDOK);
    // The field is voiced again, selected.
    const std::vector<std::string> said = rec.Take();
    ASSERT_GE(said.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(said.end() - 3, said.end()),
              (std::vector<std::string>{"stop", "say 1ﾍﾟｰｼﾞ ｷﾞｮｰｽｰ  l  ｹﾞﾝｻﾞｲﾁ  3", "show 1ﾍﾟｰｼﾞ ｷﾞｮｰｽｰ  l  ｢3 |20|21"}));
}

// The fold rows of a 22-line page: each refusal names its rule and selects
// the failing entry.
TEST_F(PageFormatTest, FoldRowsChecks) {
    struct Case {
        const char* typed;
        int pageNumber;
        std::vector<BYTE> rows;  // accepted rows
        const char* box;         // null: accepted
        int selStart, selEnd;
    };
    const Case cases[] = {
        {"5,10,15", 1, {5, 10, 15}, nullptr, 0, 0},
        {"5,10,", 1, {5, 10}, nullptr, 0, 0},  // a comma at the end ends the list
        {"21", 1, {21}, nullptr, 0, 0},
        {"2", 0, {2}, nullptr, 0, 0},
        {"3,5,7,9,11,13,15,17,19,21,23", 1, {3, 5, 7, 9, 11, 13, 15, 17, 19, 21}, nullptr, 0, 0},  // 10 kept
        {"", 1, {}, nullptr, 0, 0},
        {"5,6", 1, {}, "連続した行に､折れ線行の設定はできません", 2, 3},
        {"10,5", 1, {}, "折れ線行の数値は､昇順で入力してください", 3, 4},
        {"1", 0, {}, "折れ線行は頁の先頭に設定できません", 0, 1},
        {"4,2", 1, {}, "折れ線行は頁の先頭に設定できません", 2, 3},
        {"22", 1, {}, "指定の行は最大行数を超えています", 0, 2},
        {"5,300", 1, {}, "指定の行は最大行数を超えています", 2, 5},
    };
    for (const Case& c : cases) {
        theApp.SetInputMode(6);
        Format f;
        f.pageNumber = c.pageNumber;
        f.foldSide = 1;
        f.rows = {7, 0};
        OpenFormat(f);
        EXPECT_EQ(Field(IDC_FOLD_ROWS), "7");
        Replace(IDC_FOLD_ROWS, c.typed);
        EXPECT_EQ(Field(IDC_FOLD_ROWS), c.typed);
        desk().Click(Item(IDOK));
        if (!c.box) {
            ASSERT_EQ(result, IDOK) << c.typed;
            std::array<BYTE, 10> want{};
            for (std::size_t i = 0; i < c.rows.size(); ++i) want[i] = c.rows[i];
            EXPECT_EQ(Dlg().m_byFoldRows, want) << c.typed;
            continue;
        }
        auto box = desk().MessageBoxShown();
        ASSERT_TRUE(box.has_value()) << c.typed;
        EXPECT_EQ(box->text, c.box) << c.typed;
        desk().AnswerMessageBox(IDOK);
        ASSERT_TRUE(Open());
        EXPECT_EQ(FocusId(), IDC_FOLD_ROWS);
        EXPECT_EQ(Selection(IDC_FOLD_ROWS), std::make_pair(c.selStart, c.selEnd)) << c.typed;
        desk().PressKey(VK_ESCAPE);
    }
}

// What the fold-rows field lets through while typing: no leading comma or
// zero, no comma before a comma or a zero; "､" and "." become ",".
TEST_F(PageFormatTest, FoldRowsTyping) {
    struct Case {
        const char* keys;
        const char* field;
        int beeps;
    };
    const Case cases[] = {
        {",5", "5", 1},
        {"05", "5", 1},
        {"5,,6", "5,6", 1},
        {"5,06", "5,6", 1},
        {"5.10", "5,10", 0},
    };
    for (const Case& c : cases) {
        theApp.SetInputMode(6);
        Format f;
        f.foldSide = 1;
        OpenFormat(f);
        desk().Click(Item(IDC_FOLD_ROWS));
        rec.Take();
        Type(c.keys);
        EXPECT_EQ(Field(IDC_FOLD_ROWS), c.field) << c.keys;
        const std::vector<std::string> said = rec.Take();
        EXPECT_EQ(std::count(said.begin(), said.end(), "beep 1"), c.beeps) << c.keys;
        if (std::string(c.keys).find('.') != std::string::npos) {
            EXPECT_NE(std::find(said.begin(), said.end(), "say ,"), said.end());
        }
        desk().PressKey(VK_ESCAPE);
    }
}

// Space with Ctrl cycles the radios; single-sided printing takes the odd and
// even choices away, and "付けない" drops the rows.
TEST_F(PageFormatTest, DuplexAndFoldSideRules) {
    theApp.SetInputMode(6);
    Format f;
    f.duplex = 1;
    f.foldSide = 3;
    f.rows = {5, 0};
    OpenFormat(f);
    EXPECT_TRUE(desk().Enabled(Item(1030)));
    desk().PressKey(VK_TAB);
    desk().PressKey(VK_TAB);
    desk().PressKey(VK_TAB);
    EXPECT_EQ(FocusId(), 1041);
    EXPECT_EQ(rec.Take("say").back(), "say ﾘｮｰﾒﾝ ｲﾝｻﾂ  d  ﾘｮｰﾒﾝ ｲﾝﾀｰﾗｲﾝ");
    desk().PressKey(VK_SPACE, {VK_CONTROL});
    EXPECT_EQ(FocusId(), 1042);
    EXPECT_EQ(rec.Take("say"), (std::vector<std::string>{"say ﾘｮｰﾒﾝ ｲﾝﾀｰﾎﾟｲﾝﾄ"}));
    desk().PressKey(VK_SPACE, {VK_CONTROL});
    EXPECT_EQ(FocusId(), 1040);
    EXPECT_FALSE(desk().Enabled(Item(1029)));
    EXPECT_FALSE(desk().Enabled(Item(1030)));
    EXPECT_EQ(desk().CheckState(Item(1028)), BST_CHECKED);  // even pages became all pages
    desk().PressKey(VK_TAB);
    EXPECT_EQ(FocusId(), 1028);
    EXPECT_EQ(rec.Take("show").back(), "show ｵﾚｾﾝﾒﾝ  s  ｾﾞﾝﾒﾝ|0|0");
    // Only "付けない" and "全面" are left to cycle through.
    desk().PressKey(VK_SPACE, {VK_CONTROL});
    EXPECT_EQ(FocusId(), 1032);
    EXPECT_FALSE(desk().Enabled(Item(IDC_FOLD_ROWS)));
    desk().PressKey(VK_SPACE, {VK_CONTROL});
    EXPECT_EQ(FocusId(), 1028);
    EXPECT_TRUE(desk().Enabled(Item(IDC_FOLD_ROWS)));
    desk().PressKey(VK_SPACE, {VK_CONTROL});
    desk().Click(Item(IDOK));
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(Dlg().m_iDuplex, 0);
    EXPECT_EQ(Dlg().m_iFoldSide, 0);
    EXPECT_EQ(Dlg().m_byFoldRows, (std::array<BYTE, 10>{}));
}

// The braille letters in a braille method: R is refused while no fold side
// is set, D reaches the double-sided radio of the current value, I the
// register box, which Space from the display toggles with its voiced state.
TEST_F(PageFormatTest, BrailleLettersAndCheckBoxes) {
    Format f;
    f.duplex = 2;
    OpenFormat(f);
    desk().PressKey(VK_TAB);
    desk().PressKey(VK_TAB);  // the page-number box: the letters are on
    rec.Take();
    desk().Chord({kDot1, kDot2, kDot3, kDot5});  // ⠗ r
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"beep 1"}));
    desk().Chord({kDot1, kDot4, kDot5});  // ⠙ d
    EXPECT_EQ(FocusId(), 1042);
    desk().Chord({kDot2, kDot4});  // ⠊ i
    EXPECT_EQ(FocusId(), 1088);
    rec.Take();
    Display(WM_PIN_DOTS, 0x40, 0);  // the display's space key
    EXPECT_EQ(desk().CheckState(Item(1088)), BST_CHECKED);
    EXPECT_EQ(rec.Take("say"), (std::vector<std::string>{"say ﾁｪｯｸ"}));
    desk().Chord({kDot1, kDot4});  // ⠉ c: back to the cells field, letters off
    EXPECT_EQ(FocusId(), IDC_CELLS);
    EXPECT_EQ(rec.Take("say"), (std::vector<std::string>{"say 1ｷﾞｮｰ ﾓｼﾞｽｰ  c  ｹﾞﾝｻﾞｲﾁ  32"}));
    EXPECT_FALSE(DialogLetters());
    desk().Click(Item(IDOK));
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(Dlg().m_bRegister, 1);
    EXPECT_EQ(Dlg().m_iDuplex, 2);
}

}  // namespace
