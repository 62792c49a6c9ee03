#include "tools/pinbridge/tests/brlapi_service.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace pin_test {

namespace {

// BrlAPI's packets: a header of the content's size and the packet type (each
// 32 bits, network order), then the content.
constexpr std::uint32_t kProtocolVersion = 8;
constexpr std::uint32_t kPacketVersion = 'v', kPacketAuth = 'a', kPacketDisplaySize = 's',
                        kPacketEnterTty = 't', kPacketLeaveTty = 'L', kPacketWrite = 'w',
                        kPacketAck = 'A', kPacketKey = 'k', kPacketException = 'E';
constexpr std::uint32_t kAuthNone = 'N';
constexpr std::uint32_t kWriteRegion = 0x02, kWriteText = 0x04, kWriteAnd = 0x08, kWriteOr = 0x10;

std::uint32_t Be32(const std::string& s, std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, s.data() + at, 4);
    return ntohl(v);
}

void Put32(std::string& s, std::uint32_t v) {
    v = htonl(v);
    s.append(reinterpret_cast<const char*>(&v), 4);
}

void SendPacket(int fd, std::uint32_t type, const std::string& content) {
    std::string p;
    Put32(p, static_cast<std::uint32_t>(content.size()));
    Put32(p, type);
    p += content;
    for (std::size_t sent = 0; sent < p.size();) {
        ssize_t n = send(fd, p.data() + sent, p.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

int Listen(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 4) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

ScriptedBrlapiService::ScriptedBrlapiService() = default;

ScriptedBrlapiService::~ScriptedBrlapiService() {
    if (thread_.joinable()) {
        Post([this] { stop_ = true; });
        thread_.join();
    }
    for (int fd : {listener_, client_, wake_[0], wake_[1]})
        if (fd >= 0) close(fd);
}

bool ScriptedBrlapiService::Start() {
    if (pipe2(wake_, O_CLOEXEC) != 0) return false;
    // BrlAPI's port is 4101 + the number after the colon.
    for (int n = 300 + getpid() % 20000, tries = 0; tries < 200 && listener_ < 0; ++n, ++tries) {
        listener_ = Listen(4101 + n);
        if (listener_ >= 0) {
            port_ = 4101 + n;
            host_ = "127.0.0.1:" + std::to_string(n);
        }
    }
    if (listener_ < 0) return false;
    thread_ = std::thread([this] { Run(); });
    return true;
}

void ScriptedBrlapiService::Post(std::function<void()> command) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        commands_.push_back(std::move(command));
    }
    char c = 1;
    (void)!write(wake_[1], &c, 1);
}

void ScriptedBrlapiService::SetSize(std::uint32_t cellsPerLine, std::uint32_t lines) {
    std::lock_guard<std::mutex> hold(lock_);
    cellsPerLine_ = cellsPerLine;
    lines_ = lines;
}

void ScriptedBrlapiService::SendException(std::uint32_t error, std::uint32_t packetType) {
    Post([this, error, packetType] {
        if (client_ < 0) return;
        std::string content;
        Put32(content, error);
        Put32(content, packetType);
        SendPacket(client_, kPacketException, content);
    });
}

void ScriptedBrlapiService::SendKey(std::uint64_t code) {
    Post([this, code] {
        if (client_ < 0) return;
        std::string content;
        Put32(content, static_cast<std::uint32_t>(code >> 32));
        Put32(content, static_cast<std::uint32_t>(code));
        SendPacket(client_, kPacketKey, content);
    });
}

void ScriptedBrlapiService::DropClient() {
    Post([this] {
        if (client_ >= 0) close(client_);
        client_ = -1;
    });
}

void ScriptedBrlapiService::GoAway() {
    Post([this] {
        if (client_ >= 0) close(client_);
        if (listener_ >= 0) close(listener_);
        client_ = listener_ = -1;
    });
    WaitFor([this] {
        std::lock_guard<std::mutex> hold(lock_);
        return commands_.empty();
    });
}

bool ScriptedBrlapiService::ComeBack() {
    bool listening = false;
    Post([this, &listening] {
        if (listener_ < 0) listener_ = Listen(port_);
        listening = listener_ >= 0;
    });
    WaitFor([this] {
        std::lock_guard<std::mutex> hold(lock_);
        return commands_.empty();
    });
    // The command ran on the service's thread before the queue emptied.
    std::lock_guard<std::mutex> hold(lock_);
    return listening;
}

int ScriptedBrlapiService::Connections() {
    std::lock_guard<std::mutex> hold(lock_);
    return connections_;
}

int ScriptedBrlapiService::TtysEntered() {
    std::lock_guard<std::mutex> hold(lock_);
    return ttys_;
}

std::vector<std::vector<std::uint8_t>> ScriptedBrlapiService::Lines() {
    std::lock_guard<std::mutex> hold(lock_);
    return written_;
}

bool ScriptedBrlapiService::WaitFor(const std::function<bool()>& done, int ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        usleep(2000);
    }
    return true;
}

void ScriptedBrlapiService::Run() {
    while (!stop_) {
        pollfd fds[3];
        nfds_t n = 0;
        fds[n++] = {wake_[0], POLLIN, 0};
        const int listening = listener_, serving = client_;
        if (listening >= 0) fds[n++] = {listening, POLLIN, 0};
        if (serving >= 0) fds[n++] = {serving, POLLIN, 0};
        if (poll(fds, n, 100) < 0) continue;
        for (nfds_t i = 0; i < n; ++i) {
            if (!fds[i].revents) continue;
            if (fds[i].fd == wake_[0]) {
                char buf[64];
                (void)!read(wake_[0], buf, sizeof buf);
                std::vector<std::function<void()>> commands;
                {
                    std::lock_guard<std::mutex> hold(lock_);
                    commands = commands_;
                }
                for (auto& c : commands) c();
                std::lock_guard<std::mutex> hold(lock_);
                commands_.erase(commands_.begin(),
                                commands_.begin() + static_cast<long>(commands.size()));
            } else if (fds[i].fd == listening && listening == listener_) {
                int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd < 0) continue;
                if (client_ >= 0) close(client_);  // one client at a time
                client_ = fd;
                pending_.clear();
                greeted_ = false;
                {
                    std::lock_guard<std::mutex> hold(lock_);
                    ++connections_;
                }
                std::string version;
                Put32(version, kProtocolVersion);
                SendPacket(client_, kPacketVersion, version);
            } else if (fds[i].fd == serving && serving == client_) {
                Serve(client_);
            }
        }
    }
}

void ScriptedBrlapiService::Serve(int client) {
    char buf[8192];
    ssize_t got = recv(client, buf, sizeof buf, 0);
    if (got <= 0) {
        close(client);
        client_ = -1;
        return;
    }
    pending_.append(buf, static_cast<std::size_t>(got));
    while (pending_.size() >= 8) {
        const std::uint32_t size = Be32(pending_, 0), type = Be32(pending_, 4);
        if (pending_.size() < 8 + size) return;
        const std::string content = pending_.substr(8, size);
        pending_.erase(0, 8 + size);
        if (type == kPacketVersion && !greeted_) {
            greeted_ = true;
            std::string auth;
            Put32(auth, kAuthNone);
            SendPacket(client, kPacketAuth, auth);
        } else if (type == kPacketDisplaySize) {
            std::string answer;
            {
                std::lock_guard<std::mutex> hold(lock_);
                Put32(answer, cellsPerLine_);
                Put32(answer, lines_);
            }
            SendPacket(client, kPacketDisplaySize, answer);
        } else if (type == kPacketEnterTty) {
            {
                std::lock_guard<std::mutex> hold(lock_);
                ++ttys_;
            }
            SendPacket(client, kPacketAck, "");
        } else if (type == kPacketWrite) {
            // flags, then the region, text, and-mask and or-mask (the dots).
            std::size_t at = 4;
            if (content.size() < 4) continue;
            const std::uint32_t flags = Be32(content, 0);
            std::uint32_t regionSize = 0;
            if ((flags & kWriteRegion) && content.size() >= at + 8) {
                // A negative size: the region's text is given as it is.
                regionSize = static_cast<std::uint32_t>(
                    std::abs(static_cast<std::int32_t>(Be32(content, at + 4))));
                at += 8;
            }
            if ((flags & kWriteText) && content.size() >= at + 4) at += 4 + Be32(content, at);
            if (flags & kWriteAnd) at += regionSize;
            if ((flags & kWriteOr) && content.size() >= at + regionSize) {
                std::lock_guard<std::mutex> hold(lock_);
                written_.emplace_back(content.begin() + static_cast<long>(at),
                                      content.begin() + static_cast<long>(at + regionSize));
            }
        } else if (type == kPacketLeaveTty || type != kPacketVersion) {
            SendPacket(client, kPacketAck, "");
        }
    }
}

}  // namespace pin_test
