// The input settings: the method, the input characters and the character
// state, cycled from the keys and set through the dialog bar's setters, with
// what is spoken and what the lists show.
#include <gtest/gtest.h>

#include "editor/app/input_modes.h"
#include "editor/app/tests/frame_desk.h"
#include "platform/controls/controls.h"

namespace {

using Strings = std::vector<std::string>;

class InputModes : public FrameDesk {
protected:
    DWORD Mode() {
        DWORD m = 0;
        Ui([&] { m = theApp.m_Tenji.m_Mode; });
        return m;
    }
    int Method() {
        int m = 0;
        Ui([&] { m = theApp.m_nInputMode; });
        return m;
    }
};

// The family switch keeps the hand, and from the light brailler returns to
// the last full-keyboard choice (bit 9 survives a change to a braille method).
TEST_F(InputModes, SwitchingTheFamilyKeepsTheHandAndTheLastFullKeyChoice) {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    struct Step {
        int from;     // method set before the switch (-1: keep)
        int expect;   // method after one switch
        Strings said;
    } steps[] = {
        {2, 5, {"ﾗｲﾄﾌﾞﾚｲﾗｰ  ﾋﾀﾞﾘﾃ"}},
        {-1, 6, {"ﾌﾙｷｰ  ﾁｮｸｾﾂ"}},
        {-1, 2, {"ﾊﾟｰｷﾝｽ  ﾋﾀﾞﾘﾃ"}},  // hand bits 1-2 kept through the full keyboard
        {7, 2, {"ﾊﾟｰｷﾝｽ  ﾋﾀﾞﾘﾃ"}},   // method 7 leaves the hand bits of the earlier 2
    };
    for (const Step& s : steps) {
        if (s.from >= 0) Ui([&] { theApp.SetInputMode(s.from); });
        Heard();
        Ui([] { theApp.OnChangeInputMode(0); });
        EXPECT_EQ(Method(), s.expect) << "from " << s.from;
        EXPECT_EQ(Heard(), s.said) << "from " << s.from;
    }
    // Method 7 and then 0 leave bit 9 set: the light brailler goes on to romaji.
    Ui([] {
        theApp.SetInputMode(7);
        theApp.SetInputMode(0);
    });
    EXPECT_NE(Mode() & 0x200u, 0u);
    Ui([] { theApp.OnChangeInputMode(0); });
    EXPECT_EQ(Method(), 3);
    Ui([] { theApp.OnChangeInputMode(0); });
    EXPECT_EQ(Method(), 7);
}

// The input-method list follows the switch; a change of family from the
// view (updateBar 1) also resets the character state and the input
// characters and disables their lists for the full keyboard.
TEST_F(InputModes, AFamilyChangeFromTheViewResetsTheCharacterLists) {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    Ui([] {
        theApp.SetInputMode(6);  // the last full-keyboard choice: direct
        theApp.SetInputMode(4);
        theApp.OnChangeTenjiInpChar();  // digits
    });
    Ui([] { theApp.OnChangeInputMode(1); });  // light brailler → full key
    EXPECT_EQ(Method(), 6);
    EXPECT_EQ(desk_->Selection(BarItem(kIdComboInputMethod)), 6);
    EXPECT_EQ(desk_->Selection(BarItem(kIdComboInputChars)), 2);
    EXPECT_EQ(desk_->Selection(BarItem(kIdComboCharMode)), 0);
    EXPECT_FALSE(desk_->Enabled(BarItem(kIdComboInputChars)));
    EXPECT_FALSE(desk_->Enabled(BarItem(kIdComboCharMode)));
    EXPECT_EQ((Mode() >> 11) & 0xFF, 0u);
    EXPECT_EQ((Mode() >> 3) & 3, 2u);
    Ui([] { theApp.OnChangeInputMode(1); });  // back to Perkins: lists enabled again
    EXPECT_TRUE(desk_->Enabled(BarItem(kIdComboInputChars)));
    EXPECT_TRUE(desk_->Enabled(BarItem(kIdComboCharMode)));

    // From a dialog or the hook (updateBar 0) the input characters stay.
    Ui([this] {
        Frame()->SetInputChars(0, 0);
        theApp.SetInputMode(3);
        theApp.OnChangeInputMode(0);
    });
    EXPECT_EQ(Method(), 6);
    EXPECT_EQ((Mode() >> 3) & 3, 0u);
    EXPECT_EQ(desk_->Selection(BarItem(kIdComboInputChars)), 0);
    EXPECT_TRUE(desk_->Enabled(BarItem(kIdComboInputChars)));
}

TEST_F(InputModes, TheCharacterStateCyclesInFourStepsAndSpeaksItsName) {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    struct Step {
        unsigned state;
        int entry;
        const char* said;
        bool english;
        int capitals;  // -1: left as it was
    } steps[] = {
        {1, 1, "ｽｰｼﾞ", false, -1},
        {4, 2, "ｴｲｼｮｰ", true, 0},
        {5, 3, "ｴｲﾀﾞｲ", true, 1},
        {0, 0, "ｶﾅ", false, 1},  // leaving English keeps the capitals flag
    };
    for (const Step& s : steps) {
        Ui([] { theApp.OnChangeTenjiInpChar(); });
        const DWORD mode = Mode();
        BYTE flags = 0;
        Ui([&] { flags = theApp.m_Tenji.ConversionFlags(); });
        EXPECT_EQ((mode >> 11) & 0xFF, s.state);
        EXPECT_EQ((mode >> 23) & 1, s.english ? 1u : 0u) << s.said;
        EXPECT_EQ((mode >> 24) & 1, 0u) << s.said;
        EXPECT_EQ((flags & 4) != 0, s.english) << s.said;
        if (s.capitals >= 0) {
            EXPECT_EQ(flags & 1, s.capitals) << s.said;
        }
        EXPECT_EQ(desk_->Selection(BarItem(kIdComboCharMode)), s.entry);
        EXPECT_EQ(Heard(), Strings{s.said});
    }
    // States the cycle never makes (2, 3) go back to kana.
    for (int odd : {2, 3}) {
        Ui([&] {
            theApp.m_Tenji.SetKanaState(odd);
            theApp.m_Tenji.m_Mode |= (1u << 23) | (1u << 24);
            theApp.OnChangeTenjiInpChar();
        });
        EXPECT_EQ((Mode() >> 11) & 0xFF, 0u);
        EXPECT_EQ(Mode() & ((1u << 23) | (1u << 24)), 0u);
    }
}

TEST_F(InputModes, TheInputCharactersCycleThroughTheBarAndAreSpoken) {
    ASSERT_NO_FATAL_FAILURE(StartEditor("[Input Setting]\nInputCharMode=0\n"));
    const Strings said[] = {{"ｶﾅﾃﾝｼﾞ"}, {"ｶﾅ"}, {"ﾃﾝｼﾞ"}};
    for (int i = 0; i < 3; ++i) {
        Ui([] { theApp.OnChangeDispChar(); });
        int chars = 0;
        Ui([&] { chars = theApp.m_nInputCharMode; });
        EXPECT_EQ(chars, (i + 1) % 3);
        EXPECT_EQ(static_cast<int>((Mode() >> 3) & 3), chars);
        EXPECT_EQ(desk_->Selection(BarItem(kIdComboInputChars)), chars);
        EXPECT_EQ(Heard(), said[i]);
    }
}

// The setters' own answers and what they speak.
TEST_F(InputModes, TheSettersAnswerAndSpeakOnlyWhatChanged) {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    CMainFrame* f = Frame();
    struct Case {
        int before;
        int method;
        Strings said;
    } cases[] = {
        {6, 7, {"ﾛｰﾏｼﾞ"}},
        {0, 7, {"ﾌﾙｷｰ  ﾛｰﾏｼﾞ"}},
        {0, 1, {"ﾐｷﾞﾃ"}},
        {1, 1, {}},
        {5, 3, {"ﾘｮｰﾃ"}},
    };
    for (const Case& c : cases) {
        int r = 0;
        Ui([&] { theApp.SetInputMode(c.before); });
        Heard();
        Ui([&] { r = f->SetInputMethod(c.method, 0, 1); });
        EXPECT_EQ(r, c.method);
        EXPECT_EQ(Heard(), c.said) << c.before << "->" << c.method;
    }
    int r[6] = {};
    Ui([&] {
        theApp.SetInputMode(4);
        r[0] = f->SetInputMethod(-1, 0, 0);
        r[1] = f->SetInputMethod(8, 0, 0);
        r[2] = f->SetInputChars(-1, 0);
        r[3] = f->SetInputChars(3, 0);
        r[4] = f->SetDisplaySide(-5);
        r[5] = f->SetDisplaySide(2);
    });
    EXPECT_EQ(r[0], 4);
    EXPECT_EQ(r[1], -1);
    EXPECT_EQ(r[2], theApp.m_nInputCharMode);
    EXPECT_EQ(r[3], -1);
    EXPECT_EQ(r[4], 0);
    EXPECT_EQ(r[5], -1);
    Heard();
    Ui([&] { f->SetDisplaySide(1); });
    EXPECT_EQ(Heard(), Strings{"ｵｰﾒﾝ"});
    EXPECT_NE(Mode() & 0x100u, 0u);
    EXPECT_EQ(desk_->Selection(BarItem(kIdComboDispSide)), 1);

    // Going to the full keyboard turns keypad mode 3 off, and back on again.
    Ui([&] {
        theApp.SetInputMode(0);
        theApp.m_nTenKeyMode = 3;
        f->SetInputMethod(6, 0, 0);
    });
    EXPECT_EQ(theApp.m_nTenKeyMode, 0);
    Ui([&] { f->SetInputMethod(1, 0, 0); });
    EXPECT_EQ(theApp.m_nTenKeyMode, 3);
}

}  // namespace
