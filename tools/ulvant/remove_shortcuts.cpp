#include "tools/ulvant/remove_shortcuts.h"

#include <unistd.h>

#include <optional>

#include "tools/tesmor/shortcuts.h"

namespace tools {

namespace {

constexpr char kRemoved[] = "ショートカットが削除されました: ";
constexpr char kRemoveFailed[] = "ショートカットの削除に失敗しました: ";

}  // namespace

int RemoveShortcutFiles(std::string_view productName, std::FILE* out, std::FILE* err) {
    ShortcutPaths paths = ShortcutPathsFor(productName);
    for (const std::string* path : {&paths.desktop, &paths.menu}) {
        if (!path->empty() && ::unlink(path->c_str()) == 0) {
            PrintLine(out, kRemoved, *path);
        } else {
            PrintLine(err, kRemoveFailed, *path);
        }
    }
    return 0;
}

int RunUlvant(const std::string& folder, std::FILE* out, std::FILE* err) {
    std::string programPath;
    std::optional<Product> product = FindProduct(folder, &programPath);
    if (!product) {
        PrintLine(out, kProductNotFound);
        return 0;
    }
    return RemoveShortcutFiles(product->name, out, err);
}

}  // namespace tools
