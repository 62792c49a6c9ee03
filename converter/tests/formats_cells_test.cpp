// The format indexes and ids, the multi-byte aware search, the full-width
// forms of a reading and the note-taker's device cells.
#include <gtest/gtest.h>

#include "converter/lom_formats.h"
#include "converter/text_cells.h"
#include "platform/core/sjis.h"

namespace lom_test {
namespace {

using namespace lom;

TEST(LomFormats, FamiliesAndEngineIds) {
    const int families[kFormatIndexCount] = {0, 1, 1, 1, 1, 1, 1, 3, 2, 1, 2, 2, 1, 1};
    const int ids[kFormatIndexCount] = {-1, 0, 1, 4, 5, 3, 12, 9, 14, 15, 10, 11, 2, 6};
    for (int i = 0; i < kFormatIndexCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(FormatFamily(i), families[i]);
        EXPECT_EQ(GetEngineFormatID(i), ids[i]);
    }
    EXPECT_EQ(FormatFamily(14), -1);
    EXPECT_EQ(FormatFamily(-1), -1);
    EXPECT_EQ(GetEngineFormatID(14), -1);
    EXPECT_EQ(DefaultExtension(9), "brf");
}

TEST(LomFormats, AnExtensionIsComparedByItsFirstThreeCharacters) {
    struct Case {
        const char* path;
        int id;
    };
    const Case cases[] = {
        {"a.KQ", 0},    {"a.kq", 0},         {"a.KQX", -1}, {"a.brf", 15}, {"a.BRL", 14},
        {"a.txt", -1},  {"noextension", -1}, {"a.nb", 7},   {"a.NBX", -1}, {"a.kq2", 1},
        {"a.brlx", 14}, {"dir.kq/file", -1}, {"a.", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(LomFormatID(c.path), c.id);
    }
}

TEST(LomFormats, ReverseFindNeverMatchesATrailByte) {
    // 表 is 95 5C: its trail byte is a backslash that must not be found.
    const std::string text = std::string("a\\b") + "表";  // the literal is Shift-JIS
    EXPECT_EQ(ReverseFindString(text, "\\"), 1);
    EXPECT_EQ(ReverseFindString("a,b,c", ","), 3);
    EXPECT_EQ(ReverseFindString("aaa", "aa"), 0) << "hits do not overlap";
    EXPECT_EQ(ReverseFindString("abc", "x"), -1);
    EXPECT_EQ(ReverseFindString("", "x"), -1);
    EXPECT_EQ(ReverseFindString("abc", ""), -1);
}

TEST(TextCells, ReadingsInFullWidth) {
    struct Case {
        const char16_t* reading;
        int kana;
        int ascii;
        const char16_t* want;
    };
    const Case cases[] = {
        {u"ｶﾞｯｺｳ", 2, 0, u"がっこう"},
        {u"ｶﾞｯｺｳ", 1, 0, u"ガッコウ"},
        {u"ｶﾞｯｺｳ", 0, 0, u"ｶﾞｯｺｳ"},
        {u"ABC 1", 0, 1, u"ＡＢＣ\u3000１"},
        {u"ｳﾞｧ", 2, 0, u"ヴぁ"},
        {u"ｳﾞｧ", 1, 0, u"ヴァ"},
        {u"ﾊﾟｰｷｬ｡", 2, 0, u"ぱーきゃ。"},
        {u"\"'\\~", 0, 1, u"\u201D\u2019\uFFE5\uFFE3"},
        {u"\x7F\uFF60", 2, 1, u"\x7F\uFF60"},  // nothing to look up: unchanged
        {u"ｱA", 2, 0, u"あA"},
    };
    for (const Case& c : cases) {
        std::u16string reading = c.reading;
        ReadingToFullWidth(reading, c.kana, c.ascii);
        EXPECT_EQ(reading, std::u16string(c.want)) << *plat::Utf16ToUtf8(c.reading);
    }
    // The ASCII section runs on into the kana ones, as the table lies.
    std::u16string value;
    EXPECT_EQ(FullWidthLookup(u"ｶﾞ", &value, kSectionAscii), 2);
    EXPECT_EQ(value, u"が");
    EXPECT_EQ(FullWidthLookup(u"ｷﾞｬ", &value, kSectionKatakana), 3);
    EXPECT_EQ(value, u"ギャ");
    EXPECT_EQ(FullWidthLookup(u"\uFF60", &value, kSectionHiragana), 0);
    EXPECT_TRUE(value.empty());
}

TEST(TextCells, DeviceCells) {
    // Dots 1-3 in bits 4-6, dots 4-6 in bits 0-2: ⠁ dot 1, ⠈ dot 4, ⠠ dot 6.
    EXPECT_EQ(CellToDevice6(0x81), 0x10);
    EXPECT_EQ(CellToDevice6(0x88), 0x01);
    EXPECT_EQ(CellToDevice6(0xE0), 0x04);
    EXPECT_EQ(CellToDevice6(0x20), 0x80);
    EXPECT_EQ(DeviceToCell6(0x01), 0x88);
    EXPECT_EQ(DeviceToCell6(0x04), 0xE0);
    for (int c = 0x81; c <= 0xFF; ++c) {
        if (c > 0x9F && c < 0xE0) continue;  // no cells there
        EXPECT_EQ(DeviceToCell6(CellToDevice6(static_cast<BYTE>(c))), c) << c;
    }
    // Eight dots: dot 7 to bit 7, dot 8 to bit 3.
    BYTE cells[] = {0x40, 0x80, 0x01, 0xFF, 0x00};
    CellToDevice8(cells);
    EXPECT_EQ(cells[0], 0x80);
    EXPECT_EQ(cells[1], 0x08);
    EXPECT_EQ(cells[2], 0x10);
    EXPECT_EQ(cells[3], 0xFF);
    EXPECT_EQ(cells[4], 0x00);
}

}  // namespace
}  // namespace lom_test
