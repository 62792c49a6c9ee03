// The exported functions of the loadable module `Ravkel` (kanji-kana text to a
// kana reading) and the parameter record it takes, as the bindings see them.
#pragma once

#include <cstdint>

// Passed only in memory, so it keeps the host's layout (eighteen fields in
// this order); the caller zeroes it and sets what it uses.
struct RavkelParams {
    const char16_t* text = nullptr;        // kanji-kana text, ended by 0 (read through a copy)
    std::uint8_t* cells = nullptr;         // out: braille cells, 16-bit units (kRavkelOutputSize)
    std::uint8_t* cellSources = nullptr;   // out: each cell's 1-based text position (same size)
    std::int32_t caretSource = 0;          // low 16 bits: the caret's text position, 0 none
    std::int32_t rangeStart = 0;           // low 16 bits: first position of the marked range
    std::int32_t rangeEnd = 0;             // low 16 bits: its last position
    std::int32_t lineWidth = 0;            // cells per braille line
    std::int32_t mode = 0;                 // 1, 2 kanji braille; 3 reading only; else kana braille
    std::int32_t englishMode = 0;          // 1 grade 2 contraction; 2-4 English states
    std::int32_t tabBlanks = 0;            // low 2 bits: a TAB gives this many blanks plus one
    std::int32_t detailReading = 0;        // low 2 bits: the detailed reading instead
    std::int32_t wrapAtBlanks = 0;         // break overflowing lines at their last blank
    std::int32_t indentContinuation = 0;   // bit 0: indent a paragraph's continuation lines
    std::int32_t linesUsed = 0;            // out: braille lines written
    std::int32_t caretLine = 0;            // out: the caret's line
    std::int32_t nextLineSource = 0;       // out: where the line after the caret's begins
    std::int32_t caretLineLastSource = 0;  // out: last cell's position, last line completed
    const char16_t* reading = nullptr;     // out, mode 3: the reading, in the library
};

constexpr std::int32_t kRavkelReadingOnly = 3;
constexpr std::size_t kRavkelOutputSize = 19200;

extern "C" {
using RavkelInitFn = int (*)(int);
using RavkelKanjiToKanaFn = int (*)(RavkelParams* params);
}
