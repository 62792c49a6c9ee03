// The editor's one speaker: turns texts, numbers, characters and braille lines
// into the half-width katakana utterances the selected engine speaks, and
// gives way to typing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/speech/speech_engine.h"
#include "editor/speech/speech_services.h"
#include "platform/core/types.h"

// The engines the suite has, by type; null for a type it has not, so that
// selection falls back as for an engine whose outside part is missing.
std::unique_ptr<CSpeechEngine> MakeBuiltInEngine(int type);

class CSpeechManager {
public:
    static constexpr std::size_t kReadingSize = 14;
    static constexpr std::size_t kReadingCount = 256;
    static constexpr std::size_t kPieceSize = 256;
    static constexpr int kWaitChecks = 2000;          // WaitDone without pumping
    static constexpr unsigned kWaitLimitMs = 60000;   // WaitDone while pumping
    static constexpr unsigned kWaitStepMs = 10;

    // Makes the engine of a type; null when that engine is not available.
    using EngineFactory = std::function<std::unique_ptr<CSpeechEngine>(int type)>;
    // Makes a converter when SelectEngine is given none; null on failure.
    using ConverterFactory = std::function<std::unique_ptr<ISpeechConverter>()>;

    CSpeechManager();
    ~CSpeechManager();
    CSpeechManager(const CSpeechManager&) = delete;
    CSpeechManager& operator=(const CSpeechManager&) = delete;

    // ---- wiring by the owner
    void SetTranslator(ISpeechTranslator* translator) { m_Translator = translator; }
    // The window system's queue of this thread unless another pump is given.
    void SetMessagePump(IMessagePump* pump) { m_Pump = pump; }
    void SetEngineFactory(EngineFactory factory) { m_EngineFactory = std::move(factory); }
    void SetConverterFactory(ConverterFactory factory) { m_ConverterFactory = std::move(factory); }

    // ---- speaking
    void Speak(const char* text, int mustHear);
    void SpeakExpanded(const char* text, std::size_t length, int mustHear);
    void SpeakNumber(const char* digits);
    void SpeakChar(BYTE c);
    void SpeakCharDetail(BYTE c, int* outEmpty);
    void SpeakLine(const BYTE* cells, int mustHear);
    void SpeakMixed(const char* text, int letterNames, int numbersAsValues, int raw);

    void SetBatch(int on);
    int IsBatch();
    void WaitDone(int pump);
    BOOL IsSpeaking();
    void Stop();
    // Held quiet (what is being said stops) while the updater replaces
    // files, until released.
    void Hold(bool on);
    bool IsHeld() const { return m_bHeld; }
    void SuppressReader(BOOL on);
    void SetTalkerControl(CWnd* control);

    // ---- settings
    void SetLevel(BYTE level);
    void SetPitch(BYTE pitch);
    BYTE GetPitch();
    WORD GetDefaultLevel();

    // ---- engine
    bool SelectEngine(int type, BYTE levelByte, const char* voiceName, ISpeechConverter* converter);
    // The voices a temporary engine of `type` offers (the engine in use is not
    // touched); none when that engine cannot be made.
    std::vector<std::string> ListVoices(int type, ISpeechConverter* converter);
    // Whether a temporary engine of `type` opens with `voiceName` (the engine
    // in use is not touched).
    bool EngineOpens(int type, const char* voiceName, ISpeechConverter* converter);
    void Close();
    void DeleteEngine();

    int GetType() const { return m_Type; }
    CSpeechEngine* GetEngine() const { return m_Engine.get(); }
    // Whether speaking operations do anything: an engine other than the
    // silent one, with the voice on or in guide mode.
    bool IsActive() const;
    // The reading of a single-byte code, as loaded from the reading file.
    const char* Reading(BYTE c) const { return m_Reading[c]; }

private:
    class Piece;

    // True when a waiting key-down was found and dispatched.
    bool GiveWayToTyping();
    void EngineSpeak(const char* text);
    // Ends the pause-marker case of a text: what collected so far is spoken
    // now, unless the caller collects.
    void BreakCollection(int wasBatch);
    void SpeakUnit(const char* word) { EngineSpeak(word); }
    void SayDigit(unsigned d);
    void SpeakValue(std::uint32_t value);
    void SpeakLongNumber(const char* digits, std::size_t length);
    bool LoadReadings();
    bool TakesPauseMarker() const { return m_Type == kEngineSapi4 || m_Type == kEngineSapi5; }

    ISpeechTranslator* m_Translator = nullptr;
    std::unique_ptr<CSpeechEngine> m_Engine;
    char m_Reading[kReadingCount][kReadingSize];
    int m_Type = kEngineNone;
    bool m_bHeld = false;
    ISpeechConverter* m_Converter = nullptr;
    std::unique_ptr<ISpeechConverter> m_OwnedConverter;

    IMessagePump* m_Pump = nullptr;
    EngineFactory m_EngineFactory;
    ConverterFactory m_ConverterFactory;
};
