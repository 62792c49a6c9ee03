/*
 * Carries window messages between programs of one user over Unix stream sockets in a private
 * folder. On the receiving side a listener thread takes one connection at a time, checks the peer
 * and the request, hands the message to its window and sends the result back. On the sending side
 * Exchange opens a connection for each message and waits for that answer. OutsideWindow sits on
 * top and uses either a window of this process or a link. EncodeLinkMessage and Answer share one
 * fixed byte layout and must change together.
 */
#include "platform/sys/link.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <ctime>

#include "platform/core/files.h"
#include "platform/win/constants.h"
#include "platform/win/message.h"
#include "platform/win/window.h"

namespace plat {

namespace {

// Requests and answers start differently, so neither can be mistaken for the other.
constexpr char kRequestMagic[4] = {'T', 'A', 'V', 'L'};
constexpr char kAnswerMagic[4] = {'T', 'A', 'V', 'R'};
constexpr std::uint8_t kVersion = 1;
constexpr std::uint8_t kKindSend = 0;
constexpr std::uint8_t kKindPost = 1;
// Tells that the message was handed over, not that the window liked it; the window's own result
// travels separately.
constexpr std::uint32_t kDone = 0;
constexpr std::uint32_t kRefused = 1;
// A peer has this long to deliver its message; a slow or stuck one cannot
// hold the listener.
constexpr int kReadLimitMs = 2000;

// Writes the low byte first whatever the machine's order: 0x0102 in 2 bytes becomes 02 01.
void PutLe(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint64_t GetLe(const char* in, int bytes) {
    std::uint64_t value = 0;
    // Starts from the last byte, which is the highest: 02 01 gives 0x0102. Without the cast to
    // unsigned char, a byte of 0x80 or more could be sign-extended and set all the higher bits.
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(in[i]);
    return value;
}

// Milliseconds of the monotonic clock: the limits here are real time, not
// the platform clock that tests drive.
std::int64_t NowMs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Reads exactly `size` bytes before `deadline`; false on end, error or time.
bool ReadExactly(int fd, char* data, std::size_t size, std::int64_t deadline) {
    std::size_t got = 0;
    while (got < size) {
        // The time left is worked out anew each round, so a peer that sends a byte now and then
        // cannot stretch the limit, and a signal does not restart it.
        const std::int64_t left = deadline - NowMs();
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        const ssize_t n = ::recv(fd, data + got, size - got, 0);
        if (n < 0 && errno == EINTR) continue;
        // 0 means the peer closed before everything arrived, which counts as a failure just like
        // an error.
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // A send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a peer that
        // has gone into an error here; without it SIGPIPE could end the program.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// The kernel supplies the peer's user id, so the check does not depend on anything the peer sends.
bool PeerIsUs(int fd) {
    ucred cred{};
    socklen_t size = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && size == sizeof cred &&
           cred.uid == ::geteuid();
}

bool FillAddress(const std::string& path, sockaddr_un* address) {
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    // The path needs room for its closing zero, and a cut path would name a different socket, so
    // one that is too long is refused. An empty path, which is how LinkPath reports failure, stops
    // here as well.
    if (path.empty() || path.size() >= sizeof address->sun_path) return false;
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

// A connected socket to the link at `path`, -1 when no one of this user
// answers there.
int Connect(const std::string& path, int timeoutMs) {
    sockaddr_un address;
    if (!FillAddress(path, &address)) return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // Seconds and microseconds: 1500 ms become 1 and 500000.
    timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    // The caller checks the listener's user too, before a single byte of the message leaves. On
    // success the caller owns the socket and closes it.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || !PeerIsUs(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Every failure gives nullopt: text too long, no listener, a refusal or no answer in time. After a
// timeout the message may still have reached the window, so a repeat can deliver it twice.
std::optional<LRESULT> Exchange(std::string_view name, const LinkMessage& message, int timeoutMs) {
    if (message.text.size() > kLinkTextMax) return std::nullopt;
    const int fd = Connect(LinkPath(name), timeoutMs);
    if (fd < 0) return std::nullopt;
    std::optional<LRESULT> result;
    char answer[kLinkAnswerSize];
    if (WriteAll(fd, EncodeLinkMessage(message)) &&
        ReadExactly(fd, answer, sizeof answer, NowMs() + timeoutMs) &&
        std::memcmp(answer, kAnswerMagic, 4) == 0 && GetLe(answer + 4, 4) == kDone) {
        // Goes through a signed 64-bit value so that negative results survive: eight bytes of FF
        // come back as -1.
        result = static_cast<LRESULT>(static_cast<std::int64_t>(GetLe(answer + 8, 8)));
    }
    ::close(fd);
    return result;
}

}  // namespace

std::string LinkPath(std::string_view name) {
    if (name.empty() || name.size() > 32) return {};
    for (char c : name) {
        // Neither a slash nor a dot is allowed, so a name cannot lead out of the folder.
        // "editor-1" becomes link-editor-1 there, while "Editor" gives an empty path.
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return {};
    }
    const std::string folder = PrivateWorkFolder();
    if (folder.empty()) return {};
    return JoinPath(folder, "link-" + std::string(name));
}

// Offsets in the header: 0 magic, 4 version, 5 kind, 6 text size, 8 message, 12 zero, 16 wParam,
// 24 lParam. The text follows at 32.
std::string EncodeLinkMessage(const LinkMessage& message) {
    std::string out(kRequestMagic, 4);
    out += static_cast<char>(kVersion);
    out += static_cast<char>(message.post ? kKindPost : kKindSend);
    PutLe(out, message.text.size(), 2);
    PutLe(out, message.message, 4);
    // Answer refuses a request in which these four bytes are not zero.
    PutLe(out, 0, 4);
    PutLe(out, static_cast<std::uint64_t>(message.wParam), 8);
    PutLe(out, static_cast<std::uint64_t>(static_cast<std::int64_t>(message.lParam)), 8);
    out += message.text;
    return out;
}

// The thread works on this through a plain pointer, so it must outlive the thread; Stop joins
// before it frees it. Apart from the refusal count, the fields are set before the thread starts
// and then left alone.
struct LinkListener::State {
    std::string path;
    // Identifies the socket file this listener made, so that Stop can tell it from a later one at
    // the same path.
    ino_t inode = 0;
    int listenFd = -1;
    // A pipe that Stop writes to, as the thread otherwise waits without a time limit.
    int wake[2] = {-1, -1};
    HWND window = nullptr;
    LinkFilter accept;
    std::thread thread;
    // Atomic because the listener's thread counts while Refused may read from another.
    std::atomic<int> refused{0};

    void Serve();
    void Answer(int fd);
};

void LinkListener::State::Serve() {
    for (;;) {
        pollfd p[2] = {{listenFd, POLLIN, 0}, {wake[0], POLLIN, 0}};
        if (::poll(p, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Checked before the listening socket, so a stop goes ahead of connections that still
        // wait.
        if (p[1].revents) return;
        if (!(p[0].revents & POLLIN)) continue;
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Runs to its end before the next accept, so messages reach the window one after another
        // and a slow handler holds up the peers behind it.
        Answer(fd);
        ::close(fd);
    }
}

void LinkListener::State::Answer(int fd) {
    // A refusal has the same size as a proper answer, so the sender learns of it at once and need
    // not wait for its time to run out.
    auto refuse = [&] {
        ++refused;
        std::string answer(kAnswerMagic, 4);
        PutLe(answer, kRefused, 4);
        PutLe(answer, 0, 8);
        WriteAll(fd, answer);
    };
    // Another user's program gets nothing, not even a refusal.
    if (!PeerIsUs(fd)) {
        ++refused;
        return;
    }
    // One deadline for the header and the text together.
    const std::int64_t deadline = NowMs() + kReadLimitMs;
    // A peer that only looks whether someone answers closes at once.
    pollfd p{fd, POLLIN, 0};
    char first = 0;
    // MSG_PEEK leaves the byte in place for ReadExactly below. A result of 0 means the peer closed
    // without sending, as LinkAnswers does, and is not counted as a refusal.
    if (::poll(&p, 1, kReadLimitMs) == 1 && ::recv(fd, &first, 1, MSG_PEEK) == 0) return;
    char head[kLinkHeaderSize];
    if (!ReadExactly(fd, head, sizeof head, deadline)) return refuse();
    const std::size_t textSize = GetLe(head + 6, 2);
    // The whole header is checked, the text size included, before room is made for the text.
    if (std::memcmp(head, kRequestMagic, 4) != 0 || head[4] != kVersion ||
        (head[5] != kKindSend && head[5] != kKindPost) || GetLe(head + 12, 4) != 0 || textSize > kLinkTextMax)
        return refuse();
    LinkMessage message;
    message.post = head[5] == kKindPost;
    message.message = static_cast<UINT>(GetLe(head + 8, 4));
    message.wParam = static_cast<WPARAM>(GetLe(head + 16, 8));
    message.lParam = static_cast<LPARAM>(static_cast<std::int64_t>(GetLe(head + 24, 8)));
    message.text.resize(textSize);
    if (textSize > 0 && !ReadExactly(fd, message.text.data(), textSize, deadline)) return refuse();
    // A text goes only as the block of WM_COPYDATA, which can only be sent;
    // no other message may carry one.
    const bool copy = message.message == WM_COPYDATA;
    // A listener without a filter refuses everything. The filter runs last, on the listener's
    // thread, and sees the complete message with its text.
    if ((copy && message.post) || (!copy && !message.text.empty()) || !accept || !accept(message))
        return refuse();
    LRESULT result = 0;
    if (message.post) {
        // 1 or 0 tells the sender whether the message was queued; LinkPostMessage reads it that
        // way.
        result = ::PostMessage(window, message.message, message.wParam, message.lParam) ? 1 : 0;
    } else if (copy) {
        // The block points into `message.text`, which lives until SendMessage has returned. The
        // sender's wParam arrives as dwData, and its lParam is not passed on.
        COPYDATASTRUCT block;
        block.dwData = static_cast<ULONG_PTR>(message.wParam);
        block.cbData = static_cast<DWORD>(message.text.size());
        block.lpData = message.text.data();
        result = ::SendMessage(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&block));
    } else {
        result = ::SendMessage(window, message.message, message.wParam, message.lParam);
    }
    std::string answer(kAnswerMagic, 4);
    PutLe(answer, kDone, 4);
    PutLe(answer, static_cast<std::uint64_t>(static_cast<std::int64_t>(result)), 8);
    WriteAll(fd, answer);
}

LinkListener::LinkListener() = default;

LinkListener::~LinkListener() { Stop(); }

bool LinkListener::Start(std::string_view name, HWND window, LinkFilter accept) {
    // A second Start replaces the first: the old listener is gone even if the new one then fails.
    Stop();
    auto state = std::make_unique<State>();
    state->path = LinkPath(name);
    sockaddr_un address;
    // A name that still answers belongs to a running listener and is left alone. This must come
    // before the unlink below, which would take the name away from it.
    if (!window || !FillAddress(state->path, &address) || LinkAnswers(name)) return false;
    // What is left at the name is a socket of a program that ended; anything
    // else there is not ours to remove.
    struct stat st;
    // bind fails when the path exists, so a leftover socket has to go first. lstat looks at the
    // entry itself and does not follow a symbolic link.
    if (::lstat(state->path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode) || ::unlink(state->path.c_str()) != 0) return false;
    }
    state->listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (state->listenFd < 0) return false;
    // The folder is the user's alone; the socket is made private too before
    // anyone is listened to.
    if (::bind(state->listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(state->path.c_str(), 0600) != 0 || ::lstat(state->path.c_str(), &st) != 0 ||
        ::listen(state->listenFd, 8) != 0 || ::pipe2(state->wake, O_CLOEXEC) != 0) {
        ::close(state->listenFd);
        if (state->wake[0] >= 0) ::close(state->wake[0]);
        ::unlink(state->path.c_str());
        return false;
    }
    // Taken from the lstat after bind, so it is the inode of the new socket and not of the one
    // removed.
    state->inode = st.st_ino;
    state->window = window;
    state->accept = std::move(accept);
    // Moving the unique_ptr does not move the State, so this pointer stays valid for the thread.
    State* raw = state.get();
    state->thread = std::thread([raw] { raw->Serve(); });
    state_ = std::move(state);
    return true;
}

void LinkListener::Stop() {
    // Makes repeated calls harmless, the one from the destructor included.
    if (!state_) return;
    const char byte = 1;
    const ssize_t written = ::write(state_->wake[1], &byte, 1);
    (void)written;
    // Waits until an Answer in progress is done, and only then may the descriptors be closed. Stop
    // must not run on the listener's own thread, for instance from the filter, as a thread cannot
    // join itself.
    state_->thread.join();
    // Only the socket this listener made is removed: a later program may
    // have taken the name meanwhile.
    struct stat st;
    if (::lstat(state_->path.c_str(), &st) == 0 && st.st_ino == state_->inode) ::unlink(state_->path.c_str());
    ::close(state_->listenFd);
    ::close(state_->wake[0]);
    ::close(state_->wake[1]);
    state_.reset();
}

bool LinkListener::Listening() const { return state_ != nullptr; }

// The count belongs to the running listener: it is 0 again after Stop and starts anew with the
// next Start.
int LinkListener::Refused() const { return state_ ? state_->refused.load() : 0; }

// Connects and closes without sending anything, which Answer recognises as a mere look. A listener
// of another user counts as no answer.
bool LinkAnswers(std::string_view name) {
    const int fd = Connect(LinkPath(name), 1000);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// A text is accepted only with WM_COPYDATA; with any other message the listener refuses and the
// result is nullopt.
std::optional<LRESULT> LinkSendMessage(std::string_view name, UINT message, WPARAM wParam, LPARAM lParam,
                                       std::string_view text, int timeoutMs) {
    LinkMessage m;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.text.assign(text);
    return Exchange(name, m, timeoutMs);
}

bool LinkPostMessage(std::string_view name, UINT message, WPARAM wParam, LPARAM lParam, int timeoutMs) {
    LinkMessage m;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.post = true;
    const std::optional<LRESULT> queued = Exchange(name, m, timeoutMs);
    // False covers both a failed exchange and a listener that could not queue the message.
    return queued && *queued != 0;
}

OutsideWindow OutsideWindow::Linked(std::string link) {
    OutsideWindow window;
    window.link_ = std::move(link);
    return window;
}

OutsideWindow OutsideWindow::Find(const char* className, const char* windowName, std::string_view link) {
    // A window of this process is preferred and needs no socket. If neither it nor the link is
    // found, the result is empty, and sending to it gives 0.
    if (HWND local = ::FindWindow(className, windowName)) return OutsideWindow(local);
    if (LinkAnswers(link)) return Linked(std::string(link));
    return {};
}

LRESULT OutsideWindow::Send(UINT message, WPARAM wParam, LPARAM lParam) const {
    if (local_) return ::SendMessage(local_, message, wParam, lParam);
    if (link_.empty()) return 0;
    // A link that fails looks the same as a window that answered 0; call LinkSendMessage directly
    // where the difference matters.
    return LinkSendMessage(link_, message, wParam, lParam).value_or(0);
}

bool OutsideWindow::Post(UINT message, WPARAM wParam, LPARAM lParam) const {
    if (local_) return ::PostMessage(local_, message, wParam, lParam) != FALSE;
    return !link_.empty() && LinkPostMessage(link_, message, wParam, lParam);
}

bool OutsideWindow::Exists() const {
    if (local_) return ::IsWindow(local_) != FALSE;
    // For a link this opens a connection each time and tells that the listener answers, without
    // asking about its window.
    return !link_.empty() && LinkAnswers(link_);
}

void OutsideWindow::Quit() const {
    if (local_) {
        ::PostMessage(local_, WM_QUIT, 0, 0);
    } else if (!link_.empty()) {
        // Over a link the request is WM_CLOSE, which the other side's filter may refuse; the
        // outcome is not reported.
        LinkPostMessage(link_, WM_CLOSE, 0, 0);
    }
}

}  // namespace plat
