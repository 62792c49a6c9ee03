#include "libs/fensil/engine_tables.h"

#include <utility>

namespace fensil {

std::uint8_t DotsCell(std::string_view dots) {
    unsigned pattern = 0;
    for (char d : dots) {
        if (d >= '1' && d <= '6') pattern |= 1u << (d - '1');
    }
    if (pattern == 0) return 0x20;
    return static_cast<std::uint8_t>(pattern < 0x20 ? 0x80 + pattern : 0xC0 + pattern);
}

Bytes Cells(std::string_view dotLists) {
    Bytes out;
    while (!dotLists.empty()) {
        std::size_t comma = dotLists.find(',');
        out.push_back(static_cast<char>(DotsCell(dotLists.substr(0, comma))));
        if (comma == std::string_view::npos) break;
        dotLists.remove_prefix(comma + 1);
    }
    return out;
}

const Indicators& Marks() {
    static const Indicators marks = {
        Cells("3456"),       // number sign
        Cells("2"),          // decimal point
        Cells("46"),         // decimal point inside a grade 2 passage
        Cells("3"),          // digit-group mark
        Cells("2"),          // comma ending a number
        Cells("36"),         // connector
        Cells("56"),         // foreign-letter sign
        Cells("236"),        // opening foreign-language quotation mark
        Cells("356"),        // closing foreign-language quotation mark
        Cells("6,236"),      // computer-braille passage opening
        Cells("6,356"),      // computer-braille passage closing
        Cells("6"),          // capital sign
        Cells("6,6"),        // double capital sign
        Cells("26"),         // question mark in Japanese text
        Cells("236"),        // question mark in a quotation-mark passage
        Cells("5,236"),      // question mark in a computer-braille passage
        Cells("5,5,236"),    // the same right after a kana that followed a number
        Cells("45,2"),       // lone voiced mark
        Cells("4,236"),      // half-width part of letters and symbols
        Cells("4,3456"),     // half-width part starting with a number
        Cells("4,36"),       // half-width part of katakana
        Cells("4,356"),      // back to the full-width part
        Cells("6,36"),       // katakana section opening
        Cells("23"),         // katakana section closing
        Cells("5,3456"),     // first of a run of kanji numerals
        Cells("356,3"),      // computer-braille passage closed before a-row and ra-row kana
    };
    return marks;
}

namespace {

void AddPairs(std::vector<NarrowPair>& table, std::u16string_view keys,
              std::u16string_view replacements, std::u16string_view suffix = u"") {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        std::u16string r(1, replacements[i]);
        r += suffix;
        table.push_back({keys[i], r});
    }
}

std::vector<NarrowPair> BuildNarrowTable() {
    std::vector<NarrowPair> t;
    constexpr std::u16string_view kSmall = u"ｧｨｩｪｫｯｬｭｮ";
    constexpr std::u16string_view kPlain = u"ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜｦﾝ";
    constexpr std::u16string_view kVoicedBase = u"ｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾊﾋﾌﾍﾎ";
    constexpr std::u16string_view kSemiBase = u"ﾊﾋﾌﾍﾎ";
    AddPairs(t, u"ぁぃぅぇぉっゃゅょ", kSmall);
    AddPairs(t, u"ー", u"ｰ");
    AddPairs(t, u"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん",
             kPlain);
    AddPairs(t, u"がぎぐげござじずぜぞだぢづでどばびぶべぼ", kVoicedBase, u"ﾞ");
    AddPairs(t, u"ぱぴぷぺぽ", kSemiBase, u"ﾟ");
    AddPairs(t, u"ァィゥェォッャュョ", kSmall);
    AddPairs(t, u"アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲン",
             kPlain);
    AddPairs(t, u"ガギグゲゴザジズゼゾダヂヅデドバビブベボ", kVoicedBase, u"ﾞ");
    AddPairs(t, u"パピプペポ", kSemiBase, u"ﾟ");
    AddPairs(t, u"ヴ", u"ｳ", u"ﾞ");
    AddPairs(t, u"。「」、・ー\u3000", u"｡｢｣､･ｰ ");
    for (char16_t c = 0xFF01; c <= 0xFF5D; ++c) {
        char16_t key = c;
        if (c == 0xFF02) key = u'”';       // the full-width quotation mark's place
        if (c == 0xFF07) key = u'’';       // the full-width apostrophe's place
        if (c == 0xFF3C) key = u'￥';      // the full-width backslash's place
        t.push_back({key, std::u16string(1, static_cast<char16_t>(c - 0xFF01 + 0x21))});
    }
    t.push_back({u'￣', u"~"});
    return t;
}

// Contractions are written as letters with cells in parentheses: "p(12456)h".
Bytes ParseContraction(std::string_view text) {
    Bytes out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') {
            std::size_t close = text.find(')', i);
            out.push_back(static_cast<char>(DotsCell(text.substr(i + 1, close - i - 1))));
            i = close;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

ContractionTable Rows(std::initializer_list<std::pair<const char*, const char*>> rows) {
    ContractionTable t;
    for (const auto& [word, contraction] : rows) t.push_back({word, ParseContraction(contraction)});
    return t;
}

}  // namespace

const std::vector<NarrowPair>& NarrowCharTable() {
    static const std::vector<NarrowPair> table = BuildNarrowTable();
    return table;
}

const ContractionTable& WholeWordContractions() {
    static const ContractionTable t = Rows({
        {"yourselves", "yrvs"}, {"yourself", "yrf"}, {"your", "yr"}, {"you", "y"},
        {"would", "wd"}, {"with", "(23456)"}, {"will", "w"}, {"which", "(156)"},
        {"were", "(2356)"}, {"very", "v"}, {"us", "u"}, {"tonight", "tn"},
        {"tomorrow", "tm"}, {"together", "tgr"}, {"today", "td"}, {"thyself", "(1456)yf"},
        {"this", "(1456)"}, {"themselves", "(2346)mvs"}, {"that", "t"}, {"such", "s(16)"},
        {"still", "(34)"}, {"so", "s"}, {"should", "(146)d"}, {"shall", "(146)"},
        {"said", "sd"}, {"rejoicing", "rjcg"}, {"rejoice", "rjc"}, {"receiving", "rcvg"},
        {"receive", "rcv"}, {"rather", "r"}, {"quite", "q"}, {"quick", "qk"},
        {"perhaps", "p(12456)h"}, {"perceiving", "p(12456)cvg"}, {"perceive", "p(12456)cv"},
        {"people", "p"}, {"paid", "pd"}, {"ourselves", "(1256)rvs"}, {"oneself", "(5)of"},
        {"oclock", "o(3)c"}, {"not", "n"}, {"neither", "nei"}, {"necessary", "nec"},
        {"myself", "myf"}, {"must", "m(34)"}, {"much", "m(16)"}, {"more", "m"},
        {"little", "ll"}, {"like", "l"}, {"letter", "lr"}, {"knowledge", "k"}, {"just", "j"},
        {"itself", "xf"}, {"its", "xs"}, {"it", "x"}, {"in", "(35)"}, {"immediate", "imm"},
        {"himself", "hmf"}, {"him", "hm"}, {"herself", "h(12456)f"}, {"have", "h"},
        {"his", "(236)"}, {"great", "grt"}, {"good", "gd"}, {"go", "g"}, {"from", "f"},
        {"friend", "fr"}, {"first", "f(34)"}, {"every", "e"}, {"enough", "(26)"},
        {"either", "ei"}, {"do", "d"}, {"declaring", "dclg"}, {"declare", "dcl"},
        {"deceiving", "dcvg"}, {"deceive", "dcv"}, {"could", "cd"}, {"conceiving", "(25)cvg"},
        {"conceive", "(25)cv"}, {"children", "(16)n"}, {"child", "(16)"}, {"can", "c"},
        {"but", "b"}, {"braille", "brl"}, {"blind", "bl"}, {"beyond", "(23)y"},
        {"between", "(23)t"}, {"beside", "(23)s"}, {"beneath", "(23)n"}, {"below", "(23)l"},
        {"behind", "(23)h"}, {"before", "(23)f"}, {"because", "(23)c"}, {"be", "(23)"},
        {"as", "z"}, {"always", "alw"}, {"altogether", "alt"}, {"although", "al(1456)"},
        {"also", "al"}, {"already", "alr"}, {"almost", "alm"}, {"against", "ag(34)"},
        {"again", "ag"}, {"afterward", "afw"}, {"afternoon", "afn"}, {"after", "af"},
        {"across", "acr"}, {"according", "ac"}, {"above", "abv"}, {"about", "ab"},
    });
    return t;
}

const ContractionTable& JoinedWordContractions() {
    static const ContractionTable t = Rows({{"to", "(235)"}, {"into", "(35)(235)"}, {"by", "(356)"}});
    return t;
}

const ContractionTable& WordStartContractions() {
    static const ContractionTable t =
        Rows({{"be", "(23)"}, {"con", "(25)"}, {"com", "(36)"}, {"dis", "(256)"}});
    return t;
}

const ContractionTable& DoubleLetterContractions() {
    static const ContractionTable t = Rows({{"ea", "(2)"}, {"bb", "(23)"}, {"cc", "(25)"},
                                            {"dd", "(256)"}, {"ff", "(235)"}, {"gg", "(2356)"}});
    return t;
}

const ContractionTable& GroupSignContractions() {
    static const ContractionTable t = Rows({
        {"young", "(5)y"}, {"world", "(456)w"}, {"work", "(5)w"}, {"word", "(45)w"},
        {"with", "(23456)"}, {"whose", "(45)(156)"}, {"where", "(5)(156)"}, {"wh", "(156)"},
        {"upon", "(45)u"}, {"under", "(5)u"}, {"time", "(5)t"}, {"through", "(5)(1456)"},
        {"those", "(45)(1456)"}, {"these", "(45)(2346)"}, {"there", "(5)(2346)"},
        {"their", "(456)(2346)"}, {"the", "(2346)"}, {"th", "(1456)"}, {"st", "(34)"},
        {"spirit", "(456)s"}, {"some", "(5)s"}, {"sh", "(146)"}, {"right", "(5)r"},
        {"question", "(5)q"}, {"part", "(5)p"}, {"ou", "(1256)"}, {"ought", "(5)(1256)"},
        {"one", "(5)o"}, {"ow", "(246)"}, {"ou", "(1256)"}, {"of", "(12356)"},
        {"name", "(5)n"}, {"mother", "(5)m"}, {"many", "(456)m"}, {"lord", "(5)l"},
        {"know", "(5)k"}, {"in", "(35)"}, {"here", "(5)h"}, {"had", "(456)h"},
        {"gh", "(126)"}, {"for", "(123456)"}, {"father", "(5)f"}, {"ever", "(5)e"},
        {"er", "(12456)"}, {"en", "(26)"}, {"ed", "(1246)"}, {"day", "(5)d"},
        {"character", "(5)(16)"}, {"cannot", "(456)c"}, {"ch", "(16)"}, {"and", "(12346)"},
        {"ar", "(345)"},
    });
    return t;
}

const ContractionTable& WordPartContractions() {
    static const ContractionTable t = Rows({
        {"ing", "(346)"}, {"ble", "(3456)"}, {"ound", "(46)d"}, {"ance", "(46)e"},
        {"sion", "(46)n"}, {"less", "(46)s"}, {"ount", "(46)t"}, {"ence", "(56)e"},
        {"ong", "(56)g"}, {"ful", "(56)l"}, {"tion", "(56)n"}, {"ness", "(56)s"},
        {"ment", "(56)t"}, {"ity", "(56)y"}, {"ation", "(6)n"}, {"ally", "(6)y"},
        {"and", "(12346)"}, {"for", "(123456)"}, {"of", "(12356)"}, {"the", "(2346)"},
        {"with", "(23456)"},
    });
    return t;
}

const ContractionTable& JoiningWords() {
    static const ContractionTable t = Rows({{"and", "(12346)"}, {"for", "(123456)"},
                                            {"of", "(12356)"}, {"the", "(2346)"},
                                            {"with", "(23456)"}});
    return t;
}

bool IsJoiningWord(std::string_view word) {
    for (const ContractionRow& row : JoiningWords()) {
        if (row.word == word) return true;
    }
    return false;
}

Bytes ComputerSymbol(char16_t c) {
    static const std::pair<char16_t, const char*> kRows[] = {
        {0x21, "235"},   {0x22, "6,3"},   {0x23, "146"},   {0x24, "1456"},  {0x25, "12456"},
        {0x26, "12346"}, {0x27, "3"},     {0x28, "236"},   {0x29, "356"},   {0x2D, "36"},
        {0x5E, "45"},    {0x5C, "1246"},  {0x3D, "25,25"}, {0x60, "5,15"},  {0x7C, "1256"},
        {0x40, "246"},   {0x5B, "12356"}, {0x7E, "5,14"},  {0x7B, "126"},   {0x3B, "23"},
        {0x3A, "5,2"},   {0x5D, "23456"}, {0x2B, "346"},   {0x2A, "16"},    {0x7D, "345"},
        {0x2C, "2"},     {0x2E, "256"},   {0x2F, "34"},    {0x3C, "35,35"}, {0x3E, "26,26"},
        {0x3F, "5,236"},
        // The underscore is the same two cells as everywhere else in the engine.
        {0x5F, "5,36"},
    };
    for (const auto& [symbol, dots] : kRows) {
        if (symbol == c) return Cells(dots);
    }
    return {};
}

Bytes TwoCellSymbol(char16_t c) {
    switch (c) {
    case 0x22: return Cells("6,3");
    case 0x3A: return Cells("5,2");
    case 0x3C: return Cells("35,35");
    case 0x3D: return Cells("25,25");
    case 0x3E: return Cells("26,26");
    case 0x5F: return Cells("5,36");
    case 0x60: return Cells("5,15");
    case 0x7E: return Cells("5,14");
    default: return {};
    }
}

std::uint8_t NabccPattern(char16_t c) {
    // Dot lists of 0x20-0x5F in North American Braille Computer Code.
    static const char* const kDots[64] = {
        "0",     "2346", "5",     "3456",  "1246",  "146",   "12346", "3",      // sp ! " # $ % & '
        "12356", "23456", "16",   "346",   "6",     "36",    "46",    "34",     // ( ) * + , - . /
        "356",   "2",     "23",   "25",    "256",   "26",    "235",   "2356",   // 0-7
        "236",   "35",    "156",  "56",    "126",   "123456", "345",  "1456",   // 8 9 : ; < = > ?
        "4",     "1",     "12",   "14",    "145",   "15",    "124",   "1245",   // @ A-G
        "125",   "24",    "245",  "13",    "123",   "134",   "1345",  "135",    // H-O
        "1234",  "12345", "1235", "234",   "2345",  "136",   "1236",  "2456",   // P-W
        "1346",  "13456", "1356", "246",   "1256",  "12456", "45",    "456",    // X Y Z [ \ ] ^ _
    };
    if (c < 0x20 || c > 0x7E) return 0;
    if (c >= 0x60) c = static_cast<char16_t>(c - 0x20);
    std::uint8_t cell = DotsCell(kDots[c - 0x20]);
    return cell == 0x20 ? 0 : static_cast<std::uint8_t>(cell & 0x3F);
}

}  // namespace fensil
