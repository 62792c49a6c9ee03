// Finding and loading the conversion libraries: only by absolute path, from
// the shared dictionary folder or the program folder.
#pragma once

#include <string>

namespace doc {

// The shared dictionary folder "qor/sysdic" under the per-user data folder.
std::string SharedDictionaryFolder();

// The absolute path of `name` in `folder` (matched without regard to case
// when the exact name does not exist); empty when there is none.
std::string FindLibraryFile(const std::string& folder, const std::string& name);

// dlopen of an absolute path; nullptr for a relative path or a failure, so
// that no library is ever taken from a search path. A library another user
// could have planted or changed is refused with a line on standard error.
void* LoadLibraryFile(const std::string& path);

void FreeLibraryFile(void* handle);

// The address of an export, nullptr when missing.
void* LibraryExport(void* handle, const char* name);

// Binds an export to a typed function pointer; false when it is missing.
template <typename F>
bool BindExport(void* handle, const char* name, F& to) {
    to = reinterpret_cast<F>(LibraryExport(handle, name));
    return to != nullptr;
}

}  // namespace doc
