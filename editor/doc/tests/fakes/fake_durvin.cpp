// A stand-in for the braille-to-kana library, for the binding's and the
// converted copy's tests: every export the binding needs, answering with
// fixed values. A test that opens this same module can install a hook that
// each conversion runs first; a non-zero result of the hook is returned.
#include <cstring>

#include "libs/durvin/durvin_exports.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

int (*g_hook)(void*) = nullptr;
void* g_context = nullptr;

int RunHook() { return g_hook ? g_hook(g_context) : 0; }

}  // namespace

EXPORT void FakeDurvinSetHook(int (*hook)(void*), void* context) {
    g_hook = hook;
    g_context = context;
}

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
    out[0] = 0;
    if (int result = RunHook()) return result;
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
    out[0] = 0;
    if (int result = RunHook()) return result;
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
