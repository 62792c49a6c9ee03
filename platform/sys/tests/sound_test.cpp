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
