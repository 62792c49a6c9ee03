// Any UTF-16 text through the reading driver: the reading must end, keep
// inside its capacity, and give every unit a source position inside the text
// (a word blank may carry the position just after it).
#include <cstdint>
#include <string>

#include <vector>

#include "libs/ravkel/braille_layout.h"
#include "libs/ravkel/char_tables.h"
#include "libs/ravkel/english_contraction.h"
#include "libs/ravkel/reading_engine.h"
#include "libs/ravkel/tests/fixtures.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

ravkel::CReadingEngine& Engine() {
    static ravkel::CReadingEngine* engine = [] {
        using ravkel_test::Entry;
        ravkel_test::Fixture f;
        f.kanji = {{u"学校", u"ｶﾞｯ ｺｰ", u'a', u'-'}, {u"行", u"ｲ", u'a', u'K'},
                   {u"東京", u"ﾄｰ ｷｮｰ", u'd', u'%'}, {u"東京", u"ﾄｰ\\ ｷｮｰ", u'l', u'&'},
                   {u"東", u"ﾋｶﾞｼ", u'a', u'#'}};
        f.hiragana = {{u"です", u"ﾃﾞ ｽ", u'a', u'-'}, {u"あ", u"~ｱ", u'a', u'='}};
        f.katakana = {{u"テレビ", u"ﾃ ﾚ ﾋﾞ", u'a', u'-'}, {u"ア", u"ｱ", u'a', u'R'}};
        f.numerals = {{u"1日", u"ﾂｲ ﾀﾁ", u'a', u'%'}, {u"1", u"1", u'y', u'5'}};
        f.tan1 = {{u"山", u"ｻﾝ"}};
        f.suffixes = {{u"市", u"ｼ", u'a', u'-'}, {u"氏", u"ｼ", u'a', u'!'}, {u"殿", u"ﾄﾞﾉ", u'a', u'"'}};
        f.prefixes = {{u"お", u"ｵ", u'a', u'-'}, {u"全", u"ｾﾞﾝ", u'a', u'P'}, {u"東", u"ﾋｶﾞｼ", u'a', u'&'}};
        f.tan2 = {{u"山", u"ﾔﾏ"}, {u"川", u" "}};
        f.symbols = u"※ ⠔⠔\n！？ ⠖⠢\n仝 あ\n";
        f.userdic = u"学生,ｶﾞｸ ｾｲ\n";
        auto* e = new ravkel::CReadingEngine;
        Check(e->LoadDictionaries(ravkel_test::WriteFixture("fuzz_ravkel", f)) == 0);
        return e;
    }();
    return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string text;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
    // Long texts (past the reading and cell buffers) come from repeating a
    // short one up to 9,600 units, asked for by a lone last byte 0xFF. The
    // fuzzer's own inputs stay short, and a long text is read at most 16
    // times a run: each costs as much as hundreds of short ones.
    static int longTexts = 0;
    if ((size & 1) && data[size - 1] == 0xFF && !text.empty() && longTexts < 16) {
        ++longTexts;
        const std::u16string once = text;
        while (text.size() + once.size() <= 9600) text += once;
    }
    ravkel::NormalizeRadicals(text);
    std::u16string reading, map;
    Engine().ReadText(text, reading, map, 9600);
    Check(reading.size() < 9600);
    Check(reading.size() == map.size());
    std::size_t end = text.find(u'\0');
    if (end == std::u16string::npos) end = text.size();
    for (char16_t pos : map) Check(pos >= 1 && pos <= end + 1);
    std::u16string detail, detailMap;
    ravkel::MakeDetailReading(text, detail, detailMap);
    Check(detail.size() == detailMap.size());
    for (char16_t pos : detailMap) Check(pos >= 1 && pos <= end);

    // The reading laid out as kana braille must stay inside the buffers.
    static std::vector<unsigned char> table = [] {
        std::vector<unsigned char> t(3015, 0);
        for (std::size_t e = 0; e < 1005; ++e)
            if (e % 4) t[e * 3] = static_cast<unsigned char>(1 + e % 63), t[e * 3 + 1] = e % 3 ? 0 : 0x3F;
        return t;
    }();
    static std::vector<std::uint16_t> cells(ravkel::kCellUnits), sources(ravkel::kCellUnits);
    // Mostly ordinary line widths; with the first byte's top bit, widths up to
    // 32768, past the buffers' 9600 cells.
    int width = 32;
    if (size > 1 && (data[0] & 0x80))
        width = 1 + ((data[0] & 0x7F) << 8 | data[1]);
    else if (size)
        width = 1 + data[0] % 64;
    ravkel::CBrailleLayout layout(cells.data(), sources.data(), width, size > 1 && (data[1] & 1), text);
    ravkel::BrailleOptions options;
    options.tabBlanks = size ? data[0] >> 6 : 0;
    options.englishMode = size > 1 ? (data[1] >> 1) % 5 : 0;
    options.englishReading = size > 1 && (data[1] & 0x10);
    if (options.englishMode == 1) {
        // English words contracted as the conversion call does.
        std::u16string contracted, contractedMap;
        ravkel::ContractEnglishWords(reading, map, contracted, contractedMap);
        Check(contracted.size() == contractedMap.size());
        reading = contracted;
        map = contractedMap;
    }
    ravkel::GenerateKanaBraille(reading, map, table.data(), options, layout);
    int lines = layout.Finish();
    Check(lines >= 1 && static_cast<std::size_t>(lines) * width <= ravkel::kCellUnits + width);
    // A line wider than the buffer is only ever the first one.
    Check(static_cast<std::size_t>(width) < ravkel::kCellUnits || lines == 1);
    return 0;
}
