// Moves by punctuation and by paragraph over small documents with page
// breaks and page-number lines, their keys, and the jumps to a page or a
// position typed in the dialogs.
#include <functional>

#include "editor/view/tests/view_fixture.h"
#include "platform/win/constants.h"

namespace view_test {
namespace {

// One paragraph over two lines. ⠰ (dots 5-6) is the comma and ⠲ (dots
// 2-5-6) the full stop, each followed by a blank; the second line ends with
// a full stop and the line end.
//   line 1: ⠁⠃⠰⠀⠉⠙⠲⠀⠑⠋   (goes on)
//   line 2: ⠛⠓⠰⠀⠊⠚⠲ and the line end
std::vector<Row> Punctuated() { return {Text(u8"⠁⠃⠰⠀⠉⠙⠲⠀⠑⠋"), Para(u8"⠛⠓⠰⠀⠊⠚⠲")}; }

// Three lines a page under a page-number line each. Paragraph 1 ends on the
// last line of page 1; paragraph 2 runs over the page break into page 3.
std::vector<Row> ThreePages() {
    return {
        PageLine(), Text(u8"⠁⠃"), Para(u8"⠉⠙"),  // page 1
        PageLine(), Text(u8"⠑⠋"), Text(u8"⠛"),   // page 2
        PageLine(), Para(u8"⠓⠊"), Para(u8"⠚"),   // page 3
    };
}

struct KeyMove {
    const char* name;
    Pos from;
    BYTE key;
    std::vector<BYTE> modifiers;
    Pos to;
    int beeps;
};

class PunctuationKeys : public ViewDesk, public ::testing::WithParamInterface<KeyMove> {};

TEST_P(PunctuationKeys, StopJustAfterTheSeparator) {
    const KeyMove& c = GetParam();
    Load(Punctuated(), 32, 22, false);
    MoveTo(c.from);
    ASSERT_EQ(Where(), c.from);
    if (c.modifiers.size() == 2)
        desk_->PressKey(c.key, {c.modifiers[0], c.modifiers[1]});
    else
        desk_->PressKey(c.key, {c.modifiers[0]});
    EXPECT_EQ(Where(), c.to);
    EXPECT_EQ(ErrorBeeps(), c.beeps);
}

INSTANTIATE_TEST_SUITE_P(
    CtrlArrows, PunctuationKeys,
    ::testing::Values(
        // Ctrl+Down: the next phrase starts after a comma or full stop and its blank.
        KeyMove{"NextPhraseAfterComma", {1, 1, 0}, VK_DOWN, {VK_CONTROL}, {1, 1, 4}, 0},
        KeyMove{"NextPhraseAfterStop", {1, 1, 4}, VK_DOWN, {VK_CONTROL}, {1, 1, 8}, 0},
        // None left on line 1: on to the phrase after line 2's comma.
        KeyMove{"NextPhraseOnNextLine", {1, 1, 8}, VK_DOWN, {VK_CONTROL}, {1, 2, 4}, 0},
        // The stop before the line end: the cursor stands on the line end.
        KeyMove{"NextPhraseAtLineEnd", {1, 2, 4}, VK_DOWN, {VK_CONTROL}, {1, 2, 7}, 0},
        // Shift+Ctrl+Down: full stops only; the comma is passed.
        KeyMove{"NextSentence", {1, 1, 0}, VK_DOWN, {VK_SHIFT, VK_CONTROL}, {1, 1, 8}, 0},
        // Ctrl+Up: back to the start of the phrase the cursor is in.
        KeyMove{"PhraseStart", {1, 2, 6}, VK_UP, {VK_CONTROL}, {1, 2, 4}, 0},
        // From a phrase start back over the line break: the phrase that
        // began after the stop of line 1.
        KeyMove{"PreviousPhraseOverLineBreak", {1, 2, 4}, VK_UP, {VK_CONTROL}, {1, 1, 8}, 0},
        // No separator before it and no line above: refused, nothing moves.
        KeyMove{"NoPhraseBeforeRefused", {1, 1, 4}, VK_UP, {VK_CONTROL}, {1, 1, 4}, 1},
        KeyMove{"SentenceStart", {1, 2, 6}, VK_UP, {VK_SHIFT, VK_CONTROL}, {1, 1, 8}, 0}),
    [](const ::testing::TestParamInfo<KeyMove>& info) { return std::string(info.param.name); });

using Op = std::function<void(CTavView&)>;

struct ParagraphCase {
    const char* name;
    Pos from;
    Op move;
    Pos to;
};

class ParagraphMoves : public ViewDesk, public ::testing::WithParamInterface<ParagraphCase> {};

TEST_P(ParagraphMoves, FollowTheLineEnds) {
    const ParagraphCase& c = GetParam();
    Load(ThreePages(), 12, 3, true);
    MoveTo(c.from);
    ASSERT_EQ(Where(), c.from);
    Ui([&] { c.move(*view_); });
    EXPECT_EQ(Where(), c.to);
    EXPECT_EQ(ErrorBeeps(), 0);
}

Op Call(void (CTavView::*op)()) {
    return [op](CTavView& v) { (v.*op)(); };
}

INSTANTIATE_TEST_SUITE_P(
    ThreePages, ParagraphMoves,
    ::testing::Values(
        // The paragraph ends on the last line of page 1: the next one starts
        // on page 2's first text line, past its page-number line.
        ParagraphCase{"NextOverPageNumberLine", {1, 2, 1}, Call(&CTavView::OnCurNextSection), {2, 2, 0}},
        // A paragraph running over a page break.
        ParagraphCase{"NextOverPageBreak", {2, 2, 1}, Call(&CTavView::OnCurNextSection), {3, 3, 0}},
        ParagraphCase{"NextOnLastLineGoesToItsEnd", {3, 3, 0}, Call(&CTavView::OnCurNextSection), {3, 3, 1}},
        ParagraphCase{"BottomIsTheEndOfTheLineEnding", {2, 2, 0}, Call(&CTavView::OnCurBottomSection), {3, 2, 2}},
        ParagraphCase{"TopFromTheNextPage", {3, 2, 1}, Call(&CTavView::OnCurTopSection), {2, 2, 0}},
        ParagraphCase{"TopAtTheStartStays", {2, 2, 0}, Call(&CTavView::OnCurTopSection), {2, 2, 0}},
        // Previous paragraph: from inside one to its start, from its start
        // to the start of the one before (the document's first).
        ParagraphCase{"BeforeFromInside", {2, 3, 1}, Call(&CTavView::OnCurBeforeSection), {2, 2, 0}},
        ParagraphCase{"BeforeFromAStart", {2, 2, 0}, Call(&CTavView::OnCurBeforeSection), {1, 2, 0}}),
    [](const ::testing::TestParamInfo<ParagraphCase>& info) { return std::string(info.param.name); });

// Ctrl+Right on the last line at its end and Ctrl+Left on the first line
// follow the table's fallbacks: a refusal, and Home.
TEST_F(ViewDesk, CtrlLeftAndRightAtTheDocumentsEnds) {
    Load(ThreePages(), 12, 3, true);
    MoveTo({3, 3, 1});
    desk_->PressKey(VK_RIGHT, {VK_CONTROL});
    EXPECT_EQ(Where(), (Pos{3, 3, 1}));
    EXPECT_EQ(ErrorBeeps(), 1);
    MoveTo({1, 2, 2});
    desk_->PressKey(VK_LEFT, {VK_CONTROL});
    EXPECT_EQ(Where(), (Pos{1, 2, 0}));
    EXPECT_EQ(ErrorBeeps(), 0);
}

class TypedPosition : public ViewDesk {
protected:
    void Command(UINT id) {
        Ui([&] { Frame()->PostMessage(WM_COMMAND, id, 0); });
    }
    // A digit typed in a dialog's number field, on the full keyboard.
    void Digit(int d) {
        desk_->PressKey(static_cast<BYTE>('0' + d));
        desk_->RunUntilIdle();
    }
};

// The page dialog starts at the current page, takes the page typed and puts
// the cursor on that page's first text line; the current page goes to its top.
TEST_F(TypedPosition, GoToPage) {
    Load(ThreePages(), 12, 3, true);
    MoveTo({1, 3, 1});
    Command(32791);
    Digit(3);
    desk_->PressKey(VK_RETURN);
    EXPECT_EQ(Where(), (Pos{3, 2, 0}));
    Command(32791);
    Digit(1);
    desk_->PressKey(VK_RETURN);
    EXPECT_EQ(Where(), (Pos{1, 2, 0}));
    Command(32791);
    desk_->PressKey(VK_ESCAPE);
    EXPECT_EQ(Where(), (Pos{1, 2, 0}));
    EXPECT_EQ(ErrorBeeps(), 0);
}

// A one-page document has no page to go to: the menu item is disabled and
// the command, called all the same, is refused before any dialog.
TEST_F(TypedPosition, GoToPageInAOnePageDocumentIsRefused) {
    Load({Para(u8"⠁⠃")}, 12, 3, false);
    Command(32791);
    EXPECT_EQ(desk_->ActiveWindow(), Frame()->m_hWnd);
    Ui([&] { view_->OnCurUserPage(); });
    EXPECT_EQ(ErrorBeeps(), 1);
    EXPECT_EQ(desk_->ActiveWindow(), Frame()->m_hWnd);
}

// Page, line and cell typed in the position dialog; a cell past the line's
// text is refused and leaves the cursor where it was.
TEST_F(TypedPosition, GoToPosition) {
    Load(ThreePages(), 12, 3, true);
    Command(32792);
    Digit(3);
    desk_->PressKey(VK_TAB);
    Digit(2);
    desk_->PressKey(VK_TAB);
    Digit(2);
    desk_->PressKey(VK_RETURN);
    EXPECT_EQ(Where(), (Pos{3, 2, 1}));
    EXPECT_EQ(ErrorBeeps(), 0);

    Command(32792);
    Digit(2);
    desk_->PressKey(VK_TAB);
    Digit(3);
    desk_->PressKey(VK_TAB);
    Digit(3);  // page 2 line 3 holds one cell: cell 3 lies past it
    desk_->PressKey(VK_RETURN);
    EXPECT_EQ(Where(), (Pos{3, 2, 1}));
    EXPECT_EQ(ErrorBeeps(), 1);
}

}  // namespace
}  // namespace view_test
