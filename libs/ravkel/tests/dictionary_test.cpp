#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "libs/ravkel/reading_dictionaries.h"
#include "libs/ravkel/tests/fixtures.h"
#include "platform/core/files.h"

namespace {

using namespace ravkel;
using ravkel_test::Fixture;

TEST(HiraganaIndex, FoldsLongVowelsVoicingAndSmallKana) {
    struct Case { const char16_t* key; const char16_t* same; };
    const Case cases[] = {
        {u"あー", u"ああ"},  // a long vowel counts as the vowel of its kana
        {u"が ", u"か "},    // a voiced first kana counts as its plain kana
        {u"かっ", u"かつ"},  // small kana fold onto the full-size one
        {u"ぱぴ", u"はひ"},
        {u"きゞ", u"きき"},
        {u"たケ", u"たけ"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HiraganaIndex(c.key), HiraganaIndex(c.same)) << (int)c.key[0];
        EXPECT_GE(HiraganaIndex(c.key), 0);
        EXPECT_LT(HiraganaIndex(c.key), (int)kHiraganaSlots);
    }
    EXPECT_EQ(HiraganaIndex(u"あ"), -1);   // one character alone
    EXPECT_EQ(HiraganaIndex(u"ぁあ"), -1);
    EXPECT_EQ(HiraganaIndex(u"んか"), 6163);
    EXPECT_EQ(HiraganaIndex(u"あ "), HiraganaIndex(u"ああ"));  // a blank counts as the small kana
    EXPECT_NE(HiraganaIndex(u"あい"), HiraganaIndex(u"いあ"));
}

TEST(KatakanaIndex, FoldsAndRefuses) {
    EXPECT_EQ(KatakanaIndex(u"ガー"), KatakanaIndex(u"カア"));
    EXPECT_EQ(KatakanaIndex(u"ヴィ"), KatakanaIndex(u"ウイ"));
    EXPECT_EQ(KatakanaIndex(u"〇"), 6935);
    EXPECT_EQ(KatakanaIndex(u"（あ"), 0);
    EXPECT_EQ(KatakanaIndex(u"ッア"), -1);
    EXPECT_EQ(KatakanaIndex(u"ンア"), -1);
    EXPECT_EQ(KatakanaIndex(u"ア"), -1);
    for (const char16_t* k : {u"ヱン", u"ヵカ", u"アヴ"}) {
        EXPECT_GE(KatakanaIndex(k), 0);
        EXPECT_LT(KatakanaIndex(k), (int)kKatakanaSlots);
    }
}

TEST(NumeralIndex, DigitsSignsAndOthers) {
    EXPECT_EQ(NumeralIndex(u"7"), 7);
    EXPECT_EQ(NumeralIndex(u"７"), 7);
    EXPECT_EQ(NumeralIndex(u"％"), 10);
    EXPECT_EQ(NumeralIndex(u"ア"), 11);
}

TEST(CopyReadingWithPositions, BlanksStepBackslashesWidenTildesStay) {
    struct Case { const char16_t* reading; const char16_t* out; std::u16string positions; };
    const Case cases[] = {
        {u"ｶ ﾗ", u"ｶﾗ", {5, 6}},
        {u"ｶ\\ ﾗ", u"ｶﾗ", {5, 7}},
        {u"ｶ~ﾗ", u"ｶ ﾗ", {5, 5, 5}},
        {u"ﾁｮ  ﾔｸ", u"ﾁｮ ﾔｸ", {5, 5, 6, 6, 6}},  // a second blank is a real blank
    };
    for (const Case& c : cases) {
        std::u16string out, pos;
        int n = CopyReadingWithPositions(out, pos, c.reading, 5);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(pos, c.positions);
        EXPECT_EQ(n, (int)out.size());
    }
}

TEST(RestoreRecord, ComplementsUpToTheEnd) {
    char16_t rec[] = {static_cast<char16_t>(~u'山'), static_cast<char16_t>(~u' '), 0, 0x1234};
    RestoreRecord(rec);
    EXPECT_EQ(rec[0], u'山');
    EXPECT_EQ(rec[1], u' ');
    EXPECT_EQ(rec[3], 0x1234);
}

TEST(SplitRecord, TakesLettersFromTheEnd) {
    DictRecord r = SplitRecord(u"山川 ﾔﾏ ｶﾜ,d#", true);
    EXPECT_EQ(r.headword, u"山川");
    EXPECT_EQ(r.reading, u"ﾔﾏ ｶﾜ");
    EXPECT_EQ(r.context, u'd');
    EXPECT_EQ(r.cls, u'#');
    DictRecord single = SplitRecord(u"山 ﾔﾏ", false);
    EXPECT_EQ(single.reading, u"ﾔﾏ");
    EXPECT_EQ(single.cls, 0);
}

TEST(LoadDictionaries, FirstFailureGivesItsCode) {
    struct Case { const char* file; std::string bytes; bool remove; int code; };
    const Case cases[] = {
        {"ravkel_u_kwa.dic", "", true, 1},   {"ravkel_u_kwa.dic", "abc", false, 2},
        {"ravkel_u_hir.dic", "", true, 3},   {"ravkel_u_hir.dic", "abc", false, 4},
        {"ravkel_u_kat.dic", "", true, 5},   {"ravkel_u_kat.dic", "abc", false, 6},
        {"setubiu.dic", "", true, 7},        {"settouu.dic", "", true, 8},
        {"suushiu.dic", "", true, 9},        {"suushiu.dic", "abc", false, 9},
        {"tan1u.dic", "", true, 10},         {"tan2u.dic", "", true, 11},
        {"kigou.txt", "", true, 12},         {"kigou.txt", "\xFF", false, 13},
        {"kigou.txt", "ab", false, 14},
    };
    for (const Case& c : cases) {
        std::string folder = ravkel_test::WriteFixture("dict_fail", Fixture{});
        std::string path = plat::JoinPath(folder, c.file);
        if (c.remove) std::filesystem::remove(path);
        else ravkel_test::WriteBytes(path, c.bytes);
        CReadingDictionaries d;
        EXPECT_EQ(d.LoadDictionaries(folder), c.code) << c.file;
    }
}

TEST(LoadDictionaries, UserDictionaryIsOptional) {
    Fixture f;
    f.userdic = u"山,ﾔﾏ\n";
    f.userdicMark = false;  // without the mark the file is ignored
    CReadingDictionaries d;
    EXPECT_EQ(d.LoadDictionaries(ravkel_test::WriteFixture("dict_user", f)), 0);
    EXPECT_TRUE(d.UserLines().empty());
    f.userdicMark = true;
    EXPECT_EQ(d.LoadDictionaries(ravkel_test::WriteFixture("dict_user", f)), 0);
    ASSERT_EQ(d.UserLines().size(), 1u);
    EXPECT_EQ(d.UserLines()[0], u"山,ﾔﾏ");
}

// Headwords and readings of the records at the offsets, in order.
std::vector<std::u16string> RecordsAt(CReadingDictionaries& d, DictionaryFile file,
                                      const std::vector<std::uint32_t>& offsets) {
    std::vector<std::u16string> out;
    DictRecord r;
    for (std::uint32_t o : offsets)
        if (d.Seek(file, o) && d.ReadRecord(file, r)) out.push_back(r.headword + u' ' + r.reading);
    return out;
}

TEST(FindHeadwords, LongestFirstOneHeadwordsRecordsInFileOrder) {
    Fixture f;
    // Written in no particular order: the index puts a block in order.
    f.kanji = {{u"山", u"ｻﾝ"},      {u"山田", u"ﾔﾏﾀﾞ"}, {u"山川", u"ﾔﾏｶﾜ"},
               {u"山田川", u"ﾔﾏﾀﾞｶﾞﾜ"}, {u"山田", u"ﾔﾏﾀﾞｲ"}, {u"山田町", u"ﾔﾏﾀﾞﾏﾁ"},
               {u"第1", u"ﾀﾞｲｲﾁ"},   {u"第２", u"ﾀﾞｲﾆ"}};
    f.hiragana = {{u"あめ", u"ｱﾒ"}, {u"あめだま", u"ｱﾒﾀﾞﾏ"}, {u"あめふり", u"ｱﾒﾌﾘ"}};
    CReadingDictionaries d;
    ASSERT_EQ(d.LoadDictionaries(ravkel_test::WriteFixture("dict_find", f)), 0);
    struct Case {
        DictionaryFile file;
        const char16_t* text;
        std::vector<std::u16string> records;
    };
    const Case cases[] = {
        {kFileKanji, u"山田川です", {u"山田川 ﾔﾏﾀﾞｶﾞﾜ", u"山田 ﾔﾏﾀﾞ", u"山田 ﾔﾏﾀﾞｲ", u"山 ｻﾝ"}},
        {kFileKanji, u"山", {u"山 ｻﾝ"}},
        {kFileKanji, u"山口", {u"山 ｻﾝ"}},
        {kFileKanji, u"川", {}},
        // a headword's digit stands for the full-width one too, not the other way
        {kFileKanji, u"第１回", {u"第1 ﾀﾞｲｲﾁ"}},
        {kFileKanji, u"第2回", {u"第２ ﾀﾞｲﾆ"}},
        {kFileHiragana, u"あめだまを", {u"あめだま ｱﾒﾀﾞﾏ", u"あめ ｱﾒ"}},
    };
    for (const Case& c : cases) {
        std::u16string text = c.text;
        int slot = c.file == kFileKanji ? text[0] - 0x4E00 : HiraganaIndex(text.substr(0, 2).c_str());
        std::vector<std::uint32_t> offsets;
        d.FindHeadwords(c.file, slot, text.c_str(), text.size(), offsets);
        EXPECT_EQ(RecordsAt(d, c.file, offsets), c.records) << (int)text[1];
    }
}

TEST(RecordsBeginningWith, KeepsFileOrder) {
    Fixture f;
    f.suffixes = {{u"市内", u"ｼﾅｲ"}, {u"区", u"ｸ"}, {u"市", u"ｼ"}, {u"町", u"ﾁｮｰ"}};
    CReadingDictionaries d;
    ASSERT_EQ(d.LoadDictionaries(ravkel_test::WriteFixture("dict_first", f)), 0);
    CReadingDictionaries::FirstUnitRange r = d.RecordsBeginningWith(kFileSuffix, u'市');
    EXPECT_EQ(RecordsAt(d, kFileSuffix, std::vector<std::uint32_t>(r.begin, r.end)),
              (std::vector<std::u16string>{u"市内 ｼﾅｲ", u"市 ｼ"}));
    r = d.RecordsBeginningWith(kFileSuffix, u'村');
    EXPECT_EQ(r.begin, r.end);
}

TEST(LoadDictionaries, BadBlockOffsetsLeaveTheBlockEmpty) {
    Fixture f;
    f.kanji = {{u"山", u"ｻﾝ"}};
    std::string folder = ravkel_test::WriteFixture("dict_badoffset", f);
    std::string path = plat::JoinPath(folder, "ravkel_u_kwa.dic");
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // 山's slot points past the end, 川's into the middle of a record
    std::size_t mountain = (u'山' - 0x4E00) * 4, river = (u'川' - 0x4E00) * 4;
    bytes.replace(mountain, 4, std::string("\xF0\xFF\xFF\x7F", 4));
    std::uint32_t odd = kKanjiSlots * 4 + 3;
    for (int b = 0; b < 4; ++b) bytes[river + b] = static_cast<char>(odd >> (8 * b));
    ravkel_test::WriteBytes(path, bytes);
    CReadingDictionaries d;
    ASSERT_EQ(d.LoadDictionaries(folder), 0);
    std::vector<std::uint32_t> offsets;
    for (const char16_t* text : {u"山", u"川"}) {
        d.FindHeadwords(kFileKanji, text[0] - 0x4E00, text, 1, offsets);
        EXPECT_TRUE(offsets.empty());
    }
}

}  // namespace
