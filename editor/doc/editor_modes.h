// Named values of the editor's small settings: the eight input methods and
// the questions asked of them, the input families and the beeps. The numbers
// are those stored in the settings and passed between the application, the
// view and the dialogs. The bits of the voice setting byte are the speech
// engine's level bits (editor/speech/speech_engine.h).
#pragma once

// ---- Input methods (the setting InputMode, 0-7) ------------------------------
// Three families of three hands each; the full keyboard has no hands but
// direct and romaji entry.
enum InputMethod : int {
    kMethodPerkinsBoth = 0,
    kMethodPerkinsRight = 1,
    kMethodPerkinsLeft = 2,
    kMethodLightBoth = 3,
    kMethodLightRight = 4,
    kMethodLightLeft = 5,
    kMethodFullDirect = 6,
    kMethodFullRomaji = 7,
};
constexpr int kInputMethodCount = 8;
constexpr int kHandsPerFamily = 3;

// Input families (bits 6-7 of the translator's mode word).
enum KeyFamily : int { kFamilyPerkins = 0, kFamilyLightBrailler = 1, kFamilyFullKeyboard = 2 };

// Chords are typed as six-key braille (methods 0-5).
constexpr bool IsSixKeyMethod(int method) { return method < kMethodFullDirect; }
// Characters are typed on the full keyboard (methods 6 and 7).
constexpr bool IsFullKeyMethod(int method) { return method >= kMethodFullDirect; }
constexpr bool IsRomajiMethod(int method) { return method == kMethodFullRomaji; }
constexpr bool IsFullDirectMethod(int method) { return method == kMethodFullDirect; }
// The family types chords (Perkins or light-brailler style).
constexpr bool IsSixKeyFamily(int family) { return family == kFamilyPerkins || family == kFamilyLightBrailler; }
constexpr int FamilyOfMethod(int method) { return method / kHandsPerFamily; }
constexpr int HandOfMethod(int method) { return method % kHandsPerFamily; }

// ---- Beeps (CTavApp::PlayBeep) ----------------------------------------------
namespace beep {
// Sound ids.
constexpr int kNotice = 0;     // notice; also played for a blank cell
constexpr int kError = 1;      // a refused key or command
constexpr int kWordMoved = 2;  // a word moved to another line by wrapping
constexpr int kLineEnd = 3;    // the cursor reached the line-end warning column
constexpr int kNoReading = 4;  // a detailed character reading gave nothing
// Kinds: played at once or waited for.
constexpr int kAtOnce = 0;
constexpr int kWaitEnd = 1;
}  // namespace beep
