// The note-taker utility library on this system: the entry points the
// editor's binding calls, each one request of the frame protocol over the
// serial line. One connection per process, as the binding uses it.
#include <cstring>

#include "editor/transfer/kbdc_util_api.h"
#include "editor/transfer/kbdcutil/note_taker_link.h"
#include "platform/sys/global_memory.h"

namespace {

NoteTakerLink& Link() {
    static NoteTakerLink link;
    return link;
}

long BaudOfSpeedCode(int code) {
    for (const kbdc::SpeedRow& row : kbdc::kSpeeds)
        if (row.speedCode == code) return row.baud;
    return 0;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int bmStart(const char* deviceName, int portIndex,
                                                   int speedCode, kbdc::StatusCallback callback) {
    const long baud = BaudOfSpeedCode(speedCode);
    if (!deviceName || !callback || portIndex < 0 || baud == 0) return 0;
    if (!Link().Open(static_cast<unsigned>(portIndex) + 1, baud)) return 0;
    // The line is the connection: it is ready as soon as it is open.
    callback(1, 0);
    return 1;
}

__attribute__((visibility("default"))) int bmEnd() {
    Link().Close();
    return 1;
}

__attribute__((visibility("default"))) int bmStartReceivingMode() {
    const int count = Link().OpenExchange();
    return count > 0 ? count : 0;
}

__attribute__((visibility("default"))) void bmEndReceivingMode() { Link().CloseExchange(); }

__attribute__((visibility("default"))) int bmGetTextHeader(int index, BYTE* header) {
    if (index < 0 || !header || !Link().ExchangeOpen()) return 0;
    std::string h;
    if (!Link().Header(static_cast<unsigned>(index), &h)) return 0;
    std::memcpy(header, h.data(), kbdc::kHeaderSize);
    return 1;
}

__attribute__((visibility("default"))) int bmGetTextData2(int index, plat::HGLOBAL* data,
                                                          DWORD* size, HWND) {
    if (index < 0 || !data || !size || !Link().ExchangeOpen()) return 0;
    std::string file;
    if (!Link().Document(static_cast<unsigned>(index), &file)) return 0;
    plat::HGLOBAL block = plat::GlobalAlloc(plat::GMEM_MOVEABLE, file.size());
    void* bytes = plat::GlobalLock(block);
    if (!block || (!bytes && !file.empty())) {
        plat::GlobalFree(block);
        return 0;
    }
    if (!file.empty()) std::memcpy(bytes, file.data(), file.size());
    plat::GlobalUnlock(block);
    *data = block;
    *size = static_cast<DWORD>(file.size());
    return 1;
}

__attribute__((visibility("default"))) int bmSendTextData2(const BYTE* image, DWORD size, HWND) {
    if (!image || !Link().IsOpen()) return 0;
    return Link().Send(std::string_view(reinterpret_cast<const char*>(image), size)) ? 1 : 0;
}

}  // extern "C"

// The binding calls these through its own pointer types.
static_assert(std::is_same_v<decltype(&bmStart), kbdc::StartFn>);
static_assert(std::is_same_v<decltype(&bmEnd), kbdc::EndFn>);
static_assert(std::is_same_v<decltype(&bmStartReceivingMode), kbdc::StartReceivingModeFn>);
static_assert(std::is_same_v<decltype(&bmEndReceivingMode), kbdc::EndReceivingModeFn>);
static_assert(std::is_same_v<decltype(&bmGetTextHeader), kbdc::GetTextHeaderFn>);
static_assert(std::is_same_v<decltype(&bmGetTextData2), kbdc::GetTextData2Fn>);
static_assert(std::is_same_v<decltype(&bmSendTextData2), kbdc::SendTextData2Fn>);
