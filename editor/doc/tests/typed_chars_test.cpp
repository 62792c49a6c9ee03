#include "editor/doc/typed_chars.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor/doc/tests/braille_glyphs.h"

namespace {

// A working line and the buffer members the rules read, with a typist that
// inserts what the rules return at the cursor, as the view does.
class TypedCharsTest : public ::testing::Test {
protected:
    void SetLine(const std::string& text, int cursor) {
        std::memset(&line, 0, sizeof line);
        std::memcpy(line.text, text.data(), text.size());
        this->cursor = cursor;
    }

    std::string Text() const { return std::string(reinterpret_cast<const char*>(line.text), std::strlen(reinterpret_cast<const char*>(line.text))); }

    // Types each byte of `keys` and returns the line text.
    std::string Type(const std::string& keys) {
        for (unsigned char c : keys) {
            TypedBytes r = rules.ConvertInputChar(c);
            for (int i = 0; i < r.count; ++i) {
                std::memmove(line.text + cursor + 1, line.text + cursor, kLineTextSize - 1 - cursor);
                line.text[cursor++] = r.bytes[i];
            }
        }
        return Text();
    }

    TenjiLine line{};
    int cursor = 0;
    int family = kFamilyFullKeyboard;
    int chars = kCharsKana;
    int insert = 1;
    CTypedCharRules rules{line, cursor, family, chars, insert};
};

TEST_F(TypedCharsTest, TypedText) {
    struct Case {
        const char* keys;
        const char* text;
        const char* what;
    } cases[] = {
        {"12", "\xFC" "12", "number sign before a number"},
        {"12ｱ", "\xFC" "12-ｱ", "hyphen between a number and an a-row kana"},
        {"12ﾙ", "\xFC" "12-ﾙ", "and a ra-row kana"},
        {"12ｶ", "\xFC" "12ｶ", "no hyphen before other kana"},
        {"1ﾘｬ", "\xFC" "1ﾘｬ", "ﾘｬ does not begin with the ra-row cell"},
        {"3.5", "\xFC" "3.5", "digits after a decimal point"},
        {"1,000", "\xFC" "1,000", "digits after a separator"},
        {"'90", "\xFC'90", "the foreign-letter sign before an apostrophe becomes the number sign"},
        {"ab", "\xF0" "ab", "foreign-letter sign once"},
        {"a b", "\xF0" "a \xF0" "b", "again after a blank"},
        {"a/b", "\xF0" "a/b", "a slash continues foreign text"},
        {"A", "\xF0\xE0" "A", "capital at the start of a word"},
        {"AB", "\xF0\xE0\xE0" "AB", "a second capital doubles the sign"},
        {"ABc", "\xF0\xE0" "A\xE0" "Bc", "a small letter splits the run into single capitals"},
        {"ABCd", "\xF0\xE0\xE0" "AB\xE0" "Cd", "the last capital of a longer run gets its own sign"},
        {"ABCD", "\xF0\xE0\xE0" "ABCD", "a capital run"},
        {"aB", "\xF0" "a\xE0" "B", "capital inside foreign text"},
        {"3.A", "\xFC" "3.\xE0" "A", "capital after a point"},
        {" \"ab\"", " \xE6" "ab\xF4", "foreign quotation after a blank"},
        {"\"A\"", "\xE6\xE0" "A\xF4", "capital inside a quotation: no foreign-letter sign"},
        {"a\"", "\xF0" "a", "a double quote elsewhere gives nothing"},
        {"x>y", "\xF0" "x\xE2>\xF0y", "greater-than"},
        {"=", "\x92=", "equals"},
        {":_", "\x90:\x90_", "colon and underscore"},
        {"<", "\x94<", "less-than"},
        {"ｱｲ!", "ｱｲ!", "plain characters"},
    };
    for (const auto& c : cases) {
        SetLine("", 0);
        rules.SetQuotationOpen(0);
        EXPECT_EQ(Hex(Type(c.keys)), Hex(c.text)) << c.what;
    }
}

TEST_F(TypedCharsTest, MarksTellIndicatorsFromTheCharacter) {
    TypedBytes r = rules.ConvertInputChar('A');
    ASSERT_EQ(r.count, 3);
    EXPECT_EQ(Hex(std::string(reinterpret_cast<char*>(r.bytes))), "F0 E0 41");
    EXPECT_EQ(r.marks[0], kAddedByRule);
    EXPECT_EQ(r.marks[1], kAddedByRule);
    EXPECT_EQ(r.marks[2], kTypedChar);
    EXPECT_EQ(r.bytes[3], 0);
}

// A digit typed in front of an a-row or ra-row kana is kept apart from it;
// typed after one it is not.
TEST_F(TypedCharsTest, DigitBesideKana) {
    SetLine("ｱ", 0);
    EXPECT_EQ(Hex(Type("1")), Hex("\xFC" "1-ｱ"));
    SetLine("ﾘｬ", 0);
    EXPECT_EQ(Hex(Type("1")), Hex("\xFC" "1ﾘｬ"));
    SetLine("ｱ", 1);
    EXPECT_EQ(Hex(Type("1")), Hex("ｱ\xFC" "1"));
    insert = 0;
    SetLine("ｱ", 0);
    EXPECT_EQ(Hex(Type("1")), Hex("\xFC" "1ｱ"));  // overwrite mode adds nothing
}

TEST_F(TypedCharsTest, BrailleCharactersOfTheSixKeyFamiliesPassUnchanged) {
    for (int f : {kFamilyPerkins, kFamilyLightBrailler}) {
        for (int k : {kCharsBraille, kCharsKanaBraille}) {
            family = f;
            chars = k;
            SetLine("", 0);
            EXPECT_EQ(Type("1A\"a"), "1A\"a") << f << " " << k;
        }
    }
    // Kana characters of a six-key family do get the rules, and a typed
    // quotation cell opens and closes the quotation.
    family = kFamilyPerkins;
    chars = kCharsKana;
    SetLine("", 0);
    EXPECT_EQ(Hex(Type("\xE6" "a")), Hex("\xE6" "a"));
    EXPECT_EQ(rules.QuotationOpen(), 1);
    Type("\xF4");
    EXPECT_EQ(rules.QuotationOpen(), 0);
}

TEST_F(TypedCharsTest, RewritesNeverPushTextOffAFullLine) {
    // 45 cells and the line end fill the text; the capital sign cannot be
    // doubled in place, so the new capital gets a sign of its own.
    std::string full = "\xF0\xE0" "A" + std::string(42, '\x81') + "\r";
    SetLine(full, 3);
    TypedBytes r = rules.ConvertInputChar('B');
    EXPECT_EQ(Hex(std::string(reinterpret_cast<char*>(r.bytes))), "E0 42");
    EXPECT_EQ(Hex(Text()), Hex(full));
    EXPECT_EQ(cursor, 3);
    // The last capital of a run keeps the line whole as well.
    full = "\xF0\xE0\xE0" "ABC" + std::string(39, '\x81') + "\r";
    SetLine(full, 6);
    EXPECT_FALSE(rules.NeedsLatinSign(false));
    EXPECT_EQ(Hex(Text()), Hex(full));
}

TEST_F(TypedCharsTest, CharClass) {
    struct Case {
        BYTE c;
        bool loose;
        const char* before;
        int cls;
    } cases[] = {
        {'5', false, "", kClassDigit},
        {'q', false, "", kClassLatin},
        {'~', false, "", kClassLatin},
        {'-', false, "ｱ", kClassPlain},
        {'-', true, "ｱ", kClassLatin},
        {'.', false, "a ", kClassLatin},
        {'Q', false, "", kClassCapital},
        {'>', false, "", kClassGreater},
        {'=', false, "", kClassEquals},
        {'_', false, "", kClassColon},
        {'"', false, "", kClassQuote},
        {'<', false, "", kClassLess},
        {'!', false, "", kClassPlain},
        {0xB1, false, "", kClassPlain},
    };
    for (const auto& c : cases) {
        SetLine(c.before, static_cast<int>(std::strlen(c.before)));
        EXPECT_EQ(rules.CharClass(c.c, c.loose), c.cls) << c.c;
    }
}

TEST_F(TypedCharsTest, Queries) {
    SetLine("\xE0", 1);
    EXPECT_TRUE(rules.InCapitalRun());
    SetLine("\xE0\xE0" "A", 3);
    EXPECT_TRUE(rules.InCapitalRun());
    SetLine("\xE0" "A", 2);
    EXPECT_FALSE(rules.InCapitalRun());
    SetLine(",", 1);
    EXPECT_TRUE(rules.AfterPoint());
    SetLine("", 0);
    EXPECT_FALSE(rules.AfterPoint());
    // A number sign before the cursor continues the number, except before
    // a "0" at the cursor.
    SetLine("\xFC", 1);
    EXPECT_FALSE(rules.NeedsNumberSign());
    SetLine("\xFC" "0", 1);
    EXPECT_TRUE(rules.NeedsNumberSign());
    // Testing leaves the text alone.
    SetLine("\xE0" "AB", 3);
    EXPECT_FALSE(rules.NeedsLatinSign(true));
    EXPECT_EQ(Hex(Text()), Hex("\xE0" "AB"));
}

}  // namespace
