// The editor's document menu bar in its frame at 640 pixels: it wraps onto a
// second row, so every item shows and can be reached by the pointer; what
// the pointer selects keeps the menu path the rest of the program follows,
// and is shown, not spoken, as the keys' selections are.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "editor/app/tests/frame_desk.h"
#include "platform/win/menu.h"
#include "platform/gdi/tests/pixels.h"

namespace {

using Strings = std::vector<std::string>;

std::string Readings(const std::string& path) {
    static const std::map<std::string, std::string> kReadings = {
        {"機器設定(&K)", "ｷｷｾｯﾃｲ  k"},
        {"ｳｨﾝﾄﾞｳ(&W)", "ｳｨﾝﾄﾞｳ  w"},
    };
    auto it = kReadings.find(path);
    return it == kReadings.end() ? std::string() : it->second;
}


class MenuBarPointer : public FrameDesk {
protected:
    std::string MenuPath() {
        std::string p;
        Ui([&] { p = theApp.m_strMenuPath; });
        return p;
    }
    static POINT Middle(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
};

TEST_F(MenuBarPointer, AtSixHundredFortyPixelsEveryItemShowsOnTwoRows) {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    SetMenuReadings(Readings);
    HWND frame = nullptr;
    Ui([&] {
        frame = Frame()->m_hWnd;
        ::ShowWindow(frame, SW_RESTORE);
        ::MoveWindow(frame, 0, 0, 640, 480, TRUE);
    });
    const auto rects = plat::MenuBarItemRects(frame);
    ASSERT_EQ(rects.size(), 11u);  // the document's bar
    for (const RECT& r : rects) EXPECT_LE(r.right, 640);
    EXPECT_EQ(rects[6].top, 0);                        // 読み上げ ends row 1
    EXPECT_EQ(rects[7].top, plat::kMenuBarHeight);     // モード設定 starts row 2
    EXPECT_EQ(rects[7].left, 0);
    EXPECT_EQ(plat::MenuBarBandHeight(frame), 2 * plat::kMenuBarHeight);
    // Each item's text is drawn where it lies; the frame's bars start
    // below the second row.
    const plat::gdi::Image img = desk_->Screenshot(frame);
    for (std::size_t i = 0; i < rects.size(); ++i)
        EXPECT_GT(gditest::CountColor(img, rects[i], GetSysColor(COLOR_MENUTEXT)), 10) << i;
    RECT client{};
    POINT origin{0, 0};
    Ui([&] { ::ClientToScreen(frame, &origin); ::GetClientRect(frame, &client); });
    EXPECT_EQ(origin.y, 2 * plat::kMenuBarHeight);
    EXPECT_EQ(client.bottom, 480 - 2 * plat::kMenuBarHeight);
    Heard();

    // A click on 機器設定 (row 2) opens its menu; the pointer sliding on to
    // ｳｨﾝﾄﾞｳ takes the menu along. Both keep the menu path, neither is
    // spoken.
    const POINT devices = Middle(rects[8]);
    desk_->ClickAt(frame, devices.x, devices.y);
    EXPECT_EQ(MenuPath().rfind("機器設定(&K)", 0), 0u);
    EXPECT_EQ(plat::GetMenuLoopState().barItem, 8);
    const POINT window = Middle(rects[9]);
    desk_->MoveMouseTo(frame, window.x, window.y);
    EXPECT_EQ(MenuPath(), "ｳｨﾝﾄﾞｳ(&W)");
    EXPECT_EQ(plat::GetMenuLoopState().barItem, 9);
    EXPECT_EQ(plat::GetMenuLoopState().open.size(), 1u);
    EXPECT_EQ(Heard(), Strings{});
    // The keys, from there, are spoken: Left goes back to 機器設定.
    desk_->Press(0x4B, true);  // Left
    EXPECT_EQ(plat::GetMenuLoopState().barItem, 8);
    const Strings said = Heard();
    EXPECT_NE(std::find(said.begin(), said.end(), "ｷｷｾｯﾃｲ  k"), said.end());
    desk_->Press(0x01);  // Esc: back to the bar
    desk_->Press(0x01);  // Esc: closed
    EXPECT_EQ(MenuPath(), "");
    EXPECT_FALSE(plat::GetMenuLoopState().active);
}

}  // namespace
