#include "editor/speech/sapi4_engine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "editor/speech/speech_markup.h"
#include "platform/core/sjis.h"

CSapi4Engine::CSapi4Engine(SynthFactory synth, AudioFactory audio)
    : m_SynthFactory(std::move(synth)), m_AudioFactory(std::move(audio)) {
    m_Type = kEngineSapi4;
    std::memset(m_ModeNames, 0, sizeof m_ModeNames);
}

CSapi4Engine::~CSapi4Engine() { Release(); }

BOOL CSapi4Engine::Open(ISpeechConverter* converter) {
    if (!CSpeechEngine::Open(converter)) return FALSE;
    m_PcTalker.Open(converter);
    m_Reader.Open(converter);
    m_bSelected = SetUp() ? 1 : 0;
    return m_bSelected;
}

bool CSapi4Engine::SetUp() {
    if (m_bSelected) Release();
    if (!m_Synth && m_SynthFactory) m_Synth = m_SynthFactory();
    if (!m_Synth || !m_Synth->Init()) return false;
    if (!EnumModes()) return false;
    return SelectMode();
}

BOOL CSapi4Engine::EnumModes() {
    if (!m_Synth && m_SynthFactory) m_Synth = m_SynthFactory();
    if (!m_Synth || !m_Synth->Init()) return FALSE;
    m_nModeCount = 0;
    m_ModeIds.clear();
    for (const SynthVoice& v : m_Synth->Voices()) {
        if (m_nModeCount >= kMaxModes) break;
        if (v.language != "ja" && v.language.rfind("ja-", 0) != 0) continue;
        std::string name = plat::Utf8ToCp932(v.name).value_or("");
        if (name.empty()) continue;
        std::snprintf(m_ModeNames[m_nModeCount], kVoiceNameSize, "%s", name.c_str());
        m_ModeIds.push_back(v.name);
        ++m_nModeCount;
    }
    return m_nModeCount > 0;
}

bool CSapi4Engine::SelectMode() {
    int found = -1;
    for (int i = 0; i < m_nModeCount; ++i) {
        if (std::strcmp(m_ModeNames[i], m_VoiceName) == 0) {
            found = i;
            break;
        }
    }
    if (found < 0) return false;
    if (!m_Synth->SetVoice(m_ModeIds[found])) return false;
    if (!m_Audio && m_AudioFactory) m_Audio = m_AudioFactory();
    if (!m_Audio) return false;  // nothing to play the voice on
    m_nMode = found;
    struct {
        SynthParam param;
        Attribute* a;
    } attrs[] = {{SynthParam::kRate, &m_SpeedAttr}, {SynthParam::kVolume, &m_VolumeAttr}, {SynthParam::kPitch, &m_PitchAttr}};
    for (auto& at : attrs) {
        at.a->found = m_Synth->GetParam(at.param);
        m_Synth->Range(at.param, &at.a->low, &at.a->high);
        at.a->last = at.param == SynthParam::kPitch ? at.a->found : -1;
    }
    int step = (m_PitchAttr.high - m_PitchAttr.low) / 13;
    if (step != 0) m_DefaultPitchLevel = static_cast<WORD>((m_PitchAttr.found - m_PitchAttr.low) / step + 4);
    return true;
}

BOOL CSapi4Engine::SelectVoice(int index) {
    if (!m_bSelected) return FALSE;
    if (index < 0 || index >= m_nModeCount) return FALSE;
    int old = m_nMode;
    char oldName[kVoiceNameSize];
    std::memcpy(oldName, m_VoiceName, sizeof oldName);
    std::snprintf(m_VoiceName, kVoiceNameSize, "%s", m_ModeNames[index]);
    if (EnumModes() && SelectMode()) return TRUE;
    // A failing change keeps the previous mode.
    std::memcpy(m_VoiceName, oldName, sizeof oldName);
    m_nMode = old;
    if (EnumModes()) SelectMode();
    return FALSE;
}

void CSapi4Engine::Speak(const char* text) {
    if (!m_bSelected) return;
    CSpeechEngine::Speak(text);
}

void CSapi4Engine::Set(SynthParam param, Attribute& a, int value) {
    value = std::clamp(value, a.low, a.high);
    if (value != a.last && m_Synth->SetParam(param, value)) a.last = value;
}

void CSapi4Engine::Utter(const char* utterance) {
    int step = (m_PitchAttr.high - m_PitchAttr.low) / 13;
    if (step != 0) Set(SynthParam::kPitch, m_PitchAttr, m_PitchAttr.low + step * (m_Pitch >> 4));
    step = (m_SpeedAttr.high - m_SpeedAttr.low) / 4;
    if (step != 0) Set(SynthParam::kRate, m_SpeedAttr, m_SpeedAttr.low + step * (m_Level & kLevelSpeedMask));
    step = (m_VolumeAttr.high - m_VolumeAttr.low) / 9;
    if (step != 0) Set(SynthParam::kVolume, m_VolumeAttr, m_VolumeAttr.low + step * (m_Pitch & 0x0F));
    if (utterance[0] == '\0') return;
    std::vector<std::int16_t> samples;
    bool done = false;
    std::string ssml = "<speak>" + SsmlBody(utterance, false) + "</speak>";
    if (!m_Synth->Synthesize(ssml, &samples, &done)) return;
    m_nLastSamples = samples.size();
    m_bLastDone = done;
    if (!samples.empty()) m_Audio->Play(samples.data(), samples.size(), m_Synth->SampleRate());
}

void CSapi4Engine::Stop() {
    if (!m_bSelected) return;
    m_Audio->Stop();
    ClearBuffer();
}

BOOL CSapi4Engine::IsSpeaking() { return m_bSelected && m_Audio->Playing() ? TRUE : FALSE; }

void CSapi4Engine::SuppressReader(BOOL on) {
    m_PcTalker.PauseReader(on);
    m_Reader.PauseReader(on);
}

void CSapi4Engine::Release() {
    if (m_Synth && m_bSelected) {
        m_Synth->SetParam(SynthParam::kRate, m_SpeedAttr.found);
        m_Synth->SetParam(SynthParam::kVolume, m_VolumeAttr.found);
        m_Synth->SetParam(SynthParam::kPitch, m_PitchAttr.found);
    }
    if (m_Audio) m_Audio->Stop();
    m_Audio.reset();
    m_Synth.reset();
    m_bSelected = 0;
}

void CSapi4Engine::Close() {
    m_PcTalker.Close();
    m_Reader.Close();
    Release();
    m_nMode = 0;
}

// Listing needs the synthesiser only, not a sound device: a machine without
// one can still choose the voice it will use elsewhere.
std::vector<std::string> CSapi4Engine::ListVoices(ISpeechConverter*) {
    std::vector<std::string> names;
    if (EnumModes()) {
        for (int i = 0; i < m_nModeCount; ++i) names.emplace_back(m_ModeNames[i]);
    }
    Close();
    return names;
}
