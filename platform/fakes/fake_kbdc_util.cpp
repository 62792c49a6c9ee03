/*
 * Stands in for the note-taker library by registering plain functions under the path that the
 * registry value leads to. Construction sets g_kbdc, leaves a placeholder file, writes the
 * registry value and registers the exports; from then on they record calls and answer from the
 * script. Documents are addressed by index, after bmStartReceivingMode has told their number, and
 * status reports go through the callback kept from bmStart. The exports use g_kbdc unchecked, so
 * they may be called only while the fake lives.
 */
#include "platform/fakes/fake_kbdc_util.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <map>

#include "platform/sys/module.h"
#include "platform/sys/registry.h"

namespace fakes {

namespace {
FakeKbdcUtil* g_kbdc = nullptr;
}  // namespace

// The exports are plain functions, so they reach the fake through g_kbdc.
struct FakeKbdcExports {
    static int Start(const char* device, int port, int speed, kbdc::StatusCallback callback) {
        char line[160];
        // A null device is written as "(null)", and snprintf cuts a line that would overflow the
        // buffer.
        std::snprintf(line, sizeof line, "bmStart %s %d %d", device ? device : "(null)", port, speed);
        g_kbdc->calls.push_back(line);
        g_kbdc->callback_ = callback;
        // The callback runs before bmStart has returned, so the caller must be ready for a report
        // by then. A failed start reports nothing.
        if (g_kbdc->startResult && g_kbdc->reportInStart && callback) callback(*g_kbdc->reportInStart, 0);
        return g_kbdc->startResult;
    }

    static int End() {
        g_kbdc->calls.push_back("bmEnd");
        return g_kbdc->endResult;
    }

    static int StartReceivingMode() {
        g_kbdc->calls.push_back("bmStartReceivingMode");
        // The count is the return value; valid indexes run from 0 to one less.
        return static_cast<int>(g_kbdc->documents.size());
    }

    static void EndReceivingMode() { g_kbdc->calls.push_back("bmEndReceivingMode"); }

    static int GetTextHeader(int index, BYTE* header) {
        g_kbdc->calls.push_back("bmGetTextHeader " + std::to_string(index));
        if (index < 0 || static_cast<std::size_t>(index) >= g_kbdc->documents.size()) return 0;
        const std::string& h = g_kbdc->documents[static_cast<std::size_t>(index)].header;
        // Zeroed first, so a header shorter than kHeaderSize arrives padded with zeros.
        std::memset(header, 0, kbdc::kHeaderSize);
        std::memcpy(header, h.data(), std::min<std::size_t>(h.size(), kbdc::kHeaderSize));
        return 1;
    }

    static int GetTextData2(int index, plat::HGLOBAL* data, DWORD* size, HWND wnd) {
        g_kbdc->calls.push_back("bmGetTextData2 " + std::to_string(index));
        g_kbdc->windows.push_back(wnd);
        if (index < 0 || static_cast<std::size_t>(index) >= g_kbdc->documents.size()) return 0;
        // The new block is handed to the caller, and the fake never frees it. It is handed over
        // even when dataResult scripts a failure. With a 100-byte file and sizeSlack 4, the
        // reported size is 104 though 100 bytes were asked for.
        const std::string& file = g_kbdc->documents[static_cast<std::size_t>(index)].file;
        *data = plat::GlobalAlloc(plat::GMEM_MOVEABLE, file.size());
        if (void* p = plat::GlobalLock(*data)) std::memcpy(p, file.data(), file.size());
        plat::GlobalUnlock(*data);
        *size = static_cast<DWORD>(file.size()) + g_kbdc->sizeSlack;
        return g_kbdc->dataResult;
    }

    static int SendTextData2(const BYTE* image, DWORD size, HWND wnd) {
        g_kbdc->calls.push_back("bmSendTextData2 " + std::to_string(size));
        g_kbdc->windows.push_back(wnd);
        g_kbdc->sent.emplace_back(reinterpret_cast<const char*>(image), size);
        return g_kbdc->sendResult;
    }
};

FakeKbdcUtil::FakeKbdcUtil(std::string folder) : folder_(std::move(folder)) {
    g_kbdc = this;
    // A placeholder where the library would lie: the binding loads only a
    // regular file.
    if (!folder_.empty() && folder_.back() == '/') {
        // The result is ignored because the folder may already exist. A folder name without its
        // trailing separator gets no placeholder.
        mkdir(folder_.c_str(), 0700);
        if (FILE* f = std::fopen(Path().c_str(), "wb")) std::fclose(f);
    }
    SetInstallDir(folder_);
    Register();
}

FakeKbdcUtil::~FakeKbdcUtil() {
    // The placeholder file and the registry value stay behind; just the registered module is taken
    // away.
    plat::UnregisterFakeModule(Path());
    g_kbdc = nullptr;
}

void FakeKbdcUtil::SetInstallDir(const std::string& folder) {
    // Naming another folder redirects the lookup but does not move the fake, which stays
    // registered under its own path.
    plat::RegSetString(plat::RegRoot::LocalMachine, kbdc::kInstallKey, kbdc::kInstallValue, folder);
}

void FakeKbdcUtil::Register() {
    std::map<std::string, void*> table = {
        {kbdc::kStartName, reinterpret_cast<void*>(&FakeKbdcExports::Start)},
        {kbdc::kEndName, reinterpret_cast<void*>(&FakeKbdcExports::End)},
        {kbdc::kStartReceivingModeName, reinterpret_cast<void*>(&FakeKbdcExports::StartReceivingMode)},
        {kbdc::kEndReceivingModeName, reinterpret_cast<void*>(&FakeKbdcExports::EndReceivingMode)},
        {kbdc::kGetTextHeaderName, reinterpret_cast<void*>(&FakeKbdcExports::GetTextHeader)},
        {kbdc::kGetTextData2Name, reinterpret_cast<void*>(&FakeKbdcExports::GetTextData2)},
        {kbdc::kSendTextData2Name, reinterpret_cast<void*>(&FakeKbdcExports::SendTextData2)},
    };
    table.erase(missingExport);
    plat::RegisterFakeModule(Path(), std::move(table));
}

// Answers 0 before bmStart has supplied a callback. bmEnd does not drop the callback, so a late
// report can still be sent after it.
int FakeKbdcUtil::Report(int status) { return callback_ ? callback_(status, 0) : 0; }

}  // namespace fakes
