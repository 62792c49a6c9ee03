// The entry points of KGS's note-taker utility library as the editor calls
// them, and where the library is installed. Shared by the binding and by the
// fake library the tests stand in for it.
#pragma once

#include "platform/core/types.h"
#include "platform/sys/global_memory.h"
#include "platform/win/types.h"

namespace kbdc {

// Where KGS's installer records the library's folder (machine-wide). The
// folder text carries its own trailing separator.
inline constexpr char kInstallKey[] = "SOFTWARE\\KGS\\KBDC110";
inline constexpr char kInstallValue[] = "INST_DIR";
inline constexpr char kLibraryFile[] = "kbdcutil.dll";
// Longest folder value read, terminating zero included.
inline constexpr unsigned kInstallDirMax = 256;

// Size of the document header the library writes.
inline constexpr unsigned kHeaderSize = 96;

// Reports the device's state after bmStart: 1 when the device is ready, any
// other status when it is not. The second value carries nothing we use.
using StatusCallback = int (*)(int status, int extra);

using StartFn = int (*)(const char* deviceName, int portIndex, int speedCode, StatusCallback callback);
using EndFn = int (*)();
using StartReceivingModeFn = int (*)();
using EndReceivingModeFn = void (*)();
using GetTextHeaderFn = int (*)(int index, BYTE* header);
using GetTextData2Fn = int (*)(int index, plat::HGLOBAL* data, DWORD* size, HWND wnd);
using SendTextData2Fn = int (*)(const BYTE* image, DWORD size, HWND wnd);

inline constexpr char kStartName[] = "bmStart";
inline constexpr char kEndName[] = "bmEnd";
inline constexpr char kStartReceivingModeName[] = "bmStartReceivingMode";
inline constexpr char kEndReceivingModeName[] = "bmEndReceivingMode";
inline constexpr char kGetTextHeaderName[] = "bmGetTextHeader";
inline constexpr char kGetTextData2Name[] = "bmGetTextData2";
inline constexpr char kSendTextData2Name[] = "bmSendTextData2";

}  // namespace kbdc
