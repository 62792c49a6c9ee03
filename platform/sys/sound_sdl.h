// Audio through SDL2: 16-bit mono samples queued to the default device, and
// the program's tones played through it. Optional: where no device opens, the
// caller goes on without sound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace plat {

// A place that plays 16-bit mono samples; the real one is SDL2's default
// device, tests hand in a recording one.
class IPcmOutput {
public:
    virtual ~IPcmOutput() = default;
    // Queues the samples behind what is still playing.
    virtual bool Play(const std::int16_t* samples, std::size_t count, int sampleRate) = 0;
    virtual void Stop() = 0;
    virtual bool Playing() = 0;
};

// The default audio device, or null when SDL2 finds none.
std::unique_ptr<IPcmOutput> OpenSdlAudio();

// The samples of a tone: a sine of `hertz` for `millis`, with short ramps at
// both ends so that it does not click.
std::vector<std::int16_t> ToneSamples(int hertz, int millis, int sampleRate);

// Makes the program's sounds play on the default device as well as being
// recorded; false (sounds only recorded) when there is no device.
bool UseSdlSoundOutput();

}  // namespace plat
