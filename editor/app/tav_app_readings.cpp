// What the editor says to tell characters and menu items apart: the names of
// the half-width characters, the description of one character, and the
// reading of each menu item by its path.
#include <cstddef>
#include <cstring>
#include <string>

#include "editor/app/tav_app.h"

extern const char* const kMenuReadings[];
extern const std::size_t kMenuReadingCount;

namespace {

const char* const kLetterWords[26] = {"ｱﾙﾌｧ", "ﾌﾞﾗﾎﾞｰ", "ﾁｬｰﾘｰ", "ﾃﾞﾙﾀ", "ｴｺｰ", "ﾌｫｸｽﾛｯﾄ", "ｺﾞﾙﾌ",
                                      "ﾎﾃﾙ", "ｲﾝﾃﾞｱ", "ｼﾞｭﾘｴｯﾄ", "ｷﾛﾜｯﾄ", "ﾘﾏ", "ﾏｲｸ", "ﾉﾍﾞﾝﾊﾞｰ",
                                      "ｵｽｶ", "ﾊﾟﾊﾟ", "ｹﾍﾞｯｸ", "ﾛﾐｵ", "ｻﾝﾁｬｺﾞ", "ﾀﾝｺﾞ", "ﾕﾆﾌｫｰﾑ",
                                      "ﾋﾞｸﾀ", "ｳｲｽｷｰ", "ｴｸｽﾚｲ", "ﾔﾝｷｰ", "ｾﾞﾌﾞﾗ"};

// The kana of the Japanese radiotelephony table, ｱ (0xB1) to ﾝ (0xDD).
const char* const kKanaWords[45] = {
    "ｱｻﾋ", "ｲﾛﾊ", "ｳｴﾉ", "ｴｲｺﾞ", "ｵｵｻｶ", "ｶﾜｾ", "ｷｯﾃ", "ｸｽﾘ", "ｹｼｷ", "ｺﾄﾞﾓ", "ｻｸﾗ", "ｼﾝﾌﾞﾝ",
    "ｽｽﾞﾒ", "ｾｶｲ", "ｿﾛﾊﾞﾝ", "ﾀﾊﾞｺ", "ﾁﾄﾞﾘ", "ﾂﾙｶﾒ", "ﾃｶﾞﾐ", "ﾄｰｷｮｰ", "ﾅｺﾞﾔ", "ﾆﾎﾝ", "ﾇﾏﾂﾞ",
    "ﾈｽﾞﾐ", "ﾉﾊﾗ", "ﾊｶﾞｷ", "ﾋｺｰｷ", "ﾌｼﾞｻﾝ", "ﾍｲﾜ", "ﾎｹﾝ", "ﾏｯﾁ", "ﾐｶﾝ", "ﾑｾﾝ", "ﾒｲｼﾞ", "ﾓﾐｼﾞ",
    "ﾔﾏﾄ", "ﾕﾐﾔ", "ﾖｼﾉ", "ﾗｼﾞｵ", "ﾘﾝｺﾞ", "ﾙｽﾊﾞﾝ", "ﾚﾝｹﾞ", "ﾛｰﾏ", "ﾜﾗﾋﾞ", "ｵｼﾏｲ"};

struct SymbolName {
    BYTE c;
    const char* name;
};
const SymbolName kSymbols[] = {
    {'!', "ｴｸｽｸﾗﾒｰｼｮﾝ"}, {'"', "ｺｰﾃｰｼｮﾝ"}, {'#', "ｼｬｰﾌﾟ"}, {'$', "ﾄﾞﾙ"}, {'%', "ﾊﾟｰｾﾝﾄ"},
    {'&', "ｱﾝﾄﾞ"}, {'\'', "ｱﾎﾟｽﾄﾛﾌｨ"}, {'(', "ｶｯｺ"}, {')', "ﾄｼﾞｶｯｺ"}, {'*', "ｱｽﾀﾘｽｸ"},
    {'+', "ﾌﾟﾗｽ"}, {',', "ｺﾝﾏ"}, {'-', "ﾏｲﾅｽ"}, {'.', "ﾋﾟﾘｵﾄﾞ"}, {'/', "ｽﾗｯｼｭ"}, {':', "ｺﾛﾝ"},
    {';', "ｾﾐｺﾛﾝ"}, {'<', "ｼｮｰﾅﾘ"}, {'=', "ｲｺｰﾙ"}, {'>', "ﾀﾞｲﾅﾘ"}, {'?', "ｸｴｽﾁｮﾝ"},
    {'@', "ｱｯﾄﾏｰｸ"}, {'[', "ｶｸｶｯｺ"}, {'\\', "ｴﾝﾏｰｸ"}, {']', "ﾄｼﾞｶｸｶｯｺ"}, {'^', "ﾍﾞｷｼﾞｮｰ"},
    {'_', "ｱﾝﾀﾞﾗｲﾝ"}, {'`', "ｱｸｻﾝｸﾞﾗｰﾌﾞ"}, {'{', "ﾁｭｰｶｯｺ"}, {'|', "ﾀﾃｾﾝ"}, {'}', "ﾄｼﾞﾁｭｰｶｯｺ"},
    {'~', "ｵｰﾊﾞﾗｲﾝ"}, {0xA1, "ｸﾃﾝ"}, {0xA2, "ｶｷﾞ"}, {0xA3, "ﾄｼﾞｶｷﾞ"}, {0xA4, "ﾄｰﾃﾝ"},
    {0xA5, "ﾅｶﾃﾝ"}, {0xB0, "ﾁｮｰｵﾝ"}, {0xDE, "ﾀﾞｸﾃﾝ"}, {0xDF, "ﾊﾝﾀﾞｸﾃﾝ"},
};

// The large kana of a small one (ｧ-ｫ, ｬ-ｮ, ｯ), or 0.
BYTE LargeKana(BYTE c) {
    static const BYTE kLarge[] = {0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xD4, 0xD5, 0xD6, 0xC2};  // ｱｲｳｴｵﾔﾕﾖﾂ
    return c >= 0xA7 && c <= 0xAF ? kLarge[c - 0xA7] : 0;
}

const char* KanaWord(BYTE kana) {
    if (kana == 0xA6) return "ｵﾜﾘ";  // ｦ
    return kana >= 0xB1 && kana <= 0xDD ? kKanaWords[kana - 0xB1] : nullptr;
}

const char* const kSmallKana2[] = {"ぁ", "ぃ", "ぅ", "ぇ", "ぉ", "っ", "ゃ", "ゅ", "ょ", "ゎ", "ァ", "ィ",
                                   "ゥ", "ェ", "ォ", "ッ", "ャ", "ュ", "ョ", "ヮ", "ヵ", "ヶ"};

}  // namespace

BOOL CTavApp::GetHalfCharName(BYTE c, std::string& name) {
    std::string body;
    if (c == ' ') {
        body = "ｽﾍﾟｰｽ";
    } else if (c >= 'A' && c <= 'Z') {
        body = std::string("ｵｵﾓｼﾞ ") + kLetterWords[c - 'A'] + "ﾉ " + static_cast<char>(c);
    } else if (c >= 'a' && c <= 'z') {
        body = std::string("ｺﾓｼﾞ ") + kLetterWords[c - 'a'] + "ﾉ " + static_cast<char>(c);
    } else if (c >= '0' && c <= '9') {
        body = std::string("ｽｰｼﾞﾉ ") + static_cast<char>(c);
    } else if (const char* word = KanaWord(c)) {
        body = std::string("ｶﾅ ") + word + "ﾉ " + static_cast<char>(c);
    } else if (const BYTE large = LargeKana(c)) {
        const std::string big(1, static_cast<char>(large));
        if (c <= 0xAB) body = std::string("ｶﾅ ｺﾓｼﾞ ") + KanaWord(large) + "ﾉ " + big;
        else body = std::string("ｶﾅ ") + KanaWord(large) + "ﾉ " + big + "ﾉ ｺﾓｼﾞﾉ " + big;
    } else {
        for (const SymbolName& s : kSymbols) {
            if (s.c == c) body = std::string("ｷｺﾞｰﾉ ") + s.name;
        }
    }
    if (body.empty()) return 0;
    name = "ﾊﾝｶｸ " + body;
    return 1;
}

std::string CTavApp::DescribeCharText(int mode, const std::string& text, bool* mustHear) {
    *mustHear = false;
    if (text.empty()) return std::string();
    const BYTE first = static_cast<BYTE>(text[0]);
    if (IsLeadByte(first) && text.size() >= 2) {
        const std::string ch = text.substr(0, 2);
        for (const char* small : kSmallKana2) {
            if (ch == small) {
                if (ch == "っ") return "ｺﾓｼﾞ  つ";
                if (ch == "ッ") return "ｺﾓｼﾞ  ツ";
                return "ｺﾓｼﾞ  " + ch;
            }
        }
        if (const char* reading = m_CharReading.Lookup(mode, ch.c_str())) {
            *mustHear = true;
            return reading;
        }
        return ch;
    }
    std::string name;
    if (mode == 1 && GetHalfCharName(first, name)) return name;
    switch (first) {
    case 0xB0: return "ﾁｮｰｵﾝ";
    case 0xDE: return "ﾀﾞｸﾃﾝ";
    case 0xDF: return "ﾊﾝﾀﾞｸﾃﾝ";
    case 0xAF: return "ｺﾓｼﾞ  ﾂ";
    default: break;
    }
    if (first >= 0xA7 && first <= 0xAE) return "ｺﾓｼﾞ  " + std::string(1, static_cast<char>(first));
    return std::string(1, static_cast<char>(first));
}

void CTavApp::DescribeChar(int mode, const char* text) {
    bool mustHear = false;
    const std::string said = DescribeCharText(mode, text ? text : "", &mustHear);
    if (said.empty()) return;
    if (mustHear) m_Speech.Speak(said.c_str(), 1);
    else m_Speech.SpeakMixed(said.c_str(), 0, 1, 0);
}

BOOL CTavApp::FindVMenu(const std::string& path, std::string& reading) {
    if (path.empty()) {
        WriteLog("CTavApp::FindVMenu(CString &szKey, CString &szVMenu) szKey None");
        return 0;
    }
    const std::string key = path + "]=";
    for (std::size_t i = 0; i < kMenuReadingCount; ++i) {
        if (std::strncmp(kMenuReadings[i], key.c_str(), key.size()) == 0) {
            reading = kMenuReadings[i] + key.size();
            return 1;
        }
    }
    WriteLog("CTavApp::FindVMenu(CString &szKey, CString &szVMenu) szKey No Hit");
    return 0;
}
