#include "editor/doc/key_tables.h"

const InputMethodBits kInputMethods[8] = {
    {kFamilyPerkins, 0, 0, -1},        // 0 Perkins style, both hands
    {kFamilyPerkins, 1, 0, -1},        // 1 Perkins style, right hand
    {kFamilyPerkins, 1, 1, -1},        // 2 Perkins style, left hand
    {kFamilyLightBrailler, 0, 0, -1},  // 3 light-brailler style, both hands
    {kFamilyLightBrailler, 1, 0, -1},  // 4 light-brailler style, right hand
    {kFamilyLightBrailler, 1, 1, -1},  // 5 light-brailler style, left hand
    {kFamilyFullKeyboard, -1, -1, 0},  // 6 full keyboard, direct
    {kFamilyFullKeyboard, -1, -1, 1},  // 7 full keyboard, romaji
};

namespace {
DWORD SetBit(DWORD mode, DWORD bit, int value) {
    if (value < 0) return mode;
    return value ? (mode | bit) : (mode & ~bit);
}
}  // namespace

DWORD ApplyInputMethod(DWORD mode, int method) {
    if (method < 0 || method >= kInputMethodCount) return mode;
    const InputMethodBits& m = kInputMethods[method];
    mode = tenji_mode::WithFamily(mode, m.family);
    mode = SetBit(mode, tenji_mode::kOneHand, m.oneHand);
    mode = SetBit(mode, tenji_mode::kLeftHand, m.leftHand);
    return SetBit(mode, tenji_mode::kRomaji, m.romaji);
}

// cursor right, cursor left, up, down, delete previous, delete, tab, escape, line end
const int kCommandFunctionCodes[kCommandFunctions] = {8, 2, 18, 36, 64, 16, 21, 32, 65};

// Key positions count the character keys of the Japanese keyboard row by row:
// 0-12 "1".."\", 13-24 "Q".."[", 25-36 "A".."]", 37-47 "Z".."_".
const std::int32_t kBuiltInKeyMap[kLayouts][kKeyFunctions] = {
    // Perkins style: F D S J K L, A ;, W O, G H U T E I R Q Y, Z X C V B N M , . / _
    {28, 27, 26, 31, 32, 33, 25, 34, 14, 21, 29, 30, 19, 17, 15,
     20, 16, 13, 18, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47},
    // light-brailler style: O K M E F V, A ;, R I, B N J G C L P W H, 1 2 3 4 5 6 7 8 9 0 -
    {21, 32, 43, 15, 28, 40, 25, 34, 16, 20, 41, 42, 31, 29, 39,
     33, 22, 14, 30, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
};

const char* const kKeyFunctionNames[kKeyFunctions] = {
    "1ﾉ ﾃﾝ", "2ﾉ ﾃﾝ", "3ﾉ ﾃﾝ", "4ﾉ ﾃﾝ", "5ﾉ ﾃﾝ", "6ﾉ ﾃﾝ",
    "ﾋﾀﾞﾘ 0ﾉ ﾃﾝ", "ﾐｷﾞ 0ﾉ ﾃﾝ",
    "ﾋﾀﾞﾘ ｶﾀﾃ ｷﾘｶｴ", "ﾐｷﾞ ｶﾀﾃ ｷﾘｶｴ",
    "ﾐｷﾞ ｶｰｿﾙ", "ﾋﾀﾞﾘ ｶｰｿﾙ", "ｳｴ ｶｰｿﾙ", "ｼﾀ ｶｰｿﾙ",
    "ﾏｴ 1ﾓｼﾞ ｻｸｼﾞｮ", "1ﾓｼﾞ ｻｸｼﾞｮ", "ﾀﾌﾞ", "ｴｽｹｰﾌﾟ", "ｷﾞｮｰﾏﾂ ｲﾄﾞｰ",
    "1ﾏｽﾒﾆ ｲﾄﾞｰ", "5ﾏｽﾒﾆ ｲﾄﾞｰ", "9ﾏｽﾒﾆ ｲﾄﾞｰ", "13ﾏｽﾒﾆ ｲﾄﾞｰ", "17ﾏｽﾒﾆ ｲﾄﾞｰ",
    "21ﾏｽﾒﾆ ｲﾄﾞｰ", "25ﾏｽﾒﾆ ｲﾄﾞｰ", "29ﾏｽﾒﾆ ｲﾄﾞｰ", "33ﾏｽﾒﾆ ｲﾄﾞｰ", "37ﾏｽﾒﾆ ｲﾄﾞｰ",
    "41ﾏｽﾒﾆ ｲﾄﾞｰ",
};
