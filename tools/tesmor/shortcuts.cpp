#include "tools/tesmor/shortcuts.h"

#include <fcntl.h>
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

bool CanOpenForReading(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

std::string DesktopFolder() {
    const char* xdg = std::getenv("XDG_DESKTOP_DIR");
    if (xdg && *xdg) return xdg;
    // Without a home the desktop path lacks the user's folder; saving or
    // deleting there then fails and reports it.
    const char* home = std::getenv("HOME");
    return plat::JoinPath(home ? home : "", "Desktop");
}

}  // namespace

const char kProductNotFound[] = "tav.exe または lom.exe が見つかりませんでした。";

std::optional<Product> FindProduct(const std::string& folder, std::string* programPath) {
    for (const Product& product : kProducts) {
        std::string path = plat::JoinPath(folder, product.program);
        if (CanOpenForReading(path)) {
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
    paths.desktop = plat::JoinPath(DesktopFolder(), file);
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
