// The view's keyboard: six-key chords by scan code in varied key orders for
// each braille input method, the cursor keys with their spoken words and
// refusals, the modifier tables and their fallbacks, and full-key typing.
#include "editor/view/tests/view_fixture.h"

#include "editor/doc/key_tables.h"
#include "platform/win/constants.h"

namespace view_test {
namespace {

// Set-1 scan codes of the keys the tests press.
constexpr WORD kF = 0x21, kD = 0x20, kS = 0x1F, kJ = 0x24, kK = 0x25, kL = 0x26;
constexpr WORD kSpace = 0x39;

// One key event: a scan code and whether it goes down or up.
struct Ev {
    WORD scan;
    bool up;
};
Ev Dn(WORD s) { return {s, false}; }
Ev Up(WORD s) { return {s, true}; }

class KeyDesk : public ViewDesk {
protected:
    // Braille characters typed as cells, with the input method given.
    void UseMethod(int method) {
        Ui([&] {
            theApp.m_nInputCharMode = 0;
            theApp.ApplyTranslatorModes();
            theApp.SetInputMode(method);
            CBrailleKeyTranslator::ResetChord();
        });
    }
    void Type(std::initializer_list<Ev> events) {
        for (const Ev& e : events) {
            if (e.up)
                desk_->KeyUp(e.scan);
            else
                desk_->KeyDown(e.scan);
        }
    }
    void Key(BYTE vk, std::initializer_list<BYTE> modifiers = {}) { desk_->PressKey(vk, modifiers); }
};

struct ChordCase {
    const char* name;
    int method;
    std::vector<Ev> events;
    const char8_t* typed;  // the cells the line holds after the events
};

class Chords : public KeyDesk, public ::testing::WithParamInterface<ChordCase> {};

// A chord is one cell whatever the order of its key-downs and key-ups: the
// first release closes it.
TEST_P(Chords, TypeTheCellsOfTheRules) {
    const ChordCase& c = GetParam();
    Load({Para(u8"")}, 32, 22, false);
    UseMethod(c.method);
    for (const Ev& e : c.events) {
        if (e.up)
            desk_->KeyUp(e.scan);
        else
            desk_->KeyDown(e.scan);
    }
    EXPECT_EQ(Hex(CursorLine()), Hex(Cells(c.typed) + "\r"));
    EXPECT_EQ(Where().cell, static_cast<int>(Cells(c.typed).size()));
    EXPECT_EQ(ErrorBeeps(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    EachMethod, Chords,
    ::testing::Values(
        // Perkins, both hands: F D S dots 1-3, J K L dots 4-6.
        // ⠁ (dot 1) then ⠃ (dots 1-2) pressed in both orders.
        ChordCase{"BothHandsPressOrders", 0, {Dn(kF), Up(kF), Dn(kD), Dn(kF), Up(kD), Up(kF)}, u8"⠁⠃"},
        // ⠿ all six dots, released in the order pressed and in reverse.
        ChordCase{"BothHandsSixDots", 0,
                  {Dn(kF), Dn(kD), Dn(kS), Dn(kJ), Dn(kK), Dn(kL), Up(kF), Up(kD), Up(kS), Up(kJ), Up(kK), Up(kL),
                   Dn(kL), Dn(kK), Dn(kJ), Dn(kS), Dn(kD), Dn(kF), Up(kL), Up(kK), Up(kJ), Up(kS), Up(kD), Up(kF)},
                  u8"⠿⠿"},
        // The space bar types the blank cell between ⠉ (dots 1-4) and ⠙ (1-4-5).
        ChordCase{"SpaceBetweenCells", 0,
                  {Dn(kJ), Dn(kF), Up(kF), Up(kJ), Dn(kSpace), Up(kSpace), Dn(kK), Dn(kF), Dn(kJ), Up(kJ), Up(kK), Up(kF)},
                  u8"⠉⠀⠙"},
        // Perkins, right hand: J K L give dots 1-3 in the first half and 4-6
        // in the second; ⠙ (1-4-5) is J, then J K.
        ChordCase{"RightHandHalves", 1, {Dn(kJ), Up(kJ), Dn(kK), Dn(kJ), Up(kJ), Up(kK)}, u8"⠙"},
        // Perkins, left hand: F D S likewise; ⠑ (1-5) is F, then D.
        ChordCase{"LeftHandHalves", 2, {Dn(kF), Up(kF), Dn(kD), Up(kD)}, u8"⠑"}),
    [](const ::testing::TestParamInfo<ChordCase>& info) { return std::string(info.param.name); });

// The cell typed is spoken as it is typed.
TEST_F(KeyDesk, ATypedCellIsHeardOnce) {
    Load({Para(u8"")}, 32, 22, false);

    UseMethod(0);
    Type({Dn(kF), Up(kF)});  // ⠁, the kana ア
    const std::vector<std::string> said = Said();
    ASSERT_FALSE(said.empty());
    std::string all;
    for (const std::string& s : said) all += s;
    // Said once: the typing itself does not echo the cell again.
    const std::size_t first = all.find("ｱ");
    EXPECT_NE(first, std::string::npos) << all;
    EXPECT_EQ(all.find("ｱ", first + 1), std::string::npos) << all;
}

struct ArrowCase {
    const char* name;
    Pos from;
    BYTE vk;
    std::vector<BYTE> modifiers;
    Pos to;
    const char* word;  // spoken before the cell; "" none
    bool refused;
};

class ArrowKeys : public KeyDesk, public ::testing::WithParamInterface<ArrowCase> {};

// Three lines a page, page-number lines on; the second page's last line is
// the document's last.
std::vector<Row> Pages() {
    return {PageLine(), Para(u8"⠁⠃⠉"), Para(u8"⠙⠑"), PageLine(), Para(u8"⠋⠛"), Para(u8"⠓")};
}

TEST_P(ArrowKeys, MoveSpeakAndRefuse) {
    const ArrowCase& c = GetParam();
    Load(Pages(), 12, 3, true);
    MoveTo(c.from);
    switch (c.modifiers.size()) {
    case 0: desk_->PressKey(c.vk); break;
    case 1: desk_->PressKey(c.vk, {c.modifiers[0]}); break;
    default: desk_->PressKey(c.vk, {c.modifiers[0], c.modifiers[1]}); break;
    }
    EXPECT_EQ(Where(), c.to);
    const std::vector<std::string> said = Said();
    if (c.refused) {
        EXPECT_EQ(ErrorBeeps(), 1);
        EXPECT_TRUE(said.empty()) << said.front();
        return;
    }
    EXPECT_EQ(ErrorBeeps(), 0);
    ASSERT_FALSE(said.empty());
    // The word comes first (a word of two parts is said as two); the two
    // blanks after it are a pause, not spoken.
    std::string joined;
    for (const std::string& t : said) joined += (joined.empty() ? "" : " ") + t;
    const std::string word = c.word;
    if (!word.empty()) {
        EXPECT_TRUE(joined.compare(0, word.size(), word) == 0 && (joined.size() == word.size() || joined[word.size()] == ' '))
            << joined;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, ArrowKeys,
    ::testing::Values(
        ArrowCase{"RightWithinLine", {1, 2, 0}, VK_RIGHT, {}, {1, 2, 1}, "", false},
        ArrowCase{"RightOverLineEnd", {1, 2, 3}, VK_RIGHT, {}, {1, 3, 0}, "ｶｴ", false},
        ArrowCase{"RightOverPageEnd", {1, 3, 2}, VK_RIGHT, {}, {2, 2, 0}, "ﾍﾟｰｼﾞ", false},
        // Left stops on the page-number line above, as Up does.
        ArrowCase{"LeftOntoPageNumberLine", {2, 2, 0}, VK_LEFT, {}, {2, 1, 0}, "ｶｴ", false},
        ArrowCase{"LeftBackOverPage", {2, 1, 0}, VK_LEFT, {}, {1, 3, 2}, "ﾍﾟｰｼﾞ", false},
        ArrowCase{"LeftOntoFirstPageNumberLine", {1, 2, 0}, VK_LEFT, {}, {1, 1, 0}, "ｶｴ", false},
        ArrowCase{"LeftAtVeryStart", {1, 1, 0}, VK_LEFT, {}, {1, 1, 0}, "", true},
        // Up stops on the page-number line above, the first page's too.
        ArrowCase{"UpOntoFirstPageNumberLine", {1, 2, 1}, VK_UP, {}, {1, 1, 0}, "", false},
        ArrowCase{"UpAtVeryStart", {1, 1, 0}, VK_UP, {}, {1, 1, 0}, "", true},
        ArrowCase{"DownToNextPage", {1, 3, 0}, VK_DOWN, {}, {2, 2, 0}, "ﾍﾟｰｼﾞ", false},
        ArrowCase{"DownOnLastLine", {2, 3, 0}, VK_DOWN, {}, {2, 3, 0}, "", true},
        ArrowCase{"HomeSaysLeftEnd", {1, 2, 2}, VK_HOME, {}, {1, 2, 0}, "ﾋﾀﾞﾘﾊｼ", false},
        ArrowCase{"EndSaysRightEnd", {1, 2, 0}, VK_END, {}, {1, 2, 3}, "ﾐｷﾞﾊｼ", false},
        ArrowCase{"PageDownOnLastPage", {2, 2, 0}, VK_NEXT, {}, {2, 2, 0}, "", true},
        ArrowCase{"PageUpOnFirstPage", {1, 3, 0}, VK_PRIOR, {}, {1, 3, 0}, "", true},
        ArrowCase{"PageDown", {1, 3, 1}, VK_NEXT, {}, {2, 2, 0}, "", false},
        ArrowCase{"ShiftLeftIsLineStart", {1, 2, 2}, VK_LEFT, {VK_SHIFT}, {1, 2, 0}, "ﾋﾀﾞﾘﾊｼ", false},
        ArrowCase{"ShiftPageUpIsPageNumberLine", {2, 3, 0}, VK_PRIOR, {VK_SHIFT}, {2, 1, 7}, "ﾍﾟｰｼﾞ ｲﾁ", false},
        ArrowCase{"CtrlEndIsDocumentEnd", {1, 2, 0}, VK_END, {VK_CONTROL}, {2, 3, 1}, "ﾌﾞﾝｼｮﾏﾂ", false},
        // At the document top Ctrl+Home falls back to Home but keeps its word.
        ArrowCase{"CtrlHomeAtTopFallsBackToHome", {1, 2, 2}, VK_HOME, {VK_CONTROL}, {1, 2, 0}, "ﾌﾞﾝｼｮﾄｰ", false},
        ArrowCase{"CtrlHomeFromLaterPage", {2, 3, 1}, VK_HOME, {VK_CONTROL}, {1, 2, 0}, "ﾌﾞﾝｼｮﾄｰ", false},
        ArrowCase{"ShiftCtrlPageUpIsPageTop", {2, 3, 1}, VK_PRIOR, {VK_SHIFT, VK_CONTROL}, {2, 2, 0}, "ｳｴﾊｼ", false},
        ArrowCase{"ShiftCtrlPageUpAtPageTop", {2, 2, 1}, VK_PRIOR, {VK_SHIFT, VK_CONTROL}, {2, 2, 1}, "", true}),
    [](const ::testing::TestParamInfo<ArrowCase>& info) { return std::string(info.param.name); });

// On a concave display the picture is mirrored: Left moves as Right does,
// and Home is the right end.
TEST_F(KeyDesk, ConcaveDisplaySwapsLeftAndRight) {
    Load({Para(u8"⠁⠃⠉")}, 32, 22, false);
    Ui([] { theApp.m_nDisplayMode = 1; });
    Key(VK_LEFT);
    EXPECT_EQ(Where(), (Pos{1, 1, 1}));
    Key(VK_RIGHT);
    EXPECT_EQ(Where(), (Pos{1, 1, 0}));
    Forget();
    Key(VK_HOME);
    const std::vector<std::string> said = Said();
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.front(), "ﾐｷﾞﾊｼ");
    Ui([] { theApp.m_nDisplayMode = 0; });
}

// Insert toggles the editing mode and says which; Ctrl+Space steps the
// cursor-line look round.
TEST_F(KeyDesk, ModeKeysSayTheNewMode) {
    Load({Para(u8"⠁")}, 32, 22, false);
    Key(VK_INSERT);
    EXPECT_EQ(Said(), std::vector<std::string>{"ｳﾜｶﾞｷ"});
    Key(VK_INSERT);
    EXPECT_EQ(Said(), std::vector<std::string>{"ｿｰﾆｭｰ"});
    int style = -1;
    for (const char* name : {"ﾊﾝﾃﾝ", "ｶｾﾝ", "ﾂｰｼﾞｮｰ"}) {
        Key(VK_SPACE, {VK_CONTROL});
        EXPECT_EQ(Said(), std::vector<std::string>{name});
    }
    Ui([&] { style = theApp.m_nCursorStyle; });
    EXPECT_EQ(style, 0);
}

// Tab moves to the next tab stop and says the column counted from 1 with
// the indent.
TEST_F(KeyDesk, TabSaysTheNewColumn) {
    Load({Para(u8"⠁⠃", 2)}, 32, 22, false);
    Ui([&] { Buf().m_Format.SetTabStop(8, true); });
    MoveTo({1, 1, 1});
    Key(VK_TAB);
    const std::vector<std::string> said = Said();
    std::string all;
    for (const std::string& t : said) all += t + "|";
    // Column 5 of the line (indent 2 + cell 2 + 1), its digit read out.
    EXPECT_EQ(Where(), (Pos{1, 1, 2}));
    EXPECT_EQ(all.rfind("ｺﾞ|ﾚﾂ|", 0), 0u) << all;
}

// Full-key direct input types what the keyboard gives as characters.
TEST_F(KeyDesk, FullKeyDirectTypesCharacters) {
    Load({Para(u8"")}, 32, 22, false);
    Ui([] {
        theApp.SetInputMode(6);
        theApp.m_nInputCharMode = 2;
    });
    Key('A');
    Key('1');
    // Kana characters keep the letters as text: a, then 1, with the
    // foreign-letter sign ⠰ before the letter and the number sign ⠼ before
    // the digit.
    const std::string typed = Cells(u8"⠰") + "a" + Cells(u8"⠼") + "1\r";
    EXPECT_EQ(Hex(CursorLine()), Hex(typed));
    EXPECT_EQ(Where().cell, 4);
    Ui([] { theApp.SetInputMode(0); });
}

// In range mode editing keys are refused and braille keys still type.
TEST_F(KeyDesk, RangeModeRefusesEditingKeys) {
    Load({Para(u8"⠁⠃")}, 32, 22, false);
    MoveTo({1, 1, 1});
    Ui([] { RangeState().active = 1; });
    Key(VK_DELETE);
    Key(VK_INSERT);
    EXPECT_EQ(ErrorBeeps(), 2);
    const std::string kept = Cells(u8"⠁⠃") + "\r";
    EXPECT_EQ(Hex(CursorLine()), Hex(kept));
    Ui([] { ResetRangeState(); });
}

}  // namespace
}  // namespace view_test
