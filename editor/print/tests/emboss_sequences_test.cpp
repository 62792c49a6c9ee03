// Initialisation sequences that depend on the page size, the pass and the
// output, the back-page rules and the option menu's side choice.
#include "editor/print/tests/emboss_fixture.h"

namespace {

struct InitCase {
    const char* what;
    int model;
    int lines;
    int cells;
    int workingSide;
    bool spooler;
    bool kana;
    std::string expected;
};

TEST_F(EmbossTest, InitialisationFollowsPageSizeSideAndOutput) {
    const InitCase cases[] = {
        {"BP1D small page", 1, 22, 26, 0, false, false, H("1B 44 31 30")},
        {"BP1D long page", 1, 23, 26, 0, false, false, H("1B 44 31 31")},
        {"BP1D wide line", 1, 22, 27, 0, false, false, H("1B 44 31 31")},
        {"BP1D-J mid page", 2, 25, 32, 0, false, false, H("1B 5D")},
        {"BP1D-J long page", 2, 35, 32, 0, false, false, H("1B 5D 1B 32")},
        {"BT-3000 mid page", 3, 19, 32, 0, false, false, H("1B 41 1B 5A 1B 42 1B 6C 57")},
        {"BT-3000 long page", 3, 35, 32, 0, false, false, H("1B 41 1B 5A 1B 42 1B 6C 70")},
        {"BT-5000 braille", 4, 19, 32, 0, false, false, H("1B 41 1B 5A 1B 42 1B 6C 59")},
        {"BT-5000 kana", 4, 19, 32, 0, false, true, H("1B 58 1B 4A 1B 4F")},
        {"BT-2000 kana", 23, 22, 32, 0, false, true, H("1B 58 1B 4A 1B 4F")},
        {"BT-201 braille", 25, 22, 32, 0, false, false, H("1B 41 1B 5A 1B 42 1B 6C 57")},
        {"ESA-721 mid page", 5, 22, 32, 0, false, false, H("1B 1B 4E")},
        {"ESA-721 long page", 5, 36, 32, 0, false, false, H("1B 1B 4E 1B 1B 46 30 37")},
        {"BPW32 on the spooler, 22 lines, double-sided", 10, 22, 32, 1, true, false, H("1B 1B 4E 1B 1B 57 44")},
        {"BPW32 22 lines single", 10, 22, 32, 0, false, false, H("1B 1B 53 46 1B 1B 4E 1B 1B 57 33")},
        {"BPW32 30 lines single", 10, 30, 32, 0, false, false, H("1B 1B 53 46 1B 1B 4E 1B 1B 57 35")},
        {"BPW32 30 lines back", 10, 30, 32, 2, false, false, H("1B 1B 53 46 1B 1B 4E 1B 1B 57 44")},
        {"BPW32 20 lines", 10, 20, 32, 2, false, false, H("1B 1B 53 46 1B 1B 4E 1B 1B 57 31")},
        {"BPW32 short page both sides at once", 10, 18, 32, 4, false, false, H("1B 1B 53 46 1B 1B 4E 1B 1B 57 44")},
        {"BPW32 long page", 10, 40, 32, 0, false, false, H("1B 1B 53 46 1B 1B 4E 1B 1B 57 39")},
        {"model 16 long page front", 16, 25, 32, 0, false, false, ""},
        {"model 16 long page back", 16, 25, 32, 2, false, false, H("1B 0B 30 1B 36 1B 32 1B 1F 46 1B 45")},
        {"DOG-Pro 17 lines both at once", 27, 17, 32, 4, false, false,
         H("01 18 00 1B 1B 43 20 1B 1B 48 50 1B 1B 56 64 1B 1B 49 02 1B 1B 42 02 1B 1B 4D 03")},
        {"DOG-Pro 22 lines both at once", 27, 22, 32, 4, false, false,
         H("01 18 00 1B 1B 43 20 1B 1B 48 50 1B 1B 56 64 1B 1B 49 00 1B 1B 42 02 1B 1B 4D 04")},
        {"DOG-Basic both at once", 26, 22, 32, 4, false, false,
         H("01 18 00 1B 1B 43 20 1B 1B 48 50 1B 1B 56 64 1B 1B 49 00 1B 1B 42 02 1B 1B 4D 00")},
        {"DOG-Multi kana back", 28, 22, 32, 2, false, true,
         H("01 18 16 1B 1B 43 20 1B 1B 48 50 1B 1B 56 64 1B 1B 49 00 1B 1B 42 02 1B 1B 4D 06") +
             H("1B 40 1C 2E 1B 50 1B 20 03 1B 6C 0F 1B 51 4C 1B 20 00 1C 53 00 0D")},
        {"DOG-Multi kana front", 28, 22, 32, 0, false, true,
         H("01 18 16 1B 1B 43 20 1B 1B 48 50 1B 1B 56 64 1B 1B 49 00 1B 1B 42 02 1B 1B 4D 02") +
             H("1B 40 1C 2E 1B 50 1B 20 03 1B 6C 0F 1B 51 4C 1B 20 00 1C 53 00 0D")},
    };
    for (const InitCase& c : cases) {
        out.bytes.clear();
        run.model = c.model;
        run.linesPerPage = c.lines;
        run.cellsPerLine = c.cells;
        run.workingSide = c.workingSide;
        run.sideMode = c.workingSide;
        run.spooler = c.spooler;
        run.kanaPrint = c.kana;
        CEmbossFormat(run, out, &converter).SendInitSequence();
        EXPECT_EQ(Hex(out.bytes), Hex(c.expected)) << c.what;
    }
    EXPECT_EQ(H("01 18 16 1B 1B 43 20 1B 1B 48 50 1B 1B 56 64 1B 1B 49 00 1B 1B 42 02 1B 1B 4D 02").size() + 22, 49u);
}

TEST_F(EmbossTest, CellCommandModelPausesAfterResetOnlyWhenSentDirectly) {
    run.model = 14;
    CEmbossFormat format(run, out, &converter);
    format.SendInitSequence();
    EXPECT_EQ(Hex(out.bytes), Hex(H("1B 64")));
    EXPECT_EQ(out.pauses, std::vector<int>{10});
    run.queued = true;
    format.SendInitSequence();
    run.queued = false;
    run.atFamilyPc = false;
    format.SendInitSequence();
    EXPECT_EQ(out.pauses.size(), 1u);
}

TEST_F(EmbossTest, EndSequences) {
    const struct {
        int model;
        std::string bytes;
    } cases[] = {{5, H("1B 1B 46 30 30")}, {24, H("0C 1B 1B 46 30 30")}, {2, H("1B 5D")},
                 {10, H("1B 1B 5A")},      {27, H("03")},                {0, ""},
                 {14, ""}};
    for (const auto& c : cases) {
        out.bytes.clear();
        run.model = c.model;
        CEmbossFormat(run, out, &converter).SendEndSequence();
        EXPECT_EQ(Hex(out.bytes), Hex(c.bytes)) << "model " << c.model;
    }
}

TEST(EmbossRules, Bpw32LineRuleAndSideChoice) {
    EmbossRunState run;
    RecordingOutput out;
    CEmbossFormat format(run, out, nullptr);
    const struct {
        int model, lines, sideMode, rule;
    } rules[] = {{10, 22, 3, 1}, {10, 23, 3, 1}, {10, 24, 3, 0}, {10, 18, 2, 2}, {10, 18, 4, 2},
                 {10, 18, 1, 0}, {10, 19, 3, 0}, {11, 18, 3, 0}, {10, 22, 4, 0}};
    for (const auto& r : rules) {
        run.model = r.model;
        run.linesPerPage = r.lines;
        run.sideMode = r.sideMode;
        EXPECT_EQ(format.Bpw32LineRule(), r.rule) << r.model << " " << r.lines << " " << r.sideMode;
    }

    const struct {
        int model, lines;
        bool kana;
        int offered;
    } choices[] = {{10, 30, false, 1}, {10, 30, true, 1}, {23, 18, true, 0}, {23, 18, false, 1},
                   {25, 40, false, 1}, {5, 19, false, 1}, {5, 20, false, 0}, {5, 35, false, 0},
                   {16, 35, false, 1}, {2, 25, false, 0}, {26, 18, false, 1}, {28, 19, false, 0},
                   {4, 18, false, 0}, {0, 10, false, 0}};
    for (const auto& c : choices)
        EXPECT_EQ(TpChk(c.model, c.lines, c.kana), c.offered) << c.model << " " << c.lines << " " << c.kana;

    EXPECT_EQ(FindEmbossModel(30), nullptr);
    EXPECT_EQ(FindEmbossModel(-1), nullptr);
}

TEST(EmbossRules, OwnCharacterTableEnds) {
    EXPECT_EQ(OwnTableChar(1), 0x41);
    EXPECT_EQ(OwnTableChar(2), 0x2C);
    EXPECT_EQ(OwnTableChar(63), 0x38);
    EXPECT_EQ(OwnTableChar(0), 0);
    EXPECT_EQ(OwnTableChar(64), 0);
}

}  // namespace
