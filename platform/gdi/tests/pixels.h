// Counting pixels of one colour in a part of an image, for tests of what a
// window shows.
#pragma once

#include <algorithm>

#include "platform/gdi/gdi.h"

namespace gditest {

// The pixels of colour `c` inside `r`, the parts of `r` outside the image left out.
inline int CountColor(const plat::gdi::Image& img, RECT r, COLORREF c) {
    int n = 0;
    for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, img.height); ++y)
        for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, img.width); ++x)
            n += img.ColorAt(x, y) == c;
    return n;
}

}  // namespace gditest
