// The user dictionaries of the kanji-to-kana reading in their Shift-JIS file
// forms: enumerated entry by entry (optionally by a key prefix) and rebuilt
// from a word list; with the Shift-JIS character classes and code arithmetic
// the files are indexed by.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <string>

namespace lom {

// The seven dictionaries.
enum UserDicKind {
    kDicKanji = 0,     // "RAVKEL_KWA.DIC"
    kDicHiragana = 1,  // "RAVKEL_HIR.DIC"
    kDicKatakana = 2,  // "RAVKEL_KAT.DIC"
    kDicPrefix = 3,    // "SETTOU.DIC"
    kDicSuffix = 4,    // "SETUBI.DIC"
    kDicNumeral = 5,   // "SUUSHI.DIC"
    kDicEnglish = 6,   // "RAVKEL_EIJ.DIC"
};

// A word handed to the writers.
struct CUserDicWord {
    std::string key;
    std::string reading;
    std::int32_t value1 = 0;
    std::int32_t value2 = 0;
};

// The callback of the enumeration: (key, reading) → nonzero to go on.
using UserDicCallback = std::function<int(const std::string& key, const std::string& reading)>;

// Calls `callback` for the entries of a dictionary, or for those whose key
// begins with `filter` (null for all). Returns the number of calls that
// answered nonzero; -1 when the folder or file cannot be opened; -2 for a
// missing callback, an empty filter, a kind outside 0-6 or a filter that does
// not fit the kind; -3 when an indexed file's index cannot be read.
int EnumUserDic(int kind, const std::string* filter, const UserDicCallback& callback);

// Rebuilds a dictionary from the words, taken from the tail of the list (and
// removed): a list in ascending key order gives the descending order the
// files keep. Words that do not fit the kind, whose index slot the file does
// not have, or whose entry is longer than 127 bytes are left out. Returns the
// entries written; -1 for a kind outside 0-6, -2 when the folder cannot be
// found or the temporary file cannot be made, -3 when writing fails, -4 when
// the finished file cannot take the old one's place (the old one stays).
int WriteUserDic(int kind, std::list<CUserDicWord>& words);

// The file name of a kind; empty outside 0-6.
std::string UserDicFileName(int kind);

// ---- Shift-JIS routines -------------------------------------------------------------

bool IsSjisLeadByte(unsigned char byte);
// Class of the character at `text`: 1 blank, 2 upper-case, 3 lower-case, 4
// half-width katakana, 5 double-byte (all of them without `detail`), 6
// full-width symbol, 7 hiragana, 8 katakana, 9/10 full-width upper/lower
// case, 11 full-width digit, 12 ideographic space, 13 lead 0xF0-0xFC, 14 CR
// or LF, 15 FF, 16 TAB, 17 digit, 0 any other byte, -1 the text's end.
int ClassifySjisChar(const char* text, bool detail);
std::uint16_t SjisToJis(std::uint16_t code);
std::uint16_t SjisPairToJis(const unsigned char* bytes);
int JisKanjiIndex(int jis);
int HiraganaWordIndex(const char* text);
int KatakanaWordIndex(const char* text);
int EnglishWordIndex(const char* text);
// Every byte up to the terminating 0 as its complement.
void InvertText(std::string& text);

}  // namespace lom
