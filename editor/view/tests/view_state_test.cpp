// The view's own state as its life cycle keeps it: the caret is placed for
// a wanted position without the wanted position being changed, the input
// method is off whenever the view has the focus, and a document window
// opened too large for the main frame comes back inside it.
#include "editor/view/tests/view_fixture.h"
#include "platform/win/imm.h"

namespace view_test {
namespace {

class ViewState : public ViewDesk {};

TEST_F(ViewState, CaretGoesWhereAskedAndTheWantedPositionStays) {
    Load({Para(u8"⠁⠃⠉⠙")}, 32, 22, false);
    MoveTo({1, 1, 1});
    Ui([&] {
        const CPoint wanted = view_->m_ptCaretPos;
        view_->MoveCaretPos(wanted.x + view_->m_ptCaretSize.x, wanted.y);
        EXPECT_EQ(view_->m_ptCaretPos.x, wanted.x);
        EXPECT_EQ(view_->m_ptCaretPos.y, wanted.y);
        EXPECT_EQ(plat::GetCaretState().pos.x, wanted.x + view_->m_ptCaretSize.x);
    });
}

TEST_F(ViewState, TheInputMethodIsOffWhileTheViewHasTheFocus) {
    bool bound = false;
    Ui([&] { bound = theApp.m_Imm.IsBound(); });
    if (!bound) GTEST_SKIP() << "no input method binding here";
    Ui([&] {
        plat::SetInputContext(view_->m_hWnd, true);
        theApp.m_pMainWnd->SetFocus();
        view_->SetFocus();
        EXPECT_FALSE(plat::HasInputContext(view_->m_hWnd));
    });
}

TEST_F(ViewState, ADocumentWindowTooLargeForTheFrameComesBackInside) {
    CRect area;
    Ui([&] { ::GetClientRect(Frame()->m_hWndMDIClient, &area); });
    // A size stored on a larger screen.
    Ui([&] {
        theApp.m_rcChild[0] = 0;
        theApp.m_rcChild[1] = 0;
        theApp.m_rcChild[2] = area.Width() + 40;
        theApp.m_rcChild[3] = area.Height() + 40;
    });
    Ui([] { theApp.m_pMainWnd->PostMessage(WM_COMMAND, ID_FILE_NEW, 0); });
    POINT placed{-1, -1};
    Ui([&] {
        // Where the document window's corner lies in the area of the
        // document windows.
        CMDIChildWnd* child = Frame()->MDIGetActive();
        POINT corner{0, 0}, origin{0, 0};
        ::ClientToScreen(child->m_hWnd, &corner);
        ::ClientToScreen(Frame()->m_hWndMDIClient, &origin);
        placed = POINT{corner.x - origin.x, corner.y - origin.y};
        for (int& v : theApp.m_rcChild) v = 0;
    });
    EXPECT_EQ(placed.x, 0);
    EXPECT_EQ(placed.y, 0);
}

}  // namespace
}  // namespace view_test
