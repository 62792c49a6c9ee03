#include "platform/sys/named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "platform/core/files.h"

namespace plat {

namespace {

// Each name is a lock file in the temporary folder; a holder keeps a shared
// lock on it, so the name exists exactly while an exclusive lock is refused.
// The name is hex-encoded so that any bytes make a safe file name.
std::string LockPath(std::string_view name) {
    static const char kHex[] = "0123456789abcdef";
    std::string file = "tav-mutex-";
    for (unsigned char c : name) {
        file += kHex[c >> 4];
        file += kHex[c & 15];
    }
    return JoinPath(TempFolder(), file);
}

int OpenLockFile(std::string_view name) {
    return open(LockPath(name).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
}

bool HeldElsewhere(int fd) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        flock(fd, LOCK_UN);
        return false;
    }
    return true;
}

}  // namespace

NamedMutex::NamedMutex(NamedMutex&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), existed_(other.existed_) {}

NamedMutex& NamedMutex::operator=(NamedMutex&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        existed_ = other.existed_;
    }
    return *this;
}

bool NamedMutex::Create(std::string_view name) {
    Close();
    if (name.empty()) return false;
    int fd = OpenLockFile(name);
    if (fd < 0) return false;
    existed_ = HeldElsewhere(fd);
    if (flock(fd, LOCK_SH) != 0) {
        close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void NamedMutex::Close() {
    if (fd_ >= 0) close(fd_);  // closing drops the lock
    fd_ = -1;
    existed_ = false;
}

bool NamedMutexExists(std::string_view name) {
    if (name.empty()) return false;
    int fd = open(LockPath(name).c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    bool held = HeldElsewhere(fd);
    close(fd);
    return held;
}

}  // namespace plat
