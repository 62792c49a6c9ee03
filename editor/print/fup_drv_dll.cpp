#include "editor/print/fup_drv_dll.h"

#include <cstring>

namespace {

template <typename Fn>
bool Bind(plat::HMODULE library, const char* name, Fn& fn) {
    fn = reinterpret_cast<Fn>(plat::GetModuleExport(library, name));
    return fn != nullptr;
}

}  // namespace

CFupDrvDll::~CFupDrvDll() { Free(); }

void CFupDrvDll::Free() {
    if (m_Library) plat::FreeModule(m_Library);
    m_Library = nullptr;
    m_FupOpen = nullptr;
    m_FupClose = nullptr;
    m_FupIsUse = nullptr;
    m_FupIsBusy = nullptr;
    m_FupWrite = nullptr;
    m_FupGetVersion = nullptr;
    m_FupRead = nullptr;
}

int CFupDrvDll::NotLoaded() {
    m_ErrorCode = fup::kNotLoaded;
    return static_cast<int>(fup::kNotLoaded);
}

int CFupDrvDll::Load() {
    Free();
    m_Library = plat::LoadSystemModule(fup::kLibraryFile);
    if (!m_Library) {
        m_ErrorCode = fup::kNotLoaded;
        return 0;
    }
    bool bound = Bind(m_Library, fup::kOpenName, m_FupOpen) && Bind(m_Library, fup::kCloseName, m_FupClose) &&
                 Bind(m_Library, fup::kIsUseName, m_FupIsUse) && Bind(m_Library, fup::kIsBusyName, m_FupIsBusy) &&
                 Bind(m_Library, fup::kWriteName, m_FupWrite) &&
                 Bind(m_Library, fup::kGetVersionName, m_FupGetVersion) &&
                 Bind(m_Library, fup::kReadName, m_FupRead);
    if (!bound) {
        Free();
        m_ErrorCode = fup::kEntryMissing;
        return 0;
    }
    return 1;
}

int CFupDrvDll::Init() {
    if (!Load()) return 0;
    BYTE version[fup::kVersionSize];
    std::memset(version, 0, sizeof version);
    if (m_FupGetVersion(version) != 0) {
        m_ErrorCode = fup::kVersionFailed;
        return 0;
    }
    m_ErrorCode = fup::kOk;
    return 1;
}

int CFupDrvDll::Open(HWND window, UINT message) {
    if (!m_Library) {
        m_Open = 0;
        return NotLoaded();
    }
    int answer = m_FupOpen(window, message);
    if (answer == 0) m_Open = 1;
    return answer;
}

int CFupDrvDll::Close() {
    if (!m_Library) return NotLoaded();
    if (!m_Open) return 0;
    // A driver that stays busy must not hang the user-interface thread: after
    // kCloseTries busy answers the busy answer is passed on to the caller.
    int answer = m_FupClose();
    for (int tries = 1; answer == fup::kDriverBusy && tries < kCloseTries; ++tries) answer = m_FupClose();
    if (answer == 0) m_Open = 0;
    return answer;
}

int CFupDrvDll::IsBusy() { return m_Library ? m_FupIsBusy() : NotLoaded(); }

int CFupDrvDll::Write(const BYTE* data, DWORD length) {
    return m_Library ? m_FupWrite(data, length) : NotLoaded();
}

int CFupDrvDll::GetVersion(BYTE (&buffer)[fup::kVersionSize]) {
    return m_Library ? m_FupGetVersion(buffer) : NotLoaded();
}
