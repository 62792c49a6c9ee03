#include "editor/speech/speech_markup.h"

#include <cstdio>

#include "editor/speech/speech_engine.h"
#include "platform/core/sjis.h"

namespace {

struct NamedChar {
    char c;
    const char* name;
};
constexpr NamedChar kNamedChars[] = {
    {'"', " ﾀﾞﾌﾞﾙｺｰﾃｰｼｮﾝ "}, {'\'', " ｺｰﾃｰｼｮﾝ "}, {'/', " ｽﾗｯｼｭ "},
    {'<', " ｼｮｰﾅﾘ "},        {'=', " ｲｺｰﾙ "},     {'>', " ﾀﾞｲﾅﾘ "},
};

std::string ToUtf8(const std::string& sjis) {
    if (auto whole = plat::Cp932ToUtf8(sjis)) return *whole;
    // A byte the code page does not know is left out rather than losing the
    // whole utterance.
    std::string out;
    for (std::size_t i = 0; i < sjis.size();) {
        std::size_t n = plat::IsSjisLeadByte(static_cast<unsigned char>(sjis[i])) && i + 1 < sjis.size() ? 2 : 1;
        if (auto part = plat::Cp932ToUtf8(sjis.substr(i, n))) out += *part;
        i += n;
    }
    return out;
}

}  // namespace

std::string SsmlBody(const char* text, bool namesForMarkup) {
    std::string sjis;
    for (std::size_t i = 0; text[i] != '\0'; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (plat::IsSjisLeadByte(c) && text[i + 1] != '\0') {
            sjis += text[i];
            sjis += text[++i];
            continue;
        }
        if (text[i] == kPauseMarker && text[i + 1] != '\0') {
            char pause[40];
            std::snprintf(pause, sizeof pause, "<break time=\"%ums\"/>",
                          static_cast<unsigned>(static_cast<unsigned char>(text[++i])) * 10);
            sjis += pause;
            continue;
        }
        const NamedChar* named = nullptr;
        if (namesForMarkup) {
            for (const NamedChar& n : kNamedChars) {
                if (n.c == text[i]) named = &n;
            }
        }
        if (named) {
            sjis += named->name;
        } else if (c == '&') {
            sjis += "&amp;";
        } else if (c == '<') {
            sjis += "&lt;";
        } else if (c == '>') {
            sjis += "&gt;";
        } else if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            sjis += ' ';  // not allowed in marked-up text at all
        } else {
            sjis += text[i];
        }
    }
    return ToUtf8(sjis);
}
