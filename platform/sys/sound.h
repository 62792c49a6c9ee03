// Sounds: a program registers its short wave resources (tones), plays them at
// once or waiting for their end, and every play is recorded so that tests and
// the headless runner can read back which sound was made.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

struct Tone {
    Tone() = default;
    Tone(int h, int ms) : hertz(h), millis(ms) {}

    int hertz = 0;
    int millis = 0;
    // The wave's own samples (16-bit mono) when it was loaded from a file;
    // empty for a tone described only by pitch and length.
    std::vector<std::int16_t> samples;
    int sampleRate = 0;
};

// Reads a wave file (RIFF, PCM, 16-bit, mono) into `tone`; false, with
// `tone` untouched, for a missing, short or other kind of file.
bool LoadWaveFile(const std::string& path, Tone* tone);

struct SoundPlay {
    int resource = 0;
    bool wait = false;
};

// Registers (or replaces) the program's wave resource `id`.
void RegisterSoundResource(int id, Tone tone);

// Plays resource `id`; `wait` plays synchronously. Returns false (and records
// nothing) when the program has no such resource.
bool PlaySoundResource(int id, bool wait);

// Every sound played since the last clear, oldest first.
std::vector<SoundPlay> PlayedSounds();
void ClearPlayedSounds();

// Where a sound device exists, the front end hands in what plays the tone;
// without one, sounds are only recorded.
void SetSoundOutput(std::function<void(const Tone& tone, bool wait)> output);

}  // namespace plat
