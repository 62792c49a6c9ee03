#include "platform/sys/named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "platform/core/files.h"

namespace plat {

namespace {

// Each name is a lock file in the user's private folder ($XDG_RUNTIME_DIR,
// else one under the data folder), never in the shared temporary folder,
// where another user could make the file first and so refuse it to everyone.
// A holder keeps a shared lock on it, so the name exists exactly while an
// exclusive lock is refused. The name is hex-encoded so that any bytes make a
// safe file name. Empty when the user has no private folder.
std::string LockPath(std::string_view name) {
    const std::string folder = PrivateWorkFolder();
    if (folder.empty()) return {};
    static const char kHex[] = "0123456789abcdef";
    std::string file = "mutex-";
    for (unsigned char c : name) {
        file += kHex[c >> 4];
        file += kHex[c & 15];
    }
    return JoinPath(folder, file);
}

bool HeldElsewhere(int fd) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        flock(fd, LOCK_UN);
        return false;
    }
    return true;
}

// Whether `path` still names the file open at `fd`: the last holder removes
// the name while it holds the lock alone, so a lock taken on a file whose
// name is gone counts for nothing.
bool StillNamed(int fd, const std::string& path) {
    struct stat open, named;
    return fstat(fd, &open) == 0 && lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

}  // namespace

NamedMutex::NamedMutex(NamedMutex&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), existed_(other.existed_), path_(std::move(other.path_)) {}

NamedMutex& NamedMutex::operator=(NamedMutex&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        existed_ = other.existed_;
        path_ = std::move(other.path_);
    }
    return *this;
}

bool NamedMutex::Create(std::string_view name) {
    Close();
    if (name.empty()) return false;
    const std::string path = LockPath(name);
    if (path.empty()) return false;
    // A holder closing at this moment may take the name away under us: then
    // the file is made afresh.
    for (int attempt = 0; attempt < 16; ++attempt) {
        int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        const bool existed = HeldElsewhere(fd);
        if (flock(fd, LOCK_SH) != 0) {
            close(fd);
            return false;
        }
        if (!StillNamed(fd, path)) {
            close(fd);
            continue;
        }
        fd_ = fd;
        existed_ = existed;
        path_ = path;
        return true;
    }
    return false;
}

void NamedMutex::Close() {
    if (fd_ >= 0) {
        // The last holder removes the file, so that no name is left behind.
        if (flock(fd_, LOCK_EX | LOCK_NB) == 0 && StillNamed(fd_, path_)) unlink(path_.c_str());
        close(fd_);  // closing drops the lock
    }
    fd_ = -1;
    existed_ = false;
    path_.clear();
}

bool NamedMutexExists(std::string_view name) {
    if (name.empty()) return false;
    const std::string path = LockPath(name);
    if (path.empty()) return false;
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    bool held = HeldElsewhere(fd);
    // A holder that is closing keeps the lock alone for a moment after it has
    // taken the name away.
    struct stat st;
    if (held && fstat(fd, &st) == 0 && st.st_nlink == 0) held = false;
    close(fd);
    return held;
}

}  // namespace plat
