// The voice and display hot keys: each steps its setting within its limits
// and confirms the new state by speech and on the braille display.
#include "editor/view/tests/view_fixture.h"
#include "editor/view/tests/command_state.h"
#include "editor/view/tests/settings_guard.h"

namespace view_test {
namespace {

class HotKeys : public ViewDesk {
protected:
    void SetUp() override {
        ViewDesk::SetUp();
        Ui([&] { settings_.Save(); });
        Load({Para(u8"⠁⠃⠉")}, 32, 22, false);
        Forget();
    }
    void TearDown() override {
        if (desk_ && desk_->Running()) Ui([&] { settings_.Restore(); });
        ViewDesk::TearDown();
    }
    void Command(UINT id) {
        Ui([&] { Frame()->PostMessage(WM_COMMAND, id, 0); });
        desk_->RunUntilIdle();
    }
    // Runs the command and tells whether the first thing said was `text`
    // (as the engine is handed it in the state before the command).
    ::testing::AssertionResult Says(UINT command, const std::string& text) {
        const std::string expected = SpokenAs(text);
        Command(command);
        const std::string heard = Joined();
        if (!expected.empty() && heard.rfind(expected, 0) == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "heard " << heard << " for " << expected;
    }
    void UseEngine(int type) {
        Ui([&] {
            ASSERT_TRUE(theApp.m_Speech.SelectEngine(type, theApp.m_byVoice, "voice", &theApp.m_BrStrLink));
            engine_ = dynamic_cast<fakes::CRecordingSpeechEngine*>(theApp.m_Speech.GetEngine());
        });
        Forget();
    }
    SettingsGuard settings_;
};

// Speed (1-5), volume (1-10) and the cycles: the value after the key and
// what is said; at a limit the value stays and is said again.
TEST_F(HotKeys, StepsAndLimits) {
    struct Case {
        const char* key;
        UINT command;
        BYTE voice;  // the voice byte before (speech on)
        BYTE sub;    // the second voice byte before
        const char* said;
        BYTE voiceAfter;
        BYTE subAfter;
    } cases[] = {
        {"Alt+Q at speed 5", 105, 0x44, 0x09, "ｽﾋﾟｰﾄﾞ 5", 0x44, 0x09},
        {"Alt+Q at speed 2", 105, 0x41, 0x09, "ｽﾋﾟｰﾄﾞ 3", 0x42, 0x09},
        {"Alt+A at speed 1", 106, 0x40, 0x09, "ｽﾋﾟｰﾄﾞ 1", 0x40, 0x09},
        {"Alt+F5 at speed 5", 112, 0x44, 0x09, "ｽﾋﾟｰﾄﾞ 1", 0x40, 0x09},
        {"Alt+F5 at speed 3", 112, 0x42, 0x09, "ｽﾋﾟｰﾄﾞ 4", 0x43, 0x09},
        {"Alt+P at volume 10", 200, 0x42, 0x59, "ﾎﾞﾘｭｰﾑ 10", 0x42, 0x59},
        {"Alt+P at volume 5", 200, 0x42, 0x54, "ﾎﾞﾘｭｰﾑ 6", 0x42, 0x55},
        {"Alt+L at volume 1", 201, 0x42, 0x50, "ﾎﾞﾘｭｰﾑ 1", 0x42, 0x50},
        {"Alt+F10 smooth to detailed", 107, 0x42, 0x09, "ｼｮｰｻｲ", 0x52, 0x09},
        {"Alt+F10 detailed to smooth", 107, 0x52, 0x09, "ﾅﾒﾗｶ", 0x42, 0x09},
    };
    for (const Case& c : cases) {
        Ui([&] {
            theApp.SetVoiceInfo(c.voice);
            theApp.SetVoiceSubInfo(c.sub);
        });
        Forget();
        EXPECT_TRUE(Says(c.command, c.said)) << c.key;
        BYTE voice = 0;
        BYTE sub = 0;
        Ui([&] {
            voice = theApp.GetVoiceInfo();
            sub = theApp.m_byVoiceSub;
        });
        EXPECT_EQ(voice, c.voiceAfter) << c.key;
        EXPECT_EQ(sub, c.subAfter) << c.key;
    }
}

// Alt+F1: off, on, guide, off. Going off the words are still heard; from
// off the voice comes on first and then says so.
TEST_F(HotKeys, VoiceModeIsHeardBothWays) {
    Ui([] { theApp.SetVoiceInfo(0x82); });  // guide
    Forget();
    EXPECT_TRUE(Says(103, "ｵﾝｾｲ  ｵﾌ"));
    BYTE voice = 0xFF;
    Ui([&] { voice = theApp.GetVoiceInfo(); });
    EXPECT_EQ(voice & 0xC0, 0);
    // The words as heard with the voice on.
    Ui([] { theApp.SetVoiceInfo(0x42); });
    const std::string on = SpokenAs("ｵﾝｾｲ  ｵﾝ");
    Ui([] { theApp.SetVoiceInfo(0x02); });
    Forget();
    Command(103);
    EXPECT_EQ(Joined().rfind(on, 0), 0u);
    Ui([&] { voice = theApp.GetVoiceInfo(); });
    EXPECT_EQ(voice & 0xC0, 0x40);
}

// The pitch keys need an engine with a pitch: otherwise they beep and change
// nothing; with one they step 1-9 and repeat at the limit.
TEST_F(HotKeys, PitchOnlyWithASapiEngine) {
    Ui([] { theApp.SetVoiceSubInfo(0x55); });
    Forget();
    Command(202);
    EXPECT_EQ(ErrorBeeps(), 1);
    BYTE sub = 0;
    Ui([&] { sub = theApp.m_byVoiceSub; });
    EXPECT_EQ(sub, 0x55);

    bool pitchItem = true;
    Ui([&] { pitchItem = UpdateOf(*view_, 32915).enabled; });
    EXPECT_FALSE(pitchItem);

    UseEngine(kEngineSapi5);
    Ui([&] { pitchItem = UpdateOf(*view_, 32915).enabled; });
    EXPECT_TRUE(pitchItem);
    EXPECT_TRUE(Says(202, "ﾀｶｻ 4"));
    Ui([&] { theApp.SetVoiceSubInfo(0xB5); });
    Forget();
    EXPECT_TRUE(Says(202, "ﾀｶｻ 9"));
    Ui([&] { sub = theApp.m_byVoiceSub; });
    EXPECT_EQ(sub, 0xB5);
    EXPECT_TRUE(Says(203, "ﾀｶｻ 8"));
    Ui([&] { theApp.SetVoiceSubInfo(0x35); });
    Forget();
    EXPECT_TRUE(Says(203, "ﾀｶｻ 1"));
}

// Line reading and the display wait: flipped and stepped, said.
TEST_F(HotKeys, LineReadingAndDisplayWait) {
    Ui([] {
        theApp.m_bVoiceLineRead = 0;
        theApp.m_nPinDisplayWait = 3;
    });
    Forget();
    EXPECT_TRUE(Says(110, "ｷﾞｮｰﾖﾐ  ｵﾝ"));
    EXPECT_TRUE(Says(111, "ｳｴｰﾄ 2ﾋﾞｮｰ"));  // 5 seconds to 2
    int wait = -1;
    int line = -1;
    Ui([&] {
        wait = theApp.m_nPinDisplayWait;
        line = theApp.m_bVoiceLineRead;
    });
    EXPECT_EQ(wait, 0);
    EXPECT_EQ(line, 1);
}

// Alt+F2 flips the display output and says it; Alt+F3 and Alt+F8 act as
// their chords.
TEST_F(HotKeys, DisplayOutputAndTheChordHotKeys) {
    Ui([] { theApp.SetPinInfo(0x51); });
    Forget();
    EXPECT_TRUE(Says(108, "ﾋﾟﾝﾋｮｰｼﾞ  ｵﾌ"));
    BYTE pin = 0;
    Ui([&] { pin = theApp.GetPinInfo(); });
    EXPECT_EQ(pin & 0x40, 0);
    EXPECT_TRUE(Says(108, "ﾋﾟﾝﾋｮｰｼﾞ  ｵﾝ"));

    Ui([] { theApp.SetPinCursorStyle(2); });
    Forget();
    EXPECT_TRUE(Says(109, "ﾋﾟﾝｶｰｿﾙ  ｵﾌ"));
    Ui([] { theApp.SetVoiceInfo(0x42); });
    Forget();
    EXPECT_TRUE(Says(104, "ﾋﾄﾏｽﾖﾐ"));
}

// The word at the cursor (up to the blank) is spoken as one batch.
TEST_F(HotKeys, WordAtTheCursor) {
    Load({Para(u8"⠁⠃ ⠉⠙")}, 32, 22, false);
    Ui([&] { view_->PostMessage(WM_VOICE_CHAR_PUT, 1, 0); });
    std::string all;
    for (const std::string& s : Said()) all += s;
    const auto firstCell = Reading(Cells(u8"⠁")[0]);
    EXPECT_NE(all.find(firstCell), std::string::npos);
    const auto afterBlank = Reading(Cells(u8"⠙")[0]);
    EXPECT_EQ(all.find(afterBlank), std::string::npos);
}

}  // namespace
}  // namespace view_test
