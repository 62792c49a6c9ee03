// The test whether the installed braille-to-kana library can hand its
// language state back to the caller.
#include <string>

#include "editor/app/tav_app.h"
#include "editor/view/tav_view.h"
#include "platform/afx/winapp.h"
#include "platform/sys/module.h"
#include "platform/sys/process.h"

bool CTavView::HasDurvinRavkelInfo() {
    const std::string folder = plat::ProgramFilesFolder();
    plat::HMODULE lib = nullptr;
    if (!folder.empty()) lib = plat::LoadModule(folder + "/QOR/Durvin.dll");
    // Otherwise the library from the fixed folders of outside libraries,
    // never through a search path.
    if (!lib) lib = plat::LoadSystemModule("Durvin.dll");
    if (!lib) return false;
    const bool has = plat::GetModuleExport(lib, "DurvinGetRavkelInfo") != nullptr;
    plat::FreeModule(lib);
    return has;
}
