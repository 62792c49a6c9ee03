// A stand-in reading library that gives the text itself as its reading.
#include "libs/ravkel/ravkel_exports.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT int RavkelInit(int) { return 0; }
EXPORT int RavkelKanjiToKana(RavkelParams* params) {
    params->reading = params->text;
    return 0;
}
