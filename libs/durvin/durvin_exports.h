// The exported functions of the loadable module `Durvin` (braille and NABCC
// text to kana and kanji-kana text), as the bindings see them.
#pragma once

#include "libs/fensil/braille_settings.h"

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
