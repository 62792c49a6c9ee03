// Loading libraries at run time. Only absolute paths are loaded, never through a
// search path; an outside program's library named by its bare file name is
// looked for in two fixed folders. A test may stand a fake in for a library by
// registering its exports under the path it would be loaded from.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace plat {

struct Module;
using HMODULE = Module*;

// The fixed folder where outside programs install their shared libraries.
std::string SystemFolder();

// Loads the library at `path` (absolute, else refused). A library that another
// user could have planted or changed (plat::LibraryFileRefusal) is refused
// with a line on standard error saying why. Loading a loaded path again
// returns the same handle and counts one more reference. Null on failure.
HMODULE LoadModule(std::string_view path);

// Loads an outside library by its file name (no folder part allowed) from the
// program folder, else from SystemFolder(). File names match without regard to
// ASCII case.
HMODULE LoadSystemModule(std::string_view fileName);

// An export of the library, or null.
void* GetModuleExport(HMODULE module, const char* name);

// Drops one reference; the library is unloaded with the last one.
bool FreeModule(HMODULE module);

// A library already loaded whose file name matches `fileName` (any case), or
// null. Adds no reference.
HMODULE FindLoadedModule(std::string_view fileName);

// The absolute path the module was loaded from.
std::string ModulePath(HMODULE module);

// Fakes: while registered, loading `path` gives a module with these exports and
// no file is touched. Loads and frees are counted for the test.
void RegisterFakeModule(std::string path, std::map<std::string, void*> exports);
void UnregisterFakeModule(std::string_view path);
int FakeModuleLoads(std::string_view path);
int FakeModuleFrees(std::string_view path);

}  // namespace plat
