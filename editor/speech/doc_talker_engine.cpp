#include "editor/speech/doc_talker_engine.h"

#include <utility>
#include <vector>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/core/files.h"
#include "platform/core/sjis.h"
#include "platform/sys/sound.h"

namespace {

const char* const kVoiceNames[CDocTalkerEngine::kVoiceCount] = {
    "太郎(ﾄﾞｷｭﾒﾝﾄﾄｰｶ)",     "花子(ﾄﾞｷｭﾒﾝﾄﾄｰｶ)",     "ロボ太郎(ﾄﾞｷｭﾒﾝﾄﾄｰｶ)", "ロボ子(ﾄﾞｷｭﾒﾝﾄﾄｰｶ)",
    "たろーくん(ﾄﾞｷｭﾒﾝﾄﾄｰｶ)", "はなちゃん(ﾄﾞｷｭﾒﾝﾄﾄｰｶ)", "ロボくん(ﾄﾞｷｭﾒﾝﾄﾄｰｶ)", "ロボちゃん(ﾄﾞｷｭﾒﾝﾄﾄｰｶ)",
};

}  // namespace

// ---- the control on Open JTalk

COpenJTalkTalker::COpenJTalkTalker(OpenJTalkSetup setup, std::unique_ptr<plat::IPcmOutput> audio)
    : setup_(std::move(setup)), audio_(std::move(audio)) {}

void COpenJTalkTalker::SetProperty(int id, int value) {
    switch (id) {
    case kSpeed: speed_ = value; break;
    case kVolume: volume_ = value; break;
    case kVoiceSet: voiceSet_ = value ? 1 : 0; break;
    case kVoiceIndex: voiceIndex_ = value; break;
    default: break;  // 7 and 8 mean nothing to this voice
    }
}

BOOL COpenJTalkTalker::SpeakText(const char* text) {
    if (!setup_.Installed()) return FALSE;
    auto utf8 = plat::Cp932ToUtf8(text ? text : "");
    if (!utf8 || utf8->empty()) return FALSE;
    OpenJTalkRequest r;
    // The eight voices share the voice files found, in order.
    std::size_t voice = static_cast<std::size_t>(voiceSet_ * 4 + voiceIndex_) % setup_.voices.size();
    r.voice = setup_.voices[voice];
    r.text = *utf8;
    r.speed = 0.5 + 0.125 * speed_;  // 1, 3, 5, 7, 9 → 0.625 .. 1.625
    // Volume 0 is silence; 1-9 run from quiet to full, never to silence.
    r.volumeDb = volume_ <= 0 ? -100.0 : -3.0 * (9 - volume_);
    m_LastWave.clear();
    if (!RenderOpenJTalk(setup_, r, &m_LastWave)) return FALSE;
    plat::Tone wave;
    bool loaded = plat::LoadWaveFile(m_LastWave, &wave);
    std::remove(m_LastWave.c_str());
    if (!loaded) return FALSE;
    if (audio_) {
        audio_->Stop();
        audio_->Play(wave.samples.data(), wave.samples.size(), wave.sampleRate);
    }
    m_bPending = 1;
    return TRUE;
}

BOOL COpenJTalkTalker::IsSpeaking() {
    // The end of the playing is the control's "finished" event.
    if (m_bPending && !(audio_ && audio_->Playing())) m_bPending = 0;
    return m_bPending;
}

void COpenJTalkTalker::StopSpeech() {
    if (audio_) audio_->Stop();
    m_bPending = 0;
}

// ---- the engine

CDocTalkerEngine::CDocTalkerEngine() : CDocTalkerEngine(FindOpenJTalk(), true) {}

CDocTalkerEngine::CDocTalkerEngine(const OpenJTalkSetup& setup, bool ownTalker)
    : m_Setup(setup), m_bMakeTalker(ownTalker) {
    m_Type = kEngineDocTalker;
    Init();
    m_bInstalled = m_Setup.Installed() ? 1 : 0;
}

void CDocTalkerEngine::Init() {
    std::memset(m_VoiceNames, 0, sizeof m_VoiceNames);
    for (int i = 0; i < kVoiceCount; ++i) std::snprintf(m_VoiceNames[i], kVoiceNameSize, "%s", kVoiceNames[i]);
    m_nVoiceIndex = 0;
    m_nVoiceCount = kVoiceCount;
    m_bSecondSet = 0;
    m_Talker = nullptr;
}

BOOL CDocTalkerEngine::Open(ISpeechConverter* converter) {
    if (!m_bInstalled) return FALSE;
    int found = -1;
    for (int i = 0; i < m_nVoiceCount; ++i) {
        if (std::strcmp(m_VoiceName, m_VoiceNames[i]) == 0) {
            found = i;
            break;
        }
    }
    if (found < 0) return FALSE;
    m_bSecondSet = found >= 4 ? 1 : 0;
    m_nVoiceIndex = found % 4;
    if (!CSpeechEngine::Open(converter)) return FALSE;
    m_PcTalker.Open(converter);
    m_Reader.Open(converter);
    if (m_bMakeTalker && !m_OwnTalker) {
        if (auto audio = plat::OpenSdlAudio()) {
            m_OwnTalker = std::make_unique<COpenJTalkTalker>(m_Setup, std::move(audio));
            SetTalker(m_OwnTalker.get());
        }
    }
    return TRUE;
}

void CDocTalkerEngine::SetTalker(ITalkerControl* talker) {
    m_Talker = talker;
    if (!talker) return;
    talker->SetProperty(ITalkerControl::kProp8, FALSE);
    talker->SetProperty(ITalkerControl::kProp7, FALSE);
    talker->SetProperty(ITalkerControl::kVoiceSet, m_bSecondSet);
    talker->SetProperty(ITalkerControl::kVoiceIndex, m_nVoiceIndex);
}

void CDocTalkerEngine::Speak(const char* text) {
    if (!m_Talker) return;
    if (text == nullptr) text = "";
    if (m_Batch && TextLength() + std::strlen(text) >= kBatchLimit && TextLength() > 0) {
        // Spoken as it stands; the collection goes on with the new text.
        int batch = m_Batch;
        Utter(m_Text);
        ClearBuffer();
        m_Batch = batch;
    }
    CSpeechEngine::Speak(text);
}

void CDocTalkerEngine::Utter(const char* utterance) {
    if (!m_Talker) return;
    std::string work;
    for (std::size_t i = 0; utterance[i] != '\0'; ++i) {
        unsigned char c = static_cast<unsigned char>(utterance[i]);
        if (plat::IsSjisLeadByte(c) && utterance[i + 1] != '\0') {
            work += utterance[i];
            work += utterance[++i];
        } else if (utterance[i] == kPauseMarker && utterance[i + 1] != '\0') {
            work += "  ";
            ++i;
        } else {
            work += utterance[i];
        }
    }
    if (work.size() >= kTextSize) work.resize(kTextSize - 1);
    SuppressReader(TRUE);
    m_Talker->SetProperty(ITalkerControl::kSpeed, (m_Level & kLevelSpeedMask) * 2 + 1);
    m_Talker->SetProperty(ITalkerControl::kVolume, m_Pitch & 0x0F);
    m_Talker->SpeakText(work.c_str());
    SuppressReader(FALSE);
}

void CDocTalkerEngine::Stop() {
    if (!m_Talker) return;
    if (m_Talker->IsSpeaking()) m_Talker->StopSpeech();
    ClearBuffer();
}

BOOL CDocTalkerEngine::IsSpeaking() { return m_Talker ? m_Talker->IsSpeaking() : FALSE; }

void CDocTalkerEngine::SuppressReader(BOOL on) {
    m_PcTalker.PauseReader(on);
    m_Reader.PauseReader(on);
}

void CDocTalkerEngine::Close() {
    m_bSecondSet = 0;
    m_nVoiceIndex = 0;
    m_nVoiceCount = 0;
    m_Talker = nullptr;
    m_TalkerControl = nullptr;
    m_OwnTalker.reset();
    m_PcTalker.Close();
    m_Reader.Close();
}

// The talker is never opened for a list: its voices are known once it is
// found installed.
std::vector<std::string> CDocTalkerEngine::ListVoices(ISpeechConverter*) {
    std::vector<std::string> names;
    if (!m_bInstalled) return names;
    for (int i = 0; i < m_nVoiceCount && i < kVoiceCount; ++i) names.emplace_back(m_VoiceNames[i]);
    return names;
}

namespace {

std::vector<std::pair<CWnd*, ITalkerControl*>>& TalkerControls() {
    static std::vector<std::pair<CWnd*, ITalkerControl*>> controls;
    return controls;
}

}  // namespace

void RegisterTalkerControl(CWnd* window, ITalkerControl* talker) {
    UnregisterTalkerControl(window);
    if (window && talker) TalkerControls().emplace_back(window, talker);
}

void UnregisterTalkerControl(CWnd* window) {
    auto& all = TalkerControls();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (it->first == window) {
            all.erase(it);
            return;
        }
    }
}

ITalkerControl* FindTalkerControl(CWnd* window) {
    if (!window) return nullptr;
    for (const auto& entry : TalkerControls()) {
        if (entry.first == window) return entry.second;
    }
    return nullptr;
}

void CDocTalkerEngine::SetTalkerControl(CWnd* control) {
    m_TalkerControl = control;
    if (ITalkerControl* talker = FindTalkerControl(control)) {
        if (m_Talker && m_Talker != talker) m_Talker->StopSpeech();
        SetTalker(talker);
        return;
    }
    SetTalker(m_OwnTalker.get());
}
