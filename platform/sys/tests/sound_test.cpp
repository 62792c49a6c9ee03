#include "platform/sys/sound.h"

#include <gtest/gtest.h>

namespace {

TEST(SoundTest, PlaysAreRecordedAndPassedToTheOutput) {
    plat::ClearPlayedSounds();
    plat::RegisterSoundResource(158, {880, 80});
    std::vector<int> heard;
    plat::SetSoundOutput([&](const plat::Tone& t, bool) { heard.push_back(t.hertz); });
    EXPECT_TRUE(plat::PlaySoundResource(158, true));
    EXPECT_FALSE(plat::PlaySoundResource(999, false));  // no such resource: nothing recorded
    EXPECT_TRUE(plat::PlaySoundResource(158, false));
    plat::SetSoundOutput(nullptr);

    auto played = plat::PlayedSounds();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].resource, 158);
    EXPECT_TRUE(played[0].wait);
    EXPECT_FALSE(played[1].wait);
    EXPECT_EQ(heard, (std::vector<int>{880, 880}));
}

}  // namespace

#include <fstream>

#include "platform/core/files.h"
#include "platform/sys/sound_sdl.h"

namespace {

std::string WaveBytes(int rate, int channels, int bits, const std::string& data, bool withFormat = true) {
    auto u16 = [](unsigned v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; };
    auto u32 = [&](unsigned v) { return u16(v & 0xFFFF) + u16(v >> 16); };
    std::string fmt = u16(1) + u16(channels) + u32(rate) + u32(rate * channels * bits / 8) + u16(channels * bits / 8) + u16(bits);
    std::string body = "WAVE";
    if (withFormat) body += "fmt " + u32(16) + fmt;
    body += "data" + u32(static_cast<unsigned>(data.size())) + data;
    return "RIFF" + u32(static_cast<unsigned>(body.size())) + body;
}

std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = plat::JoinPath(plat::TempFolder(), name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST(WaveFile, ReadsMonoSixteenBitAndRefusesTheRest) {
    plat::Tone tone;
    ASSERT_TRUE(plat::LoadWaveFile(Write("tav_ok.wav", WaveBytes(8000, 1, 16, std::string("\x01\x00\xFF\xFF", 4))), &tone));
    EXPECT_EQ(tone.sampleRate, 8000);
    EXPECT_EQ(tone.samples, (std::vector<std::int16_t>{1, -1}));
    struct Case {
        const char* why;
        std::string bytes;
    } bad[] = {
        {"stereo", WaveBytes(8000, 2, 16, "abcd")},
        {"8-bit", WaveBytes(8000, 1, 8, "ab")},
        {"no format chunk", WaveBytes(8000, 1, 16, "ab", false)},
        {"cut short", WaveBytes(8000, 1, 16, "abcdef").substr(0, 40)},
        {"not a wave", "RIFF\x04\0\0\0AVI "},
        {"empty", ""},
    };
    for (const Case& c : bad) {
        plat::Tone kept;
        kept.hertz = 5;
        EXPECT_FALSE(plat::LoadWaveFile(Write("tav_bad.wav", c.bytes), &kept)) << c.why;
        EXPECT_EQ(kept.hertz, 5) << c.why;
    }
    EXPECT_FALSE(plat::LoadWaveFile(plat::JoinPath(plat::TempFolder(), "tav_none.wav"), &tone));
}

TEST(WaveFile, ShippedWavesAreTheirTones) {
    // The error beep: 440 Hz for 150 ms.
    plat::Tone tone;
    ASSERT_TRUE(plat::LoadWaveFile(std::string(TAV_STAGE_DIR) + "/wave158.wav", &tone));
    EXPECT_EQ(tone.millis, 150);
    int crossings = 0;
    for (std::size_t i = 1; i < tone.samples.size(); ++i)
        if ((tone.samples[i - 1] < 0) != (tone.samples[i] < 0)) ++crossings;
    EXPECT_NEAR(crossings, 2 * 440 * 150 / 1000, 4);
}

TEST(ToneSamples, SineOfTheAskedLengthThatStartsAndEndsQuietly) {
    auto s = plat::ToneSamples(1000, 100, 8000);
    ASSERT_EQ(s.size(), 800u);
    EXPECT_EQ(s.front(), 0);
    EXPECT_LT(std::abs(s.back()), 2000);
    int peak = 0;
    for (auto v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_GT(peak, 10000);
    EXPECT_TRUE(plat::ToneSamples(0, 100, 8000).empty());
}

}  // namespace
