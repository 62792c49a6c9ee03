#include "editor/speech/screen_reader_engines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/fakes/outside_programs.h"
#include "platform/win/win.h"
#include "speech_fixture.h"

namespace {

using Log = std::vector<std::string>;

// A text and what the outside library is handed for it.
struct Rendering {
    std::string text;
    std::string said;
};

class ScreenReaderTest : public ::testing::Test {
protected:
    void SetUp() override { plat::ResetWindowSystem(); }
    void TearDown() override { plat::ResetWindowSystem(); }
    // The running reader's top-level window.
    static HWND ShowReader(const char* windowClass = fakes::k95ReaderClass) {
        return CreateWindowEx(0, windowClass, "", 0, 0, 0, 10, 10, nullptr, 0, DefWindowProc);
    }
    static bool NothingLoaded(const std::string& path) {
        return plat::FakeModuleLoads(path) == plat::FakeModuleFrees(path);
    }
    speech_test::FakeConverter converter;
};

// ---- 95Reader/98Reader

TEST_F(ScreenReaderTest, ReaderOpensOnlyWithItsLibraryAndARunningReader) {
    struct Case {
        const char* why;
        bool library;
        fakes::ReaderSoundExports exports;
        const char* window;  // class of the reader's window, or none
        BOOL converterLoads;
        bool opens;
    };
    const Case cases[] = {
        {"95Reader runs", true, {}, fakes::k95ReaderClass, TRUE, true},
        {"98Reader runs", true, {}, fakes::k98ReaderClass, TRUE, true},
        {"optional exports missing", true, {true, true, true, false, false}, fakes::k95ReaderClass, TRUE, true},
        {"no reader window", true, {}, nullptr, TRUE, false},
        {"another window only", true, {}, "Notepad", TRUE, false},
        {"no library", false, {}, fakes::k95ReaderClass, TRUE, false},
        {"no SoundStatus", true, {false, true, true, true, true}, fakes::k95ReaderClass, TRUE, false},
        {"no SoundMessage", true, {true, false, true, true, true}, fakes::k95ReaderClass, TRUE, false},
        {"no SoundPause", true, {true, true, false, true, true}, fakes::k95ReaderClass, TRUE, false},
        {"converter tables do not load", true, {}, fakes::k95ReaderClass, FALSE, false},
    };
    for (const Case& c : cases) {
        plat::ResetWindowSystem();
        std::optional<fakes::FakeReaderSound> reader;
        if (c.library) reader.emplace(c.exports);
        if (c.window) ShowReader(c.window);
        converter.loads = c.converterLoads;
        {
            CReaderSoundEngine engine;
            EXPECT_EQ(engine.Open(&converter), c.opens ? TRUE : FALSE) << c.why;
            if (!c.opens) {
                // A failed Open leaves nothing loaded, and the engine stays mute.
                EXPECT_TRUE(NothingLoaded(fakes::FakeReaderSound::Path())) << c.why;
                engine.Speak("ｱ");
                EXPECT_EQ(engine.TextLength(), 0u) << c.why;
                if (reader) {
                    EXPECT_TRUE(reader->texts.empty()) << c.why;
                }
            }
            engine.Close();
        }
        EXPECT_TRUE(NothingLoaded(fakes::FakeReaderSound::Path())) << c.why;
    }
}

class ReaderEngineTest : public ScreenReaderTest {
protected:
    void SetUp() override {
        ScreenReaderTest::SetUp();
        ShowReader();
        ASSERT_TRUE(engine.Open(&converter));
    }
    fakes::FakeReaderSound reader;
    CReaderSoundEngine engine;
};

TEST_F(ReaderEngineTest, PauseMarkersBecomeTwoBlanks) {
    const Rendering cases[] = {
        {"ｱ\x01\x0Aｲ", "ｱ  ｲ"},
        {"\x01\x7F\x01\x05ｱ", "    ｱ"},
        {"ｱ\x81\x41ｲ\x01", "ｱ\x81\x41ｲ"},  // a marker cut off at the end is dropped
        {"ABC", "ABC"},
    };
    for (const Rendering& c : cases) {
        reader.log.clear();
        engine.Speak(c.text.c_str());
        EXPECT_EQ(reader.log, Log{"Message(" + c.said + ",0x82)"}) << c.text;
        EXPECT_EQ(engine.TextLength(), 0u);
    }
}

TEST_F(ReaderEngineTest, BatchCollectsAndALongCollectionIsSpokenInParts) {
    engine.m_Batch = 1;
    engine.Speak("ｱ");
    engine.Speak("\x01\x0A");
    engine.Speak("ｲ");
    EXPECT_TRUE(reader.texts.empty());
    engine.m_Batch = 0;
    engine.Speak("");
    EXPECT_EQ(reader.texts, Log{"ｱ  ｲ"});
    EXPECT_EQ(engine.m_Batch, 0);

    // Three texts of 15000 bytes do not fit in one buffer: what has collected
    // is spoken before the text that would overflow it, and nothing is lost.
    reader.texts.clear();
    const std::string part(15000, '\xB1');
    engine.m_Batch = 1;
    for (int i = 0; i < 3; ++i) engine.Speak(part.c_str());
    engine.m_Batch = 0;
    engine.Speak("");
    ASSERT_EQ(reader.texts.size(), 2u);
    EXPECT_EQ(reader.texts[0], part + part);
    EXPECT_EQ(reader.texts[1], part);
}

TEST_F(ReaderEngineTest, StopSilencesTheReaderAndForgetsTheCollection) {
    engine.m_Batch = 1;
    engine.Speak("ｱ");
    engine.Stop();
    EXPECT_EQ(reader.log, Log{"Stop()"});
    EXPECT_EQ(engine.TextLength(), 0u);
    EXPECT_EQ(engine.m_Batch, 1);  // the caller's collection goes on

    // Without SoundStop an empty message silences the reader.
    engine.Close();
    fakes::ReaderSoundExports noStop;
    noStop.stop = false;
    fakes::FakeReaderSound old(noStop);
    CReaderSoundEngine other;
    ASSERT_TRUE(other.Open(&converter));
    other.Stop();
    EXPECT_EQ(old.log, Log{"Message(,0x82)"});
}

TEST_F(ReaderEngineTest, IsSpeakingFollowsTheReader) {
    EXPECT_FALSE(engine.IsSpeaking());
    reader.speaking = 5;
    EXPECT_TRUE(engine.IsSpeaking());
    engine.Close();
    EXPECT_FALSE(engine.IsSpeaking());
}

TEST_F(ReaderEngineTest, SuppressReaderRestoresOnlyTheEchoItSwitchedOff) {
    engine.SuppressReader(TRUE);
    EXPECT_EQ(reader.mode & fakes::FakeReaderSound::kEcho, 0);
    EXPECT_EQ(engine.m_Suppressed, 1);
    engine.SuppressReader(FALSE);
    EXPECT_EQ(reader.log, (Log{"ModifyMode(0x0,0x100)", "ModifyMode(0x100,0x0)"}));
    EXPECT_NE(reader.mode & fakes::FakeReaderSound::kEcho, 0);

    // The user then switches the echo off: the editor leaves it so.
    reader.mode &= ~fakes::FakeReaderSound::kEcho;
    reader.log.clear();
    engine.SuppressReader(TRUE);
    engine.SuppressReader(FALSE);
    EXPECT_TRUE(reader.log.empty());
    EXPECT_EQ(reader.mode & fakes::FakeReaderSound::kEcho, 0);
}

TEST_F(ReaderEngineTest, PauseReaderMutesAndRestoresTheReadersSpeech) {
    struct Step {
        int flag;
        int modeBefore;
        Log log;
        int modeAfter;
        int paused;
    };
    const int speech = fakes::FakeReaderSound::kSpeech;
    const Step steps[] = {
        {1, speech, {"ModifyMode(0x0,0x2)"}, 0, 1},
        {1, 0, {}, 0, 1},                        // muted already: nothing more
        {0, 0, {"ModifyMode(0x2,0x0)"}, speech, 0},
        {0, speech, {}, speech, 1},               // speaking and not muted by us: only marked
        {0, speech, {"ModifyMode(0x2,0x0)"}, speech, 0},
        {1, 0, {}, 0, 0},                         // the user muted it: nothing to undo later
        {0, 0, {}, 0, 0},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        reader.mode = s.modeBefore;
        reader.log.clear();
        engine.PauseReader(s.flag);
        EXPECT_EQ(reader.log, s.log) << "step " << i;
        EXPECT_EQ(reader.mode, s.modeAfter) << "step " << i;
        EXPECT_EQ(engine.m_Paused, s.paused) << "step " << i;
    }
}

TEST_F(ScreenReaderTest, ReaderModeChangesNeedTheModeExport) {
    fakes::ReaderSoundExports exports;
    exports.modifyMode = false;
    fakes::FakeReaderSound reader(exports);
    ShowReader();
    CReaderSoundEngine engine;
    ASSERT_TRUE(engine.Open(&converter));
    engine.SuppressReader(TRUE);
    engine.PauseReader(1);
    EXPECT_EQ(engine.m_Suppressed, 0);
    EXPECT_EQ(engine.m_Paused, 0);
    EXPECT_TRUE(reader.log.empty());
}

// ---- PC-Talker

TEST_F(ScreenReaderTest, PcTalkerOpensOnlyWithAllExportsWhileItRuns) {
    struct Case {
        const char* why;
        bool library;
        fakes::PcTalkerExports exports;
        int status;
        bool opens;
    };
    const Case cases[] = {
        {"runs", true, {}, 1, true},
        {"any non-zero status means running", true, {}, 2, true},
        {"not running", true, {}, 0, false},
        {"no library", false, {}, 1, false},
        {"no PCTKStatus", true, {false, true, true, true, true}, 1, false},
        {"no PCTKSetStatus", true, {true, false, true, true, true}, 1, false},
        {"no PCTKGetVStatus", true, {true, true, false, true, true}, 1, false},
        {"no PCTKVReset", true, {true, true, true, false, true}, 1, false},
        {"no PCTKPRead", true, {true, true, true, true, false}, 1, false},
    };
    for (const Case& c : cases) {
        std::optional<fakes::FakePcTalker> pct;
        if (c.library) {
            pct.emplace(c.exports);
            pct->status = c.status;
        }
        {
            CPcTalkerEngine engine;
            EXPECT_EQ(engine.Open(&converter), c.opens ? TRUE : FALSE) << c.why;
            if (!c.opens) {
                EXPECT_TRUE(NothingLoaded(fakes::FakePcTalker::Path())) << c.why;
            }
        }
        EXPECT_TRUE(NothingLoaded(fakes::FakePcTalker::Path())) << c.why;
    }
}

TEST_F(ScreenReaderTest, PcTalkerKeepsTheVolumeItFoundAtOpen) {
    fakes::FakePcTalker pct;
    pct.items[{0x10001, 21}] = 7;
    CPcTalkerEngine engine;
    ASSERT_TRUE(engine.Open(&converter));
    EXPECT_EQ(pct.log, (Log{"SetStatus(0x10001,21,0)", "SetStatus(0x10001,21,7)"}));
    EXPECT_EQ(engine.m_SavedVolume, 7);

    engine.m_Pitch = 0x03;  // speaking sets volume 4
    engine.Speak("ｱ");
    EXPECT_EQ((pct.items[{0x10001, 21}]), 4);
    engine.Close();
    EXPECT_EQ((pct.items[{0x10001, 21}]), 7);
    EXPECT_EQ(engine.m_SavedVolume, 0);

    // A volume read as 0 is neither set back at once nor at Close; a Close
    // on a closed engine touches nothing.
    pct.items[{0x10001, 21}] = 0;
    pct.log.clear();
    ASSERT_TRUE(engine.Open(&converter));
    engine.Close();
    engine.Close();
    EXPECT_EQ(pct.log, Log{"SetStatus(0x10001,21,0)"});
}

TEST_F(ScreenReaderTest, PcTalkerDestroyedOpenPutsTheVolumeBack) {
    fakes::FakePcTalker pct;
    pct.items[{0x10001, 21}] = 6;
    {
        CPcTalkerEngine engine;
        ASSERT_TRUE(engine.Open(&converter));
        engine.Speak("ｱ");
    }
    EXPECT_EQ((pct.items[{0x10001, 21}]), 6);
    EXPECT_TRUE(NothingLoaded(fakes::FakePcTalker::Path()));
}

class PcTalkerEngineTest : public ScreenReaderTest {
protected:
    void SetUp() override {
        ScreenReaderTest::SetUp();
        ASSERT_TRUE(engine.Open(&converter));
        pct.log.clear();
    }
    fakes::FakePcTalker pct;
    CPcTalkerEngine engine;
};

TEST_F(PcTalkerEngineTest, SpeaksAtTheUsersSpeedAndVolumeAndPutsTheSpeedBack) {
    pct.items[{0x10001, 20}] = 3;  // PC-Talker's own speed
    engine.m_Level = kLevelVoiceOn | 2;
    engine.m_Pitch = 0x49;
    engine.Speak("ｱｲｳ");
    EXPECT_EQ(pct.log, (Log{"SetStatus(0x10001,20,5)", "SetStatus(0x10001,21,9)", "PRead(ｱｲｳ,4,1)",
                            "SetStatus(0x10001,20,3)"}));
    EXPECT_EQ(engine.TextLength(), 0u);

    // Speech under way is reset first; volumes 0-8 are raised by one.
    struct Case {
        BYTE pitch;
        int volume;
    };
    for (Case c : {Case{0x00, 1}, Case{0x58, 9}, Case{0x04, 5}}) {
        pct.speaking = 1;
        pct.log.clear();
        engine.m_Pitch = c.pitch;
        engine.Speak("ｱ");
        ASSERT_EQ(pct.log.size(), 5u);
        EXPECT_EQ(pct.log[0], "VReset()");
        EXPECT_EQ(pct.log[2], "SetStatus(0x10001,21," + std::to_string(c.volume) + ")");
    }
}

TEST_F(PcTalkerEngineTest, PauseMarkersBecomeOneByteByTheirLength) {
    const Rendering cases[] = {
        {"ｱ\x01\x0Aｲ", "ｱ\xFEｲ"},
        {"ｱ\x01\x7Eｲ", "ｱ\xFEｲ"},
        {"ｱ\x01\x7Fｲ", "ｱ\xFFｲ"},
        {"\x01\xC8ｱ\x81\x41", "\xFFｱ\x81\x41"},
    };
    for (const Rendering& c : cases) {
        pct.texts.clear();
        engine.Speak(c.text.c_str());
        EXPECT_EQ(pct.texts, Log{c.said}) << c.text;
    }
}

TEST_F(PcTalkerEngineTest, BatchCollectsIntoOneReading) {
    engine.m_Batch = 1;
    engine.Speak("ｱ");
    engine.Speak("ｲ");
    EXPECT_TRUE(pct.texts.empty());
    engine.m_Batch = 0;
    engine.Speak("ｳ");
    EXPECT_EQ(pct.texts, Log{"ｱｲｳ"});
}

TEST_F(PcTalkerEngineTest, WhileNotRunningEverythingIsDropped) {
    pct.status = 0;
    pct.speaking = 1;
    engine.m_Batch = 1;
    engine.Speak("ｱ");
    EXPECT_EQ(engine.TextLength(), 0u);
    engine.m_Batch = 0;
    engine.Speak("ｲ");
    EXPECT_FALSE(engine.IsSpeaking());
    engine.Stop();
    engine.PauseReader(1);
    EXPECT_TRUE(pct.log.empty());
}

TEST_F(PcTalkerEngineTest, StopResetsOnlySpeechUnderWay) {
    engine.m_Batch = 1;
    engine.Speak("ｱ");
    engine.Stop();
    EXPECT_TRUE(pct.log.empty());
    EXPECT_EQ(engine.TextLength(), 0u);
    EXPECT_EQ(engine.m_Batch, 1);

    pct.speaking = 1;
    EXPECT_TRUE(engine.IsSpeaking());
    engine.Stop();
    EXPECT_EQ(pct.log, Log{"VReset()"});
    EXPECT_FALSE(engine.IsSpeaking());
}

TEST_F(PcTalkerEngineTest, PauseReaderMutesPcTalkersOwnSpeech) {
    pct.speaking = 1;
    engine.PauseReader(1);
    engine.PauseReader(0);
    EXPECT_EQ(pct.log, (Log{"VReset()", "SetStatus(0x20003,1,0)", "SetStatus(0x20003,0,0)"}));
}

// ---- selection by the speech manager

TEST_F(ScreenReaderTest, ManagerMakesTheScreenReaderEngines) {
    plat::SetProgramFolder(TAV_STAGE_DIR);
    fakes::FakeReaderSound reader;
    fakes::FakePcTalker pct;
    CSpeechManager manager;

    // 95Reader not running: the selection fails and loads nothing.
    EXPECT_FALSE(manager.SelectEngine(kEngineReader, kLevelVoiceOn, "", &converter));
    EXPECT_EQ(manager.GetEngine(), nullptr);
    EXPECT_TRUE(NothingLoaded(fakes::FakeReaderSound::Path()));

    ShowReader(fakes::k98ReaderClass);
    ASSERT_TRUE(manager.SelectEngine(kEngineReader, kLevelVoiceOn, "", &converter));
    EXPECT_NE(dynamic_cast<CReaderSoundEngine*>(manager.GetEngine()), nullptr);
    manager.Speak("ｱ", 1);
    EXPECT_EQ(reader.texts, Log{"ｱ"});

    ASSERT_TRUE(manager.SelectEngine(kEnginePcTalker, kLevelVoiceOn | 1, "", &converter));
    EXPECT_NE(dynamic_cast<CPcTalkerEngine*>(manager.GetEngine()), nullptr);
    EXPECT_TRUE(NothingLoaded(fakes::FakeReaderSound::Path()));
    manager.Speak("ｲ", 1);
    EXPECT_EQ(pct.texts, Log{"ｲ"});
    EXPECT_EQ((pct.items[{0x10001, 20}]), 0);  // speed 3 was used, the old one put back
    EXPECT_NE(std::find(pct.log.begin(), pct.log.end(), "SetStatus(0x10001,20,3)"), pct.log.end());

    manager.DeleteEngine();
    EXPECT_TRUE(NothingLoaded(fakes::FakePcTalker::Path()));
    plat::SetProgramFolder("");
}

}  // namespace
