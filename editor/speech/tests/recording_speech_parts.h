// Recording fakes of the speech service, the in-process synthesiser and the
// sound device, for the engine tests: each answers as scripted and keeps what
// it was told.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/speech/speech_server.h"
#include "editor/speech/speech_synth.h"
#include "editor/speech/speech_services.h"
#include "platform/sys/sound_sdl.h"

namespace speech_test {

class ReadyConverter : public ISpeechConverter {
public:
    BOOL Init() override { return TRUE; }
};

struct ServerLog {
    bool connects = true;
    bool voiceOk = true;
    std::vector<SpeechServerVoice> voices;
    std::vector<std::string> calls;  // "Rate(-100)", "Voice(espeak-ng/Japanese)", "Cancel"…
    std::vector<std::string> spoken; // every SSML text
    bool speaking = false;
};

class RecordingServer : public ISpeechServer {
public:
    explicit RecordingServer(ServerLog* log) : log_(log) {}
    bool Connect() override { return log_->connects; }
    void Disconnect() override { log_->calls.push_back("Disconnect"); }
    std::vector<SpeechServerVoice> Voices() override { return log_->voices; }
    bool SetVoice(const SpeechServerVoice& v) override {
        log_->calls.push_back("Voice(" + v.module + "/" + v.name + ")");
        return log_->voiceOk;
    }
    bool SetRate(int r) override { return Log("Rate", r); }
    bool SetPitch(int p) override { return Log("Pitch", p); }
    bool SetVolume(int v) override { return Log("Volume", v); }
    bool SpeakSsml(const std::string& ssml) override {
        log_->spoken.push_back(ssml);
        log_->speaking = true;
        return true;
    }
    void Cancel() override {
        log_->calls.push_back("Cancel");
        log_->speaking = false;
    }
    bool Speaking() override { return log_->speaking; }

private:
    bool Log(const char* what, int v) {
        log_->calls.push_back(std::string(what) + "(" + std::to_string(v) + ")");
        return true;
    }
    ServerLog* log_;
};

struct AudioLog {
    std::vector<std::size_t> plays;  // sample counts
    std::vector<std::int16_t> last;
    int stops = 0;
    bool playing = false;
};

class RecordingAudio : public plat::IPcmOutput {
public:
    explicit RecordingAudio(AudioLog* log) : log_(log) {}
    bool Play(const std::int16_t* s, std::size_t n, int) override {
        log_->plays.push_back(n);
        log_->last.assign(s, s + n);
        log_->playing = true;
        return true;
    }
    void Stop() override {
        ++log_->stops;
        log_->playing = false;
    }
    bool Playing() override { return log_->playing; }

private:
    AudioLog* log_;
};

}  // namespace speech_test
