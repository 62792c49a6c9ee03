// Update: run from the folder of an update package; "-S" (or "/S") runs it
// silently, without a window.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "platform/afx/msgbox.h"
#include "platform/frontend/frontend.h"
#include "tools/update/update_dialogs.h"

namespace {

// The program file's name: its information file is named after it.
std::string ProgramName(const char* argv0) {
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    std::string full = n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string(argv0 ? argv0 : "update");
    const std::size_t slash = full.find_last_of('/');
    return slash == std::string::npos ? full : full.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
    update::CUpdateApp app;
    app.m_strProgramName = ProgramName(argc > 0 ? argv[0] : nullptr);
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const bool silent = update::IsSilentSwitch(args);
    plat::frontend::Frontend frontend;
    if (!silent) {
        if (!plat::frontend::HaveDisplay()) {
            std::fprintf(stderr, "%s\n", plat::frontend::NoDisplayMessage(app.m_strProgramName).c_str());
            return update::kExitCancelled;
        }
        AfxUseMessageBoxDialogs();
        app.m_onMainWindow = [&frontend, &app](HWND dialog) {
            plat::frontend::Options options;
            options.program = app.m_strProgramName;
            std::string error;
            if (frontend.Open(dialog, options, &error)) return true;
            std::fprintf(stderr, "%s\n", error.c_str());
            return false;
        };
    }
    const int code = AfxWinMain(argc, argv);
    frontend.Close();
    return code;
}
