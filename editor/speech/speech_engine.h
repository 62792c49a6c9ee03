// The base every speech engine derives from: the state the speech manager
// drives (voice name, level and pitch bytes, the batch flag and the text one
// utterance collects in) and the silent engine used when speech is off.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "editor/speech/speech_services.h"
#include "platform/core/types.h"

class CWnd;

// Engine type numbers, as the settings store them.
enum SpeechEngineType {
    kEngineNone = 0,
    kEngineReader = 10,     // the 95Reader/98Reader screen readers
    kEnginePcTalker = 11,
    kEngineSapi4 = 12,
    kEngineDocTalker = 13,
    kEngineSapi5 = 14,
};

// Bits of the level byte (the application's voice setting byte): voice mode
// off, on or guide, braille read cell by cell, continuous reading in detail,
// and the speed index 0-4.
constexpr BYTE kLevelVoiceOff = 0x00;
constexpr BYTE kLevelVoiceOn = 0x40;
constexpr BYTE kLevelGuide = 0x80;
constexpr BYTE kLevelVoiceMask = kLevelVoiceOn | kLevelGuide;
constexpr int kLevelVoiceShift = 6;
constexpr BYTE kLevelOneCell = 0x20;
constexpr int kLevelOneCellShift = 5;
constexpr BYTE kLevelDetailed = 0x10;
constexpr int kLevelDetailedShift = 4;
constexpr BYTE kLevelSpeedMask = 0x0F;
// The second voice byte: volume 0-9 and pitch level + 2.
constexpr BYTE kSubVolumeMask = 0x0F;
constexpr BYTE kSubPitchMask = 0xF0;
constexpr int kSubPitchShift = 4;

// The two bytes 0x01 n in a text ask for a pause of n tens of milliseconds.
constexpr char kPauseMarker = 0x01;

class CSpeechEngine {
public:
    static constexpr std::size_t kVoiceNameSize = 262;
    static constexpr std::size_t kTextSize = 32767;
    static constexpr BYTE kInitialPitch = 9;  // pitch 0, volume 9
    static constexpr WORD kDefaultPitchLevel = 6;

    CSpeechEngine();
    CSpeechEngine(const CSpeechEngine&) = delete;
    CSpeechEngine& operator=(const CSpeechEngine&) = delete;

    // Appends `text` to the collection; with the batch flag clear, then speaks
    // everything collected and clears the buffer and the flag.
    virtual void Speak(const char* text);
    // Makes the engine ready; FALSE without a converter or when the
    // converter's tables do not load.
    virtual BOOL Open(ISpeechConverter* converter);
    virtual void Close();
    virtual BOOL SelectVoice(int index);
    // Ends the current speech.
    virtual void Stop();
    virtual BOOL IsSpeaking();
    // Mutes (on) or restores (off) an outside screen reader's own echo.
    virtual void SuppressReader(BOOL on);
    virtual void SetTalkerControl(CWnd* control);
    // The names of the voices the engine offers, for a settings list; the
    // engine is left closed. None where the engine's outside part is missing.
    virtual std::vector<std::string> ListVoices(ISpeechConverter* converter);
    virtual ~CSpeechEngine();

    // Empties the text buffer and clears the batch flag.
    void ClearBuffer();
    std::size_t TextLength() const;

    char m_VoiceName[kVoiceNameSize];
    int m_Batch = 0;
    int m_Sending = 0;
    int m_Abort = 0;
    BYTE m_Level = 0;
    BYTE m_Pitch = kInitialPitch;
    int m_Type = kEngineNone;
    WORD m_DefaultPitchLevel = kDefaultPitchLevel;
    ISpeechConverter* m_Converter = nullptr;
    CWnd* m_TalkerControl = nullptr;
    char m_Text[kTextSize];

protected:
    // Hands one complete utterance to the engine's output. The base, like the
    // silent engine, says nothing.
    virtual void Utter(const char* utterance);
    // Forgets the collected text but leaves the batch flag, so that a
    // collection stopped midway goes on collecting.
    void DropText();

private:
    void Append(const char* text, std::size_t size);
    std::size_t m_Length = 0;
};

// The engine of type 0: opens like any engine and never says anything.
class CSilentEngine : public CSpeechEngine {};
