// The user dictionaries in their file forms: rebuilt from word lists and
// enumerated back, with the index arithmetic of their keys.
#include "converter/user_dic.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/bytes.h"
#include "platform/core/files.h"
#include "platform/core/sjis.h"

namespace lom_test {
namespace {

namespace fs = std::filesystem;
using namespace lom;

// Words are written in the source as UTF-8 and handed over in Shift-JIS.
std::string S(const char8_t* utf8) {
    return plat::Utf8ToCp932(reinterpret_cast<const char*>(utf8)).value_or("?");
}

class UserDic : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::path(plat::TempFolder()) / "dics";
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        plat::SetProgramFolder(folder_.string());
    }
    void TearDown() override { plat::SetProgramFolder(""); }

    int Write(int kind, std::vector<std::pair<std::string, std::string>> words) {
        std::list<CUserDicWord> list;
        for (auto& w : words) list.push_back({w.first, w.second, 0, 0});
        return WriteUserDic(kind, list);
    }
    std::vector<std::string> Keys(int kind, const std::string* filter = nullptr,
                                  int stopAfter = -1) {
        std::vector<std::string> keys;
        int calls = 0;
        count_ = EnumUserDic(kind, filter, [&](const std::string& key, const std::string& reading) {
            keys.push_back(key + "=" + reading);
            return ++calls == stopAfter ? 0 : 1;
        });
        return keys;
    }
    std::string File(const char* name) {
        std::ifstream in(folder_ / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path folder_;
    int count_ = 0;
};

TEST_F(UserDic, HiraganaWordsComeBackWholeAndByPrefix) {
    // Ascending keys give the descending order the file keeps.
    ASSERT_EQ(
        Write(kDicHiragana,
              {{S(u8"あい"), "ｱｲ"}, {S(u8"あお"), "ｱｵ"}, {S(u8"いえ"), "ｲｴ"}, {S(u8"かさ"), "ｶｻ"}}),
        4);
    EXPECT_EQ(Keys(kDicHiragana).size(), 4u);
    EXPECT_EQ(count_, 4);
    const std::string prefix = S(u8"あ");
    std::vector<std::string> keys = Keys(kDicHiragana, &prefix);
    // あい and あお lie in groups of their own: every group is read, in the
    // file's descending order.
    EXPECT_EQ(keys, (std::vector<std::string>{S(u8"あお") + "=ｱｵ", S(u8"あい") + "=ｱｲ"}));
    // A callback that answers 0 ends only the group it was called for.
    keys = Keys(kDicHiragana, nullptr, 1);
    EXPECT_EQ(keys.size(), 4u);
    EXPECT_EQ(count_, 3);
}

TEST_F(UserDic, TheIndexFallsAsTheSlotRises) {
    ASSERT_EQ(Write(kDicHiragana, {{S(u8"あい"), "ｱｲ"}, {S(u8"かさ"), "ｶｻ"}, {S(u8"わに"), "ﾜﾆ"}}),
              3);
    const std::string file = File("RAVKEL_HIR.DIC");
    ASSERT_GE(file.size(), 6888u * 4);
    const auto* b = reinterpret_cast<const std::uint8_t*>(file.data());
    EXPECT_EQ(plat::GetU32(b), file.size()) << "slot 0 holds the length";
    for (int s = 1; s < 6888; ++s)
        ASSERT_LE(plat::GetU32(b + 4 * s), plat::GetU32(b + 4 * (s - 1))) << s;
    // Entries are stored inverted.
    const std::string first = file.substr(6888 * 4, 2);
    EXPECT_EQ(static_cast<unsigned char>(first[0]), static_cast<unsigned char>(~0x82 & 0xFF));
}

TEST_F(UserDic, TheWriterTakesOnlyWordsOfItsKind) {
    // One hiragana character whose reading begins with a blank; a small kana
    // first; katakana in the hiragana file; an empty reading.
    EXPECT_EQ(
        Write(kDicHiragana,
              {{S(u8"あ"), " ｱ"}, {S(u8"っと"), "ｯﾄ"}, {S(u8"アイ"), "ｱｲ"}, {S(u8"いい"), ""}}),
        0);
    EXPECT_EQ(Write(kDicKanji, {{S(u8"漢字"), "ｶﾝｼﾞ"}, {"ab", "x"}}), 1);
    EXPECT_EQ(Keys(kDicKanji), (std::vector<std::string>{S(u8"漢字") + "=ｶﾝｼﾞ"}));
    EXPECT_EQ(Write(kDicEnglish, {{"abc", "ｴｰﾋﾞｰｼｰ"}, {"a", "ｴｰ"}, {"1ab", "x"}}), 1);
    EXPECT_EQ(Keys(kDicEnglish), (std::vector<std::string>{"ABC=ｴｰﾋﾞｰｼｰ"}));
}

// Words whose slot the index does not have are left out: written, they would
// have gone past the index.
TEST_F(UserDic, WordsWithoutASlotAreLeftOut) {
    // ヴ then a character above ン, and ヵ first: slots beyond 7394.
    EXPECT_EQ(
        Write(kDicKatakana, {{S(u8"アイ"), "ｱｲ"}, {S(u8"ヴヴ"), "ｳﾞｳﾞ"}, {S(u8"ヵカ"), "ｶｶ"}}), 1);
    EXPECT_EQ(Keys(kDicKatakana), (std::vector<std::string>{S(u8"アイ") + "=ｱｲ"}));
    EXPECT_EQ(KatakanaWordIndex(S(u8"ヴヴ").c_str()), 7395);
    // Z followed by a mark that is neither a letter nor below 'A'.
    EXPECT_EQ(Write(kDicEnglish, {{"Z[A", "x"}, {"ZA", "ｾﾞｯﾄｴｰ"}}), 1);
    EXPECT_EQ(EnglishWordIndex("Z[A"), 10922);
}

// Entries longer than other readers of these files take (127 bytes) are left
// out; the reader here takes entries of any length without harm.
TEST_F(UserDic, LongEntriesAreLeftOutAndReadSafely) {
    const std::string longReading(130, '\xB1');
    EXPECT_EQ(Write(kDicHiragana, {{S(u8"あい"), "ｱｲ"}, {S(u8"あう"), longReading}}), 1);
    // A file another program wrote with such an entry still reads whole.
    std::string file = File("RAVKEL_HIR.DIC");
    std::string entry = S(u8"あえ") + " " + std::string(300, '\xB2');
    for (char& c : entry) c = static_cast<char>(~static_cast<unsigned char>(c));
    const std::size_t at = file.size();
    file += entry + '\0';
    auto* b = reinterpret_cast<std::uint8_t*>(file.data());
    const int slot = HiraganaWordIndex(S(u8"あえ").c_str());
    plat::PutU32(b, static_cast<std::uint32_t>(file.size()));
    for (int s = 1; s <= slot; ++s)
        plat::PutU32(b + 4 * s, static_cast<std::uint32_t>(s == slot ? at : file.size()));
    std::ofstream(folder_ / "RAVKEL_HIR.DIC", std::ios::binary) << file;
    bool seen = false;
    EnumUserDic(kDicHiragana, nullptr, [&](const std::string& key, const std::string& reading) {
        if (key == S(u8"あえ")) seen = reading.size() == 300;
        return 1;
    });
    EXPECT_TRUE(seen);
}

TEST_F(UserDic, TheFirstDictionaryIsCreated) {
    ASSERT_FALSE(fs::exists(folder_ / "SETTOU.DIC"));
    EXPECT_EQ(Write(kDicPrefix, {{S(u8"お"), "ｵ"}}), 1);
    EXPECT_TRUE(fs::exists(folder_ / "SETTOU.DIC"));
    EXPECT_FALSE(fs::exists(folder_ / "SETTOU.OLD"));
    EXPECT_FALSE(fs::exists(folder_ / "SETTOU.$$$"));
    // The next one keeps the first as its backup.
    EXPECT_EQ(Write(kDicPrefix, {{S(u8"ご"), "ｺﾞ"}}), 1);
    EXPECT_TRUE(fs::exists(folder_ / "SETTOU.OLD"));
}

TEST_F(UserDic, RecordFilesStopAtTheFirstMatch) {
    // 32-byte records in descending key order, from a list in ascending order.
    EXPECT_EQ(Write(kDicSuffix, {{S(u8"くん"), "ｸﾝ"}, {S(u8"さま"), "ｻﾏ"}, {S(u8"さん"), "ｻﾝ"}}),
              3);
    EXPECT_EQ(File("SETUBI.DIC").size(), 96u);
    const std::string filter = S(u8"さ");
    std::vector<std::string> keys = Keys(kDicSuffix, &filter);
    EXPECT_EQ(keys.size(), 1u) << "one match ends the walk";
    EXPECT_EQ(Keys(kDicSuffix).size(), 3u);
}

TEST_F(UserDic, RefusalsAndMissingFiles) {
    std::list<CUserDicWord> none;
    EXPECT_EQ(WriteUserDic(7, none), -1);
    EXPECT_EQ(EnumUserDic(7, nullptr, [](const std::string&, const std::string&) { return 1; }),
              -2);
    EXPECT_EQ(EnumUserDic(1, nullptr, nullptr), -2);
    const std::string empty;
    EXPECT_EQ(EnumUserDic(1, &empty, [](const std::string&, const std::string&) { return 1; }), -2);
    const std::string ascii = "a";
    EXPECT_EQ(EnumUserDic(1, &ascii, [](const std::string&, const std::string&) { return 1; }), -2);
    EXPECT_EQ(EnumUserDic(0, nullptr, [](const std::string&, const std::string&) { return 1; }),
              -1);
    std::ofstream(folder_ / "RAVKEL_KWA.DIC") << "short";
    EXPECT_EQ(EnumUserDic(0, nullptr, [](const std::string&, const std::string&) { return 1; }),
              -3);
}

TEST(SjisRoutines, ClassesAndIndexes) {
    struct Case {
        const char* text;
        bool detail;
        int cls;
    };
    const Case cases[] = {
        {"\x81\x40", true, 12}, {"\x82\x50", true, 11}, {"\x81\x41", true, 6},
        {"\x82\xA0", true, 7},  {"\x83\x41", true, 8},  {"\x82\x60", true, 9},
        {"\x82\x81", true, 10}, {"\xF0\x40", true, 13}, {"\x88\x9F", true, 5},
        {"\x82\xA0", false, 5}, {"", false, -1},        {"\r", false, 14},
        {"\f", false, 15},      {"\t", false, 16},      {" ", false, 1},
        {"A", false, 2},        {"a", false, 3},        {"\xB1", false, 4},
        {"7", false, 17},       {"#", false, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ClassifySjisChar(c.text, c.detail), c.cls) << c.text;
    EXPECT_EQ(SjisToJis(0x82A0), 0x2422);  // あ
    EXPECT_EQ(SjisToJis(0x889F), 0x3021);  // 亜
    EXPECT_EQ(SjisToJis(0x00A0), 0);
    EXPECT_EQ(JisKanjiIndex(0x3021), 1);
    EXPECT_EQ(JisKanjiIndex(0x7424), 6396);
    EXPECT_EQ(JisKanjiIndex(0x7425), 0);
    EXPECT_EQ(JisKanjiIndex(0x7F21), 6397);
    EXPECT_EQ(JisKanjiIndex(0x987E), 8840);
    std::string text = "ab";
    InvertText(text);
    EXPECT_EQ(text, std::string("\x9E\x9D"));
}

}  // namespace
}  // namespace lom_test
