#include "editor/transfer/kbdc_util_dll.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "platform/core/bytes.h"
#include "platform/core/files.h"
#include "platform/sys/registry.h"
#include "platform/win/clock.h"

namespace {

// Header layout: title cells from offset 2 up to a zero byte, then the line
// and cell counts and the page count.
constexpr unsigned kTitleOffset = 2;
constexpr unsigned kTitleMaxCells = 64;
constexpr unsigned kLinesOffset = 82;
constexpr unsigned kCellsOffset = 83;
constexpr unsigned kPagesOffset = 92;

// The folder comes from the registry, so it is outside input: only an
// absolute folder ending in its separator names where the library lies, and
// only a regular file there is loaded.
bool LibraryPathOf(const std::string& folder, std::string& path) {
    if (folder.empty() || folder.front() != '/' || folder.back() != '/') return false;
    path = folder + kbdc::kLibraryFile;
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

template <typename Fn>
bool Bind(plat::HMODULE library, const char* name, Fn& fn) {
    fn = reinterpret_cast<Fn>(plat::GetModuleExport(library, name));
    return fn != nullptr;
}

}  // namespace

std::atomic<int> CKbdcUtilDll::s_status{-1};

int KbdcSpeedCode(int speedIndex) {
    for (const kbdc::SpeedRow& row : kbdc::kSpeeds) {
        if (row.speedIndex == speedIndex) return row.speedCode;
    }
    return 0;
}

KbdcHeaderInfo ReadKbdcHeader(const BYTE* header) {
    KbdcHeaderInfo info;
    const BYTE* title = header + kTitleOffset;
    const BYTE* end = std::find(title, title + kTitleMaxCells, 0);
    info.title.assign(reinterpret_cast<const char*>(title), static_cast<std::size_t>(end - title));
    info.lines = header[kLinesOffset];
    info.cells = header[kCellsOffset];
    info.pages = plat::GetU16(header + kPagesOffset);
    return info;
}

CKbdcUtilDll::~CKbdcUtilDll() {
    FreeData();
    Unload();
}

int CKbdcUtilDll::StatusCallback(int status, int) {
    s_status.store(status == 1 ? 1 : 0);
    return status - 1;
}

void CKbdcUtilDll::FreeData() {
    data_ = plat::GlobalFree(data_);
    dataSize_ = 0;
}

void CKbdcUtilDll::Unload() {
    if (library_) {
        if (started_ && bmEnd_) bmEnd_();
        plat::FreeModule(library_);
    }
    library_ = nullptr;
    started_ = 0;
    bmStart_ = nullptr;
    bmEnd_ = nullptr;
    bmStartReceivingMode_ = nullptr;
    bmEndReceivingMode_ = nullptr;
    bmGetTextHeader_ = nullptr;
    bmGetTextData2_ = nullptr;
    bmSendTextData2_ = nullptr;
}

BOOL CKbdcUtilDll::FindInstallDir(std::string& folder) {
    auto value = plat::RegQueryValue(plat::RegRoot::LocalMachine, kbdc::kInstallKey, kbdc::kInstallValue);
    if (!value) {
        // No installer recorded the maker's library: ours, staged beside the
        // editor, stands in for it.
        folder = plat::ProgramFolder() + "/";
        return 1;
    }
    if (value->type != plat::REG_SZ || value->data.size() > kbdc::kInstallDirMax) return 0;
    folder = value->data.substr(0, value->data.find('\0'));
    return 1;
}

BOOL CKbdcUtilDll::Load() {
    Unload();
    std::string folder, path;
    if (!FindInstallDir(folder) || !LibraryPathOf(folder, path)) return 0;
    library_ = plat::LoadModule(path);
    if (!library_) return 0;
    bool bound = Bind(library_, kbdc::kEndName, bmEnd_) && Bind(library_, kbdc::kStartName, bmStart_) &&
                 Bind(library_, kbdc::kStartReceivingModeName, bmStartReceivingMode_) &&
                 Bind(library_, kbdc::kEndReceivingModeName, bmEndReceivingMode_) &&
                 Bind(library_, kbdc::kGetTextHeaderName, bmGetTextHeader_) &&
                 Bind(library_, kbdc::kGetTextData2Name, bmGetTextData2_) &&
                 Bind(library_, kbdc::kSendTextData2Name, bmSendTextData2_);
    if (!bound) {
        Unload();
        return 0;
    }
    return 1;
}

BOOL CKbdcUtilDll::Start(const char* deviceName, int portIndex, int speedCode) {
    if (!Load()) return 0;
    s_status.store(-1);
    if (!bmStart_(deviceName, portIndex, speedCode, &StatusCallback)) return 0;
    // The user interface does not respond meanwhile; the device normally
    // reports within seconds, and the poll count bounds a silent one.
    for (int poll = 0; s_status.load() != 1; ++poll) {
        if (s_status.load() == 0 || poll == kStartPolls) return 0;
        Sleep(kStartPollMs);
    }
    started_ = 1;
    return 1;
}

BOOL CKbdcUtilDll::End() {
    FreeData();
    if (!library_ || !started_) return 1;
    int result = bmEnd_();
    if (result) started_ = 0;
    return result;
}

int CKbdcUtilDll::StartReceivingMode() { return bmStartReceivingMode_ ? bmStartReceivingMode_() : 0; }

void CKbdcUtilDll::EndReceivingMode() {
    if (bmEndReceivingMode_) bmEndReceivingMode_();
}

BOOL CKbdcUtilDll::GetTextHeader(int index) { return bmGetTextHeader_ ? bmGetTextHeader_(index, header_) : 0; }

int CKbdcUtilDll::GetTextData(int index, HWND wnd) {
    FreeData();
    if (!bmGetTextData2_) return 0;
    return bmGetTextData2_(index, &data_, &dataSize_, wnd);
}

BOOL CKbdcUtilDll::SendTextData(const BYTE* image, DWORD size, HWND wnd) {
    return bmSendTextData2_ ? bmSendTextData2_(image, size, wnd) : 0;
}

std::string_view CKbdcUtilDll::Data() const {
    const void* bytes = plat::GlobalLock(data_);
    if (!bytes) return {};
    std::size_t size = std::min<std::size_t>(dataSize_, plat::GlobalSize(data_));
    plat::GlobalUnlock(data_);
    return {static_cast<const char*>(bytes), size};
}
