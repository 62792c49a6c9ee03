/*
 * Joins the codecs to the disk: a read loads the whole file and decodes it, a write encodes
 * everything and then replaces the file. Around this, local NAB files are made read-only after a
 * good read and writable again before a write.
 */
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/doc/fmt_codec.h"
#include "platform/core/files.h"

namespace {

// Network paths keep their attributes: the share decides them.
bool IsNetworkPath(const std::string& path) {
    return path.rfind("//", 0) == 0 || path.rfind("\\\\", 0) == 0;
}

std::string FolderOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

FormatReadResult ReadFormatFile(const std::string& path, const FormatReadArgs& args) {
    std::optional<std::string> file = plat::ReadFile(path);
    if (!file) {
        FormatReadResult out;
        out.result = kFmtCannotOpen;
        return out;
    }
    FormatReadResult out = ReadDocFormat(*file, args);
    // The mask 07555 drops the three write bits and keeps the rest, so 0644 becomes 0444.
    if (out.result == kFmtOk && args.formatId == kFormatNab && !IsNetworkPath(path)) {
        struct stat st;
        if (stat(path.c_str(), &st) != 0)
            out.result = kFmtCannotOpen;
        else if (st.st_mode & 0222)
            chmod(path.c_str(), st.st_mode & 07555);
    }
    return out;
}

FormatWriteResult WriteFormatFile(const std::string& path, const FormatWriteArgs& args) {
    // Encoding comes first, so a codec that refuses leaves the disk untouched.
    FormatWriteResult out = WriteDocFormat(args);
    if (out.result != kFmtOk) return out;
    // The new file is made beside the old one, so the folder must be writable too.
    if (access(FolderOf(path).c_str(), W_OK) != 0) {
        out.result = kFmtCannotOpen;
        return out;
    }
    if (args.formatId == kFormatNab && !IsNetworkPath(path)) {
        struct stat st;
        if (stat(path.c_str(), &st) == 0) {
            chmod(path.c_str(), st.st_mode | S_IWUSR);
        } else if (errno != ENOENT) {
            out.result = kFmtCannotOpen;
            return out;
        }
    }
    if (!plat::ReplaceFileWith(path, out.bytes)) out.result = kFmtWriteError;
    return out;
}
