#include "tools/tesmor/create_shortcuts.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/files.h"
#include "tools/tesmor/shortcuts.h"

extern char** environ;

namespace tools {

namespace {

constexpr char kCreated[] = " のショートカットを作成しました。";
constexpr char kCreateFailed[] = "ショートカットの作成に失敗しました。";

bool HasControlCharacter(std::string_view text) {
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) return true;
    }
    return false;
}

// A string value of a desktop entry: backslashes are escapes there.
std::string EscapeValue(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// One quoted argument of a launch line: inside the quotes ", `, $ and \ are
// escaped, and % would start a field code.
std::string QuoteArgument(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        if (c == '%') out += '%';
        out += c;
    }
    out += '"';
    return out;
}

// GNOME's file manager starts a desktop launcher only when its metadata calls
// it trusted; gio sets that (run directly, never through a shell).
constexpr char kGio[] = "/usr/bin/gio";

void MarkTrustedWithGio(const std::string& path) {
    if (::access(kGio, X_OK) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string gio = kGio, set = "set", type = "-t", string = "string", file = path, key = "metadata::trusted",
                value = "true";
    char* argv[] = {gio.data(), set.data(), type.data(), string.data(), file.data(), key.data(), value.data(),
                    nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, kGio, &actions, nullptr, argv, environ) == 0) {
        int status;
        ::waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
}

TrustMarker& CurrentTrustMarker() {
    static TrustMarker marker;
    return marker;
}

}  // namespace

void SetTrustMarker(TrustMarker marker) { CurrentTrustMarker() = std::move(marker); }

void MarkLaunchable(const std::string& path) {
    // Executable where readable: desktops start only launchers marked so.
    const unsigned mode = plat::NewFileMode();
    ::chmod(path.c_str(), static_cast<mode_t>(mode | ((mode & 0444) >> 2)));
    if (CurrentTrustMarker()) {
        CurrentTrustMarker()(path);
    } else {
        MarkTrustedWithGio(path);
    }
}

std::optional<std::string> DesktopEntry(std::string_view productName, std::string_view programPath) {
    if (HasControlCharacter(programPath)) return std::nullopt;
    std::string name = EscapeValue(FileSystemName(productName));
    std::string entry = "[Desktop Entry]\nType=Application\n";
    entry += "Name=" + name + "\n";
    entry += "Comment=" + name + "\n";
    entry += "Exec=" + EscapeValue(QuoteArgument(programPath)) + "\n";
    return entry;
}

void CreateShortcuts(std::string_view productName, const std::string& programPath, std::FILE* out) {
    std::optional<std::string> entry = DesktopEntry(productName, programPath);
    ShortcutPaths paths = ShortcutPathsFor(productName);
    for (const std::string* path : {&paths.desktop, &paths.menu}) {
        if (entry && !path->empty() && plat::ReplaceFileWith(*path, *entry)) {
            MarkLaunchable(*path);
            PrintLine(out, std::string(productName) + kCreated);
        } else {
            PrintLine(out, kCreateFailed);
        }
    }
}

int RunTesmor(const std::string& folder, std::FILE* out) {
    std::string programPath;
    std::optional<Product> product = FindProduct(folder, &programPath);
    if (!product) {
        PrintLine(out, kProductNotFound);
        return 0;
    }
    CreateShortcuts(product->name, programPath, out);
    return 0;
}

}  // namespace tools
