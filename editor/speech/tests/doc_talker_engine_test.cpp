#include "editor/speech/doc_talker_engine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

#include "editor/speech/tests/recording_speech_parts.h"
#include "platform/core/files.h"
#include "platform/sys/sound.h"

namespace fs = std::filesystem;

namespace {

class RecordingTalker : public ITalkerControl {
public:
    void SetProperty(int id, int value) override {
        props[id] = value;
        log.push_back("P" + std::to_string(id) + "=" + std::to_string(value));
    }
    BOOL SpeakText(const char* text) override {
        texts.push_back(text);
        pending = 1;
        return TRUE;
    }
    BOOL IsSpeaking() override { return pending || busy; }
    void StopSpeech() override {
        log.push_back("Stop");
        pending = 0;
    }
    std::map<int, int> props;
    std::vector<std::string> log, texts;
    int pending = 0;
    bool busy = false;
};

// A setup as found where the program, its dictionary and one voice exist.
OpenJTalkSetup Installed() {
    OpenJTalkSetup s;
    s.program = "/usr/bin/open_jtalk";
    s.dictionary = "/dic";
    s.voices = {"/v/a.htsvoice"};
    return s;
}

TEST(DocTalker, NotInstalledNeverOpens) {
    CDocTalkerEngine e{OpenJTalkSetup()};
    EXPECT_EQ(e.m_bInstalled, 0);
    EXPECT_EQ(e.m_nVoiceCount, 8);  // the names are still listed for the dialog
    std::snprintf(e.m_VoiceName, sizeof e.m_VoiceName, "太郎(ﾄﾞｷｭﾒﾝﾄﾄｰｶ)");
    speech_test::ReadyConverter converter;
    EXPECT_FALSE(e.Open(&converter));
}

TEST(DocTalker, VoiceNameChoosesSetAndIndex) {
    speech_test::ReadyConverter converter;
    struct Case {
        const char* name;
        bool opens;
        int set, index;
    } cases[] = {
        {"太郎(ﾄﾞｷｭﾒﾝﾄﾄｰｶ)", true, 0, 0},
        {"ロボ子(ﾄﾞｷｭﾒﾝﾄﾄｰｶ)", true, 0, 3},
        {"ロボくん(ﾄﾞｷｭﾒﾝﾄﾄｰｶ)", true, 1, 2},
        {"太郎", false, 0, 0},
    };
    for (const Case& c : cases) {
        CDocTalkerEngine e(Installed());
        std::snprintf(e.m_VoiceName, sizeof e.m_VoiceName, "%s", c.name);
        ASSERT_EQ(e.Open(&converter), c.opens ? TRUE : FALSE) << c.name;
        if (!c.opens) continue;
        RecordingTalker talker;
        e.SetTalker(&talker);
        EXPECT_EQ(talker.log, (std::vector<std::string>{"P8=0", "P7=0", "P4=" + std::to_string(c.set),
                                                        "P9=" + std::to_string(c.index)}))
            << c.name;
    }
}

class DocTalkerSpeaking : public ::testing::Test {
protected:
    void SetUp() override {
        std::snprintf(e.m_VoiceName, sizeof e.m_VoiceName, "花子(ﾄﾞｷｭﾒﾝﾄﾄｰｶ)");
        ASSERT_TRUE(e.Open(&converter));
        e.SetTalker(&talker);
    }
    CDocTalkerEngine e{Installed()};
    RecordingTalker talker;
    speech_test::ReadyConverter converter;
};

TEST_F(DocTalkerSpeaking, SpeedVolumeAndPausesReachTheTalker) {
    e.m_Level = kLevelVoiceOn | 4;
    e.m_Pitch = 0x67;
    e.Speak("ｱ\x01\x05ｲ");
    EXPECT_EQ(talker.props[ITalkerControl::kSpeed], 9);
    EXPECT_EQ(talker.props[ITalkerControl::kVolume], 7);
    ASSERT_EQ(talker.texts.size(), 1u);
    EXPECT_EQ(talker.texts[0], "ｱ  ｲ");
}

TEST_F(DocTalkerSpeaking, AFullCollectionIsSpokenBeforeTheNextText) {
    e.m_Batch = 1;
    std::string big(32000, 'a');
    e.Speak(big.c_str());
    EXPECT_TRUE(talker.texts.empty());
    e.Speak(std::string(766, 'b').c_str());  // 32766 together
    ASSERT_EQ(talker.texts.size(), 1u);
    EXPECT_EQ(talker.texts[0], big);
    EXPECT_EQ(e.m_Batch, 1);
    EXPECT_EQ(e.TextLength(), 766u);
}

TEST_F(DocTalkerSpeaking, StopWhilePendingStopsAndCloseForgetsTheVoices) {
    e.Speak("ｱ");
    EXPECT_TRUE(e.IsSpeaking());
    e.Stop();
    EXPECT_EQ(talker.log.back(), "Stop");
    EXPECT_FALSE(e.IsSpeaking());
    e.Close();
    EXPECT_EQ(e.m_nVoiceCount, 0);
    e.Speak("ｲ");  // no talker: dropped
    EXPECT_EQ(talker.texts.size(), 1u);
    EXPECT_FALSE(e.IsSpeaking());
}

// ---- finding Open JTalk

class OpenJTalkFind : public ::testing::Test {
protected:
    void SetUp() override {
        root = plat::JoinPath(plat::TempFolder(), "tav_jtalk_find");
        fs::remove_all(root);
        fs::create_directories(root + "/dic");
        fs::create_directories(root + "/bin");
        program = root + "/bin/open_jtalk";
        std::ofstream(program) << "#!/bin/sh\n";
        fs::permissions(program, fs::perms::owner_all);
        unsetenv("TAV_HTSVOICE");
    }
    void TearDown() override {
        unsetenv("TAV_HTSVOICE");
        fs::remove_all(root);
    }
    std::string root, program;
};

TEST_F(OpenJTalkFind, InstalledOnlyWithProgramDictionaryAndAVoice) {
    std::string userVoices = OpenJTalkVoiceFolders()[0];
    fs::remove_all(userVoices);
    OpenJTalkSetup none = FindOpenJTalk(program, root + "/dic");
    // Only voices outside the suite's folders could be found here.
    bool systemVoice = !none.voices.empty();
    EXPECT_EQ(none.Installed(), systemVoice);

    fs::create_directories(userVoices + "/mei");
    std::ofstream(userVoices + "/mei/mei.htsvoice") << "x";
    std::ofstream(userVoices + "/readme.txt") << "x";
    OpenJTalkSetup found = FindOpenJTalk(program, root + "/dic");
    EXPECT_TRUE(found.Installed());
    ASSERT_FALSE(found.voices.empty());
    EXPECT_EQ(found.voices[0], userVoices + "/mei/mei.htsvoice");

    struct Case {
        const char* why;
        std::string program, dictionary;
    } missing[] = {
        {"no program", root + "/bin/none", root + "/dic"},
        {"relative program", "open_jtalk", root + "/dic"},
        {"no dictionary", program, root + "/none"},
    };
    for (const Case& c : missing) EXPECT_FALSE(FindOpenJTalk(c.program, c.dictionary).Installed()) << c.why;
    fs::remove_all(userVoices);
}

TEST_F(OpenJTalkFind, ConfiguredVoiceComesFirst) {
    std::string voice = root + "/my.htsvoice";
    std::ofstream(voice) << "x";
    setenv("TAV_HTSVOICE", voice.c_str(), 1);
    OpenJTalkSetup s = FindOpenJTalk(program, root + "/dic");
    ASSERT_FALSE(s.voices.empty());
    EXPECT_EQ(s.voices[0], voice);
    setenv("TAV_HTSVOICE", (root + "/missing.htsvoice").c_str(), 1);
    s = FindOpenJTalk(program, root + "/dic");
    EXPECT_TRUE(s.voices.empty() || s.voices[0] != root + "/missing.htsvoice");
}

// Another local user plants a link where a wave of a predictable name in the
// shared temporary folder would go: the talker renders elsewhere, into a file
// of its own in the user's private folder, and leaves nothing behind.
TEST_F(OpenJTalkFind, TheWaveIsRenderedIntoAPrivateFileOfItsOwn) {
    const std::string wave = root + "/fixture.wav";
    {
        // 16-bit mono at 16 kHz: 100 samples of silence.
        std::string w = "RIFF";
        auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) w += static_cast<char>(v >> (8 * i)); };
        auto u16 = [&](std::uint16_t v) { for (int i = 0; i < 2; ++i) w += static_cast<char>(v >> (8 * i)); };
        u32(36 + 200);
        w += "WAVEfmt ";
        u32(16), u16(1), u16(1), u32(16000), u32(32000), u16(2), u16(16);
        w += "data";
        u32(200);
        w += std::string(200, '\0');
        std::ofstream(wave, std::ios::binary) << w;
    }
    // The stand-in program notes where it was told to write and writes the
    // fixture there.
    const std::string seen = root + "/seen";
    std::ofstream(program) << "#!/bin/sh\nout=\n"
                              "while [ $# -gt 1 ]; do if [ \"$1\" = -ow ]; then out=\"$2\"; fi; shift; done\n"
                              "echo \"$out\" > '" << seen << "'\ncat '" << wave << "' > \"$out\"\n";
    fs::permissions(program, fs::perms::owner_all);
    const std::string victim = root + "/victim";
    std::ofstream(victim) << "another user's file";
    const std::string predictable = plat::JoinPath(plat::TempFolder(), "tav_jtalk_" + std::to_string(getpid()) + ".wav");
    fs::remove(predictable);
    fs::create_symlink(victim, predictable);

    OpenJTalkSetup s;
    s.program = program;
    s.dictionary = root + "/dic";
    s.voices = {root + "/v.htsvoice"};
    speech_test::AudioLog audio;
    COpenJTalkTalker talker(s, std::make_unique<speech_test::RecordingAudio>(&audio));
    ASSERT_TRUE(talker.SpeakText("ｱ"));
    ASSERT_EQ(audio.plays.size(), 1u);
    EXPECT_EQ(audio.plays[0], 100u);

    std::ifstream victimIn(victim);
    std::string kept((std::istreambuf_iterator<char>(victimIn)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "another user's file");
    std::ifstream seenIn(seen);
    std::string written;
    std::getline(seenIn, written);
    const fs::path folder = fs::path(written).parent_path();
    EXPECT_EQ(folder.string(), plat::PrivateWorkFolder());
    struct stat st;
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);
    EXPECT_EQ(st.st_uid, getuid());
    EXPECT_FALSE(fs::exists(written));  // removed once it was played
    fs::remove(predictable);
}

TEST(OpenJTalkRender, RendersAWaveWhereAVoiceIsInstalled) {
    OpenJTalkSetup s = FindOpenJTalk();
    if (!s.Installed()) GTEST_SKIP() << "Open JTalk or a voice file (.htsvoice) is not installed";
    speech_test::AudioLog audio;
    COpenJTalkTalker talker(s, std::make_unique<speech_test::RecordingAudio>(&audio));
    ASSERT_TRUE(talker.SpeakText("ｺﾝﾆﾁﾊ"));
    ASSERT_EQ(audio.plays.size(), 1u);
    EXPECT_GT(audio.plays[0], 1000u);
}

}  // namespace
