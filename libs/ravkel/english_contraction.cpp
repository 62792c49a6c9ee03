// English grade 2 contraction of the English words of a reading, and the
// tests of English text that the braille generation asks.
#include "libs/ravkel/english_contraction.h"

#include <string_view>

#include "libs/ravkel/char_tables.h"

namespace ravkel {
namespace {

// A row: the lowercase key and its contracted value (letters stay letters,
// signs are braille patterns). Rows are tried in order; the first match wins.
struct ContractionRow {
    std::u16string_view key;
    std::u16string_view value;
};

// Whole-word signs: the word must equal the key.
constexpr ContractionRow kWholeWords[] = {
    {u"yourselves", u"yrvs"}, {u"yourself", u"yrf"}, {u"your", u"yr"}, {u"you", u"y"},
    {u"would", u"wd"}, {u"with", u"⠾"}, {u"will", u"w"}, {u"which", u"⠱"}, {u"were", u"⠶"},
    {u"very", u"v"}, {u"us", u"u"}, {u"tonight", u"tn"}, {u"tomorrow", u"tm"},
    {u"together", u"tgr"}, {u"today", u"td"}, {u"thyself", u"⠹yf"}, {u"this", u"⠹"},
    {u"themselves", u"⠮mvs"}, {u"that", u"t"}, {u"such", u"s⠡"}, {u"still", u"⠌"},
    {u"so", u"s"}, {u"should", u"⠩d"}, {u"shall", u"⠩"}, {u"said", u"sd"},
    {u"rejoicing", u"rjcg"}, {u"rejoice", u"rjc"}, {u"receiving", u"rcvg"}, {u"receive", u"rcv"},
    {u"rather", u"r"}, {u"quite", u"q"}, {u"quick", u"qk"}, {u"perhaps", u"p⠻h"},
    {u"perceiving", u"p⠻cvg"}, {u"perceive", u"p⠻cv"}, {u"people", u"p"}, {u"paid", u"pd"},
    {u"out", u"⠳"}, {u"ourselves", u"⠳rvs"}, {u"oneself", u"⠐of"}, {u"oclock", u"o⠄c"},
    {u"not", u"n"}, {u"neither", u"nei"}, {u"necessary", u"nec"}, {u"myself", u"myf"},
    {u"must", u"m⠌"}, {u"much", u"m⠡"}, {u"more", u"m"}, {u"little", u"ll"}, {u"like", u"l"},
    {u"letter", u"lr"}, {u"knowledge", u"k"}, {u"just", u"j"}, {u"itself", u"xf"}, {u"its", u"xs"},
    {u"it", u"x"}, {u"in", u"⠔"}, {u"immediate", u"imm"}, {u"himself", u"hmf"}, {u"him", u"hm"},
    {u"herself", u"h⠻f"}, {u"have", u"h"}, {u"his", u"⠦"}, {u"great", u"grt"}, {u"good", u"gd"},
    {u"go", u"g"}, {u"from", u"f"}, {u"friend", u"fr"}, {u"first", u"f⠌"}, {u"every", u"e"},
    {u"enough", u"⠢"}, {u"either", u"ei"}, {u"do", u"d"}, {u"declaring", u"dclg"},
    {u"declare", u"dcl"}, {u"deceiving", u"dcvg"}, {u"deceive", u"dcv"}, {u"could", u"cd"},
    {u"conceiving", u"⠒cvg"}, {u"conceive", u"⠒cv"}, {u"children", u"⠡n"}, {u"child", u"⠡"},
    {u"can", u"c"}, {u"but", u"b"}, {u"braille", u"brl"}, {u"blind", u"bl"}, {u"beyond", u"⠆y"},
    {u"between", u"⠆t"}, {u"beside", u"⠆s"}, {u"beneath", u"⠆n"}, {u"below", u"⠆l"},
    {u"behind", u"⠆h"}, {u"before", u"⠆f"}, {u"because", u"⠆c"}, {u"be", u"⠆"}, {u"as", u"z"},
    {u"always", u"alw"}, {u"altogether", u"alt"}, {u"although", u"al⠹"}, {u"also", u"al"},
    {u"already", u"alr"}, {u"almost", u"alm"}, {u"against", u"ag⠌"}, {u"again", u"ag"},
    {u"afterward", u"afw"}, {u"afternoon", u"afn"}, {u"after", u"af"}, {u"across", u"acr"},
    {u"according", u"ac"}, {u"above", u"abv"}, {u"about", u"ab"},
};

// Joined word signs: whole words written against the word after them.
constexpr ContractionRow kJoinedWords[] = {{u"to", u"⠖"}, {u"into", u"⠔⠖"}, {u"by", u"⠴"}};

// Lower prefix signs, at the start of a word.
constexpr ContractionRow kLowerPrefixes[] = {{u"be", u"⠆"}, {u"con", u"⠒"}, {u"com", u"⠤"}, {u"dis", u"⠲"}};

// Lower middle signs, inside a word with letters after them.
constexpr ContractionRow kLowerMiddle[] = {{u"ea", u"⠂"}, {u"bb", u"⠆"}, {u"cc", u"⠒"},
                                           {u"dd", u"⠲"}, {u"ff", u"⠖"}, {u"gg", u"⠶"}};

// Initial-letter and group signs.
constexpr ContractionRow kInitialSigns[] = {
    {u"young", u"⠐y"}, {u"world", u"⠸w"}, {u"work", u"⠐w"}, {u"word", u"⠘w"}, {u"with", u"⠾"},
    {u"whose", u"⠘⠱"}, {u"where", u"⠐⠱"}, {u"wh", u"⠱"}, {u"upon", u"⠘u"}, {u"under", u"⠐u"},
    {u"time", u"⠐t"}, {u"through", u"⠐⠹"}, {u"those", u"⠘⠹"}, {u"these", u"⠘⠮"},
    {u"there", u"⠐⠮"}, {u"their", u"⠸⠮"}, {u"the", u"⠮"}, {u"th", u"⠹"}, {u"st", u"⠌"},
    {u"spirit", u"⠸s"}, {u"some", u"⠐s"}, {u"sh", u"⠩"}, {u"right", u"⠐r"},
    {u"question", u"⠐q"}, {u"part", u"⠐p"}, {u"ought", u"⠐⠳"}, {u"one", u"⠐o"}, {u"ow", u"⠪"},
    {u"ou", u"⠳"}, {u"of", u"⠷"}, {u"name", u"⠐n"}, {u"mother", u"⠐m"}, {u"many", u"⠸m"},
    {u"lord", u"⠐l"}, {u"know", u"⠐k"}, {u"in", u"⠔"}, {u"here", u"⠐h"}, {u"had", u"⠸h"},
    {u"gh", u"⠣"}, {u"for", u"⠿"}, {u"father", u"⠐f"}, {u"ever", u"⠐e"}, {u"er", u"⠻"},
    {u"en", u"⠢"}, {u"ed", u"⠫"}, {u"day", u"⠐d"}, {u"character", u"⠐⠡"}, {u"cannot", u"⠸c"},
    {u"ch", u"⠡"}, {u"and", u"⠯"}, {u"ar", u"⠜"},
};

// Final and group signs, inside a word.
constexpr ContractionRow kFinalSigns[] = {
    {u"ing", u"⠬"}, {u"ble", u"⠼"}, {u"ound", u"⠨d"}, {u"ance", u"⠨e"}, {u"sion", u"⠨n"},
    {u"less", u"⠨s"}, {u"ount", u"⠨t"}, {u"ence", u"⠰e"}, {u"ong", u"⠰g"}, {u"ful", u"⠰l"},
    {u"tion", u"⠰n"}, {u"ness", u"⠰s"}, {u"ment", u"⠰t"}, {u"ity", u"⠰y"}, {u"ation", u"⠠n"},
    {u"ally", u"⠠y"}, {u"and", u"⠯"}, {u"for", u"⠿"}, {u"of", u"⠷"}, {u"the", u"⠮"},
    {u"with", u"⠾"},
};

constexpr std::u16string_view kJoinableWords[] = {u"and", u"for", u"of", u"the", u"with"};

template <std::size_t N>
const ContractionRow* WholeMatch(const ContractionRow (&rows)[N], std::u16string_view word) {
    for (const ContractionRow& r : rows)
        if (r.key == word) return &r;
    return nullptr;
}

template <std::size_t N>
const ContractionRow* PrefixMatch(const ContractionRow (&rows)[N], std::u16string_view word) {
    for (const ContractionRow& r : rows)
        if (word.substr(0, r.key.size()) == r.key) return &r;
    return nullptr;
}

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsLower(char16_t c) { return c >= u'a' && c <= u'z'; }
bool IsUpper(char16_t c) { return c >= u'A' && c <= u'Z'; }
bool IsPattern(char16_t c) { return c >= 0x2801 && c <= 0x28FF; }
bool IsDoubleQuote(char16_t c) { return c == u'“' || c == u'”'; }

// A Japanese character: not ASCII, not braille, not a quotation mark, and
// not one whose half-width reading is printable ASCII (a full-width letter).
bool IsJapanese(char16_t c) {
    if (c < 0x80 || (c >= 0x2800 && c <= 0x28FF) || c == u'‘' || IsDoubleQuote(c)) return false;
    std::u16string r;
    HalfWidthReading(c, r);
    return r.empty() || r[0] <= 0x20 || r[0] >= 0x7F;
}

}  // namespace

std::size_t ContractWord(const std::u16string& word, std::u16string& value, bool atWordStart) {
    value.clear();
    std::u16string_view w(word);
    const ContractionRow* row = nullptr;
    std::size_t used = 0;
    if (atWordStart) {
        if ((row = WholeMatch(kWholeWords, w))) {
            used = w.size();
        } else if ((row = WholeMatch(kJoinedWords, w))) {
            used = w.size() + 1;
        } else if ((row = PrefixMatch(kInitialSigns, w))) {
            used = row->key.size();
        } else if (w.substr(0, 4) != u"been" && (row = PrefixMatch(kLowerPrefixes, w))) {
            used = row->key.size();
        }
    } else if ((row = PrefixMatch(kFinalSigns, w)) || (row = PrefixMatch(kInitialSigns, w))) {
        used = row->key.size();
    } else {
        for (const ContractionRow& r : kLowerMiddle) {
            if (w.size() <= r.key.size() || w.substr(0, r.key.size()) != r.key) continue;
            if (r.key == u"ea" && w[2] == u'r') continue;
            row = &r;
            used = r.key.size();
            break;
        }
    }
    if (row) value = row->value;
    return used;
}

bool IsJoinableWord(const std::u16string& word) {
    for (std::u16string_view j : kJoinableWords)
        if (j == word) return true;
    return false;
}

bool HasNonAscii(const std::u16string& text) {
    for (char16_t c : text)
        if (c > 0x7F && !IsPattern(c) && !IsDoubleQuote(c)) return true;
    return false;
}

bool JapaneseFollows(const char16_t* text) {
    while (*text == u' ' || *text == u'(' || *text == u')') ++text;
    return *text && IsJapanese(*text);
}

void ContractEnglishWords(const std::u16string& reading, const std::u16string& map,
                          std::u16string& out, std::u16string& outMap) {
    out.clear();
    outMap.clear();
    auto mapAt = [&](std::size_t i) -> char16_t { return i < map.size() ? map[i] : 0; };
    bool passage = HasNonAscii(reading);  // English inside Japanese needs its indicators
    bool joinable = false;  // the word before was a joinable word contracted whole
    std::size_t i = 0;
    while (i < reading.size()) {
        char16_t c = reading[i];
        if (IsAsciiLetter(c)) {
            std::size_t end = i;
            int capitals = 0;
            std::u16string run;
            while (end < reading.size() && IsAsciiLetter(reading[end]) && run.size() < 64) {
                if (IsUpper(reading[end])) ++capitals;
                run += IsUpper(reading[end]) ? static_cast<char16_t>(reading[end] + 0x20) : reading[end];
                ++end;
            }
            char16_t before = i ? reading[i - 1] : 0;
            bool wordStart = i == 0 || before == u' ' || before == u'(' || before == 0x3000;
            char16_t pos = mapAt(i);
            auto emit = [&](char16_t u) {
                out += u;
                outMap += pos;
            };
            auto dropBlankBefore = [&] {
                if (!out.empty() && (out.back() == u' ' || out.back() == 0x1F)) {
                    out.pop_back();
                    outMap.pop_back();
                }
            };
            // The passage opening before the first English word, then at a
            // word start one capital sign, two for a run of capitals.
            auto openAndCapitals = [&] {
                if (passage) emit(kPassageOpening);
                passage = false;
                if (wordStart && capitals > 0) emit(kCapitalMark);
                if (wordStart && capitals > 1) emit(kCapitalMark);
            };
            std::u16string value;
            std::size_t n = ContractWord(run, value, wordStart);
            // A joined word sign takes the blank after its word along; with
            // no blank there (the word ends the text or a sentence) it would
            // swallow that character, so the word is written as it stands.
            if (n > run.size() && !(end < reading.size() && reading[end] == u' ')) n = 0;
            if (n) {
                bool whole = n >= run.size() && IsJoinableWord(run);
                if (wordStart && joinable && whole) dropBlankBefore();
                joinable = wordStart && whole;
                openAndCapitals();
                for (char16_t u : value) emit(u);
                i += n;
            } else {
                if (wordStart && joinable && run.size() == 1) dropBlankBefore();
                joinable = false;
                openAndCapitals();
                emit(c);
                ++i;
            }
            continue;
        }
        if (c == u' ' || c == u'(' || c == u')' || c > 0x7F) {
            if (!passage && i > 0 && JapaneseFollows(reading.c_str() + i)) {
                out += kPassageClosing;
                outMap += mapAt(i);
                passage = true;
            }
            if (c >= 0xFF61 && c <= 0xFF9F) passage = true;
        }
        if (c != u' ') joinable = false;
        out += c;
        outMap += mapAt(i);
        ++i;
    }
}

bool IsEnglishReading(const char16_t* text) {
    while (*text == u' ' || *text == u'\t') ++text;
    int gaps = 0;
    char16_t prev = 0;
    for (const char16_t* p = text; *p; ++p) {
        char16_t c = *p;
        if (IsPattern(c) || IsDoubleQuote(c)) continue;
        if (c > 0x7F) return gaps >= 2;  // Japanese: English only after two word gaps
        if (c == u' ' && p != text && prev != u' ') ++gaps;
        prev = c;
    }
    return true;
}

bool IsEnglishPassageAt(const char16_t* text, bool afterJapanese) {
    std::u16string s;
    if (afterJapanese && *text) {
        // The scan starts after the Japanese character before the word; the
        // rest is read through the half-width readings (full-width letters
        // count as English).
        for (const char16_t* p = text + 1; *p; ++p)
            if (*p > 0x7F && !(*p >= 0x2800 && *p <= 0x28FF)) HalfWidthReading(*p, s); else s += *p;
    } else {
        s = text;
    }
    int gaps = 0;
    bool letterAfterGap = false;
    char16_t prev = 0;
    for (char16_t c : s) {
        if (c >= 0x2800 && c <= 0x28FF) continue;
        if (c > 0x7F) break;  // Japanese ends the English text
        if (c == u' ' && prev != u' ' && prev) {
            if (++gaps == 3) break;
            letterAfterGap = false;
        } else if (gaps && IsAsciiLetter(c)) {
            letterAfterGap = true;
        }
        prev = c;
    }
    return gaps >= 2 || (gaps == 1 && letterAfterGap);
}

bool ExtractEnglishWord(const char16_t* begin, const char16_t* text, std::u16string& word,
                        bool throughReadings) {
    word.clear();
    for (const char16_t* p = text; *p && word.size() < 64; ++p) {
        std::u16string r;
        if (throughReadings && *p > 0x7F) HalfWidthReading(*p, r); else r = std::u16string(1, *p);
        if (r.size() != 1 || !IsAsciiLetter(r[0])) break;
        word += IsUpper(r[0]) ? static_cast<char16_t>(r[0] + 0x20) : r[0];
    }
    if (text == begin) return true;
    std::u16string r;
    if (throughReadings && text[-1] > 0x7F) HalfWidthReading(text[-1], r); else r = std::u16string(1, text[-1]);
    return !(r.size() == 1 && IsAsciiLetter(r[0]));
}

bool CapitalRun(const char16_t* text, int mode) {
    int capitals = 0;
    bool lower = false;
    for (int i = 0; i < 3 && text[i]; ++i) {
        if (IsUpper(text[i])) {
            ++capitals;
            continue;
        }
        lower = IsLower(text[i]);
        break;
    }
    if (mode == 1) return capitals >= 2;
    return capitals == 0 && lower;
}

bool IsThreeDigitGroup(const char16_t* text) {
    auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    return digit(text[0]) && digit(text[1]) && digit(text[2]) && !digit(text[3]);
}

}  // namespace ravkel
