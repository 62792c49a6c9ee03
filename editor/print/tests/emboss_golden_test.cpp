// Golden bytes of every embosser model for one small two-page document,
// printed single-sided and double-sided in two passes. Each expectation is
// written from the model's byte formats, not taken from the generator.
#include "editor/print/tests/emboss_fixture.h"

namespace {

using namespace golden;

const std::string kBtInit = H("1B 41 1B 5A 1B 42 1B 6C 70");
const std::string kBtBack = H("1B 6C 39 0D 0A 1B 6C 70");

std::string Cmd(const char* patterns) {
    std::string out;
    for (char x : H(patterns)) out += H("1B 41 01") + x;
    return out;
}
std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}
const std::string kCmdEnd = H("C0 0D 0A");

const std::string kDogSingle = DogInit("00") + kDogPage1 + FF + kDogPage2 + H("03");
const std::string kDogDouble =
    DogInit("00") + kDogPage1 + H("03") + DogInit("01") + kDogBack2 + H("03");

std::string Plain(const std::string& init, const std::string& end = "") { return init + kPage1 + kPage2 + end; }
std::string PlainTwoPass(const std::string& init, const std::string& back = "", const std::string& end = "") {
    return init + kPage1 + end + init + back + kBack2 + end;
}

struct Golden {
    int model;
    std::string single;
    std::string twoPass;
};

std::vector<Golden> Goldens() {
    const std::string bp1dj1 = "   #A\r\n" " \r\n" "ABCDEF" + FF;
    const std::string shortSkip = kPage1 + kBack2;
    const std::string esa731Init = H("1B 44 1B 53 1B 2B 43 1B 2B 46");
    const std::string esa731P1 = "   0A\r\n" "\r\n" "ABCDEF" + FF;
    const std::string bpw32Init = H("1B 1B 53 46 1B 1B 4E 1B 1B 57 39");
    const std::string bpw32P1 = "   #A\r\n" "\r\n" "ABCDEF\r\n" + FF;
    const std::string cmdP1 = Cmd("80 80 80 3C 01") + kCmdEnd + kCmdEnd + Cmd("01 03 09 19 11 0B") + kCmdEnd +
                              Repeat(kCmdEnd, 22);
    const std::string cmdP2 = Cmd("80 80 80 3C 03") + kCmdEnd + Cmd("80 01 03") + kCmdEnd + Repeat(kCmdEnd, 23);
    const std::string comet1 = H("1B 0B 30 1B 36 1B 32 1B 1F 46 1B 45 1B 42 0D 0A");
    const std::string comet2 = H("1B 0B 30 1B 36 1B 32 1B 1F 46 1B 45");
    const std::string esa600P1 = "   #A\r\n" "\r\n" "ABCDEF\r\n";
    const std::string esa600End = H("0C 1B 1B 46 30 30");
    return {
        {0, Plain(""), PlainTwoPass("")},
        {1, Plain(H("1B 44 31 30")), PlainTwoPass(H("1B 44 31 30"))},
        {2, H("1B 5D 1B 32") + bp1dj1 + kPage2 + H("1B 5D"),
         H("1B 5D 1B 32") + bp1dj1 + H("1B 5D") + H("1B 5D 1B 32") + H("1B 33") + kBack2 + H("1B 5D")},
        {3, Plain(kBtInit), PlainTwoPass(kBtInit, kBtBack)},
        {4, Plain(H("1B 41 1B 5A 1B 42 1B 6C 73")), PlainTwoPass(H("1B 41 1B 5A 1B 42 1B 6C 73"))},
        {5, Plain(kEsaInit, kEsaEnd), PlainTwoPass(kEsaInit, kEsaBack, kEsaEnd)},
        {6, Plain(kEsaInit, kEsaEnd), PlainTwoPass(kEsaInit, kEsaBack, kEsaEnd)},
        {7, Plain(kEsaInit, kEsaEnd), PlainTwoPass(kEsaInit, kEsaBack, kEsaEnd)},
        {8, esa731Init + esa731P1 + "   0B\r\n" " AB\r\n" + FF, esa731Init + esa731P1 + esa731Init + kBack2},
        {9, Plain(""), PlainTwoPass("")},
        // At 18 lines or less its double-sided mode embosses every page in
        // one pass and leaves out the first line of even pages.
        {10, bpw32Init + bpw32P1 + kPage2 + H("1B 1B 5A"), bpw32Init + bpw32P1 + kBack2 + H("1B 1B 5A")},
        {11, shortSkip, PlainTwoPass("")},
        {12, kPage1 + "   #B\r\n" " AB\r\n" "\r\n" + FF, kPage1 + " AB\r\n" "\r\n" + FF},
        {13, Plain(""), PlainTwoPass("")},
        {14, H("1B 64") + cmdP1 + cmdP2, H("1B 64") + cmdP1 + H("1B 64") + cmdP2},
        {15, Plain(H("1B 23 1B 2A")), PlainTwoPass(H("1B 23 1B 2A"))},
        {16, Plain(comet1),
         comet1 + kPage1 + comet2 + H("1B 30 0D 0A 20 20 0D 0A 1B 42 0D 0A") + kBack2},
        {17, Plain(""), PlainTwoPass("")},
        {18, Plain(""), PlainTwoPass("")},
        {19, Plain(H("1B 1B 40 0A 1B 1B 41 0A")), PlainTwoPass(H("1B 1B 40 0A 1B 1B 41 0A"))},
        {20, Plain(H("1B 41 1B 5A 1B 42 1B 6C 57")), PlainTwoPass(H("1B 41 1B 5A 1B 42 1B 6C 57"))},
        {21, shortSkip, PlainTwoPass("")},
        {22, shortSkip, PlainTwoPass("")},
        {23, Plain(kBtInit), PlainTwoPass(kBtInit, kBtBack)},
        {24, H("1B 1B 4E") + esa600P1 + " AB\r\n" "\r\n" + esa600End,
         H("1B 1B 4E") + esa600P1 + esa600End + H("1B 1B 4E") + " AB\r\n" "\r\n" + esa600End},
        {25, Plain(kBtInit), PlainTwoPass(kBtInit, kBtBack)},
        {26, kDogSingle, kDogDouble},
        {27, kDogSingle, kDogDouble},
        {28, kDogSingle, kDogDouble},
        {29, "", ""},
    };
}

TEST_F(EmbossTest, EveryModelPrintsTheGoldenDocument) {
    LoadGolden();
    const auto goldens = Goldens();
    ASSERT_EQ(goldens.size(), static_cast<std::size_t>(kEmbossModelCount));
    for (const Golden& g : goldens) {
        EXPECT_EQ(Hex(Job(g.model, 0)), Hex(g.single)) << "model " << g.model << " single-sided";
        EXPECT_EQ(Hex(Job(g.model, 3)), Hex(g.twoPass)) << "model " << g.model << " two passes";
    }
}

}  // namespace
