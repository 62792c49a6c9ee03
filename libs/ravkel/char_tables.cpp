// Character classes and the small built-in reading tables of the reading engine.
#include "libs/ravkel/char_tables.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace ravkel {
namespace {

// Full-width symbols that count as symbols before any other range test.
constexpr char16_t kSymbolList[] = u"！”＃＄％＆’＝‘｜－＾￥，．／；＋：＊";
constexpr char16_t kKanjiNumerals[] = u"一二三四五六七八九十〇千百";

// Half-width katakana of U+30A1..U+30F4 and the mark each takes (1 voiced,
// 2 semi-voiced); 0 where the character has no reading.
constexpr char16_t kHalfKana[] =
    u"ｧｱｨｲｩｳｪｴｫｵｶｶｷｷｸｸｹｹｺｺｻｻｼｼｽｽｾｾｿｿﾀﾀﾁﾁｯﾂﾂﾃﾃﾄﾄﾅﾆﾇﾈﾉﾊﾊﾊﾋﾋﾋﾌﾌﾌﾍﾍﾍﾎﾎﾎ"
    u"ﾏﾐﾑﾒﾓｬﾔｭﾕｮﾖﾗﾘﾙﾚﾛ\0ﾜ\0\0ｦﾝｳ";
constexpr char kHalfKanaMarks[] =
    "000000000001010101010101010101010100101010"
    "000001201201201201200000000000000000000001";

constexpr char16_t kRadicalPartners[] = {
#include "libs/ravkel/radical_table.inc"
};

constexpr ReadingRow kParticles[] = {
    {u"から", u"ｶ ﾗ"}, {u"しか", u"ｼ ｶ"}, {u"では", u"ﾃﾞ ﾜ"}, {u"とも", u"ﾄ ﾓ"},
    {u"か", u"ｶ"},     {u"が", u"ｶﾞ"},    {u"て", u"ﾃ"},      {u"で", u"ﾃﾞ"},
    {u"と", u"ﾄ"},     {u"な", u"ﾅ"},     {u"に", u"ﾆ"},      {u"ね", u"ﾈ"},
    {u"の", u"ﾉ"},     {u"は", u"ﾜ"},     {u"へ", u"ｴ"},      {u"も", u"ﾓ"},
    {u"や", u"ﾔ"},     {u"を", u"ｦ"},
};

constexpr ReadingRow kHonorifics[] = {
    {u"著訳", u"ﾁｮ  ﾔｸ"}, {u"訳", u"ﾔｸ"},     {u"様", u"ｻﾏ"},     {u"殿", u"ﾄﾞﾉ"},
    {u"君", u"ｸﾝ"},       {u"氏", u"ｼ"},       {u"さま", u"ｻ ﾏ"}, {u"さん", u"ｻ ﾝ"},
    {u"くん", u"ｸ ﾝ"},    {u"ちゃん", u"ﾁ ｬ ﾝ"}, {u"家", u"ｹ"},
};

constexpr ReadingRow kAdjectiveEndings[] = {
    {u"い", u"ｲ"},           {u"かった", u"ｶ ｯ ﾀ"},   {u"かろう", u"ｶ ﾛ ｰ"},
    {u"く", u"ｸ"},           {u"ければ", u"ｹ ﾚ ﾊﾞ"},  {u"そうだろ", u"ｿ ｰ ﾀﾞ ﾛ"},
    {u"そうだ", u"ｿ ｰ ﾀﾞ"},  {u"そうで", u"ｿ ｰ ﾃﾞ"},  {u"そうなら", u"ｿ ｰ ﾅ ﾗ"},
    {u"しもう", u"ｼ ﾓ ｰ"},   {u"そうな", u"ｿ ｰ ﾅ"},   {u"そうに", u"ｿ ｰ ﾆ"},
    {u"そう", u"ｿ ｰ"},       {u"すぎ", u"ｽ ｷﾞ"},      {u"さ", u"ｻ"},
};

// The "~" readings put a word blank before ない and its forms.
constexpr ReadingRow kAuxiliaries[] = {
    {u"でしょう", u"ﾃﾞ ｼ ｮ ｰ"}, {u"なかった", u"~ﾅ ｶ ｯ ﾀ"}, {u"なければ", u"~ﾅ ｹ ﾚ ﾊﾞ"},
    {u"でした", u"ﾃﾞ ｼ ﾀ"},     {u"だろ", u"ﾀﾞ ﾛ"},          {u"です", u"ﾃﾞ ｽ"},
    {u"ない", u"~ﾅ ｲ"},         {u"なし", u"~ﾅ ｼ"},          {u"なら", u"ﾅ ﾗ"},
    {u"だ", u"ﾀﾞ"},             {u"で", u"ﾃﾞ"},              {u"な", u"ﾅ"},
    {u"に", u"ﾆ"},
};

// Particles and auxiliaries that may stand right after a single kanji, each
// with its reading: one reading per character, blanks between them.
constexpr ReadingRow kParticlePairs[] = {
    {u"から", u"ｶ ﾗ"},           {u"くらい", u"ｸ ﾗ ｲ"},       {u"けれど", u"ｹ ﾚ ﾄﾞ"},
    {u"けど", u"ｹ ﾄﾞ"},          {u"ごとし", u"ｺﾞ ﾄ ｼ"},      {u"こそ", u"ｺ ｿ"},
    {u"さえ", u"ｻ ｴ"},           {u"さん", u"ｻ ﾝ"},           {u"すら", u"ｽ ﾗ"},
    {u"せる", u"ｾ ﾙ"},           {u"そうだろ", u"ｿ ｰ ﾀﾞ ﾛ"},  {u"そうだ", u"ｿ ｰ ﾀﾞ"},
    {u"そうです", u"ｿ ｰ ﾃﾞ ｽ"},  {u"そうで", u"ｿ ｰ ﾃﾞ"},      {u"そうなら", u"ｿ ｰ ﾅ ﾗ"},
    {u"そうな", u"ｿ ｰ ﾅ"},       {u"そうに", u"ｿ ｰ ﾆ"},       {u"たい", u"ﾀ ｲ"},
    {u"たがる", u"ﾀ ｶﾞ ﾙ"},      {u"だけ", u"ﾀﾞ ｹ"},          {u"たち", u"ﾀ ﾁ"},
    {u"だった", u"ﾀﾞ ｯ ﾀ"},      {u"だって", u"ﾀﾞ ｯ ﾃ"},      {u"だに", u"ﾀﾞ ﾆ"},
    {u"たら", u"ﾀ ﾗ"},           {u"たり", u"ﾀ ﾘ"},           {u"だろう", u"ﾀﾞ ﾛ ｰ"},
    {u"ちゃい", u"ﾁ ｬ ｲ"},       {u"ちゃう", u"ﾁ ｬ ｳ"},       {u"ちゃん", u"ﾁ ｬ ﾝ"},
    {u"つつ", u"ﾂ ﾂ"},           {u"でした", u"ﾃﾞ ｼ ﾀ"},      {u"でしょう", u"ﾃﾞ ｼ ｮ ｰ"},
    {u"です", u"ﾃﾞ ｽ"},          {u"ながら", u"ﾅ ｶﾞ ﾗ"},      {u"など", u"ﾅ ﾄﾞ"},
    {u"ばかり", u"ﾊﾞ ｶ ﾘ"},      {u"べき", u"ﾍﾞ ｷ"},          {u"べし", u"ﾍﾞ ｼ"},
    {u"ほど", u"ﾎ ﾄﾞ"},          {u"まい", u"ﾏ ｲ"},           {u"ました", u"ﾏ ｼ ﾀ"},
    // The reading holds half-width kana only, て included.
    {u"まして", u"ﾏ ｼ ﾃ"},       {u"ます", u"ﾏ ｽ"},           {u"まで", u"ﾏ ﾃﾞ"},
    {u"みたい", u"ﾐ ﾀ ｲ"},       {u"ようだ", u"ﾖ ｰ ﾀﾞ"},      {u"ようなら", u"ﾖ ｰ ﾅ ﾗ"},
    {u"ような", u"ﾖ ｰ ﾅ"},       {u"ように", u"ﾖ ｰ ﾆ"},       {u"様な", u"ﾖｰ ﾅ"},
    {u"様に", u"ﾖｰ ﾆ"},          {u"よう", u"ﾖ ｰ"},           {u"らしかった", u"ﾗ ｼ ｶ ｯ ﾀ"},
    {u"らしい", u"ﾗ ｼ ｲ"},       {u"らしき", u"ﾗ ｼ ｷ"},       {u"らしく", u"ﾗ ｼ ｸ"},
    {u"らしければ", u"ﾗ ｼ ｹ ﾚ ﾊﾞ"}, {u"られる", u"ﾗ ﾚ ﾙ"},    {u"られよ", u"ﾗ ﾚ ﾖ"},
    {u"れる", u"ﾚ ﾙ"},
};

// Short hiragana words that begin a word of their own after a particle.
constexpr ReadingRow kPostParticlePairs[] = {
    {u"いい", u"ｲ ｲ"}, {u"いて", u"ｲ ﾃ"}, {u"いま", u"ｲ ﾏ"}, {u"かけ", u"ｶ ｹ"},
    {u"こと", u"ｺ ﾄ"}, {u"ごく", u"ｺﾞ ｸ"}, {u"され", u"ｻ ﾚ"}, {u"とこ", u"ﾄ ｺ"},
    {u"なか", u"ﾅ ｶ"}, {u"ない", u"ﾅ ｲ"}, {u"のっ", u"ﾉ ｯ"}, {u"もう", u"ﾓ ｰ"},
    {u"もた", u"ﾓ ﾀ"}, {u"もち", u"ﾓ ﾁ"}, {u"もつ", u"ﾓ ﾂ"}, {u"もっ", u"ﾓ ｯ"},
    {u"もて", u"ﾓ ﾃ"}, {u"もと", u"ﾓ ﾄ"}, {u"みた", u"ﾐ ﾀ"}, {u"みて", u"ﾐ ﾃ"},
    {u"みる", u"ﾐ ﾙ"}, {u"みﾛ", u"ﾐ ﾛ"}, {u"わけ", u"ﾜ ｹ"},
};

constexpr const char16_t* kVerbStemKanji[] = {
#include "libs/ravkel/verb_stem_kanji.inc"
};

constexpr char16_t kAdjectiveStemKanji[] =
    u"青赤浅暑熱厚甘粗荒淡痛薄疎旨偉多幼遅重賢堅固硬痒辛軽臭暗黒煙濃怖寒渋白凄鋭狭高貴尊近拙強"
    u"辛貴尊遠無長苦憎鈍温眠儚早速低広深太古細眩丸短醜惨脆安緩良弱若悪篤空酷";

constexpr const char16_t* kVerbEndings[] = {u"た", u"て", u"ない", u"なかった", u"まし",
                                            u"ます", u"ませ", u"る", u"れば"};

// Kana that may follow an a-row ending (negative, passive and causative).
constexpr char16_t kARowFollowers[] = u"さざしすずせなぬれん";

// One conjugation row: kana that continue it alone, the a-row kana, and the
// volitional start.
struct InflectionRow {
    char16_t letter;
    const char16_t* alone;
    char16_t aRow;
    const char16_t* volitional;
};

constexpr InflectionRow kInflectionRows[] = {
    {u'K', u"きくけい", u'か', u"こう"}, {u'G', u"ぎぐげ", u'が', u"ごう"},
    {u'S', u"しすせ", u'さ', u"そう"},   {u'T', u"ちっつて", u'た', u"とう"},
    {u'B', u"びぶべん", u'ば', u"ぼう"}, {u'M', u"みむめん", u'ま', u"もう"},
    {u'R', u"りるれっ", u'ら', u"ろう"},
};

constexpr char16_t kOpening[] = u"（［「『【“〝〔≪＜〈《([{<｢\"";
constexpr char16_t kClosing[] = u"、。・？！．ー）］」』】〕”〟≫＞〉》，.)]}>,-｣!､｡･\"";

bool InList(const char16_t* list, char16_t c) {
    for (; *list; ++list)
        if (*list == c) return true;
    return false;
}

int KanjiDigitValue(char16_t c) {
    constexpr char16_t kDigits[] = u"〇一二三四五六七八九";
    for (int i = 0; i < 10; ++i)
        if (kDigits[i] == c) return i;
    return -1;
}

}  // namespace

namespace {

constexpr bool InConstList(const char16_t* list, char16_t c) {
    for (; *list; ++list)
        if (*list == c) return true;
    return false;
}

constexpr int ComputeCharClass(char16_t c) {
    if (c < 0x20) return kClassControl;
    if (c == 0x20) return kClassBlank;
    if (c >= u'0' && c <= u'9') return kClassAsciiDigit;
    if (c < 0x7F) return kClassAscii;
    if (InConstList(kSymbolList, c)) return kClassSymbol;
    if (InConstList(kKanjiNumerals, c)) return kClassKanjiNumeral;
    if (c >= 0xFF67 && c <= 0xFF9F) return kClassHalfKatakana;
    if (c >= 0xFF10 && c <= 0xFF19) return kClassWideDigit;
    if ((c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A)) return kClassWideLetter;
    if (c >= 0x3041 && c <= 0x3093) return kClassHiragana;
    if (c >= 0x30A1 && c <= 0x30F4) return kClassKatakana;
    if (c == 0x30FC) return kClassLongVowel;
    if (c == 0x4EDD) return kClassSymbol;
    if ((c >= 0x4E00 && c <= 0xFAFF) || c == 0x4BD2 || c == 0x4ABC || c == 0x3005) return kClassKanji;
    if (c >= 0x2800 && c <= 0x28FF) return kClassBraille;
    return kClassSymbol;
}

}  // namespace

// The reader asks for the class of every character several times: the
// classes of all code units are worked out once.
int CharClass(char16_t c) {
    static const std::array<std::uint8_t, 0x10000> classes = [] {
        std::array<std::uint8_t, 0x10000> t{};
        for (unsigned u = 0; u < 0x10000; ++u)
            t[u] = static_cast<std::uint8_t>(ComputeCharClass(static_cast<char16_t>(u)));
        return t;
    }();
    return classes[c];
}

bool IsKanjiClass(char16_t c) {
    int k = CharClass(c);
    return k == kClassKanji || k == kClassKanjiNumeral;
}

bool IsHiragana(char16_t c) { return c >= 0x3041 && c <= 0x3093; }

int HalfWidthReading(char16_t c, std::u16string& out) {
    if (c == u'゛' || c == u'゜') return 0;
    return ReadCharacter(c, out);
}

int ReadCharacter(char16_t c, std::u16string& out) {
    char16_t kana = 0;
    if (c >= 0x3041 && c <= 0x3093) kana = static_cast<char16_t>(c + 0x60);
    else if (c >= 0x30A1 && c <= 0x30F4) kana = c;
    if (kana) {
        std::size_t i = kana - 0x30A1;
        if (kHalfKana[i] == 0) return 0;
        out += kHalfKana[i];
        if (kHalfKanaMarks[i] == '0') return 1;
        out += kHalfKanaMarks[i] == '1' ? u'ﾞ' : u'ﾟ';
        return 2;
    }
    static constexpr ReadingRow kPunctuation[] = {
        {u"。", u"｡"}, {u"「", u"｢"}, {u"」", u"｣"}, {u"、", u"､"}, {u"・", u"･"},
        {u"ー", u"ｰ"}, {u"゛", u"ﾞ"}, {u"゜", u"ﾟ"}, {u"　", u" "}, {u"”", u"\""},
        {u"’", u"'"},  {u"￥", u"\\"}, {u"￣", u"~"},
    };
    for (const ReadingRow& row : kPunctuation) {
        if (row.key[0] == c) {
            out += row.reading;
            return 1;
        }
    }
    if (c >= 0xFF01 && c <= 0xFF5D && c != 0xFF02 && c != 0xFF07 && c != 0xFF3C) {
        out += static_cast<char16_t>(c - 0xFEE0);
        return 1;
    }
    return 0;
}

void NormalizeRadicals(std::u16string& text) {
    for (char16_t& c : text) {
        if (c < 0x2F00 || c > 0x2FD5) continue;
        char16_t partner = kRadicalPartners[c - 0x2F00];
        if (partner) c = partner;
    }
}

bool StartsWith(const char16_t* text, const char16_t* key) {
    for (; *key; ++key, ++text)
        if (*text != *key) return false;
    return true;
}

std::size_t MatchTable(const ReadingRow* rows, std::size_t count, const char16_t* text,
                       const char16_t** reading) {
    for (std::size_t i = 0; i < count; ++i) {
        if (StartsWith(text, rows[i].key)) {
            if (reading) *reading = rows[i].reading;
            return std::char_traits<char16_t>::length(rows[i].key);
        }
    }
    return 0;
}

std::size_t LookupParticle(const char16_t* text, const char16_t** reading) {
    return MatchTable(kParticles, std::size(kParticles), text, reading);
}

std::size_t LookupHonorificSuffix(const char16_t* text, const char16_t** reading) {
    return MatchTable(kHonorifics, std::size(kHonorifics), text, reading);
}

bool IsHonorificSuffix(const char16_t* text) {
    while (*text == u' ' || *text == 0x3000) ++text;
    if (StartsWith(text, u"家族")) return false;
    return LookupHonorificSuffix(text, nullptr) != 0;
}

bool IsOpeningBracket(char16_t c) { return c && InList(kOpening, c); }
bool IsClosingPunctuation(char16_t c) { return c && InList(kClosing, c); }

int LookupAdjectiveEnding(const char16_t* text, const char16_t** reading,
                          std::size_t* keyLength) {
    if (text[0] == u'い' && text[1] == u'う') return 0;
    for (std::size_t r = 0; r < std::size(kAdjectiveEndings); ++r) {
        if (StartsWith(text, kAdjectiveEndings[r].key)) {
            if (reading) *reading = kAdjectiveEndings[r].reading;
            if (keyLength) *keyLength = std::char_traits<char16_t>::length(kAdjectiveEndings[r].key);
            return static_cast<int>(2 * r + 1);
        }
    }
    return 0;
}

int LookupAuxiliary(const char16_t* text, const char16_t** reading,
                    std::size_t* keyLength) {
    for (std::size_t r = 0; r < std::size(kAuxiliaries); ++r) {
        if (StartsWith(text, kAuxiliaries[r].key)) {
            if (reading) *reading = kAuxiliaries[r].reading;
            if (keyLength) *keyLength = std::char_traits<char16_t>::length(kAuxiliaries[r].key);
            return static_cast<int>(2 * r + 1);
        }
    }
    return 0;
}

bool IsVerbEnding(const char16_t* text) {
    for (const char16_t* key : kVerbEndings)
        if (StartsWith(text, key)) return true;
    return false;
}

int LookupParticlePair(const char16_t* text) {
    // Word rows and reading rows are numbered alike: 2k-1 and 2k for pair k.
    int row = 1;
    for (const ReadingRow& pair : kParticlePairs) {
        if (StartsWith(text, pair.key)) return row;
        if (StartsWith(text, pair.reading)) return row + 1;
        row += 2;
    }
    return 0;
}

std::size_t LookupPostParticlePair(const char16_t* text, const char16_t** reading) {
    // Only the words are matched: a reading row would hand back the next
    // pair's hiragana word as a reading.
    return MatchTable(kPostParticlePairs, std::size(kPostParticlePairs), text, reading);
}

int IsVerbStemKanji(const char16_t* text) {
    if (!text[0]) return 0;
    // The rows by their first character, each character's rows in table
    // order: the reader asks for nearly every kanji it reads.
    struct Row {
        char16_t first;
        std::uint16_t number;  // 1-based
    };
    static const std::vector<Row> rows = [] {
        std::vector<Row> r;
        for (std::size_t i = 0; i < std::size(kVerbStemKanji); ++i)
            r.push_back({kVerbStemKanji[i][0], static_cast<std::uint16_t>(i + 1)});
        std::stable_sort(r.begin(), r.end(), [](const Row& a, const Row& b) { return a.first < b.first; });
        return r;
    }();
    auto it = std::lower_bound(rows.begin(), rows.end(), text[0],
                               [](const Row& r, char16_t c) { return r.first < c; });
    for (; it != rows.end() && it->first == text[0]; ++it)
        if (StartsWith(text, kVerbStemKanji[it->number - 1])) return it->number;
    return text[0] == u'搔' || text[0] == u'嚙' ? 1 : 0;
}

bool IsAdjectiveStemKanji(char16_t c) { return c && InList(kAdjectiveStemKanji, c); }

bool LookupStemKanji(const char16_t* text) {
    static constexpr char16_t kStemKanji[] =
        u"相味当編粗荒洗射居言行浮請受打産埋売上仰縁追送押圧威躍誘重折買書掻嗅駈駆掛勝醸狩気着傷疵切食蹴激"
        u"小逆咲差曝為下染皮先仕尻吸背顔肩空聴聞口首組高際錆塩絞刷総据攻競迫炊抱立縦度近漬綱詰力手出遠怒飛"
        u"取仲投撫荷煮逃根寝捩長這吐払干引紐振触舞巻捲見看身波初幅早日秒不幕丸道銘目召申靠酔横読弱里利隣若"
        u"割\u6414";
    return text[0] && InList(kStemKanji, text[0]);
}

std::size_t MatchDateCounter(const char16_t* text, char16_t before, const char16_t** reading) {
    static constexpr const char16_t* kDays[] = {u"ﾂｲ ﾀﾁ", u"ﾌﾂ ｶ", u"ﾐｯ ｶ", u"ﾖｯ ｶ", u"ｲﾂ ｶ",
                                                u"ﾑｲ ｶ", u"ﾅﾉ ｶ", u"ﾖｰ ｶ", u"ｺｺﾉ ｶ"};
    static constexpr const char16_t* kPeople[] = {u"ﾋﾄﾘ", u"ﾌﾀﾘ"};
    static constexpr const char16_t* kThings[] = {u"ﾋﾄ ﾂ", u"ﾌﾀ ﾂ", u"ﾐｯ ﾂ", u"ﾖｯ ﾂ", u"ｲﾂ ﾂ",
                                                  u"ﾑｯ ﾂ", u"ﾅﾅ ﾂ", u"ﾔｯ ﾂ", u"ｺｺﾉ ﾂ"};
    static constexpr char16_t kKanjiDigits[] = u"一二三四五六七八九";
    const char16_t* unused = nullptr;
    if (!reading) reading = &unused;
    // Inside a longer number these are ordinary counts.
    if ((before >= u'1' && before <= u'9') || (before >= u'１' && before <= u'９')) return 0;
    auto digit = [](char16_t c) -> int {
        for (int d = 0; d < 9; ++d)
            if (c == kKanjiDigits[d]) return d + 1;
        if (c >= u'1' && c <= u'9') return c - u'0';
        if (c >= u'１' && c <= u'９') return c - u'０';
        return 0;
    };
    auto isZero = [](char16_t c) { return c == u'0' || c == u'０'; };
    int d = digit(text[0]);
    if (!d) return 0;
    bool kanji = text[0] >= 0x4E00 && text[0] <= 0x9FFF;
    // 10日 and 20日, written in digits only.
    if (!kanji && (d == 1 || d == 2) && isZero(text[1]) && text[2] == u'日' &&
        (text[1] == u'0') == (text[0] < 0x80)) {
        *reading = d == 1 ? u"ﾄｵ ｶ" : u"ﾊﾂ ｶ";
        return 3;
    }
    char16_t counter = text[1];
    if (counter == u'日' && (d != 1 || before == u'月')) *reading = kDays[d - 1];
    else if (counter == u'人' && d <= 2) *reading = kPeople[d - 1];
    else if (counter == u'つ' || counter == u'ツ') *reading = kThings[d - 1];
    else return 0;
    return 2;
}

bool IsIRowKana(char16_t c) { return c && InList(u"いきぎしじちひびみり", c); }
bool IsURowKana(char16_t c) { return c && InList(u"うくぐすずつづぬふぶむる", c); }
bool IsEOrORowKana(char16_t c) {
    return c && (InList(u"えけげせぜてでねへべめれ", c) || InList(u"おこごそぞとどのほぼもよろ", c));
}

bool TestInflection(char16_t letter, const char16_t* text) {
    char16_t a = text[0];
    switch (letter) {
    case u'H': return false;
    case u'C': return a && InList(u"さしすせ", a);
    case u'Z': return a && InList(u"じずぜ", a);
    case u'W':
        if (a == u'い' && text[1] == u'う') return false;
        return (a && InList(u"いぅうぇえわっ", a)) || StartsWith(text, u"おう");
    default: break;
    }
    for (const InflectionRow& row : kInflectionRows) {
        if (row.letter != letter) continue;
        if (a && InList(row.alone, a)) return true;
        if (a == row.aRow && text[1] && InList(kARowFollowers, text[1])) return true;
        if (StartsWith(text, row.volitional)) return true;
        return letter == u'G' && (StartsWith(text, u"いだ") || StartsWith(text, u"いで") ||
                                  StartsWith(text, u"いた"));
    }
    return true;
}

int CountKanjiNumerals(const char16_t* text) {
    int n = 0;
    while (CharClass(text[n]) == kClassKanjiNumeral) ++n;
    return n < 1 ? 1 : n;
}

void ReadKanjiNumber(const char16_t* text, int n, int first, std::u16string& out,
                     std::u16string& map) {
    auto put = [&](char16_t unit, int pos) {
        out += unit;
        map += static_cast<char16_t>(pos);
    };
    auto digit = [&](int i) {
        int v = KanjiDigitValue(text[i]);
        put(v < 0 ? u'/' : static_cast<char16_t>(u'0' + v), first + i);
    };
    bool anyUnit = false;
    for (int i = 0; i < n; ++i)
        if (text[i] == u'千' || text[i] == u'百' || text[i] == u'十') anyUnit = true;
    if (!anyUnit) {
        for (int i = 0; i < n; ++i) digit(i);
        return;
    }
    // Thousands, hundreds and tens in turn: the unit alone stands for one, a
    // digit before it gives the place's value, and a skipped place is a 0.
    int i = 0;
    bool started = false;
    for (char16_t unit : {u'千', u'百', u'十'}) {
        if (i < n && text[i] == unit) {
            put(u'1', first + i);
            i += 1;
        } else if (i + 1 < n && text[i + 1] == unit) {
            if (unit == u'千' && i + 2 == n) {
                digit(i);
                out += text[i] == u'三' ? u"ｾﾞﾝ" : u"ｾﾝ";
                map.append(text[i] == u'三' ? 3 : 2, static_cast<char16_t>(first + i));
                return;
            }
            digit(i);
            i += 2;
        } else if (started) {
            put(u'0', first + i);
            continue;
        } else {
            continue;
        }
        started = true;
    }
    if (i >= n) put(u'0', first + n - 1);
    for (; i < n; ++i) digit(i);
}

}  // namespace ravkel
