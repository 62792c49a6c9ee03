// The exported functions of the loadable module `Ravkel` (kanji-kana text to a
// kana reading) and the parameter record it takes, as the bindings see them.
#pragma once

#include <cstdint>

// Passed only in memory, so it keeps the host's layout; the caller zeroes it.
struct RavkelParams {
    const char16_t* pszText = nullptr;   // kanji-kana text, ended by 0
    std::uint8_t* pCells = nullptr;      // caller's braille cells (kRavkelOutputSize bytes)
    std::uint8_t* pPositions = nullptr;  // caller's source position of each cell (same size)
    std::int32_t nReserved12[3] = {};
    std::int32_t nLineCells = 0;         // line width in cells
    std::int32_t nMode = 0;              // kRavkelReadingOnly: the reading only
    std::int32_t nReserved32[9] = {};
    const char16_t* pszReading = nullptr;  // out: half-width katakana reading, in the library
};

constexpr std::int32_t kRavkelReadingOnly = 3;
constexpr std::size_t kRavkelOutputSize = 19200;

extern "C" {
using RavkelInitFn = int (*)(int);
using RavkelKanjiToKanaFn = int (*)(RavkelParams* params);
}
