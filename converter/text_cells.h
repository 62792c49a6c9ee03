// Small conversions of the converter besides the libraries: a kana reading
// made into full-width text for kana text files, and braille cells between
// the document's cell code and the note-taker's device code.
#pragma once

#include <string>

#include "platform/core/types.h"

namespace lom {

// Sections of the full-width table.
enum FullWidthSection { kSectionAscii = 0, kSectionKatakana = 1, kSectionHiragana = 2 };

// Looks the text at `text` (0-terminated) up in a section of the full-width
// table, longest keys first; the search runs on into the sections after it
// (ASCII, hiragana, katakana), as the table lies. Returns the number of units
// of the matched key and its value in `output`; 0 and an empty output when
// nothing matched.
int FullWidthLookup(const char16_t* text, std::u16string* output, int section);

// Converts a reading in place: kana choice 1 full-width katakana, 2 hiragana,
// anything else leaves the kana; with `ascii` nonzero ASCII becomes full-width.
void ReadingToFullWidth(std::u16string& reading, int kanaChoice, int ascii);

// Device byte of a six-dot cell (dots 1-3 in bits 4-6, 4-6 in bits 0-2; the
// blank cell 0x80).
BYTE CellToDevice6(BYTE cell);
// Eight-dot cells (dot n in bit n-1) to device bytes in place, up to the
// first 0: dot 7 to bit 7, dot 8 to bit 3.
void CellToDevice8(BYTE* cells);
// The cell code of a six-dot device byte.
BYTE DeviceToCell6(BYTE device);

}  // namespace lom
