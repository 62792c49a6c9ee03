#include "platform/fetch/staging.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace fetch {

namespace {

constexpr char kStagingMark[] = ".new.";
constexpr std::time_t kStaleSeconds = 24 * 60 * 60;

std::string Parent(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string Base(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

void RemoveTree(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);  // links inside are removed, never followed
}

void RemoveStale(const std::string& parent, const std::string& prefix) {
    DIR* dir = ::opendir(parent.c_str());
    if (!dir) return;
    const std::time_t now = std::time(nullptr);
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name.rfind(prefix, 0) != 0) continue;
        std::string path = parent + "/" + name;
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && now - st.st_mtime >= kStaleSeconds)
            RemoveTree(path);
    }
    ::closedir(dir);
}

}  // namespace

StagingFolder::~StagingFolder() {
    if (!path_.empty()) RemoveTree(path_);
}

bool StagingFolder::Make(const std::string& target, std::string* why) {
    target_ = target;
    while (target_.size() > 1 && target_.back() == '/') target_.pop_back();
    const std::string parent = Parent(target_);
    const std::string prefix = "." + Base(target_) + kStagingMark;
    RemoveStale(parent, prefix);
    std::string pattern = parent + "/" + prefix + "XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        *why = Errno("cannot make a staging folder beside " + target_);
        return false;
    }
    path_ = pattern;
    return true;
}

bool StagingFolder::SwapIn(std::string* why) {
    if (path_.empty()) {
        *why = "nothing staged";
        return false;
    }
    if (::chmod(path_.c_str(), 0755) != 0) {
        *why = Errno("cannot open up " + path_);
        return false;
    }
    struct stat st;
    if (::lstat(target_.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            *why = Errno(target_);
            return false;
        }
        if (::rename(path_.c_str(), target_.c_str()) != 0) {
            *why = Errno("cannot rename " + path_ + " to " + target_);
            return false;
        }
        path_.clear();
        return true;
    }
    if (!S_ISDIR(st.st_mode)) {
        *why = target_ + " is not a folder";
        return false;
    }
    if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) {
        *why = Errno("cannot exchange " + path_ + " and " + target_);
        return false;
    }
    // A file system without the exchange: the old set steps aside first, and
    // comes back when the new one cannot take its place.
    std::string aside = path_ + ".old";
    if (::rename(target_.c_str(), aside.c_str()) != 0) {
        *why = Errno("cannot move " + target_ + " aside");
        return false;
    }
    if (::rename(path_.c_str(), target_.c_str()) != 0) {
        *why = Errno("cannot rename " + path_ + " to " + target_);
        ::rename(aside.c_str(), target_.c_str());
        return false;
    }
    path_ = aside;
    return true;
}

}  // namespace fetch
