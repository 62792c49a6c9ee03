// The transfer's work files: made in the user's private work folder under a
// name no one else can have taken (created exclusively, mode 0600) that
// keeps the format's extension, so that the document formats know it; and
// read and written as raw bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Creates "$TAV$NNN.<extension>" (NNN from 001) in plat::PrivateWorkFolder();
// the path, or empty when no name could be made.
std::string CreateTransferWorkFile(std::string_view extension);

// One open work file.
class WorkFile {
  public:
    WorkFile() = default;
    ~WorkFile() { Close(); }
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;

    // Opens for writing from the start (the file is emptied; a link is
    // never followed).
    bool OpenWrite(const std::string& path);
    bool OpenRead(const std::string& path);
    bool IsOpen() const { return fd_ >= 0; }
    void Close();

    bool Write(std::string_view bytes);
    // Up to `n` bytes from where reading stands; nullopt on a read error.
    std::optional<std::string> Read(std::size_t n);
    // The whole file from its start, when it is at most `limit` bytes.
    std::optional<std::string> ReadAll(std::size_t limit);
    // The file's length, -1 when it cannot be told.
    long long Size() const;

  private:
    int fd_ = -1;
};
