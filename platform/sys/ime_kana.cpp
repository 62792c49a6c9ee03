#include "platform/sys/ime_kana.h"

#include <cctype>
#include <string_view>

#include "platform/core/sjis.h"

namespace plat::ime {

namespace {

// The romaji the input method reads, as the Japanese keyboards' input
// methods read them. Shift-JIS has no hiragana ヴ: "vu" is "う゛".
struct RomajiRule {
    const char* romaji;
    const char* kana;
};
// One row a consonant.
// clang-format off
constexpr RomajiRule kRomaji[] = {
    {"a", "あ"},     {"i", "い"},     {"u", "う"},     {"e", "え"},     {"o", "お"},
    {"ka", "か"},    {"ki", "き"},    {"ku", "く"},    {"ke", "け"},    {"ko", "こ"},
    {"kya", "きゃ"}, {"kyi", "きぃ"}, {"kyu", "きゅ"}, {"kye", "きぇ"}, {"kyo", "きょ"},
    {"ca", "か"},    {"ci", "し"},    {"cu", "く"},    {"ce", "せ"},    {"co", "こ"},
    {"qa", "くぁ"},  {"qi", "くぃ"},  {"qu", "く"},    {"qe", "くぇ"},  {"qo", "くぉ"},
    {"kwa", "くぁ"}, {"gwa", "ぐぁ"},
    {"ga", "が"},    {"gi", "ぎ"},    {"gu", "ぐ"},    {"ge", "げ"},    {"go", "ご"},
    {"gya", "ぎゃ"}, {"gyi", "ぎぃ"}, {"gyu", "ぎゅ"}, {"gye", "ぎぇ"}, {"gyo", "ぎょ"},
    {"sa", "さ"},    {"si", "し"},    {"su", "す"},    {"se", "せ"},    {"so", "そ"},
    {"shi", "し"},   {"sha", "しゃ"}, {"shu", "しゅ"}, {"she", "しぇ"}, {"sho", "しょ"},
    {"sya", "しゃ"}, {"syi", "しぃ"}, {"syu", "しゅ"}, {"sye", "しぇ"}, {"syo", "しょ"},
    {"za", "ざ"},    {"zi", "じ"},    {"zu", "ず"},    {"ze", "ぜ"},    {"zo", "ぞ"},
    {"ja", "じゃ"},  {"ji", "じ"},    {"ju", "じゅ"},  {"je", "じぇ"},  {"jo", "じょ"},
    {"jya", "じゃ"}, {"jyi", "じぃ"}, {"jyu", "じゅ"}, {"jye", "じぇ"}, {"jyo", "じょ"},
    {"zya", "じゃ"}, {"zyi", "じぃ"}, {"zyu", "じゅ"}, {"zye", "じぇ"}, {"zyo", "じょ"},
    {"ta", "た"},    {"ti", "ち"},    {"tu", "つ"},    {"te", "て"},    {"to", "と"},
    {"chi", "ち"},   {"tsu", "つ"},   {"cha", "ちゃ"}, {"chu", "ちゅ"}, {"che", "ちぇ"},
    {"cho", "ちょ"}, {"tya", "ちゃ"}, {"tyi", "ちぃ"}, {"tyu", "ちゅ"}, {"tye", "ちぇ"},
    {"tyo", "ちょ"}, {"cya", "ちゃ"}, {"cyi", "ちぃ"}, {"cyu", "ちゅ"}, {"cye", "ちぇ"},
    {"cyo", "ちょ"}, {"tsa", "つぁ"}, {"tsi", "つぃ"}, {"tse", "つぇ"}, {"tso", "つぉ"},
    {"tha", "てゃ"}, {"thi", "てぃ"}, {"thu", "てゅ"}, {"the", "てぇ"}, {"tho", "てょ"},
    {"twu", "とぅ"},
    {"da", "だ"},    {"di", "ぢ"},    {"du", "づ"},    {"de", "で"},    {"do", "ど"},
    {"dya", "ぢゃ"}, {"dyi", "ぢぃ"}, {"dyu", "ぢゅ"}, {"dye", "ぢぇ"}, {"dyo", "ぢょ"},
    {"dha", "でゃ"}, {"dhi", "でぃ"}, {"dhu", "でゅ"}, {"dhe", "でぇ"}, {"dho", "でょ"},
    {"dwu", "どぅ"},
    {"na", "な"},    {"ni", "に"},    {"nu", "ぬ"},    {"ne", "ね"},    {"no", "の"},
    {"nya", "にゃ"}, {"nyi", "にぃ"}, {"nyu", "にゅ"}, {"nye", "にぇ"}, {"nyo", "にょ"},
    {"nn", "ん"},    {"n'", "ん"},    {"xn", "ん"},
    {"ha", "は"},    {"hi", "ひ"},    {"hu", "ふ"},    {"he", "へ"},    {"ho", "ほ"},
    {"hya", "ひゃ"}, {"hyi", "ひぃ"}, {"hyu", "ひゅ"}, {"hye", "ひぇ"}, {"hyo", "ひょ"},
    {"fu", "ふ"},    {"fa", "ふぁ"},  {"fi", "ふぃ"},  {"fe", "ふぇ"},  {"fo", "ふぉ"},
    {"fyu", "ふゅ"},
    {"ba", "ば"},    {"bi", "び"},    {"bu", "ぶ"},    {"be", "べ"},    {"bo", "ぼ"},
    {"bya", "びゃ"}, {"byi", "びぃ"}, {"byu", "びゅ"}, {"bye", "びぇ"}, {"byo", "びょ"},
    {"pa", "ぱ"},    {"pi", "ぴ"},    {"pu", "ぷ"},    {"pe", "ぺ"},    {"po", "ぽ"},
    {"pya", "ぴゃ"}, {"pyi", "ぴぃ"}, {"pyu", "ぴゅ"}, {"pye", "ぴぇ"}, {"pyo", "ぴょ"},
    {"ma", "ま"},    {"mi", "み"},    {"mu", "む"},    {"me", "め"},    {"mo", "も"},
    {"mya", "みゃ"}, {"myi", "みぃ"}, {"myu", "みゅ"}, {"mye", "みぇ"}, {"myo", "みょ"},
    {"ya", "や"},    {"yu", "ゆ"},    {"ye", "いぇ"},  {"yo", "よ"},
    {"ra", "ら"},    {"ri", "り"},    {"ru", "る"},    {"re", "れ"},    {"ro", "ろ"},
    {"rya", "りゃ"}, {"ryi", "りぃ"}, {"ryu", "りゅ"}, {"rye", "りぇ"}, {"ryo", "りょ"},
    {"wa", "わ"},    {"wi", "うぃ"},  {"wu", "う"},    {"we", "うぇ"},  {"wo", "を"},
    {"wha", "うぁ"}, {"who", "うぉ"},
    {"va", "う゛ぁ"}, {"vi", "う゛ぃ"}, {"vu", "う゛"}, {"ve", "う゛ぇ"}, {"vo", "う゛ぉ"},
    {"vyu", "う゛ゅ"},
    {"xa", "ぁ"},    {"xi", "ぃ"},    {"xu", "ぅ"},    {"xe", "ぇ"},    {"xo", "ぉ"},
    {"la", "ぁ"},    {"li", "ぃ"},    {"lu", "ぅ"},    {"le", "ぇ"},    {"lo", "ぉ"},
    {"xtu", "っ"},   {"ltu", "っ"},   {"xtsu", "っ"},  {"ltsu", "っ"},
    {"xya", "ゃ"},   {"xyu", "ゅ"},   {"xyo", "ょ"},   {"lya", "ゃ"},   {"lyu", "ゅ"},
    {"lyo", "ょ"},   {"xwa", "ゎ"},   {"lwa", "ゎ"},   {"xka", "ヵ"},   {"lka", "ヵ"},
    {"xke", "ヶ"},   {"lke", "ヶ"},
};
// clang-format on

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

const RomajiRule* Exact(const std::string& low) {
    for (const RomajiRule& r : kRomaji)
        if (low == r.romaji) return &r;
    return nullptr;
}

// Whether some romaji is longer than `low` and begins with it.
bool Continues(const std::string& low) {
    for (const RomajiRule& r : kRomaji) {
        const std::string_view romaji(r.romaji);
        if (romaji.size() > low.size() && romaji.substr(0, low.size()) == low) return true;
    }
    return false;
}

bool IsVowel(char c) { return c == 'a' || c == 'i' || c == 'u' || c == 'e' || c == 'o'; }

// Half-width katakana U+FF61-U+FF9D and their full-width forms.
constexpr char16_t kHalfKanaFirst = 0xFF61;
const char16_t kFullOfHalf[] =
    u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホ"
    u"マミムメモヤユヨラリルレロワン";
constexpr char16_t kHalfVoiced = 0xFF9E, kHalfSemiVoiced = 0xFF9F;

std::u16string HalfOf(char16_t c) {
    switch (c) {
        case u'゛':
            return {kHalfVoiced};
        case u'゜':
            return {kHalfSemiVoiced};
        case u'ヴ':
            return {0xFF73, kHalfVoiced};
        case u'ヮ':
            c = u'ワ';
            break;
        case u'ヵ':
            c = u'カ';
            break;
        case u'ヶ':
            c = u'ケ';
            break;
        case u'ヰ':
            c = u'イ';
            break;
        case u'ヱ':
            c = u'エ';
            break;
        case u'￥':
            return u"\\";
        default:
            break;
    }
    const std::u16string_view full(kFullOfHalf);
    if (std::size_t i = full.find(c); i != std::u16string_view::npos)
        return {static_cast<char16_t>(kHalfKanaFirst + i)};
    // Voiced and semi-voiced katakana follow their plain kana.
    if (c >= u'ァ' && c <= u'ヺ') {
        if (std::size_t i = full.find(static_cast<char16_t>(c - 1)); i != std::u16string_view::npos)
            return {static_cast<char16_t>(kHalfKanaFirst + i), kHalfVoiced};
        if (std::size_t i = full.find(static_cast<char16_t>(c - 2)); i != std::u16string_view::npos)
            return {static_cast<char16_t>(kHalfKanaFirst + i), kHalfSemiVoiced};
    }
    return {c};
}

}  // namespace

char16_t FullFormOfHalfKana(char16_t c) {
    return c >= kHalfKanaFirst && c < kHalfKanaFirst + std::u16string_view(kFullOfHalf).size()
               ? kFullOfHalf[c - kHalfKanaFirst]
               : 0;
}

bool IsKanaType(DWORD type) {
    return type == kTypeHiragana || type == kTypeKatakana || type == kTypeHalfKatakana;
}

bool TakesRomaji(const std::string& pending, char c) {
    if (std::isalpha(static_cast<unsigned char>(c))) return true;
    return c == '\'' && !pending.empty() &&
           (Exact(Lower(pending + c)) || Continues(Lower(pending + c)));
}

RomajiStep FeedRomaji(const std::string& pending, char c) {
    RomajiStep step{std::string(), pending + c};
    std::string& rest = step.pending;
    while (!rest.empty()) {
        const std::string low = Lower(rest);
        if (Continues(low)) break;  // more letters may follow
        if (const RomajiRule* rule = Exact(low)) {
            step.made += rule->kana;
            rest.clear();
            break;
        }
        // The letters make no romaji: the first one goes its own way.
        if (low.size() >= 2 && low[0] == low[1] && low[0] != 'n' && !IsVowel(low[0])) {
            step.made += "っ";
        } else if (low.size() >= 2 && low[0] == 'n') {
            step.made += "ん";
        } else {
            step.made += rest[0];
        }
        rest.erase(0, 1);
    }
    return step;
}

std::string FlushRomaji(const std::string& pending) {
    if (Lower(pending) == "n") return "ん";
    return pending;
}

std::string KanaPunctuation(char c) {
    switch (c) {
        case '-':
            return "ー";
        case ',':
            return "、";
        case '.':
            return "。";
        case '[':
            return "「";
        case ']':
            return "」";
        case '/':
            return "・";
        case '\\':
            return "￥";
        default:
            return std::string(1, c);
    }
}

std::string InType(const std::string& text, DWORD type) {
    const std::u16string in = Cp932ToUtf16(text).value_or(std::u16string());
    const bool full = type == kTypeFullLetters || type == kTypeHiragana || type == kTypeKatakana;
    std::u16string out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        char16_t c = in[i];
        if (c >= 0x21 && c <= 0x7E) {
            out += full ? static_cast<char16_t>(0xFF01 + (c - 0x21)) : c;
            continue;
        }
        if (c == u' ') {
            out += full ? u'　' : u' ';
            continue;
        }
        if (type != kTypeKatakana && type != kTypeHalfKatakana) {
            out += c;
            continue;
        }
        if (c >= u'ぁ' && c <= u'ゖ') c = static_cast<char16_t>(c + 0x60);
        // う and the voiced mark are one katakana.
        if (c == u'ウ' && i + 1 < in.size() && in[i + 1] == u'゛') {
            c = u'ヴ';
            ++i;
        }
        if (type == kTypeHalfKatakana)
            out += HalfOf(c);
        else
            out += c;
    }
    return Utf16ToCp932(out).value_or(std::string());
}

std::vector<std::string> SplitChars(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n =
            IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace plat::ime
