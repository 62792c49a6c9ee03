// A second start of the staged program, in a process of its own, while the
// converter runs on the desk: it brings the running copy forward (with the
// version box for the version switch) and ends quietly.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>


#include "converter/app/tests/lom_desk.h"
#include "platform/testkit/runtime_folder.h"

extern char** environ;

namespace lom_test {
namespace {

struct SecondStartRun {
    int code = -1;
    std::string errors;
};

// Runs the staged converter with `args` to its end (at most 30 seconds).
SecondStartRun RunStagedLom(std::vector<std::string> args) {
    SecondStartRun run;
    const std::string program = std::string(TAV_STAGE_DIR) + "/lom";
    const std::string errors = plat::TempFolder() + "/second-start.err";
    std::vector<std::string> all = {program, "--headless"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The second start is heard through no speech service: a busy or stuck
    // one of the session would only hold it up.
    // The speech library keeps the text of its failed connection to the end,
    // which a leak-checking build would report as the program's exit status.
    std::vector<std::string> environment;
    std::string sanitizer = "ASAN_OPTIONS=detect_leaks=0";
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "ASAN_OPTIONS=", 13) == 0) {
            sanitizer = std::string(*e) + ":detect_leaks=0";
        } else if (std::strncmp(*e, "SPEECHD_ADDRESS=", 16) != 0) {
            environment.emplace_back(*e);
        }
    }
    environment.push_back(sanitizer);
    environment.push_back("SPEECHD_ADDRESS=unix_socket:" + plat::TempFolder() + "/no-speechd.sock");
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int status = 0;
    for (int waited = 0; ::waitpid(pid, &status, WNOHANG) == 0; ++waited) {
        if (waited > 1500) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return run;
        }
        ::usleep(20000);
    }
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.errors = ReadBytes(errors);
    return run;
}

// A text as the program writes it to standard error.
std::string Utf8Text(const char8_t* text) { return reinterpret_cast<const char*>(text); }

class SecondStart : public LomDesk {
protected:
    // Both copies meet in the test's runtime folder, never a running
    // converter of the user's.
    plat::testkit::PrivateRuntimeFolder runtime_;
    HWND Foreground() {
        HWND foreground = nullptr;
        desk_->OnUi([&] { foreground = ::GetForegroundWindow(); });
        return foreground;
    }
};

TEST_F(SecondStart, AnotherProcessBringsTheRunningCopyForwardAndEnds) {
    Start();
    HWND main = Main();
    ASSERT_TRUE(main);
    // Another window of the desktop is in front.
    HWND other = nullptr;
    desk_->OnUi([&] {
        other = ::CreateWindowEx(0, "Other", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 10, 10, nullptr, 0,
                                 [](HWND h, UINT m, WPARAM w, LPARAM l) { return ::DefWindowProc(h, m, w, l); });
        ::SetForegroundWindow(other);
    });
    desk_->RunUntilIdle();
    ASSERT_EQ(Foreground(), other);

    const SecondStartRun run = RunStagedLom({});
    EXPECT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(run.errors.find(Utf8Text(u8"すでに起動")), std::string::npos) << run.errors;
    desk_->RunUntilIdle();
    EXPECT_EQ(Foreground(), main) << "brought forward by the second start";
    EXPECT_TRUE(desk_->Running());
    desk_->OnUi([other] { ::DestroyWindow(other); });
}

TEST_F(SecondStart, TheVersionSwitchOpensTheVersionBoxInTheRunningCopy) {
    Start();
    ASSERT_TRUE(Main());
    const SecondStartRun run = RunStagedLom({"-V"});
    EXPECT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(run.errors.find(Utf8Text(u8"失敗")), std::string::npos) << run.errors;
    desk_->RunUntilIdle();
    EXPECT_TRUE(Dialog("ﾊﾞｰｼﾞｮﾝ情報")) << "the running copy shows its version";
}

// With the running copy's mutex held but no copy answering, the second start
// still says so.
TEST_F(SecondStart, WithNoCopyAnsweringTheSecondStartSaysSo) {
    plat::NamedMutex first;
    ASSERT_TRUE(first.Create(lom::kLomCaption));
    const SecondStartRun run = RunStagedLom({});
    EXPECT_NE(run.errors.find(Utf8Text(u8"すでに起動しています。")), std::string::npos) << run.errors;
}

}  // namespace
}  // namespace lom_test
