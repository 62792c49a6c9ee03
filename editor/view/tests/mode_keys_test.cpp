// The view's mode keys (Shift+Tab, Shift+Escape, Shift+Space, the
// conversion key) with what they say and show on the braille display, and
// the commands typed with the braille keys.
#include "editor/view/tests/view_fixture.h"

#include "editor/doc/key_translator.h"
#include "platform/win/constants.h"

namespace view_test {
namespace {

constexpr WORD kF = 0x21, kD = 0x20, kJ = 0x24, kSpace = 0x39;

// Dots of a cell as the display receives them: dot n in bit n - 1.
std::string Dots(const char8_t* glyphs) {
    std::string out;
    const std::u8string s(glyphs);
    for (std::size_t i = 0; i + 2 < s.size(); i += 3) {
        const unsigned code = ((s[i] & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
        out += static_cast<char>(code - 0x2800);
    }
    return out;
}

class ModeKeys : public ViewDesk {
protected:
    void SetUp() override {
        ViewDesk::SetUp();
        Load({Para(u8"⠁⠃⠉"), Para(u8"⠙⠑")}, 32, 22, false);
        Ui([&] {
            theApp.m_nInputCharMode = 0;
            theApp.ApplyTranslatorModes();
            theApp.SetInputMode(0);
            // Space with a chord gives a command, not a word call.
            theApp.m_bTenjiKeyCallWord = 0;
            theApp.m_Tenji.m_Mode &= ~0x400u;
            CBrailleKeyTranslator::ResetChord();
        });
        Forget();
    }
    // Whether some line the display received holds these dots.
    ::testing::AssertionResult Shown(const std::string& dots) {
        std::vector<std::string> blocks;
        Ui([&] { blocks = display_->blocks; });
        for (const std::string& b : blocks)
            if (b.size() > 4 && b.find(dots, 4) != std::string::npos) return ::testing::AssertionSuccess();
        std::string seen;
        for (const std::string& b : blocks) seen += "\n  " + Hex(b);
        return ::testing::AssertionFailure() << blocks.size() << " lines, none with " << Hex(dots) << seen;
    }
    std::string AllSaid() {
        std::string all;
        for (const std::string& s : Said()) all += s + "|";
        return all;
    }
};

// Shift+Tab goes to the next input family keeping the hand: Perkins both
// hands, then light brailler both hands, then the full keyboard (direct).
TEST_F(ModeKeys, ShiftTabStepsTheInputFamily) {
    desk_->PressKey(VK_TAB, {VK_SHIFT});
    int method = -1;
    Ui([&] { method = theApp.m_nInputMode; });
    EXPECT_EQ(method, 3);
    EXPECT_NE(AllSaid().find("ﾗｲﾄﾌﾞﾚｲﾗｰ"), std::string::npos);
    desk_->PressKey(VK_TAB, {VK_SHIFT});
    Ui([&] { method = theApp.m_nInputMode; });
    EXPECT_EQ(method, 6);
    EXPECT_NE(AllSaid().find("ﾌﾙｷｰ"), std::string::npos);
    EXPECT_EQ(Where(), (Pos{1, 1, 0}));
}

// Shift+Escape turns the display side, says the new side and shows
// "ﾋｮｰｼﾞ ﾎｰｼｷ  ｵｰﾒﾝ": ⠈⠮ ひょ (dot 4 and ほ 2-3-4-6), ⠒ the long vowel,
// ⠐⠳ じ (dot 5 and し 1-2-5-6), blank, ⠮ ほ, ⠒, ⠳ し, ⠣ き (1-2-6), two
// blanks, ⠊ お (2-4), ⠒, ⠿ め (e 1-2-4 with the m-row 3-5-6), ⠴ ん (3-5-6).
TEST_F(ModeKeys, ShiftEscapeTurnsTheDisplaySide) {
    AttachDisplay();
    desk_->PressKey(VK_ESCAPE, {VK_SHIFT});
    int side = -1;
    Ui([&] { side = theApp.m_nDisplayMode; });
    EXPECT_EQ(side, 1);
    EXPECT_NE(AllSaid().find("ｵｰﾒﾝ"), std::string::npos);
    const std::string concave = Dots(u8"⠈⠮⠒⠐⠳⠀⠮⠒⠳⠣⠀⠀⠊⠒⠿⠴");
    EXPECT_TRUE(Shown(concave));
    desk_->PressKey(VK_ESCAPE, {VK_SHIFT});
    Ui([&] { side = theApp.m_nDisplayMode; });
    EXPECT_EQ(side, 0);
    // ﾄﾂﾒﾝ: ⠞ と (2-3-4-5), ⠝ つ (1-3-4-5), ⠿ め, ⠴ ん.
    const std::string convex = Dots(u8"⠞⠝⠿⠴");
    EXPECT_TRUE(Shown(convex));
}

// Shift+Space steps the input characters braille, kana braille, kana and
// shows "ﾆｭｰﾘｮｸ ﾓｼﾞ  " with the new name; with the full keyboard it is refused.
TEST_F(ModeKeys, ShiftSpaceStepsTheInputCharacters) {
    AttachDisplay();
    desk_->PressKey(VK_SPACE, {VK_SHIFT});
    int chars = -1;
    int docChars = -1;
    Ui([&] {
        chars = theApp.m_nInputCharMode;
        docChars = Buf().m_nInputChars;
    });
    EXPECT_EQ(chars, 1);
    EXPECT_EQ(docChars, 1);
    EXPECT_NE(AllSaid().find("ｶﾅﾃﾝｼﾞ"), std::string::npos);
    // ｶﾅﾃﾝｼﾞ: ⠡ か (1-6), ⠅ な (1-3), ⠟ て (1-2-3-4-5), ⠴ ん, ⠐⠳ じ.
    const std::string kanaBraille = Dots(u8"⠡⠅⠟⠴⠐⠳");
    EXPECT_TRUE(Shown(kanaBraille));
    Ui([&] { theApp.SetInputMode(6); });
    desk_->PressKey(VK_SPACE, {VK_SHIFT});
    Ui([&] { chars = theApp.m_nInputCharMode; });
    EXPECT_EQ(chars, 1);
    EXPECT_EQ(ErrorBeeps(), 1);
}

// The conversion key: with the full keyboard it turns romaji on and off and
// shows "ﾌﾙｷｰ  " with the new state; with braille keys it steps the
// character mode (kana, then digits).
TEST_F(ModeKeys, ConversionKeyByFamily) {
    AttachDisplay();
    Ui([&] { Frame()->SetInputMethod(6, 1, 0); });
    desk_->PressKey(VK_CONVERT);
    int method = -1;
    Ui([&] { method = theApp.m_nInputMode; });
    EXPECT_EQ(method, 7);
    // ﾛｰﾏｼﾞ: ⠚ ろ (2-4-5), ⠒, ⠵ ま (1-3-5-6), ⠐⠳ じ.
    const std::string romaji = Dots(u8"⠚⠒⠵⠐⠳");
    EXPECT_TRUE(Shown(romaji));
    desk_->PressKey(VK_CONVERT);
    Ui([&] { method = theApp.m_nInputMode; });
    EXPECT_EQ(method, 6);

    Ui([&] { Frame()->SetInputMethod(0, 1, 0); });
    Forget();
    desk_->PressKey(VK_CONVERT);
    int state = -1;
    Ui([&] { state = theApp.m_Tenji.KanaState(); });
    EXPECT_EQ(state, 1);
    EXPECT_NE(AllSaid().find("ｽｰｼﾞ"), std::string::npos);
}

// Space with dot 1 is the line end typed on the braille keys: the line
// breaks at the cursor as Enter breaks it.
TEST_F(ModeKeys, SpaceAndDotOneBreaksTheLine) {
    MoveTo({1, 1, 1});
    desk_->Chord({kSpace, kF});
    desk_->RunUntilIdle();
    EXPECT_EQ(Where(), (Pos{1, 2, 0}));
    const std::string rest = Cells(u8"⠃⠉") + "\r";
    EXPECT_EQ(CursorLine(), rest);
    Ui([&] { view_->OnCurBefore(); });
    const std::string first = Cells(u8"⠁") + "\r";
    EXPECT_EQ(CursorLine(), first);
}

// Braille-key commands that stand for keys move as the keys do; a command
// refused while a range waits for its end only beeps; a cell-jump code
// counts the line's indent.
TEST_F(ModeKeys, BrailleKeyCommands) {
    desk_->Chord({kSpace, kD});  // dot 2: Right
    desk_->RunUntilIdle();
    EXPECT_EQ(Where(), (Pos{1, 1, 1}));
    desk_->Chord({kSpace, kJ});  // dot 4: Left
    desk_->RunUntilIdle();
    EXPECT_EQ(Where(), (Pos{1, 1, 0}));
    Ui([] { RangeState().active = 1; });
    desk_->Chord({kSpace, kF, kD});  // dots 1-2: Insert, refused in a range
    desk_->RunUntilIdle();
    EXPECT_EQ(ErrorBeeps(), 1);
    Ui([] { ResetRangeState(); });
    // Cell 2 of a line without indent: the third cell.
    Ui([&] { view_->PostMessage(WM_TENJI_KEY_COMMAND, 0x82, 0); });
    EXPECT_EQ(Where(), (Pos{1, 1, 2}));
    // The same cell again beeps.
    Ui([&] { view_->PostMessage(WM_TENJI_KEY_COMMAND, 0x82, 0); });
    EXPECT_EQ(ErrorBeeps(), 1);
    // A code with no command beeps.
    Ui([&] { view_->PostMessage(WM_TENJI_KEY_COMMAND, 34, 0); });
    EXPECT_EQ(ErrorBeeps(), 1);
}

}  // namespace
}  // namespace view_test
