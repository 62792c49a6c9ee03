// Grenda: unpacks the system dictionary archive into the per-user dictionary
// folder, treating the archive as untrusted input.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace tools {

// Bounds on what one archive may write, so that a forged or broken archive
// cannot fill the disk.
struct UnzipLimits {
    std::uint64_t maxEntryBytes = std::uint64_t{1} << 30;
    std::uint64_t maxTotalBytes = std::uint64_t{4} << 30;
};

// Creates one folder (not its parents). A folder that already exists counts as
// created; anything else at that name does not. Prints the outcome.
bool CreateDirectoryUtf8(const std::string& path, std::FILE* out, std::FILE* err);

// Unpacks every entry of `archive` into the existing folder `target`; the
// archive's top folder "sysdic/" maps onto `target` itself. Stops at the first
// entry that fails, with one line on `err`; files written before stay. Returns
// true only when every entry was handled.
bool UnzipDictionary(const std::string& archive, const std::string& target, std::FILE* out, std::FILE* err,
                     const UnzipLimits& limits = {});

// Where the installer leaves the archive, relative to the installed
// converter's folder, which is the folder of the running program. The folder
// cannot be named after the tool: the executable "grenda" already holds that
// name there, and no program of the suite has a dot in its name.
inline constexpr char kDictionaryArchive[] = "grenda.d/sysdic.zip";
std::string DictionaryArchivePath();

// The whole tool: makes "qor/" and "qor/sysdic" under `dataFolder` and unpacks
// `archive` there. Always 0.
int RunGrenda(const std::string& archive, const std::string& dataFolder, std::FILE* out, std::FILE* err);

}  // namespace tools
