// Where unpacked entries go: files written below one folder without following
// links, each under its final name only once complete.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace fetch {

// A new file written beside its final name; removed unless committed.
class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    bool Write(const void* data, std::size_t size);
    // Syncs the file and renames it over the final name (a link there is
    // replaced, never followed).
    bool Commit();
    const std::string& path() const { return path_; }

private:
    friend class OutputFolder;
    int dir_ = -1;  // the folder holding both names (owned)
    int fd_ = -1;
    std::string temp_, final_, path_;
};

// The target folder, opened once; every step below it refuses links.
class OutputFolder {
public:
    OutputFolder() = default;
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;
    ~OutputFolder();

    // Opens an existing real folder (not a link).
    bool Open(const std::string& path);
    // Makes each folder of `parts` that does not exist yet.
    bool MakeFolders(const std::vector<std::string>& parts);
    // Starts the file `parts` (its folders must exist); `path` is for messages.
    bool Create(const std::vector<std::string>& parts, const std::string& path, OutputFile* file);

private:
    // Opens the folder of `parts[0..count)`, making missing ones when `make`.
    int OpenFolder(const std::vector<std::string>& parts, std::size_t count, bool make);
    int fd_ = -1;
};

}  // namespace fetch
