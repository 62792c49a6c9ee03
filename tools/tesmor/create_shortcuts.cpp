#include "tools/tesmor/create_shortcuts.h"

#include "platform/core/files.h"
#include "tools/tesmor/shortcuts.h"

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

}  // namespace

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
        if (entry && plat::ReplaceFileWith(*path, *entry)) {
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
