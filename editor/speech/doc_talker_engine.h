// The engine of type 13, the Document Talker: it drives a talker control
// (speed, volume, voice set and index, speak, stop, busy) and pauses outside
// screen readers while it hands a text over. On Linux the control speaks with
// Open JTalk and is installed only where a voice file is.
#pragma once

#include <memory>
#include <string>

#include "editor/speech/open_jtalk.h"
#include "editor/speech/screen_reader_engines.h"
#include "editor/speech/speech_engine.h"
#include "platform/sys/sound_sdl.h"

// The talker control's operations by dispatch id.
class ITalkerControl {
public:
    static constexpr int kSpeed = 1, kVolume = 2, kVoiceSet = 4, kProp7 = 7, kProp8 = 8, kVoiceIndex = 9;
    virtual ~ITalkerControl() = default;
    virtual void SetProperty(int id, int value) = 0;
    // Starts speaking (Shift-JIS); TRUE when the text was taken.
    virtual BOOL SpeakText(const char* text) = 0;
    virtual BOOL IsSpeaking() = 0;
    virtual void StopSpeech() = 0;
};

// The talker control a window of the program holds (the main frame's host
// dialog), found by that window when it is handed to the engine.
void RegisterTalkerControl(CWnd* window, ITalkerControl* talker);
void UnregisterTalkerControl(CWnd* window);
ITalkerControl* FindTalkerControl(CWnd* window);

// The control on Open JTalk: each text is rendered to a private wave file and
// played on the sound device.
class COpenJTalkTalker : public ITalkerControl {
public:
    COpenJTalkTalker(OpenJTalkSetup setup, std::unique_ptr<plat::IPcmOutput> audio);
    void SetProperty(int id, int value) override;
    BOOL SpeakText(const char* text) override;
    BOOL IsSpeaking() override;
    void StopSpeech() override;

    int m_bPending = 0;  // a text was taken and has not finished
    std::string m_LastWave;

private:
    OpenJTalkSetup setup_;
    std::unique_ptr<plat::IPcmOutput> audio_;
    int speed_ = 5, volume_ = 9, voiceSet_ = 0, voiceIndex_ = 0;
};

class CDocTalkerEngine : public CSpeechEngine {
public:
    static constexpr int kVoiceCount = 8;
    static constexpr std::size_t kBatchLimit = 32766;

    // Detects the talker in the default places.
    CDocTalkerEngine();
    explicit CDocTalkerEngine(const OpenJTalkSetup& setup, bool ownTalker = false);

    BOOL Open(ISpeechConverter* converter) override;
    void Close() override;
    std::vector<std::string> ListVoices(ISpeechConverter* converter) override;
    void Speak(const char* text) override;
    void Stop() override;
    BOOL IsSpeaking() override;
    void SuppressReader(BOOL on) override;
    // The host's control window; its talker replaces the engine's own one.
    // Null (no host) goes back to the engine's own talker, if it has one.
    void SetTalkerControl(CWnd* control) override;
    // The talker the host holds; null forgets it. The voice chosen by Open
    // reaches it here.
    void SetTalker(ITalkerControl* talker);

    int m_bInstalled = 0;
    int m_bSecondSet = 0;
    int m_nVoiceIndex = 0;
    char m_VoiceNames[kVoiceCount][kVoiceNameSize];
    int m_nVoiceCount = kVoiceCount;
    OpenJTalkSetup m_Setup;

protected:
    void Utter(const char* utterance) override;

private:
    void Init();
    bool m_bMakeTalker = false;

    ITalkerControl* m_Talker = nullptr;
    // With no host window framework here, the engine holds its own talker,
    // made at Open when a sound device exists.
    std::unique_ptr<ITalkerControl> m_OwnTalker;
    CPcTalkerEngine m_PcTalker;
    CReaderSoundEngine m_Reader;
};
