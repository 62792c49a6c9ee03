// The assistive programs that run beside the editor: which screen reader runs,
// and pausing the readers and the braille program while the editor is in front.
#include "editor/app/tav_app.h"
#include "platform/sys/named_mutex.h"
#include "platform/win/message.h"
#include "platform/win/window.h"

namespace {

constexpr UINT kOstrelPauseMsg = 0x54F;  // wParam 0 pauses, 1 resumes
constexpr int kKtosItemA = 30;
constexpr int kKtosItemB = 40;
constexpr int kKtosPausedA = 3;  // the values that keep KTOS quiet
constexpr int kKtosPausedB = 1;

using KtosStatusFn = int (*)();
using KtosGetStatusFn = int (*)(int, int, int);
using KtosSetStatusFn = int (*)(int, int, int);

}  // namespace

void CTavApp::LoadPcTalker() {
    m_hPcTalker = plat::LoadSystemModule("PCTKUSR.DLL");
    if (m_hPcTalker) {
        m_pfnPcTalkerStatus = reinterpret_cast<int (*)()>(plat::GetModuleExport(m_hPcTalker, "PCTKStatus"));
    }
}

void CTavApp::FreePcTalker() {
    if (m_hPcTalker) plat::FreeModule(m_hPcTalker);
    m_hPcTalker = nullptr;
    m_pfnPcTalkerStatus = nullptr;
}

int CTavApp::FindExcuteScreenReader() {
    if (FindWindow("95Reader", nullptr) || FindWindow("98Reader", nullptr)) {
        return 10;
    }
    if (m_pfnPcTalkerStatus && m_pfnPcTalkerStatus() == 1) return 11;
    return 0;
}

void CTavApp::StopOstrel(BOOL stop) {
    if (!plat::NamedMutexExists("Palvot for Windows")) return;
    HWND window = FindWindow("#32770", "Ostrel");
    if (window) PostMessage(window, kOstrelPauseMsg, stop ? 0 : 1, 0);
}

BOOL CTavApp::StopKTOS(int mode) {
    plat::HMODULE lib = plat::LoadSystemModule("KTOSUSR.DLL");
    KtosGetStatusFn get = nullptr;
    KtosSetStatusFn set = nullptr;
    bool usable = false;
    if (!lib) {
        WriteLog("CTavApp::StopKTOS(BOOL bStop) KTOSUSR.DLL None!");
    } else {
        auto status = reinterpret_cast<KtosStatusFn>(plat::GetModuleExport(lib, "KtosStatus"));
        get = reinterpret_cast<KtosGetStatusFn>(plat::GetModuleExport(lib, "KtosGetStatus"));
        set = reinterpret_cast<KtosSetStatusFn>(plat::GetModuleExport(lib, "KtosSetStatus"));
        if (!status || status() == 0) {
            WriteLog("CTavApp::StopKTOS(BOOL bStop) KtosStatus None or Not KTOS");
        } else if (!get || !set) {
            WriteLog("CTavApp::StopKTOS(BOOL bStop) KtosGetStatus or KtosSetStatus None");
        } else {
            usable = true;
        }
        if (!usable) plat::FreeModule(lib);
    }
    if (!usable) {
        if (mode == 1 || mode == 0) m_nKtosSave30 = m_nKtosSave40 = 0;
        return 0;
    }

    BOOL result = 0;
    if (mode == 1) {
        int a = get(kKtosItemA, 0, 0);
        int b = get(kKtosItemB, 0, 0);
        if (a < 1 || b < 1) {
            WriteLog("CTavApp::StopKTOS(BOOL bStop=TRUE) KtosGetStatus Error");
            m_nKtosSave30 = m_nKtosSave40 = 0;
        } else {
            m_nKtosSave30 = a;
            m_nKtosSave40 = b;
            WriteLog("CTavApp::StopKTOS(BOOL bStop=TRUE) KtosSetStatus OK");
            set(kKtosItemA, kKtosPausedA, 0);
            set(kKtosItemB, kKtosPausedB, 0);
            result = 1;
        }
    } else if (mode == 0) {
        if (m_nKtosSave30 != 0 && m_nKtosSave40 != 0) {
            WriteLog("CTavApp::StopKTOS(BOOL bStop=FALSE) KtosSetStatus OK");
            set(kKtosItemA, m_nKtosSave30, 0);
            set(kKtosItemB, m_nKtosSave40, 0);
            result = 1;
        } else {
            WriteLog("CTavApp::StopKTOS(BOOL bStop=FALSE) KtosSetStatus NG");
        }
    } else if (mode == -1) {
        int a = get(kKtosItemA, 0, 0);
        int b = get(kKtosItemB, 0, 0);
        if (a >= 1 && b >= 1 && !(a == kKtosPausedA && b == kKtosPausedB)) {
            set(kKtosItemA, kKtosPausedA, 0);
            set(kKtosItemB, kKtosPausedB, 0);
            result = 1;
        }
    }
    plat::FreeModule(lib);
    WriteLog("CTavApp::StopKTOS(BOOL bStop) KtosSetStatus End");
    return result;
}

BOOL CTavApp::IsKtosActive() {
    plat::HMODULE lib = plat::LoadSystemModule("KTOSUSR.DLL");
    if (!lib) return 0;
    auto status = reinterpret_cast<KtosStatusFn>(plat::GetModuleExport(lib, "KtosStatus"));
    BOOL active = (status && status() != 0) ? 1 : 0;
    plat::FreeModule(lib);
    return active;
}

HWND CTavApp::IsPinDriverRunning() {
    if (!plat::NamedMutexExists("Pelmira Qor")) return nullptr;
    return FindWindow("#32770", "Tammok");
}

BOOL CTavApp::Is2000ReaderRunning() {
    return FindWindow(nullptr, "2000Reader") ? 1 : 0;
}
