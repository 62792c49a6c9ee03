// The Document Talker's control window in its hidden host dialog: the
// engine handed the window speaks through its control, the control stays
// busy from a taken text until the talker behind it has finished, and the
// engine goes back to having no talker when the window is taken away.
#include "editor/app/talker_host_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testkit/desk.h"
#include "platform/win/win.h"

namespace {

struct TalkerState {
    std::vector<std::string> calls;
    bool speaking = false;
    bool takes = true;
};

class ScriptedTalker : public ITalkerControl {
public:
    explicit ScriptedTalker(TalkerState& s) : s_(s) {}
    void SetProperty(int id, int value) override {
        s_.calls.push_back("set " + std::to_string(id) + "=" + std::to_string(value));
    }
    BOOL SpeakText(const char* text) override {
        if (!s_.takes) return FALSE;
        s_.calls.push_back(std::string("speak ") + text);
        s_.speaking = true;
        return TRUE;
    }
    BOOL IsSpeaking() override { return s_.speaking; }
    void StopSpeech() override {
        s_.calls.push_back("stop");
        s_.speaking = false;
    }

private:
    TalkerState& s_;
};

class TalkerHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        desk_.Start([this] {
            CTalkerHostDlg host(nullptr, std::make_unique<ScriptedTalker>(state_));
            made_ = host.Create(IDD_TALKER_HOST, nullptr) != 0;
            host_ = &host;
            MSG m;
            while (GetMessage(&m, nullptr, 0, 0) > 0) DispatchMessage(&m);
            host_ = nullptr;
            return 0;
        });
        desk_.RunUntilIdle();
        ASSERT_TRUE(made_);
        ASSERT_NE(host_, nullptr);
    }
    plat::testkit::Desk desk_;
    TalkerState state_;
    CTalkerHostDlg* host_ = nullptr;
    bool made_ = false;
};

TEST_F(TalkerHostTest, TheEngineSpeaksThroughTheFramesControlUntilTheTalkerFinishes) {
    EXPECT_FALSE(IsWindowVisible(host_->m_hWnd));
    CDocTalkerEngine engine{OpenJTalkSetup{}};
    desk_.OnUi([&] {
        engine.SetTalkerControl(&host_->m_Ctrl);
        engine.m_Level = 0x42;
        engine.Speak("\xB1\xB2");  // ｱｲ
    });
    ASSERT_FALSE(state_.calls.empty());
    EXPECT_EQ(state_.calls.back(), "speak \xB1\xB2");
    EXPECT_TRUE(engine.IsSpeaking());
    // The control stays busy while its talker speaks, and takes the talker's
    // end as its finished event.
    desk_.Advance(200);
    EXPECT_TRUE(engine.IsSpeaking());
    state_.speaking = false;
    desk_.Advance(200);
    EXPECT_FALSE(engine.IsSpeaking());

    // A text the talker refuses leaves the control idle; Stop ends a taken one.
    state_.takes = false;
    desk_.OnUi([&] { engine.Speak("\xB3"); });
    EXPECT_FALSE(engine.IsSpeaking());
    state_.takes = true;
    desk_.OnUi([&] {
        engine.Speak("\xB4");
        engine.Stop();
    });
    EXPECT_EQ(state_.calls.back(), "stop");
    EXPECT_FALSE(engine.IsSpeaking());

    // Without the frame's window the engine has no talker of its own here.
    state_.calls.clear();
    desk_.OnUi([&] {
        engine.SetTalkerControl(nullptr);
        engine.Speak("\xB5");
    });
    EXPECT_TRUE(state_.calls.empty());
    EXPECT_FALSE(engine.IsSpeaking());
}

}  // namespace
