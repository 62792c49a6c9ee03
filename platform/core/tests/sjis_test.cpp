#include "platform/core/sjis.h"

#include <gtest/gtest.h>

namespace {

using plat::Cp932ToUtf16;
using plat::Cp932ToUtf8;
using plat::Utf16ToCp932;
using plat::Utf8ToCp932;

TEST(SjisLiterals, JapaneseLiteralsCompileToShiftJis) {
    // The build turns the UTF-8 sources into code page 932 literals.
    EXPECT_EQ(std::string("表"), std::string("\x95\x5C"));
    EXPECT_EQ(std::string("ｶﾅ"), std::string("\xB6\xC5"));
    EXPECT_EQ(std::string("〟"), std::string("\x87\x81"));
}

struct Cp932Case {
    const char* sjis;
    const char* utf8;
};

TEST(SjisConversion, TellingCharactersRoundTrip) {
    const Cp932Case cases[] = {
        {"\x95\x5C", "\xE8\xA1\xA8"},      // 表: trail byte is a backslash
        {"\x87\x81", "\xE3\x80\x9F"},      // 〟 from the NEC special row
        {"\x5C", "\\"},                    // a backslash, not a yen sign
        {"\x7E", "~"},                     // a tilde, not an overline
        {"\x81\x5F", "\xEF\xBC\xBC"},      // full-width reverse solidus
        {"\x81\x60", "\xEF\xBD\x9E"},      // full-width tilde, not a wave dash
        {"\xB1\xDD", "\xEF\xBD\xB1\xEF\xBE\x9D"},  // half-width katakana ｱﾝ
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        auto utf8 = Cp932ToUtf8(c.sjis);
        ASSERT_TRUE(utf8.has_value());
        EXPECT_EQ(*utf8, c.utf8);
        auto back = Utf8ToCp932(c.utf8);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, c.sjis);
    }
}

TEST(SjisConversion, Utf16) {
    auto u = Cp932ToUtf16("\x95\x5C" "A\x87\x81");
    ASSERT_TRUE(u.has_value());
    EXPECT_EQ(*u, (std::u16string{0x8868, u'A', 0x301F}));
    auto s = Utf16ToCp932(*u);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(*s, "\x95\x5C" "A\x87\x81");
    EXPECT_EQ(plat::Utf16ToUtf8(u"表"), std::optional<std::string>("\xE8\xA1\xA8"));
    EXPECT_EQ(plat::Utf8ToUtf16("\xE8\xA1\xA8"), std::optional<std::u16string>(u"表"));
}

TEST(SjisConversion, InvalidInputFails) {
    EXPECT_FALSE(Cp932ToUtf8("\x95").has_value());       // lead byte cut off
    EXPECT_FALSE(Utf8ToCp932("\xF0\x9F\x98\x80").has_value());  // no code page 932 form
    EXPECT_FALSE(Utf8ToCp932("\xC3").has_value());       // truncated UTF-8
}

TEST(SjisSearch, TrailBytesAreNotSeparators) {
    // "表\x" : the 0x5C inside 表 must not count as a separator.
    std::string path = "a\\\x95\x5C\\b";
    EXPECT_EQ(plat::SjisFind(path, '\\'), 1u);
    EXPECT_EQ(plat::SjisFind(path, '\\', 2), 4u);
    EXPECT_EQ(plat::SjisFindLast(path, '\\'), 4u);
    EXPECT_EQ(plat::SjisFind("\x95\x5C", '\\'), std::string_view::npos);
    auto parts = plat::SjisSplit(path, '\\');
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[1], "\x95\x5C");
    // 0x7C as a trail byte (ポ is 0x83 0x7C).
    auto bars = plat::SjisSplit("\x83\x7C|x", '|');
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0], "\x83\x7C");
}

TEST(SjisLeadByte, Ranges) {
    EXPECT_FALSE(plat::IsSjisLeadByte(0x80));
    EXPECT_TRUE(plat::IsSjisLeadByte(0x81));
    EXPECT_TRUE(plat::IsSjisLeadByte(0x9F));
    EXPECT_FALSE(plat::IsSjisLeadByte(0xA0));
    EXPECT_FALSE(plat::IsSjisLeadByte(0xDF));
    EXPECT_TRUE(plat::IsSjisLeadByte(0xE0));
    EXPECT_TRUE(plat::IsSjisLeadByte(0xFC));
    EXPECT_FALSE(plat::IsSjisLeadByte(0xFD));
}

}  // namespace

TEST(SjisEqualNoCaseTest, FoldsAsciiOnly) {
    EXPECT_TRUE(plat::SjisEqualNoCase("InputMode", "INPUTMODE"));
    EXPECT_FALSE(plat::SjisEqualNoCase("InputMode", "InputMod"));
    // A trail byte that looks like a lower-case letter is never folded.
    EXPECT_TRUE(plat::SjisEqualNoCase("ゾルテック", "ゾルテック"));
    EXPECT_FALSE(plat::SjisEqualNoCase("\x83\x61", "\x83\x41"));
    EXPECT_FALSE(plat::SjisEqualNoCase("ｱ", "ア"));
}
