// The menu bar drawn on as many rows as it wraps to, and the menu the
// pointer opens from its second row drawn below that row.
#include <gtest/gtest.h>

#include <memory>

#include "platform/gdi/gdi.h"
#include "platform/win/tests/wide_bar.h"
#include "platform/win/tests/win_fixture.h"
#include "platform/gdi/tests/pixels.h"

namespace {


class MenuBandTest : public wintest::WinTest {
protected:
    void SetUp() override {
        wintest::WinTest::SetUp();
        bar_ = std::make_unique<wintest::WideBar>();
        peer_ = std::make_unique<wintest::Peer>();
    }
    void TearDown() override {
        peer_.reset();
        wintest::WinTest::TearDown();
    }
    std::unique_ptr<wintest::WideBar> bar_;
    std::unique_ptr<wintest::Peer> peer_;
};

TEST_F(MenuBandTest, EveryRowIsDrawnAndAnOpenItemOfRowTwoShowsItsMenuBelowIt) {
    HWND frame = nullptr;
    peer_->Run([&] {
        frame = CreateWindowEx(0, "Frame", "", WS_VISIBLE, 100, 50, 400, 300, nullptr, 0, WindowProc(&DefWindowProc));
        SetMenu(frame, bar_->bar);
    });
    // At 400 pixels the eleven items take three rows (see WideBar).
    const auto rects = plat::MenuBarItemRects(frame);
    ASSERT_EQ(rects.size(), 11u);
    ASSERT_EQ(rects[10].top, 2 * plat::kMenuBarHeight);
    const COLORREF face = GetSysColor(COLOR_MENU), ink = GetSysColor(COLOR_MENUTEXT),
                   hot = GetSysColor(COLOR_HIGHLIGHT), page = GetSysColor(COLOR_WINDOW);
    ASSERT_NE(face, page);

    plat::gdi::Image img = plat::gdi::RenderWithPopups(frame);
    ASSERT_EQ(img.width, 400);
    ASSERT_EQ(img.height, 300);
    // Each item's text on its own row; nothing highlighted.
    for (std::size_t i = 0; i < rects.size(); ++i) EXPECT_GT(gditest::CountColor(img, rects[i], ink), 10) << i;
    EXPECT_EQ(gditest::CountColor(img, RECT{0, 0, 400, 300}, hot), 0);
    // The bar's face runs on past the last item of row 3, and the client
    // area begins right below it.
    EXPECT_EQ(img.ColorAt(390, 3 * plat::kMenuBarHeight - 1), face);
    EXPECT_EQ(img.ColorAt(390, 3 * plat::kMenuBarHeight), page);
    EXPECT_EQ(gditest::CountColor(img, RECT{0, 3 * plat::kMenuBarHeight, 400, 300}, face), 0);

    // A press on モード設定 (row 2, from x 176): the item is highlighted, its
    // menu hangs from the bottom of row 2 with its first item selected.
    const RECT mode = rects[7];
    ASSERT_EQ(mode.top, plat::kMenuBarHeight);
    PostMessage(frame, WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTMENU),
                MAKELPARAM(static_cast<WORD>(100 + mode.left + 5), static_cast<WORD>(50 + mode.top + 5)));
    ASSERT_TRUE(peer_->Idle());
    ASSERT_TRUE(plat::GetMenuLoopState().active);
    img = plat::gdi::RenderWithPopups(frame);
    EXPECT_GT(gditest::CountColor(img, mode, hot), (mode.right - mode.left) * plat::kMenuBarHeight / 2);
    EXPECT_EQ(gditest::CountColor(img, rects[0], hot), 0);
    const RECT popup = plat::MenuPopupRect(bar_->popups[7]);
    const RECT first = plat::MenuPopupItemRects(bar_->popups[7])[0];
    // The popup's raised edge on the line under row 2, its first item hot.
    EXPECT_EQ(img.ColorAt(mode.left + 5, mode.bottom), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(img.ColorAt(mode.left + first.left + 3, mode.bottom + first.top + 3), hot);
    EXPECT_EQ(img.ColorAt(mode.left + popup.right - 1, mode.bottom + popup.bottom - 1), GetSysColor(COLOR_3DDKSHADOW));
    // Row 3 left of the popup still shows its items.
    EXPECT_GT(gditest::CountColor(img, rects[9], ink), 10);

    PostMessage(frame, WM_KEYDOWN, VK_F10, 0);
    ASSERT_TRUE(peer_->Idle());
    EXPECT_FALSE(plat::GetMenuLoopState().active);
}

}  // namespace
