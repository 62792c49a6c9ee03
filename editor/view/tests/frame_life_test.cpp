// The program's windows over their life: a close given up at the save
// question leaves the views working, the end of the program frees the fonts
// the views share, and the window menu opens a second window on a document.
#include "editor/app/child_frame.h"
#include "editor/view/tests/view_fixture.h"
#include "editor/view/view_ids.h"
#include "platform/afx/cmdtarget.h"

namespace view_test {
namespace {

class FrameLife : public ViewDesk {};

// Cancel at the save question: the program runs on as before the close; the
// view speaks when it gets the focus again, and the last document closed
// leaves an empty one open.
TEST_F(FrameLife, ACancelledCloseLeavesTheViewsWorking) {
    Load({Para(u8"⠁⠃⠉"), Para(u8"⠙⠑")}, 32, 22, false);
    Ui([&] {
        view_->GetDocument()->SetModifiedFlag(TRUE);
        Buf().m_nModified = 1;
        Frame()->PostMessage(WM_CLOSE);
    });
    ASSERT_TRUE(desk_->MessageBoxShown().has_value());
    desk_->AnswerMessageBox(IDCANCEL);
    ASSERT_TRUE(desk_->Running());
    int open = -1;
    Ui([&] { open = Frame()->m_bAppOpen; });
    EXPECT_EQ(open, 1);

    // The focus back on the view: the caret and the cursor's cell are there.
    Ui([&] { Frame()->m_wndFuncBar.GetDlgItem(kIdFuncFirst)->SetFocus(); });
    Forget();
    Ui([&] { view_->SetFocus(); });
    EXPECT_FALSE(Said().empty());
    EXPECT_EQ(plat::GetCaretState().owner, view_->m_hWnd);

    // The document closed without saving: an empty one takes its place.
    CTavDoc* first = view_->GetDocument();
    Ui([&] {
        first->SetModifiedFlag(FALSE);
        Buf().m_nModified = 0;
        Frame()->PostMessage(WM_COMMAND, ID_FILE_CLOSE, 0);
    });
    CDocument* now = nullptr;
    Ui([&] {
        if (CMDIChildWnd* child = Frame()->MDIGetActive()) now = child->GetActiveDocument();
    });
    EXPECT_NE(now, nullptr);
    EXPECT_NE(now, first);
}

// The fonts every view draws with go when the program ends.
TEST_F(FrameLife, TheSharedFontsGoWithTheProgram) {
    HFONT text = nullptr, braille = nullptr;
    Ui([&] {
        text = CTavView::s_hTextFont;
        braille = CTavView::s_hTenjiFont;
        Frame()->PostMessage(WM_CLOSE);
    });
    ASSERT_NE(text, nullptr);
    ASSERT_NE(braille, nullptr);
    EXPECT_FALSE(desk_->Running());
    LOGFONT lf{};
    EXPECT_EQ(GetObject(text, sizeof lf, &lf), 0);
    EXPECT_EQ(GetObject(braille, sizeof lf, &lf), 0);
    EXPECT_EQ(CTavView::s_hTextFont, nullptr);
    EXPECT_EQ(CTavView::s_hTenjiFont, nullptr);
}

// A second window on the active document: its own view of the same text,
// the two windows numbered in their titles; closing one leaves the document
// open in the other. While a range waits the command is grey.
TEST_F(FrameLife, NewWindowShowsTheDocumentAgain) {
    Load({Para(u8"⠁⠃⠉"), Para(u8"⠙⠑")}, 32, 22, false);
    CTavDoc* doc = view_->GetDocument();
    CMDIChildWnd* first = nullptr;
    std::string title;
    Ui([&] {
        first = Frame()->MDIGetActive();
        title = doc->GetTitle();
        Frame()->PostMessage(WM_COMMAND, ID_WINDOW_NEW, 0);
    });
    CMDIChildWnd* second = nullptr;
    Ui([&] { second = Frame()->MDIGetActive(); });
    ASSERT_NE(second, first);
    Ui([&] {
        EXPECT_EQ(second->GetActiveDocument(), doc);
        EXPECT_EQ(doc->GetViews().size(), 2u);
        EXPECT_NE(second->GetActiveView(), view_);
        EXPECT_NE(dynamic_cast<CChildFrame*>(second), nullptr);
        EXPECT_EQ(first->GetWindowText(), title + ":1");
        EXPECT_EQ(second->GetWindowText(), title + ":2");
    });

    Ui([&] { second->PostMessage(WM_CLOSE); });
    Ui([&] {
        EXPECT_EQ(Frame()->MDIGetActive(), first);
        EXPECT_EQ(doc->GetViews().size(), 1u);
        EXPECT_EQ(first->GetWindowText(), title);
    });

    Ui([&] { view_->PostMessage(WM_COMMAND, kIdInsSlimLine, 0); });
    CTestCmdUI ui;
    ui.m_nID = ID_WINDOW_NEW;
    Ui([&] { ui.DoUpdate(Frame(), TRUE); });
    EXPECT_FALSE(ui.m_bEnabled);
    Ui([&] { view_->OnCancelRange(); });
}

}  // namespace
}  // namespace view_test
