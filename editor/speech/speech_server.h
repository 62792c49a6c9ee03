// The speech service as the SAPI 5 engine calls it: connect, list the voices
// of the service's output modules, choose one, set rate, pitch and volume, and
// speak marked-up text. The real service is speech-dispatcher; tests hand in a
// recording fake.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct SpeechServerVoice {
    std::string module;    // the output module that speaks it (UTF-8)
    std::string name;      // the voice's name within the module (UTF-8)
    std::string language;  // ISO language code, e.g. "ja"
};

class ISpeechServer {
public:
    virtual ~ISpeechServer() = default;
    // False when no service answers.
    virtual bool Connect() = 0;
    virtual void Disconnect() = 0;
    virtual std::vector<SpeechServerVoice> Voices() = 0;
    virtual bool SetVoice(const SpeechServerVoice& voice) = 0;
    // Each from -100 to 100, the service's own ranges.
    virtual bool SetRate(int rate) = 0;
    virtual bool SetPitch(int pitch) = 0;
    virtual bool SetVolume(int volume) = 0;
    // Speaks an SSML document (UTF-8) after whatever is queued.
    virtual bool SpeakSsml(const std::string& ssml) = 0;
    virtual void Cancel() = 0;
    // True from a text's hand-over until the service reports its end or
    // cancellation.
    virtual bool Speaking() = 0;
};

// speech-dispatcher through libspeechd, at the address in SPEECHD_ADDRESS or
// the user's default socket.
std::unique_ptr<ISpeechServer> MakeSpeechDispatcher();
