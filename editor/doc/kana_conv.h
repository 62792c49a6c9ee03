// Constants of reading braille cells back as kana, digits and letters, and of
// turning typed romaji into kana: table layouts, states, flags and the letter
// table. The conversions themselves are members of CBrailleKeyTranslator.
#pragma once

#include <cstddef>

#include "platform/core/types.h"

// ---- KAN.dat ------------------------------------------------------------------
// 12 tables (one for each state 0-11) of 63 entries (dot patterns 1-63) of
// 4 bytes: a NUL-terminated string of up to 3 bytes.
constexpr int kKanaTables = 12;
constexpr int kKanaEntries = 63;
constexpr int kKanaEntrySize = 4;
constexpr std::size_t kKanaTableSize = kKanaEntries * kKanaEntrySize;  // 252
constexpr std::size_t kKanaFileSize = kKanaTables * kKanaTableSize;   // 3024

// Conversion states (m_Mode bits 11-18).
namespace kana_state {
constexpr int kKana = 0;
constexpr int kDigits = 1;
constexpr int kVoiced = 2;       // after the voiced-sound indicator
constexpr int kSemiVoiced = 3;   // after the semi-voiced indicator
constexpr int kLatin = 4;
constexpr int kCapitals = 5;
constexpr int kQuestion = 7;     // after dots 2-6
constexpr int kFullStop = 10;    // after dots 2-5-6
constexpr int kFirstSymbol = 13; // 13-18: Latin symbol prefixes
constexpr int kLast = 18;
}  // namespace kana_state

// Input codes 64-66 stand for the blank, the page break and the line end.
constexpr int kInBlank = 64;
constexpr int kInPageBreak = 65;
constexpr int kInLineEnd = 66;

// Conversion flags byte.
namespace kana_flag {
constexpr BYTE kCapsHeld = 0x01;     // double capital sign
constexpr BYTE kCapWritten = 0x02;
constexpr BYTE kQuote = 0x04;        // E: inside a foreign quotation, or Latin by command
constexpr BYTE kLetterSign = 0x08;   // P: foreign-letter sign pending
constexpr BYTE kDigitWritten = 0x10; // D: the digit run has written something
constexpr BYTE kConnector = 0x20;    // 3-6 ended a foreign word: a hyphen if another one follows
}  // namespace kana_flag

// Conversion marks byte: open bracket memory, cleared at line and page ends.
namespace kana_mark {
constexpr BYTE kParen = 0x01;
constexpr BYTE kBracket = 0x02;
}  // namespace kana_mark

// Cells with a role in the conversion.
namespace kana_cell {
constexpr BYTE kVoicedSign = 0x90;     // dot 5
constexpr BYTE kSemiVoicedSign = 0xE0; // dot 6, also the capital sign
constexpr BYTE kLetterSign = 0xF0;     // dots 5-6
constexpr BYTE kNumberSign = 0xFC;     // dots 3-4-5-6
constexpr BYTE kQuoteOpen = 0xE6;      // dots 2-3-6
constexpr BYTE kQuoteClose = 0xF4;     // dots 3-5-6
constexpr BYTE kParen = 0xF6;          // dots 2-3-5-6
constexpr BYTE kBracket = 0xE4;        // dots 3-6
constexpr BYTE kDot3 = 0x84;
constexpr BYTE kKanaAfterLatin = 0xE8; // dots 4-6: kana follow a Latin word
}  // namespace kana_cell

// ---- Romaji ------------------------------------------------------------------
// roomaji.dat: 39 rows of 5 entries (vowels a i u e o) of 4 bytes.
constexpr int kRomajiRows = 39;
constexpr int kRomajiVowels = 5;
constexpr std::size_t kRomajiFileSize = kRomajiRows * kRomajiVowels * 4;  // 780

// A letter gives either a kana at once or a pending consonant row.
struct RomajiLetter {
    const char* kana;  // written at once when not null
    int row;           // else the row that becomes pending (0: nothing)
};
extern const RomajiLetter kRomajiLetters[26];

// NABCC table: the ASCII character of dot pattern p at index p - 1.
constexpr std::size_t kNabccFileSize = 64;
