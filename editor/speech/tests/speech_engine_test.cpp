/*
 * Checks the engine base through a silent and a recording engine: opening with a converter,
 * aborting, and the buffer that gathers text. Speak appends while the batch flag is set and hands
 * the gathered text over once it is clear, so the tests set the flag directly and compare the
 * buffer with the recorded utterances. Text too large for the buffer goes out in parts.
 */
#include "editor/speech/speech_engine.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fakes/recording_speech_engine.h"

namespace {

class FakeConverter : public ISpeechConverter {
public:
    explicit FakeConverter(BOOL loads) : loads_(loads) {}
    BOOL Init() override {
        ++inits;
        return loads_;
    }
    int inits = 0;

private:
    BOOL loads_;
};

TEST(SilentEngine, OpensOnlyWithAConverterWhoseTablesLoad) {
    FakeConverter good(TRUE), bad(FALSE);
    CSilentEngine none, failing, silent;
    EXPECT_FALSE(none.Open(nullptr));
    EXPECT_FALSE(failing.Open(&bad));
    EXPECT_EQ(bad.inits, 1);
    ASSERT_TRUE(silent.Open(&good));
    EXPECT_EQ(silent.m_Converter, &good);
    EXPECT_EQ(silent.m_Pitch, 9);
    EXPECT_EQ(silent.m_DefaultPitchLevel, 6);
    EXPECT_FALSE(silent.IsSpeaking());
    EXPECT_TRUE(silent.SelectVoice(3));
}

TEST(SilentEngine, StopOnlySetsTheAbortFlag) {
    CSilentEngine engine;
    engine.m_Batch = 1;
    // The set flag keeps this text in the buffer, so the checks can tell Stop, which leaves text
    // and flag alone, from ClearBuffer, which resets both.
    engine.Speak("ｱｲｳ");
    engine.Stop();
    EXPECT_EQ(engine.m_Abort, 1);
    EXPECT_EQ(engine.m_Batch, 1);
    EXPECT_STREQ(engine.m_Text, "ｱｲｳ");
    engine.ClearBuffer();
    EXPECT_STREQ(engine.m_Text, "");
    EXPECT_EQ(engine.m_Batch, 0);
    EXPECT_EQ(engine.TextLength(), 0u);
}

TEST(EngineBatch, CollectsWhileTheFlagIsSetAndSpeaksOnceItIsClear) {
    fakes::CRecordingSpeechEngine engine;
    engine.Speak("ｱ");
    EXPECT_EQ(engine.m_Utterances, (std::vector<std::string>{"ｱ"}));
    EXPECT_EQ(engine.m_Batch, 0);

    engine.m_Batch = 1;
    engine.Speak("ｲ");
    engine.Speak("ｳ");
    EXPECT_EQ(engine.m_Utterances.size(), 1u);
    EXPECT_STREQ(engine.m_Text, "ｲｳ");
    engine.m_Batch = 0;
    engine.Speak("");  // an empty text speaks what the collection gathered
    EXPECT_EQ(engine.m_Utterances, (std::vector<std::string>{"ｱ", "ｲｳ"}));
    EXPECT_STREQ(engine.m_Text, "");
}

TEST(EngineBatch, AnOverfullCollectionIsSpokenInPartsWithoutSplittingCharacters) {
    fakes::CRecordingSpeechEngine engine;
    engine.m_Batch = 1;
    std::string kanji;
    for (int i = 0; i < 10000; ++i) kanji += "山";  // 20000 bytes
    engine.Speak(kanji.c_str());
    engine.Speak(kanji.c_str());  // would pass 32766: the first is spoken now
    ASSERT_EQ(engine.m_Utterances.size(), 1u);
    EXPECT_EQ(engine.m_Utterances[0], kanji);
    EXPECT_EQ(engine.m_Batch, 1);

    // A single text longer than the buffer is spoken in pieces that end on a
    // character boundary and together hold all of it.
    std::string huge = "ｱ";
    for (int i = 0; i < 20000; ++i) huge += "山";
    // Drops the second 20000-byte text still waiting and ends the batch, so the next Speak
    // delivers both parts by itself.
    engine.ClearBuffer();
    engine.m_Utterances.clear();
    engine.Speak(huge.c_str());
    ASSERT_EQ(engine.m_Utterances.size(), 2u);
    // The one-byte kana makes a prefix of whole characters odd in length, 1 + 2n, while the
    // kTextSize - 1 bytes of room are even, so one more byte stays unused.
    EXPECT_EQ(engine.m_Utterances[0].size(), CSpeechEngine::kTextSize - 2);  // 1 + even
    EXPECT_EQ(engine.m_Utterances[0] + engine.m_Utterances[1], huge);
}

}  // namespace
