// Braille cells in the editor's cell code, written by their dots, for the
// tests of the braille-to-kana library.
#pragma once

#include <initializer_list>
#include <string>

#include "libs/durvin/braille_to_kana.h"

namespace durvin {

// One byte a cell from its dots (D(2356) style numbers; 0 is the blank).
inline std::string Cells(std::initializer_list<int> dots) {
    std::string s;
    for (int d : dots) {
        int p = D(d) + 1;
        s += d == 0 ? ' ' : static_cast<char>(p < 0x20 ? 0x80 + p : 0xC0 + p);
    }
    return s;
}

}  // namespace durvin
