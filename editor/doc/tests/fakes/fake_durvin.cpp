// A stand-in for the braille-to-kana library, for the binding's tests: every
// export the binding needs, answering with fixed values.
#include <cstring>

#include "libs/durvin/durvin_exports.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT int DurvinInit() { return 0; }
EXPORT int DurvinGetInitError() { return 0; }
EXPORT int DurvinGetErrorMessage(int code, char* buffer, unsigned size) {
    if (code != 7) return 0;
    if (!buffer) return 5;
    if (size < 5) return -1;
    std::memcpy(buffer, "fake", 5);
    return 1;
}
EXPORT int DurvinKanaToKanji(const char* kana, char* out, BrailleSettings*) {
    std::strcpy(out, kana);
    return 0;
}
EXPORT int DurvinNabccToKana(const char*, char* out, BrailleSettings*) {
    out[0] = 0;
    return 0;
}
EXPORT int DurvinNabccToKanji(const char*, char* out, BrailleSettings*) {
    out[0] = 0;
    return 0;
}
EXPORT int DurvinTavToKana(const unsigned char* cells, char* out, BrailleSettings*) {
    out[0] = cells[0] == 0x81 ? 'A' : '?';
    out[1] = 0;
    return 0;
}
#ifndef FAKE_WITHOUT_RAVKEL_INFO
EXPORT int DurvinGetRavkelInfo(BrailleSettings* settings) {
    settings->nEnglishMode = 5;
    settings->nStartLanguage = 1;
    return 0;
}
#endif
