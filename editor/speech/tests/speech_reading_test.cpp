// Braille lines, cells in detail and mixed texts read aloud.
#include <gtest/gtest.h>

#include "editor/speech/tests/speech_fixture.h"

namespace {

using speech_test::FakeTranslator;
using speech_test::SpeechTest;

constexpr std::uint32_t kKind = 0x18;
constexpr std::uint32_t kBit20 = 1u << 20;
constexpr std::uint32_t kBit25 = 1u << 25;

// Cells of the fixture's small braille alphabet.
constexpr BYTE A = 0x81, I = 0x83, WA = 0x84, MARU = 0xF2, N = 0x92, BAR = 0x86, GU = 0x87, NUM = 0xFC,
               TSU = 0x85;

class LineTest : public SpeechTest {
protected:
    void SetUp() override {
        SpeechTest::SetUp();
        translator.kana = {{A, "ｱ"},   {I, "ｲ"},    {WA, "ﾜ"},  {MARU, "｡"}, {N, "ﾝ"},
                           {BAR, "ｰ"}, {GU, "\x17"}, {TSU, "ｯ"}, {0x20, " "}, {0x0D, "\r"},
                           {0x0C, "\f"}, {0x88, "ｷﾞ"}, {0x89, "1"}};
        manager.SetTranslator(&translator);
    }
    std::string Line(std::vector<BYTE> cells, BYTE level) {
        Use(kEnginePcTalker, level);
        cells.push_back(0);
        manager.SpeakLine(cells.data(), 1);
        std::string all;
        for (const std::string& u : Said()) all += u;
        return all;
    }
    FakeTranslator translator;
};

TEST_F(LineTest, PlainAndDetailedReadingOfALine) {
    const BYTE plain = kLevelVoiceOn, detailed = kLevelVoiceOn | kLevelDetailed;
    struct Case { std::vector<BYTE> cells; BYTE level; const char* said; };
    const Case cases[] = {
        // Words are joined; leading blanks go; a pause after ﾜ and after a
        // full stop (which itself is not read); trailing blanks go.
        {{0x20, A, WA, 0x20, I, 0x20, A, MARU, 0x20, I, 0x20}, plain, "ｱﾜ  ｲｱ  ｲ"},
        // Detailed reading keeps every blank and reads the full stop.
        {{0x20, A, WA, 0x20, I, MARU}, detailed, "ｱﾜｲｸﾃﾝ"},
        // Five or more equal characters are dropped, or cut to four.
        {{I, N, N, N, N, N, N, A}, plain, "ｲｱ"},
        {{I, N, N, N, N, N, A}, detailed, "ｲﾝﾝﾝﾝｱ"},
        {{I, N, N, N, N, A}, plain, "ｲﾝﾝﾝﾝｱ"},
        {{A, BAR, BAR, I}, plain, "ｱｲ"},  // two long-vowel marks in a row cancel
        // The one-byte voiced codes become their two kana.
        {{GU, A}, plain, "ｸﾞｱ"},
        // Line ends and page breaks: silent in plain reading, named in detail.
        {{A, 0x0D}, plain, "ｱ"},
        {{A, 0x0D, I, 0x0C}, detailed, "ｱｶｲｷﾞｮｰｲｶｲﾍﾟｰｼﾞ"},
        // An indicator cell writes nothing in plain reading; in detail the
        // conversion writes the cell, which is read by its dots.
        {{NUM, A}, plain, "ｱ"},
        {{NUM, A}, detailed, "ｻﾝﾖﾝｺﾞﾛｸﾃﾝｱ"},
        {{}, plain, ""},
    };
    for (const Case& c : cases) {
        translator.mode = 0x40 | (0x5u << 11);
        EXPECT_EQ(Line(c.cells, c.level), c.said);
        ASSERT_LE(Said().size(), 1u);  // one utterance for the line
        EXPECT_EQ(engine->m_Batch, 0);
        // The reading's mode bits are restored afterwards.
        EXPECT_EQ(translator.mode & (kKind | kBit20 | kBit25), 0u);
        EXPECT_EQ(translator.mode & 0x40, 0x40u);
    }
}

TEST_F(LineTest, ConversionRunsInTheReadingModes) {
    translator.mode = 0x08;  // kana braille typing
    Line({A}, kLevelVoiceOn);
    ASSERT_EQ(translator.modesSeen.size(), 2u);  // the cell and the closing blank
    EXPECT_EQ(translator.modesSeen[0] & (kKind | kBit20 | kBit25), 0x10u | kBit20 | kBit25);
    EXPECT_EQ(translator.mode & kKind, 0x08u);
    translator.modesSeen.clear();
    Line({A}, kLevelVoiceOn | kLevelDetailed);
    EXPECT_EQ(translator.modesSeen[0] & (kKind | kBit20 | kBit25), 0x08u | kBit25);
}

TEST_F(LineTest, LongLinesAreReadWithoutOverrunningTheirBuffers) {
    // Far more kana than any fixed 256-byte buffer holds, none of it a word
    // break: it is read in pieces, each within bounds.
    std::vector<BYTE> cells;
    for (int i = 0; i < 600; ++i) cells.push_back(static_cast<BYTE>(i % 2 ? 0x88 : A));
    std::string said = Line(cells, kLevelVoiceOn);
    EXPECT_GE(said.size(), 900u);
    for (const std::string& t : engine->m_Texts) EXPECT_LT(t.size(), CSpeechManager::kPieceSize);
}

TEST_F(LineTest, CallersCollectionStaysOpenAcrossALine) {
    Use(kEnginePcTalker);
    manager.SetBatch(1);
    manager.Speak("ｷﾞｮｰ", 1);
    const BYTE cells[] = {A, 0};
    manager.SpeakLine(cells, 1);
    EXPECT_TRUE(Said().empty());
    manager.SetBatch(0);
    EXPECT_EQ(Said(), (std::vector<std::string>{"ｷﾞｮｰｱ"}));
}

TEST_F(LineTest, WithoutATranslatorTheLineIsSpokenAsText) {
    manager.SetTranslator(nullptr);
    Use(kEnginePcTalker);
    const BYTE text[] = {0xB1, '1', '2', 0};
    manager.SpeakLine(text, 1);
    EXPECT_EQ(Texts(), "ｱ|ｼﾞｭｳ|ﾆ");
}

TEST_F(LineTest, CharacterDetail) {
    struct Case { BYTE c; const char* said; int empty; };
    const Case cases[] = {
        {A, "ｱ", 0},
        {0x88, "ｷﾞ", 0},   // the kana from its first letter on is read as text
        {TSU, "ﾂ", 0},     // a small tsu alone would say nothing
        {BAR, "ｳ", 0},
        {0x89, "ｲﾁ", 0},   // other results by their readings
        {0x9F, "", 1},     // no kana at all
        {0x20, "", 0},     // a blank says nothing
        {'+', "ﾌﾟﾗｽ", 0},  // not a cell: its reading, unconverted
        {0x0D, "ｶｲｷﾞｮｰ", 0},
        {0, "", 0},
    };
    for (const Case& c : cases) {
        Use(kEnginePcTalker);
        translator.mode = 0x08;
        translator.modesSeen.clear();
        translator.kana.erase(0x9F);
        if (c.c == 0x9F) translator.kana[0x9F] = "";
        int empty = -1;
        manager.SpeakCharDetail(c.c, &empty);
        EXPECT_EQ(Texts(), c.said) << static_cast<int>(c.c);
        EXPECT_EQ(empty, c.empty) << static_cast<int>(c.c);
        if (!translator.modesSeen.empty()) {
            EXPECT_EQ(translator.modesSeen[0] & (kKind | kBit20), 0x10u | kBit20);
        }
        EXPECT_EQ(translator.mode & (kKind | kBit20), 0x08u);
    }
    manager.SpeakCharDetail(A, nullptr);  // no result wanted
    manager.SetTranslator(nullptr);
    Forget();
    manager.SpeakCharDetail('7', nullptr);
    EXPECT_EQ(Texts(), "ﾅﾅ");
}

TEST_F(SpeechTest, MixedTexts) {
    const std::string pause = "\x01\x0A";
    struct Case { const char* text; int letters, values, raw, type; const char* texts; };
    const Case cases[] = {
        {"ab 12", 1, 1, 0, kEnginePcTalker, "ｴｰ|ﾋﾞｰ| |ｼﾞｭｳ|ﾆ"},
        {"ab 12", 0, 0, 0, kEnginePcTalker, "a|b| |ｲﾁ|ﾆ"},
        {"5", 0, 0, 0, kEnginePcTalker, "ｺﾞ"},                   // a single digit is a number
        {"x12", 0, 1, 1, kEnginePcTalker, "x|12"},              // numbers as they stand
        {"Ａｂ１", 1, 0, 0, kEnginePcTalker, "ｴｰ|ﾋﾞｰ|ｲﾁ"},        // full-width letters and digits
        {"Ａ１表", 0, 1, 0, kEnginePcTalker, "Ａ|１|表"},
        {"ｱ+", 0, 0, 0, kEnginePcTalker, "ｱ|ﾌﾟﾗｽ"},
        {"a  b", 0, 0, 0, kEnginePcTalker, "a|  |b"},
        {"表\x82", 0, 0, 0, kEnginePcTalker, "表"},               // half a character at the end
    };
    for (const Case& c : cases) {
        Use(c.type);
        manager.SpeakMixed(c.text, c.letters, c.values, c.raw);
        EXPECT_EQ(Texts(), c.texts) << c.text;
        EXPECT_EQ(Said().size(), 1u) << c.text;
        EXPECT_EQ(engine->m_Batch, 0);
    }
    // Double blanks pause on the SAPI engines, like pause markers anywhere.
    Use(kEngineSapi4);
    manager.SpeakMixed("a  b\x01\x05" "c", 0, 0, 0);
    EXPECT_EQ(Said(), (std::vector<std::string>{"a", pause + "b", "\x01\x05" "c"}));
}

}  // namespace
