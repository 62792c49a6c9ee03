// What the shortcut tools share: which product a tool serves (found by the
// program beside it), where that product's shortcuts lie, and console lines.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace tools {

// A product the shortcut tools serve.
struct Product {
    const char* program;  // program file looked for in the tool's folder
    const char* name;     // shortcut and menu folder name (Shift-JIS)
};

// The product whose program lies in `folder`, the editor first; the found
// program's full path goes to `programPath`. Only the first product found is
// served. nullopt when neither program is a file that opens for reading (a
// folder of that name is no program).
std::optional<Product> FindProduct(const std::string& folder, std::string* programPath);

// The two places of a product's shortcut, as file-system (UTF-8) paths: the
// desktop ($XDG_DESKTOP_DIR, else the desktop of the XDG user folders file,
// else Desktop in the home folder, which is the password database's without
// HOME; relative XDG values are ignored) and the applications menu
// ($XDG_DATA_HOME/applications), in a folder named after the product.
// Without any home folder the desktop path is empty: saving or deleting there
// fails.
struct ShortcutPaths {
    std::string desktop;
    std::string menu;
};
ShortcutPaths ShortcutPathsFor(std::string_view productName);

// The product name as a file-system name (UTF-8).
std::string FileSystemName(std::string_view productName);

// Writes a Shift-JIS message, converted for the terminal, then `tail` (already
// a file-system path) and a line end.
void PrintLine(std::FILE* stream, std::string_view message, std::string_view tail = {});

// The line printed when neither program is beside the tool.
extern const char kProductNotFound[];

}  // namespace tools
