// The editor program: the application object's start-up, then its message
// loop with the window on the screen (or none with --headless).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "editor/app/resources.h"
#include "editor/app/tav_app.h"
#include "editor/dialogs/voiced_dialogs.h"
#include "editor/speech/pin_messages.h"
#include "platform/afx/msgbox.h"
#include "platform/core/files.h"
#include "platform/core/sjis.h"
#include "platform/frontend/frontend.h"
#include "platform/win/message.h"
#include "tools/pinbridge/pin_bridge.h"

namespace {

// Until the window is on the screen a box has no one to see it: its text goes
// to standard error and it takes its default answer.
int BoxBeforeWindow(HWND, const char* text, const char* caption, UINT type) {
    const std::string utf8 = plat::Cp932ToUtf8(text ? text : "").value_or(text ? text : "");
    const std::string head = plat::Cp932ToUtf8(caption ? caption : "").value_or("");
    std::fprintf(stderr, "%s%s%s\n", head.c_str(), head.empty() ? "" : ": ", utf8.c_str());
    return AfxDefaultMessageBoxAnswer(type);
}

// Runs a tool of the desktop's on a folder, if it is installed, and waits
// for it; its output is not the user's business.
void RunTool(const char* tool, const std::string& folder) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char* args[] = {const_cast<char*>(tool), const_cast<char*>(folder.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, tool, &actions, nullptr, args, environ) == 0) waitpid(pid, nullptr, 0);
    posix_spawn_file_actions_destroy(&actions);
}

// After the document type was registered anew, the desktop's caches learn it.
void UpdateDesktopCaches(const std::string& dataFolder, bool typesChanged, bool entriesChanged) {
    if (typesChanged) RunTool("update-mime-database", plat::JoinPath(dataFolder, "mime"));
    if (entriesChanged) RunTool("update-desktop-database", plat::JoinPath(dataFolder, "applications"));
}

}  // namespace

int main(int argc, char** argv) {
    const bool headless = plat::frontend::TakeHeadless(&argc, argv);
    if (!headless && !plat::frontend::HaveDisplay()) {
        std::fprintf(stderr, "%s\n", plat::frontend::NoDisplayMessage(argc > 0 ? argv[0] : "tav").c_str());
        return 1;
    }
    CTavApp& app = theApp;
    // The shell names files in UTF-8; the program's names are Shift-JIS.
    for (int i = 1; i < argc; ++i) app.m_args.push_back(plat::Utf8ToCp932(argv[i]).value_or(argv[i]));
    SetShellTypesNotifier(UpdateDesktopCaches);

    app.m_bRealBoxes = 0;
    // No maker's display driver is installed on Linux: the bridge to brltty
    // stands where the editor looks for the driver in its own folder (one in
    // the maker's folder still comes first). Without brltty it does not start
    // and the editor runs without a display.
    pinbridge::InstallBridgeAt(plat::JoinPath(plat::ProgramFolder(), kPinDriverFile));
    RegisterVoicedDialogs();
    AfxSetMessageBoxProvider(BoxBeforeWindow);
    if (!app.InitInstance()) {
        app.ExitInstance();
        return 1;
    }
    UseRealMessageBoxes();
    plat::frontend::Frontend frontend;
    plat::frontend::Options options;
    options.headless = headless;
    std::string error;
    if (!frontend.Open(app.m_pMainWnd->m_hWnd, options, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        app.m_pMainWnd->DestroyWindow();
        app.ExitInstance();
        return 1;
    }
    // The front end has taken over the thread's waits for messages: the
    // application's loop, modal dialogs and menus show the window.
    const int code = app.Run();
    frontend.Close();
    return code;
}
