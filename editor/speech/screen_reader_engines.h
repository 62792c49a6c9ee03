// The engines that speak through an outside screen reader already running:
// the 95Reader/98Reader engine and the PC-Talker engine. Each can also mute the
// reader's own speech for a while.
#pragma once

#include "editor/speech/screen_reader_libraries.h"
#include "editor/speech/speech_engine.h"

class CReaderSoundEngine : public CSpeechEngine {
public:
    // Bits of the reader's mode word.
    static constexpr int kModeSpeech = 0x2;   // the reader speaks by itself
    static constexpr int kModeEcho = 0x100;   // the reader echoes what the editor does
    static constexpr int kMessageHow = 0x82;  // how SoundMessage is asked to speak
    // The readers are found by the class of their top-level window.
    static constexpr const char* kWindowClasses[] = {"95Reader", "98Reader"};

    CReaderSoundEngine();

    void Speak(const char* text) override;
    // Fails unless the library loads with its required exports and one of the
    // readers runs.
    BOOL Open(ISpeechConverter* converter) override;
    void Close() override;
    void Stop() override;
    BOOL IsSpeaking() override;
    void SuppressReader(BOOL on) override;
    // Mutes (nonzero) or restores the reader's own speech.
    void PauseReader(int flag);

    int m_Paused = 0;      // the reader's speech was muted by PauseReader
    int m_Suppressed = 0;  // the reader's echo was switched off by SuppressReader

protected:
    void Utter(const char* utterance) override;

private:
    CReaderSoundLibrary m_Library;
    char m_Said[kTextSize];
};

class CPcTalkerEngine : public CSpeechEngine {
public:
    // PC-Talker's status items, as (item, sub-item).
    static constexpr int kVoiceItem = 0x10001;
    static constexpr int kSpeedSub = 20;
    static constexpr int kVolumeSub = 21;
    static constexpr int kMuteItem = 0x20003;
    static constexpr int kReadHow = 4;
    static constexpr int kReadFlag = 1;
    static constexpr int kMaxVolume = 9;
    // A pause becomes one of these bytes: long from this many tens of
    // milliseconds on, else short.
    static constexpr BYTE kLongPauseFrom = 127;
    static constexpr char kLongPause = static_cast<char>(0xFF);
    static constexpr char kShortPause = static_cast<char>(0xFE);

    CPcTalkerEngine();
    ~CPcTalkerEngine() override;

    // Drops the text while PC-Talker does not run.
    void Speak(const char* text) override;
    // Fails unless the library loads with all its exports and PC-Talker runs.
    BOOL Open(ISpeechConverter* converter) override;
    // Puts back the volume found at Open.
    void Close() override;
    void Stop() override;
    BOOL IsSpeaking() override;
    // Mutes (nonzero) or restores PC-Talker's own speech.
    void PauseReader(int flag);

    int m_SavedVolume = 0;  // 0: none held

protected:
    void Utter(const char* utterance) override;

private:
    bool Running() const { return m_Library.Loaded() && m_Library.Status() != 0; }

    CPcTalkerLibrary m_Library;
    char m_Said[kTextSize];
};
