#include "platform/dev/serial_line.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

#include "platform/core/files.h"
#include "platform/sys/registry.h"
#include "platform/win/clock.h"

namespace plat {
namespace {

struct BaudEntry {
    long baud;
    speed_t speed;
};

// The rates the programs offer and termios can set.
constexpr BaudEntry kBauds[] = {
    {110, B110},       {300, B300},       {600, B600},       {1200, B1200},
    {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},
    {38400, B38400},   {57600, B57600},   {115200, B115200}, {230400, B230400},
    {460800, B460800}, {921600, B921600},
};

// How long one look at a stalled device lasts before the deadline is checked.
constexpr int kPollSliceMs = 10;

std::mutex g_configMu;
std::map<unsigned, std::string> g_configured;
SerialLineWrapper g_wrapper;

class TermiosLine final : public SerialLine {
public:
    explicit TermiosLine(int fd) : fd_(fd) {}
    ~TermiosLine() override { ::close(fd_); }

    bool Configure(const LineSettings& s) override {
        const BaudEntry* rate = nullptr;
        for (const BaudEntry& e : kBauds)
            if (e.baud == s.baud) rate = &e;
        if (!rate || s.dataBits < 5 || s.dataBits > 8 || (s.stopBits != 1 && s.stopBits != 2) ||
            !std::strchr("NEOMS", s.parity) || s.parity == 0) {
            errno = EINVAL;
            return false;
        }
        termios t{};
        if (::tcgetattr(fd_, &t) != 0) return false;
        ::cfmakeraw(&t);
        ::cfsetispeed(&t, rate->speed);
        ::cfsetospeed(&t, rate->speed);
        static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
        t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
        t.c_cflag |= kSizes[s.dataBits - 5] | CREAD | CLOCAL;
        if (s.stopBits == 2) t.c_cflag |= CSTOPB;
        switch (s.parity) {
            case 'E': t.c_cflag |= PARENB; break;
            case 'O': t.c_cflag |= PARENB | PARODD; break;
            case 'M': t.c_cflag |= PARENB | PARODD | CMSPAR; break;
            case 'S': t.c_cflag |= PARENB | CMSPAR; break;
            default: break;
        }
        t.c_iflag &= ~(IXON | IXOFF | IXANY);
        if (s.xonXoff) {
            t.c_iflag |= IXON | IXOFF;
            t.c_cc[VSTART] = 0x11;
            t.c_cc[VSTOP] = 0x13;
        }
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = 0;
        if (::tcsetattr(fd_, TCSANOW, &t) != 0) return false;
        // DTR and RTS on; a pseudo-terminal has no modem lines to set.
        int lines = TIOCM_DTR | TIOCM_RTS;
        ::ioctl(fd_, TIOCMBIS, &lines);
        return true;
    }

    int InQueue() override {
        int n = 0;
        return ::ioctl(fd_, FIONREAD, &n) == 0 ? n : -1;
    }

    int OutQueue() override {
        int n = 0;
        return ::ioctl(fd_, TIOCOUTQ, &n) == 0 ? n : -1;
    }

    int ReadByte(BYTE* byte) override {
        ssize_t r = ::read(fd_, byte, 1);
        if (r == 1) return 1;
        if (r < 0 && errno != EAGAIN && errno != EINTR) return -1;
        return 0;
    }

    int Read(BYTE* data, int length) override {
        if (length <= 0) return 0;
        ssize_t r = ::read(fd_, data, static_cast<size_t>(length));
        if (r > 0) return static_cast<int>(r);
        if (r < 0 && errno != EAGAIN && errno != EINTR) return -1;
        return 0;
    }

    int Write(const BYTE* data, int length, DWORD timeoutMs) override {
        const std::uint64_t deadline = ClockNow() + timeoutMs;
        int done = 0;
        while (done < length) {
            ssize_t w = ::write(fd_, data + done, static_cast<size_t>(length - done));
            if (w > 0) {
                done += static_cast<int>(w);
                continue;
            }
            if (w < 0 && errno != EAGAIN && errno != EINTR) return done > 0 ? done : -1;
            if (ClockNow() >= deadline) return done;
            pollfd p{fd_, POLLOUT, 0};
            ::poll(&p, 1, kPollSliceMs);
        }
        // A write counts as done once the bytes have left, so that a purge
        // before the next write cannot drop them.
        while (OutQueue() > 0 && ClockNow() < deadline) {
            pollfd p{fd_, 0, 0};
            ::poll(&p, 1, kPollSliceMs);
        }
        return done;
    }

    bool PurgeInput() override { return ::tcflush(fd_, TCIFLUSH) == 0; }
    bool PurgeOutput() override { return ::tcflush(fd_, TCOFLUSH) == 0; }
    int Descriptor() const override { return fd_; }

private:
    int fd_;
};

// The number at the end of a device name, for ordering ttyS2 before ttyS10.
long TrailingNumber(const std::string& name) {
    size_t i = name.size();
    while (i > 0 && name[i - 1] >= '0' && name[i - 1] <= '9') --i;
    return i < name.size() ? std::strtol(name.c_str() + i, nullptr, 10) : -1;
}

std::vector<std::string> FoundDevices() {
    static const char* const kGroups[] = {"ttyS", "ttyUSB", "ttyACM"};
    std::vector<std::string> out;
    for (const char* group : kGroups) {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/dev", ec)) {
            std::string name = entry.path().filename().string();
            if (name.rfind(group, 0) == 0 && name.size() > std::strlen(group) &&
                TrailingNumber(name) >= 0 &&
                name.find_first_not_of("0123456789", std::strlen(group)) == std::string::npos)
                names.push_back(name);
        }
        std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
            return TrailingNumber(a) < TrailingNumber(b);
        });
        for (const std::string& n : names) out.push_back("/dev/" + n);
    }
    return out;
}

// The port number of a name "COMn" (any case), 0 for any other text.
unsigned ComNumber(const std::string& name) {
    if (name.size() < 4 || name.size() > 6) return 0;
    for (std::size_t i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i]) return 0;
    unsigned n = 0;
    for (std::size_t i = 3; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
        n = n * 10 + static_cast<unsigned>(name[i] - '0');
    }
    return n;
}

// The registry's ports whose value names a device by its path. Names of
// another form (a Windows device object) name nothing here.
std::vector<ComPortEntry> NamedPorts() {
    std::vector<ComPortEntry> out;
    for (const std::string& name : RegEnumValues(RegRoot::LocalMachine, kSerialCommKey)) {
        if (name.empty() || name[0] != '/') continue;
        std::optional<std::string> data = RegGetString(RegRoot::LocalMachine, kSerialCommKey, name);
        const unsigned n = data ? ComNumber(*data) : 0;
        if (n != 0) out.push_back({n, name});
    }
    return out;
}

// USB and CDC-ACM devices exist only while plugged in; the kernel makes a
// /dev/ttyS* for every slot of the serial driver, and tells in sysfs which
// have a UART (type 0 is none).
bool IsPresent(const std::string& path) {
    const std::string name = path.substr(path.rfind('/') + 1);
    if (name.rfind("ttyS", 0) != 0) return true;
    std::optional<std::string> type = ReadFile("/sys/class/tty/" + name + "/type");
    if (!type) return true;
    return std::strtol(type->c_str(), nullptr, 10) != 0;
}

}  // namespace

std::string ComDevicePath(unsigned n) {
    if (n == 0) return std::string();
    {
        std::lock_guard<std::mutex> lk(g_configMu);
        auto it = g_configured.find(n);
        if (it != g_configured.end()) return it->second;
    }
    for (const ComPortEntry& named : NamedPorts())
        if (named.number == n) return named.path;
    std::vector<std::string> found = FoundDevices();
    return n <= found.size() ? found[n - 1] : std::string();
}

std::vector<ComPortEntry> ListComPorts() {
    std::vector<ComPortEntry> out = NamedPorts();
    auto taken = [&](unsigned n, const std::string& path) {
        for (const ComPortEntry& e : out)
            if (e.number == n || e.path == path) return true;
        return false;
    };
    std::vector<std::string> found = FoundDevices();
    for (std::size_t i = 0; i < found.size(); ++i) {
        const unsigned n = static_cast<unsigned>(i + 1);
        if (!taken(n, found[i]) && IsPresent(found[i])) out.push_back({n, found[i]});
    }
    return out;
}

void SetComDevice(unsigned n, const std::string& path) {
    std::lock_guard<std::mutex> lk(g_configMu);
    if (path.empty())
        g_configured.erase(n);
    else
        g_configured[n] = path;
}

std::unique_ptr<SerialLine> OpenSerialDevice(const std::string& path) {
    if (path.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    // Not shared: refuse a device another opener holds, and keep others out.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !::isatty(fd)) {
        int e = errno == 0 ? ENOTTY : errno;
        ::close(fd);
        errno = e;
        return nullptr;
    }
    ::ioctl(fd, TIOCEXCL);
    return std::make_unique<TermiosLine>(fd);
}

std::unique_ptr<SerialLine> OpenComPort(unsigned n) {
    std::unique_ptr<SerialLine> line = OpenSerialDevice(ComDevicePath(n));
    SerialLineWrapper wrapper;
    {
        std::lock_guard<std::mutex> lk(g_configMu);
        wrapper = g_wrapper;
    }
    if (wrapper) return wrapper(n, std::move(line));
    return line;
}

void SetSerialLineWrapper(SerialLineWrapper wrapper) {
    std::lock_guard<std::mutex> lk(g_configMu);
    g_wrapper = std::move(wrapper);
}

bool OpenPtyPair(int* master, std::string* path) {
    int m = -1;
    int s = -1;
    char name[256] = {};
    if (::openpty(&m, &s, name, nullptr, nullptr) != 0) return false;
    ::close(s);
    ::fcntl(m, F_SETFD, FD_CLOEXEC);
    *master = m;
    *path = name;
    return true;
}

PtyDevice::PtyDevice() {
    if (!OpenPtyPair(&master_, &path_)) master_ = -1;
}

PtyDevice::~PtyDevice() {
    if (master_ >= 0) ::close(master_);
}

bool PtyDevice::Send(const std::string& bytes) {
    // More than the line holds goes out as the program reads; a program that
    // stops reading for good makes it give up rather than hang.
    size_t done = 0;
    for (int idle = 0; done < bytes.size() && idle < 500;) {
        pollfd p{master_, POLLOUT, 0};
        if (::poll(&p, 1, 10) <= 0) {
            ++idle;
            continue;
        }
        const int flags = ::fcntl(master_, F_GETFL);
        ::fcntl(master_, F_SETFL, flags | O_NONBLOCK);
        ssize_t w = ::write(master_, bytes.data() + done, bytes.size() - done);
        ::fcntl(master_, F_SETFL, flags);
        if (w > 0) {
            done += static_cast<size_t>(w);
            idle = 0;
        } else {
            ++idle;
        }
    }
    return done == bytes.size();
}

std::string PtyDevice::Receive(size_t n) {
    std::string out;
    for (int tries = 0; out.size() < n && tries < 500; ++tries) {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, 10) <= 0) continue;
        char buf[512];
        ssize_t r = ::read(master_, buf, std::min(sizeof buf, n - out.size()));
        if (r > 0) out.append(buf, static_cast<size_t>(r));
    }
    return out;
}

std::string PtyDevice::ReceiveAvailable() {
    std::string out;
    for (;;) {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0) break;
        char buf[512];
        const ssize_t r = ::read(master_, buf, sizeof buf);
        if (r <= 0) break;
        out.append(buf, static_cast<size_t>(r));
    }
    return out;
}

bool PtyDevice::NothingWaiting() {
    pollfd p{master_, POLLIN, 0};
    return ::poll(&p, 1, 0) == 0;
}

}  // namespace plat
