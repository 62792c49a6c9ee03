// The editor's speech as the updater of another program sees it: it answers
// the speech program's version query and is held quiet between a pause and
// a resume, through the editor's link.
#include "editor/app/tests/frame_desk.h"
#include "editor/speech/voice_control.h"
#include "platform/sys/link.h"
#include "platform/testkit/runtime_folder.h"

namespace {

class SpeechLinkDesk : public FrameDesk {
protected:
    // The link is the test's own, never a running editor's of the user.
    plat::testkit::PrivateRuntimeFolder runtime_;
    std::vector<std::string> SayAndHear(const char* text) {
        Ui([text] { theApp.m_Speech.Speak(text, 1); });
        return Heard();
    }
};

TEST_F(SpeechLinkDesk, TheUpdaterPausesAndResumesTheEditorsSpeech) {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    ASSERT_TRUE(plat::LinkAnswers(kSpeechLink));
    EXPECT_EQ(plat::LinkSendMessage(kSpeechLink, WM_VOICE_CONTROL, kVoiceVersionQuery, kVoiceVersionParam),
              kVoiceControlVersion);
    EXPECT_EQ(SayAndHear("ｱ"), std::vector<std::string>{"ｱ"});

    EXPECT_EQ(plat::LinkSendMessage(kSpeechLink, WM_VOICE_CONTROL, kVoiceControlPause, 0),
              static_cast<LRESULT>(kVoiceControlPause));
    EXPECT_TRUE(SayAndHear("ｲ").empty()) << "held quiet while paused";
    for (LPARAM resume : {1, 2}) {
        EXPECT_EQ(plat::LinkSendMessage(kSpeechLink, WM_VOICE_CONTROL, kVoiceControlPause, resume),
                  static_cast<LRESULT>(kVoiceControlPause));
        EXPECT_EQ(SayAndHear("ｳ"), std::vector<std::string>{"ｳ"}) << "resumed with " << resume;
    }
    // Nothing else reaches the frame from outside.
    EXPECT_FALSE(plat::LinkSendMessage(kSpeechLink, WM_VOICE_CONTROL, kVoiceControlPause, 3));
    EXPECT_FALSE(plat::LinkSendMessage(kSpeechLink, WM_COMMAND, 57665, 0));
    EXPECT_TRUE(desk_->Running());
}

}  // namespace
