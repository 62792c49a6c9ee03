// Fakes and a fixture for the speech manager's tests: a scripted message
// queue with its clock, a cell-to-kana translator driven by a small table,
// and a manager wired to recording engines and the staged reading table.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/speech/speech_manager.h"
#include "platform/core/files.h"
#include "platform/fakes/recording_speech_engine.h"

namespace speech_test {

class FakePump : public IMessagePump {
public:
    struct Message {
        bool keyDown;
        std::function<void()> handler;
    };
    void PostKeyDown(std::function<void()> handler) { queue.push_back({true, std::move(handler)}); }
    void Post(std::function<void()> handler) { queue.push_back({false, std::move(handler)}); }

    bool DispatchWaitingKeyDown() override {
        for (auto it = queue.begin(); it != queue.end(); ++it) {
            if (!it->keyDown) continue;
            Message m = std::move(*it);
            queue.erase(it);
            if (m.handler) m.handler();
            return true;
        }
        return false;
    }
    bool DispatchOne() override {
        if (queue.empty()) return false;
        Message m = std::move(queue.front());
        queue.pop_front();
        ++dispatched;
        if (m.handler) m.handler();
        return true;
    }
    std::uint64_t Now() override { return clock; }
    void Wait(unsigned ms) override { clock += ms; }

    std::deque<Message> queue;
    std::uint64_t clock = 1000;
    int dispatched = 0;
};

// Converts cells by a table; an indicator cell writes itself unless indicator
// cells are to write nothing (mode bit 20), as the real conversion does.
class FakeTranslator : public ISpeechTranslator {
public:
    std::uint32_t GetMode() const override { return mode; }
    void SetMode(std::uint32_t m) override { mode = m; }
    void CellToKana(BYTE code, char* out) override {
        modesSeen.push_back(mode);
        std::string text;
        auto it = kana.find(code);
        if (it != kana.end()) {
            text = it->second;
        } else if (!(mode & (1u << 20))) {
            text = std::string(1, static_cast<char>(code));
        }
        std::snprintf(out, kCellToKanaSize, "%s", text.c_str());
    }
    std::uint32_t mode = 0;
    std::map<BYTE, std::string> kana;
    std::vector<std::uint32_t> modesSeen;
};

class FakeConverter : public ISpeechConverter {
public:
    BOOL Init() override { return loads; }
    BOOL loads = TRUE;
};

class SpeechTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::SetProgramFolder(TAV_STAGE_DIR);
        manager.SetMessagePump(&pump);
        manager.SetEngineFactory([this](int) {
            auto e = std::make_unique<fakes::CRecordingSpeechEngine>(journal);
            e->m_FailOpen = failOpen;
            engine = e.get();
            return std::unique_ptr<CSpeechEngine>(std::move(e));
        });
    }
    void TearDown() override { plat::SetProgramFolder(""); }

    // Selects a recording engine of `type` with the voice on.
    void Use(int type, BYTE level = kLevelVoiceOn) {
        ASSERT_TRUE(manager.SelectEngine(type, level, "voice", &converter));
        engine->m_Texts.clear();
        engine->m_Utterances.clear();
    }
    // The non-empty texts handed to the engine, joined by "|".
    std::string Texts() const {
        std::string out;
        for (const std::string& t : engine->m_Texts) {
            if (t.empty()) continue;
            if (!out.empty()) out += "|";
            out += t;
        }
        return out;
    }
    const std::vector<std::string>& Said() const { return engine->m_Utterances; }
    void Forget() {
        engine->m_Texts.clear();
        engine->m_Utterances.clear();
    }

    std::shared_ptr<fakes::SpeechJournal> journal = std::make_shared<fakes::SpeechJournal>();
    FakePump pump;
    FakeConverter converter;
    CSpeechManager manager;
    fakes::CRecordingSpeechEngine* engine = nullptr;
    bool failOpen = false;
};

}  // namespace speech_test
