// The report of an embosser's errors by keys: the summary and rows, the
// opening speech and display, Space stepping through the errors (and
// refusing on the last), the access letters, and OK or stop as its result.
#include "editor/dialogs/print_error_dlg.h"

#include <vector>

#include "editor/dialogs/tests/desk_fixture.h"

namespace {

using namespace dialogs_test;
using Lines = std::vector<std::string>;

PrintErrorRecord Error(int line, int column, BYTE cell) {
    PrintErrorRecord r;
    r.line = line;
    r.column = column;
    r.cell = cell;
    return r;
}

class PrintErrorTest : public DialogDesk {
protected:
    void OpenReport(int side) {
        Open([this, side] {
            auto* d = new CPrintErrorDlg(nullptr);
            d->m_nSide = side;
            d->m_pErrors = &errors_;
            return d;
        });
    }
    HWND List() { return Item(IDC_PRINT_ERROR_LIST); }
    std::vector<PrintErrorRecord> errors_;
};

// The summary and the rows name the side, the count and each error; the
// opening speaks the whole report and shows the count without a selection.
TEST_F(PrintErrorTest, OpeningSaysTheWholeReport) {
    struct Case {
        int side;
        const char* summary;
        const char* spokenHead;
        const char* shownHead;
    } cases[] = {
        {1, "表面に2個のエラーがありました。", "ｵﾓﾃﾒﾝﾆ ", "ｵﾓﾃ "},
        {2, "裏面に2個のエラーがありました。", "ｳﾗﾒﾝﾆ ", "ｳﾗ "},
        {0, "2個のエラーがありました。", "", ""},
    };
    errors_ = {Error(3, 5, 0x0B), Error(4, 1, 0xC0)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        rec.Take();
        OpenReport(c.side);
        ASSERT_TRUE(Open());
        EXPECT_EQ(desk().Text(hwnd), "印刷エラー報告");
        EXPECT_EQ(desk().Text(Item(IDC_PRINT_ERROR_SUMMARY)), c.summary);
        EXPECT_EQ(FocusId(), IDC_PRINT_ERROR_LIST);
        EXPECT_EQ(SendMessage(List(), LB_GETCOUNT, 0, 0), 2);
        char row[64] = {};
        SendMessage(List(), LB_GETTEXT, 0, reinterpret_cast<LPARAM>(row));
        EXPECT_STREQ(row, "3行 5マス １２４の点");
        SendMessage(List(), LB_GETTEXT, 1, reinterpret_cast<LPARAM>(row));
        EXPECT_STREQ(row, "4行 1マス 改行");
        const std::string said = std::string("mixed ") + c.spokenHead +
                                 "2ｺﾉ ｴﾗｰｶﾞ ｱﾘﾏｼﾀ  ｴﾗｰ ｶｼｮ  p  3ｷﾞｮｰ 5ﾏｽ 1 2 4ﾉ ﾃﾝ  4ｷﾞｮｰ 1ﾏｽ ｶｲｷﾞｮｰ";
        const std::string shown = std::string("show ") + c.shownHead + "ｴﾗｰ 2 ｰｰﾀ ｶｼｮ  p  ｾﾝﾀｸ ﾅｼ|0|0";
        EXPECT_EQ(rec.Take(), (Lines{"stop", said, shown}));
        desk().PressKey(VK_ESCAPE);
        EXPECT_EQ(result, IDCANCEL);
    }
}

// Space with Shift steps to the next error and says only its row; on the
// last one it beeps and keeps the selection. Chord N focuses the OK button
// ("次ページ印刷") and Enter there goes on with the next page.
TEST_F(PrintErrorTest, SpaceStepsAndLettersMoveTheFocus) {
    errors_ = {Error(1, 2, 0x80), Error(7, 3, 0x40)};
    OpenReport(1);
    ASSERT_TRUE(Open());
    rec.Take();
    desk().PressKey(VK_SPACE, {VK_SHIFT});
    EXPECT_EQ(desk().Selection(List()), 0);
    EXPECT_EQ(rec.Take(), (Lines{"stop", "mixed 1ｷﾞｮｰ 2ﾏｽ ｽﾍﾟｰｽ", "show ｵﾓﾃ ｴﾗｰ 2 ｰｰﾀ ｶｼｮ  p  1ｷﾞｮｰ 2ﾏｽ ｽﾍﾟｰｽ|0|0"}));
    desk().PressKey(VK_SPACE, {VK_SHIFT});
    EXPECT_EQ(desk().Selection(List()), 1);
    EXPECT_EQ(rec.Take("mixed"), (Lines{"mixed 7ｷﾞｮｰ 3ﾏｽ ｶｲﾍﾟｰｼﾞ"}));
    desk().PressKey(VK_SPACE, {VK_SHIFT});
    EXPECT_EQ(desk().Selection(List()), 1);
    EXPECT_EQ(rec.Take("beep"), (Lines{"beep 1"}));

    desk().Chord({kDot1, kDot3, kDot4, kDot5});  // ⠝ n
    EXPECT_EQ(FocusId(), IDOK);
    EXPECT_EQ(rec.Take(), (Lines{"stop", "mixed ｼﾞﾍﾟｰｼﾞ ｲﾝｻﾂ  n", "show ｼﾞﾍﾟｰｼﾞ ｲﾝｻﾂ  n|0|0"}));
    desk().Chord({kDot1, kDot2, kDot3, kDot4});  // ⠏ p: back to the list
    EXPECT_EQ(FocusId(), IDC_PRINT_ERROR_LIST);
    EXPECT_EQ(rec.Take("mixed"), (Lines{"mixed ｴﾗｰ ｶｼｮ  p  7ｷﾞｮｰ 3ﾏｽ ｶｲﾍﾟｰｼﾞ"}));
    desk().Chord({kDot1, kDot2, kDot3, kDot6});  // ⠧ v: no such control
    EXPECT_EQ(rec.Take("beep"), (Lines{"beep 1"}));
    desk().Chord({kDot1, kDot4});  // ⠉ c
    EXPECT_EQ(FocusId(), IDCANCEL);
    EXPECT_EQ(rec.Take("mixed"), (Lines{"mixed ｲﾝｻﾂ ﾁｭｰｼ  c"}));
    desk().Chord({kDot1, kDot3, kDot4, kDot5});
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(result, IDOK);
}

}  // namespace
