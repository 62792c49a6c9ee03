// Clicks that move the cursor, and the scroll bar and wheel that move the
// view with the cursor kept on the visible rows.
#include "editor/view/tests/view_fixture.h"

namespace view_test {
namespace {

class MouseDesk : public ViewDesk {
protected:
    // Forty one-cell lines, the first holding ⠁⠃⠉⠙.
    void LoadLong() {
        std::vector<Row> rows{Para(u8"⠁⠃⠉⠙")};
        for (int i = 1; i < 40; ++i) rows.push_back(Para(u8"⠑"));
        Load(rows, 32, 64, false);
        Ui([&] {
            rows_ = (view_->m_rctClient.Height() - 2) / view_->m_ptCaretSize.y;
            cell_ = view_->m_ptCaretSize.x;
            row_ = view_->m_ptCaretSize.y;
            width_ = view_->m_rctClient.Width();
        });
        ASSERT_GT(rows_, 3);
        ASSERT_LT(rows_, 38);
    }
    void Click(int x, int y) { desk_->Click(view_->m_hWnd, x, y); }
    // The middle of cell `cell` of screen row `row`.
    int X(int cell) { return cell * cell_ + 3 + cell_ / 2; }
    int Y(int row) { return row * row_ + 2 + row_ / 2; }
    int Top() {
        int index = -1;
        Ui([&] {
            int i = 0;
            for (LineNode* n = Buf().m_Lines.LineStart()->next; n->IsData(); n = n->next, ++i)
                if (n == Buf().m_pViewTop) index = i;
        });
        return index;
    }
    void Scroll(UINT code, int position = 0) {
        Ui([&] { view_->OnScrollBar(code, position); });
    }
    int rows_ = 0, cell_ = 0, row_ = 0, width_ = 0;
};

// A click puts the cursor on the clicked cell and is spoken on release; with
// click jump off nothing moves and nothing is said.
TEST_F(MouseDesk, ClickJump) {
    LoadLong();
    Ui([] { theApp.m_bUseMouseCurJump = 1; });
    Click(X(2), Y(0));
    EXPECT_EQ(Where(), (Pos{1, 1, 2}));
    EXPECT_FALSE(Said().empty());
    Click(X(0), Y(3));
    EXPECT_EQ(Where(), (Pos{1, 4, 0}));
    // Past the line's text: its end.
    Click(X(10), Y(0));
    EXPECT_EQ(Where(), (Pos{1, 1, 4}));
    Ui([] { theApp.m_bUseMouseCurJump = 0; });
    Forget();
    Click(X(1), Y(2));
    EXPECT_EQ(Where(), (Pos{1, 1, 4}));
    EXPECT_TRUE(Said().empty());
    Ui([] { theApp.m_bUseMouseCurJump = 1; });
}

// In concave mode the picture is mirrored: a click near the right edge is
// near the line's start.
TEST_F(MouseDesk, ConcaveClickIsMirrored) {
    LoadLong();
    Ui([] {
        theApp.m_bUseMouseCurJump = 1;
        theApp.m_nDisplayMode = 1;
    });
    Click(width_ - X(1), Y(0));
    EXPECT_EQ(Where(), (Pos{1, 1, 1}));
    Ui([] { theApp.m_nDisplayMode = 0; });
}

// A click below the last full row scrolls the view by one line.
TEST_F(MouseDesk, ClickBelowTheLastRowScrolls) {
    LoadLong();
    Ui([] { theApp.m_bUseMouseCurJump = 1; });
    Click(X(0), Y(rows_));
    EXPECT_EQ(Where(), (Pos{1, rows_ + 1, 0}));
    EXPECT_EQ(Top(), 1);
}

// Line down with the cursor on the top row takes the cursor along; line up
// with it on the bottom row too; at the document's start line up does nothing.
TEST_F(MouseDesk, LineScrolling) {
    LoadLong();
    Scroll(0);
    EXPECT_EQ(Top(), 0);
    Scroll(1);
    EXPECT_EQ(Top(), 1);
    EXPECT_EQ(Where(), (Pos{1, 2, 0}));
    Ui([&] { view_->JumpToRowCell(rows_ - 1, 0); });
    const Pos bottom = Where();
    Scroll(0);
    EXPECT_EQ(Top(), 0);
    EXPECT_EQ(Where(), (Pos{1, bottom.line - 1, 0}));
}

// The wheel as the frontend delivers it: a notch towards the user is a line
// down, two notches away two lines up, at the document's start nothing.
TEST_F(MouseDesk, WheelScrollsByLines) {
    LoadLong();
    auto wheel = [&](int notches) {
        Ui([&] {
            SendMessage(view_->m_hWnd, WM_MOUSEWHEEL,
                        MAKEWPARAM(0, static_cast<WORD>(static_cast<SHORT>(notches * 120))), 0);
        });
    };
    wheel(-1);
    EXPECT_EQ(Top(), 1);
    wheel(-2);
    EXPECT_EQ(Top(), 3);
    wheel(2);
    EXPECT_EQ(Top(), 1);
    wheel(3);
    EXPECT_EQ(Top(), 0);
}

// Dragging the thumb shows other lines without moving the cursor; the thumb
// released puts the cursor on the line shown at the top; top and bottom go
// to the document's ends.
TEST_F(MouseDesk, ThumbAndEnds) {
    LoadLong();
    Scroll(5, 10);
    EXPECT_EQ(Top(), 10);
    EXPECT_EQ(Where(), (Pos{1, 1, 0}));
    Scroll(4, 10);
    EXPECT_EQ(Where(), (Pos{1, 11, 0}));
    EXPECT_EQ(Top(), 10);
    Scroll(7);
    EXPECT_EQ(Where(), (Pos{1, 40, 1}));
    Scroll(6);
    EXPECT_EQ(Where(), (Pos{1, 1, 0}));
    EXPECT_EQ(Top(), 0);
    // A line that is not there is refused.
    Scroll(4, 99);
    EXPECT_EQ(ErrorBeeps(), 1);
    EXPECT_EQ(Where(), (Pos{1, 1, 0}));
}

// Page down puts the cursor on the new top line; page up on the old top line.
TEST_F(MouseDesk, PageScrolling) {
    LoadLong();
    Scroll(3);
    EXPECT_EQ(Top(), rows_ - 1);
    EXPECT_EQ(Where(), (Pos{1, rows_, 0}));
    Scroll(2);
    EXPECT_EQ(Top(), 0);
    EXPECT_EQ(Where(), (Pos{1, rows_, 0}));
}

}  // namespace
}  // namespace view_test
