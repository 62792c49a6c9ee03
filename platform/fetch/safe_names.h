// Names that come from outside (archive members, package entries) checked
// before they name anything on disk: relative names only, no "..", no
// control characters, and split into the folder names below a target.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fetch {

// Whether a UTF-8 text holds a control character (C0, DEL or C1): such a
// name would act on a terminal when printed and has no place in a file name.
bool HasControlCharacter(std::string_view utf8);

// The text with control characters and bytes that are not UTF-8 written as
// \xNN, so that a refused name can be printed safely.
std::string Printable(std::string_view text);

// An entry name as folder names below the target. A name ending in "/" is a
// folder entry.
struct EntryPath {
    std::vector<std::string> parts;
    bool isFolder = false;
};

// Splits a relative UTF-8 entry name; `isFolder` tells a folder entry. nullopt
// for names that would leave the target folder or are not plain relative
// names: absolute names, ".." anywhere, backslashes (another system's
// separator), control characters, and file entries with no name.
std::optional<EntryPath> SplitEntryPath(const std::string& name, bool isFolder);

// An archive entry's name as a file-system (UTF-8) name: names flagged UTF-8
// stay as they are, others are Shift-JIS. nullopt when the bytes are not text.
std::optional<std::string> EntryNameToFileSystem(const std::string& name, bool flaggedUtf8);

}  // namespace fetch
