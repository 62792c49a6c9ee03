#include "editor/print/usb_printer_dll.h"

CUsbPrinterDll::~CUsbPrinterDll() {
    Close();
    Free();
}

void CUsbPrinterDll::Free() {
    if (m_Library) plat::FreeModule(m_Library);
    m_Library = nullptr;
    for (void*& entry : m_Entries) entry = nullptr;
}

int CUsbPrinterDll::Load() {
    Close();
    Free();
    m_Library = plat::LoadSystemModule(tusb::kLibraryFile);
    bool bound = m_Library != nullptr;
    for (int i = 0; bound && i < 10; ++i) {
        m_Entries[i] = plat::GetModuleExport(m_Library, tusb::kEntryNames[i]);
        bound = m_Entries[i] != nullptr;
    }
    if (!bound) {
        Free();
        m_ErrorCode = tusb::kMissing;
        return 0;
    }
    return 1;
}

int CUsbPrinterDll::Probe() {
    if (!Load()) return 0;
    m_ErrorCode = 0;
    return 1;
}

void CUsbPrinterDll::Close() {
    if (!m_Library) {
        m_ErrorCode = tusb::kNotInitialised;
        m_Open = 0;
        return;
    }
    if (m_Open && m_Device >= 0 && m_Device <= 15)
        reinterpret_cast<tusb::DeviceCloseFn>(m_Entries[1])(m_Device);
    m_Device = -1;
    m_Open = 0;
}
