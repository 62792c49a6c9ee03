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
// A fake that says why it did not start: what it stores in `why` is what
// ProgramStartFailure gives until the next start of the path.
void RegisterFakeProgramWithReason(std::string path, std::function<bool(int showCommand, std::string* why)> start);
// Why the last start of `path` failed, as the program said; empty when it
// started or said nothing.
std::string ProgramStartFailure(std::string_view path);
void UnregisterFakeProgram(std::string_view path);
int FakeProgramStarts(std::string_view path);

}  // namespace plat
