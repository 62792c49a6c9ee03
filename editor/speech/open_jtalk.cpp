#include "editor/speech/open_jtalk.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/core/files.h"

namespace fs = std::filesystem;

std::vector<std::string> OpenJTalkVoiceFolders() {
    return {plat::JoinPath(plat::JoinPath(plat::JoinPath(plat::DataFolder(), "qor"), "tav"), "voices"),
            "/usr/share/hts-voice"};
}

namespace {

bool IsVoiceFile(const fs::path& p) {
    std::error_code ec;
    return p.extension() == ".htsvoice" && fs::is_regular_file(p, ec);
}

}  // namespace

OpenJTalkSetup FindOpenJTalk(const std::string& program, const std::string& dictionary) {
    OpenJTalkSetup setup;
    std::error_code ec;
    if (!program.empty() && program[0] == '/' && access(program.c_str(), X_OK) == 0) setup.program = program;
    if (!dictionary.empty() && dictionary[0] == '/' && fs::is_directory(dictionary, ec)) setup.dictionary = dictionary;
    if (const char* configured = std::getenv("TAV_HTSVOICE")) {
        if (configured[0] == '/' && IsVoiceFile(configured)) setup.voices.push_back(configured);
    }
    for (const std::string& folder : OpenJTalkVoiceFolders()) {
        if (!fs::is_directory(folder, ec)) continue;
        std::vector<std::string> found;
        for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (it.depth() > 1) it.disable_recursion_pending();
            if (IsVoiceFile(it->path())) found.push_back(it->path().string());
        }
        std::sort(found.begin(), found.end());
        setup.voices.insert(setup.voices.end(), found.begin(), found.end());
    }
    return setup;
}

namespace {

// A new empty file in the user's private work folder, made exclusively
// (mode 0600) with a random name ending in `suffix`; its path, or empty.
std::string NewPrivateFile(const std::string& suffix) {
    const std::string folder = plat::PrivateWorkFolder();
    if (folder.empty()) return {};
    std::string tmpl = plat::JoinPath(folder, "jtalk_XXXXXX" + suffix);
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = mkostemps(name.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0) return {};
    close(fd);
    return name.data();
}

}  // namespace

bool RenderOpenJTalk(const OpenJTalkSetup& setup, const OpenJTalkRequest& request, std::string* wave,
                     unsigned limitMs) {
    if (!wave || !setup.Installed() || request.voice.empty()) return false;
    // The text goes through a file of our own: it never reaches a command
    // line, so nothing in it can be taken as an option.
    const std::string input = NewPrivateFile(".txt");
    if (input.empty()) return false;
    const std::string out = NewPrivateFile(".wav");
    if (out.empty()) {
        unlink(input.c_str());
        return false;
    }
    int fd = open(input.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    bool wrote = fd >= 0 && plat::WriteAll(fd, request.text.data(), request.text.size());
    if (fd >= 0) close(fd);
    if (!wrote) {
        unlink(input.c_str());
        unlink(out.c_str());
        return false;
    }
    char speed[32], gain[32];
    std::snprintf(speed, sizeof speed, "%.2f", request.speed);
    std::snprintf(gain, sizeof gain, "%.1f", request.volumeDb);
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        execl(setup.program.c_str(), setup.program.c_str(), "-x", setup.dictionary.c_str(), "-m",
              request.voice.c_str(), "-r", speed, "-g", gain, "-ow", out.c_str(), input.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    bool ok = false;
    if (pid > 0) {
        int status = 0;
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        for (;;) {
            pid_t r = waitpid(pid, &status, WNOHANG);
            if (r == pid) {
                ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
                break;
            }
            if (r < 0) break;
            if (std::chrono::steady_clock::now() >= until) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    unlink(input.c_str());
    std::error_code ec;
    if (!ok || fs::file_size(out, ec) <= 44) {
        unlink(out.c_str());
        return false;
    }
    *wave = out;
    return true;
}
