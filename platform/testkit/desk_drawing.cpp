// The desk's readers of what the windows show.
#include <gtest/gtest.h>

#include "platform/testkit/desk.h"

namespace plat::testkit {

std::vector<std::string> Desk::DrawnTexts(HWND hwnd) {
    RunUntilIdle();
    return plat::gdi::DrawnTexts(hwnd, true);
}

plat::gdi::Image Desk::Screenshot(HWND hwnd) {
    RunUntilIdle();
    return plat::gdi::RenderWithPopups(hwnd);
}

bool Desk::SaveScreenshot(HWND hwnd, const std::string& path) {
    std::string error;
    bool ok = plat::gdi::SavePng(Screenshot(hwnd), path, &error);
    EXPECT_TRUE(ok) << error;
    return ok;
}

}  // namespace plat::testkit
