/*
 * Puts a table of plain functions where the driver library would be loaded from, and lets a test
 * script their answers. Constructing a FakeFupDrv points g_fup at it and registers the table; each
 * export then records its call there and answers from the fake's fields. As g_fup holds one
 * pointer, one fake can be in use at a time.
 */
#include "platform/fakes/fake_fup_drv.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/core/files.h"
#include "platform/sys/module.h"

namespace fakes {

namespace {
FakeFupDrv* g_fup = nullptr;
}  // namespace

// The exports are plain functions, so they reach the fake through g_fup.
struct FakeFupExports {
    static int Open(HWND window, UINT message) {
        g_fup->calls.push_back("FUP_Open " + std::to_string(message));
        g_fup->windows.push_back(window);
        return g_fup->openResult;
    }

    static int Close() {
        g_fup->calls.push_back("FUP_Close");
        // With closeAnswers {1, 2} and closeResult 0, successive closes answer 1, 2, 0, 0.
        if (g_fup->closeAnswers.empty()) return g_fup->closeResult;
        int answer = g_fup->closeAnswers.front();
        g_fup->closeAnswers.pop_front();
        return answer;
    }

    static int IsUse() {
        g_fup->calls.push_back("FUP_IsUse");
        return 0;
    }

    static int IsBusy() {
        g_fup->calls.push_back("FUP_IsBusy");
        return g_fup->busyResult;
    }

    static int Write(const BYTE* data, DWORD length) {
        g_fup->calls.push_back("FUP_Write " + std::to_string(length));
        // Built with an explicit length, so zero bytes in the data are kept.
        g_fup->written.emplace_back(reinterpret_cast<const char*>(data), length);
        return g_fup->writeResult;
    }

    static int GetVersion(BYTE* buffer) {
        g_fup->calls.push_back("FUP_GetVersion");
        // Copies at most kVersionSize bytes and adds no terminator; a shorter version leaves the
        // rest of the caller's buffer as it was.
        std::memcpy(buffer, g_fup->version.data(), std::min<std::size_t>(g_fup->version.size(), fup::kVersionSize));
        return g_fup->versionResult;
    }

    static int Read(BYTE*, DWORD) {
        g_fup->calls.push_back("FUP_Read");
        return 0;
    }
};

FakeFupDrv::FakeFupDrv() {
    g_fup = this;
    Register();
}

FakeFupDrv::~FakeFupDrv() {
    // The table goes before the pointer is cleared, since the exports use g_fup without checking
    // it.
    plat::UnregisterFakeModule(Path());
    g_fup = nullptr;
}

std::string FakeFupDrv::Path() { return plat::JoinPath(plat::SystemFolder(), fup::kLibraryFile); }

void FakeFupDrv::Register() {
    std::map<std::string, void*> table = {
        {fup::kOpenName, reinterpret_cast<void*>(&FakeFupExports::Open)},
        {fup::kCloseName, reinterpret_cast<void*>(&FakeFupExports::Close)},
        {fup::kIsUseName, reinterpret_cast<void*>(&FakeFupExports::IsUse)},
        {fup::kIsBusyName, reinterpret_cast<void*>(&FakeFupExports::IsBusy)},
        {fup::kWriteName, reinterpret_cast<void*>(&FakeFupExports::Write)},
        {fup::kGetVersionName, reinterpret_cast<void*>(&FakeFupExports::GetVersion)},
        {fup::kReadName, reinterpret_cast<void*>(&FakeFupExports::Read)},
    };
    // Erasing a name that is not in the table does nothing. The constructor has already registered
    // once, so a test that sets missingExport must call Register again.
    table.erase(missingExport);
    plat::RegisterFakeModule(Path(), std::move(table));
}

}  // namespace fakes
