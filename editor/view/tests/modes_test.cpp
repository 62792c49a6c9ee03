// The mode commands: each changes its setting, keeps the document's copy
// and the chord translator's mode word in step, and shows its mark.
#include "editor/view/tests/command_state.h"
#include "editor/view/tests/view_fixture.h"

#include "editor/doc/key_tables.h"

namespace view_test {
namespace {

class ModeCommands : public ViewDesk {
protected:
    void SetUp() override {
        ViewDesk::SetUp();
        Load({Para(u8"⠁⠃")}, 32, 22, false);
        Ui([] { Frame()->SetInputMethod(0, 1, 0); });
        Forget();
    }
    void Command(UINT id) {
        Ui([&] { Frame()->PostMessage(WM_COMMAND, id, 0); });
    }
    ItemState Item(UINT id) {
        ItemState s;
        Ui([&] { s = UpdateOf(*view_, id); });
        return s;
    }
};

// A new input method is stored with its family in the document; the one in
// use changes nothing but still says where the cursor is.
TEST_F(ModeCommands, InputMethod) {
    Command(32830);  // light brailler, both hands
    int method = -1, family = -1;
    Ui([&] {
        method = theApp.m_nInputMode;
        family = Buf().m_nInputFamily;
    });
    EXPECT_EQ(method, 3);
    EXPECT_EQ(family, 1);
    EXPECT_TRUE(Item(32830).checked);
    EXPECT_FALSE(Item(32827).checked);
    Forget();
    Command(32830);
    Ui([&] { method = theApp.m_nInputMode; });
    EXPECT_EQ(method, 3);
    // The notice speaks the cursor cell ⠁ again.
    EXPECT_EQ(Said(), std::vector<std::string>{Reading(0x81)});
    Command(32826);  // full keyboard, romaji
    Ui([&] {
        method = theApp.m_nInputMode;
        family = Buf().m_nInputFamily;
    });
    EXPECT_EQ(method, 7);
    EXPECT_EQ(family, 2);
}

// With a full-key method the input-character and character-mode items are
// disabled and only "かな" is marked.
TEST_F(ModeCommands, FullKeyDisablesTheCharacterItems) {
    Command(32817);  // kana braille
    int chars = -1;
    Ui([&] { chars = theApp.m_nInputCharMode; });
    EXPECT_EQ(chars, 1);
    EXPECT_TRUE(Item(32817).checked);
    Command(32891);  // digits
    EXPECT_TRUE(Item(32891).checked);
    EXPECT_FALSE(Item(32890).checked);
    Command(32825);  // full keyboard, direct
    for (UINT id : {32816u, 32817u, 32818u, 32890u, 32891u, 32892u, 32893u}) EXPECT_FALSE(Item(id).enabled) << id;
    EXPECT_TRUE(Item(32818).checked);
    EXPECT_FALSE(Item(32817).checked);
    EXPECT_TRUE(Item(32890).checked);
}

// Capital letters set the state 5 with the English and capital conversion
// flags; kana clears them again.
TEST_F(ModeCommands, CharacterModeSetsTheTranslator) {
    Command(32893);
    int state = -1;
    BYTE flags = 0;
    Ui([&] {
        state = theApp.m_Tenji.KanaState();
        flags = theApp.m_Tenji.ConversionFlags();
    });
    EXPECT_EQ(state, 5);
    EXPECT_EQ(flags & 0x05, 0x05);
    Command(32890);
    Ui([&] {
        state = theApp.m_Tenji.KanaState();
        flags = theApp.m_Tenji.ConversionFlags();
    });
    EXPECT_EQ(state, 0);
    EXPECT_EQ(flags & 0x04, 0);
}

// The keypad mode chosen from the menu bar waits in the frame's saved copy
// until the menu closes; chosen otherwise it takes effect at once. The
// number-keys item is offered only from Perkins left hand on, the one-hand
// item only below.
TEST_F(ModeCommands, KeypadMode) {
    Ui([] {
        theApp.m_nTenKeyMode = 1;
        theApp.m_strMenuPath = "モード設定";
    });
    Command(32868);
    int mode = -1, saved = -1;
    Ui([&] {
        mode = theApp.m_nTenKeyMode;
        saved = Frame()->m_nSavedTenkeyMode;
        theApp.m_strMenuPath.clear();
    });
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(saved, 2);
    Command(32868);
    Ui([&] { mode = theApp.m_nTenKeyMode; });
    EXPECT_EQ(mode, 2);
    for (int method : {0, 1, 2, 6}) {
        Ui([&] { Frame()->m_nSavedInputMethod = method; });
        EXPECT_EQ(Item(32842).enabled, method >= 2) << method;
        EXPECT_EQ(Item(32888).enabled, method < 2) << method;
    }
}

// Choosing the side already shown only speaks the cursor cell; the other
// side turns the display and the frame says it.
TEST_F(ModeCommands, DisplaySide) {
    Command(32819);
    int side = -1;
    Ui([&] { side = theApp.m_nDisplayMode; });
    EXPECT_EQ(side, 0);
    EXPECT_EQ(Said(), std::vector<std::string>{Reading(0x81)});
    Command(32821);
    Ui([&] { side = theApp.m_nDisplayMode; });
    EXPECT_EQ(side, 1);
    EXPECT_TRUE(Item(32821).checked);
    const std::vector<std::string> said = Said();
    EXPECT_NE(std::find(said.begin(), said.end(), "ｵｰﾒﾝ"), said.end());
    Command(32819);
}

// Space with braille keys gives commands or word calls by the mode word's
// bit; one-hand switching and line-end processing follow their commands.
TEST_F(ModeCommands, TranslatorBitsAndLineEnds) {
    Command(32897);
    DWORD mode = 0;
    Ui([&] { mode = theApp.m_Tenji.m_Mode; });
    EXPECT_NE(mode & tenji_mode::kSpaceCallsWord, 0u);
    EXPECT_TRUE(Item(32897).checked);
    Command(32896);
    Ui([&] { mode = theApp.m_Tenji.m_Mode; });
    EXPECT_EQ(mode & tenji_mode::kSpaceCallsWord, 0u);
    Command(32841);
    Ui([&] { mode = theApp.m_Tenji.m_Mode; });
    EXPECT_NE(mode & tenji_mode::kNoHandSwitch, 0u);
    Command(32820);
    Ui([&] { mode = theApp.m_Tenji.m_Mode; });
    EXPECT_EQ(mode & tenji_mode::kNoHandSwitch, 0u);
    Command(32860);
    int wrap = -1, appWrap = -1;
    Ui([&] {
        wrap = Buf().m_nWordWrap;
        appWrap = theApp.m_bWordLap;
    });
    EXPECT_EQ(wrap, 0);
    EXPECT_EQ(appWrap, 0);
    EXPECT_TRUE(Item(32860).checked);
    Command(32859);
    Ui([&] { wrap = Buf().m_nWordWrap; });
    EXPECT_EQ(wrap, 1);
}

}  // namespace
}  // namespace view_test
