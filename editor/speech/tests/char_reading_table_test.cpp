#include "editor/speech/char_reading_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/core/files.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder holding the table files a test writes.
class ReadingTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = plat::JoinPath(plat::TempFolder(),
                                 std::string("charread_") +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        table_.SetFolder(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    void Write(const char* name, const std::string& contents) {
        ASSERT_TRUE(plat::ReplaceFileWith(plat::JoinPath(folder_, name), contents));
    }
    std::string Get(int kind, const char* ch) {
        const char* r = table_.Lookup(kind, ch);
        return r ? std::string(r) : std::string("<null>");
    }

    std::string folder_;
    CCharReadingTable table_;
};

TEST_F(ReadingTableTest, ReadingAndExplanationOfAKanjiAndASymbol) {
    Write("KANJIYOM.TXT",
          "山  ｻﾝ  ﾔﾏ\r\n"
          "川  ｾﾝ\n"
          "、  ﾄｰﾃﾝ  ｷｺﾞｰ\n"
          "あ  ｱ\n");
    ASSERT_TRUE(table_.Load(TRUE));
    EXPECT_EQ(table_.m_Status, 0);
    EXPECT_EQ(Get(0, "山"), "ｻﾝ");
    EXPECT_EQ(Get(1, "山"), "ﾔﾏﾉ ｻﾝ");
    EXPECT_EQ(Get(1, "川"), "ｾﾝ");  // no explanation: the reading alone
    EXPECT_EQ(Get(1, "、"), "ｷｺﾞｰﾉ ﾄｰﾃﾝ");
    EXPECT_EQ(Get(0, "、"), "ﾄｰﾃﾝ");
    // Outside the kanji rows every kind but the detail gives the reading.
    EXPECT_EQ(Get(3, "あ"), "ｱ");
    EXPECT_EQ(Get(2, "山"), "<null>");  // no braille reading file was loaded
    EXPECT_EQ(Get(0, "海"), "<null>");
}

TEST_F(ReadingTableTest, MalformedAndRepeatedLinesAreSkipped) {
    Write("KANJIYOM.TXT",
          "A  ｴｰ\n"          // single-byte character
          "ﾊﾟ  ｳｿ\n"         // two single-byte characters, whose code falls on 玩
          "山 ｻﾝ\n"          // one blank only
          "川        \n"     // empty once the trailing blanks are cut
          "山  ｻﾝ  ﾔﾏ   \n"   // trailing blanks are not part of the text
          "山  ﾔﾏ\n"         // the first line for a character counts
          "\n"
          "谷  ｺｸ  ﾀﾆ\n");
    ASSERT_TRUE(table_.Load(TRUE));
    EXPECT_EQ(Get(1, "山"), "ﾔﾏﾉ ｻﾝ");
    EXPECT_EQ(Get(0, "川"), "<null>");
    EXPECT_EQ(Get(0, "谷"), "ｺｸ");
    EXPECT_EQ(Get(0, "A"), "<null>");
    EXPECT_EQ(Get(0, "玩"), "<null>");
}

TEST_F(ReadingTableTest, OverlongLineDoesNotLeakIntoTheNextLine) {
    // The tail of a line past the read limit must not be taken as a line:
    // here it would define 川.
    std::string longText(CCharReadingTable::kLineLimit - 4, 'x');
    Write("KANJIYOM.TXT", "山  " + longText + "川  ﾔﾏ\n" + "谷  ｺｸ\n");
    ASSERT_TRUE(table_.Load(TRUE));
    EXPECT_EQ(Get(0, "山"), longText);
    EXPECT_EQ(Get(0, "川"), "<null>");
    EXPECT_EQ(Get(0, "谷"), "ｺｸ");
}

TEST_F(ReadingTableTest, DetailOfLongTextsStaysWithinTheResult) {
    // Explanation and reading together overflow the 4096-byte result: the
    // result is cut, at a character boundary, and ends in a NUL.
    std::string explanation;
    while (explanation.size() < 4060) explanation += "ﾔ山";
    Write("KANJIYOM.TXT", "山  " + std::string(600, 'r') + "  " + explanation + "\n");
    ASSERT_TRUE(table_.Load(TRUE));
    const char* r = table_.Lookup(1, "山");
    ASSERT_NE(r, nullptr);
    std::string s(r);
    EXPECT_LE(s.size(), CCharReadingTable::kResultSize - 1);
    EXPECT_EQ(s.compare(0, 8, explanation, 0, 8), 0);
    // Never half a double-byte character at the end.
    std::size_t i = 0;
    while (i < s.size()) i += (static_cast<unsigned char>(s[i]) >= 0x81 && static_cast<unsigned char>(s[i]) <= 0x9F) ? 2 : 1;
    EXPECT_EQ(i, s.size());
}

TEST_F(ReadingTableTest, BrailleReadingFilesFillOnlyTheirOwnSlot) {
    Write("KANJIYOM.TXT", "山  ｻﾝ  ﾔﾏ\n、  ﾄｰﾃﾝ\n");
    Write("6TENYOM.TXT", "山  ｻﾝ  ﾔﾏ ﾉ ｻﾝ\n山  second\n、  ignored\n");
    Write("6TENFYOM.TXT", "山  f6\n");
    Write("8TENYOM.TXT", "山  e8\n");
    Write("8tenfyom.txt", "山  f8\n");  // found without regard to case
    ASSERT_TRUE(table_.Load(FALSE));
    EXPECT_EQ(Get(2, "山"), "ｻﾝ  ﾔﾏ ﾉ ｻﾝ");  // the whole text, unsplit
    EXPECT_EQ(Get(3, "山"), "f6");
    EXPECT_EQ(Get(4, "山"), "e8");
    EXPECT_EQ(Get(5, "山"), "f8");
    EXPECT_EQ(Get(2, "、"), "ﾄｰﾃﾝ");
    EXPECT_EQ(Get(6, "山"), "<null>");
    EXPECT_EQ(Get(-1, "山"), "<null>");
}

TEST_F(ReadingTableTest, FailedLoadsSetTheStatusAndDisableLookups) {
    EXPECT_FALSE(table_.Load(TRUE));
    EXPECT_EQ(table_.m_Status, 1 * 256 + 1);

    Write("KANJIYOM.TXT", "山  ｻﾝ\n");
    Write("6TENYOM.TXT", "山  x\n");
    ASSERT_TRUE(table_.Load(TRUE));
    EXPECT_EQ(Get(0, "山"), "ｻﾝ");
    // File 3 is missing: the load stops there and nothing can be looked up,
    // even what files 1 and 2 stored.
    EXPECT_FALSE(table_.Load(FALSE));
    EXPECT_EQ(table_.m_Status, 3 * 256 + 1);
    EXPECT_EQ(Get(0, "山"), "<null>");
    // A later good load makes the table usable again.
    ASSERT_TRUE(table_.Load(TRUE));
    EXPECT_EQ(Get(0, "山"), "ｻﾝ");
}

TEST(CharReadingSjisToJis, Arithmetic) {
    struct Case { WORD sjis; WORD jis; };
    const Case cases[] = {
        {0x889F, 0x3021},  // 亜, kanji entry 0
        {0x8140, 0x2121},  // ideographic space, non-kanji entry 0
        {0x817E, 0x215F},  // trail just below 0x80
        {0x8180, 0x2160},  // trail 0x80 is lowered by one
        {0x829F, 0x2421},  // trail 0x9F starts the even row
        {0x82F1, 0x2473},  // ん
        {0x9FFC, 0x5E7E},
        {0xE040, 0x5F21},  // first lead byte above the gap
        {0xEAA4, 0x7426},
        {0xFCFC, 0x987E},  // the last lead byte maps to row 0x98
        {0x0041, 0},       // lead byte 0
    };
    for (const Case& c : cases) EXPECT_EQ(CCharReadingTable::SjisToJis(c.sjis), c.jis) << std::hex << c.sjis;
}

TEST(CharReadingLookupGuards, BadArguments) {
    CCharReadingTable table;  // nothing loaded, status 0
    EXPECT_EQ(table.Lookup(0, nullptr), nullptr);
    EXPECT_EQ(table.Lookup(0, ""), nullptr);
    EXPECT_EQ(table.Lookup(0, "A"), nullptr);
    EXPECT_EQ(table.Lookup(0, "山"), nullptr);
}

}  // namespace

namespace {

// The shipped table, as the build stages it.
TEST(StagedCharReadingTable, DescribesKanjiKanaAndSymbols) {
    CCharReadingTable table;
    table.SetFolder(TAV_STAGE_DIR);
    ASSERT_TRUE(table.Load(TRUE)) << table.m_Status;
    struct Case { const char* ch; int kind; const char* text; };
    const Case cases[] = {
        {"山", 1, "ﾔﾏﾉ ｻﾝ"},
        {"山", 0, "ｻﾝ"},
        {"読", 1, "ﾖﾑﾉ ﾄﾞｸ"},
        {"あ", 1, "ﾋﾗｶﾞﾅﾉ ｱ"},
        {"ガ", 1, "ｶﾀｶﾅﾉ ｶﾞ"},
        {"Ａ", 1, "ｾﾞﾝｶｸ ｵｵﾓｼﾞﾉ ｴｰ"},
        {"、", 0, "ﾄｰﾃﾝ"},
        {"①", 0, "ｲﾁ"},
        {"Ъ", 0, "ｺｳｵﾝｷｺﾞｰ"},
        {"ь", 0, "ﾅﾝｵﾝｷｺﾞｰ"},
        {"㈱", 0, "ｶﾌﾞｼｷｶﾞｲｼｬ"},
        {"㌔", 1, "ﾀﾝｲ ｷｺﾞｰﾉ ｷﾛ"},
        {"鬥", 0, "ﾄｳ"},  // a kanji the dictionary gives no reading for
    };
    for (const Case& c : cases) {
        const char* r = table.Lookup(c.kind, c.ch);
        ASSERT_NE(r, nullptr) << c.text;
        EXPECT_STREQ(r, c.text);
    }
}

}  // namespace
