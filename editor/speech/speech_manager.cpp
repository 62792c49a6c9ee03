#include "editor/speech/speech_manager.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "editor/speech/doc_talker_engine.h"
#include "editor/speech/sapi4_engine.h"
#include "editor/speech/sapi5_engine.h"
#include "editor/speech/screen_reader_engines.h"
#include "editor/speech/speech_piece.h"
#include "editor/speech/speech_words.h"
#include "editor/speech/window_message_pump.h"
#include "platform/core/files.h"

namespace {

const char kReadingFile[] = "karvoice.dat";


}  // namespace

// The engines the suite has; the others fail to be made, and selection falls
// back as it does for an engine whose outside part is missing.
std::unique_ptr<CSpeechEngine> MakeBuiltInEngine(int type) {
    switch (type) {
    case kEngineNone: return std::make_unique<CSilentEngine>();
    case kEngineReader: return std::make_unique<CReaderSoundEngine>();
    case kEnginePcTalker: return std::make_unique<CPcTalkerEngine>();
    case kEngineSapi4: return std::make_unique<CSapi4Engine>();
    case kEngineDocTalker: return std::make_unique<CDocTalkerEngine>();
    case kEngineSapi5: return std::make_unique<CSapi5Engine>();
    default: return nullptr;
    }
}

CSpeechManager::CSpeechManager()
    : m_Pump(&CWindowMessagePump::Instance()), m_EngineFactory(MakeBuiltInEngine) {
    std::memset(m_Reading, 0, sizeof m_Reading);
}

CSpeechManager::~CSpeechManager() = default;

bool CSpeechManager::IsActive() const {
    return m_Engine && !m_bHeld && m_Type != kEngineNone && (m_Engine->m_Level & kLevelVoiceMask) != 0;
}

bool CSpeechManager::GiveWayToTyping() { return m_Pump && m_Pump->DispatchWaitingKeyDown(); }

void CSpeechManager::EngineSpeak(const char* text) {
    if (m_Engine && !m_bHeld) m_Engine->Speak(text);
}

void CSpeechManager::Hold(bool on) {
    if (on && !m_bHeld) Stop();
    m_bHeld = on;
}

void CSpeechManager::BreakCollection(int wasBatch) {
    if (wasBatch) return;
    SetBatch(0);
    SetBatch(1);
}

void CSpeechManager::Speak(const char* text, int mustHear) {
    if (!IsActive()) return;
    if (mustHear != 1 && GiveWayToTyping()) return;
    if (text == nullptr) text = "";
    SpeakExpanded(text, std::strlen(text), mustHear);
}

void CSpeechManager::SpeakExpanded(const char* text, std::size_t length, int mustHear) {
    if (!IsActive() || text == nullptr) return;
    // The key's handler runs before this call opens its collection, so that
    // what the handler says is spoken and not left behind in the buffer.
    if (mustHear != 1 && GiveWayToTyping()) return;
    if (!IsActive()) return;
    int wasBatch = m_Engine->m_Batch;
    m_Engine->m_Batch = 1;

    SpeechPiece<kPieceSize> piece;
    bool number = false;
    bool longRun = false;  // a digit run longer than a piece
    auto flush = [&] {
        if (number) {
            // A run too long for a piece is far past the largest unit, so all
            // of it goes to the engine as it stands.
            if (longRun) {
                EngineSpeak(piece.c_str());
            } else {
                SpeakNumber(piece.c_str());
            }
            number = false;
            longRun = false;
        } else if (!piece.empty()) {
            EngineSpeak(piece.c_str());
        }
        piece.Clear();
    };
    // Appends to the piece, speaking it first when it is full.
    auto add = [&](const char* s, std::size_t n) {
        if (!piece.Fits(n)) flush();
        piece.Append(s, n);
    };

    for (std::size_t i = 0; i < length && text[i] != '\0'; ++i) {
        BYTE b = static_cast<BYTE>(text[i]);
        if (b == kPauseMarker) {
            flush();
            if (i + 1 >= length || text[i + 1] == '\0') break;  // a marker cut short
            const char marker[] = {kPauseMarker, text[i + 1], 0};
            BreakCollection(wasBatch);
            EngineSpeak(marker);
            ++i;
        } else if (b == ' ') {
            flush();
            if (i + 1 < length && text[i + 1] == ' ') {
                if (!wasBatch && TakesPauseMarker()) {
                    BreakCollection(wasBatch);
                    EngineSpeak(speech_words::kPauseWord);
                } else {
                    EngineSpeak("  ");
                }
            }
        } else if (b >= '0' && b <= '9') {
            bool wasNumber = number;
            if (!wasNumber) flush();
            if (!piece.Fits(1)) {
                longRun = true;
                flush();
                number = true;
                longRun = true;
            }
            piece.Push(static_cast<char>(b));
            if (!wasNumber && b == '0') {
                piece.Clear();
                EngineSpeak(speech_words::kZero);
            } else {
                number = true;
            }
        } else if ((b >= 0x21 && b <= 0x2F) || (b >= 0x3A && b <= 0x7E) || (b >= 0xA1 && b <= 0xA5)) {
            if (number) flush();
            add(m_Reading[b], std::strlen(m_Reading[b]));
        } else if (b >= 0xA6 && b <= 0xDF) {
            if (number) flush();
            add(reinterpret_cast<const char*>(&b), 1);
        }
        // Control codes and bytes outside the single-byte sets say nothing.
    }
    flush();
    if (!wasBatch && m_Engine) {
        m_Engine->m_Batch = 0;
        EngineSpeak("");
    }
}

void CSpeechManager::SetBatch(int on) {
    if (!IsActive()) return;
    bool want = on != 0;
    if (want == (m_Engine->m_Batch != 0)) return;
    m_Engine->m_Batch = want ? 1 : 0;
    if (!want) EngineSpeak("");
    m_Engine->ClearBuffer();
    if (want) m_Engine->m_Batch = 1;
}

int CSpeechManager::IsBatch() { return IsActive() ? m_Engine->m_Batch : 0; }

void CSpeechManager::WaitDone(int pump) {
    auto busy = [this] { return m_Engine && (m_Engine->IsSpeaking() || m_Engine->m_Batch); };
    if (!m_Engine) return;
    if (pump == 0 || m_Pump == nullptr) {
        for (int i = 0; i < kWaitChecks && busy(); ++i) {
        }
        return;
    }
    // The dispatched messages may speak, stop or even replace the engine, so
    // the engine is asked afresh on every pass. A collection nobody closes, or
    // an engine that never reports the end, must not hold the editor for
    // ever: the wait gives up after a bounded time on the platform clock.
    std::uint64_t deadline = m_Pump->Now() + kWaitLimitMs;
    while (busy() && m_Pump->Now() < deadline) {
        if (!m_Pump->DispatchOne()) m_Pump->Wait(kWaitStepMs);
    }
}

BOOL CSpeechManager::IsSpeaking() { return m_Engine ? m_Engine->IsSpeaking() : FALSE; }

void CSpeechManager::Stop() {
    if (m_Engine) m_Engine->Stop();
}

void CSpeechManager::SuppressReader(BOOL on) {
    if (m_Engine) m_Engine->SuppressReader(on);
}

void CSpeechManager::SetTalkerControl(CWnd* control) {
    if (m_Engine) m_Engine->SetTalkerControl(control);
}

void CSpeechManager::SetLevel(BYTE level) {
    if (m_Engine) m_Engine->m_Level = level;
}

void CSpeechManager::SetPitch(BYTE pitch) {
    if (m_Engine) m_Engine->m_Pitch = pitch;
}

BYTE CSpeechManager::GetPitch() { return m_Engine ? m_Engine->m_Pitch : 0; }

WORD CSpeechManager::GetDefaultLevel() {
    return m_Engine ? m_Engine->m_DefaultPitchLevel : CSpeechEngine::kDefaultPitchLevel;
}

bool CSpeechManager::LoadReadings() {
    std::string path = plat::JoinPath(plat::ProgramFolder(), kReadingFile);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::memset(m_Reading, 0, sizeof m_Reading);
    std::size_t got = std::fread(m_Reading, 1, sizeof m_Reading, f);
    std::fclose(f);
    (void)got;  // a short file leaves the missing readings empty
    // Every entry ends within its slot, whatever the file holds.
    for (auto& entry : m_Reading) entry[kReadingSize - 1] = '\0';
    return true;
}

bool CSpeechManager::SelectEngine(int type, BYTE levelByte, const char* voiceName,
                                  ISpeechConverter* converter) {
    if (m_Engine) {
        m_Engine->Close();
        m_Engine.reset();
    }
    auto fail = [this] {
        m_Engine.reset();
        m_Type = kEngineNone;
        return false;
    };
    bool speaking = type >= kEngineReader && type <= kEngineSapi5;
    bool needsVoice = type >= kEngineSapi4 && type <= kEngineSapi5;
    if (needsVoice && (voiceName == nullptr || voiceName[0] == '\0')) return fail();
    if (speaking && !LoadReadings()) return fail();

    std::unique_ptr<CSpeechEngine> engine = m_EngineFactory ? m_EngineFactory(type) : nullptr;
    if (!engine) return fail();
    if (speaking) engine->m_Level = levelByte;
    if (needsVoice) {
        std::strncpy(engine->m_VoiceName, voiceName, CSpeechEngine::kVoiceNameSize - 1);
        engine->m_VoiceName[CSpeechEngine::kVoiceNameSize - 1] = '\0';
    }
    m_Type = type;
    engine->m_Type = type;
    m_OwnedConverter.reset();
    m_Converter = converter;
    if (m_Converter == nullptr) {
        if (m_ConverterFactory) m_OwnedConverter = m_ConverterFactory();
        m_Converter = m_OwnedConverter.get();
        if (m_Converter == nullptr) return fail();
    }
    if (!engine->Open(m_Converter)) return fail();
    m_Engine = std::move(engine);
    return true;
}

std::vector<std::string> CSpeechManager::ListVoices(int type, ISpeechConverter* converter) {
    std::unique_ptr<CSpeechEngine> engine = m_EngineFactory ? m_EngineFactory(type) : nullptr;
    if (!engine) return {};
    engine->m_Type = type;
    return engine->ListVoices(converter ? converter : m_Converter);
}

bool CSpeechManager::EngineOpens(int type, const char* voiceName, ISpeechConverter* converter) {
    std::unique_ptr<CSpeechEngine> engine = m_EngineFactory ? m_EngineFactory(type) : nullptr;
    if (!engine) return false;
    engine->m_Type = type;
    std::snprintf(engine->m_VoiceName, CSpeechEngine::kVoiceNameSize, "%s", voiceName ? voiceName : "");
    const bool opened = engine->Open(converter ? converter : m_Converter) != FALSE;
    engine->Close();
    return opened;
}

void CSpeechManager::Close() {
    if (!m_Engine) return;
    m_Engine->Close();
    m_Engine.reset();
}

void CSpeechManager::DeleteEngine() {
    m_Engine.reset();
    m_OwnedConverter.reset();
    m_Converter = nullptr;
}
