#include "platform/fakes/recording_speech_engine.h"

namespace fakes {

CRecordingSpeechEngine::CRecordingSpeechEngine(std::shared_ptr<SpeechJournal> journal)
    : m_Journal(std::move(journal)) {}

CRecordingSpeechEngine::~CRecordingSpeechEngine() { Log("destroy"); }

void CRecordingSpeechEngine::Log(std::string event) {
    if (m_Journal) m_Journal->events.push_back(std::move(event));
}

void CRecordingSpeechEngine::Speak(const char* text) {
    m_Texts.emplace_back(text ? text : "");
    CSpeechEngine::Speak(text);
}

void CRecordingSpeechEngine::Utter(const char* utterance) {
    m_Utterances.emplace_back(utterance);
    Log(std::string("utter ") + utterance);
}

BOOL CRecordingSpeechEngine::Open(ISpeechConverter* converter) {
    Log("open");
    if (m_FailOpen) return FALSE;
    return CSpeechEngine::Open(converter);
}

void CRecordingSpeechEngine::Close() {
    ++m_CloseCalls;
    Log("close");
}

void CRecordingSpeechEngine::Stop() {
    ++m_StopCalls;
    Log("stop");
    CSpeechEngine::Stop();
    ClearBuffer();
}

BOOL CRecordingSpeechEngine::IsSpeaking() {
    ++m_IsSpeakingCalls;
    if (m_SpeakingPolls < 0) return TRUE;
    if (m_SpeakingPolls > 0) {
        --m_SpeakingPolls;
        return TRUE;
    }
    return FALSE;
}

void CRecordingSpeechEngine::SuppressReader(BOOL on) {
    m_Suppress.push_back(on);
    Log(on ? "suppress 1" : "suppress 0");
}

void CRecordingSpeechEngine::SetTalkerControl(CWnd* control) {
    m_TalkerControl = control;
    Log("talker");
}

}  // namespace fakes
