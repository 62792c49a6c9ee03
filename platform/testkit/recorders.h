// The registry of recorded outputs: each module that makes something a person
// would notice (a beep, a spoken text, a braille line) registers a recorder
// under a name, and the test desk reads them back by that name.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace plat::testkit {

// Returns what was recorded since the last call and forgets it.
using RecorderTake = std::function<std::vector<std::string>()>;

// Registers (or replaces) the recorder of `name`.
void RegisterRecorder(const std::string& name, RecorderTake take);
void UnregisterRecorder(const std::string& name);
std::vector<std::string> RecorderNames();

// What the recorder of `name` recorded since it was last read; empty when no
// recorder has that name.
std::vector<std::string> TakeRecorded(const std::string& name);

// Reads every recorder once and drops what they held.
void ClearRecorded();

}  // namespace plat::testkit
