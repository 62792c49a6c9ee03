// The controls around the document as the mouse works them: the page bar's
// buttons move the cursor, the dialog bar's lists change the modes as the
// main frame's setters do (spoken, the lists kept in step), and every bar
// control shows its tool tip after the pointer rests on it.
#include <functional>

#include "editor/app/child_frame.h"
#include "editor/view/tests/view_fixture.h"
#include "platform/afx/tooltip.h"
#include "platform/controls/controls.h"

namespace view_test {
namespace {

class FrameControls : public ViewDesk {
  protected:
    CChildFrame* Child() { return dynamic_cast<CChildFrame*>(Frame()->MDIGetActive()); }
    HWND PageButton(UINT id) {
        HWND h = nullptr;
        Ui([&] { h = Child()->m_wndPageBar.GetDlgItem(static_cast<int>(id))->m_hWnd; });
        return h;
    }
    HWND BarList(UINT id) {
        HWND h = nullptr;
        Ui([&] { h = Frame()->m_wndDlgBar.GetDlgItem(static_cast<int>(id))->m_hWnd; });
        return h;
    }
    // Chooses an entry of a list of the dialog bar as a person does: the list
    // takes the entry and tells its bar.
    void Choose(UINT id, int entry) {
        HWND list = BarList(id);
        Ui([&] {
            ::SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
            ::SendMessage(Frame()->m_wndDlgBar.m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(list));
        });
    }
    // The point in the main frame's image at the middle of a window.
    POINT MiddleOf(HWND hwnd) {
        RECT r{}, frame{};
        Ui([&] {
            ::GetWindowRect(hwnd, &r);
            ::GetWindowRect(Frame()->m_hWnd, &frame);
        });
        return POINT{(r.left + r.right) / 2 - frame.left, (r.top + r.bottom) / 2 - frame.top};
    }
    void Rest(HWND over) {
        const POINT p = MiddleOf(over);
        desk_->MoveMouseTo(Frame()->m_hWnd, p.x, p.y);
    }
    std::string Tip() {
        std::string text;
        Ui([&] {
            if (HWND tip = AfxToolTipWindow()) text = plat::WindowText(tip);
        });
        return text;
    }
};

// Three pages of three lines, no page-number lines.
std::vector<Row> ThreePages() {
    std::vector<Row> rows;
    for (const char8_t* glyphs : {u8"⠁", u8"⠃", u8"⠉", u8"⠙", u8"⠑", u8"⠋", u8"⠛", u8"⠓", u8"⠊"})
        rows.push_back(Para(glyphs));
    return rows;
}

// A click takes the focus to the button; the view, given it back, stays
// where the button moved it.
TEST_F(FrameControls, PageButtonsMoveTheCursor) {
    struct Case {
        UINT button;
        Pos from;
        Pos to;
    } cases[] = {
        {kIdNextPageButton, {1, 2, 0}, {2, 1, 0}},
        {kIdBeforePageButton, {3, 2, 0}, {2, 1, 0}},
        {kIdTopButton, {2, 3, 0}, {1, 1, 0}},
        {kIdBottomButton, {1, 1, 0}, {3, 3, 1}},
    };
    Load(ThreePages(), 32, 3, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        MoveTo(c.from);
        Ui([&] { view_->SetFocus(); });
        desk_->Click(PageButton(c.button));
        EXPECT_EQ(Where(), c.to);
        EXPECT_EQ(desk_->Focus(), view_->m_hWnd);
    }
}

// The lists go through the main frame's setters: the change is spoken, the
// full keyboard greys the character lists and takes the keypad off one-hand
// input, and the translator's mode word follows.
TEST_F(FrameControls, DialogBarListsChangeTheModesAsTheSettersDo) {
    Ui([] {
        theApp.SelectInputMethod(0, 1, 0);
        theApp.SelectInputChars(2, 0);
        theApp.m_nTenKeyMode = 3;
    });
    const std::string fullKey = SpokenAs("ﾌﾙｷｰ  ﾁｮｸｾﾂ");
    const std::string perkins = SpokenAs("ﾊﾟｰｷﾝｽ  ﾘｮｰﾃ");
    const std::string kanaBraille = SpokenAs("ｶﾅﾃﾝｼﾞ");
    const std::string concave = SpokenAs("ｵｰﾒﾝ");
    const std::string convex = SpokenAs("ﾄﾂﾒﾝ");
    Forget();

    Choose(kIdComboInputMethod, 6);
    EXPECT_EQ(Joined(), fullKey);
    Ui([] {
        EXPECT_EQ(theApp.m_nInputMode, 6);
        EXPECT_EQ(theApp.m_nTenKeyMode, 0);
    });
    EXPECT_FALSE(desk_->Enabled(BarList(kIdComboInputChars)));
    EXPECT_FALSE(desk_->Enabled(BarList(kIdComboCharMode)));
    EXPECT_EQ(desk_->Selection(BarList(kIdComboInputChars)), 2);
    EXPECT_EQ(desk_->Focus(), view_->m_hWnd);

    Choose(kIdComboInputMethod, 0);
    EXPECT_EQ(Joined(), perkins);
    Ui([] { EXPECT_EQ(theApp.m_nTenKeyMode, 3); });
    EXPECT_TRUE(desk_->Enabled(BarList(kIdComboInputChars)));
    EXPECT_TRUE(desk_->Enabled(BarList(kIdComboCharMode)));

    Choose(kIdComboInputChars, 1);
    EXPECT_EQ(Joined(), kanaBraille);
    Ui([] {
        EXPECT_EQ(theApp.m_nInputCharMode, 1);
        EXPECT_EQ((theApp.m_Tenji.m_Mode >> 3) & 3u, 1u);
    });

    // The side changed, every view is drawn anew and the focus comes back to
    // the document, which says where the cursor is.
    Choose(kIdComboDispSide, 1);
    EXPECT_EQ(Joined().substr(0, concave.size()), concave);
    Ui([] {
        EXPECT_EQ(theApp.m_nDisplayMode, 1);
        EXPECT_NE(theApp.m_Tenji.m_Mode & 0x100u, 0u);
    });
    Choose(kIdComboDispSide, 0);
    EXPECT_EQ(Joined().substr(0, convex.size()), convex);
    // The list showing what is already in force says nothing.
    Choose(kIdComboInputChars, 1);
    EXPECT_EQ(Joined(), "");
}

// Each control of the bars names itself near the pointer after a rest; the
// tip goes when the pointer leaves or a button is pressed.
TEST_F(FrameControls, BarControlsShowTheirToolTips) {
    struct Case {
        const char* tip;
        std::function<HWND()> control;
    } cases[] = {
        {"入力文字の変更", [&] { return BarList(kIdComboInputChars); }},
        {"表示方式の変更", [&] { return BarList(kIdComboDispSide); }},
        {"入力方式の変更", [&] { return BarList(kIdComboInputMethod); }},
        {"文字モードの変更", [&] { return BarList(kIdComboCharMode); }},
        {"文書をスクロール", [&] { return PageButton(kIdPageScroll); }},
        {"文書頭", [&] { return PageButton(kIdTopButton); }},
        {"文書末", [&] { return PageButton(kIdBottomButton); }},
        {"前頁", [&] { return PageButton(kIdBeforePageButton); }},
        {"次頁", [&] { return PageButton(kIdNextPageButton); }},
        {"インデントの変更",
         [&] {
             HWND h = nullptr;
             Ui([&] { h = Child()->m_wndRuler.GetDlgItem(kIdIndentMarker)->m_hWnd; });
             return h;
         }},
    };
    // Wide enough for the dialog bar's last list.
    Ui([&] { Frame()->MoveWindow(0, 0, 1000, 700, TRUE); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip);
        const HWND control = c.control();
        Rest(control);
        desk_->Advance(kToolTipDelayMs - 100);
        EXPECT_EQ(Tip(), "");  // not before the rest is over
        desk_->Advance(100);
        ASSERT_EQ(Tip(), c.tip);
        // Drawn into the window's image, below the pointer.
        HWND tip = nullptr;
        Ui([&] { tip = AfxToolTipWindow(); });
        EXPECT_EQ(desk_->DrawnTexts(tip), std::vector<std::string>{c.tip});
        RECT r{}, frame{};
        Ui([&] {
            ::GetWindowRect(tip, &r);
            ::GetWindowRect(Frame()->m_hWnd, &frame);
        });
        const plat::gdi::Image image = desk_->Screenshot(Frame()->m_hWnd);
        EXPECT_EQ(image.ColorAt(r.left - frame.left + 2, r.top - frame.top + 2),
                  GetSysColor(COLOR_INFOBK));
        EXPECT_GT(r.top, MiddleOf(control).y + frame.top);
        // Over the view the tip goes.
        Rest(view_->m_hWnd);
        EXPECT_EQ(Tip(), "");
    }
    // A press takes the tip away, and it does not come back while the
    // pointer stays.
    const HWND top = PageButton(kIdTopButton);
    Rest(top);
    desk_->Advance(kToolTipDelayMs);
    ASSERT_EQ(Tip(), "文書頭");
    Ui([&] { ::PostMessage(top, WM_LBUTTONDOWN, 1, 0); });
    EXPECT_EQ(Tip(), "");
    Rest(top);
    desk_->Advance(kToolTipDelayMs);
    EXPECT_EQ(Tip(), "");
    Ui([&] { ::PostMessage(top, WM_LBUTTONUP, 0, 0); });
    // The tool bar's buttons show the second part of their command's text.
    RECT button{};
    Ui([&] {
        CToolBar& tools = Frame()->m_wndToolBar;
        button = tools.GetItemRect(tools.CommandToIndex(ID_FILE_NEW));
        ::ClientToScreen(tools.m_hWnd, reinterpret_cast<POINT*>(&button.left));
        RECT frame{};
        ::GetWindowRect(Frame()->m_hWnd, &frame);
        ::OffsetRect(&button, -frame.left, -frame.top);
    });
    desk_->MoveMouseTo(Frame()->m_hWnd, button.left + 3, button.top + 3);
    desk_->Advance(kToolTipDelayMs);
    EXPECT_EQ(Tip(), "新規文書");
}

}  // namespace
}  // namespace view_test
