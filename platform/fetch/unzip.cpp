#include "platform/fetch/unzip.h"

#include <minizip/unzip.h>

#include <optional>

#include "platform/fetch/output_folder.h"
#include "platform/fetch/safe_names.h"

namespace fetch {

namespace {

constexpr std::size_t kNameBufferSize = 256;
constexpr std::size_t kCopyBufferSize = 8192;
constexpr char kTopFolder[] = "sysdic/";
constexpr uLong kUtf8NameFlag = 0x800;

void Line(std::FILE* stream, const std::string& text) {
    std::fprintf(stream, "%s\n", text.c_str());
    std::fflush(stream);
}

// Closes the archive whichever way the unpacking ends.
struct ArchiveCloser {
    unzFile zip;
    ~ArchiveCloser() { unzClose(zip); }
};

// Copies the open current entry into `file`, within the limits. On failure the
// error line is printed and false returned; the entry is closed either way.
bool CopyEntry(unzFile zip, OutputFile& file, const std::string& name, const UnzipLimits& limits,
               std::uint64_t* total, std::FILE* err) {
    char buffer[kCopyBufferSize];
    std::uint64_t written = 0;
    int got;
    while ((got = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) {
        written += static_cast<std::uint64_t>(got);
        *total += static_cast<std::uint64_t>(got);
        if (written > limits.maxEntryBytes || *total > limits.maxTotalBytes) {
            unzCloseCurrentFile(zip);
            Line(err, "File too large in zip: " + name);
            return false;
        }
        if (!file.Write(buffer, static_cast<std::size_t>(got))) {
            unzCloseCurrentFile(zip);
            Line(err, "Could not write output file: " + file.path());
            return false;
        }
    }
    // Closing checks the entry's CRC once all of it was read.
    int closed = unzCloseCurrentFile(zip);
    if (got < 0 || closed != UNZ_OK) {
        Line(err, "Error reading file in zip: " + name);
        return false;
    }
    return true;
}

}  // namespace

bool UnzipDictionary(const std::string& archive, const std::string& target, std::FILE* out, std::FILE* err,
                     const UnzipLimits& limits, const UnzipOptions& options) {
    const std::string& shown = options.shownAs.empty() ? target : options.shownAs;
    unzFile zip = unzOpen64(archive.c_str());
    if (!zip) {
        Line(err, "Could not open zip file: " + archive);
        return false;
    }
    ArchiveCloser closer{zip};
    unz_global_info64 global;
    if (unzGetGlobalInfo64(zip, &global) != UNZ_OK) {
        Line(err, "Could not get global info for zip file: " + archive);
        return false;
    }
    if (global.number_entry > limits.maxEntries) {
        Line(err, "Too many entries in zip file: " + archive);
        return false;
    }
    OutputFolder folder;
    if (!folder.Open(target)) {
        Line(err, "Could not open output folder: " + shown);
        return false;
    }
    std::uint64_t total = 0;
    for (ZPOS64_T i = 0; i < global.number_entry; ++i) {
        unz_file_info64 info;
        char raw[kNameBufferSize];
        if (unzGetCurrentFileInfo64(zip, &info, raw, sizeof raw, nullptr, 0, nullptr, 0) != UNZ_OK) {
            Line(err, "Could not read file info for entry " + std::to_string(i));
            return false;
        }
        // A longer name was cut to fit the buffer: writing it would name a
        // different file than the archive meant.
        std::string name(raw, info.size_filename < sizeof raw ? info.size_filename : sizeof raw - 1);
        std::optional<std::string> fsName =
            info.size_filename < sizeof raw ? EntryNameToFileSystem(name, (info.flag & kUtf8NameFlag) != 0)
                                            : std::nullopt;
        std::string relative = fsName.value_or(name);
        bool isFolder = !relative.empty() && relative.back() == '/';
        const bool inTop = relative.rfind(kTopFolder, 0) == 0;
        if (inTop) relative.erase(0, sizeof kTopFolder - 1);
        std::string outputPath = shown + "/" + relative;
        std::optional<EntryPath> entry = fsName ? SplitEntryPath(relative, isFolder) : std::nullopt;
        if (!entry || (options.onlyTopFolder && !inTop)) {
            Line(err, "Unsafe entry name in zip: " + Printable(fsName.value_or(name)));
            return false;
        }
        if (entry->isFolder) {
            Line(out, "Creating directory: " + outputPath);
            if (!folder.MakeFolders(entry->parts)) {
                Line(err, "Could not create directory: " + outputPath);
                return false;
            }
        } else {
            if (unzOpenCurrentFile(zip) != UNZ_OK) {
                Line(err, "Could not open file in zip: " + *fsName);
                return false;
            }
            OutputFile file;
            if (!folder.Create(entry->parts, outputPath, &file)) {
                unzCloseCurrentFile(zip);
                Line(err, "Could not open output file: " + outputPath);
                return false;
            }
            if (!CopyEntry(zip, file, *fsName, limits, &total, err)) return false;
            if (!file.Commit()) {
                Line(err, "Could not open output file: " + outputPath);
                return false;
            }
        }
        if (i + 1 < global.number_entry && unzGoToNextFile(zip) != UNZ_OK) {
            Line(err, "Could not go to next file in zip");
            return false;
        }
    }
    return true;
}

}  // namespace fetch
