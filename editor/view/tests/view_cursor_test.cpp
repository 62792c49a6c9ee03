// Cursor movement over small documents with page breaks, page-number lines,
// indents and the document's ends.
#include <functional>

#include "editor/view/tests/view_fixture.h"

namespace view_test {
namespace {

using Move = std::function<int(CTavView&)>;

// Wraps a move that reports nothing: it counts as done.
Move Do(void (CTavView::*op)()) {
    return [op](CTavView& v) {
        (v.*op)();
        return 1;
    };
}
Move Try(int (CTavView::*op)()) {
    return [op](CTavView& v) { return (v.*op)(); };
}

struct MoveCase {
    const char* name;
    Pos from;
    Move move;
    Pos to;
    int result;  // what the move returned (1 for the moves that return nothing)
    int beeps;   // refusals by the move itself
};

// Three lines a page, each page beginning with a page-number line.
std::vector<Row> TwoPages() {
    return {
        PageLine(),
        Para(u8"⠁⠃⠉"),
        Para(u8"⠙⠑⠋⠛", 2),
        PageLine(),
        Para(u8"⠓⠊"),
        Para(u8"⠚"),
    };
}

class CursorMoves : public ViewDesk, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(CursorMoves, LandWhereTheRulesSay) {
    const MoveCase& c = GetParam();
    Load(TwoPages(), 12, 3, true);
    MoveTo(c.from);
    ASSERT_EQ(Where(), c.from);
    int result = -1;
    Ui([&] { result = c.move(*view_); });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(Where(), c.to);
    EXPECT_EQ(ErrorBeeps(), c.beeps);
}

INSTANTIATE_TEST_SUITE_P(
    TwoPages, CursorMoves,
    ::testing::Values(
        // Moving onto an indented line keeps the screen column: 2 - 2 cells.
        MoveCase{"DownIntoIndent", {1, 2, 2}, Try(&CTavView::OnCurNext), {1, 3, 0}, 1, 0},
        // Down from a page's last line passes the next page's number line;
        // leaving the indent of 2 adds it back (1 + 2), cut to the line's 2 cells.
        MoveCase{"DownOverPageNumberLine", {1, 3, 1}, Try(&CTavView::OnCurNext), {2, 2, 2}, 1, 0},
        MoveCase{"UpStopsOnPageNumberLine", {2, 2, 1}, Try(&CTavView::OnCurBefore), {2, 1, 0}, 1, 0},
        MoveCase{"UpFromLineOneToPreviousPage", {2, 1, 0}, Try(&CTavView::OnCurBefore), {1, 3, 0}, 1, 0},
        // Up stops on a page-number line, the first page's too; above it
        // there is no line.
        MoveCase{"UpOntoFirstPageNumberLine", {1, 2, 1}, Try(&CTavView::OnCurBefore), {1, 1, 0}, 1, 0},
        MoveCase{"UpAtDocumentTop", {1, 1, 0}, Try(&CTavView::OnCurBefore), {1, 1, 0}, 0, 0},
        MoveCase{"DownOnLastLine", {2, 3, 0}, Try(&CTavView::OnCurNext), {2, 3, 0}, 0, 0},
        MoveCase{"RightAtLineEndGoesToNextLine", {1, 2, 3}, Try(&CTavView::OnCurRight), {1, 3, 0}, 1, 0},
        MoveCase{"LeftAtLineStartGoesToPreviousEnd", {1, 3, 0}, Try(&CTavView::OnCurLeft), {1, 2, 3}, 1, 0},
        MoveCase{"LeftOntoFirstPageNumberLine", {1, 2, 0}, Try(&CTavView::OnCurLeft), {1, 1, 0}, 1, 0},
        MoveCase{"LeftAtDocumentStart", {1, 1, 0}, Try(&CTavView::OnCurLeft), {1, 1, 0}, 0, 0},
        MoveCase{"NextPageSkipsItsNumberLine", {1, 2, 2}, Do(&CTavView::OnCurNextPage), {2, 2, 0}, 1, 0},
        MoveCase{"NextPageOnLastPage", {2, 2, 1}, Do(&CTavView::OnCurNextPage), {2, 2, 1}, 1, 1},
        MoveCase{"BeforePageOnFirstPage", {1, 3, 1}, Do(&CTavView::OnCurBeforePage), {1, 3, 1}, 1, 1},
        MoveCase{"BeforePage", {2, 3, 1}, Do(&CTavView::OnCurBeforePage), {1, 2, 0}, 1, 0},
        MoveCase{"DocumentTop", {2, 3, 1}, Do(&CTavView::OnCurTop), {1, 2, 0}, 1, 0},
        MoveCase{"DocumentBottomEndsOnTheText", {1, 2, 0}, Do(&CTavView::OnCurBottom), {2, 3, 1}, 1, 0},
        MoveCase{"PageTop", {2, 3, 1}, Do(&CTavView::OnCurTopPage), {2, 2, 0}, 1, 0},
        MoveCase{"PageBottom", {1, 2, 2}, Do(&CTavView::OnCurBottomPage), {1, 3, 0}, 1, 0},
        MoveCase{"PageNumberLine", {2, 3, 0}, Do(&CTavView::OnCurPageLine), {2, 1, 7}, 1, 0},
        MoveCase{"HomeAndEnd", {1, 3, 2}, Do(&CTavView::OnCurEnd), {1, 3, 4}, 1, 0}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

// Right at the end of the last line's text adds an empty line and moves to
// its start (here the start of a new page); on that empty last line it fails.
TEST_F(ViewDesk, RightPastTheLastTextAddsOneEmptyLine) {
    Load(TwoPages(), 12, 3, true);
    MoveTo({2, 3, 1});
    int result = 0;
    Ui([&] { result = view_->OnCurRight(); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Where(), (Pos{3, 1, 0}));
    EXPECT_EQ(CursorLine(), "");
    Ui([&] { result = view_->OnCurRight(); });
    EXPECT_EQ(result, 0);
    int lines = 0;
    Ui([&] {
        for (LineNode* n = Buf().m_Lines.LineStart()->next; n->IsData(); n = n->next) ++lines;
    });
    EXPECT_EQ(lines, 7);
}

// A page-number line that carries no number yet is padded with blanks up to
// where the number goes (cells per line - 5) and the document is changed.
TEST_F(ViewDesk, PageNumberLineWithoutNumberIsPadded) {
    Load(TwoPages(), 12, 3, true);
    MoveTo({2, 2, 1});
    Ui([&] { view_->OnCurPageLine(); });
    EXPECT_EQ(Where(), (Pos{2, 1, 7}));
    EXPECT_EQ(CursorLine(), std::string(7, ' ') + "\r");
    bool modified = false;
    Ui([&] { modified = view_->GetDocument()->IsModified(); });
    EXPECT_TRUE(modified);
}

// Words: the next word starts after the blanks; the last word of the last
// line goes nowhere; the previous word crosses back to the line above.
TEST_F(ViewDesk, WordMovesStopAtWordStartsAndTheEnds) {
    Load({Para(u8"⠁⠃⠀⠉⠙⠀⠀⠑"), Para(u8"⠋⠀⠛⠓")}, 32, 22, false);
    struct Step {
        bool forward;
        Pos to;
    } steps[] = {
        {true, {1, 1, 3}},
        {true, {1, 1, 7}},
        {true, {1, 2, 0}},
        {true, {1, 2, 2}},
        {true, {1, 2, 2}},  // no further word: unchanged
        {false, {1, 2, 0}},
        {false, {1, 1, 7}},
        {false, {1, 1, 3}},
        {false, {1, 1, 0}},
        {false, {1, 1, 0}},  // no previous line: unchanged
    };
    int i = 0;
    for (const Step& s : steps) {
        const bool forward = s.forward;
        CTavView* view = view_;
        Ui([view, forward] {
            if (forward)
                view->OnCurNextWord();
            else
                view->OnCurBeforeWord();
        });
        EXPECT_EQ(Where(), s.to) << "step " << i;
        ++i;
    }
}

// A routing key beyond the text puts the cursor on the line end; one inside
// the indent puts it on the first cell; the cell is spoken.
TEST_F(ViewDesk, RoutingKeysAreLimitedToTheText) {
    Load({Para(u8"⠁⠃⠉", 2), Para(u8"⠙")}, 32, 22, false);
    Ui([&] { view_->OnCurJump(20); });
    EXPECT_EQ(Where(), (Pos{1, 1, 3}));
    EXPECT_EQ(Said(), std::vector<std::string>{"ｼﾀﾔｼﾞﾙｼ"});
    Ui([&] { view_->OnCurJump(0); });
    EXPECT_EQ(Where(), (Pos{1, 1, 0}));
    Ui([&] { view_->OnCurJump(3); });
    EXPECT_EQ(Where(), (Pos{1, 1, 1}));
}

}  // namespace
}  // namespace view_test
