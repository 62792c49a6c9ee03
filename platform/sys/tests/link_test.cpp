// Window messages between programs over the user's local sockets: what goes
// through reaches the window on its own thread, and what is not a well-made
// message of the user's own programs never reaches it.
#include "platform/sys/link.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/testkit/runtime_folder.h"
#include "platform/win/tests/win_fixture.h"

namespace {

namespace fs = std::filesystem;

// The window procedure below answers both of these, so when kSecret gets no answer it is the
// listener's filter that stopped it, not the window.
constexpr UINT kAsk = WM_USER + 7;
constexpr UINT kSecret = WM_USER + 8;

// The window lives on the peer's thread and the tests run on another, so what the window saw
// crosses over through Note and SeenNow under one lock.
class LinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::ResetWindowSystem();
        // The folder comes before any listener starts, because the link's sockets are made inside
        // it.
        runtime_ = std::make_unique<plat::testkit::PrivateRuntimeFolder>();
        ASSERT_FALSE(runtime_->Folder().empty());
        peer_ = std::make_unique<wintest::Peer>();
        peer_->Run([this] {
            window_ = CreateWindowEx(0, "LinkTarget", "", 0, 0, 0, 10, 10, nullptr, 0,
                                     [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                                         if (m == WM_COPYDATA) {
                                             // The block is lent only while WM_COPYDATA is being
                                             // handled, so its text is copied here. The length
                                             // comes from cbData, and no terminator is needed.
                                             const auto* block = reinterpret_cast<const COPYDATASTRUCT*>(l);
                                             Note(m, block->dwData, 0,
                                                  std::string(static_cast<const char*>(block->lpData),
                                                              block->cbData));
                                             return 5;
                                         }
                                         if (m == kAsk || m == kSecret) {
                                             Note(m, w, l, {});
                                             // The answer depends on both parameters, so one lost
                                             // or changed on the way shows: 20 and 3 give 43, 0
                                             // and -9 give -9.
                                             return static_cast<LRESULT>(w * 2 + l);
                                         }
                                         return DefWindowProc(h, m, w, l);
                                     });
            // Taken inside Run, so it is the id of the thread that made the window; Note's ids are
            // compared with it.
            thread_ = GetCurrentThreadId();
        });
        ASSERT_TRUE(window_);
    }
    void TearDown() override {
        // The order matters. The listener goes first, as it delivers to the window; then the peer,
        // whose window procedure uses this fixture's lock and list; the folder goes last, once no
        // socket in it is in use. Left to the destructors, mu_ and seen_ would go before the
        // listener and the peer.
        listener_.Stop();
        peer_.reset();
        plat::ResetWindowSystem();
        runtime_.reset();
    }

    struct Seen {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        std::string text;
        DWORD thread;
    };
    void Note(UINT m, WPARAM w, LPARAM l, std::string text) {
        std::lock_guard<std::mutex> lock(mu_);
        // Runs on whichever thread the window procedure was called on, and records that thread's
        // id with the message.
        seen_.push_back({m, w, l, std::move(text), GetCurrentThreadId()});
    }
    std::vector<Seen> SeenNow() {
        // A posted message has no answer to wait for, so the peer is left to finish its work
        // before the list is read. This stays ahead of the lock: Note needs mu_ on the window's
        // thread, and waiting for that thread with the lock held could not end.
        peer_->Idle();
        std::lock_guard<std::mutex> lock(mu_);
        return seen_;
    }
    // The link takes kAsk and WM_COPYDATA, never kSecret.
    void Listen() {
        // A failed ASSERT here leaves only Listen, not the test that called it.
        ASSERT_TRUE(listener_.Start("target", window_, [](const plat::LinkMessage& m) {
            return m.message == kAsk || m.message == WM_COPYDATA;
        }));
    }
    // Writes raw bytes to the link and returns what came back.
    std::string Raw(const std::string& bytes, bool closeWriting = true) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = plat::LinkPath("target");
        // The address starts zeroed and the last byte is left out of the copy, so the path stays
        // terminated.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // With MSG_NOSIGNAL a listener that has already hung up makes send fail, instead of ending
        // the test program with SIGPIPE.
        EXPECT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
        // Closing only the writing half tells the listener that no more bytes will come, while its
        // answer can still be read.
        if (closeWriting) ::shutdown(fd, SHUT_WR);
        std::string answer;
        char buffer[64];
        // Reads until the listener closes its end or an error comes, so an answer that arrives in
        // pieces is still gathered whole.
        for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, n);
        ::close(fd);
        return answer;
    }

    std::unique_ptr<plat::testkit::PrivateRuntimeFolder> runtime_;
    std::unique_ptr<wintest::Peer> peer_;
    HWND window_ = nullptr;
    DWORD thread_ = 0;
    plat::LinkListener listener_;
    std::mutex mu_;
    std::vector<Seen> seen_;
};

TEST_F(LinkTest, MessagesReachTheWindowOnItsThreadWithTheirAnswers) {
    Listen();
    EXPECT_TRUE(plat::LinkAnswers("target"));
    EXPECT_FALSE(plat::LinkAnswers("nobody"));
    EXPECT_EQ(plat::LinkSendMessage("target", kAsk, 20, 3), LRESULT{43});
    EXPECT_EQ(plat::LinkSendMessage("target", kAsk, 0, -9), LRESULT{-9}) << "signed lParam";
    EXPECT_EQ(plat::LinkSendMessage("target", WM_COPYDATA, 7, 0, "パス"), LRESULT{5});
    EXPECT_TRUE(plat::LinkPostMessage("target", kAsk, 1, 1));
    const std::vector<Seen> seen = SeenNow();
    // Three sent and one posted, in the order they were made.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].message, kAsk);
    EXPECT_EQ(seen[0].wParam, 20u);
    EXPECT_EQ(seen[1].lParam, -9);
    EXPECT_EQ(seen[2].text, "パス");
    EXPECT_EQ(seen[2].wParam, 7u) << "wParam travels as the block's dwData";
    EXPECT_EQ(seen[3].wParam, 1u);
    for (const Seen& s : seen) EXPECT_EQ(s.thread, thread_) << "handled on the window's own thread";
    EXPECT_EQ(listener_.Refused(), 0);
}

// Every one of these is refused with the window untouched, and the link
// serves the next good message as before.
TEST_F(LinkTest, MalformedOrUnwantedMessagesAreRefusedWithoutHarm) {
    Listen();
    // Builds a frame with the library's own encoder. The cases below then spoil one byte of a good
    // frame, cut it short, or ask for something the link does not take, so each refusal has a
    // single cause.
    auto frame = [](UINT message, std::string text = {}, bool post = false) {
        plat::LinkMessage m;
        m.message = message;
        m.wParam = 1;
        m.text = std::move(text);
        m.post = post;
        return plat::EncodeLinkMessage(m);
    };
    std::string badMagic = frame(kAsk);
    badMagic[0] = 'X';
    std::string badVersion = frame(kAsk);
    badVersion[4] = 9;
    std::string badKind = frame(kAsk);
    badKind[5] = 2;
    std::string reserved = frame(kAsk);
    reserved[12] = 1;
    // The encoder does not hold to the limit itself, so this frame tests the listener's check; the
    // sender's own check is tried at the end of the test.
    std::string oversized = frame(WM_COPYDATA, std::string(plat::kLinkTextMax + 1, 'a'));
    std::string claimsMore = frame(WM_COPYDATA, "abc");
    // Raw closes its writing half after the 3 bytes, so the listener meets the end of the stream
    // where it expected 97 more.
    claimsMore[6] = 100;  // says 100 bytes of text, sends 3
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"not our magic", badMagic},
        {"another version", badVersion},
        {"unknown kind", badKind},
        {"reserved field set", reserved},
        {"text over the limit", oversized},
        {"text cut short", claimsMore},
        {"header cut short", frame(kAsk).substr(0, 20)},
        {"message the program does not take", frame(kSecret)},
        {"text on another message", frame(kAsk, "x")},
        {"WM_COPYDATA posted", frame(WM_COPYDATA, "x", true)},
        {"garbage", std::string(200, '\xff')},
    };
    int refused = 0;
    for (const Case& c : cases) {
        const std::string answer = Raw(c.bytes);
        // Fatal, since the lines after it index into the answer.
        ASSERT_EQ(answer.size(), plat::kLinkAnswerSize) << c.what;
        EXPECT_EQ(answer.substr(0, 4), "TAVR") << c.what;
        EXPECT_EQ(answer[4], 1) << c.what << ": refused";
        // The count must rise by exactly one for each case, so a refusal missed or counted twice
        // is caught at the case that caused it.
        EXPECT_EQ(listener_.Refused(), ++refused) << c.what;
    }
    EXPECT_TRUE(SeenNow().empty()) << "the window saw none of them";
    EXPECT_EQ(plat::LinkSendMessage("target", kAsk, 1, 1), LRESULT{3});
    // The window would have answered 3 to this, so a false result can only come from the link.
    EXPECT_FALSE(plat::LinkSendMessage("target", kSecret, 1, 1)) << "the library's sender is refused too";
    EXPECT_FALSE(plat::LinkSendMessage("target", WM_COPYDATA, 0, 0, std::string(plat::kLinkTextMax + 1, 'a')))
        << "an oversized text is not even sent";
}

TEST_F(LinkTest, TheSocketIsTheUsersAloneAndNamesStayInsideItsFolder) {
    Listen();
    const std::string path = plat::LinkPath("target");
    struct stat st;
    // lstat does not follow a symbolic link, so the check is on the path itself.
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(fs::path(path).parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u) << "the folder is private";
    // rfind with position 0 looks only at the start, so this asks whether the folder's path begins
    // with the runtime folder's.
    EXPECT_EQ(fs::path(path).parent_path().string().rfind(runtime_->Folder(), 0), 0u);
    // An empty name, path separators, a capital, a space, a newline and a name of 33 characters
    // each give an empty path.
    for (const char* bad : {"", "../x", "a/b", "Lom", "a b", "x\n", "012345678901234567890123456789012"})
        EXPECT_EQ(plat::LinkPath(bad), "") << bad;
    plat::LinkListener second;
    EXPECT_FALSE(second.Start("target", window_, {})) << "one program per name";
    listener_.Stop();
    EXPECT_FALSE(fs::exists(path)) << "the socket goes with its listener";
}

TEST_F(LinkTest, ASocketLeftBehindIsReplacedButOtherFilesAreNot) {
    Listen();
    const std::string path = plat::LinkPath("target");
    // A program that ended without closing: its socket stays, no one answers.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, plat::LinkPath("stale").c_str(), sizeof address.sun_path - 1);
    // bind leaves the socket file behind when the descriptor is closed, and as listen was not
    // called, a connection to it is refused.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    plat::LinkListener stale;
    EXPECT_TRUE(stale.Start("stale", window_, [](const plat::LinkMessage&) { return true; }));
    EXPECT_EQ(plat::LinkSendMessage("stale", kAsk, 2, 0), LRESULT{4});
    stale.Stop();
    // The temporary stream closes at the end of this statement, so the file is on disk before
    // Start looks at the name.
    std::ofstream(plat::LinkPath("plain")) << "mine";
    plat::LinkListener plain;
    EXPECT_FALSE(plain.Start("plain", window_, {}));
    EXPECT_TRUE(fs::is_regular_file(plat::LinkPath("plain")));
    (void)path;
}

// Another user's program: the private folder and socket keep it out, and
// when they are opened up the listener still refuses it by the kernel's
// account of the peer. Needs root to act as another user.
TEST_F(LinkTest, AnotherUsersProgramIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
    Listen();
    const std::string path = plat::LinkPath("target");
    const std::string folder = fs::path(path).parent_path().string();
    plat::LinkMessage ask;
    ask.message = kAsk;
    // Encoded before the fork, so the child has little to do but make system calls; other threads
    // of this program may hold locks that the child would find locked for good.
    const std::string frame = plat::EncodeLinkMessage(ask);
    // The child's exit: 0 connected and got no answer, 1 answered, 2 could
    // not connect.
    auto asAnotherUser = [&] {
        const pid_t pid = ::fork();
        if (pid == 0) {
            // The group is changed first, because after setuid the process no longer has the right
            // to change it. Exit 3 keeps a failure here apart from the three outcomes above.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(2);
            (void)::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
            char answer[64];
            ::_exit(::recv(fd, answer, sizeof answer, 0) > 0 ? 1 : 0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child ended by a signal gives -1, which matches none of the expected results.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(asAnotherUser(), 2) << "the private folder keeps it out";
    // Connecting needs search permission on both folders and write permission on the socket, so
    // all three are opened before the second try.
    ASSERT_EQ(::chmod(runtime_->Folder().c_str(), 0711), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0711), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    EXPECT_EQ(asAnotherUser(), 0) << "connected, but refused without an answer";
    // Only the second try counts: the first did not get as far as the listener.
    EXPECT_EQ(listener_.Refused(), 1);
    EXPECT_TRUE(SeenNow().empty());
    ::chmod(folder.c_str(), 0700);
    ::chmod(runtime_->Folder().c_str(), 0700);
    EXPECT_EQ(plat::LinkSendMessage("target", kAsk, 1, 0), LRESULT{2}) << "the user's own programs still are served";
}

// A peer that connects and says nothing holds the link only for a bounded
// time; the next program is served after it.
TEST_F(LinkTest, ASilentPeerDoesNotHoldTheLink) {
    Listen();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, plat::LinkPath("target").c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Too few bytes for a header, with the connection left open, so the listener sees neither a
    // whole message nor an end, and only its own time limit can free it.
    ASSERT_EQ(::send(fd, "TAV", 3, 0), 3);
    // The longer wait has to outlast the time the listener gives the silent peer. That peer is
    // closed only afterwards, since closing it sooner would free the link and prove nothing.
    EXPECT_EQ(plat::LinkSendMessage("target", kAsk, 5, 0, {}, 10000), LRESULT{10});
    ::close(fd);
}

}  // namespace
