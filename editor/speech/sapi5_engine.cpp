#include "editor/speech/sapi5_engine.h"

#include <cstdio>
#include <cstring>

#include "editor/speech/speech_markup.h"
#include "platform/core/sjis.h"


CSapi5Engine::CSapi5Engine(ServerFactory factory) : m_Factory(std::move(factory)) {
    m_Type = kEngineSapi5;
    std::memset(m_VoiceNames, 0, sizeof m_VoiceNames);
}

CSapi5Engine::~CSapi5Engine() { Close(); }

int CSapi5Engine::VolumeOf(BYTE pitch) {
    int v = pitch & 0x0F;
    int volume = v * 10 + (v != 0 ? 10 : 0);
    return volume > kVolumeMax ? kVolumeMax : volume;
}

BOOL CSapi5Engine::EnumVoices() {
    if (m_bListed) return TRUE;
    if (!m_Server && m_Factory) m_Server = m_Factory();
    if (!m_Server || !m_Server->Connect()) {
        m_Server.reset();
        return FALSE;
    }
    m_nVoiceCount = 0;
    for (const SpeechServerVoice& v : m_Server->Voices()) {
        if (m_nVoiceCount >= kMaxVoices) break;
        if (v.language.rfind("ja", 0) != 0) continue;
        // Shown as "voice (module)", since modules may share voice names.
        std::string name = plat::Utf8ToCp932(v.name + " (" + v.module + ")").value_or("");
        if (name.empty()) continue;
        std::snprintf(m_VoiceNames[m_nVoiceCount], kVoiceNameSize, "%s", name.c_str());
        m_Voices[m_nVoiceCount] = v;
        ++m_nVoiceCount;
    }
    int found = -1;
    for (int i = 0; i < m_nVoiceCount; ++i) {
        if (std::strcmp(m_VoiceNames[i], m_VoiceName) == 0) {
            found = i;
            break;
        }
    }
    if (found < 0) {
        Close();
        return FALSE;
    }
    m_nVoice = found;
    m_nRate = 0;
    m_nVolume = -1;
    m_nPitchStep = 0;
    m_bListed = 1;
    return m_nVoiceCount > 0;
}

BOOL CSapi5Engine::Open(ISpeechConverter* converter) {
    if (!CSpeechEngine::Open(converter)) return FALSE;
    m_bOpened = EnumVoices() ? 1 : 0;
    if (!m_bOpened) return FALSE;
    if (SelectVoice(m_nVoice)) return TRUE;
    // An engine that cannot take its voice speaks nothing at all.
    Close();
    return FALSE;
}

void CSapi5Engine::Close() {
    if (m_Server) {
        m_Server->Cancel();
        m_Server->Disconnect();
    }
    m_Server.reset();
    m_bOpened = 0;
    m_bListed = 0;
}

BOOL CSapi5Engine::SelectVoice(int index) {
    if (!m_bOpened || !m_Server) return FALSE;
    if (index < 0) index = 0;
    if (index >= m_nVoiceCount) return FALSE;
    Stop();
    if (!m_Server->SetVoice(m_Voices[index])) return FALSE;
    m_nVoice = index;
    return TRUE;
}

void CSapi5Engine::Speak(const char* text) {
    if (!m_bOpened || !m_Server) return;
    CSpeechEngine::Speak(text);
}

std::string CSapi5Engine::BuildSsml(const char* text, int pitchStep) {
    std::string body = SsmlBody(text, true);
    std::string out = "<speak>";
    if (pitchStep != 0) {
        char open[48];
        std::snprintf(open, sizeof open, "<prosody pitch=\"%+d%%\">", pitchStep * 10);
        out += open;
        out += body;
        out += "</prosody>";
    } else {
        out += body;
    }
    out += "</speak>";
    return out;
}

void CSapi5Engine::Utter(const char* utterance) {
    int rate = RateOf(m_Level);
    if (rate != m_nRate && m_Server->SetRate(rate * 10)) m_nRate = rate;
    int volume = VolumeOf(m_Pitch);
    // The service's volume runs from -100 (silent) to 100.
    if (volume != m_nVolume && m_Server->SetVolume(volume * 2 - 100)) m_nVolume = volume;
    int step = (m_Pitch >> 4) - kPitchMiddle;
    m_nPitchStep = step;
    if (utterance[0] == '\0') return;
    m_Server->SpeakSsml(BuildSsml(utterance, step));
}

void CSapi5Engine::Stop() {
    if (m_bOpened && m_Server) m_Server->Cancel();
}

BOOL CSapi5Engine::IsSpeaking() { return m_bOpened && m_Server && m_Server->Speaking() ? TRUE : FALSE; }

std::vector<std::string> CSapi5Engine::ListVoices(ISpeechConverter*) {
    // The list is made even when the configured voice is not in it (the
    // listing then reports failure for the selection it also does).
    std::vector<std::string> names;
    m_nVoiceCount = 0;
    EnumVoices();
    for (int i = 0; i < m_nVoiceCount; ++i) names.emplace_back(m_VoiceNames[i]);
    Close();
    return names;
}
