#include "platform/sys/sound.h"

#include <map>
#include <mutex>

namespace plat {

namespace {

std::mutex g_lock;
std::map<int, Tone> g_resources;
std::vector<SoundPlay> g_played;
std::function<void(const Tone&, bool)> g_output;

}  // namespace

void RegisterSoundResource(int id, Tone tone) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_resources[id] = tone;
}

bool PlaySoundResource(int id, bool wait) {
    std::function<void(const Tone&, bool)> output;
    Tone tone;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        auto it = g_resources.find(id);
        if (it == g_resources.end()) return false;
        tone = it->second;
        g_played.push_back(SoundPlay{id, wait});
        output = g_output;
    }
    // Played outside the lock: a synchronous tone may take its time.
    if (output) output(tone, wait);
    return true;
}

std::vector<SoundPlay> PlayedSounds() {
    std::lock_guard<std::mutex> lock(g_lock);
    return g_played;
}

void ClearPlayedSounds() {
    std::lock_guard<std::mutex> lock(g_lock);
    g_played.clear();
}

void SetSoundOutput(std::function<void(const Tone& tone, bool wait)> output) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_output = std::move(output);
}

}  // namespace plat
