// The loadable module `Ravkel`: the library's one application object and its
// exports.

#include <string>

#include "libs/ravkel/ravkel_exports.h"
#include "libs/ravkel/ravkel_app.h"
#include "platform/core/files.h"

namespace {

ravkel::CRavkelApp& App() {
    static ravkel::CRavkelApp app;
    return app;
}

// The data files lie beside the library's own file.
std::string ModuleFolder() { return plat::ModuleFolder(reinterpret_cast<const void*>(&App)); }

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int RavkelInit(int) {
    return App().Init(ModuleFolder(), plat::ProgramFolder());
}

__attribute__((visibility("default"))) int RavkelKanjiToKana(RavkelParams* params) {
    if (!params) return 1;
    return App().KanjiToKana(params);
}

__attribute__((visibility("default"))) int RavkelKanjiToKanaEx() { return 0; }

}  // extern "C"
