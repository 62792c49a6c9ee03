#include "editor/transfer/transfer_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

#include "platform/core/files.h"

namespace {

std::atomic<bool> g_on{false};
std::mutex g_mu;

}  // namespace

void SetTransferLog(bool on) { g_on = on; }
bool TransferLogOn() { return g_on.load(); }

std::string TransferLogPath() {
    return plat::JoinPath(plat::JoinPath(plat::DataFolder(), "qor/tav"), "transfer.log");
}

void TransferLog(std::string_view line) {
    if (!g_on) return;
    std::lock_guard<std::mutex> lk(g_mu);
    const std::string qor = plat::JoinPath(plat::DataFolder(), "qor");
    ::mkdir(qor.c_str(), 0700);
    ::mkdir(plat::JoinPath(qor, "tav").c_str(), 0700);
    const std::string path = TransferLogPath();
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;  // the line is lost, nothing more
    // A log left readable by others from before is made the user's alone.
    ::fchmod(fd, 0600);
    std::string text(line);
    text.push_back('\n');
    plat::WriteAll(fd, text.data(), text.size());
    ::close(fd);
}

std::string HexBytes(std::string_view bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (char c : bytes) {
        if (!out.empty()) out.push_back(' ');
        const unsigned char b = static_cast<unsigned char>(c);
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0x0F]);
    }
    return out;
}
