#include "tools/tesmor/shortcuts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/core/files.h"
#include "platform/core/sjis.h"

namespace tools {

namespace {

// Tried in this order.
constexpr Product kProducts[] = {
    {"tav", "ドルフェ for Windows"},
    {"lom", "ミルベス for Windows"},
};

constexpr char kShortcutExtension[] = ".desktop";

// A program file: one that opens for reading and is a file, not a folder of
// that name.
bool IsProgramFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    const bool file = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return file;
}

// An XDG folder variable: only an absolute value counts (the XDG rule says to
// ignore a relative one).
std::string AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? std::string(value) : std::string();
}

// The desktop folder the user's desktop shows, from the XDG user folders
// file: its line XDG_DESKTOP_DIR="$HOME/..." or "/...".
std::string ConfiguredDesktop(const std::string& home) {
    std::string config = AbsoluteEnv("XDG_CONFIG_HOME");
    if (config.empty()) {
        if (home.empty()) return {};
        config = plat::JoinPath(home, ".config");
    }
    std::optional<std::string> text = plat::ReadFile(plat::JoinPath(config, "user-dirs.dirs"));
    if (!text) return {};
    constexpr std::string_view kKey = "XDG_DESKTOP_DIR=\"";
    std::size_t at = text->find(kKey);
    while (at != std::string::npos && at != 0 && (*text)[at - 1] != '\n') at = text->find(kKey, at + 1);
    if (at == std::string::npos) return {};
    at += kKey.size();
    const std::size_t end = text->find('"', at);
    if (end == std::string::npos) return {};
    std::string value = text->substr(at, end - at);
    if (value.rfind("$HOME/", 0) == 0 && !home.empty()) return plat::JoinPath(home, value.substr(6));
    return value.size() > 1 && value[0] == '/' ? value : std::string();
}

std::string DesktopFolder() {
    std::string folder = AbsoluteEnv("XDG_DESKTOP_DIR");
    if (!folder.empty()) return folder;
    // The home folder is the password database's when HOME is not set.
    const std::string home = plat::HomeFolder();
    folder = ConfiguredDesktop(home);
    if (!folder.empty()) return folder;
    // Without any home there is no desktop: saving or deleting there fails.
    return home.empty() ? std::string() : plat::JoinPath(home, "Desktop");
}

}  // namespace

const char kProductNotFound[] = "tav.exe または lom.exe が見つかりませんでした。";

std::optional<Product> FindProduct(const std::string& folder, std::string* programPath) {
    for (const Product& product : kProducts) {
        std::string path = plat::JoinPath(folder, product.program);
        if (IsProgramFile(path)) {
            *programPath = path;
            return product;
        }
    }
    return std::nullopt;
}

std::string FileSystemName(std::string_view productName) {
    return plat::Cp932ToUtf8(productName).value_or(std::string(productName));
}

ShortcutPaths ShortcutPathsFor(std::string_view productName) {
    std::string file = FileSystemName(productName) + kShortcutExtension;
    ShortcutPaths paths;
    const std::string desktop = DesktopFolder();
    if (!desktop.empty()) paths.desktop = plat::JoinPath(desktop, file);
    paths.menu = plat::JoinPath(
        plat::JoinPath(plat::JoinPath(plat::DataFolder(), "applications"), FileSystemName(productName)), file);
    return paths;
}

void PrintLine(std::FILE* stream, std::string_view message, std::string_view tail) {
    std::string text = plat::Cp932ToUtf8(message).value_or(std::string(message));
    text.append(tail);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

}  // namespace tools
