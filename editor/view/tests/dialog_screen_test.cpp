// The dialogs the view opens with a function key are on the screen: inside
// the frame's image, over it, where a person looks.
#include <algorithm>

#include "editor/view/tests/view_fixture.h"
#include "platform/win/constants.h"

namespace view_test {
namespace {

class DialogScreen : public ViewDesk {};

TEST_F(DialogScreen, ThePageDialogOfF3LiesInsideTheFrameImage) {
    // Three pages, so that there is a page to go to.
    Load({PageLine(), Para(u8"⠁⠃"), PageLine(), Para(u8"⠉⠙"), PageLine(), Para(u8"⠑⠋")}, 12, 3, true);
    HWND frame = Frame()->m_hWnd;
    plat::gdi::Image before = desk_->Screenshot(frame);
    desk_->PressKey(VK_F3);
    HWND dlg = desk_->ActiveWindow();
    ASSERT_NE(dlg, frame);
    ASSERT_EQ(plat::WindowClass(dlg), "#32770");
    EXPECT_TRUE(desk_->Visible(dlg));
    EXPECT_EQ(GetWindow(dlg, GW_OWNER), frame);

    RECT base{}, r{};
    GetWindowRect(frame, &base);
    GetWindowRect(dlg, &r);
    OffsetRect(&r, -base.left, -base.top);
    plat::gdi::Image img = desk_->Screenshot(frame);
    ASSERT_GT(r.right - r.left, 0);
    EXPECT_GE(r.left, 0);
    // Placed from the corner of the frame's client area: the menu bar stays
    // in sight above it.
    EXPECT_GE(r.top, plat::kMenuBarHeight);
    EXPECT_LE(r.right, img.width);
    EXPECT_LE(r.bottom, img.height);
    // Its face shows where it lies, and the screen changed there.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    int faces = 0, changed = 0;
    for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, img.height); ++y)
        for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, img.width); ++x) {
            faces += img.ColorAt(x, y) == face;
            changed += img.ColorAt(x, y) != before.ColorAt(x, y);
        }
    const int area = (r.right - r.left) * (r.bottom - r.top);
    EXPECT_GT(faces, area / 2);
    EXPECT_GT(changed, area / 4);
    // Its buttons are drawn.
    std::vector<std::string> texts = desk_->DrawnTexts(dlg);
    for (const char* t : {"OK", "ｷｬﾝｾﾙ"}) EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
    desk_->PressKey(VK_ESCAPE);
    EXPECT_EQ(desk_->ActiveWindow(), frame);
}

}  // namespace
}  // namespace view_test
