// Folders the programs use, and the two safe ways they write files: replacing a
// file only once its new contents are complete, and creating numbered work
// files that no other process (or planted link) can hand us.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// Folder of the running executable (where the shipped tables lie), without a
// trailing "/". A test may point it elsewhere with SetProgramFolder.
std::string ProgramFolder();
void SetProgramFolder(std::string folder);  // empty restores the real one

// Folder of the loaded file (program or shared library) that holds `address`:
// a library finds the data files that lie beside it this way. "." when unknown.
std::string ModuleFolder(const void* address);

// Per-user application-data folder: $XDG_DATA_HOME when absolute (a
// relative one is ignored), else ~/.local/share, the home folder being $HOME
// or, when that is unset, the user's entry in the password database. Never a shared folder such as the temporary one: with
// neither, "/nonexistent/.local/share", which nothing can be written into.
std::string DataFolder();

// The user's home folder: $HOME, else the password database's; empty when
// neither is known.
std::string HomeFolder();

// Temporary folder: $TMPDIR, else /tmp.
std::string TempFolder();

// A folder for work files that only the user can reach: "tav" in
// $XDG_RUNTIME_DIR when that is the user's private folder, else "qor/tmp"
// under DataFolder(). Made with mode 0700 when missing; an existing one is
// used only when it is a real folder of the user's that no one else can
// enter (it is made private when it is the user's). Empty when there is none.
std::string PrivateWorkFolder();

// The mode a new file gets: 0666 less the process's umask.
unsigned NewFileMode();

// Why the library file at `path` must not be loaded; empty when it may be.
// A library is loaded only when the file is a regular file and it and its
// folder belong to the user or root and are writable by no one else, so that
// no other user can have planted or changed it.
std::string LibraryFileRefusal(const std::string& path);

// Joins two path pieces with one "/".
std::string JoinPath(std::string_view a, std::string_view b);

// Writes a file by calling `write` on a new file beside `path`, then renames
// it over `path`. When `write` returns false, or writing or syncing fails, the
// new file is removed and `path` keeps its old contents. `write` receives the
// descriptor of the new file. The new file has a random name, so names planted
// in a shared folder cannot stop it; it keeps the mode of the file it
// replaces, and a new file gets NewFileMode(). New files that earlier replaces
// into the same folder left behind when their process was killed are removed
// first.
bool ReplaceFile(const std::string& path, const std::function<bool(int fd)>& write);

// ReplaceFile with the whole contents at once.
bool ReplaceFileWith(const std::string& path, std::string_view contents);

// Writes all of `data` to `fd`, retrying short writes.
bool WriteAll(int fd, const void* data, std::size_t size);

// Reads a whole file; nullopt when it cannot be opened or read.
std::optional<std::string> ReadFile(const std::string& path);

// Creates `<base>.NNN` (three digits, from `first` to `last`) exclusively with
// mode 0600, trying the next number while a name is taken. Never follows an
// existing name, link or not. Returns the open descriptor and stores the path,
// or -1 when every number is taken or creation fails otherwise.
int CreateNumberedFile(const std::string& base, int first, int last, std::string* path);

}  // namespace plat
