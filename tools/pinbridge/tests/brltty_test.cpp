// The bridge against a real brltty started by the test: a virtual display on
// a private socket stands in for the device, BrlAPI listens on a private
// loopback port with a private key file. Skipped where brltty cannot start.
#include <fcntl.h>
#include <signal.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <thread>

#include "editor/speech/pin_link.h"
#include "editor/speech/tests/pin_fixture.h"
#include "platform/core/files.h"
#include "tools/pinbridge/brl_connection.h"
#include "tools/pinbridge/pin_bridge.h"

namespace pin_test {
namespace {

// Real seconds: brltty is a real process, so these waits are bounded, not
// driven by the platform clock.
double Seconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

class Brltty {
public:
    Brltty() {
        const char* base = std::getenv("TMPDIR");
        std::string t = std::string(base && *base ? base : "/tmp") + "/brltty-XXXXXX";
        std::vector<char> buf(t.begin(), t.end());
        buf.push_back('\0');
        char* made = mkdtemp(buf.data());
        dir = made ? made : "";
    }
    ~Brltty() {
        Stop();
        if (!dir.empty()) {
            std::string cmd = "rm -rf '" + dir + "'";
            (void)std::system(cmd.c_str());
        }
    }

    // Starts brltty and connects as its display; a reason when it cannot.
    std::string Start(int cells) {
        if (access("/usr/sbin/brltty", X_OK) != 0 && access("/usr/bin/brltty", X_OK) != 0) {
            return "brltty is not installed";
        }
        if (dir.empty()) return "no temporary folder";
        keyFile = dir + "/brlapi.key";
        int fd = open(keyFile.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
        if (fd < 0) return "cannot write the key file";
        std::string key = "tav-test-key-" + std::to_string(getpid()) + "-" + std::to_string(time(nullptr));
        bool wrote = write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
        close(fd);
        if (!wrote) return "cannot write the key file";
        // BrlAPI's port is 4101 + the number after the colon.
        host = "127.0.0.1:" + std::to_string(100 + getpid() % 20000);
        return Launch(cells);
    }

    // Ends brltty (as a user stopping the service does) and the display.
    void Stop() {
        if (display >= 0) close(display);
        display = -1;
        pending.clear();
        if (pid > 0) {
            kill(pid, SIGTERM);
            for (int i = 0; i < 200; ++i) {
                if (waitpid(pid, nullptr, WNOHANG) == pid) {
                    pid = -1;
                    break;
                }
                usleep(10000);
            }
            if (pid > 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
        pid = -1;
    }

    // Starts brltty again as it was, with a display of `cells`.
    std::string Launch(int cells) {
        std::string socketPath = dir + "/display.sock";
        std::string api = "host=" + host + ",auth=keyfile:" + keyFile;
        std::string device = "server:" + socketPath;
        std::string pidFile = dir + "/pid";
        std::string logFile = dir + "/log";
        unlink(socketPath.c_str());
        pid = fork();
        if (pid < 0) return "fork failed";
        if (pid == 0) {
            int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            const char* program = access("/usr/sbin/brltty", X_OK) == 0 ? "/usr/sbin/brltty" : "/usr/bin/brltty";
            execl(program, "brltty", "-n", "-q", "-f", "/dev/null", "-b", "vr", "-d", device.c_str(),
                  "-x", "no", "-s", "no", "-A", api.c_str(), "-W", dir.c_str(), "-U", dir.c_str(),
                  "-P", pidFile.c_str(), "-L", logFile.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        double until = Seconds() + 5;
        while (Seconds() < until) {
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                pid = -1;
                return "brltty ended at start";
            }
            display = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socketPath.c_str());
            if (connect(display, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) break;
            close(display);
            display = -1;
            usleep(20000);
        }
        if (display < 0) return "brltty's virtual display did not come up";
        fcntl(display, F_SETFL, O_NONBLOCK);
        Say("cells " + std::to_string(cells));
        return "";
    }

    void Say(const std::string& line) {
        std::string l = line + "\n";
        (void)write(display, l.data(), l.size());
    }

    // The lines the driver sent to the display since the last call.
    std::vector<std::string> Lines() {
        char buf[4096];
        ssize_t n;
        while ((n = read(display, buf, sizeof buf)) > 0) pending.append(buf, static_cast<std::size_t>(n));
        std::vector<std::string> out;
        std::size_t nl;
        while ((nl = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, nl);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            out.push_back(line);
            pending.erase(0, nl + 1);
        }
        return out;
    }

    std::string dir, keyFile, host, pending;
    pid_t pid = -1;
    int display = -1;
};

class BrlttyTest : public PinTest {
protected:
    void SetUp() override {
        PinTest::SetUp();
        plat::SetProgramFolder(StageDir());
    }
    void TearDown() override {
        link.Term();
        bridge.reset();
        unsetenv("BRLAPI_HOST");
        unsetenv("BRLAPI_AUTH");
        plat::SetProgramFolder("");
        PinTest::TearDown();
    }
    // Starts brltty with a 40-cell display and the bridge on it; why not,
    // when it cannot.
    std::string StartBridgeOn(Brltty& brltty) {
        std::string reason = brltty.Start(40);
        if (!reason.empty()) return "brltty cannot start here: " + reason;
        setenv("BRLAPI_HOST", brltty.host.c_str(), 1);
        setenv("BRLAPI_AUTH", brltty.keyFile.c_str(), 1);
        // brltty opens its API once the display is there.
        const double until = Seconds() + 15;
        while (!bridge && Seconds() < until) {
            auto candidate = std::make_unique<pinbridge::PinBridge>(pinbridge::MakeBrlapiConnection(3000));
            if (candidate->Start(0)) {
                bridge = std::move(candidate);
            } else {
                usleep(50000);
            }
        }
        return bridge ? "" : "brltty's API did not take the bridge";
    }
    CPinLink link;
    std::unique_ptr<pinbridge::PinBridge> bridge;
};

TEST_F(BrlttyTest, TheCursorLineReachesBrlttyAndARoutingKeyComesBack) {
    Brltty brltty;
    std::string reason = StartBridgeOn(brltty);
    if (!reason.empty()) GTEST_SKIP() << reason;

    RecordingClient main;
    ASSERT_TRUE(link.Init(main.hwnd, 9, 0, 1, 9600));
    EXPECT_EQ(link.ConnectedModel(), 29);  // the 40-cell model of the packet family
    link.SetClient(main.hwnd);
    main.onReceive = [&](BYTE b) { link.OnReceive(b, 0, 0); };

    // ｶｲ: ⠡⠃ (dots 1 6, dots 1 2).
    link.ShowText("\xB6\xB2", 0, 0, 0);
    bool shown = false;
    std::vector<std::string> seen;
    double until = Seconds() + 5;
    while (!shown && Seconds() < until) {
        for (const std::string& line : brltty.Lines()) {
            seen.push_back(line);
            std::string compact;
            for (char c : line) {
                if (c != ' ' && c != '\t') compact += c;
            }
            if (compact.rfind("Braille\"16|12|", 0) == 0 || compact == "Braille\"16|12\"") shown = true;
        }
        if (!shown) usleep(20000);
    }
    std::string all;
    for (const std::string& s : seen) all += s + " / ";
    EXPECT_TRUE(shown) << all;

    // The virtual display's routing key 4 reaches BrlAPI as cell 4 counted
    // from 0, the fifth cell: the cursor goes to position 4.
    brltty.Say("Route 4");
    std::vector<std::string> got;
    until = Seconds() + 5;
    while (got.empty() && Seconds() < until) {
        bridge->PollKeys();
        got = main.Take();
        if (got.empty()) usleep(20000);
    }
    EXPECT_EQ(got, std::vector<std::string>{"K A7 4"});
}

// A transfer on the display's port: brltty closes its driver (the virtual
// display is let go) and opens it again afterwards.
TEST_F(BrlttyTest, ALentPortClosesBrlttysDriverUntilItIsTakenBack) {
    Brltty brltty;
    std::string reason = StartBridgeOn(brltty);
    if (!reason.empty()) GTEST_SKIP() << reason;
    double until = 0;
    brltty.Lines();
    // The test plays the display meanwhile: the request is made on a thread
    // of its own, as the editor's transfer makes it.
    std::atomic<int> answer{-1};
    HWND driver = bridge->Window();
    std::thread lend([&] { answer = static_cast<int>(SendMessage(driver, WM_PIN_SUSPEND, 1, 0)); });
    // The driver lets go of its device: the virtual display's line ends.
    bool closed = false;
    char byte;
    until = Seconds() + 5;
    while (!closed && Seconds() < until) {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        ssize_t n = read(brltty.display, &byte, 1);
        closed = n == 0 || (n < 0 && errno != EAGAIN);
        if (!closed) usleep(20000);
    }
    lend.join();
    EXPECT_TRUE(closed);
    EXPECT_EQ(answer.load(), 1);
    // Taken back: brltty opens its driver again, which waits for the virtual
    // display (played on a thread of its own) as it would for a device.
    close(brltty.display);
    brltty.display = -1;
    std::atomic<int> reconnected{-1};
    std::thread device([&] {
        const double end = Seconds() + 10;
        while (reconnected < 0 && Seconds() < end) {
            int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s/display.sock", brltty.dir.c_str());
            if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
                const std::string cells = "cells 40\n";
                (void)write(fd, cells.data(), cells.size());
                reconnected = fd;
            } else {
                close(fd);
                usleep(20000);
            }
        }
    });
    EXPECT_EQ(SendMessage(driver, WM_PIN_SUSPEND, 0, 0), 1);
    device.join();
    brltty.display = reconnected;
    EXPECT_GE(brltty.display, 0);
}

// Whether brltty's virtual display shows a line beginning with the cells
// `dots` ("16|12": dots 1 6, dots 1 2) within `seconds`; the lines seen are
// kept in `seen`.
bool WaitShown(Brltty& brltty, const std::string& dots, double seconds, std::string* seen,
               const std::function<void()>& meanwhile = {}, int cells = 0) {
    double until = Seconds() + seconds;
    while (Seconds() < until) {
        if (meanwhile) meanwhile();
        for (const std::string& line : brltty.Lines()) {
            *seen += line + " / ";
            std::string compact;
            for (char c : line) {
                if (c != ' ' && c != '\t') compact += c;
            }
            const std::string head = "Braille\"" + dots;
            const bool width = cells == 0 || std::count(line.begin(), line.end(), '|') + 1 == cells;
            if ((compact.rfind(head + "|", 0) == 0 || compact == head + "\"") && width) return true;
        }
        usleep(20000);
    }
    return false;
}

// brltty stopped while the editor runs (a user restarting the service): the
// next display writes once raised SIGPIPE, and the display stayed dead after
// brltty came back. Now the bridge waits for it and shows the line again; a
// display brltty then resizes keeps its lines.
TEST_F(BrlttyTest, BrlttyStoppedAndStartedAgainGetsTheDisplayBack) {
    Brltty brltty;
    std::string reason = StartBridgeOn(brltty);
    if (!reason.empty()) GTEST_SKIP() << reason;
    struct sigaction dflt{}, old{};
    dflt.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &dflt, &old);

    RecordingClient main;
    ASSERT_TRUE(link.Init(main.hwnd, 9, 0, 1, 9600));
    std::string seen;
    link.ShowText("\xB6\xB2", 0, 0, 0);  // ｶｲ: ⠡⠃
    ASSERT_TRUE(WaitShown(brltty, "16|12", 5, &seen)) << seen;

    brltty.Stop();
    for (const char* text : {"\xB2", "\xB3", "\xB1"}) {  // ｲ ｳ ｱ
        link.ShowText(text, 0, 0, 0);
        usleep(50000);
    }
    bridge->PollKeys();
    EXPECT_FALSE(bridge->Connected());

    ASSERT_EQ(brltty.Launch(40), "");
    // The line shown last (ｱ: ⠁) comes back once brltty lets the bridge in.
    seen.clear();
    EXPECT_TRUE(WaitShown(brltty, "1", 20, &seen, [&] { bridge->PollKeys(); })) << seen;
    EXPECT_TRUE(bridge->Connected()) << bridge->LostReason();

    // brltty's display becomes 20 cells wide: brltty closes the API's
    // connections (and here does not let them in again until it is started
    // anew); the bridge keeps trying, and the display it gets then is 20
    // cells wide.
    brltty.Say("cells 20");
    bool flip = false;
    auto showAndPoll = [&] {
        bridge->PollKeys();
        // Lines that differ, so that each one is written out.
        link.ShowText((flip = !flip) ? "\xB6\xB2" : "\xB1", 0, 0, 0);
    };
    double until = Seconds() + 20;
    while (bridge->Connected() && Seconds() < until) {
        showAndPoll();
        usleep(20000);
    }
    EXPECT_FALSE(bridge->Connected());
    brltty.Stop();
    ASSERT_EQ(brltty.Launch(20), "");
    seen.clear();
    EXPECT_TRUE(WaitShown(brltty, "16|12", 20, &seen, showAndPoll, 20)) << seen;
    EXPECT_TRUE(bridge->Connected()) << bridge->LostReason();
    sigaction(SIGPIPE, &old, nullptr);
}

// A service that takes the connection and never answers: the editor is not
// held, and the connection left waiting is freed once the service goes.
TEST(BrlapiOpenTest, AServiceThatNeverAnswersIsLeftAndFreedWhenItGoes) {
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // BrlAPI's port is 4101 + the number after the colon.
    int number = -1;
    for (int n = 200 + getpid() % 20000, tries = 0; tries < 50 && number < 0; ++n, ++tries) {
        addr.sin_port = htons(static_cast<std::uint16_t>(4101 + n));
        if (bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) number = n;
    }
    ASSERT_GE(number, 0) << "no free loopback port";
    ASSERT_EQ(listen(listener, 4), 0);
    std::string host = "127.0.0.1:" + std::to_string(number);
    setenv("BRLAPI_HOST", host.c_str(), 1);
    setenv("BRLAPI_AUTH", "none", 1);

    int before = pinbridge::AbandonedBrlapiOpens();
    auto connection = pinbridge::MakeBrlapiConnection(200);
    pinbridge::BrlFailure why;
    double started = Seconds();
    bool opened = connection->Open(&why);
    double waited = Seconds() - started;
    if (why.text == "built without BrlAPI") {
        close(listener);
        GTEST_SKIP() << why.text;
    }
    EXPECT_FALSE(opened);
    EXPECT_EQ(why.kind, pinbridge::BrlFailure::kNoAnswer);
    EXPECT_EQ(why.text, "the braille display service does not answer");
    EXPECT_LT(waited, 2.0);
    EXPECT_EQ(pinbridge::AbandonedBrlapiOpens(), before + 1);

    // The service goes: the waiting open ends and frees its connection.
    int taken = accept(listener, nullptr, nullptr);
    if (taken >= 0) close(taken);
    close(listener);
    double until = Seconds() + 10;
    while (pinbridge::AbandonedBrlapiOpens() != before && Seconds() < until) usleep(10000);
    EXPECT_EQ(pinbridge::AbandonedBrlapiOpens(), before);
    unsetenv("BRLAPI_HOST");
    unsetenv("BRLAPI_AUTH");
}

}  // namespace
}  // namespace pin_test
