#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/testkit/desk.h"

namespace {

using plat::testkit::Desk;

// A window that shows how many keys went down in it.
struct Counter {
    HWND frame = nullptr;
    int keys = 0;
};

int RunCounter(Counter* c) {
    WindowProc proc = [c](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        switch (m) {
        case WM_KEYDOWN:
            ++c->keys;
            InvalidateRect(h, nullptr, TRUE);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            char text[32];
            std::snprintf(text, sizeof text, "押されたキー %d", c->keys);
            TextOut(dc, 0, 0, text, static_cast<int>(std::string(text).size()));
            EndPaint(h, &ps);
            return 0;
        }
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProc(h, m, w, l);
        }
    };
    c->frame = CreateWindowEx(0, "Counter", "Counter", WS_OVERLAPPEDWINDOW, 0, 0, 320, 200,
                              nullptr, 0, proc);
    ShowWindow(c->frame, SW_SHOW);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    return 0;
}

TEST(DeskDrawing, ReadsWhatTheWindowShowsAfterItRepainted) {
    Counter c;
    Desk desk;
    desk.Start([&c] { return RunCounter(&c); });
    EXPECT_EQ(desk.DrawnTexts(c.frame), std::vector<std::string>{"押されたキー 0"});
    desk.Press(0x1E);  // A
    desk.Press(0x1F);  // S
    // The repaint starts the record afresh: only what shows now is there.
    EXPECT_EQ(desk.DrawnTexts(c.frame), std::vector<std::string>{"押されたキー 2"});

    plat::gdi::Image shot = desk.Screenshot(c.frame);
    EXPECT_EQ(shot.width, 320);
    EXPECT_EQ(shot.height, 200);
    std::string path = std::string(std::getenv("TMPDIR")) + "/counter.png";
    EXPECT_TRUE(desk.SaveScreenshot(c.frame, path));
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
}

}  // namespace
