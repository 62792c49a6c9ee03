// A speech engine that speaks nothing and records everything: the texts it
// was handed, the utterances it would have spoken, and every other call, so
// that tests can read back what the editor said. Its answers can be scripted.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/speech/speech_engine.h"

namespace fakes {

// Events of all the recording engines a test created, in order: "open",
// "close", "stop", "suppress 1", "talker", "destroy", "utter <text>".
struct SpeechJournal {
    std::vector<std::string> events;
};

class CRecordingSpeechEngine : public CSpeechEngine {
public:
    explicit CRecordingSpeechEngine(std::shared_ptr<SpeechJournal> journal = nullptr);
    ~CRecordingSpeechEngine() override;

    void Speak(const char* text) override;
    BOOL Open(ISpeechConverter* converter) override;
    void Close() override;
    void Stop() override;
    BOOL IsSpeaking() override;
    void SuppressReader(BOOL on) override;
    void SetTalkerControl(CWnd* control) override;

    // Every text handed to Speak, in order.
    std::vector<std::string> m_Texts;
    // Every utterance the engine would have spoken.
    std::vector<std::string> m_Utterances;
    int m_IsSpeakingCalls = 0;
    int m_StopCalls = 0;
    int m_CloseCalls = 0;
    std::vector<BOOL> m_Suppress;

    // Scripted answers: Open fails when m_FailOpen is set (else the base
    // decides); IsSpeaking answers TRUE for the next m_SpeakingPolls calls
    // (for ever when negative).
    bool m_FailOpen = false;
    int m_SpeakingPolls = 0;

protected:
    void Utter(const char* utterance) override;

private:
    void Log(std::string event);
    std::shared_ptr<SpeechJournal> m_Journal;
};

}  // namespace fakes
