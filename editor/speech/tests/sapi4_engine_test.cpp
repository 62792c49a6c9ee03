#include "editor/speech/sapi4_engine.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "editor/speech/tests/recording_speech_parts.h"
#include "platform/core/sjis.h"

namespace {

using speech_test::AudioLog;
using speech_test::RecordingAudio;

struct SynthLog {
    std::vector<SynthVoice> voices{{"Japanese", "ja"}, {"English", "en-gb"}};
    std::vector<std::string> calls;
    std::vector<std::string> texts;
    int rateLow = 50, rateHigh = 250;
};

class RecordingSynth : public ISpeechSynth {
public:
    explicit RecordingSynth(SynthLog* log) : log_(log) {}
    bool Init() override { return true; }
    std::vector<SynthVoice> Voices() override { return log_->voices; }
    bool SetVoice(const std::string& n) override {
        log_->calls.push_back("Voice(" + n + ")");
        return true;
    }
    bool SetParam(SynthParam p, int v) override {
        static const char* names[] = {"Rate", "Volume", "Pitch"};
        log_->calls.push_back(std::string(names[static_cast<int>(p)]) + "(" + std::to_string(v) + ")");
        return true;
    }
    int GetParam(SynthParam p) override { return p == SynthParam::kRate ? 150 : p == SynthParam::kVolume ? 100 : 52; }
    void Range(SynthParam p, int* low, int* high) override {
        if (p == SynthParam::kRate) {
            *low = log_->rateLow;
            *high = log_->rateHigh;
        } else if (p == SynthParam::kVolume) {
            *low = 0;
            *high = 180;
        } else {
            *low = 0;
            *high = 104;
        }
    }
    bool Synthesize(const std::string& ssml, std::vector<std::int16_t>* s, bool* done) override {
        log_->texts.push_back(ssml);
        s->assign(ssml.size() * 10, 100);
        *done = true;
        return true;
    }
    int SampleRate() override { return 22050; }

private:
    SynthLog* log_;
};

class Sapi4Test : public ::testing::Test {
protected:
    std::unique_ptr<CSapi4Engine> Make(const char* voice) {
        auto e = std::make_unique<CSapi4Engine>([this] { return std::make_unique<RecordingSynth>(&synth); },
                                                [this] { return std::make_unique<RecordingAudio>(&audio); });
        std::snprintf(e->m_VoiceName, sizeof e->m_VoiceName, "%s", voice);
        e->m_Level = kLevelVoiceOn;
        e->m_Pitch = 0x49;
        return e;
    }
    SynthLog synth;
    AudioLog audio;
    speech_test::ReadyConverter converter;
};

TEST_F(Sapi4Test, OpensOnlyTheConfiguredJapaneseModeWithADevice) {
    auto e = Make("English");
    EXPECT_FALSE(e->Open(&converter));  // not a Japanese mode
    e = Make("Japanese");
    ASSERT_TRUE(e->Open(&converter));
    EXPECT_EQ(e->m_nModeCount, 1);
    // Pitch 52 within 0-104 in 13 steps of 8: level 6 + 4.
    EXPECT_EQ(e->m_DefaultPitchLevel, 10);
    auto noDevice = std::make_unique<CSapi4Engine>([this] { return std::make_unique<RecordingSynth>(&synth); },
                                                   [] { return std::unique_ptr<plat::IPcmOutput>(); });
    std::snprintf(noDevice->m_VoiceName, sizeof noDevice->m_VoiceName, "Japanese");
    EXPECT_FALSE(noDevice->Open(&converter));
}

TEST_F(Sapi4Test, SpeedsSpanTheModesRange) {
    auto e = Make("Japanese");
    ASSERT_TRUE(e->Open(&converter));
    for (int speed = 0; speed <= 4; ++speed) {
        synth.calls.clear();
        e->m_Level = static_cast<BYTE>(kLevelVoiceOn | speed);
        e->Speak("ｱ");
        std::string want = "Rate(" + std::to_string(50 + 50 * speed) + ")";
        EXPECT_NE(std::find(synth.calls.begin(), synth.calls.end(), want), synth.calls.end()) << want;
    }
}

TEST_F(Sapi4Test, PitchAndVolumeAreSetOnlyWhenTheyChange) {
    auto e = Make("Japanese");
    ASSERT_TRUE(e->Open(&converter));
    e->Speak("ｱ");
    // Pitch nibble 4: 0 + 8 × 4; volume nibble 9: 0 + 20 × 9.
    EXPECT_EQ(synth.calls, (std::vector<std::string>{"Voice(Japanese)", "Pitch(32)", "Rate(50)", "Volume(180)"}));
    synth.calls.clear();
    e->Speak("ｲ");
    EXPECT_TRUE(synth.calls.empty());
    e->m_Pitch = 0x41;
    e->Speak("ｳ");
    EXPECT_EQ(synth.calls, (std::vector<std::string>{"Volume(20)"}));  // volume 1 is quiet, not silent
}

TEST_F(Sapi4Test, PausesBecomeBreaksAndMarkupIsEscaped) {
    auto e = Make("Japanese");
    ASSERT_TRUE(e->Open(&converter));
    e->Speak("ｱ\x01\x14<&>");
    ASSERT_EQ(synth.texts.size(), 1u);
    EXPECT_EQ(synth.texts[0], plat::Cp932ToUtf8("<speak>ｱ<break time=\"200ms\"/>&lt;&amp;&gt;</speak>").value());
    ASSERT_EQ(audio.plays.size(), 1u);
    EXPECT_TRUE(e->IsSpeaking());
    e->Stop();
    EXPECT_FALSE(e->IsSpeaking());
}

TEST_F(Sapi4Test, SelectVoiceFailureKeepsTheMode) {
    synth.voices.push_back({"Japanese2", "ja"});
    auto e = Make("Japanese");
    ASSERT_TRUE(e->Open(&converter));
    EXPECT_TRUE(e->SelectVoice(1));
    EXPECT_EQ(e->m_nMode, 1);
    EXPECT_FALSE(e->SelectVoice(5));
    EXPECT_EQ(e->m_nMode, 1);
}

// ---- the real synthesiser, rendering to memory (no sound device)

TEST(Sapi4Espeak, RendersJapaneseToAudioThatGrowsWithTheText) {
    AudioLog audio;
    CSapi4Engine e(MakeEspeakSynth, [&] { return std::make_unique<RecordingAudio>(&audio); });
    std::snprintf(e.m_VoiceName, sizeof e.m_VoiceName, "Japanese");
    e.m_Level = kLevelVoiceOn | 2;
    e.m_Pitch = 0x69;
    speech_test::ReadyConverter converter;
    if (!e.EnumModes()) GTEST_SKIP() << "espeak-ng has no Japanese voice here";
    ASSERT_TRUE(e.Open(&converter)) << "voice name " << e.m_ModeNames[0];
    e.Speak("ｱｲｳ");
    ASSERT_EQ(audio.plays.size(), 1u);
    std::size_t shortLength = audio.plays[0];
    EXPECT_TRUE(e.m_bLastDone);
    int peak = 0;
    for (std::int16_t s : audio.last) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 1000);  // not silence
    e.Speak("ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿ");
    ASSERT_EQ(audio.plays.size(), 2u);
    EXPECT_GT(audio.plays[1], shortLength * 2);
    EXPECT_TRUE(e.m_bLastDone);
    e.Close();
}

}  // namespace
