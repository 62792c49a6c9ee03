#include "tools/grenda/grenda.h"

#include <errno.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/core/files.h"
#include "platform/fetch/staging.h"
#include "platform/fetch/unzip.h"

namespace tools {

const char kGrendaUsage[] =
    "Usage: grenda\n"
    "Unpacks the shared system dictionary, grenda.d/sysdic.zip in the folder of\n"
    "the program, into $XDG_DATA_HOME/qor/sysdic (~/.local/share/qor/sysdic).\n"
    "The folder is replaced only when the whole archive unpacked. It takes no\n"
    "arguments.\n";

namespace {

constexpr mode_t kFolderMode = 0755;

void Line(std::FILE* stream, const std::string& text) {
    std::fprintf(stream, "%s\n", text.c_str());
    std::fflush(stream);
}

bool IsRealFolder(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool CreateDirectoryUtf8(const std::string& path, std::FILE* out, std::FILE* err) {
    // An existing folder is fine; a file or a link of that name is not.
    if (::mkdir(path.c_str(), kFolderMode) == 0 || (errno == EEXIST && IsRealFolder(path))) {
        Line(out, "Directory created: " + path);
        return true;
    }
    Line(err, "Error creating directory: " + path);
    return false;
}

std::string DictionaryArchivePath() { return plat::JoinPath(plat::ProgramFolder(), kDictionaryArchive); }

int RunGrenda(const std::string& archive, const std::string& dataFolder, std::FILE* out, std::FILE* err) {
    std::string qor = plat::JoinPath(dataFolder, "qor/");
    std::string sysdic = plat::JoinPath(dataFolder, "qor/sysdic");
    // A fresh account may not have its data folder yet.
    std::error_code ignored;
    std::filesystem::create_directories(dataFolder, ignored);
    CreateDirectoryUtf8(qor, out, err);
    CreateDirectoryUtf8(sysdic, out, err);
    bool done = false;
    fetch::StagingFolder staging;
    std::string why;
    if (!IsRealFolder(sysdic)) {
        Line(err, "Could not open output folder: " + sysdic);
    } else if (!staging.Make(sysdic, &why)) {
        Line(err, why);
    } else {
        fetch::UnzipOptions options;
        options.shownAs = sysdic;
        done = fetch::UnzipDictionary(archive, staging.path(), out, err, {}, options);
        if (done && !staging.SwapIn(&why)) {
            Line(err, why);
            done = false;
        }
    }
    if (done) {
        Line(out, "Unzipped successfully!");
    } else {
        Line(err, "Failed to unzip.");
    }
    return 0;
}

}  // namespace tools
