// The settings record's file form: field by field, little-endian.
#include <gtest/gtest.h>

#include <cstdint>

#include "libs/fensil/braille_settings.h"

namespace {

TEST(BrailleSettingsRecord, FieldsAtTheirOffsets) {
    BrailleSettings s;
    s.nLineCells = 32;
    s.nInputForm = 2;
    s.nEnglishMode = 5;
    s.nBrailleKind = 1;
    s.nDisplayChars = 2;
    s.nTabBlanks = 0x01020304;
    s.nStartLanguage = 1;
    s.nAlnumWidth = 1;
    s.nReserved80 = -1;
    std::uint8_t bytes[104] = {};
    WriteBrailleSettings(s, bytes);
    const std::pair<int, std::int32_t> fields[] = {{0, 32}, {28, 2}, {56, 5}, {60, 1}, {64, 2},
                                                   {72, 1}, {76, 1}, {80, -1}};
    for (const auto& [offset, value] : fields) {
        std::int32_t got = bytes[offset] | (bytes[offset + 1] << 8) | (bytes[offset + 2] << 16) |
                           (bytes[offset + 3] << 24);
        EXPECT_EQ(got, value) << "offset " << offset;
    }
    EXPECT_EQ(bytes[68], 0x04);
    EXPECT_EQ(bytes[71], 0x01) << "little-endian";
    BrailleSettings back = ReadBrailleSettings(bytes);
    EXPECT_EQ(back.nTabBlanks, 0x01020304);
    EXPECT_EQ(back.nReserved80, -1);
    EXPECT_EQ(back.nEnglishMode, 5);
}

}  // namespace
