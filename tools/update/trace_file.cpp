#include "tools/update/trace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/files.h"
#include "platform/core/sjis.h"
#include "platform/sys/registry.h"

namespace update {

namespace {

constexpr char kUpdaterKey[] = "SOFTWARE\\ゾルテック（株）\\QORUpdate";

}  // namespace

TraceFile::TraceFile() {
    if (std::optional<DWORD> n = plat::RegGetDword(plat::RegRoot::LocalMachine, kUpdaterKey, "iQorDebug")) {
        on_ = *n == 1;
    } else if (std::optional<std::string> v = plat::RegGetString(plat::RegRoot::LocalMachine, kUpdaterKey, "iQorDebug")) {
        on_ = std::strtol(v->c_str(), nullptr, 10) == 1;
    }
    std::optional<std::string> file = plat::RegGetString(plat::RegRoot::LocalMachine, kUpdaterKey, "LogFile");
    if (file && !file->empty()) {
        path_ = plat::Cp932ToUtf8(*file).value_or(*file);
    } else {
        path_ = plat::JoinPath(plat::DataFolder(), "qor/log/log.txt");
    }
}

void TraceFile::Line(const std::string& text) const {
    if (!on_ || path_.empty() || path_[0] != '/') return;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    struct stat st;
    // A file of someone else's, or one others may read, is not written to.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid() ||
        ((st.st_mode & 077) && ::fchmod(fd, 0600) != 0)) {
        ::close(fd);
        return;
    }
    const std::string line = text + "\n";
    plat::WriteAll(fd, line.data(), line.size());
    ::close(fd);
}

}  // namespace update
