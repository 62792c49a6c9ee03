#include "platform/sys/sound.h"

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
