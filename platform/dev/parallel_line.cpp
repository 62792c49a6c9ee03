#include "platform/dev/parallel_line.h"

#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <vector>

#include "platform/win/clock.h"

namespace plat {

namespace {

std::mutex g_mu;
std::map<unsigned, std::string> g_configured;

class PpdevLine : public SerialLine {
public:
    explicit PpdevLine(int fd) : fd_(fd) {}
    ~PpdevLine() override {
        ::ioctl(fd_, PPRELEASE);
        ::close(fd_);
    }
    // A parallel port has no line settings.
    bool Configure(const LineSettings&) override { return true; }
    int InQueue() override {
        Fill();
        return static_cast<int>(held_.size());
    }
    int OutQueue() override { return 0; }
    int ReadByte(BYTE* byte) override {
        Fill();
        if (held_.empty()) return 0;
        *byte = held_.front();
        held_.erase(held_.begin());
        return 1;
    }
    int Write(const BYTE* data, int length, DWORD timeoutMs) override {
        if (!Mode(IEEE1284_MODE_COMPAT)) return -1;
        const std::uint64_t deadline = ClockNow() + timeoutMs;
        int done = 0;
        while (done < length) {
            const ssize_t n = ::write(fd_, data + done, static_cast<std::size_t>(length - done));
            if (n > 0) {
                done += static_cast<int>(n);
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EINTR) return done > 0 ? done : -1;
            // The printer holds the port busy: wait a little, within the bound.
            if (ClockNow() >= deadline) break;
            pollfd p{fd_, POLLOUT, 0};
            ::poll(&p, 1, 10);
        }
        return done;
    }
    bool PurgeInput() override {
        held_.clear();
        return true;
    }
    bool PurgeOutput() override { return true; }
    int Descriptor() const override { return fd_; }

private:
    bool Mode(int mode) {
        if (mode_ == mode) return true;
        int m = mode;
        if (::ioctl(fd_, PPNEGOT, &m) != 0) return false;
        mode_ = mode;
        return true;
    }
    // Takes what the printer has to say, without waiting.
    void Fill() {
        if (!Mode(IEEE1284_MODE_NIBBLE)) return;
        BYTE buffer[64];
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n > 0) held_.insert(held_.end(), buffer, buffer + n);
    }

    int fd_;
    int mode_ = IEEE1284_MODE_COMPAT;
    std::vector<BYTE> held_;
};

}  // namespace

std::string LptDevicePath(unsigned n) {
    if (n == 0) return {};
    std::lock_guard<std::mutex> lk(g_mu);
    auto it = g_configured.find(n);
    if (it != g_configured.end()) return it->second;
    return "/dev/parport" + std::to_string(n - 1);
}

void SetLptDevice(unsigned n, const std::string& path) {
    std::lock_guard<std::mutex> lk(g_mu);
    if (path.empty()) g_configured.erase(n);
    else g_configured[n] = path;
}

std::unique_ptr<SerialLine> OpenLptPort(unsigned n) {
    const std::string path = LptDevicePath(n);
    if (path.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    // Not shared: the port is claimed for this program, as the device is
    // opened exclusively on the other system.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, PPEXCL) != 0 || ::ioctl(fd, PPCLAIM) != 0) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return nullptr;
    }
    return std::make_unique<PpdevLine>(fd);
}

}  // namespace plat
