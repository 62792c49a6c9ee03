// What the program's input method makes of typed keys before any conversion:
// romaji letters turned into kana as they are typed, and the forms a text
// takes in each character type (hiragana, katakana, half-width katakana,
// full-width and half-width letters). Texts are Shift-JIS.
#pragma once

#include <string>
#include <vector>

#include "platform/core/types.h"

namespace plat::ime {

// Character types: the low four bits of the conversion mode.
inline constexpr DWORD kTypeHalfLetters = 0;
inline constexpr DWORD kTypeHalfKatakana = 3;
inline constexpr DWORD kTypeFullLetters = 8;
inline constexpr DWORD kTypeHiragana = 9;
inline constexpr DWORD kTypeKatakana = 11;

// Whether romaji typing applies in the type (the kana types).
bool IsKanaType(DWORD type);

// One romaji step: what typing made (hiragana, and letters that made no
// kana, as ASCII) and the letters still waiting for more.
struct RomajiStep {
    std::string made;
    std::string pending;
    bool operator==(const RomajiStep&) const = default;
};

// Whether `c` continues the romaji letters `pending`: any letter does, and
// the apostrophe of "n'".
bool TakesRomaji(const std::string& pending, char c);
// Types `c` after the waiting letters `pending`. Letters keep the case they
// were typed in; a doubled consonant gives "っ", an "n" before a consonant
// "ん".
RomajiStep FeedRomaji(const std::string& pending, char c);
// The waiting letters when typing them ends: a lone "n" is "ん", other
// letters stay letters.
std::string FlushRomaji(const std::string& pending);

// A typed ASCII character that is not romaji, as the kana types write it:
// "-" "ー", "," "、", "." "。", "[" "「", "]" "」", "/" "・", "\" "￥"; any
// other character stays ASCII (InType widens it).
std::string KanaPunctuation(char c);

// Kana input: the kana of a key of the Japanese keyboard's kana layout, by
// the key's scan code, in hiragana (Shift-JIS). With Shift the keys that
// hold a small kana, を, 「」, 、 。 or ・ give that; the others give their
// kana as without it. The voiced and semi-voiced marks come as "゛" and
// "゜", the long-vowel key as "ー". Empty for a key with no kana.
std::string KanaOfKey(unsigned scan, bool shift);
// A full-width kana (hiragana or katakana, Shift-JIS) with a voiced ("゛")
// or semi-voiced ("゜") mark typed after it, as one character: が for か
// and ゛, ヴ for ウ and ゛, ぱ for は and ゜. Empty when they stay two
// characters (Shift-JIS has no hiragana ゔ: う and ゛ stay apart).
std::string WithVoicingMark(const std::string& kana, const std::string& mark);

// `text` (hiragana, the marks above, ASCII) in a character type: hiragana
// stays or becomes katakana (う゛ ヴ) or half-width katakana (が ｶﾞ); ASCII
// becomes full-width in the full-width types.
std::string InType(const std::string& text, DWORD type);

// The full-width form of a half-width katakana or punctuation mark
// (U+FF61-U+FF9D), 0 for any other character.
char16_t FullFormOfHalfKana(char16_t c);

// The characters of a Shift-JIS text, each one or two bytes.
std::vector<std::string> SplitChars(const std::string& text);

}  // namespace plat::ime
