#include "platform/fetch/output_folder.h"

#include <errno.h>
#include <fcntl.h>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/files.h"

namespace fetch {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr mode_t kFolderMode = 0755;
constexpr mode_t kFileMode = 0644;
constexpr int kTempNames = 1000;

}  // namespace

OutputFile::~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!temp_.empty()) ::unlinkat(dir_, temp_.c_str(), 0);
    if (dir_ >= 0) ::close(dir_);
}

bool OutputFile::Write(const void* data, std::size_t size) { return plat::WriteAll(fd_, data, size); }

bool OutputFile::Commit() {
    bool ok = ::fsync(fd_) == 0;
    if (::close(fd_) != 0) ok = false;
    fd_ = -1;
    if (!ok || ::renameat(dir_, temp_.c_str(), dir_, final_.c_str()) != 0) return false;
    temp_.clear();
    return true;
}

OutputFolder::~OutputFolder() {
    if (fd_ >= 0) ::close(fd_);
}

bool OutputFolder::Open(const std::string& path) {
    fd_ = ::open(path.c_str(), kFolderFlags);
    return fd_ >= 0;
}

int OutputFolder::OpenFolder(const std::vector<std::string>& parts, std::size_t count, bool make) {
    int dir = ::dup(fd_);
    for (std::size_t i = 0; i < count && dir >= 0; ++i) {
        if (make && ::mkdirat(dir, parts[i].c_str(), kFolderMode) != 0 && errno != EEXIST) {
            ::close(dir);
            return -1;
        }
        int next = ::openat(dir, parts[i].c_str(), kFolderFlags);
        ::close(dir);
        dir = next;
    }
    return dir;
}

bool OutputFolder::MakeFolders(const std::vector<std::string>& parts) {
    int dir = OpenFolder(parts, parts.size(), true);
    if (dir < 0) return false;
    ::close(dir);
    return true;
}

bool OutputFolder::Create(const std::vector<std::string>& parts, const std::string& path, OutputFile* file) {
    int dir = OpenFolder(parts, parts.size() - 1, false);
    if (dir < 0) return false;
    file->dir_ = dir;
    file->final_ = parts.back();
    file->path_ = path;
    for (int n = 0; n < kTempNames; ++n) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".new.%03d", n);
        std::string temp = "." + file->final_ + suffix;
        int fd = ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
        if (fd >= 0) {
            file->fd_ = fd;
            file->temp_ = temp;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

}  // namespace fetch
