#include "platform/sys/process.h"

#include <spawn.h>
#include <unistd.h>

#include <map>
#include <mutex>

extern char** environ;

namespace plat {

namespace {

struct FakeProgram {
    std::function<bool(int, std::string*)> start;
    int starts = 0;
    std::string failure;  // why the last start failed
};

std::mutex g_lock;
std::map<std::string, FakeProgram, std::less<>>& Fakes() {
    static std::map<std::string, FakeProgram, std::less<>> fakes;
    return fakes;
}

}  // namespace

std::string ProgramFilesFolder() { return "/opt"; }

bool ProgramFileExists(std::string_view path) {
    {
        std::lock_guard<std::mutex> lock(g_lock);
        if (Fakes().find(path) != Fakes().end()) return true;
    }
    std::string p(path);
    return access(p.c_str(), X_OK) == 0;
}

bool StartProgram(std::string_view path, int showCommand) {
    if (path.empty() || path.front() != '/') return false;
    std::function<bool(int, std::string*)> start;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        auto it = Fakes().find(path);
        if (it != Fakes().end()) {
            ++it->second.starts;
            it->second.failure.clear();
            start = it->second.start;
        }
    }
    if (start) {
        std::string why;
        const bool started = start(showCommand, &why);
        std::lock_guard<std::mutex> lock(g_lock);
        auto it = Fakes().find(path);
        if (it != Fakes().end()) it->second.failure = started ? std::string() : why;
        return started;
    }
    std::string p(path);
    char* argv[] = {p.data(), nullptr};
    pid_t pid = 0;
    // The program outlives the editor; it is never waited for or stopped.
    return posix_spawn(&pid, p.c_str(), nullptr, nullptr, argv, environ) == 0;
}

void RegisterFakeProgram(std::string path, std::function<bool(int)> start) {
    RegisterFakeProgramWithReason(std::move(path), [start = std::move(start)](int show, std::string*) {
        return start(show);
    });
}

void RegisterFakeProgramWithReason(std::string path, std::function<bool(int, std::string*)> start) {
    std::lock_guard<std::mutex> lock(g_lock);
    Fakes()[std::move(path)] = FakeProgram{std::move(start), 0, {}};
}

std::string ProgramStartFailure(std::string_view path) {
    std::lock_guard<std::mutex> lock(g_lock);
    auto it = Fakes().find(path);
    return it == Fakes().end() ? std::string() : it->second.failure;
}

void UnregisterFakeProgram(std::string_view path) {
    std::lock_guard<std::mutex> lock(g_lock);
    auto it = Fakes().find(path);
    if (it != Fakes().end()) Fakes().erase(it);
}

int FakeProgramStarts(std::string_view path) {
    std::lock_guard<std::mutex> lock(g_lock);
    auto it = Fakes().find(path);
    return it == Fakes().end() ? 0 : it->second.starts;
}

}  // namespace plat
