// The voice settings command when the chosen voice cannot speak: the
// previous voice comes back (or none), and the user is told which, in a box
// that is spoken and shown on the display; a switch that works says nothing
// more than the cursor cell.
#include "editor/app/device_settings.h"
#include "editor/view/tests/view_fixture.h"
#include "editor/view/view_ids.h"

namespace view_test {
namespace {

class VoiceSwitchDesk : public ViewDesk {
  protected:
    void TearDown() override {
        SetDeviceSettingRunners(nullptr, nullptr);
        desk_->OnUi([] {
            theApp.m_nVoiceID = 0;
            theApp.m_strMSSAPIName.clear();
        });
        ViewDesk::TearDown();
    }
    // The engines of the types in `failing` do not open; the others record.
    void Engines(std::vector<int> failing) {
        desk_->OnUi([failing] {
            theApp.m_Speech.SetEngineFactory([failing](int type) -> std::unique_ptr<CSpeechEngine> {
                auto engine = std::make_unique<fakes::CRecordingSpeechEngine>();
                engine->m_FailOpen =
                    std::find(failing.begin(), failing.end(), type) != failing.end();
                return engine;
            });
        });
    }
    // The settings dialog answers OK with the engine and voice given.
    static void Choose(int type, std::string voice) {
        SetDeviceSettingRunners(
            [type, voice](DeviceSettingRequest& r) {
                r.voiceType = type;
                r.voiceName = voice;
                return IDOK;
            },
            nullptr);
    }
};

TEST_F(VoiceSwitchDesk, AFailedSwitchIsAnnounced) {
    struct Case {
        const char* name;
        std::vector<int> failing;
        int voiceId;      // what speaks afterwards
        const char* box;  // "" for none
        const char* braille;
    } cases[] = {
        {"the chosen voice speaks", {}, kEngineSapi5, "", ""},
        {"back to the previous voice",
         {kEngineSapi5},
         kEngineReader,
         "選んだ音声に切り替えられませんでした。\n前の音声のままです。",
         "ｴﾗﾝﾀﾞ ｵﾝｾｲﾆ ｷﾘｶｴﾗﾚﾏｾﾝﾃﾞｼﾀ  ﾏｴﾉ ｵﾝｾｲﾉ ﾏﾏﾃﾞｽ"},
        {"no voice at all",
         {kEngineSapi5, kEngineReader},
         0,
         "選んだ音声に切り替えられませんでした。\n音声なしで続けます。",
         "ｴﾗﾝﾀﾞ ｵﾝｾｲﾆ ｷﾘｶｴﾗﾚﾏｾﾝﾃﾞｼﾀ  ｵﾝｾｲ ﾅｼﾃﾞ ﾂﾂﾞｹﾏｽ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engines({});
        desk_->OnUi([] {
            theApp.m_nVoiceID = kEngineReader;
            theApp.m_strMSSAPIName.clear();
            ASSERT_TRUE(theApp.m_Speech.SelectEngine(kEngineReader, theApp.m_byVoice, "",
                                                     &theApp.m_BrStrLink));
        });
        Engines(c.failing);
        Choose(kEngineSapi5, "ja (espeak-ng)");
        desk_->OnUi([&] { view_->PostMessage(WM_COMMAND, kIdEnvVoice, 0); });
        desk_->RunUntilIdle();
        auto box = desk_->MessageBoxShown();
        if (*c.box) {
            ASSERT_TRUE(box.has_value());
            EXPECT_EQ(box->text, c.box);
            std::string braille;
            desk_->OnUi([&] { braille = theApp.m_strMsgTenji; });
            EXPECT_EQ(braille, c.braille);
            desk_->AnswerMessageBox(IDOK);
        } else {
            EXPECT_FALSE(box.has_value());
        }
        int type = -1, id = -1;
        desk_->OnUi([&] {
            type = theApp.m_Speech.GetType();
            id = theApp.m_nVoiceID;
        });
        EXPECT_EQ(type, c.voiceId);
        EXPECT_EQ(id, c.voiceId);
    }
}

}  // namespace
}  // namespace view_test
