// Cutting and joining lines: Enter in its cases (overwrite, the line start
// of a continuation line, past the text, the word-wrap join, the split with
// its mark and heading), the page break, Delete and Backspace, deleting
// whole lines, and empty lines and pages put in, over small documents with
// page ends, page-number lines and the document's ends.
#include "editor/view/tests/typing_fixture.h"
#include "editor/view/view_ids.h"

using namespace typing_test;

namespace {

const std::string CR = "\r";
const std::string FF = "\f";
const std::string A = Dots({"1"});     // ⠁
const std::string I = Dots({"12"});    // ⠃
const std::string U = Dots({"14"});    // ⠉
const std::string E = Dots({"124"});   // ⠋
const std::string O = Dots({"24"});    // ⠊
const std::string SP = " ";

struct EditCase {
    const char* name;
    std::vector<Line> lines;
    int index, cell;
    Format format;
    int result;
    std::vector<std::string> texts;
    int cursorIndex, cursorCell;
    const char* announced;  // spoken announcement, or none
};

}  // namespace

TEST_F(TypingDesk, EnterInEachOfItsCases) {
    Format over;
    over.insert = false;
    Format narrow;
    narrow.cells = 10;
    Format shortPage;
    shortPage.lines = 2;
    const std::vector<EditCase> cases = {
        {"overwrite on a cell moves to the next line's start", {{A + I + CR}, {U + CR}}, 0, 1, over, 1,
         {A + I + CR, U + CR}, 1, 0, nullptr},
        {"overwrite on the last line does nothing", {{A + I + CR}}, 0, 1, over, 0, {A + I + CR}, 0, 1, nullptr},
        // Line 1 goes on in line 2: Enter at line 2's start ends line 1.
        {"at the start of a continuation line", {{A + I}, {U + CR}}, 1, 0, {}, 1, {A + I + CR, U + CR}, 1, 0,
         nullptr},
        // Past the text of a wrapped line: it is ended there.
        {"past the text of a wrapped line", {{A + I}, {U + CR}}, 0, 2, {}, 1, {A + I + CR, U + CR}, 1, 0, "ｶｴ"},
        {"past the text, the next line on the next page", {{A + CR}, {A + I}, {U + CR}}, 1, 2, shortPage, 1,
         {A + CR, A + I + CR, U + CR}, 2, 0, "ﾍﾟｰｼﾞ"},
        {"split in the middle", {{A + I + U + CR}}, 0, 1, {}, 1, {A + CR, I + U + CR}, 1, 0, "ｶｴ"},
        {"split at the end of the last line", {{A + I + CR}}, 0, 2, {}, 1, {A + I + CR, CR}, 1, 0, "ｶｴ"},
        // The words before the cursor fit on the line before: they go up.
        {"join the words before the cursor to the line before", {{A + A + SP}, {I + SP + U + U + CR}}, 1, 2, narrow,
         1, {A + A + SP + I + SP + CR, U + U + CR}, 1, 0, nullptr},
        // One cell too many for the line before: a plain split.
        {"the words do not fit by one cell", {{Rep(A, 8) + SP}, {I + SP + U + U + CR}}, 1, 2, narrow, 1,
         {Rep(A, 8) + SP, I + SP + CR, U + U + CR}, 2, 0, "ｶｴ"},
    };
    for (const EditCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        Load(tc.lines, tc.index, tc.cell, tc.format);
        EXPECT_EQ(Run([](CTavView& v) { return v.OnCrLine(); }), tc.result);
        EXPECT_EQ(Texts(), tc.texts);
        EXPECT_EQ(CursorIndex(), tc.cursorIndex);
        EXPECT_EQ(Cell(), tc.cursorCell);
        if (tc.announced)
            EXPECT_TRUE(SpokenHas(tc.announced));
        else
            EXPECT_TRUE(!SpokenHas("ｶｴ") && !SpokenHas("ﾍﾟｰｼﾞ"));
    }
}

TEST_F(TypingDesk, ASplitMovesTheMarkAndHeadingOnlyFromTheLineStart) {
    struct Case {
        int cell;
        bool firstKeeps;
    };
    for (const Case c : {Case{0, false}, Case{2, true}}) {
        SCOPED_TRACE(c.cell);
        // A heading line with its mark, right-aligned.
        Load({{A + I + U + E + CR, static_cast<BYTE>(kHeadingBit | kAlignRight), kMarkBit}}, 0, c.cell);
        EXPECT_EQ(Run([](CTavView& v) { return v.OnCrLine(); }), 1);
        const auto r = Records();
        ASSERT_EQ(r.size(), 2u);
        EXPECT_EQ((r[0].flags & kHeadingBit) != 0, c.firstKeeps);
        EXPECT_EQ((r[0].attr & kMarkBit) != 0, c.firstKeeps);
        EXPECT_EQ((r[1].attr & kMarkBit) != 0, !c.firstKeeps);
        // The new line never keeps the alignment.
        EXPECT_EQ(r[1].flags & kAlignMask, 0);
    }
}

TEST_F(TypingDesk, AnEnterTheLineStoreCannotTakeKeepsTheLineExactly) {
    const std::string text = A + I + U + CR;
    Load({{text, 0, kMarkBit}}, 0, 1);
    {
        const std::size_t held = Texts().size();
        desk_->OnUi([&] { Buf().m_Lines.SetLineLimit(held); });
    }
    EXPECT_EQ(Run([](CTavView& v) { return v.OnCrLine(); }), 0);
    const auto r = Records();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(TextOf(r[0]), text);
    EXPECT_EQ(r[0].attr, kMarkBit);
    EXPECT_EQ(Cell(), 1);
    EXPECT_EQ(Sounds(), (std::vector<int>{kErrorSound}));
    EXPECT_TRUE(SpokenHas("ｿｰﾆｭｰ ﾃﾞｷﾏｾﾝ"));
}

TEST_F(TypingDesk, APageBreakInTheMiddleStartsAPageWithItsNumberLine) {
    Format f;
    f.pageLines = true;
    f.lines = 5;
    // A page-number line, then a line broken at cell 1.
    const std::string pageLine = Rep(" ", 27) + "\xFC" + A + CR;
    Load({{pageLine, kKindPageNumber}, {A + I + U + CR}, {O + CR}}, 1, 1, f);
    EXPECT_EQ(Run([](CTavView& v) { return v.OnCrPage(); }), 1);
    const auto r = Records();
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(TextOf(r[1]), A + FF);
    EXPECT_TRUE(IsPageNumberLine(r[2].flags));
    EXPECT_EQ(TextOf(r[3]), I + U + CR);
    EXPECT_EQ(CursorIndex(), 3);
    EXPECT_EQ(PageLine(), (std::pair<int, int>{2, 2}));
    EXPECT_TRUE(SpokenHas("ﾍﾟｰｼﾞ"));
}

TEST_F(TypingDesk, DeleteAndBackspaceInTheirCases) {
    Format shortPage;
    shortPage.lines = 2;
    struct Case {
        const char* name;
        std::vector<Line> lines;
        int index, cell;
        bool backspace;
        int result;
        std::vector<std::string> texts;
        int cursorIndex, cursorCell;
    };
    const std::string pageLine = Rep(" ", 27) + "\xFC" + A + CR;
    const std::vector<Case> cases = {
        {"a cell in the middle", {{A + I + U + CR}}, 0, 1, false, 1, {A + U + CR}, 0, 1},
        {"a line holding only its end mark goes", {{A + CR}, {CR}, {U + CR}}, 1, 0, false, 1, {A + CR, U + CR}, 1, 0},
        {"the end mark joins the next line up", {{A + CR}, {I + CR}}, 0, 1, false, 1, {A + I + CR}, 0, 1},
        {"nothing to delete on an empty last line", {{A + CR}, {""}}, 1, 0, false, 0, {A + CR, ""}, 1, 0},
        // The page-number line never loses its line end.
        {"on a page-number line's end", {{pageLine, kKindPageNumber}, {A + CR}}, 0, 29, false, 0,
         {pageLine, A + CR}, 0, 29},
        {"backspace deletes the cell before", {{A + I + U + CR}}, 0, 2, true, 1, {A + U + CR}, 0, 1},
        {"backspace at the document start", {{A + I + CR}}, 0, 0, true, 0, {A + I + CR}, 0, 0},
        {"backspace at a line start joins it to the line before", {{A + CR}, {I + CR}}, 1, 0, true, 1,
         {A + I + CR}, 0, 1},
        {"backspace after the leading page-number line", {{pageLine, kKindPageNumber}, {A + CR}}, 1, 0, true, 0,
         {pageLine, A + CR}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.lines, c.index, c.cell);
        const bool bs = c.backspace;
        EXPECT_EQ(Run([bs](CTavView& v) { return bs ? v.OnBsInput() : v.OnDelInput(); }), c.result);
        EXPECT_EQ(Texts(), c.texts);
        EXPECT_EQ(CursorIndex(), c.cursorIndex);
        EXPECT_EQ(Cell(), c.cursorCell);
    }
}

TEST_F(TypingDesk, DeletingWholeLines) {
    Format f;
    f.pageLines = true;
    f.lines = 3;
    const std::string page1 = Rep(" ", 27) + "\xFC" + A + CR;
    struct Case {
        const char* name;
        std::vector<Line> lines;
        int index;
        Format format;
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases = {
        {"a middle line goes", {{A + CR}, {I + CR}, {U + CR}}, 1, {}, {A + CR, U + CR}},
        {"the last line is emptied, not removed", {{A + CR}, {I + CR}}, 1, {}, {A + CR, ""}},
        {"a page-number line is emptied, not removed", {{page1, kKindPageNumber}, {A + CR}}, 0, f, {CR, A + CR}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.lines, c.index, 1, c.format);
        Run([](CTavView& v) {
            v.OnDelLogiLine(FALSE);
            return 0;
        });
        EXPECT_EQ(Texts(), c.texts);
    }
}

TEST_F(TypingDesk, AnEmptyLineGoesInBeforeTheCursorLineWithItsIndent) {
    Load({{A + CR}, {I + CR, 0, static_cast<BYTE>((2 << kIndentShift) | kMarkBit)}}, 1, 1);
    // Through the menu command, as "挿入" → "行" gives it.
    desk_->OnUi([] { theApp.m_pMainWnd->SendMessage(WM_COMMAND, kIdInsLine, 0); });
    desk_->RunUntilIdle();
    const auto r = Records();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(TextOf(r[1]), CR);
    EXPECT_EQ(LineIndent(r[1]), 2);
    EXPECT_EQ(r[1].attr & kMarkBit, 0);
    EXPECT_EQ(TextOf(r[2]), I + CR);
    EXPECT_EQ(CursorIndex(), 1);
    EXPECT_EQ(Cell(), 0);
}

TEST_F(TypingDesk, LineAndPageInsertionsTheStoreCannotTakeChangeNothing) {
    Format f;
    f.pageLines = true;
    f.lines = 4;
    const std::string page1 = Rep(" ", 27) + "\xFC" + A + CR;
    for (bool page : {false, true}) {
        SCOPED_TRACE(page ? "page" : "line");
        Load({{page1, kKindPageNumber}, {A + CR}, {I + CR}}, 2, 0, f);
        const auto before = Texts();
        {
        const std::size_t held = Texts().size();
        desk_->OnUi([&] { Buf().m_Lines.SetLineLimit(held); });
    }
        Run([page](CTavView& v) {
            if (page)
                v.OnInsPage();
            else
                v.OnInsLine();
            return 0;
        });
        EXPECT_EQ(Texts(), before);
        const auto sounds = Sounds();
        EXPECT_NE(std::find(sounds.begin(), sounds.end(), kErrorSound), sounds.end());
        EXPECT_TRUE(SpokenHas("ｿｰﾆｭｰ ﾃﾞｷﾏｾﾝ"));
    }
}

TEST_F(TypingDesk, AnEmptyPageGoesInFrontOfTheCursorsPage) {
    Format f;
    f.lines = 3;
    Load({{A + CR}, {I + CR}}, 1, 0, f);
    Run([](CTavView& v) {
        v.OnInsPage();
        return 0;
    });
    EXPECT_EQ(Texts(), (std::vector<std::string>{FF, A + CR, I + CR}));
}
