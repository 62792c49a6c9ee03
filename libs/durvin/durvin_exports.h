// The exported functions of the loadable module `Durvin` (braille and NABCC
// text to kana and kanji-kana text), as the bindings see them.
#pragma once

#include <cstddef>

#include "libs/fensil/braille_settings.h"

// The output room of the conversions. The exports take no output size: the
// caller gives at least the room named here for the length of its input
// (strlen, in bytes), terminating zero included, and the library never
// writes more. A text that would need more is cut at a whole character and
// the call returns kDurvinOutputCut.
//
// Braille to kana (DurvinTavToKana, DurvinNabccToKana): one input byte is one
// cell, and the longest thing a cell can stand for is an English grade 2
// wordsign, a dictionary word of at most kDurvinGrade2WordChars letters, with
// the blank that parts it from the next word; in full width every character
// is two bytes.
inline constexpr std::size_t kDurvinGrade2WordChars = 19;
inline constexpr std::size_t kDurvinBytesPerCell = 2 * (kDurvinGrade2WordChars + 1);
constexpr std::size_t DurvinKanaRoom(std::size_t cells) { return kDurvinBytesPerCell * cells + 1; }

// Kana to kanji-kana text (DurvinKanaToKanji): every byte of kana becomes at
// most one full-width character, two bytes.
constexpr std::size_t DurvinKanjiRoom(std::size_t kanaBytes) { return 2 * kanaBytes + 1; }

// NABCC text to kanji-kana text (DurvinNabccToKanji): the kanji of the kana
// of the text.
constexpr std::size_t DurvinNabccKanjiRoom(std::size_t nabccBytes) {
    return DurvinKanjiRoom(DurvinKanaRoom(nabccBytes) - 1);
}

// A conversion's result when its text did not fit its room.
inline constexpr int kDurvinOutputCut = 258;

extern "C" {
using DurvinInitFn = int (*)();
using DurvinGetInitErrorFn = int (*)();
using DurvinGetErrorMessageFn = int (*)(int code, char* buffer, unsigned size);
using DurvinKanaToKanjiFn = int (*)(const char* kana, char* out, BrailleSettings* settings);
using DurvinNabccToKanaFn = int (*)(const char* nabcc, char* out, BrailleSettings* settings);
using DurvinNabccToKanjiFn = int (*)(const char* nabcc, char* out, BrailleSettings* settings);
using DurvinTavToKanaFn = int (*)(const unsigned char* cells, char* out, BrailleSettings* settings);
using DurvinGetRavkelInfoFn = int (*)(BrailleSettings* settings);
}
