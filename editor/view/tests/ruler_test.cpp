// The document window's ruler as the mouse works it: it knows the line width
// and the tab stops of the active document, a click toggles the stop of the
// clicked cell (not the cursor's), the ends beep, the indent marker is
// dragged to a new indent with its own pointer, a right click gives the drag
// up, and nothing is taken while the message window waits.
#include "editor/app/child_frame.h"
#include "editor/view/tests/view_fixture.h"
#include "editor/view/view_ids.h"

namespace view_test {
namespace {

class RulerDesk : public ViewDesk {
  protected:
    void TearDown() override {
        desk_->OnUi([] { ::ClipCursor(nullptr); });
        ViewDesk::TearDown();
    }
    CRulerBar& Ruler() { return dynamic_cast<CChildFrame*>(Frame()->MDIGetActive())->m_wndRuler; }
    // The client point of ruler column `c` (convex side, nothing scrolled).
    CPoint At(int c) {
        CPoint p;
        Ui([&] {
            CRulerBar& r = Ruler();
            dynamic_cast<CChildFrame*>(Frame()->MDIGetActive())->RedrawRuler();
            p = CPoint(r.m_rcBand.left + c * (static_cast<int>(theApp.m_lFontSize) + 1) + 1,
                       (r.m_rcBand.top + r.m_rcBand.bottom) / 2);
        });
        return p;
    }
    void Press(UINT message, CPoint p) {
        Ui([&] { Ruler().SendMessage(message, 0, MAKELPARAM(p.x, p.y)); });
    }
    bool Stop(int cell) {
        bool on = false;
        Ui([&] { on = Buf().SetTab(-1, cell) == 1; });
        return on;
    }
    CPoint Marker() {
        CPoint p;
        Ui([&] {
            CRect m;
            Ruler().GetDlgItem(kIdIndentMarker)->GetWindowRect(&m);
            Ruler().ScreenToClient(&m);
            p = CPoint((m.left + m.right) / 2, (m.top + m.bottom) / 2);
        });
        return p;
    }
    UINT Pointer() {
        UINT shape = 0;
        Ui([&] { shape = plat::CursorShape(::GetCursor()); });
        return shape;
    }
};

TEST_F(RulerDesk, KnowsTheActiveDocumentsWidthAndTabStops) {
    Load({Para(u8"⠁⠃⠉")}, 28, 22, false);
    // A document window activated anew sets its ruler up.
    Ui([&] {
        Frame()->MDIActivate(Frame()->MDIGetActive());
        view_->OnActivateView(TRUE, view_, nullptr);
    });
    Ui([&] {
        EXPECT_EQ(Ruler().m_nColumnCount, 28 + 3);
        EXPECT_EQ(Ruler().m_pTabStops, Buf().m_Format.tabStops);
    });
}

TEST_F(RulerDesk, AClickTogglesTheClickedCellsStopAndTheEndsBeep) {
    Load({Para(u8"⠁⠃⠉⠙⠑")}, 32, 22, false);
    MoveTo({1, 1, 2});
    Ui([&] { view_->OnActivateView(TRUE, view_, nullptr); });
    ASSERT_FALSE(Stop(7));
    Sounds();
    Press(WM_LBUTTONDOWN, At(7));
    EXPECT_TRUE(Stop(7));
    EXPECT_FALSE(Stop(2));  // not the cursor's cell
    Press(WM_LBUTTONDOWN, At(7));
    EXPECT_FALSE(Stop(7));
    EXPECT_EQ(ErrorBeeps(), 0);
    // Past the line's end the ruler beeps. (Column 0 lies under the indent
    // marker of indent 0: a press there takes the marker, tested below.)
    for (int end : {32, 33, 34}) {
        SCOPED_TRACE(end);
        Press(WM_LBUTTONDOWN, At(end));
        EXPECT_EQ(ErrorBeeps(), 1);
    }
    // While the message window waits for a range, the ruler takes nothing.
    Ui([&] { view_->PostMessage(WM_COMMAND, kIdInsSlimLine, 0); });
    Press(WM_LBUTTONDOWN, At(7));
    EXPECT_FALSE(Stop(7));
    Ui([&] { view_->OnCancelRange(); });
}

// A tab stop set in one document is the tab-stop file's: every open
// document takes it at once.
TEST_F(RulerDesk, ATabStopSetReachesEveryOpenDocument) {
    Load({Para(u8"⠁⠃⠉⠙⠑")}, 32, 22, false);
    CTavDoc* first = view_->GetDocument();
    Ui([] { theApp.m_pMainWnd->PostMessage(WM_COMMAND, ID_FILE_NEW, 0); });
    CTavDoc* second = nullptr;
    Ui([&] { second = dynamic_cast<CTavDoc*>(Frame()->MDIGetActive()->GetActiveDocument()); });
    ASSERT_NE(second, first);
    Ui([&] {
        EXPECT_EQ(second->m_Buffer.SetTab(-1, 9), 0);
        Frame()->MDIActivate(first->GetViews().front()->GetParentFrame());
    });
    MoveTo({1, 1, 3});  // cell 9 is where no stop is
    Ui([&] {
        Buf().m_nCell = 9;
        view_->PostMessage(WM_COMMAND, kIdFormatTab, 0);
    });
    Ui([&] {
        EXPECT_EQ(first->m_Buffer.SetTab(-1, 9), 1);
        EXPECT_EQ(second->m_Buffer.SetTab(-1, 9), 1);
        second->m_Buffer.SetTab(0, 9);
        second->m_Buffer.LoadSaveTabFile(1);
    });
}

TEST_F(RulerDesk, DraggingTheIndentMarkerSetsTheIndent) {
    Load({Para(u8"⠁⠃⠉⠙⠑"), Para(u8"⠉")}, 32, 22, false);
    Ui([&] { view_->OnActivateView(TRUE, view_, nullptr); });
    const UINT before = Pointer();
    Press(WM_LBUTTONDOWN, Marker());
    Ui([&] {
        EXPECT_EQ(Ruler().m_bDragMode, 1);
        RECT clip;
        EXPECT_TRUE(::GetClipCursor(&clip));
        EXPECT_EQ(clip.left, Ruler().m_rcDragArea.left);
    });
    EXPECT_EQ(Pointer(), IDC_SIZEWE);
    // The window asks for its pointer as the mouse moves over it.
    Ui([&] { ::SetCursor(nullptr); });
    LRESULT took = 0;
    Ui([&] {
        took = Ruler().SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(Ruler().m_hWnd),
                                   MAKELPARAM(1, WM_MOUSEMOVE));
    });
    EXPECT_EQ(took, TRUE);
    EXPECT_EQ(Pointer(), IDC_SIZEWE);
    Press(WM_MOUSEMOVE, At(4));
    Press(WM_LBUTTONUP, At(4));
    EXPECT_EQ(Pointer(), IDC_SIZEWE);
    Press(WM_LBUTTONDOWN, At(4));
    Ui([&] {
        EXPECT_EQ(Ruler().m_bDragMode, 0);
        EXPECT_FALSE(::GetClipCursor(nullptr));
        EXPECT_EQ(LineIndent(Buf().m_Line), 4);
        EXPECT_EQ(Ruler().m_nIndentColumn, 4);
    });
    EXPECT_EQ(Pointer(), before);  // the pointer of before the drag

    // A right click gives the drag up: the indent stays.
    Press(WM_LBUTTONDOWN, Marker());
    Press(WM_RBUTTONDOWN, At(9));
    Ui([&] {
        EXPECT_EQ(Ruler().m_bDragMode, 0);
        EXPECT_EQ(LineIndent(Buf().m_Line), 4);
    });
}

// The marker stands at the cursor line's indent less the columns scrolled
// off, and the ruler keeps that column: a repaint leaves the marker there, a
// drag starts from it, and a column scrolled off hides the marker.
TEST_F(RulerDesk, TheIndentMarkerFollowsTheCursorLine) {
    Load({Para(u8"⠁⠃⠉"), Para(u8"⠙⠑", 4), Para(u8"⠋")}, 32, 22, false);
    Ui([&] { view_->OnActivateView(TRUE, view_, nullptr); });
    auto markerLeft = [&] {
        int left = 0;
        Ui([&] {
            dynamic_cast<CChildFrame*>(Frame()->MDIGetActive())->RedrawRuler();
            CRect m;
            Ruler().GetDlgItem(kIdIndentMarker)->GetWindowRect(&m);
            Ruler().ScreenToClient(&m);
            left = m.left + m.Width() / 2;
        });
        return left;
    };
    auto columnX = [](int column) {
        return column * (static_cast<int>(theApp.m_lFontSize) + 1) + 5;
    };
    MoveTo({1, 2, 1});
    Ui([&] { EXPECT_EQ(Ruler().m_nIndentColumn, 4); });
    EXPECT_EQ(markerLeft(), columnX(4));
    Press(WM_LBUTTONDOWN, Marker());
    Ui([&] { EXPECT_EQ(Ruler().m_nDragColumn, 4); });
    Press(WM_RBUTTONDOWN, At(9));

    // Scrolled six cells sideways the indent of 4 lies off the view.
    bool shown = true;
    Ui([&] {
        Buf().m_nFirstCell = 6;
        view_->CurSw(1);
        shown = Ruler().GetDlgItem(kIdIndentMarker)->IsWindowVisible() != FALSE;
        EXPECT_EQ(Ruler().m_nIndentColumn, -2);
    });
    EXPECT_FALSE(shown);
    Ui([&] {
        Buf().m_nFirstCell = 0;
        view_->CurSw(1);
        shown = Ruler().GetDlgItem(kIdIndentMarker)->IsWindowVisible() != FALSE;
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(markerLeft(), columnX(4));
    MoveTo({1, 3, 0});
    EXPECT_EQ(markerLeft(), columnX(0));
}

}  // namespace
}  // namespace view_test
