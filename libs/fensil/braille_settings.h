// The conversion settings record that callers hand to the text-to-braille and
// braille-to-text libraries, and its 104-byte form in settings files.
#pragma once

#include <cstddef>
#include <cstdint>

// In memory the record is 26 native 32-bit integers (what crosses the library
// boundary by pointer); in files it is the same fields, little-endian.
struct BrailleSettings {
    std::int32_t nLineCells = 0;        // +0  cells per braille line, 1-60
    std::int32_t nReserved4[6] = {};    // +4
    std::int32_t nInputForm = 0;        // +28 2: text needs the normalising pass
    std::int32_t nReserved32[6] = {};   // +32
    std::int32_t nEnglishMode = 0;      // +56 0 grade 1, 5 grade 2, 1-3 computer, 4 NABCC
    std::int32_t nBrailleKind = 0;      // +60 0 kana, 1 six-dot kanji, 2 eight-dot kanji, 3 UJBCC
    std::int32_t nDisplayChars = 0;     // +64 0 cells, 1 kana braille, 2 kana; 3-5 text forms
    std::int32_t nTabBlanks = 0;        // +68 a TAB gives nTabBlanks + 1 blanks
    std::int32_t nStartLanguage = 0;    // +72 not 0: the text continues an English passage
    std::int32_t nAlnumWidth = 0;       // +76 braille to text: 1 full-width letters and digits
    std::int32_t nReserved80 = 0;       // +80 the editor stores 1
    std::int32_t nReserved84[5] = {};   // +84
};

constexpr std::size_t kBrailleSettingsSize = 104;
static_assert(sizeof(BrailleSettings) == kBrailleSettingsSize, "BrailleSettings is 26 integers");

// Values of the fields.
constexpr std::int32_t kInputFormWide = 2;
constexpr std::int32_t kEnglishGrade1 = 0;
constexpr std::int32_t kEnglishComputer = 1;
constexpr std::int32_t kEnglishNabcc = 4;
constexpr std::int32_t kEnglishGrade2 = 5;
constexpr std::int32_t kKindKana = 0;
constexpr std::int32_t kKindSixDotKanji = 1;
constexpr std::int32_t kKindEightDotKanji = 2;
constexpr std::int32_t kKindUjbcc = 3;

// Reads the record from its 104-byte file form.
BrailleSettings ReadBrailleSettings(const std::uint8_t* bytes);

// Writes the record in its 104-byte file form.
void WriteBrailleSettings(const BrailleSettings& settings, std::uint8_t* bytes);
