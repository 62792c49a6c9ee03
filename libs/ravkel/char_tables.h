// Character classes and the small built-in reading tables of the reading engine.
#pragma once

#include <cstddef>
#include <string>

namespace ravkel {

// Character class codes; they share one numbering with the word classes.
enum CharClassCode : int {
    kClassControl = 1,
    kClassBlank = 2,
    kClassAsciiDigit = 3,
    kClassAscii = 5,
    kClassHalfKatakana = 6,
    kClassSymbol = 7,
    kClassWideDigit = 8,
    kClassWideLetter = 9,
    kClassHiragana = 10,
    kClassKatakana = 11,
    kClassKanji = 12,
    kClassLongVowel = 13,
    kClassKanjiNumeral = 14,
    kClassBraille = 17,
};

int CharClass(char16_t c);
bool IsKanjiClass(char16_t c);  // class 12 or 14
bool IsHiragana(char16_t c);

// The half-width reading of one character (1 or 2 units, 0 when it has none).
int ReadCharacter(char16_t c, std::u16string& out);

// Rewrites Kangxi radicals to the ideographs they stand for.
void NormalizeRadicals(std::u16string& text);

// A table row: key and reading in the reading-copy notation.
struct ReadingRow {
    const char16_t* key;
    const char16_t* reading;
};

// Length of the first key of the table that starts the text, with its reading.
std::size_t MatchTable(const ReadingRow* rows, std::size_t count, const char16_t* text,
                       const char16_t** reading);
std::size_t LookupParticle(const char16_t* text, const char16_t** reading);
std::size_t LookupHonorificSuffix(const char16_t* text, const char16_t** reading);
bool IsHonorificSuffix(const char16_t* text);
bool IsOpeningBracket(char16_t c);
bool IsClosingPunctuation(char16_t c);
bool StartsWith(const char16_t* text, const char16_t* key);

// Endings after adjective and adjectival-noun stems: 2r+1 for row r, 0 none.
int LookupAdjectiveEnding(const char16_t* text, const char16_t** reading,
                          std::size_t* keyLength = nullptr);
int LookupAuxiliary(const char16_t* text, const char16_t** reading,
                    std::size_t* keyLength = nullptr);
bool IsVerbEnding(const char16_t* text);
// The 1-based row of the particle pair table (word rows odd, reading rows
// even) that the text begins with, 0 none.
int LookupParticlePair(const char16_t* text);
// A short word that begins a braille word after a particle: its length and
// reading, 0 none.
std::size_t LookupPostParticlePair(const char16_t* text, const char16_t** reading);
// The 1-based row of the verb-stem kanji the text begins with, 0 none.
int IsVerbStemKanji(const char16_t* text);
// Whether the text begins with a kanji that stands as a verb's stem inside
// compounds (打ち, 掻き).
bool LookupStemKanji(const char16_t* text);
// A count of days, people or things that reads as a word (１日 ﾂｲﾀﾁ, 2人
// ﾌﾀﾘ): its length and reading, 0 none. before is the character before the
// text (0 at its start).
std::size_t MatchDateCounter(const char16_t* text, char16_t before, const char16_t** reading);
bool IsAdjectiveStemKanji(char16_t c);
// Which row of the kana table a character after a stem is in.
bool IsIRowKana(char16_t c);
bool IsURowKana(char16_t c);
bool IsEOrORowKana(char16_t c);
// Whether the text after a verb stem can continue a verb of the row that the
// dictionary class letter names ('H' never can; letters without a row can).
bool TestInflection(char16_t letter, const char16_t* text);

// Kanji numerals: how many follow in a row, and their value written as digits.
int CountKanjiNumerals(const char16_t* text);
// Appends the digits of the run of n numerals; positions start at first.
void ReadKanjiNumber(const char16_t* text, int n, int first, std::u16string& out,
                     std::u16string& map);

}  // namespace ravkel
