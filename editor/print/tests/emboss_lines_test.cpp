// Lines and page ends: the back-page rules of the framed models, margins,
// the kana line, the cell-command line and the padding of short pages.
#include "editor/print/tests/emboss_fixture.h"

#include "editor/doc/text_converter.h"
#include "platform/core/files.h"

namespace {

// Four pages of 17 lines each carrying one dot-1 cell.
std::vector<TenjiLine> ShortPages(int pages, int lines) {
    std::vector<TenjiLine> out;
    for (int i = 0; i < pages * lines; ++i) out.push_back(Line("\x81\r"));
    return out;
}

TEST_F(EmbossTest, DogProBothSidesAtOnceDropsTheFirstLineOfEvenPages) {
    Load(ShortPages(2, 17), 32, 17);
    Job(27, 4);
    const std::string dogInit = H("01 18 00 1B 1B 43 20 1B 1B 48 50 1B 1B 56 64 1B 1B 49 02 1B 1B 42 02 1B 1B 4D 03");
    std::string expected = dogInit + H("02 01 11");
    for (int i = 0; i < 17; ++i) expected += H("03") + "A\r\n";
    expected += "\x0C";
    expected += H("02 01 10");  // one line fewer: the first is not embossed
    for (int i = 1; i < 17; ++i) expected += H("03") + "A\r\n";
    expected += H("03");
    EXPECT_EQ(Hex(out.bytes), Hex(expected));
}

TEST_F(EmbossTest, DogProLongPagesBothAtOnceMarkTheFirstLineOfEvenPages) {
    Load(ShortPages(2, 19), 32, 19);
    Job(27, 4);
    // Page 2 begins with its full header, then the placeholder for line 1.
    const std::string page2 = H("02 01 13") + H("02 0D 0A") + H("03") + "A\r\n";
    EXPECT_NE(out.bytes.find(page2), std::string::npos) << Hex(out.bytes);
    EXPECT_EQ(out.bytes[26], '\x04');  // mode byte of long pages at once
}

TEST_F(EmbossTest, DogLineCarriesItsLengthInFront) {
    std::string thirty;
    for (int i = 0; i < 30; ++i) thirty += static_cast<char>(0x81 + i % 31);
    Load({Line(thirty + "\r")}, 32, 22);
    run.model = 26;
    run.currentLine = 2;
    CEmbossFormat format(run, out, &converter);
    format.PrintLine(thirty);
    ASSERT_EQ(out.bytes.size(), 33u);
    EXPECT_EQ(static_cast<BYTE>(out.bytes[0]), 0x20);
    EXPECT_EQ(out.bytes.substr(31), "\r\n");
}

TEST_F(EmbossTest, MarginBlanksFrontAndBack) {
    const struct {
        int filler, workingSide;
        std::string expected;
    } cases[] = {{0, 0, "AB\r\n"}, {1, 0, " AB\r\n"}, {1, 2, " AB\r\n"},
                 {2, 1, "  AB\r\n"}, {2, 2, "AB\r\n"}, {2, 4, "AB\r\n"}};
    for (const auto& c : cases) {
        out.bytes.clear();
        run.model = 0;
        run.filler = c.filler;
        run.workingSide = c.workingSide;
        run.currentLine = 2;
        CEmbossFormat(run, out, &converter).PrintLine("\x81\x83");
        EXPECT_EQ(Hex(out.bytes), Hex(c.expected)) << c.filler << "/" << c.workingSide;
    }
}

TEST_F(EmbossTest, LinesStopAtTheLineWidthAndAtAZeroByte) {
    run.model = 0;
    run.cellsPerLine = 3;
    run.currentLine = 1;
    CEmbossFormat format(run, out, &converter);
    format.PrintLine("\x81\x83\x89\x99");
    format.PrintLine(std::string("\x81\0\x83", 3));
    format.PrintLine("\x81\x01\x7A\x83");  // bytes that are no cells give nothing
    EXPECT_EQ(Hex(out.bytes), Hex("ABC\r\nA\r\nA\r\n"));
}

TEST_F(EmbossTest, PageEnds) {
    const struct {
        int model, lines;
        unsigned line;
        int last;
        std::string expected;
    } cases[] = {
        {0, 22, 5, 0, "\x0C"},
        {10, 22, 22, 0, "\r\n\x0C"},
        {10, 22, 21, 0, "\x0C"},
        {10, 22, 22, 1, "\r\n\x0C" + H("1B 1B 5A")},
        {12, 22, 20, 0, "\r\n\r\n\x0C"},
        {12, 22, 19, 0, "\r\n\x0C"},
        {12, 22, 22, 0, "\x0C"},
        {14, 22, 22, 0, H("C0 0D 0A C0 0D 0A C0 0D 0A")},
        {14, 30, 25, 0, ""},
        {24, 22, 20, 0, "\r\n\r\n"},
        {24, 22, 20, 1, "\r\n\r\n" + H("0C 1B 1B 46 30 30")},
        {27, 17, 17, 0, "\x0C"},
        {27, 17, 17, 1, H("03")},
        {5, 22, 3, 1, "\x0C" + H("1B 1B 46 30 30")},
        {29, 22, 3, 1, ""},
    };
    for (const auto& c : cases) {
        out.bytes.clear();
        run.model = c.model;
        run.linesPerPage = c.lines;
        run.currentLine = c.line;
        CEmbossFormat(run, out, &converter).EndPage(c.last);
        EXPECT_EQ(Hex(out.bytes), Hex(c.expected)) << "model " << c.model << " line " << c.line;
    }
}

TEST_F(EmbossTest, CellCommandLineWithMarginAndBlanks) {
    run.model = 14;
    run.filler = 2;
    run.cellsPerLine = 4;
    CEmbossFormat(run, out, &converter).PrintCellCommandLine("\xFF \x81\x41\x83\x89");
    // Two margin cells, all six dots, a blank, dot 1; "A" is no cell; the
    // fifth and sixth bytes lie beyond the line width.
    EXPECT_EQ(Hex(out.bytes),
              Hex(H("1B 41 01 80 1B 41 01 80 1B 41 01 3F 1B 41 01 80 1B 41 01 01 C0 0D 0A")));
}

TEST_F(EmbossTest, KanaLines) {
    run.model = 23;
    run.kanaPrint = true;
    run.filler = 1;
    run.currentLine = 2;
    run.cellsPerLine = 32;
    CEmbossFormat format(run, out, &converter);
    format.PrintKanaLine(std::string("\xB6\x16 ab\xE6\x81\x7F\x1F", 9));
    EXPECT_EQ(Hex(out.bytes), Hex(std::string(" \xB6") + "ｽﾞ" + " ab\"\x7F" + "ﾋﾟ" + "\r\n"));

    // The back pass leaves out the first line of a page on models 23 and 25
    // only.
    run.workingSide = 2;
    run.currentLine = 1;
    out.bytes.clear();
    format.PrintKanaLine("\xB6");
    EXPECT_EQ(out.bytes, "");
    run.model = 4;
    format.PrintKanaLine("\xB6");
    EXPECT_EQ(out.bytes, " \xB6\r\n");
}

TEST_F(EmbossTest, KanaJobsPrintFoldLinesTheirOwnWay) {
    Load({Line("\x92\x92\r", 0x48), Line("\xB1\xB2\r", 0, 1)}, 32, 22);
    run.kanaPrint = true;
    run.currentLine = 2;
    CEmbossFormat format(run, out, &converter);

    run.model = 4;
    format.OutputLine(doc);
    EXPECT_EQ(Hex(out.bytes), Hex(H("1B 41 1B 5A 1B 42") + "33\r\n" + H("1B 58 1B 4A 1B 4F")));

    out.bytes.clear();
    run.model = 25;
    format.OutputLine(doc);
    std::string dashes;
    for (int i = 0; i < 30; ++i) dashes += "ｰ";
    EXPECT_EQ(Hex(out.bytes), Hex(dashes + "\r\n"));

    out.bytes.clear();
    doc.m_Lines.Next();
    format.OutputLine(doc);
    EXPECT_EQ(Hex(out.bytes), Hex(" \xB1\xB2\r\n"));  // the indent as a blank
}

class ConvertedLineTest : public EmbossTest {
protected:
    void SetUp() override {
        plat::SetProgramFolder(TAV_STAGE_DIR);
        real.reset(CTextConverter::Create());
        ASSERT_NE(real, nullptr);
        EmbossTest::SetUp();
    }
    void TearDown() override { plat::SetProgramFolder(""); }
    std::unique_ptr<TenjiTextConverter> real;
};

TEST_F(ConvertedLineTest, KanaTextIsConvertedAndLeadingBlanksStayBlanks) {
    // ｱ is dot 1 and ｲ dots 1-2; the blanks must not print as the
    // converter's blank letter.
    Load({Line("   \xB1\xB2\r"), Line("\r")}, 32, 22);
    run.model = 1;
    run.currentLine = 1;
    CEmbossFormat format(run, out, real.get());
    format.OutputLine(doc);
    EXPECT_EQ(Hex(out.bytes), Hex("   AB\r\n"));

    // Without a working converter the cells of a line still print.
    out.bytes.clear();
    CEmbossFormat plain(run, out, nullptr);
    EXPECT_EQ(plain.ConvertLine(" \x81\xB1"), " \x81\xB1");
    plain.PrintLine(plain.ConvertLine(" \x81\xB1"));
    EXPECT_EQ(Hex(out.bytes), Hex(" A\r\n"));
}

}  // namespace
