#include "editor/transfer/work_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/core/files.h"

std::string CreateTransferWorkFile(std::string_view extension) {
    const std::string folder = plat::PrivateWorkFolder();
    if (folder.empty()) return {};
    for (int n = 1; n <= 999; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "$TAV$%03d.%.*s", n, static_cast<int>(extension.size()),
                      extension.data());
        const std::string path = plat::JoinPath(folder, name);
        const int fd =
            ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST) return {};
    }
    return {};
}

bool WorkFile::OpenWrite(const std::string& path) {
    Close();
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    return fd_ >= 0;
}

bool WorkFile::OpenRead(const std::string& path) {
    Close();
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    return fd_ >= 0;
}

void WorkFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool WorkFile::Write(std::string_view bytes) {
    return fd_ >= 0 && plat::WriteAll(fd_, bytes.data(), bytes.size());
}

std::optional<std::string> WorkFile::Read(std::size_t n) {
    if (fd_ < 0) return std::nullopt;
    std::string out(n, '\0');
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd_, out.data() + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return std::nullopt;
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    out.resize(got);
    return out;
}

std::optional<std::string> WorkFile::ReadAll(std::size_t limit) {
    const long long size = Size();
    if (size < 0 || static_cast<unsigned long long>(size) > limit || ::lseek(fd_, 0, SEEK_SET) != 0)
        return std::nullopt;
    std::optional<std::string> all = Read(static_cast<std::size_t>(size));
    if (all && all->size() != static_cast<std::size_t>(size)) return std::nullopt;
    return all;
}

long long WorkFile::Size() const {
    struct stat st;
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
    return static_cast<long long>(st.st_size);
}
