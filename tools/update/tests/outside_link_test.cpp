// The updater pausing a speech that answers in another program (on Linux the
// editor's own, reached through its link): found, paused and resumed with
// the speech program's messages, and left alone when it cannot pause.
#include <gtest/gtest.h>

#include "platform/sys/link.h"
#include "platform/testkit/runtime_folder.h"
#include "platform/win/win.h"
#include "tools/update/lookups.h"
#include "tools/update/tests/outside_fakes.h"

namespace {

using update::testing::FakeOutsideProgram;
using update::testing::Told;

class SpeechOverLink : public ::testing::Test {
protected:
    void SetUp() override {
        plat::ResetWindowSystem();
        ASSERT_FALSE(runtime_.Folder().empty());
    }
    void TearDown() override { plat::ResetWindowSystem(); }
    plat::testkit::PrivateRuntimeFolder runtime_;
};

bool NoWait(const std::function<bool()>& done) { return done(); }

TEST_F(SpeechOverLink, ThePausableSpeechOfAnotherProgramIsPausedAndResumed) {
    struct Case {
        LRESULT version;
        bool paused;
    } cases[] = {{(1 << 16) | 4, true}, {(1 << 16) | 3, false}, {0, false}};
    for (const Case& c : cases) {
        FakeOutsideProgram speech("tav-editor", "tav", [&c](UINT m, WPARAM w, LPARAM) -> LRESULT {
            if (m != WM_VOICE_CONTROL) return 0;
            return w == kVoiceVersionQuery ? c.version : static_cast<LRESULT>(w);
        });
        speech.Start();
        plat::LinkListener link;
        ASSERT_TRUE(link.Start(kSpeechLink, speech.Window(),
                               [](const plat::LinkMessage& m) { return m.message == WM_VOICE_CONTROL; }));
        const update::OutsideWindow found = update::FindSpeechWindow();
        ASSERT_TRUE(found);
        EXPECT_FALSE(found.IsLocal()) << "not a window of the updater's process";

        update::PausedPrograms paused;
        EXPECT_FALSE(update::PauseOutsidePrograms(false, &paused, NoWait)) << "no driver to stop";
        EXPECT_EQ(static_cast<bool>(paused.speech), c.paused) << c.version;
        update::ResumeOutsidePrograms(false, &paused);
        std::vector<Told> want = {{WM_VOICE_CONTROL, kVoiceVersionQuery, kVoiceVersionParam}};
        if (c.paused) {
            want.push_back({WM_VOICE_CONTROL, kVoiceControlPause, 0});
            want.push_back({WM_VOICE_CONTROL, kVoiceControlPause, 1});
        }
        EXPECT_EQ(speech.ToldOf(WM_VOICE_CONTROL), want) << c.version;
        link.Stop();
        EXPECT_FALSE(update::FindSpeechWindow()) << "gone with its link";
    }
}

}  // namespace
