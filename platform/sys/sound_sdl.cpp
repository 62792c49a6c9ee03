#include "platform/sys/sound_sdl.h"

#include <SDL.h>

#include <cmath>
#include <mutex>

#include "platform/sys/sound.h"

namespace plat {

namespace {

class CSdlAudio : public IPcmOutput {
public:
    ~CSdlAudio() override {
        if (device_) SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Open(int sampleRate) {
        SDL_AudioSpec want{}, have{};
        want.freq = sampleRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 1024;
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) return false;
        rate_ = sampleRate;
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    bool Play(const std::int16_t* samples, std::size_t count, int sampleRate) override {
        if (sampleRate != rate_) {
            // One device per rate: a different rate reopens it.
            SDL_CloseAudioDevice(device_);
            device_ = 0;
            if (!Open(sampleRate)) return false;
        }
        return SDL_QueueAudio(device_, samples, static_cast<Uint32>(count * sizeof *samples)) == 0;
    }
    void Stop() override {
        if (device_) SDL_ClearQueuedAudio(device_);
    }
    bool Playing() override { return device_ && SDL_GetQueuedAudioSize(device_) > 0; }

private:
    SDL_AudioDeviceID device_ = 0;
    int rate_ = 0;
};

}  // namespace

std::unique_ptr<IPcmOutput> OpenSdlAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    auto out = std::make_unique<CSdlAudio>();
    if (!out->Open(22050)) return nullptr;
    return out;
}

std::vector<std::int16_t> ToneSamples(int hertz, int millis, int sampleRate) {
    std::vector<std::int16_t> out;
    if (hertz <= 0 || millis <= 0 || sampleRate <= 0) return out;
    const std::size_t count = static_cast<std::size_t>(sampleRate) * static_cast<std::size_t>(millis) / 1000;
    const std::size_t ramp = static_cast<std::size_t>(sampleRate) / 200;  // 5 ms
    out.resize(count);
    const double step = 2.0 * 3.14159265358979323846 * hertz / sampleRate;
    for (std::size_t i = 0; i < count; ++i) {
        double gain = 1.0;
        if (i < ramp) gain = static_cast<double>(i) / ramp;
        if (count - i < ramp) gain = static_cast<double>(count - i) / ramp;
        out[i] = static_cast<std::int16_t>(std::lround(12000.0 * gain * std::sin(step * static_cast<double>(i))));
    }
    return out;
}

bool UseSdlSoundOutput() {
    static std::mutex lock;
    static std::unique_ptr<IPcmOutput> device;
    std::lock_guard<std::mutex> guard(lock);
    if (!device) device = OpenSdlAudio();
    if (!device) return false;
    SetSoundOutput([](const Tone& tone, bool wait) {
        constexpr int kRate = 22050;
        device->Stop();
        if (!tone.samples.empty()) {
            device->Play(tone.samples.data(), tone.samples.size(), tone.sampleRate);
        } else {
            std::vector<std::int16_t> pcm = ToneSamples(tone.hertz, tone.millis, kRate);
            device->Play(pcm.data(), pcm.size(), kRate);
        }
        // A synchronous beep waits for its end, bounded by its own length.
        if (wait) {
            // The device plays in real time, so its own clock bounds the wait.
            Uint64 until = SDL_GetTicks64() + static_cast<Uint64>(tone.millis) + 100;
            while (device->Playing() && SDL_GetTicks64() < until) SDL_Delay(5);
        }
    });
    return true;
}

}  // namespace plat
