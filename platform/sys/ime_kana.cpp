/*
 * Turns typed keys into kana and rewrites kana in the character types. The functions hold no
 * state: for romaji the caller keeps the waiting letters, FeedRomaji takes them with the new one
 * and returns what was made and what still waits, and FlushRomaji settles the rest. For the kana
 * layout KanaOfKey looks up a key, and WithVoicingMark joins a mark to the kana before it. Texts
 * come and go in Shift-JIS, but the work on single kana is done in UTF-16, where related kana lie
 * at fixed distances.
 */
#include "platform/sys/ime_kana.h"

#include <cctype>
#include <string_view>

#include "platform/core/sjis.h"

namespace plat::ime {

namespace {

// The romaji the input method reads, as the Japanese keyboards' input
// methods read them. Shift-JIS has no hiragana ヴ: "vu" is "う゛".
struct RomajiRule {
    // In lower case, since the typed letters are lowered before they are looked up.
    const char* romaji;
    // Passed on as Shift-JIS without conversion, so narrow literals in this file must be compiled
    // to that encoding. The u"" literals do not depend on it.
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

// Compares whole strings, so the order of the table does not matter.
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
// In the order of the half-width codes, so position i stands for U+FF61 + i. Both directions use
// it: HalfOf searches it, FullFormOfHalfKana indexes it. Moving one character would shift the
// meaning of those after it.
const char16_t kFullOfHalf[] =
    u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホ"
    u"マミムメモヤユヨラリルレロワン";
constexpr char16_t kHalfVoiced = 0xFF9E, kHalfSemiVoiced = 0xFF9F;

// Gives one code unit, or two when the kana carries a mark, which is a character of its own in
// half width: ガ becomes ｶ and ﾞ.
std::u16string HalfOf(char16_t c) {
    switch (c) {
        case u'゛':
            return {kHalfVoiced};
        case u'゜':
            return {kHalfSemiVoiced};
        case u'ヴ':
            return {0xFF73, kHalfVoiced};
        // This and the next four kana have no half-width form; each is replaced by a near one,
        // which the table below then finds.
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
        // KanaPunctuation writes "\" as this sign; in half width it goes back to "\".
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
        // ガ is one past カ, and パ two past ハ; for パ the first test meets バ, which is not in the
        // table, and fails. ヴ has to be handled before this point: it follows ン directly and would
        // come out as ﾝ with a mark.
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

// The apostrophe counts only when it completes or continues a romaji with the waiting letters:
// after "n" it does, after "k" it does not.
bool TakesRomaji(const std::string& pending, char c) {
    if (std::isalpha(static_cast<unsigned char>(c))) return true;
    return c == '\'' && !pending.empty() &&
           (Exact(Lower(pending + c)) || Continues(Lower(pending + c)));
}

// Settles as many letters as it can from the front and leaves the rest waiting. "n" then "k" gives
// "ん" with "k" waiting; "k" then "k" gives "っ" with "k" waiting; "k" then "t" gives a plain "k"
// with "t" waiting. A second "n" matches the rule "nn" and gives one "ん" with nothing left.
RomajiStep FeedRomaji(const std::string& pending, char c) {
    RomajiStep step{std::string(), pending + c};
    // A reference, so the letters taken off below also leave the result's `pending`.
    std::string& rest = step.pending;
    while (!rest.empty()) {
        const std::string low = Lower(rest);
        // A lone "n" stops here because "na" and others begin with it; that is why FlushRomaji has
        // to turn it into "ん" when typing ends.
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
            // Taken from `rest` and not from `low`, to keep the case it was typed in.
            step.made += rest[0];
        }
        // Each pass that does not leave the loop drops one letter, so the loop ends.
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

namespace {

// The kana layout by scan code: the kana, and the one Shift gives where
// it differs.
struct KanaKey {
    unsigned scan;
    const char16_t* plain;
    // Null where Shift changes nothing; KanaOfKey then gives the plain kana.
    const char16_t* shifted;
};
// clang-format off
constexpr KanaKey kKanaKeys[] = {
    {0x02, u"ぬ", nullptr}, {0x03, u"ふ", nullptr}, {0x04, u"あ", u"ぁ"}, {0x05, u"う", u"ぅ"},
    {0x06, u"え", u"ぇ"},   {0x07, u"お", u"ぉ"},   {0x08, u"や", u"ゃ"}, {0x09, u"ゆ", u"ゅ"},
    {0x0A, u"よ", u"ょ"},   {0x0B, u"わ", u"を"},   {0x0C, u"ほ", nullptr}, {0x0D, u"へ", nullptr},
    {0x7D, u"ー", nullptr},
    {0x10, u"た", nullptr}, {0x11, u"て", nullptr}, {0x12, u"い", u"ぃ"}, {0x13, u"す", nullptr},
    {0x14, u"か", nullptr}, {0x15, u"ん", nullptr}, {0x16, u"な", nullptr}, {0x17, u"に", nullptr},
    {0x18, u"ら", nullptr}, {0x19, u"せ", nullptr}, {0x1A, u"゛", nullptr}, {0x1B, u"゜", u"「"},
    {0x1E, u"ち", nullptr}, {0x1F, u"と", nullptr}, {0x20, u"し", nullptr}, {0x21, u"は", nullptr},
    {0x22, u"き", nullptr}, {0x23, u"く", nullptr}, {0x24, u"ま", nullptr}, {0x25, u"の", nullptr},
    {0x26, u"り", nullptr}, {0x27, u"れ", nullptr}, {0x28, u"け", nullptr}, {0x2B, u"む", u"」"},
    {0x2C, u"つ", u"っ"},   {0x2D, u"さ", nullptr}, {0x2E, u"そ", nullptr}, {0x2F, u"ひ", nullptr},
    {0x30, u"こ", nullptr}, {0x31, u"み", nullptr}, {0x32, u"も", nullptr}, {0x33, u"ね", u"、"},
    {0x34, u"る", u"。"},   {0x35, u"め", u"・"},   {0x73, u"ろ", nullptr},
};
// clang-format on

// The kana that take the voiced mark (the voiced form is the next code
// point) and those that also take the semi-voiced one (two further).
constexpr std::u16string_view kVoicable =
    u"かきくけこさしすせそたちつてとはひふへほカキクケコサシスセソタチツテトハヒフヘホ";
// A subset of the kana above: the voiced form lies between the plain and the semi-voiced one, as
// in は, ば, ぱ.
constexpr std::u16string_view kSemiVoicable = u"はひふへほハヒフヘホ";

}  // namespace

std::string KanaOfKey(unsigned scan, bool shift) {
    for (const KanaKey& key : kKanaKeys) {
        if (key.scan != scan) continue;
        return Utf16ToCp932(shift && key.shifted ? key.shifted : key.plain).value_or(std::string());
    }
    return std::string();
}

std::string WithVoicingMark(const std::string& kana, const std::string& mark) {
    const std::u16string c = Cp932ToUtf16(kana).value_or(std::u16string());
    // Anything but a single character, including text that cannot be decoded, gets no mark.
    if (c.size() != 1) return std::string();
    char16_t joined = 0;
    if (mark == "゛") {
        // ウ is not in the list because ヴ is not the code point after it.
        if (c[0] == u'ウ')
            joined = u'ヴ';
        else if (kVoicable.find(c[0]) != std::u16string_view::npos)
            joined = static_cast<char16_t>(c[0] + 1);
    } else if (mark == "゜") {
        if (kSemiVoicable.find(c[0]) != std::u16string_view::npos)
            joined = static_cast<char16_t>(c[0] + 2);
    }
    // Still 0 when the kana takes no such mark, such as ま, or already has one, such as が.
    if (!joined) return std::string();
    return Utf16ToCp932(std::u16string(1, joined)).value_or(std::string());
}

// Works character by character: printable ASCII and the blank first, then kana, which change only
// in the two katakana types. Text that cannot be decoded gives an empty result.
std::string InType(const std::string& text, DWORD type) {
    const std::u16string in = Cp932ToUtf16(text).value_or(std::u16string());
    const bool full = type == kTypeFullLetters || type == kTypeHiragana || type == kTypeKatakana;
    std::u16string out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        char16_t c = in[i];
        if (c >= 0x21 && c <= 0x7E) {
            // The full-width forms keep the order of ASCII: "A" (0x41) is 0x20 after "!", so it
            // becomes U+FF21.
            out += full ? static_cast<char16_t>(0xFF01 + (c - 0x21)) : c;
            continue;
        }
        // The blank needs its own case, as the full-width one lies outside that row, at U+3000.
        if (c == u' ') {
            out += full ? u'　' : u' ';
            continue;
        }
        if (type != kTypeKatakana && type != kTypeHalfKatakana) {
            out += c;
            continue;
        }
        // Katakana lie 0x60 after hiragana: あ U+3042 becomes ア U+30A2. The separate marks ゛ and ゜
        // are outside the range and stay.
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
        // A lead byte that ends the text counts as one character of one byte, so a cut-off text
        // still splits without reading past its end.
        const std::size_t n =
            IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace plat::ime
