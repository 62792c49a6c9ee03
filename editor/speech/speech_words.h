// The fixed words the speech manager says: letter names, digit words, the
// units of Japanese numbers and the kana of the special voiced-sound codes.
#pragma once

#include <cstddef>

namespace speech_words {

// English names of the letters A to Z.
extern const char* const kLetterNames[26];
// Words of the digits 0 to 9.
extern const char* const kDigitWords[10];
// Units of the groups of four digits above the last eight, from 10^8 up to
// 10^60.
constexpr std::size_t kGroupUnitCount = 14;
extern const char* const kGroupUnits[kGroupUnitCount];
// Kana of the one-byte codes 0x16-0x1F that the cell-to-kana conversion
// writes for a voiced sound followed by a small kana.
extern const char* const kVoicedCodes[10];
constexpr unsigned char kFirstVoicedCode = 0x16;

extern const char kZero[];        // a leading zero
extern const char kTen[];
extern const char kHundred[];
extern const char kHundred3[];    // after 3
extern const char kHundred6[];    // 600 as one word
extern const char kHundred8[];    // 800 as one word
extern const char kThousand[];
extern const char kThousand3[];   // after 3
extern const char kTenThousand[];
extern const char kHundredMillion[];
extern const char kLineEndWord[];
extern const char kPageBreakWord[];
extern const char kPauseWord[];   // the pause marker of a 100 ms pause

}  // namespace speech_words
