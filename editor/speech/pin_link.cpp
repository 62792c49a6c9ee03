#include "editor/speech/pin_link.h"

#include <algorithm>
#include <new>

#include "editor/speech/pin_driver.h"
#include "editor/speech/pin_messages.h"
#include "platform/core/files.h"
#include "platform/sys/process.h"
#include "platform/win/win.h"

namespace {

// Write mode of the device for each display mode of the link.
int WriteModeOf(int mode) {
    switch (mode) {
    case 2: return 1;
    case 3: return 2;
    case 4: return 3;
    default: return 4;  // 0, 1 and any unknown mode
    }
}

constexpr int kTailGap = 5;        // cells the status tail takes at the right end
constexpr int kMaxSegment = 80;    // the widest display

}  // namespace

CPinLink::CPinLink() = default;

CPinLink::~CPinLink() = default;

BOOL CPinLink::Init(HWND mainWnd, int model, int cursorStyle, int port, int speed) {
    if (m_pDevice) {
        m_pDevice->Clear();
        m_pDevice.reset();
    }
    m_nProblem = PinProblem::kNone;
    if (model == 0) {
        m_nModel = 0;
        m_bReady = 1;
        return TRUE;
    }
    if (!StartDriver(mainWnd)) return FALSE;  // the problem is its own
    int driverModel = 0, driverPort = 0;
    if (!QueryDevice(&driverModel, &driverPort)) {
        m_nProblem = PinProblem::kDriverFailed;
        return FALSE;
    }
    if (driverModel != 0) {
        // The display the driver already drives wins over the setting.
        model = driverModel;
        port = driverPort;
    } else if (SelectDevice(model, port, speed) == 0) {
        m_nProblem = PinProblem::kModel;
        return FALSE;
    }
    if (!FindPinModel(model)) {
        m_nModel = 0;
        m_bReady = 1;
        return TRUE;
    }
    auto device = std::unique_ptr<CPinDevice>(new (std::nothrow) CPinDevice(model));
    if (!device) {
        m_nModel = 0;
        m_nProblem = PinProblem::kDriverFailed;
        return FALSE;
    }
    device->m_Flags = static_cast<BYTE>((device->m_Flags & ~kPinCursorStyleMask) |
                                        ((cursorStyle & 0x03) << 4));
    device->m_hDriver = m_hDriver;
    m_nModel = model;
    m_bSkipNext = 0;
    if (!device->Open(mainWnd, port, speed, plat::ProgramFolder())) {
        m_nError = device->m_nError;
        m_nModel = 0;
        m_nProblem = PinProblem::kTables;
        return FALSE;
    }
    m_nCells = device->m_nCells;
    m_pDevice = std::move(device);
    m_bReady = 1;
    return TRUE;
}

void CPinLink::Term() {
    if (!m_pDevice) return;
    m_pDevice->m_Flags = static_cast<BYTE>(m_pDevice->m_Flags & ~(kPinOpen | kPinClearAfterOpen));
    m_pDevice.reset();
}

void CPinLink::Clear() {
    if (m_pDevice) m_pDevice->Clear();
}

void CPinLink::SetFlags(BYTE flags) {
    if (m_pDevice) m_pDevice->m_Flags = flags;
}

BYTE CPinLink::GetFlags() const { return m_pDevice ? m_pDevice->m_Flags : 0; }

void CPinLink::SetCursorStyle(int style) {
    if (!m_pDevice || style < 0 || style > 2) return;
    m_pDevice->m_Flags =
        static_cast<BYTE>((m_pDevice->m_Flags & ~kPinCursorStyleMask) | (style << 4));
}

bool CPinLink::OutputOn() const {
    return m_nModel != 0 && m_pDevice && (m_pDevice->m_Flags & kPinOutputOn);
}

void CPinLink::ShowText(std::string_view text, int cursorFrom, int cursorTo, int mode) {
    if (!OutputOn()) return;
    if (m_bSkipNext) {
        m_bSkipNext = 0;
        return;
    }
    if (mode == 1) m_bSkipNext = 1;
    int writeMode = WriteModeOf(mode);
    // Panning through a cell line asks for the next line past its end, which
    // needs the length of the line now shown.
    if (writeMode == 1 || writeMode == 2) m_pDevice->m_nTextLength = static_cast<int>(text.size());
    m_pDevice->Write(text, cursorFrom, cursorTo, writeMode);
}

void CPinLink::ShowTextWithTail(std::string_view text, std::string_view tail, int cursorFrom,
                                int cursorTo, int mustShow) {
    if (!OutputOn()) return;
    if (m_bSkipNext) {
        m_bSkipNext = 0;
        return;
    }
    if (mustShow != 1) {
        MSG msg;
        if (PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE)) return;  // typing first
    }
    m_pDevice->m_nTextLength = static_cast<int>(text.size());
    int c = std::clamp(m_pDevice->m_nCells, 1, kMaxSegment);
    std::string segment;
    std::size_t start = static_cast<std::size_t>(std::max(cursorFrom - 1, 0) / c * c);
    if (start < text.size()) segment.assign(text.substr(start, static_cast<std::size_t>(c)));
    if (static_cast<int>(segment.size()) < c - kTailGap) {
        segment.resize(static_cast<std::size_t>(c - kTailGap), ' ');
        segment.append(tail);
        // The segment holds one display line; a longer tail is cut.
        if (static_cast<int>(segment.size()) > c) segment.resize(static_cast<std::size_t>(c));
    }
    int from = cursorFrom % c == 0 ? c : cursorFrom % c;
    int to = cursorTo % c == 0 ? c : cursorTo % c;
    m_pDevice->Write(segment, from, to, 0);
}

void CPinLink::OnReceive(BYTE byte, int cursorPosition, int offset) {
    if (!OutputOn()) return;
    m_pDevice->Receive(byte, cursorPosition, offset);
}

HWND CPinLink::SetClient(HWND wnd) {
    if (!m_pDevice) return nullptr;
    SetOwner(wnd, 1);
    HWND previous = m_pDevice->m_hClient;
    if (wnd) {
        m_pDevice->m_hClient = wnd;
        pin_driver::Request(m_hDriver, WM_PIN_ACTIVATE, reinterpret_cast<WPARAM>(wnd), 0);
    }
    return previous;
}

HWND CPinLink::GetClient() const { return m_pDevice ? m_pDevice->m_hClient : nullptr; }

LRESULT CPinLink::AddClient(HWND wnd) {
    if (m_nModel == 0) return 1;
    return pin_driver::Request(m_hDriver, WM_PIN_ADD_CLIENT, pin_driver::ClientIdentity(wnd),
                               reinterpret_cast<LPARAM>(wnd));
}

LRESULT CPinLink::RemoveClient(HWND wnd, BOOL clearFirst) {
    if (m_nModel == 0) return 1;
    if (clearFirst) Clear();
    return pin_driver::Request(m_hDriver, WM_PIN_REMOVE_CLIENT, pin_driver::ClientIdentity(wnd),
                               reinterpret_cast<LPARAM>(wnd));
}

LRESULT CPinLink::SetOwner(HWND wnd, int flag) {
    if (m_nModel == 0) return 1;
    if (!m_hDriver) return 0;
    pin_driver::Request(m_hDriver, WM_PIN_OWNER, reinterpret_cast<WPARAM>(wnd), flag);
    return 1;
}

LRESULT CPinLink::Suspend(int release, BOOL findFirst) {
    if (findFirst) {
        if (!FindDriver()) return 0;
    } else if (m_nModel == 0) {
        return 1;
    }
    return pin_driver::Request(m_hDriver, WM_PIN_SUSPEND, release ? 1 : 0, 0);
}

BOOL CPinLink::FindDriver() {
    m_hDriver = pin_driver::Find();
    return m_hDriver != nullptr;
}

std::string CPinLink::GetDriverFolder() {
    return plat::JoinPath(plat::ProgramFilesFolder(), kPinMakerFolder);
}

BOOL CPinLink::StartDriver(HWND mainWnd) {
    if (FindDriver()) return TRUE;
    m_nProblem = PinProblem::kDriverFailed;
    if (!mainWnd) return FALSE;
    std::string path = plat::JoinPath(GetDriverFolder(), kPinDriverFile);
    if (!plat::ProgramFileExists(path)) {
        path = plat::JoinPath(plat::ProgramFolder(), kPinDriverFile);
        if (!plat::ProgramFileExists(path)) {
            m_nProblem = PinProblem::kNoDriver;
            return FALSE;
        }
    }
    if (!plat::StartProgram(path, SW_SHOWMINNOACTIVE)) {
        const std::string why = plat::ProgramStartFailure(path);
        if (!why.empty()) m_nProblem = PinProblemFromName(why);
        return FALSE;
    }
    // The driver needs a moment to make its window and to get ready; neither
    // wait may hold the editor for good.
    std::uint64_t start = plat::ClockNow();
    while (!FindDriver()) {
        if (plat::ClockNow() - start >= kWindowWaitMs) return FALSE;
        Sleep(1);
    }
    start = plat::ClockNow();
    LRESULT version = 0;
    while ((version = pin_driver::Request(m_hDriver, WM_PIN_VERSION, 0, 0)) == 0) {
        if (plat::ClockNow() - start >= kVersionWaitMs) return FALSE;
        Sleep(1);
    }
    m_nProblem = PinProblem::kNone;
    int major = HIWORD(static_cast<std::uintptr_t>(version));
    int minor = LOWORD(static_cast<std::uintptr_t>(version));
    if (major > 1 || minor > 0) {
        pin_driver::Request(m_hDriver, WM_PIN_STARTED, reinterpret_cast<WPARAM>(mainWnd), 1);
    }
    return TRUE;
}

BOOL CPinLink::QueryDevice(int* model, int* port) {
    if (!m_hDriver) return FALSE;
    auto answer = static_cast<std::uintptr_t>(pin_driver::Request(m_hDriver, WM_PIN_QUERY, 1, 0));
    *model = LOWORD(answer);
    *port = HIWORD(answer);
    return TRUE;
}

LRESULT CPinLink::SelectDevice(int model, int port, int speed) {
    int major = 0, minor = 0;
    GetDriverVersion(&major, &minor);
    if (major <= 1 || (major == 2 && minor <= 49)) {
        if (port >= 4 || port < 0) return 0;
        return pin_driver::Request(m_hDriver, WM_PIN_SELECT_OLD, static_cast<WPARAM>(model), port);
    }
    WPARAM w = (static_cast<WPARAM>(model) << 16) | (port == 0xFFFF ? 0x100u : 0u) |
               static_cast<WPARAM>(port & 0xFF);
    return pin_driver::Request(m_hDriver, WM_PIN_SELECT, w, speed);
}

BOOL CPinLink::GetDriverVersion(int* major, int* minor) {
    auto version = static_cast<std::uintptr_t>(pin_driver::Request(m_hDriver, WM_PIN_VERSION, 0, 0));
    if (version == 0) return FALSE;
    *major = HIWORD(version);
    *minor = LOWORD(version);
    return TRUE;
}
