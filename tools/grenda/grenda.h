// Grenda: unpacks the system dictionary archive into the per-user dictionary
// folder, treating the archive as untrusted input.
#pragma once

#include <cstdio>
#include <string>

namespace tools {

// Creates one folder (not its parents). A folder that already exists counts as
// created; anything else at that name does not. Prints the outcome.
bool CreateDirectoryUtf8(const std::string& path, std::FILE* out, std::FILE* err);

// Where the installer leaves the archive, relative to the installed
// converter's folder, which is the folder of the running program. The folder
// cannot be named after the tool: the executable "grenda" already holds that
// name there, and no program of the suite has a dot in its name.
inline constexpr char kDictionaryArchive[] = "grenda.d/sysdic.zip";
std::string DictionaryArchivePath();

// The whole tool: makes "qor/" and "qor/sysdic" under `dataFolder` and unpacks
// `archive` there. The archive is unpacked into a staging folder beside the
// dictionary folder, which takes its place only when every entry was
// unpacked: a refused or broken entry leaves the installed set as it was.
// Always 0.
int RunGrenda(const std::string& archive, const std::string& dataFolder, std::FILE* out, std::FILE* err);

// What "--help" prints.
extern const char kGrendaUsage[];

}  // namespace tools
