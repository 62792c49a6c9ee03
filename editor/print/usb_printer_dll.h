// Run-time binding of the outside USB interface library that the braille
// printer settings probe to decide whether a USB output is offered.
#pragma once

#include "platform/core/types.h"
#include "platform/sys/module.h"

namespace tusb {

inline constexpr char kLibraryFile[] = "TUSBDIF.dll";
inline constexpr DWORD kNotInitialised = 4096;
inline constexpr DWORD kMissing = 4097;

// The entry points, in the order they are resolved.
inline constexpr const char* kEntryNames[10] = {
    "Tusbdif_Device_Open",   "Tusbdif_Device_Close",   "Tusbdif_Low_Dir",      "Tusbdif_High_Dir",
    "Tusbdif_LowByte_Write", "Tusbdif_HighByte_Write", "Tusbdif_Word_Write",   "Tusbdif_LowByte_Read",
    "Tusbdif_HighByte_Read", "Tusbdif_Word_Read",
};
using DeviceCloseFn = int (*)(short device);

}  // namespace tusb

class CUsbPrinterDll {
public:
    CUsbPrinterDll() = default;
    virtual ~CUsbPrinterDll();
    CUsbPrinterDll(const CUsbPrinterDll&) = delete;
    CUsbPrinterDll& operator=(const CUsbPrinterDll&) = delete;

    // Loads the library and resolves every entry point; 1 with the error code
    // 0 when all are there.
    int Probe();
    int Load();
    void Close();

    DWORD ErrorCode() const { return m_ErrorCode; }
    bool IsLoaded() const { return m_Library != nullptr; }
    // A device opened by the library's open call (the settings never open one).
    void SetOpenDevice(short device) {
        m_Device = device;
        m_Open = 1;
    }

private:
    void Free();

    plat::HMODULE m_Library = nullptr;
    DWORD m_ErrorCode = tusb::kNotInitialised;
    int m_Open = 0;
    short m_Device = -1;
    void* m_Entries[10] = {};
};
