// A reading library that reads like the real one but fails on any line
// holding "〓", for the engine's tests of a line left unread.
#include <string>

#include "libs/ravkel/ravkel_exports.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {
std::u16string g_reading;
}

EXPORT int RavkelInit(int mode) { return mode == 1 ? 0 : 9; }

// Reads kana as they stand; kanji are not read at all (a test writes its
// source in kana and ASCII). A line with "〓" fails.
EXPORT int RavkelKanjiToKana(RavkelParams* params) {
    std::u16string text = params->text ? params->text : u"";
    if (text.find(u'〓') != std::u16string::npos) {
        params->reading = nullptr;
        return 5;
    }
    g_reading = text;
    params->reading = g_reading.c_str();
    return 0;
}
