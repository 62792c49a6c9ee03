// The engine of type 14: a Japanese voice of the system speech service,
// listed by name, with the editor's speed, volume and pitch and the pause
// markers carried in the marked-up text it hands over.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "editor/speech/speech_engine.h"
#include "editor/speech/speech_server.h"

class CSapi5Engine : public CSpeechEngine {
public:
    static constexpr int kMaxVoices = 256;
    static constexpr int kRateMin = -10, kRateMax = 10;
    static constexpr int kVolumeMin = 0, kVolumeMax = 100;
    static constexpr int kPitchMiddle = 6;  // pitch nibble that asks for no change
    using ServerFactory = std::function<std::unique_ptr<ISpeechServer>()>;

    explicit CSapi5Engine(ServerFactory factory = MakeSpeechDispatcher);
    ~CSapi5Engine() override;

    // Connects and lists the Japanese voices; true when the configured voice
    // name is among them.
    BOOL EnumVoices();
    BOOL Open(ISpeechConverter* converter) override;
    void Close() override;
    std::vector<std::string> ListVoices(ISpeechConverter* converter) override;
    BOOL SelectVoice(int index) override;
    void Speak(const char* text) override;
    void Stop() override;
    BOOL IsSpeaking() override;

    // The marked-up document (UTF-8) for a collected Shift-JIS text, with the
    // pitch step (pitch nibble - 6) around it.
    static std::string BuildSsml(const char* text, int pitchStep);
    // The service's values for the editor's settings.
    static int RateOf(BYTE level) { return ((level & kLevelSpeedMask) - 2) * 5; }
    static int VolumeOf(BYTE pitch);

    int m_nVoice = 0;
    char m_VoiceNames[kMaxVoices][kVoiceNameSize];
    int m_nVoiceCount = 0;
    int m_bOpened = 0;
    int m_nRate = 0;         // last set, in the engine's range -10..10
    int m_nVolume = -1;      // last set, 0..100; -1 before the first
    int m_nPitchStep = 0;    // last set

protected:
    void Utter(const char* utterance) override;

private:
    SpeechServerVoice m_Voices[kMaxVoices];
    ServerFactory m_Factory;
    std::unique_ptr<ISpeechServer> m_Server;
    int m_bListed = 0;
};
