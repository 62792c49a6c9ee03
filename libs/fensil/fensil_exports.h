// The exported functions of the loadable module `Fensil`, as the bindings see
// them: C names, bound by name at run time.
#pragma once

#include "libs/fensil/braille_settings.h"

// Error codes of the exports.
constexpr int kFensilOk = 0;
constexpr int kFensilBadKana = 128;
constexpr int kFensilBadSettings = 129;
constexpr int kFensilBadBuffer = 131;
constexpr int kFensilBufferSmall = 132;
constexpr int kFensilNoResult = 133;
constexpr int kFensilBadLine = 134;
constexpr int kFensilNotReady = 256;
constexpr int kFensilLineBytes = 64;
constexpr int kFensilLines = 64;

// The last byte of a line that ends a paragraph or a page. Eight-dot output
// uses every byte from 0x01 up for cells (ぬ is 0x0D, や 0x0C), so there the
// ends are the two bytes no cell can be: dot 8 alone and dots 7-8 alone.
constexpr unsigned char kFensilParagraphEnd = 0x0D;
constexpr unsigned char kFensilPageEnd = 0x0C;
constexpr unsigned char kFensilEightDotParagraphEnd = 0x80;
constexpr unsigned char kFensilEightDotPageEnd = 0xC0;

extern "C" {
using FensilInitFn = int (*)();
using FensilGetInitErrorFn = int (*)();
using FensilGetErrorMessageFn = int (*)(int code, char* buffer, unsigned size);
using FensilGetMaxEditLineFn = int (*)();
using FensilGetMaxColFn = int (*)();
using FensilGetMaxLineFn = int (*)();
using FensilKanaToBrailleFn = int (*)(char16_t* kana, BrailleSettings* settings, unsigned settingsSize,
                                      int* lines);
using FensilGetBrailleBufferFn = int (*)(char* destination, unsigned size, int line);
}
