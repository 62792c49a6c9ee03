#include "editor/doc/device_cell.h"

#include <gtest/gtest.h>

namespace {

struct CellPair {
    BYTE device;
    BYTE code;
    const char* what;
};

// Device bytes and the cell codes they stand for, both ways.
const CellPair kPairs[] = {
    {0x10, 0x81, "dot 1"},
    {0x40, 0x84, "dot 3"},
    {0x01, 0x88, "dot 4"},
    {0x04, 0xE0, "dot 6"},
    {0x77, 0xFF, "all six dots"},
    {0x31, 0x8B, "dots 1-2-4"},
    {0x16, 0xF1, "dots 1-5-6"},
    {0x33, 0x9B, "dots 1-2-4-5"},
};

TEST(DeviceCellTest, ConvertsBothWays) {
    for (const CellPair& c : kPairs) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DeviceCellToCode(c.device), c.code);
        EXPECT_EQ(CodeToDeviceCell(c.code), c.device);
    }
}

TEST(DeviceCellTest, BlanksAndIgnoredBits) {
    EXPECT_EQ(DeviceCellToCode(0x80), 0x80);  // callers make the blank cell themselves
    EXPECT_EQ(DeviceCellToCode(0x00), 0x80);
    EXPECT_EQ(DeviceCellToCode(0x98), 0x81);  // bits 3 and 7 hold no dots
    EXPECT_EQ(CodeToDeviceCell(kBlankCell), 0x80);
    // Bytes without dots must not become 0x00, the end of a note-taker record.
    for (BYTE code : {BYTE{0x80}, BYTE{0xC0}, BYTE{0x40}, BYTE{0x00}}) EXPECT_EQ(CodeToDeviceCell(code), 0x80) << int(code);
}

TEST(DeviceCellTest, EveryPatternSurvivesTheRoundTrip) {
    for (int p = 1; p <= 0x3F; ++p) {
        BYTE cell = PatternToCell(static_cast<BYTE>(p));
        BYTE device = CodeToDeviceCell(cell);
        EXPECT_EQ(device & 0x88, 0) << p;
        EXPECT_EQ(DeviceCellToCode(device), cell) << p;
    }
}

}  // namespace
