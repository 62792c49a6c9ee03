// The loadable module `Ravkel`: the library's one session and its exports.

#include <string>

#include "libs/ravkel/ravkel_exports.h"
#include "libs/ravkel/ravkel_session.h"
#include "platform/core/files.h"

namespace {

ravkel::CRavkelSession& Session() {
    static ravkel::CRavkelSession session;
    return session;
}

// The data files lie beside the library's own file.
std::string ModuleFolder() { return plat::ModuleFolder(reinterpret_cast<const void*>(&Session)); }

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int RavkelInit(int) {
    return Session().Init(ModuleFolder(), plat::ProgramFolder());
}

__attribute__((visibility("default"))) int RavkelKanjiToKana(RavkelParams* params) {
    if (!params) return 1;
    return Session().KanjiToKana(params);
}

__attribute__((visibility("default"))) int RavkelKanjiToKanaEx() { return 0; }

}  // extern "C"
