// The desktop clipboard on a real X server started privately (Xvfb), with
// xclip as the program that copied: texts of every size come in whole,
// texts that are not UTF-8 are said to be unreadable (never replaced by the
// text of before), and the program's own copy is not read back. Skipped
// where Xvfb or xclip cannot run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/sjis.h"
#include "platform/frontend/frontend.h"
#include "platform/frontend/x11_clipboard.h"
#include "platform/sys/clipboard.h"
#include "platform/sys/global_memory.h"
#include "platform/win/win.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// The X libraries SDL loads for its window and unloads again keep a few
// blocks that no frame of ours holds; the leak check here is about ours.
#define SDL_LEAKS_IGNORED_BEGIN() __lsan_disable()
#define SDL_LEAKS_IGNORED_END() __lsan_enable()
#else
#define SDL_LEAKS_IGNORED_BEGIN()
#define SDL_LEAKS_IGNORED_END()
#endif

namespace {

// UTF-8 bytes: this file's plain literals are Shift-JIS.
std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Runs `argv` with `input` on its standard input; its exit status, or -1.
// Its output goes nowhere: xclip leaves a process behind that holds it.
int RunProgram(const std::vector<std::string>& argv, const std::string& input) {
    int in[2];
    if (pipe(in) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        close(in[1]);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(in[0]);
    signal(SIGPIPE, SIG_IGN);
    for (std::size_t sent = 0; sent < input.size();) {
        ssize_t n = write(in[1], input.data() + sent, input.size() - sent);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    close(in[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The window that holds the X clipboard now (0: none).
unsigned long ClipboardOwner(const std::string& display);

class DesktopClipboard : public ::testing::Test {
  protected:
    void SetUp() override {
        if (RunProgram({"sh", "-c", "command -v Xvfb && command -v xclip"}, "") != 0)
            GTEST_SKIP() << "Xvfb or xclip is not installed";
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        xvfb_ = fork();
        if (xvfb_ == 0) {
            close(fds[0]);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 2);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // The server writes the display number it chose once it listens.
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) GTEST_SKIP() << "Xvfb cannot start here";
        const char* was = std::getenv("DISPLAY");
        oldDisplay_ = was ? was : "";
        display_ = ":" + number;
        setenv("DISPLAY", display_.c_str(), 1);
        plat::ResetWindowSystem();
        plat::ResetClipboard();
    }
    void TearDown() override {
        if (xvfb_ > 0) {
            kill(xvfb_, SIGTERM);
            waitpid(xvfb_, nullptr, 0);
        }
        if (!display_.empty()) {
            if (oldDisplay_.empty())
                unsetenv("DISPLAY");
            else
                setenv("DISPLAY", oldDisplay_.c_str(), 1);
        }
        plat::ResetClipboard();
        plat::ResetWindowSystem();
    }
    // Another program copies `bytes` as UTF-8 text (xclip stays behind to
    // hand it over); returns once it holds the clipboard.
    void Copy(const std::string& bytes) {
        const unsigned long before = ClipboardOwner(display_);
        ASSERT_EQ(
            RunProgram({"xclip", "-selection", "clipboard", "-t", "UTF8_STRING", "-i"}, bytes), 0);
        for (int i = 0; i < 500 && ClipboardOwner(display_) == before; ++i) usleep(10000);
        ASSERT_NE(ClipboardOwner(display_), before) << "xclip did not take the clipboard";
    }
    pid_t xvfb_ = -1;
    std::string display_, oldDisplay_;
};

using plat::frontend::X11Clipboard;

TEST_F(DesktopClipboard, TheXClipboardIsReadWholeAndOnlyWhenItChanged) {
    X11Clipboard x11(display_.c_str());
    ASSERT_TRUE(x11.IsOpen());
    EXPECT_EQ(x11.Pull(1000, 3000).state, X11Clipboard::Read::kNoText);  // nobody copied yet

    const std::string big(10u << 20, 'a');  // handed over in pieces
    struct Case {
        std::string bytes;
        std::size_t limit;
        X11Clipboard::Read::State state;
    } cases[] = {
        {U8(u8"漢字かな"), 1000, X11Clipboard::Read::kText},
        {"\xFF\xFE ok", 1000,
         X11Clipboard::Read::kText},  // the bytes as given; the front end judges them
        {big, 64u << 20, X11Clipboard::Read::kText},
        {big, 1u << 20, X11Clipboard::Read::kTooLarge},
        {"short", 3, X11Clipboard::Read::kTooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 12) + " (" + std::to_string(c.bytes.size()) + " bytes)");
        Copy(c.bytes);
        X11Clipboard::Read read = x11.Pull(c.limit, 3000);
        EXPECT_EQ(read.state, c.state);
        if (c.state == X11Clipboard::Read::kText) {
            EXPECT_TRUE(read.bytes == c.bytes);
        }
        // Nothing changed hands: nothing is read again.
        EXPECT_EQ(x11.Pull(c.limit, 3000).state, X11Clipboard::Read::kUnchanged);
    }
}

// Through the front end: the program's clipboard follows the desktop's.
TEST_F(DesktopClipboard, TheProgramsClipboardNeverKeepsTextTheDesktopReplaced) {
    HWND frame = CreateWindowEx(0, "Frame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                                200, nullptr, 0, DefWindowProc);
    SDL_LEAKS_IGNORED_BEGIN();
    plat::frontend::Frontend fe;
    plat::frontend::Options o;
    std::string error;
    const bool opened = fe.Open(frame, o, &error);
    SDL_LEAKS_IGNORED_END();
    ASSERT_TRUE(opened) << error;
    auto unicode = [&]() -> std::optional<std::u16string> {
        if (!plat::OpenClipboard(frame)) return std::u16string(u"(not opened)");
        plat::HGLOBAL block = plat::GetClipboardData(CF_UNICODETEXT);
        std::optional<std::u16string> text;
        if (block) {
            const auto* p = static_cast<const char16_t*>(plat::GlobalLock(block));
            text = std::u16string(p);
            plat::GlobalUnlock(block);
        }
        plat::CloseClipboard();
        return text;
    };

    Copy(U8(u8"漢字"));
    EXPECT_EQ(unicode(), std::optional<std::u16string>(u"漢字"));
    struct Case {
        const char* why;
        std::string bytes;
    } unreadable[] = {
        {"not UTF-8", "\x8A\xBF\x8E\x9A"},  // Shift-JIS bytes
        {"an encoded surrogate",
         "a\xED\xA0\x80"
         "b"},  // half of a pair, as UTF-8
    };
    for (const Case& c : unreadable) {
        SCOPED_TRACE(c.why);
        Copy(U8(u8"漢字"));
        EXPECT_EQ(unicode(), std::optional<std::u16string>(u"漢字"));
        Copy(c.bytes);
        EXPECT_EQ(unicode(), std::nullopt);  // never the text of before
        EXPECT_EQ(plat::DesktopTextProblem(), plat::DesktopText::kUnreadable);
        EXPECT_FALSE(plat::IsClipboardFormatAvailable(CF_TEXT));
    }

    // A large text comes in whole.
    std::string big;
    for (int i = 0; i < (10 << 20) / 3; ++i) big += U8(u8"あ");
    Copy(big);
    std::optional<std::u16string> got = unicode();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->size(), big.size() / 3);
    EXPECT_EQ(plat::DesktopTextProblem(), plat::DesktopText::kUnchanged);

    // The program's own copy reaches the desktop and is not read back.
    ASSERT_TRUE(plat::OpenClipboard(frame));
    plat::EmptyClipboard();
    const std::u16string mine = u"点字";
    plat::HGLOBAL h =
        plat::GlobalAlloc(plat::GMEM_MOVEABLE | plat::GMEM_ZEROINIT, 2 * mine.size() + 2);
    std::memcpy(plat::GlobalLock(h), mine.data(), 2 * mine.size());
    plat::GlobalUnlock(h);
    plat::SetClipboardData(CF_UNICODETEXT, h);
    plat::CloseClipboard();
    // xclip asks SDL's window for it: the window answers from its own loop.
    std::string pasted;
    for (int i = 0; i < 50 && pasted.empty(); ++i) {
        int status = -1;
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        pid_t pid = fork();
        if (pid == 0) {
            dup2(out[1], 1);
            execlp("xclip", "xclip", "-selection", "clipboard", "-t", "UTF8_STRING", "-o",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        fcntl(out[0], F_SETFL, O_NONBLOCK);
        std::string got2;
        for (int k = 0; k < 200; ++k) {
            fe.Pump(10);
            char buf[256];
            ssize_t n;
            while ((n = read(out[0], buf, sizeof buf)) > 0)
                got2.append(buf, static_cast<std::size_t>(n));
            if (waitpid(pid, &status, WNOHANG) == pid) break;
        }
        close(out[0]);
        pasted = got2;
    }
    EXPECT_EQ(pasted, U8(u8"点字"));
    EXPECT_EQ(unicode(), std::optional<std::u16string>(mine));
    SDL_LEAKS_IGNORED_BEGIN();
    fe.Close();
    SDL_LEAKS_IGNORED_END();
}

}  // namespace

// Last, so that the X headers' names touch nothing above.
#include <X11/Xlib.h>

namespace {

unsigned long ClipboardOwner(const std::string& display) {
    Display* dpy = XOpenDisplay(display.c_str());
    if (!dpy) return 0;
    const unsigned long owner = XGetSelectionOwner(dpy, XInternAtom(dpy, "CLIPBOARD", False));
    XCloseDisplay(dpy);
    return owner;
}

}  // namespace
