// What a sighted person sees of the menus and does with the mouse: the bar
// drawn in its band above the frame's client area, the open popups drawn as
// windows the frame owns (highlight, check marks, bullets, grey items,
// submenu arrows, accelerators), and presses on the bar and on items working
// as the keys do.

#include <algorithm>

#include "platform/afx/tests/app_fixture.h"
#include "platform/gdi/tests/pixels.h"

namespace {

using namespace afxtest;


class MenuScreenTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        StartApp();
        NewDoc();
        frame_ = main_->m_hWnd;
        TakeLog();
    }
    // The open popups' windows, outermost first, in image coordinates.
    std::vector<std::pair<HWND, RECT>> Popups() {
        std::vector<std::pair<HWND, RECT>> out;
        RECT base{};
        GetWindowRect(frame_, &base);
        for (HWND w = FindWindowEx(nullptr, nullptr, plat::kMenuWindowClass, nullptr); w;
             w = FindWindowEx(nullptr, w, plat::kMenuWindowClass, nullptr)) {
            if (!IsWindowVisible(w) || GetWindow(w, GW_OWNER) != frame_) continue;
            RECT r{};
            GetWindowRect(w, &r);
            OffsetRect(&r, -base.left, -base.top);
            out.emplace_back(w, r);
        }
        return out;
    }
    // An item of a popup in image coordinates.
    static RECT ItemIn(const std::pair<HWND, RECT>& popup, int pos) {
        int sel = -1;
        RECT r = plat::MenuPopupItemRects(plat::MenuOfWindow(popup.first, &sel))[static_cast<std::size_t>(pos)];
        OffsetRect(&r, popup.second.left, popup.second.top);
        return r;
    }
    HWND frame_ = nullptr;
};

TEST_F(MenuScreenTest, TheBarTakesItsBandAboveTheClientArea) {
    RECT wr{}, rc{};
    GetWindowRect(frame_, &wr);
    GetClientRect(frame_, &rc);
    EXPECT_EQ(rc.bottom, wr.bottom - wr.top - plat::kMenuBarHeight);
    POINT origin{0, 0};
    ClientToScreen(frame_, &origin);
    EXPECT_EQ(origin.y, wr.top + plat::kMenuBarHeight);
    EXPECT_EQ(origin.x, wr.left);

    // Each bar item is as wide as its text (8 pixels a character, '&' not
    // counted) plus its margins, the next one starting where it ends.
    auto rects = plat::MenuBarItemRects(frame_);
    ASSERT_EQ(rects.size(), 4u);  // File, Edit, Window, Help
    EXPECT_EQ(rects[0].left, 0);
    EXPECT_EQ(rects[0].right, 4 * 8 + 2 * plat::kMenuBarPad);
    EXPECT_EQ(rects[1].left, rects[0].right);
    EXPECT_EQ(rects[1].bottom, plat::kMenuBarHeight);

    plat::gdi::Image img = desk.Screenshot(frame_);
    ASSERT_EQ(img.height, wr.bottom - wr.top);
    // Closed: the bar's face, the item texts in the menu text colour, the
    // access letter underlined (a straight run of text pixels under it).
    EXPECT_EQ(img.ColorAt(rects[0].left + 1, 1), GetSysColor(COLOR_MENU));
    EXPECT_EQ(gditest::CountColor(img, rects[1], GetSysColor(COLOR_HIGHLIGHT)), 0);
    EXPECT_GT(gditest::CountColor(img, rects[0], GetSysColor(COLOR_MENUTEXT)), 20);
    int longestRun = 0;
    for (int y = 0; y < plat::kMenuBarHeight; ++y) {
        int run = 0;
        for (int x = rects[0].left + plat::kMenuBarPad; x < rects[0].left + plat::kMenuBarPad + 8; ++x) {
            run = img.ColorAt(x, y) == GetSysColor(COLOR_MENUTEXT) ? run + 1 : 0;
            longestRun = std::max(longestRun, run);
        }
    }
    EXPECT_GE(longestRun, 7);
    // What lies in the client area is not covered by the bar.
    EXPECT_EQ(gditest::CountColor(img, RECT{0, plat::kMenuBarHeight, img.width, img.height}, GetSysColor(COLOR_HIGHLIGHT)), 0);
}

TEST_F(MenuScreenTest, AnOpenMenuShowsWhatItsItemsAre) {
    // Alt+E, Down to "More", Right into its submenu.
    desk.PressKey('E', {VK_MENU});
    desk.PressKey(VK_DOWN);
    desk.PressKey(VK_RIGHT);
    ASSERT_EQ(plat::MenuHighlightPath(), (std::vector<std::string>{"&Edit", "&More", "&Child command"}));
    plat::gdi::Image img = desk.Screenshot(frame_);
    auto bar = plat::MenuBarItemRects(frame_);
    const COLORREF hot = GetSysColor(COLOR_HIGHLIGHT), grey = GetSysColor(COLOR_GRAYTEXT);

    // The bar's Edit item is highlighted, File is not.
    EXPECT_EQ(img.ColorAt(bar[1].left + 1, 1), hot);
    EXPECT_EQ(img.ColorAt(bar[0].left + 1, 1), GetSysColor(COLOR_MENU));

    auto popups = Popups();
    ASSERT_EQ(popups.size(), 2u);
    const auto& edit = popups[0];
    const auto& more = popups[1];
    // Under its bar item; the submenu beside the item it belongs to.
    EXPECT_EQ(edit.second.left, bar[1].left);
    EXPECT_EQ(edit.second.top, plat::kMenuBarHeight);
    EXPECT_EQ(more.second.top, ItemIn(edit, 1).top - plat::kMenuBorder);
    EXPECT_GE(more.second.left, edit.second.right - 2 * plat::kMenuBorder);

    // Edit popup: View command, More (selected, with its arrow), Radio (a
    // grey bullet: nobody runs it), Text, Main command.
    RECT moreItem = ItemIn(edit, 1);
    EXPECT_EQ(img.ColorAt(moreItem.left + 1, moreItem.top + 1), hot);
    RECT arrow{moreItem.right - plat::kMenuGutter, moreItem.top, moreItem.right, moreItem.bottom};
    EXPECT_GT(gditest::CountColor(img, arrow, GetSysColor(COLOR_HIGHLIGHTTEXT)), 6);
    RECT viewItem = ItemIn(edit, 0);
    EXPECT_EQ(gditest::CountColor(img, viewItem, hot), 0);
    EXPECT_GT(gditest::CountColor(img, viewItem, GetSysColor(COLOR_MENUTEXT)), 20);
    RECT radio = ItemIn(edit, 2);
    RECT radioMark{radio.left, radio.top, radio.left + plat::kMenuGutter, radio.bottom};
    EXPECT_GT(gditest::CountColor(img, radioMark, grey), 12);
    RECT radioText{radio.left + plat::kMenuGutter, radio.top, radio.right, radio.bottom};
    EXPECT_GT(gditest::CountColor(img, radioText, grey), 10);
    EXPECT_EQ(gditest::CountColor(img, radioText, GetSysColor(COLOR_MENUTEXT)), 0);
    // The item whose text its update handler changed shows the new text.
    std::vector<std::string> texts;
    for (const auto& op : plat::gdi::Drawn(edit.first))
        if (op.kind == plat::gdi::DrawOp::Kind::Text) texts.push_back(op.text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "renamed by Doc1"), texts.end());

    // More's submenu: Child command selected, Checked grey with its tick.
    RECT child = ItemIn(more, 0);
    EXPECT_EQ(img.ColorAt(child.right - 2, child.bottom - 2), hot);
    RECT checked = ItemIn(more, 1);
    RECT tick{checked.left, checked.top, checked.left + plat::kMenuGutter, checked.bottom};
    EXPECT_GT(gditest::CountColor(img, tick, grey), 10);
    EXPECT_EQ(gditest::CountColor(img, checked, hot), 0);

    // Left closes the submenu's window; Esc twice closes everything.
    desk.PressKey(VK_LEFT);
    EXPECT_EQ(Popups().size(), 1u);
    desk.PressKey(VK_ESCAPE);
    desk.PressKey(VK_ESCAPE);
    EXPECT_TRUE(Popups().empty());
    img = desk.Screenshot(frame_);
    EXPECT_EQ(img.ColorAt(bar[1].left + 1, 1), GetSysColor(COLOR_MENU));
}

TEST_F(MenuScreenTest, SeparatorsAndAcceleratorsInTheFileMenu) {
    desk.PressKey('F', {VK_MENU});
    auto popups = Popups();
    ASSERT_EQ(popups.size(), 1u);
    plat::gdi::Image img = desk.Screenshot(frame_);
    // New, Document command, Nobody, Gated, separator, Exit: the separator
    // is a thin etched line, the accelerator stands right-aligned after the
    // text.
    RECT sep = ItemIn(popups[0], 4);
    EXPECT_EQ(sep.bottom - sep.top, plat::kMenuSeparatorHeight);
    const int mid = (sep.top + sep.bottom) / 2 - 1;
    EXPECT_EQ(img.ColorAt((sep.left + sep.right) / 2, mid), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(img.ColorAt((sep.left + sep.right) / 2, mid + 1), GetSysColor(COLOR_3DHIGHLIGHT));
    const plat::gdi::DrawOp* accel = nullptr;
    const plat::gdi::DrawOp* label = nullptr;
    std::vector<plat::gdi::DrawOp> ops = plat::gdi::Drawn(popups[0].first);
    for (const auto& op : ops) {
        if (op.kind != plat::gdi::DrawOp::Kind::Text) continue;
        if (op.text == "Ctrl+N") accel = &op;
        if (op.text == "New") label = &op;
    }
    ASSERT_NE(accel, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->underline, 0);  // the N of &New
    EXPECT_EQ(label->rect.left, plat::kMenuBorder + plat::kMenuGutter);
    EXPECT_EQ(accel->rect.right, popups[0].second.right - popups[0].second.left - plat::kMenuBorder - plat::kMenuGutter);
    EXPECT_GE(accel->rect.left, label->rect.right + plat::kMenuAccelGap);
    desk.PressKey(VK_ESCAPE);
}

TEST_F(MenuScreenTest, PressesOnTheBarAndItemsWorkAsTheKeysDo) {
    auto bar = plat::MenuBarItemRects(frame_);
    // A press on File opens its popup with the same messages as Alt+F.
    desk.ClickAt(frame_, (bar[0].left + bar[0].right) / 2, plat::kMenuBarHeight / 2);
    plat::MenuLoopState s = plat::GetMenuLoopState();
    ASSERT_TRUE(s.active);
    EXPECT_EQ(s.barItem, 0);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"select &File", "init popup 0", "select &New\tCtrl+N"}));
    // A press on Edit moves to its popup.
    desk.ClickAt(frame_, (bar[1].left + bar[1].right) / 2, plat::kMenuBarHeight / 2);
    EXPECT_EQ(plat::GetMenuLoopState().barItem, 1);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"select &Edit", "init popup 1", "select &View command"}));
    // A press on Edit again closes the menu, with no command.
    desk.ClickAt(frame_, (bar[1].left + bar[1].right) / 2, plat::kMenuBarHeight / 2);
    EXPECT_FALSE(plat::GetMenuLoopState().active);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"menu closed"});
    EXPECT_TRUE(Popups().empty());

    // File again, then a click on "Document command" runs it once the menu
    // has closed.
    desk.ClickAt(frame_, (bar[0].left + bar[0].right) / 2, plat::kMenuBarHeight / 2);
    TakeLog();
    auto popups = Popups();
    ASSERT_EQ(popups.size(), 1u);
    RECT doc = ItemIn(popups[0], 1);
    desk.ClickAt(frame_, doc.left + 30, (doc.top + doc.bottom) / 2);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"select &Document command", "menu closed", "doc cmd"}));
    EXPECT_FALSE(plat::GetMenuLoopState().active);

    // A grey item takes the click but runs nothing; the separator takes
    // nothing; a press outside the menu closes it.
    desk.ClickAt(frame_, (bar[0].left + bar[0].right) / 2, plat::kMenuBarHeight / 2);
    TakeLog();
    popups = Popups();
    ASSERT_EQ(popups.size(), 1u);
    RECT nobody = ItemIn(popups[0], 2);
    desk.ClickAt(frame_, nobody.left + 30, (nobody.top + nobody.bottom) / 2);
    RECT sep = ItemIn(popups[0], 4);
    desk.ClickAt(frame_, sep.left + 30, (sep.top + sep.bottom) / 2);
    EXPECT_TRUE(plat::GetMenuLoopState().active);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"select N&obody (grey)"});
    RECT wr{};
    GetWindowRect(frame_, &wr);
    desk.ClickAt(frame_, (wr.right - wr.left) - 20, (wr.bottom - wr.top) / 2);
    EXPECT_FALSE(plat::GetMenuLoopState().active);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"menu closed"});
}

TEST_F(MenuScreenTest, ASubmenuOpensUnderThePressAndItsItemRuns) {
    auto bar = plat::MenuBarItemRects(frame_);
    desk.ClickAt(frame_, (bar[1].left + bar[1].right) / 2, plat::kMenuBarHeight / 2);
    auto popups = Popups();
    ASSERT_EQ(popups.size(), 1u);
    RECT more = ItemIn(popups[0], 1);
    desk.ClickAt(frame_, more.left + 30, (more.top + more.bottom) / 2);
    popups = Popups();
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_EQ(plat::MenuHighlightPath(), (std::vector<std::string>{"&Edit", "&More", "&Child command"}));
    TakeLog();
    RECT child = ItemIn(popups[1], 0);
    desk.ClickAt(frame_, child.left + 30, (child.top + child.bottom) / 2);
    EXPECT_FALSE(plat::GetMenuLoopState().active);
    std::vector<std::string> log = TakeLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "menu closed");
    EXPECT_EQ(log.size(), 2u);
    EXPECT_TRUE(Popups().empty());
}

}  // namespace
