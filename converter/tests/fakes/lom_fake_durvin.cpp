// A braille-to-kana library whose kana-to-kanji conversion fails on any line
// holding "ﾃ", for the engine's tests of a line left unconverted. Braille to
// kana reads only the cells of a few kana.
#include <cstring>
#include <string>

#include "libs/durvin/durvin_exports.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT int DurvinInit() { return 0; }
EXPORT int DurvinGetInitError() { return 0; }
EXPORT int DurvinGetErrorMessage(int, char* buffer, unsigned size) {
    static const char kText[] = "fake";
    if (!buffer) return sizeof kText;
    if (size < sizeof kText) return -1;
    std::memcpy(buffer, kText, sizeof kText);
    return 1;
}
// Kana to "kanji": the kana in brackets, so that a test sees the line went through.
EXPORT int DurvinKanaToKanji(const char* kana, char* out, BrailleSettings*) {
    std::string text = kana;
    if (text.find("ﾃ") != std::string::npos) return 7;
    text = "[" + text + "]";
    std::memcpy(out, text.c_str(), text.size() + 1);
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
// ⠁ ｱ, ⠃ ｲ, ⠞ ﾃ, the blank; anything else "?".
EXPORT int DurvinTavToKana(const unsigned char* cells, char* out, BrailleSettings*) {
    std::string text;
    for (const unsigned char* c = cells; *c; ++c) {
        if (*c == 0x81)
            text += "ｱ";
        else if (*c == 0x83)
            text += "ｲ";
        else if (*c == 0x9E)
            text += "ﾃ";
        else if (*c == 0x20)
            text += " ";
        else if (*c == 0x0D || *c == 0x0C)
            break;
        else
            text += "?";
    }
    std::memcpy(out, text.c_str(), text.size() + 1);
    return 0;
}
