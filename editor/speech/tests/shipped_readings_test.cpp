// The reading tables the build ships: nothing the editor speaks may lack a
// reading, and every reading must survive being spoken.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "editor/speech/char_reading_table.h"
#include "editor/speech/speech_manager.h"
#include "platform/core/files.h"
#include "platform/core/sjis.h"

namespace {

// Speech drops every byte that is neither ASCII nor half-width katakana.
bool Speakable(const std::string& text) {
    for (unsigned char b : text)
        if (!((b >= 0x20 && b <= 0x7E) || (b >= 0xA1 && b <= 0xDF))) return false;
    return true;
}

std::string Hex(unsigned code) {
    char s[8];
    std::snprintf(s, sizeof s, "%X", code);
    return s;
}

TEST(ShippedReadings, EverySingleByteCodeThatIsReadHasAReading) {
    auto file = plat::ReadFile(plat::JoinPath(TAV_STAGE_DIR, "karvoice.dat"));
    ASSERT_TRUE(file);
    const std::string& data = *file;
    ASSERT_EQ(data.size(), CSpeechManager::kReadingCount * CSpeechManager::kReadingSize);
    auto reading = [&](unsigned c) { return std::string(data.c_str() + c * CSpeechManager::kReadingSize); };
    for (unsigned c = 0; c < CSpeechManager::kReadingCount; ++c) {
        // Symbols, digits, letters, half-width punctuation and kana, and the
        // braille cells: a code without its reading would vanish from speech.
        bool read = (c >= 0x21 && c <= 0x7E) || (c >= 0xA1 && c <= 0xDF) || (c >= 0x81 && c <= 0x9F) || c >= 0xE0;
        if (read) {
            EXPECT_FALSE(reading(c).empty()) << Hex(c);
        }
        EXPECT_TRUE(Speakable(reading(c))) << Hex(c);
        EXPECT_EQ(data[c * CSpeechManager::kReadingSize + CSpeechManager::kReadingSize - 1], '\0') << Hex(c);
    }
    struct Case { unsigned c; const char* reading; };
    const Case cases[] = {
        {'0', "ｾﾞﾛ"}, {'9', "ｷｭｰ"}, {'+', "ﾌﾟﾗｽ"}, {'~', "ﾁﾙﾀﾞ"}, {0x5C, "ｴﾝﾏｰｸ"},
        {0xA1, "ｸﾃﾝ"}, {0xB0, "ﾁｮｰｵﾝ"}, {0xC2, "ﾂ"}, {0x81, "ｲﾁﾃﾝ"},
        {0xF2, "ﾆｺﾞﾛｸﾃﾝ"},        // dots 2-5-6
        {0xFF, "ｲﾁﾆｻﾝﾖﾝｺﾞﾛｸﾃﾝ"},  // all six dots, the longest reading
    };
    for (const Case& k : cases) EXPECT_EQ(reading(k.c), k.reading) << Hex(k.c);
}

// Every character of the Shift-JIS double-byte ranges given, as far as the
// code page assigns it (a code whose character maps back to another code is a
// duplicate and left out).
template <typename F>
void ForEachCharacter(unsigned firstLead, unsigned lastLead, F f) {
    for (unsigned lead = firstLead; lead <= lastLead; ++lead) {
        if (lead > 0x9F && lead < 0xE0) continue;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            const char ch[] = {static_cast<char>(lead), static_cast<char>(trail), 0};
            auto utf8 = plat::Cp932ToUtf8(ch);
            if (!utf8 || utf8->empty()) continue;
            auto back = plat::Utf8ToCp932(*utf8);
            if (!back || *back != ch) continue;
            f(ch, lead << 8 | trail);
        }
    }
}

TEST(ShippedReadings, EveryJisCharacterHasASpeakableReading) {
    CCharReadingTable table;
    table.SetFolder(TAV_STAGE_DIR);
    ASSERT_TRUE(table.Load(TRUE)) << table.m_Status;
    int characters = 0;
    auto check = [&](const char* ch, unsigned code) {
        ++characters;
        for (int kind : {0, 1}) {
            const char* text = table.Lookup(kind, ch);
            ASSERT_NE(text, nullptr) << Hex(code) << " kind " << kind;
            EXPECT_TRUE(Speakable(text)) << Hex(code) << " kind " << kind;
        }
    };
    // The symbols, digits, letters and kana, the special characters of row 13,
    // and the two levels of kanji.
    ForEachCharacter(0x81, 0x84, check);
    ForEachCharacter(0x87, 0x87, check);
    ForEachCharacter(0x88, 0xEA, check);
    EXPECT_GT(characters, 6355 + 524);
}

}  // namespace
