// English grade 2 contraction of the English words of a reading, and the
// tests of English text that the braille generation asks.
#pragma once

#include <cstddef>
#include <string>

namespace ravkel {

// Braille cells inside a reading are Unicode braille patterns (U+2800 plus
// the dot bits; bit k-1 is dot k).
constexpr char16_t kPassageOpening = 0x2826;  // 236
constexpr char16_t kPassageClosing = 0x2834;  // 356
constexpr char16_t kCapitalMark = 0x2820;     // 6

// The contracted form of a lowercase word (at most 64 letters) from its
// start: the number of letters the value stands for (0: no row matches).
// A joined word sign (to, into, by) gives the word's length plus 1, for the
// blank after it that it takes along.
std::size_t ContractWord(const std::u16string& word, std::u16string& value, bool atWordStart);
bool IsJoinableWord(const std::u16string& word);

// Rewrites the reading with its English words contracted; map gives each
// unit's text position, outMap gets one for every unit written.
void ContractEnglishWords(const std::u16string& reading, const std::u16string& map,
                          std::u16string& out, std::u16string& outMap);

// Whether the text holds a character that is not ASCII, a braille pattern
// (U+2801..U+28FF) or a double quotation mark.
bool HasNonAscii(const std::u16string& text);
// Whether the next character after blanks and parentheses is Japanese.
bool JapaneseFollows(const char16_t* text);
// Whether a contracted reading is English text (two or more word gaps
// before any Japanese character, or no Japanese at all).
bool IsEnglishReading(const char16_t* text);
// Whether an English word at text begins a passage of two or more words.
// afterJapanese: the text starts one character early, at the Japanese
// character before the word, and the rest is read through the half-width
// readings.
bool IsEnglishPassageAt(const char16_t* text, bool afterJapanese);
// Copies the word (up to 64 letters, lowercased); false when a letter stands
// before it (text - 1 must then be readable: begin marks the text's start).
bool ExtractEnglishWord(const char16_t* begin, const char16_t* text, std::u16string& word,
                        bool throughReadings);
// mode 1: a run of capitals starts here (two or more in a row); mode 0: no
// capital, a lowercase letter comes first.
bool CapitalRun(const char16_t* text, int mode);
// Exactly three ASCII digits start the text.
bool IsThreeDigitGroup(const char16_t* text);

}  // namespace ravkel
