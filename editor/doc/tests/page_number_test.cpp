/*
 * Checks how page-number lines are recognised, read, written, continued and renumbered. Such a
 * line carries the sign 0xFC close to its right end and the digits after it, in one of three
 * forms: plain, braille or lowered braille. A number travels between the calls as one integer that
 * also tells its form: plain numbers as they are, braille ones plus 0x8000, lowered ones plus a
 * further 32000. Reading yields such a value, and writing turns it back into digits of the same
 * form.
 */
#include "editor/doc/tests/doc_fixture.h"

namespace {

class PageNumberTest : public DocTest {};

// The sign stands five cells before the end of the line, 32 - 5 = 27, so this is the text in front
// of it.
const std::string kBlanks27(27, ' ');

// A page-number line of a 32-cell document with these digit bytes.
TenjiLine NumberLine(const std::string& digits, int signColumn = 27) {
    return MakeLine(std::string(signColumn, ' ') + "\xFC" + digits + "\r", kKindPageNumber);
}

// The result holds digit and form together: the remainder by 10 is the digit, and the tens tell
// plain (0), braille (1) or lowered (2). Thus 0x8A gives 19, a braille 9. A byte that is no digit
// gives -1.
TEST(BrailleDigitTest, ClassifiesTheThreeForms) {
    struct Case {
        BYTE byte;
        int value;
    } cases[] = {
        {'0', 0}, {'9', 9}, {0x9A, 10}, {0x81, 11}, {0x8A, 19},
        {0x82, 21},   // lowered 1
        {0xE2, 25},   // lowered 5
        {0x96, 26},   // lowered 6
        {0x20, -1}, {'A', -1}, {0xFC, -1}, {0x85, -1},
        // Cells with dot 1 cannot have been moved down a row: dots 1-2-3 and
        // 1-3-5 are no lowered 2 or 9.
        {0x87, -1}, {0x95, -1}, {0xF3, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(GetBrailleDigit(c.byte), c.value) << int(c.byte);
}

// Each type other than 0 starts the numbering at 1; the input mode and the type decide the form.
// With input characters 1, type 1 gives a plain digit and type 2 a braille one.
TEST_F(PageNumberTest, FirstPageLineByInputMode) {
    struct Case {
        int chars, family, type;
        std::string digit;
    } cases[] = {
        {0, 0, 1, "\x81"},  // braille input with the six keys: braille digits always
        {0, 1, 3, "\x81"},
        {1, 0, 1, "1"},
        {1, 2, 2, "\x81"},
        {2, 0, 3, "\x82"},
    };
    for (const Case& c : cases) {
        Load({MakeLine("")}, 32, 22, true);
        buf.m_nInputChars = c.chars;
        buf.m_nInputFamily = c.family;
        buf.MakePageLine(c.type);
        EXPECT_EQ(TextOf(buf.m_Line), kBlanks27 + "\xFC" + c.digit + "\r");
        EXPECT_EQ(buf.m_Line.flags, kKindPageNumber);
    }
    // Type 0 makes a page-number line without a number, holding just its line end.
    buf.MakePageLine(0);
    EXPECT_EQ(TextOf(buf.m_Line), "\r");
    buf.m_Format.pageLine = 0;
    buf.m_Line = MakeLine("\x81");
    buf.MakePageLine(1);  // page-number lines off: nothing
    EXPECT_EQ(TextOf(buf.m_Line), "\x81");
}

TEST_F(PageNumberTest, ReadingNumbersInEachForm) {
    struct Case {
        TenjiLine line;
        int value;
    } cases[] = {
        {NumberLine("\x81\x83"), 0x800C},
        {NumberLine("\xE2"), 0x8000 + 32000 + 5},
        {NumberLine("12"), 12},
        {NumberLine("\x81\x83", 23), 0},   // the sign at C - 9 is no page number's mark
        {NumberLine("\x81\x83", 24), 0x800C},
        {NumberLine(""), 0},
        {MakeLine(kBlanks27 + "\xFC\x81\r"), 0},  // not a page-number line
        {NumberLine("123456"), 12345},           // five digits at most
    };
    for (const Case& c : cases) {
        // The sign is accepted from cell 24, which is 32 - 8, and no longer at 23. Twelve in
        // braille digits reads as 0x8000 + 12 = 0x800C, while a line without digits or without the
        // page-number kind reads as 0.
        Load({c.line}, 32, 22, true);
        EXPECT_EQ(buf.GetPageNumber(), c.value) << TextOf(c.line);
    }
}

TEST_F(PageNumberTest, NextPagesLineContinuesTheNumberInItsForm) {
    struct Case {
        std::string digits, next;
    } cases[] = {
        {"\x81\x83", "\x81\x89"},  // braille 12 -> 13
        {"\xE2", "\x96"},          // lowered 5 -> 6
        {"9", "10"},               // plain digits grow to the right of the mark
    };
    for (const Case& c : cases) {
        Load({NumberLine(c.digits), MakeLine(Cells(3))}, 32, 22, true);
        GoTo(1);
        TenjiLine working = buf.m_Line;
        // The new line goes in after the cursor line and takes the number of the page above plus
        // one, in the same form. Going from 9 to 10 keeps the sign at cell 27 and adds the digit
        // behind it.
        ASSERT_EQ(buf.InsertPageNumberLine(), 1);
        auto lines = Lines();
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(TextOf(lines[2]), kBlanks27 + "\xFC" + c.next + "\r");
        EXPECT_TRUE(IsPageNumberLine(lines[2].flags));
        EXPECT_EQ(CursorIndex(), 2);
        // The cursor moves to the new line, but the working line must stay byte for byte as it
        // was, so here the two no longer belong together.
        EXPECT_EQ(std::memcmp(&buf.m_Line, &working, kLineSize), 0);
    }
    // Without a numbered line above it, the new line is empty.
    Load({MakeLine(Cells(3))}, 32, 22, true);
    ASSERT_EQ(buf.InsertPageNumberLine(), 1);
    EXPECT_EQ(Texts()[1], "\r");
    // Not on a page-number line, and not with page-number lines off.
    Load({NumberLine("1")}, 32, 22, true);
    EXPECT_EQ(buf.InsertPageNumberLine(), 0);
    Load({MakeLine(Cells(3))}, 32, 22, false);
    EXPECT_EQ(buf.InsertPageNumberLine(), 0);
}

TEST_F(PageNumberTest, SetPageNumberTextWritesAfterTheMark) {
    struct Case {
        std::string text;
        int value, add;
        std::string result;
    } cases[] = {
        {"", 0x8000 + 7, 1, kBlanks27 + "\xFC\x93\r"},  // braille 8
        {"\x81\x82\r", 0, 0, "\x81\x82" + std::string(25, ' ') + "\xFC\r"},
        {kBlanks27 + "\xFC" "99\r", 99, 1, kBlanks27 + "\xFC" "100\r"},
        {"\x81\r", 3, 0, kBlanks27 + "\xFC" "3\r"},  // no mark: the whole text is replaced
        {kBlanks27 + "\xFC" "123\r", 5, 0, kBlanks27 + "\xFC" "5\r"},
    };
    for (const Case& c : cases) {
        Load({MakeLine(c.text, kKindPageNumber)}, 32, 22, true);
        // Writes value plus add in the form of the value: 0x8000 + 7 and 1 give a braille 8. Text
        // before the sign stays and is filled with blanks up to cell 27, 2 + 25 in the second
        // case. Value 0 writes the sign alone, and a shorter number leaves no digit of the old one
        // behind, as with 123 and 5.
        buf.SetPageNumberText(c.value, c.add);
        EXPECT_EQ(TextOf(Lines()[0]), c.result) << c.text;
    }
}

TEST_F(PageNumberTest, LongNumbersInAWideLineStayInsideTheLine) {
    Load({MakeLine("", kKindPageNumber)}, 45, 22, true);
    // The three lowered digits written first are replaced by five plain ones, so the second call
    // also has to find the sign of the first.
    buf.SetPageNumberText(0x8000 + 32000 + 765, 0);
    buf.SetPageNumberText(12345, 0);
    TenjiLine line = Lines()[0];
    // In a line of 45 cells the sign moves along to 45 - 5 = 40, and the digits follow from byte
    // 41.
    EXPECT_EQ(line.text[40], 0xFC);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(line.text) + 41, 5), "12345");
}

TEST_F(PageNumberTest, FindPageNumberLooksBackAndChecksTheLoweredRun) {
    Load({NumberLine("\xE2"), MakeLine(Cells(2)), NumberLine("\x81\x83"), MakeLine(Cells(2))}, 32, 22, true);
    GoTo(1);
    // A lowered 5 whose next page is numbered in braille digits is not continued.
    EXPECT_EQ(buf.FindPageNumber(), 0x8000);
    EXPECT_EQ(CursorIndex(), 1);
    GoTo(3);
    // The nearest number line above the cursor counts, here the braille 12 and not the lowered 5
    // at the top.
    EXPECT_EQ(buf.FindPageNumber(), 0x800C);
    GoTo(0);
    EXPECT_EQ(buf.FindPageNumber(), 0x8000);

    Load({MakeLine(Cells(2)), NumberLine("3")}, 32, 22, true);
    // A number line below the cursor is not used.
    EXPECT_EQ(buf.FindPageNumber(), 0);
    Load({NumberLine("3")}, 32, 22, false);
    EXPECT_EQ(buf.FindPageNumber(), 0);
}

// A range names the node before its first line and its last line itself. Covering the whole
// document therefore starts at the sentinel and ends at the node before the end sentinel.
TenjiRange WholeRange(CTenjiBuffer& b) {
    TenjiRange range;
    range.startBefore = b.m_Lines.LineStart();
    range.endNode = b.m_Lines.LineEnd()->prev;
    return range;
}

TEST_F(PageNumberTest, RenumberingWritesOnAndMovesMarksToTheColumnInUse) {
    Load({MakeLine(Cells(2)), NumberLine("9"), MakeLine(Cells(2)), NumberLine("1", 25),
          MakeLine(Cells(2)), NumberLine(""), MakeLine(Cells(2))},
         32, 22, true);
    buf.m_nRenumberStart = 5;
    TenjiRange range = WholeRange(buf);
    // Leaves out the first text line, so the number line at index 1 becomes the first line of the
    // range.
    range.startBefore = buf.m_Lines.LineStart()->next;  // the range starts at the first number line
    buf.RenumberPages(range);
    auto texts = Texts();
    EXPECT_EQ(texts[1], kBlanks27 + "\xFC" "9\r");  // the first line of the range keeps its number
    // The start value is raised before each write, so the first line renumbered gets 5 + 1 = 6.
    // Its sign moves from cell 25 to 27.
    EXPECT_EQ(texts[3], kBlanks27 + "\xFC" "6\r");
    EXPECT_EQ(texts[5], kBlanks27 + "\xFC" "7\r");
    EXPECT_EQ(CursorIndex(), 1);

    Load({NumberLine("\x81"), MakeLine(Cells(2)), NumberLine("1"), NumberLine("2"), NumberLine("3")}, 32, 22,
         true);
    buf.m_nRenumberStart = 5;
    range = WholeRange(buf);
    // This range starts with a text line, so its first number line is not the range's first line
    // and is renumbered too, to 6.
    range.startBefore = buf.m_Lines.LineStart()->next;  // from the second line
    buf.RenumberPages(range);
    texts = Texts();
    EXPECT_EQ(texts[2], kBlanks27 + "\xFC" "6\r");
    EXPECT_EQ(texts[3], kBlanks27 + "\xFC" "7\r");
    EXPECT_EQ(texts[4], kBlanks27 + "\xFC" "8\r");
}

TEST_F(PageNumberTest, RenumberingInLoweredDigitsStopsAtAnotherForm) {
    Load({NumberLine("\xE2"), NumberLine("\x82"), NumberLine("\x82"), NumberLine("4"), NumberLine("\x82")},
         32, 22, true);
    // The value gives the form of the run as well as the number. After the lowered 6 and 7 comes a
    // plain 4, and the renumbering ends there, so the lowered line behind it is not reached.
    buf.m_nRenumberStart = 0x8000 + 32000 + 5;
    buf.RenumberPages(WholeRange(buf));
    auto texts = Texts();
    EXPECT_EQ(texts[1], kBlanks27 + "\xFC\x96\r");  // lowered 6
    EXPECT_EQ(texts[2], kBlanks27 + "\xFC\xF6\r");  // lowered 7
    EXPECT_EQ(texts[3], kBlanks27 + "\xFC" "4\r");  // stopped here
    EXPECT_EQ(texts[4], kBlanks27 + "\xFC\x82\r");

    // A start value of 0 turns renumbering into a call without effect.
    buf.m_nRenumberStart = 0;
    buf.RenumberPages(WholeRange(buf));
    EXPECT_EQ(Texts(), texts);
}

TEST_F(PageNumberTest, SwitchingPageNumberLinesOnAndOff) {
    Load({MakeLine(Cells(1)), MakeLine(Cells(2)), MakeLine(Cells(3))}, 32, 2, false);
    buf.SetPageNumberLines(true);
    EXPECT_EQ(buf.m_Format.pageLine, 1);
    EXPECT_EQ(CursorIndex(), 1);
    EXPECT_EQ(buf.m_nLine, 2);
    EXPECT_TRUE(IsPageNumberLine(Lines()[0].flags));
    EXPECT_TRUE(IsPageNumberLine(Lines()[2].flags));
    buf.SetPageNumberLines(false);
    EXPECT_EQ(buf.m_Format.pageLine, 0);
    EXPECT_EQ(CursorIndex(), 0);
    EXPECT_EQ(buf.m_nLine, 1);
    for (const TenjiLine& l : Lines()) EXPECT_FALSE(IsPageNumberLine(l.flags));
    // Switching off takes out the inserted lines, so the texts are the same as before.
    EXPECT_EQ(Texts(), (std::vector<std::string>{Cells(1), Cells(2), Cells(3)}));
}

}  // namespace
