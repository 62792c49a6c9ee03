// Note-taker work files for the transfer tests: a header with a title and
// counts, then line records of device cells over several pages.
#pragma once

#include <string>

#include "editor/transfer/bm_frames.h"
#include "platform/core/bytes.h"

namespace transfer_test {

// A device cell for a number: any of the 63 dot patterns or the blank 0x80,
// never '#' (0x23), which the sender lengthens.
inline char DeviceCell(unsigned n) {
    unsigned p = n % 64;
    if (p == 0) return static_cast<char>(0x80);
    BYTE b = static_cast<BYTE>(((p & 0x07) << 4) | ((p >> 3) & 0x07));
    if (b == 0x23) b = 0x32;
    return static_cast<char>(b);
}

// `pages` pages of `lines` lines; line l of page p holds (p + l) % 30 + 1
// cells, the first line of a page is led by the page-break attribute after
// the first page, and every tenth line is empty.
inline std::string NoteTakerDocument(const std::string& title, int pages, int lines, int seed = 0) {
    std::string image(bm::kHeaderSize, '\0');
    BYTE* h = reinterpret_cast<BYTE*>(image.data());
    h[0] = 1;
    h[1] = 2;
    image.replace(bm::kTitleAt, title.size(), title);
    h[bm::kLinesPerPageAt] = static_cast<BYTE>(lines);
    h[bm::kCellsPerLineAt] = 32;
    unsigned size = 0;
    unsigned n = static_cast<unsigned>(seed);
    std::string body;
    for (int p = 0; p < pages; ++p) {
        for (int l = 0; l < lines; ++l) {
            body.push_back(static_cast<char>(p > 0 && l == 0 ? 0x01 : 0x00));
            const int cells = (l + 1) % 10 == 0 ? 0 : (p + l) % 30 + 1;
            for (int c = 0; c < cells; ++c) body.push_back(DeviceCell(++n));
            body.push_back('\0');
            size += static_cast<unsigned>(cells);
        }
    }
    plat::PutU32(h + bm::kDataSizeAt, size);
    plat::PutU16(h + bm::kLineCountAt, static_cast<WORD>(pages * lines));
    plat::PutU16(h + bm::kPageCountAt, static_cast<WORD>(pages));
    return image + body;
}

}  // namespace transfer_test
