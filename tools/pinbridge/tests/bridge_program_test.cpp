// The bridge program in a process of its own, on the scripted display
// service, told by the updater's own code to pause, resume and quit.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "editor/speech/pin_messages.h"
#include "platform/sys/link.h"
#include "platform/testkit/runtime_folder.h"
#include "platform/win/win.h"
#include "tools/pinbridge/tests/brlapi_service.h"
#include "tools/update/lookups.h"

extern char** environ;

namespace pin_test {
namespace {

class BridgeProgram : public ::testing::Test {
protected:
    void SetUp() override {
        plat::ResetWindowSystem();
        ASSERT_TRUE(service_.Start()) << "no free loopback port";
        // The driver's mutex and link are the test's alone.
        ASSERT_FALSE(runtime_.Folder().empty());
        ::setenv("BRLAPI_HOST", service_.Host().c_str(), 1);
        ::setenv("BRLAPI_AUTH", "none", 1);
    }
    void TearDown() override {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::unsetenv("BRLAPI_HOST");
        ::unsetenv("BRLAPI_AUTH");
        plat::ResetWindowSystem();
    }

    // Starts the staged bridge program and waits until it holds the display
    // and answers on its link.
    void StartBridgeProgram() {
        std::string program = std::string(TAV_STAGE_DIR) + "/pinbridge";
        char* argv[] = {program.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        ASSERT_EQ(posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_TRUE(service_.WaitFor([] { return plat::LinkAnswers(kPinDriverLink); }, 10000))
            << "the bridge program never answered on its link";
        ASSERT_TRUE(service_.WaitFor([&] { return service_.TtysEntered() == 1; }));
    }
    // Waits at most 10 s for the program to end; its exit code, -1 if not.
    int ExitCode() {
        int status = 0;
        const bool ended =
            service_.WaitFor([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, 10000);
        if (!ended) return -1;
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    plat::testkit::PrivateRuntimeFolder runtime_;
    ScriptedBrlapiService service_;
    pid_t pid_ = -1;
};

TEST_F(BridgeProgram, TheUpdaterPausesResumesAndEndsTheBridgeOfAnotherProcess) {
    StartBridgeProgram();
    const update::OutsideWindow driver = update::FindDisplayDriverWindow();
    ASSERT_TRUE(driver) << "found through its mutex and link";
    EXPECT_FALSE(driver.IsLocal());
    int major = 0, minor = 0;
    ASSERT_TRUE(update::GetDisplayDriverVersion(&major, &minor));
    EXPECT_TRUE(update::DriverVersionPausable(major, minor));

    auto wait = [this](const std::function<bool()>& done) { return service_.WaitFor(done, 10000); };
    update::PausedPrograms paused;
    EXPECT_FALSE(update::PauseOutsidePrograms(false, &paused, wait));
    EXPECT_EQ(paused.driver, driver) << "paused, to be resumed";
    // Paused, the bridge lets go of the service; resumed, it connects and
    // takes the display again.
    update::ResumeOutsidePrograms(false, &paused);
    EXPECT_FALSE(paused.driver);
    EXPECT_TRUE(service_.WaitFor([&] { return service_.Connections() == 2 && service_.TtysEntered() == 2; }))
        << "connections " << service_.Connections() << ", displays taken " << service_.TtysEntered();

    // The converter of another process asks for the display's port.
    EXPECT_NE(plat::LinkSendMessage(kPinDriverLink, WM_PIN_QUERY, 1, 0).value_or(0), 0);
    // What the driver does not take from other programs is refused.
    EXPECT_FALSE(plat::LinkSendMessage(kPinDriverLink, WM_PIN_OWNER, 0, 0));
    EXPECT_FALSE(plat::LinkSendMessage(kPinDriverLink, WM_PIN_CONTROL, kPinControlPause, 7));

    // An update that replaces the driver asks it to quit and waits for it.
    EXPECT_TRUE(update::PauseOutsidePrograms(true, &paused, wait));
    EXPECT_FALSE(paused.driver);
    EXPECT_EQ(ExitCode(), 0);
    EXPECT_FALSE(plat::LinkAnswers(kPinDriverLink));
    EXPECT_FALSE(update::FindDisplayDriverWindow());
}

}  // namespace
}  // namespace pin_test
