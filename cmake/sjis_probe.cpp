// Prints the bytes of a few literals that the programs hold, one line each,
// so that the clang build's copy and the GCC build can be compared byte for
// byte (the test sjis_literals_match of the clang build).
#include <cstdio>
#include <cstring>
#include <string>

#define TITLE "点字エディタ"

namespace {

struct Text {
    const char* what;
    std::string bytes;
};

const char kChar = 'a';

const Text kTexts[] = {
    {"kana", "ひらがな カタカナ"},
    {"kanji with 0x5C and 0x7C trail bytes", "表示 ソフト 能力 十"},
    {"half-width katakana", "ｼﾘｱﾙ ﾎﾟｰﾄﾉ ｼｮｷｶﾆ ｼｯﾊﾟｲｼﾏｼﾀ"},
    {"code page 932 symbols", "～∥－￢①髙"},
    {"hex and octal digits after a character", "ア1F\x41" "ー7" "漢0"},
    {"escapes between characters", "\t漢\\字\"\n"},
    {"joined literals and a macro", "あ" "い" TITLE},
    {"a message of the suite", "警告:  %s でエラーが発生しました。\n%s\nPort: %d\nCODE:%04X"},
    {"embedded zero", std::string("前\0後", 5)},
};

void Print(const char* what, const void* data, std::size_t size) {
    std::printf("%s:", what);
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) std::printf(" %02X", p[i]);
    std::printf("\n");
}

}  // namespace

int main() {
    for (const Text& t : kTexts) Print(t.what, t.bytes.data(), t.bytes.size());
    Print("character", &kChar, 1);
    // Literals of the other encodings stay as they are in both builds.
    const char16_t utf16[] = u"ア表";
    Print("UTF-16 literal", utf16, sizeof utf16);
    const char8_t utf8[] = u8"ア表";
    Print("UTF-8 literal", utf8, sizeof utf8);
    return 0;
}
