// The reading of a kanji that stands before its okurigana, chosen by the
// kana after it and sometimes by the characters before it.
#pragma once

#include <string>

namespace ravkel {

// Reading of text[p] alone when one of its rules holds (true), else false
// with out untouched. Characters before the start of the text count as absent.
// adjective, when given, tells whether the rule read an adjective's stem.
bool ReadKanjiBeforeOkurigana(const std::u16string& text, std::size_t p, std::u16string& out,
                              bool* adjective = nullptr);

// The kanji the rules are kept for: whether one is, how many, the i-th in
// code order, and whether a kanji has at least one rule.
bool IsOkuriganaKey(char16_t kanji);
std::size_t OkuriganaKeyCount();
char16_t OkuriganaKey(std::size_t i);
bool HasOkuriganaRules(char16_t kanji);

}  // namespace ravkel
