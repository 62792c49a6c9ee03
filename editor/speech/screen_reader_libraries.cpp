#include "editor/speech/screen_reader_libraries.h"

bool COutsideLibrary::Load(const char* fileName) {
    Free();
    module_ = plat::LoadSystemModule(fileName);
    return module_ != nullptr;
}

void COutsideLibrary::Free() {
    if (module_) plat::FreeModule(module_);
    module_ = nullptr;
}

bool CReaderSoundLibrary::Load() {
    Free();
    if (!library_.Load(kFileName)) return false;
    bool required = library_.Bind("SoundStatus", fn_.status) && library_.Bind("SoundMessage", fn_.message) &&
                    library_.Bind("SoundPause", fn_.pause);
    if (!required) {
        Free();
        return false;
    }
    library_.Bind("SoundModifyMode", fn_.modifyMode);
    library_.Bind("SoundStop", fn_.stop);
    return true;
}

void CReaderSoundLibrary::Free() {
    library_.Free();
    fn_ = {};
}

bool CPcTalkerLibrary::Load() {
    Free();
    if (!library_.Load(kFileName)) return false;
    bool all = library_.Bind("PCTKStatus", fn_.status) && library_.Bind("PCTKSetStatus", fn_.setStatus) &&
               library_.Bind("PCTKGetVStatus", fn_.getVStatus) && library_.Bind("PCTKVReset", fn_.vReset) &&
               library_.Bind("PCTKPRead", fn_.pRead);
    if (!all) {
        Free();
        return false;
    }
    return true;
}

void CPcTalkerLibrary::Free() {
    library_.Free();
    fn_ = {};
}
