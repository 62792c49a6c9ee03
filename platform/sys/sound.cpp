#include "platform/sys/sound.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

namespace plat {

namespace {

// Built on first use: programs register their sounds from static constructors.
struct State {
    std::mutex lock;
    std::map<int, Tone> resources;
    std::vector<SoundPlay> played;
    std::function<void(const Tone&, bool)> output;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

bool LoadWaveFile(const std::string& path, Tone* tone) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u16 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8);
    };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return false;
    int rate = 0;
    bool format = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        std::string id = bytes.substr(at, 4);
        std::size_t size = u32(at + 4);
        std::size_t body = at + 8;
        if (size > bytes.size() - body) return false;  // a chunk running past the end
        if (id == "fmt ") {
            if (size < 16 || u16(body) != 1 || u16(body + 2) != 1 || u16(body + 14) != 16) return false;
            rate = static_cast<int>(u32(body + 4));
            format = rate > 0;
        } else if (id == "data") {
            if (!format) return false;
            Tone out;
            out.sampleRate = rate;
            out.samples.resize(size / 2);
            for (std::size_t i = 0; i < out.samples.size(); ++i)
                out.samples[i] = static_cast<std::int16_t>(u16(body + 2 * i));
            out.millis = static_cast<int>((out.samples.size() * 1000 + static_cast<std::size_t>(rate) / 2) /
                                          static_cast<std::size_t>(rate));
            *tone = std::move(out);
            return true;
        }
        at = body + size + (size & 1);
    }
    return false;
}

void RegisterSoundResource(int id, Tone tone) {
    std::lock_guard<std::mutex> lock(S().lock);
    S().resources[id] = tone;
}

bool PlaySoundResource(int id, bool wait) {
    std::function<void(const Tone&, bool)> output;
    Tone tone;
    {
        std::lock_guard<std::mutex> lock(S().lock);
        auto it = S().resources.find(id);
        if (it == S().resources.end()) return false;
        tone = it->second;
        S().played.push_back(SoundPlay{id, wait});
        output = S().output;
    }
    // Played outside the lock: a synchronous tone may take its time.
    if (output) output(tone, wait);
    return true;
}

std::vector<SoundPlay> PlayedSounds() {
    std::lock_guard<std::mutex> lock(S().lock);
    return S().played;
}

void ClearPlayedSounds() {
    std::lock_guard<std::mutex> lock(S().lock);
    S().played.clear();
}

void SetSoundOutput(std::function<void(const Tone& tone, bool wait)> output) {
    std::lock_guard<std::mutex> lock(S().lock);
    S().output = std::move(output);
}

}  // namespace plat
