/*
 * Turns a folder and a file name into an absolute path, opens that path with dlopen and looks up
 * symbols in the handle. A failed step yields an empty string or a null pointer, which the next
 * step accepts and passes on as its own failure.
 */
#include "editor/doc/library_file.h"

#include <dirent.h>

#include <cstdio>
#include <dlfcn.h>
#include <strings.h>
#include <sys/stat.h>

#include "platform/core/files.h"

namespace doc {

std::string SharedDictionaryFolder() {
    return plat::JoinPath(plat::JoinPath(plat::DataFolder(), "qor"), "sysdic");
}

std::string FindLibraryFile(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder[0] != '/') return {};
    std::string exact = plat::JoinPath(folder, name);
    struct stat st{};
    // stat follows symbolic links, so a link to a regular file counts as an exact match.
    if (::stat(exact.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return exact;
    std::string found;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
                found = plat::JoinPath(folder, entry->d_name);
                break;
            }
        }
        ::closedir(dir);
    }
    return found;
}

void* LoadLibraryFile(const std::string& path) {
    if (path.empty() || path[0] != '/') return nullptr;
    // A library another user could have planted or changed would run their
    // code as ours.
    const std::string refusal = plat::LibraryFileRefusal(path);
    if (!refusal.empty()) {
        std::fprintf(stderr, "Not loading the library %s: %s.\n", path.c_str(), refusal.c_str());
        return nullptr;
    }
    // RTLD_NOW makes an unresolved symbol fail here instead of at a later call; RTLD_LOCAL keeps
    // the library's symbols from satisfying references in libraries loaded afterwards.
    return ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void FreeLibraryFile(void* handle) {
    if (handle) ::dlclose(handle);
}

void* LibraryExport(void* handle, const char* name) { return handle ? ::dlsym(handle, name) : nullptr; }

}  // namespace doc
