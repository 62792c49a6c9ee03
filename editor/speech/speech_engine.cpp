#include "editor/speech/speech_engine.h"

#include <cstring>

#include "platform/core/sjis.h"

CSpeechEngine::CSpeechEngine() {
    std::memset(m_VoiceName, 0, sizeof m_VoiceName);
    std::memset(m_Text, 0, sizeof m_Text);
}

CSpeechEngine::~CSpeechEngine() = default;

void CSpeechEngine::ClearBuffer() {
    m_Text[0] = '\0';
    m_Length = 0;
    m_Batch = 0;
}

void CSpeechEngine::DropText() {
    m_Text[0] = '\0';
    m_Length = 0;
}

std::size_t CSpeechEngine::TextLength() const { return m_Length; }

void CSpeechEngine::Append(const char* text, std::size_t size) {
    std::memcpy(m_Text + m_Length, text, size);
    m_Length += size;
    m_Text[m_Length] = '\0';
}

namespace {

// Length of the longest prefix of `text` (of `size` bytes) within `room`,
// never splitting a double-byte character or a pause marker.
std::size_t FitPrefix(const char* text, std::size_t size, std::size_t room) {
    std::size_t take = 0;
    while (take < size) {
        bool pair = (plat::IsSjisLeadByte(static_cast<unsigned char>(text[take])) ||
                     text[take] == kPauseMarker) && take + 1 < size;
        std::size_t step = pair ? 2 : 1;
        if (take + step > room) break;
        take += step;
    }
    return take;
}

}  // namespace

void CSpeechEngine::Speak(const char* text) {
    if (text == nullptr) text = "";
    std::size_t size = std::strlen(text);
    const std::size_t room = kTextSize - 1;
    // A collection that would outgrow the buffer is spoken as far as it goes,
    // and a text longer than the buffer in parts, so that nothing is lost.
    if (m_Length + size > room && m_Length > 0) {
        Utter(m_Text);
        m_Text[0] = '\0';
        m_Length = 0;
    }
    while (size > room) {
        std::size_t take = FitPrefix(text, size, room);
        Append(text, take);
        Utter(m_Text);
        m_Text[0] = '\0';
        m_Length = 0;
        text += take;
        size -= take;
    }
    Append(text, size);
    if (!m_Batch) {
        Utter(m_Text);
        ClearBuffer();
    }
}

BOOL CSpeechEngine::Open(ISpeechConverter* converter) {
    if (converter == nullptr) return FALSE;
    m_Converter = converter;
    return converter->Init();
}

void CSpeechEngine::Close() {}

BOOL CSpeechEngine::SelectVoice(int) { return TRUE; }

void CSpeechEngine::Stop() { m_Abort = 1; }

BOOL CSpeechEngine::IsSpeaking() { return m_Sending; }

void CSpeechEngine::SuppressReader(BOOL) {}

void CSpeechEngine::SetTalkerControl(CWnd*) {}

void CSpeechEngine::Utter(const char*) {}

std::vector<std::string> CSpeechEngine::ListVoices(ISpeechConverter*) { return {}; }
