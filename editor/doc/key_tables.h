// Constants of braille key entry: the mode word's bits, the input methods, the
// key functions with their built-in positions, and the keys with fixed roles.
#pragma once

#include <cstdint>

#include "editor/doc/editor_modes.h"
#include "platform/core/types.h"

// ---- The mode word (m_Mode) -------------------------------------------------
namespace tenji_mode {
constexpr DWORD kNoHandSwitch = 0x1;     // one-hand switching keys are off
constexpr DWORD kOneHand = 0x2;
constexpr DWORD kLeftHand = 0x4;         // with kOneHand
constexpr DWORD kCharKindMask = 0x18;    // character kind of chord output
constexpr DWORD kKindBraille = 0x00;
constexpr DWORD kKindKanaBraille = 0x08;
constexpr DWORD kKindKana = 0x10;
constexpr DWORD kNabcc = 0x20;           // chords give NABCC characters
constexpr DWORD kFamilyMask = 0xC0;
constexpr int kFamilyShift = 6;
constexpr DWORD kConcave = 0x100;        // mirror display; also a kana option
constexpr DWORD kRomaji = 0x200;
constexpr DWORD kSpaceCallsWord = 0x400; // space chords call words
constexpr int kStateShift = 11;
constexpr DWORD kStateMask = 0x7F800;    // kana conversion state, 0-18
constexpr DWORD kReading = 1u << 20;     // indicator cells write nothing
constexpr DWORD kLatinOption = 1u << 23;     // kana conversion option: Latin letters
constexpr DWORD kLatinByCommand = 1u << 24;  // Latin letters set by a command
constexpr DWORD kLatinHeld = kLatinOption | kLatinByCommand;  // closing quote keeps Latin
constexpr DWORD kNumberSignBlank = 1u << 25;  // number sign inside digits reads as a blank
constexpr int kCharKindShift = 3;

// The input family (KeyFamily) of a mode word.
constexpr int FamilyOf(DWORD mode) { return static_cast<int>((mode & kFamilyMask) >> kFamilyShift); }
// The character kind of chord output (0 braille, 1 kana braille, 2 kana).
constexpr int CharKindOf(DWORD mode) { return static_cast<int>((mode & kCharKindMask) >> kCharKindShift); }
// `mode` with its character kind replaced by kind 0-3.
constexpr DWORD WithCharKind(DWORD mode, int kind) {
    return (mode & ~kCharKindMask) | ((static_cast<DWORD>(kind) << kCharKindShift) & kCharKindMask);
}
// `mode` with its input family replaced by family 0-3.
constexpr DWORD WithFamily(DWORD mode, int family) {
    return (mode & ~kFamilyMask) | ((static_cast<DWORD>(family) << kFamilyShift) & kFamilyMask);
}
// `mode` with `bits` set when `on`, else cleared.
constexpr DWORD WithBits(DWORD mode, DWORD bits, bool on) { return on ? (mode | bits) : (mode & ~bits); }
}  // namespace tenji_mode

// Input families (mode bits 6-7) are KeyFamily of editor_modes.h.

// The eight input methods of the settings and what each sets in the mode word.
struct InputMethodBits {
    int family;
    int oneHand;   // -1: kept as it is
    int leftHand;  // -1: kept
    int romaji;    // -1: kept
};
extern const InputMethodBits kInputMethods[8];

// Returns `mode` with the bits of input method 0-7 applied; other methods
// leave it unchanged.
DWORD ApplyInputMethod(DWORD mode, int method);

// ---- Keys -------------------------------------------------------------------

constexpr int kKeyPositions = 69;    // entries of the scan-code table
constexpr int kKeyFunctions = 30;    // entries of one layout of the key map
constexpr int kLayouts = 2;          // Perkins style, light-brailler style

// Key functions of a layout.
enum KeyFunction {
    kFnDot1 = 0,           // 0-5: dots 1-6
    kFnZeroDotLeft = 6,
    kFnZeroDotRight = 7,
    kFnSwitchLeft = 8,
    kFnSwitchRight = 9,
    kFnCursorRight = 10,   // 10-18: command keys
    kFnCursorLeft = 11,
    kFnMoveToCell = 19,    // 19-29: move to cell 1, 5, 9, ... 41
};
constexpr int kCommandFunctions = 9;
extern const int kCommandFunctionCodes[kCommandFunctions];  // codes of functions 10-18

// Key positions with a role in every input method.
constexpr int kPosSecondSpace = 48;
constexpr int kPosSpaceBar = 49;
constexpr int kPosFirstSpaces[3] = {49, 50, 59};
constexpr int kPosLineEnd = 68;
constexpr int kFixedDotPositions[6] = {55, 52, 51, 56, 57, 62};  // dots 1-6
constexpr int kFixedCommands = 6;
constexpr int kFixedCommandPositions[kFixedCommands] = {54, 53, 66, 61, 58, 60};
// The fixed command keys give the first six codes of kCommandFunctionCodes.

// Command codes that the translator itself produces.
constexpr BYTE kCodeLineEnd = 1;
constexpr BYTE kCodeCursorRight = 8;   // the pair code that marks the held cursor-right key
constexpr BYTE kCodeCursorLeft = 2;    // the same for cursor left
constexpr BYTE kCodeMoveToCell = 0x80; // plus 4 x (function - 19)

// The factory key map: a key position for each function of each layout.
extern const std::int32_t kBuiltInKeyMap[kLayouts][kKeyFunctions];

// What the key-position dialog reads aloud for each key function.
extern const char* const kKeyFunctionNames[kKeyFunctions];

// Header of the key map files.
constexpr BYTE kKeyMapHeader[4] = {0x1A, 0x01, 0x00, 0x1E};
constexpr int kKeyMapFileSize = 4 + kLayouts * kKeyFunctions * 4;
