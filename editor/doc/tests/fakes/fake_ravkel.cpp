// A stand-in for the kanji-to-kana reading library, for the binding's tests.
#include "libs/ravkel/ravkel_exports.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT int RavkelInit(int mode) { return mode == 1 ? 0 : 9; }
EXPORT int RavkelKanjiToKana(RavkelParams* params) {
    static const char16_t kReading[] = u"ｶﾝｼﾞ";
    params->reading = kReading;
    params->cells[0] = 0x81;
    return 77;
}
