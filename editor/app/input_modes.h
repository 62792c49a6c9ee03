// Names and mode-word helpers of the editor's input settings, shared by the
// application's mode operations, the main frame's mode setters and the
// input-mode window.
#pragma once

#include "editor/doc/key_translator.h"
#include "platform/core/types.h"

// Spoken and displayed name of input method 0-7 ("" for others).
const char* InputMethodName(int method);
// Spoken name of input characters 0-2 ("ﾃﾝｼﾞ", "ｶﾅﾃﾝｼﾞ", "ｶﾅ").
const char* InputCharsName(int index);
// Entry of the character-mode lists for a character state of the mode word:
// 1 → 1, 4 → 2, 5 → 3, anything else → 0.
int CharModeEntry(int state);
// The input method the translator's mode word describes.
int MethodOfMode(DWORD mode);
// Sets the character state (0 kana, 1 digits, 4 small, 5 capital English
// letters) with the English bits of the mode word and the conversion flags
// that go with it; other states only set the state.
void SetCharModeState(CBrailleKeyTranslator& tenji, int state);
// The character state of a character-mode list entry (0-3).
inline int CharModeStateOfEntry(int entry) {
    static const int kStates[4] = {0, 1, 4, 5};
    return entry >= 0 && entry < 4 ? kStates[entry] : 0;
}
