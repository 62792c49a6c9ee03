#include "editor/speech/sapi5_engine.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "editor/speech/tests/recording_speech_parts.h"
#include "platform/core/files.h"
#include "platform/core/sjis.h"

namespace {

using speech_test::RecordingServer;
using speech_test::ServerLog;

class Sapi5Test : public ::testing::Test {
protected:
    void SetUp() override {
        log.voices = {{"espeak-ng", "Japanese", "ja"}, {"espeak-ng", "English", "en"},
                      {"rhvoice", "Japanese", "ja-JP"}};
    }
    std::unique_ptr<CSapi5Engine> Make(const char* voice) {
        auto e = std::make_unique<CSapi5Engine>([this] { return std::make_unique<RecordingServer>(&log); });
        std::snprintf(e->m_VoiceName, sizeof e->m_VoiceName, "%s", voice);
        e->m_Level = kLevelVoiceOn | 2;
        e->m_Pitch = 0x69;
        return e;
    }
    ServerLog log;
    speech_test::ReadyConverter converter;
};

TEST_F(Sapi5Test, ListsOnlyJapaneseVoicesAndSelectsTheConfiguredOne) {
    auto e = Make("Japanese (rhvoice)");
    ASSERT_TRUE(e->Open(&converter));
    ASSERT_EQ(e->m_nVoiceCount, 2);
    EXPECT_STREQ(e->m_VoiceNames[0], "Japanese (espeak-ng)");
    EXPECT_EQ(e->m_nVoice, 1);
    EXPECT_EQ(log.calls.back(), "Voice(rhvoice/Japanese)");
}

TEST_F(Sapi5Test, OpenFailsWithoutTheVoiceOrTheService) {
    struct Case {
        const char* why;
        bool connects;
        bool voiceOk;
        const char* voice;
    } cases[] = {
        {"no service", false, true, "Japanese (espeak-ng)"},
        {"voice not installed", true, true, "Kyoko (other)"},
        {"voice cannot be set", true, false, "Japanese (espeak-ng)"},
    };
    for (const Case& c : cases) {
        log.connects = c.connects;
        log.voiceOk = c.voiceOk;
        auto e = Make(c.voice);
        EXPECT_FALSE(e->Open(&converter)) << c.why;
        e->Speak("ｱ");
        EXPECT_TRUE(log.spoken.empty()) << c.why;
        EXPECT_FALSE(e->IsSpeaking()) << c.why;
    }
}

TEST_F(Sapi5Test, RateVolumeAndPitchFollowTheSettings) {
    auto e = Make("Japanese (espeak-ng)");
    ASSERT_TRUE(e->Open(&converter));
    log.calls.clear();
    // Speed 2 is the service's normal rate: no rate change; volume nibble 9
    // is full volume; pitch nibble 6 is no pitch change.
    e->Speak("ｱ");
    EXPECT_EQ(log.calls, (std::vector<std::string>{"Volume(100)"}));
    EXPECT_EQ(log.spoken.back(), plat::Cp932ToUtf8("<speak>ｱ</speak>").value());
    log.calls.clear();
    e->m_Level = kLevelVoiceOn | 4;
    e->m_Pitch = 0x81;  // pitch nibble 8, volume 1
    e->Speak("ｲ");
    // Volume 1 is quiet (20 of 100), not silent.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"Rate(100)", "Volume(-60)"}));
    EXPECT_EQ(log.spoken.back(), plat::Cp932ToUtf8("<speak><prosody pitch=\"+20%\">ｲ</prosody></speak>").value());
    e->m_Pitch = 0x60;
    e->Speak("ｳ");
    EXPECT_EQ(log.calls.back(), "Volume(-100)");  // volume nibble 0 is silent
}

TEST_F(Sapi5Test, MarkupCharactersAreSpokenNotObeyed) {
    struct Case {
        const char* text;
        const char* ssml;
    } cases[] = {
        {"a<b\x01\x05", "<speak>a ｼｮｰﾅﾘ b<break time=\"50ms\"/></speak>"},
        {"\"'/=>", "<speak> ﾀﾞﾌﾞﾙｺｰﾃｰｼｮﾝ  ｺｰﾃｰｼｮﾝ  ｽﾗｯｼｭ  ｲｺｰﾙ  ﾀﾞｲﾅﾘ </speak>"},
        {"A&B", "<speak>A&amp;B</speak>"},          // no entity can be begun
        {"\\1", "<speak>\\1</speak>"},              // a backslash stays a character
        {"表示", "<speak>表示</speak>"},             // trail byte 0x5C is not a backslash
        {"a\x02" "b", "<speak>a b</speak>"},         // control bytes are not allowed in markup
    };
    for (const Case& c : cases) {
        std::string want = plat::Cp932ToUtf8(c.ssml).value();
        EXPECT_EQ(CSapi5Engine::BuildSsml(c.text, 0), want) << c.text;
    }
}

TEST_F(Sapi5Test, BatchCollectsAndStopCancels) {
    auto e = Make("Japanese (espeak-ng)");
    ASSERT_TRUE(e->Open(&converter));
    e->m_Batch = 1;
    e->Speak("ｱ");
    e->Speak("ｲ");
    EXPECT_TRUE(log.spoken.empty());
    e->m_Batch = 0;
    e->Speak("");
    ASSERT_EQ(log.spoken.size(), 1u);
    EXPECT_EQ(log.spoken[0], plat::Cp932ToUtf8("<speak>ｱｲ</speak>").value());
    EXPECT_TRUE(e->IsSpeaking());
    e->Stop();
    EXPECT_FALSE(e->IsSpeaking());
}

TEST_F(Sapi5Test, SelectVoiceOutOfRangeOrFailingKeepsTheVoice) {
    auto e = Make("Japanese (espeak-ng)");
    ASSERT_TRUE(e->Open(&converter));
    EXPECT_FALSE(e->SelectVoice(2));
    log.voiceOk = false;
    EXPECT_FALSE(e->SelectVoice(1));
    EXPECT_EQ(e->m_nVoice, 0);
    log.voiceOk = true;
    EXPECT_TRUE(e->SelectVoice(-1));  // a negative index means the first
    EXPECT_EQ(e->m_nVoice, 0);
}

// ---- the real service

TEST(Sapi5Dispatcher, NoServiceMeansOpenFails) {
    std::string dir = plat::JoinPath(plat::TempFolder(), "tav_no_speechd");
    std::filesystem::create_directories(dir);
    std::string address = "unix_socket:" + dir + "/none.sock";
    setenv("SPEECHD_ADDRESS", address.c_str(), 1);
    CSapi5Engine e;
    std::snprintf(e.m_VoiceName, sizeof e.m_VoiceName, "%s", "Japanese (espeak-ng)");
    speech_test::ReadyConverter converter;
    EXPECT_FALSE(e.Open(&converter));
    unsetenv("SPEECHD_ADDRESS");
}

// Starts speech-dispatcher on a private socket with its own configuration
// folder; it stops by itself a few seconds after its last client. With
// `recorder` its one output module is the generic one, whose synthesis
// command writes the language and the text it is given to a file (Said()):
// a Japanese voice "tavrec", played on ALSA's null device, so that no sound
// card is needed.
class PrivateDispatcher {
public:
    explicit PrivateDispatcher(bool recorder = false) {
        // A socket path has room for about a hundred bytes, which a test's
        // own temporary folder may exceed.
        char dir[] = "/tmp/tav_speechd_XXXXXX";
        if (!mkdtemp(dir)) return;
        dir_ = dir;
        std::filesystem::create_directories(dir_ + "/run");
        std::filesystem::create_directories(dir_ + "/cfg/modules");
        socket_ = dir_ + "/speechd.sock";
        if (recorder) {
            std::ofstream(dir_ + "/cfg/speechd.conf") << "AddModule \"tavrec\" \"sd_generic\" \"tavrec.conf\"\n"
                                                         "DefaultModule tavrec\n"
                                                         "AudioOutputMethod \"alsa\"\n";
            std::ofstream(dir_ + "/cfg/modules/tavrec.conf")
                << "GenericExecuteSynth \"printf '%s:%s\\\\n' $LANGUAGE \\'$DATA\\' >> " << dir_ << "/said.txt\"\n"
                << "AddVoice \"ja\" \"MALE1\" \"tavrec\"\n"
                << "DefaultVoice \"tavrec\"\n"
                << "GenericLanguage \"ja\" \"ja\" \"utf-8\"\n";
            std::ofstream(dir_ + "/.asoundrc") << "pcm.!default { type null }\nctl.!default { type hw card 0 }\n";
        } else {
            // Only the espeak-ng module, so that the server starts quickly.
            std::ofstream(dir_ + "/cfg/speechd.conf") << "AddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\n"
                                                         "DefaultModule espeak-ng\n";
            std::error_code ec;
            std::filesystem::copy_file("/etc/speech-dispatcher/modules/espeak-ng.conf",
                                       dir_ + "/cfg/modules/espeak-ng.conf", ec);
        }
        pid_ = fork();
        if (pid_ == 0) {
            setenv("HOME", dir_.c_str(), 1);
            setenv("XDG_RUNTIME_DIR", (dir_ + "/run").c_str(), 1);
            setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
            std::string log = dir_ + "/log";
            freopen(log.c_str(), "w", stdout);
            freopen(log.c_str(), "a", stderr);
            execlp("speech-dispatcher", "speech-dispatcher", "-s", "-c", "unix_socket", "-S", socket_.c_str(),
                   "-t", "3", "-C", (dir_ + "/cfg").c_str(), "-P", (dir_ + "/pid").c_str(), "-L", dir_.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // Its modules take a moment to start; bounded.
        for (int i = 0; i < 100 && !std::filesystem::exists(socket_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~PrivateDispatcher() {
        if (dir_.empty()) return;
        if (pid_ > 0) {
            // A server still starting its modules may not act on SIGTERM at
            // once, or at all: wait a little, then stop it for good.
            kill(pid_, SIGTERM);
            bool ended = false;
            for (int i = 0; i < 100 && !ended; ++i) {
                ended = waitpid(pid_, nullptr, WNOHANG) == pid_;
                if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (!ended) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
            }
        }
        std::filesystem::remove_all(dir_);
    }
    bool Up() const { return pid_ > 0 && std::filesystem::exists(socket_); }
    std::string Address() const { return "unix_socket:" + socket_; }
    // What the recording module was given so far, one text a line (UTF-8);
    // waits (bounded) until `expected` lines are there.
    std::vector<std::string> Said(std::size_t expected) const {
        std::vector<std::string> lines;
        for (int i = 0; i < 200; ++i) {
            lines.clear();
            std::ifstream in(dir_ + "/said.txt");
            for (std::string line; std::getline(in, line);) lines.push_back(line);
            if (lines.size() >= expected) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return lines;
    }

private:
    std::string dir_, socket_;
    pid_t pid_ = -1;
};

TEST(Sapi5Dispatcher, SpeaksJapaneseThroughAPrivateServer) {
    PrivateDispatcher server;
    if (!server.Up()) GTEST_SKIP() << "speech-dispatcher could not be started here";
    setenv("SPEECHD_ADDRESS", server.Address().c_str(), 1);
    // espeak-ng's Japanese voice, as the service names it.
    const std::string japanese = "Japanese (espeak-ng)";
    CSapi5Engine e;
    std::snprintf(e.m_VoiceName, sizeof e.m_VoiceName, "%s", japanese.c_str());
    e.m_Level = kLevelVoiceOn | 2;
    e.m_Pitch = 0x69;
    speech_test::ReadyConverter converter;
    if (!e.Open(&converter)) {
        unsetenv("SPEECHD_ADDRESS");
        GTEST_SKIP() << "the private speech-dispatcher offers no espeak-ng Japanese voice";
    }
    EXPECT_GT(e.m_nVoiceCount, 0);
    for (int i = 0; i < e.m_nVoiceCount; ++i) EXPECT_NE(std::string(e.m_VoiceNames[i]).find("Japanese"), std::string::npos);
    e.Speak("ｱ&<ｲ");
    e.Stop();
    EXPECT_FALSE(e.IsSpeaking());
    e.Close();
    unsetenv("SPEECHD_ADDRESS");
}

// What the service receives: each text in the voice chosen, as the user is
// to hear it, markup characters spoken rather than taken as markup.
TEST(Sapi5Dispatcher, TheServiceReceivesTheSpokenTexts) {
    PrivateDispatcher server(true);
    if (!server.Up()) GTEST_SKIP() << "speech-dispatcher could not be started here";
    setenv("SPEECHD_ADDRESS", server.Address().c_str(), 1);
    CSapi5Engine e;
    std::snprintf(e.m_VoiceName, sizeof e.m_VoiceName, "%s", "tavrec (tavrec)");
    e.m_Level = kLevelVoiceOn | 2;
    e.m_Pitch = 0x69;
    speech_test::ReadyConverter converter;
    if (!e.Open(&converter)) {
        unsetenv("SPEECHD_ADDRESS");
        GTEST_SKIP() << "the private speech-dispatcher's generic module did not start";
    }
    ASSERT_EQ(e.m_nVoiceCount, 1);
    e.Speak("ｱｲｳ");
    const std::vector<std::string> first = server.Said(1);
    e.Speak("ｱ&<ｲ");
    const std::vector<std::string> said = server.Said(2);
    e.Close();
    unsetenv("SPEECHD_ADDRESS");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(said.size(), 2u);
    // As the service hands them on, in Japanese: ｱｲｳ as アイウ, and ｱ&<ｲ
    // with "<" said by its name, ア& ショーナリ イ.
    EXPECT_EQ(said[0], "ja:\xE3\x82\xA2\xE3\x82\xA4\xE3\x82\xA6");
    EXPECT_EQ(said[1], "ja:\xE3\x82\xA2& \xE3\x82\xB7\xE3\x83\xA7\xE3\x83\xBC\xE3\x83\x8A\xE3\x83\xAA "
                       "\xE3\x82\xA4");
}

}  // namespace
