#include "editor/speech/screen_reader_libraries.h"

namespace {

template <typename Fn>
bool Bind(plat::HMODULE module, const char* name, Fn& fn) {
    fn = reinterpret_cast<Fn>(plat::GetModuleExport(module, name));
    return fn != nullptr;
}

}  // namespace

bool CReaderSoundLibrary::Load() {
    Free();
    module_ = plat::LoadSystemModule(kFileName);
    if (module_ == nullptr) return false;
    bool required = Bind(module_, "SoundStatus", status_) && Bind(module_, "SoundMessage", message_) &&
                    Bind(module_, "SoundPause", pause_);
    if (!required) {
        Free();
        return false;
    }
    Bind(module_, "SoundModifyMode", modifyMode_);
    Bind(module_, "SoundStop", stop_);
    return true;
}

void CReaderSoundLibrary::Free() {
    if (module_) plat::FreeModule(module_);
    module_ = nullptr;
    status_ = nullptr;
    message_ = nullptr;
    pause_ = nullptr;
    modifyMode_ = nullptr;
    stop_ = nullptr;
}

bool CPcTalkerLibrary::Load() {
    Free();
    module_ = plat::LoadSystemModule(kFileName);
    if (module_ == nullptr) return false;
    bool all = Bind(module_, "PCTKStatus", status_) && Bind(module_, "PCTKSetStatus", setStatus_) &&
               Bind(module_, "PCTKGetVStatus", getVStatus_) && Bind(module_, "PCTKVReset", vReset_) &&
               Bind(module_, "PCTKPRead", pRead_);
    if (!all) {
        Free();
        return false;
    }
    return true;
}

void CPcTalkerLibrary::Free() {
    if (module_) plat::FreeModule(module_);
    module_ = nullptr;
    status_ = nullptr;
    setStatus_ = nullptr;
    getVStatus_ = nullptr;
    vReset_ = nullptr;
    pRead_ = nullptr;
}
