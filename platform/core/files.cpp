#include "platform/core/files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <mutex>
#include <pwd.h>
#include <sys/auxv.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <vector>

namespace plat {

namespace {

std::mutex g_folderLock;
std::string g_programFolderOverride;

std::string EnvOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : fallback;
}

std::string StripSlash(std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

// The folder of the running executable's file.
std::string ExecutableFolder() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string exe(buf, static_cast<std::size_t>(n));
    std::size_t slash = exe.rfind('/');
    return slash == 0 ? "/" : exe.substr(0, slash);
}

}  // namespace

std::string ProgramFolder() {
    {
        std::lock_guard<std::mutex> lock(g_folderLock);
        if (!g_programFolderOverride.empty()) return g_programFolderOverride;
    }
    return ExecutableFolder();
}

void SetProgramFolder(std::string folder) {
    std::lock_guard<std::mutex> lock(g_folderLock);
    g_programFolderOverride = StripSlash(std::move(folder));
}

std::string ModuleFolder(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0 || !info.dli_fname) return ".";
    // The program's own file goes by the name it was started with: relative
    // to where it was started, or a bare name found through PATH.
    Dl_info program{};
    if (dladdr(reinterpret_cast<const void*>(getauxval(AT_PHDR)), &program) != 0 &&
        program.dli_fbase == info.dli_fbase)
        return ExecutableFolder();
    std::string path = info.dli_fname;
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

namespace {

// The user's entry in the password database.
bool UserEntry(passwd* pw, std::vector<char>* buf) {
    buf->assign(16384, '\0');
    passwd* found = nullptr;
    return getpwuid_r(getuid(), pw, buf->data(), buf->size(), &found) == 0 && found != nullptr;
}

// Whether group `gid` is the user's own private group, one that holds the user
// alone, so that its write permission gives no one else a way in.
bool IsOwnPrivateGroup(gid_t gid) {
    passwd pw;
    std::vector<char> pwBuf;
    if (!UserEntry(&pw, &pwBuf) || pw.pw_gid != gid) return false;
    group gr;
    group* found = nullptr;
    std::vector<char> grBuf(16384);
    if (getgrgid_r(gid, &gr, grBuf.data(), grBuf.size(), &found) != 0 || !found) return false;
    if (std::strcmp(gr.gr_name, pw.pw_name) != 0) return false;
    for (char** m = gr.gr_mem; m && *m; ++m)
        if (std::strcmp(*m, pw.pw_name) != 0) return false;
    return true;
}

// Uses `dir` only as a real folder of the user's that no one else can enter,
// making it when it is missing.
bool UsePrivateFolder(const std::string& dir) {
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st;
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return false;
    return (st.st_mode & 077) == 0 || chmod(dir.c_str(), 0700) == 0;
}

// Makes the missing folders of `dir` (absolute) with mode 0700.
bool MakeFolders(const std::string& dir) {
    for (std::size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
        std::string part = slash == std::string::npos ? dir : dir.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

}  // namespace

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return StripSlash(home);
    passwd pw;
    std::vector<char> buf;
    if (UserEntry(&pw, &buf) && pw.pw_dir && pw.pw_dir[0] == '/') return StripSlash(pw.pw_dir);
    return {};
}

std::string DataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative value is invalid and to be ignored, says the XDG rule: it
    // would name a folder below wherever the program was started.
    if (xdg && xdg[0] == '/') return StripSlash(xdg);
    std::string home = HomeFolder();
    return (home.empty() ? std::string("/nonexistent") : home) + "/.local/share";
}

std::string TempFolder() { return StripSlash(EnvOr("TMPDIR", "/tmp")); }

std::string PrivateWorkFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st;
    if (runtime && runtime[0] == '/' && lstat(runtime, &st) == 0 && S_ISDIR(st.st_mode) &&
        st.st_uid == getuid() && (st.st_mode & 077) == 0) {
        std::string dir = JoinPath(runtime, "tav");
        if (UsePrivateFolder(dir)) return dir;
    }
    std::string data = DataFolder();
    if (data.empty() || data[0] != '/') return {};
    std::string dir = JoinPath(data, "qor/tmp");
    if (!MakeFolders(data) || !MakeFolders(JoinPath(data, "qor")) || !UsePrivateFolder(dir)) return {};
    return dir;
}

unsigned NewFileMode() {
    // /proc tells the umask without changing it, which threads that create
    // files meanwhile would notice.
    if (auto status = ReadFile("/proc/self/status")) {
        std::size_t at = status->find("\nUmask:");
        if (at != std::string::npos) {
            unsigned mask = 0;
            if (std::sscanf(status->c_str() + at + 7, "%o", &mask) == 1) return 0666u & ~mask;
        }
    }
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    mode_t mask = umask(022);
    umask(mask);
    return 0666u & ~static_cast<unsigned>(mask);
}

std::string LibraryFileRefusal(const std::string& path) {
    if (path.empty() || path[0] != '/') return "the path is not absolute";
    struct stat st;
    auto check = [&](const std::string& p, bool folder) -> std::string {
        if (stat(p.c_str(), &st) != 0) return p + ": " + std::strerror(errno);
        if (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode))
            return p + (folder ? " is not a folder" : " is not a regular file");
        if (st.st_uid != getuid() && st.st_uid != 0) return p + " belongs to another user";
        if ((st.st_mode & S_IWOTH) || ((st.st_mode & S_IWGRP) && !IsOwnPrivateGroup(st.st_gid)))
            return p + " can be changed by other users";
        return {};
    };
    auto folderOf = [](const std::string& p) {
        std::size_t slash = p.rfind('/');
        return slash == 0 ? std::string("/") : p.substr(0, slash);
    };
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved) return path + ": " + std::strerror(errno);
    std::string real = resolved;
    std::free(resolved);
    // The link's own folder counts too: whoever can change it can point the
    // link elsewhere.
    for (const std::string& folder : {folderOf(path), folderOf(real)}) {
        char* f = realpath(folder.c_str(), nullptr);
        std::string why = f ? check(f, true) : folder + ": " + std::strerror(errno);
        std::free(f);
        if (!why.empty()) return why;
    }
    return check(real, false);
}

std::string JoinPath(std::string_view a, std::string_view b) {
    std::string out(a);
    while (!out.empty() && out.back() == '/') out.pop_back();
    while (!b.empty() && b.front() == '/') b.remove_prefix(1);
    out += '/';
    out += b;
    return out;
}

bool WriteAll(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

namespace {

// How long a new file may lie unlocked before it counts as left over: the
// moment between making a new file and locking it.
constexpr time_t kStaleAfterSeconds = 30;

// Whether `name` is of the form ReplaceFile gives its new files:
// "." + the file's name + ".new." + six letters or digits.
bool IsNewFileName(std::string_view name) {
    constexpr std::string_view kMark = ".new.";
    constexpr std::size_t kRandom = 6;
    if (name.size() < 2 + kMark.size() + kRandom || name[0] != '.') return false;
    if (name.substr(name.size() - kRandom - kMark.size(), kMark.size()) != kMark) return false;
    for (char c : name.substr(name.size() - kRandom)) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    }
    return true;
}

// Removes the new files that replaces of ours left in `dir` when they were
// killed before they could finish: files of our form and of the user's that
// no writer holds locked (a writer locks its file for as long as it writes)
// and that have not changed for a while.
void RemoveLeftNewFiles(const std::string& dir) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    const int dfd = dirfd(d);
    const time_t now = std::time(nullptr);
    while (dirent* e = readdir(d)) {
        if (!IsNewFileName(e->d_name)) continue;
        int fd = openat(dfd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st, named;
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == getuid() &&
            now - st.st_mtime >= kStaleAfterSeconds && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            fstatat(dfd, e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == st.st_dev &&
            named.st_ino == st.st_ino) {
            unlinkat(dfd, e->d_name, 0);
        }
        close(fd);
    }
    closedir(d);
}

}  // namespace

bool ReplaceFile(const std::string& path, const std::function<bool(int fd)>& writeFn) {
    std::size_t slash = path.rfind('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    // Copies that saves killed part way left here take room the new one may
    // need.
    RemoveLeftNewFiles(dir);
    // A random name (made exclusively, mode 0600): numbered names in a shared
    // folder could all be taken by someone else first.
    std::string tmp = JoinPath(dir, "." + base + ".new.XXXXXX");
    int fd = mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // Held while it is written, and let go only when the process ends or the
    // file is done: a later save tells a copy left by a killed one this way.
    flock(fd, LOCK_EX);
    // Keep the permissions of the file being replaced; a new file gets what
    // the user's umask lets new files have.
    struct stat st;
    mode_t mode = (stat(path.c_str(), &st) == 0) ? (st.st_mode & 07777) : NewFileMode();
    bool ok = writeFn(fd) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
    if (close(fd) != 0) ok = false;
    if (ok && std::rename(tmp.c_str(), path.c_str()) == 0) return true;
    unlink(tmp.c_str());
    return false;
}

bool ReplaceFileWith(const std::string& path, std::string_view contents) {
    return ReplaceFile(path, [&](int fd) { return WriteAll(fd, contents.data(), contents.size()); });
}

std::optional<std::string> ReadFile(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string out;
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    close(fd);
    return out;
}

int CreateNumberedFile(const std::string& base, int first, int last, std::string* path) {
    for (int n = first; n <= last; ++n) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%03d", n);
        std::string name = base + suffix;
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            if (path) *path = name;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

}  // namespace plat
