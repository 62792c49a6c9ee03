// Run-time binding of the outside USB embosser driver library: loads it, binds
// its entry points and answers an error code when it cannot be used.
#pragma once

#include "editor/print/fup_drv_api.h"
#include "platform/sys/module.h"

class CFupDrvDll {
public:
    CFupDrvDll() = default;
    virtual ~CFupDrvDll();
    CFupDrvDll(const CFupDrvDll&) = delete;
    CFupDrvDll& operator=(const CFupDrvDll&) = delete;

    // Loads the library (freeing one loaded before) and binds every entry
    // point; 0 with the error code set when it cannot.
    int Load();
    // Load, then asks the driver for its version; 1 when the driver answers.
    int Init();

    // The driver's answers; without a library kNotLoaded.
    int Open(HWND window, UINT message);
    int Close();
    int IsBusy();
    int Write(const BYTE* data, DWORD length);
    int GetVersion(BYTE (&buffer)[fup::kVersionSize]);

    DWORD ErrorCode() const { return m_ErrorCode; }
    bool IsOpen() const { return m_Open != 0; }
    bool IsLoaded() const { return m_Library != nullptr; }

    // How often Close asks a busy driver again before it gives up.
    static constexpr int kCloseTries = 1000;

private:
    void Free();
    int NotLoaded();

    int m_Open = 0;
    DWORD m_ErrorCode = fup::kNotInitialised;
    plat::HMODULE m_Library = nullptr;
    fup::OpenFn m_FupOpen = nullptr;
    fup::CloseFn m_FupClose = nullptr;
    fup::IsUseFn m_FupIsUse = nullptr;
    fup::IsBusyFn m_FupIsBusy = nullptr;
    fup::WriteFn m_FupWrite = nullptr;
    fup::GetVersionFn m_FupGetVersion = nullptr;
    fup::ReadFn m_FupRead = nullptr;
};
