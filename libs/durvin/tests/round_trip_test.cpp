// Kanji-kana text to kanji braille through the staged Fensil module and back
// through the staged Durvin module, as the editor loads them: six-dot (kind 1)
// and eight-dot (kind 2) kanji braille carry each kanji itself, so the way
// back reads the cells alone and needs no input method.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "libs/durvin/braille_to_kana.h"
#include "libs/durvin/durvin_exports.h"
#include "libs/fensil/fensil_exports.h"
#include "platform/core/sjis.h"

namespace {

template <typename F>
F Bind(void* module, const char* name) {
    return reinterpret_cast<F>(dlsym(module, name));
}

// Ordinary sentences: kanji, hiragana and katakana, the comma, the full
// stop, brackets and parentheses, the repeat mark, full-width and half-width
// digits, English words with capitals, and a paragraph ended by a page end.
const char16_t* const kCorpus[] = {
    u"私は学校へ行きます。",
    u"今日は朝から雨が降っています。",
    u"駅の前で友達と待ち合わせをしました。",
    u"彼は「明日また来ます」と言って帰った。",
    u"この本は２０２３年に出版されました。",
    u"会議は午後３時から始まります。",
    u"母は毎朝、新聞を読んでいます。",
    u"電車が遅れたので、会社に遅刻しました。",
    u"「おはようございます」と先生が言った。",
    u"冷蔵庫に牛乳と卵が入っています。",
    u"人々は広場に集まって花火を見た。",
    u"子供たちは公園で元気に遊んでいる。",
    u"来週の月曜日に病院へ行く予定です。",
    u"この町には古いお寺がたくさんあります。",
    u"彼女はピアノを弾くのが上手です。",
    u"昨日、コンビニでおにぎりを２つ買った。",
    u"図書館は午前９時に開きます。",
    u"兄は東京の大学で経済を学んでいる。",
    u"窓を開けると、涼しい風が入ってきた。",
    u"私たちは１０月１５日に結婚しました。",
    u"「大丈夫ですか？」と店員が聞いた。",
    u"山の上から海が見えます。",
    u"毎日８時間働いています。",
    u"日本語の勉強は難しいけれど、楽しい。",
    u"駅から家まで歩いて１５分かかります。",
    u"この料理には塩と砂糖を使います。",
    u"父は週末に庭の手入れをします。",
    u"試験の結果は来月発表されます。",
    u"外は寒いので、コートを着て出かけた。",
    u"夏休みに家族で北海道へ旅行した。",
    u"時々、昔の友人に手紙を書きます。",
    u"この店は１９８０年から続いています。",
    u"彼はいつも静かに本を読んでいる。",
    u"会場には約５００人が集まった。",
    u"明日の天気は晴れのち曇りでしょう。",
    u"パソコンの電源を入れてください。",
    u"今年の冬は例年より雪が多い。",
    u"値段は3,500円です。",
    u"電話番号を教えてください。",
    u"私の部屋は２階にあります。",
    u"以上で説明を終わります。",
    u"雨の日は右の道を通ります。",
    u"三いろの花が咲いた。",
    u"二十人の学生が集まりました。",
    u"会議（午後２時から）は中止です。",
    u"（注）この本は古い。",
    u"私はTokyoに住んでいます。",
    u"ＮＨＫのニュースを見た。",
    u"これで第一章を終わります。\f",
};

// Full-width letters, digits and signs as ASCII, the ideographic space as a
// blank: the round trip keeps the characters, not necessarily their width.
std::u16string WidthsAside(std::u16string text) {
    for (char16_t& c : text) {
        if (c >= 0xFF01 && c <= 0xFF5E) c = static_cast<char16_t>(c - 0xFEE0);
        if (c == 0x3000) c = u' ';
    }
    return text;
}

std::string Utf8(const std::u16string& text) { return plat::Utf16ToUtf8(text).value_or("?"); }

// An eight-dot cell as the display device sends it (dots 4, 5, 6, 8, 1, 2,
// 3, 7 in bits 0-7), from the pattern Fensil writes (dot n in bit n - 1).
unsigned char DeviceOrder(unsigned char pattern) {
    static const int kBitOfDot[8] = {4, 5, 6, 0, 1, 2, 7, 3};
    unsigned char b = 0;
    for (int dot = 0; dot < 8; ++dot)
        if (pattern & (1u << dot)) b |= static_cast<unsigned char>(1u << kBitOfDot[dot]);
    return b;
}

class RoundTripTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fensil = dlopen(TAV_STAGE_DIR "/Fensil.so", RTLD_NOW | RTLD_LOCAL);
        durvin = dlopen(TAV_STAGE_DIR "/Durvin.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_TRUE(fensil && durvin) << dlerror();
        auto fensilInit = Bind<FensilInitFn>(fensil, "FensilInit");
        auto durvinInit = Bind<DurvinInitFn>(durvin, "DurvinInit");
        toBraille = Bind<FensilKanaToBrailleFn>(fensil, "FensilKanaToBraille");
        brailleBuffer = Bind<FensilGetBrailleBufferFn>(fensil, "FensilGetBrailleBuffer");
        toKana = Bind<DurvinTavToKanaFn>(durvin, "DurvinTavToKana");
        ASSERT_TRUE(fensilInit && durvinInit && toBraille && brailleBuffer && toKana);
        ASSERT_EQ(fensilInit(), 0);
        // Braille to kana needs only the braille tables: the input method
        // may be missing without the start-up failing.
        ASSERT_EQ(durvinInit(), 0);
    }
    void TearDown() override {
        if (fensil) dlclose(fensil);
        if (durvin) dlclose(durvin);
    }

    // The cells of one paragraph, its lines joined without their line ends.
    std::string ToBraille(const std::u16string& text, int kind, int inputForm, int english = 0) {
        std::u16string kana = text;
        kana.resize(4096, u'\0');  // the callers' writable area
        BrailleSettings settings;
        settings.nLineCells = 32;
        settings.nTabBlanks = 1;
        settings.nInputForm = inputForm;
        settings.nBrailleKind = kind;
        settings.nEnglishMode = english;
        int lines = 0;
        EXPECT_EQ(toBraille(kana.data(), &settings, sizeof settings, &lines), 0);
        std::vector<char> buffer(static_cast<std::size_t>(64 * (lines > 0 ? lines : 1)), '\0');
        EXPECT_EQ(brailleBuffer(buffer.data(), static_cast<unsigned>(buffer.size()), -2), 0);
        std::string cells;
        for (int i = 0; i < lines; ++i) cells += buffer.data() + 64 * i;
        return cells;
    }

    // The text Durvin reads from the cells, in full-width hiragana. Eight-dot
    // braille has no cell for the end marks of its lines: a caller converts
    // the cells before the mark and writes the line or page end itself, as
    // the editor's converted copy does.
    std::u16string ToText(std::string cells, int kind, int english = 0) {
        std::u16string end;
        if (kind == 2 && !cells.empty()) {
            const auto mark = static_cast<unsigned char>(cells.back());
            if (mark == kFensilEightDotParagraphEnd || mark == kFensilEightDotPageEnd) {
                end = mark == kFensilEightDotPageEnd ? u"\f" : u"\n";
                cells.pop_back();
            }
        }
        std::string in;
        for (char c : cells)
            in += kind == 2 ? static_cast<char>(DeviceOrder(static_cast<unsigned char>(c))) : c;
        BrailleSettings settings;
        settings.nBrailleKind = kind;
        settings.nEnglishMode = english;
        settings.nDisplayChars = 5;
        std::vector<char> out(DurvinKanaRoom(in.size()), '\0');
        EXPECT_EQ(toKana(reinterpret_cast<const unsigned char*>(in.c_str()), out.data(), &settings),
                  0);
        return plat::Cp932ToUtf16(out.data()).value_or(u"(not Shift-JIS)") + end;
    }

    std::u16string RoundTrip(const std::u16string& text, int kind, int inputForm = 0) {
        return ToText(ToBraille(text, kind, inputForm), kind);
    }

    void* fensil = nullptr;
    void* durvin = nullptr;
    FensilKanaToBrailleFn toBraille = nullptr;
    FensilGetBrailleBufferFn brailleBuffer = nullptr;
    DurvinTavToKanaFn toKana = nullptr;
};

TEST_F(RoundTripTest, OrdinarySentencesComeBackInBothKanjiBrailles) {
    for (int kind : {1, 2}) {
        for (int inputForm : {0, 2}) {
            int exact = 0;
            for (const char16_t* sentence : kCorpus) {
                std::u16string text = sentence;
                std::u16string back = RoundTrip(text, kind, inputForm);
                bool same = WidthsAside(back) == WidthsAside(text);
                exact += same;
                EXPECT_TRUE(same) << "kind " << kind << ", input form " << inputForm << ": "
                                  << Utf8(text) << " came back as " << Utf8(back);
            }
            EXPECT_EQ(exact, static_cast<int>(std::size(kCorpus))) << "kind " << kind;
        }
    }
}

// English words in grade 2 on both sides: the contracted words keep their
// capitals and come back as they were written.
TEST_F(RoundTripTest, ContractedEnglishWordsComeBackWithTheirCapitals) {
    const char16_t* const sentences[] = {
        u"私はTokyoに住んでいます。",
        u"TOKYOは大きい町です。",
        u"彼はThe boyと言った。",
        u"本の名前はthe and theです。",
        u"ＴＯＫＹＯは大きい町です。",
        u"ＮＨＫとＢＢＣ",
    };
    for (int kind : {1, 2}) {
        for (const char16_t* sentence : sentences) {
            std::u16string text = sentence;
            std::u16string back = ToText(ToBraille(text, kind, 0, 5), kind, 5);
            EXPECT_EQ(Utf8(WidthsAside(back)), Utf8(WidthsAside(text))) << "kind " << kind;
        }
    }
}

// Every kanji of JIS X 0208 has its cells in both kanji brailles, and they
// read back as that kanji, but for these. Six-dot: two lines of the source
// table lack the lead cell 2-3-5 of their level (歇 15-1246-1246, 顏
// 245-2-16), so that no reader can tell them from kana; the six kanji added
// in 1990 are written as their common forms (堯 as 尭) and read back so.
// Eight-dot: the code list ends JIS level 2 at 0x7424, before 凜 and 熙.
TEST_F(RoundTripTest, EveryJisKanjiConvertsBothWays) {
    const std::u16string misreadOnly[] = {u"歇顏堯槇遙瑤凜熙", u"凜熙"};
    for (int kind : {1, 2}) {
        int kanji = 0;
        std::u16string lost, misread;
        for (unsigned row = 0x30; row <= 0x74; ++row) {
            for (unsigned cell = 0x21; cell <= 0x7E; ++cell) {
                auto text = plat::Cp932ToUtf16(durvin::JisToSjis(row << 8 | cell));
                if (!text || text->size() != 1 || (*text)[0] < 0x4E00 || (*text)[0] > 0x9FFF)
                    continue;
                ++kanji;
                std::string cells = ToBraille(*text, kind, 0);
                if (cells.empty()) {
                    lost += *text;
                    continue;
                }
                if (ToText(cells, kind) != *text) misread += *text;
            }
        }
        EXPECT_GE(kanji, 6300);
        EXPECT_EQ(Utf8(lost), "") << "kind " << kind << ": kanji without cells";
        std::u16string expected = misreadOnly[kind - 1];
        std::sort(misread.begin(), misread.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Utf8(misread), Utf8(expected))
            << "kind " << kind << ": kanji read back as something else";
    }
}

}  // namespace
