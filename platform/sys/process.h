// Starting outside programs, and the folder where they are installed. A test
// may stand a fake in for a program file by registering its start-up under
// the path it would be started from.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace plat {

// The folder outside programs are installed in (each maker in a folder of
// its own below it).
std::string ProgramFilesFolder();

// Whether a program file exists at `path` (or a fake stands in for it).
bool ProgramFileExists(std::string_view path);

// Starts the program at `path` (absolute, else refused) as a new process,
// shown as `showCommand` asks; returns once it has been started. A fake runs
// its start-up on the calling thread before this returns.
bool StartProgram(std::string_view path, int showCommand);

// Fakes: while registered, starting `path` calls `start` (its result is the
// result of the start) and no process is made.
void RegisterFakeProgram(std::string path, std::function<bool(int showCommand)> start);
void UnregisterFakeProgram(std::string_view path);
int FakeProgramStarts(std::string_view path);

}  // namespace plat
