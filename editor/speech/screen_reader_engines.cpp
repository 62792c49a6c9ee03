#include "editor/speech/screen_reader_engines.h"

#include "platform/core/sjis.h"
#include "platform/win/window.h"

namespace {

// Copies `in` to `out`, each pause marker (0x01 and its length byte) replaced
// by what `render` writes for its length; double-byte characters are copied
// whole. A marker cut off at the end of the text is dropped. Every rendering
// here is at most two bytes, so `out` never needs more room than `in`.
template <typename Render>
void RenderPauses(const char* in, char* out, Render render) {
    while (*in) {
        if (*in == kPauseMarker) {
            if (in[1] == '\0') break;
            out = render(static_cast<BYTE>(in[1]), out);
            in += 2;
            continue;
        }
        if (plat::IsSjisLeadByte(static_cast<unsigned char>(*in)) && in[1] != '\0') *out++ = *in++;
        *out++ = *in++;
    }
    *out = '\0';
}

}  // namespace

// ---- 95Reader/98Reader

CReaderSoundEngine::CReaderSoundEngine() { m_Said[0] = '\0'; }

BOOL CReaderSoundEngine::Open(ISpeechConverter* converter) {
    m_Library.Free();
    if (!CSpeechEngine::Open(converter)) return FALSE;
    if (!m_Library.Load()) return FALSE;
    for (const char* windowClass : kWindowClasses) {
        if (FindWindow(windowClass, nullptr)) return TRUE;
    }
    Close();
    return FALSE;
}

void CReaderSoundEngine::Close() { m_Library.Free(); }

void CReaderSoundEngine::Speak(const char* text) {
    if (!m_Library.Loaded()) return;
    CSpeechEngine::Speak(text);
}

void CReaderSoundEngine::Utter(const char* utterance) {
    // The reader knows no pause of its own; two blanks make it break off.
    RenderPauses(utterance, m_Said, [](BYTE, char* out) {
        *out++ = ' ';
        *out++ = ' ';
        return out;
    });
    m_Library.Message(m_Said, kMessageHow);
}

void CReaderSoundEngine::Stop() {
    if (m_Library.CanStop()) {
        m_Library.Stop();
    } else {
        m_Library.Message("", kMessageHow);  // an empty message silences the reader
    }
    DropText();
}

BOOL CReaderSoundEngine::IsSpeaking() { return m_Library.Status() != 0 ? TRUE : FALSE; }

void CReaderSoundEngine::SuppressReader(BOOL on) {
    if (!m_Library.Loaded() || !m_Library.CanModifyMode()) return;
    if (on) {
        if (m_Library.ModifyMode(0, 0) & kModeEcho) {
            m_Library.ModifyMode(0, kModeEcho);
            m_Suppressed = 1;
        }
    } else if (m_Suppressed) {
        // Forget it once restored: a reader whose echo the user has switched
        // off in the meantime must not get it back from us later.
        m_Library.ModifyMode(kModeEcho, 0);
        m_Suppressed = 0;
    }
}

void CReaderSoundEngine::PauseReader(int flag) {
    if (!m_Library.Loaded() || !m_Library.CanModifyMode()) return;
    if (flag) {
        if (m_Library.ModifyMode(0, 0) & kModeSpeech) {
            m_Library.ModifyMode(0, kModeSpeech);
            m_Paused = 1;
        }
    } else if (m_Paused) {
        m_Library.ModifyMode(kModeSpeech, 0);
        m_Paused = 0;
    } else if (m_Library.ModifyMode(0, 0) & kModeSpeech) {
        m_Paused = 1;
    }
}

// ---- PC-Talker

CPcTalkerEngine::CPcTalkerEngine() { m_Said[0] = '\0'; }

CPcTalkerEngine::~CPcTalkerEngine() { CPcTalkerEngine::Close(); }

BOOL CPcTalkerEngine::Open(ISpeechConverter* converter) {
    Close();
    if (!CSpeechEngine::Open(converter)) return FALSE;
    if (!m_Library.Load()) return FALSE;
    if (m_Library.Status() == 0) {
        Close();
        return FALSE;
    }
    // The volume can only be read by setting it, so it is set back at once.
    m_SavedVolume = m_Library.SetStatus(kVoiceItem, kVolumeSub, 0);
    if (m_SavedVolume != 0) m_Library.SetStatus(kVoiceItem, kVolumeSub, m_SavedVolume);
    return TRUE;
}

void CPcTalkerEngine::Close() {
    if (m_SavedVolume != 0 && m_Library.Loaded()) m_Library.SetStatus(kVoiceItem, kVolumeSub, m_SavedVolume);
    m_SavedVolume = 0;
    m_Library.Free();
}

void CPcTalkerEngine::Speak(const char* text) {
    if (!Running()) return;
    CSpeechEngine::Speak(text);
}

void CPcTalkerEngine::Utter(const char* utterance) {
    RenderPauses(utterance, m_Said, [](BYTE length, char* out) {
        *out++ = length >= kLongPauseFrom ? kLongPause : kShortPause;
        return out;
    });
    if (m_Library.GetVStatus() == 1) m_Library.VReset();
    int speed = m_Level & kLevelSpeedMask;
    int oldSpeed = m_Library.SetStatus(kVoiceItem, kSpeedSub, 2 * speed + 1);
    int volume = m_Pitch & 0x0F;
    if (volume < kMaxVolume) ++volume;
    m_Library.SetStatus(kVoiceItem, kVolumeSub, volume);
    m_Library.PRead(m_Said, kReadHow, kReadFlag);
    // The user's speed is put back for PC-Talker's own speech; the volume
    // found at Open comes back when the engine closes.
    m_Library.SetStatus(kVoiceItem, kSpeedSub, oldSpeed);
}

void CPcTalkerEngine::Stop() {
    if (Running() && m_Library.GetVStatus() != 0) m_Library.VReset();
    DropText();
}

BOOL CPcTalkerEngine::IsSpeaking() { return Running() ? m_Library.GetVStatus() : FALSE; }

void CPcTalkerEngine::PauseReader(int flag) {
    if (!Running()) return;
    if (m_Library.GetVStatus() != 0) m_Library.VReset();
    m_Library.SetStatus(kMuteItem, flag ? 1 : 0, 0);
}
