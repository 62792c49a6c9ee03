// The ink block a kana-printing DOG embosser gets in front of each page.
#include "editor/print/tests/emboss_fixture.h"

namespace {

class KanaBlockTest : public EmbossTest {
protected:
    void SetUp() override {
        EmbossTest::SetUp();
        // Page 1: an indented kana and letter line, a line of cells only, and
        // a voiced kana with a character JIS has no full-width form of, which
        // ends the page. Page 2: one line.
        Load({Line("\xB1\x41\r", 0, 1), Line("\x81\x83\r"), Line("\x16\"\x0C"), Line("\x81\r")}, 32, 22);
        run.model = 28;
        run.kanaPrint = true;
        run.currentLine = 1;
    }
    std::string Block(int workingSide) {
        out.bytes.clear();
        run.workingSide = workingSide;
        CEmbossFormat(run, out, &converter).OutputLine(doc);
        return out.bytes;
    }
};

// ア (25 22) and Ａ (23 41) inside kanji mode, after one indent pair.
const std::string kRecord1 = H("0C 00 1C 26 21 21 25 22 23 41 1C 2E 0D 0A");
// Blanks and cells give full-width spaces, which are no characters.
const std::string kRecord2 = H("02 00 0D 0A");
// ズ (25 3A), then the full-width space.
const std::string kRecord3 = H("0A 00 1C 26 25 3A 21 21 1C 2E 0D 0A");

TEST_F(KanaBlockTest, FrontPagesSendEveryLineBeforeTheHeader) {
    const std::string expected = H("02 00 03") + kRecord1 + kRecord2 + kRecord3 + H("02 01 03");
    EXPECT_EQ(Hex(Block(0).substr(0, expected.size())), Hex(expected));
    EXPECT_EQ(out.waits, 3);
}

TEST_F(KanaBlockTest, BackPagesStartAtTheSecondLine) {
    const std::string expected = H("02 00 02") + kRecord2 + kRecord3 + H("02 01 02");
    EXPECT_EQ(Hex(Block(2)), Hex(expected));  // the first line itself is not embossed
}

TEST_F(KanaBlockTest, StoppedJobEndsTheBlock) {
    out.stopAfter = 1;
    const std::string expected = H("02 00 03") + kRecord1 + H("02 01 03");
    EXPECT_EQ(Hex(Block(0).substr(0, expected.size())), Hex(expected));
}

TEST_F(KanaBlockTest, NoBlockOnTheDocumentsLastLineOrWithKanaOff) {
    doc.m_Lines.Bottom();
    EXPECT_EQ(Hex(Block(0)), Hex(H("02 01 01 03 41 0D 0A")));
    doc.m_Lines.Top();
    run.kanaPrint = false;
    EXPECT_EQ(Hex(Block(0).substr(0, 3)), Hex(H("02 01 03")));
}

}  // namespace
