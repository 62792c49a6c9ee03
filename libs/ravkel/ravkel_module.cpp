// The loadable module `Ravkel`: the library's one session and its exports.
#include <dlfcn.h>
#include <unistd.h>

#include <string>

#include "libs/ravkel/ravkel_exports.h"
#include "libs/ravkel/ravkel_session.h"

namespace {

ravkel::CRavkelSession& Session() {
    static ravkel::CRavkelSession session;
    return session;
}

std::string FolderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The data files lie beside the library's own file.
std::string ModuleFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&Session), &info) == 0 || !info.dli_fname) return ".";
    return FolderOf(info.dli_fname);
}

std::string HostFolder() {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    return FolderOf(std::string(path, static_cast<std::size_t>(n)));
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int RavkelInit(int) {
    return Session().Init(ModuleFolder(), HostFolder());
}

__attribute__((visibility("default"))) int RavkelKanjiToKana(RavkelParams* params) {
    if (!params) return 1;
    return Session().KanjiToKana(params);
}

__attribute__((visibility("default"))) int RavkelKanjiToKanaEx() { return 0; }

}  // extern "C"
