// The speech manager on the window system's own queue.
#include <gtest/gtest.h>

#include "editor/speech/speech_manager.h"
#include "platform/core/files.h"
#include "platform/fakes/recording_speech_engine.h"
#include "platform/win/win.h"

namespace {

class NoTables : public ISpeechConverter {
public:
    BOOL Init() override { return TRUE; }
};

class WindowPumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::ResetWindowSystem();
        plat::UseTestClock();
        plat::SetProgramFolder(TAV_STAGE_DIR);
        manager.SetEngineFactory([this](int) {
            auto e = std::make_unique<fakes::CRecordingSpeechEngine>();
            engine = e.get();
            return std::unique_ptr<CSpeechEngine>(std::move(e));
        });
        ASSERT_TRUE(manager.SelectEngine(kEnginePcTalker, kLevelVoiceOn, "", &converter));
        WindowProc proc = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            messages.push_back(m);
            if (m == WM_KEYDOWN) manager.Speak("ｷｰ", 0);
            return DefWindowProc(h, m, w, l);
        };
        view = CreateWindowEx(0, "View", "", 0, 0, 0, 100, 100, nullptr, 0, proc);
        SetFocus(view);
        messages.clear();
    }
    void TearDown() override {
        plat::SetProgramFolder("");
        plat::ResetWindowSystem();
    }

    NoTables converter;
    CSpeechManager manager;
    fakes::CRecordingSpeechEngine* engine = nullptr;
    HWND view = nullptr;
    std::vector<UINT> messages;
};

TEST_F(WindowPumpTest, ATypedKeyIsHandledFirstAndTheTextDropped) {
    plat::TypeKey(0x1E, false, false);  // A down, waiting in the queue
    manager.Speak("ｱ", 0);
    EXPECT_EQ(engine->m_Utterances, (std::vector<std::string>{"ｷｰ"}));
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(), WM_KEYDOWN);

    // Text that must be heard is spoken with a key waiting, and the key stays.
    plat::TypeKey(0x30, false, false);
    manager.Speak("ｲ", 1);
    EXPECT_EQ(engine->m_Utterances.back(), "ｲ");
    MSG msg;
    EXPECT_TRUE(PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
}

TEST_F(WindowPumpTest, WaitingForSpeechKeepsTheQueueMoving) {
    const UINT kNotice = WM_USER + 1;
    PostMessage(view, kNotice, 0, 0);
    PostQuitMessage(0);
    engine->m_SpeakingPolls = 1;
    manager.WaitDone(1);
    EXPECT_EQ(messages, (std::vector<UINT>{kNotice}));
    // The quit request is left for the message loop.
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
}

}  // namespace
