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
// Our own library for this system; the editor stages it in its program
// folder, which is where the binding looks when the registry names no folder.
inline constexpr char kLibraryFile[] = "kbdcutil.so";
// Longest folder value read, terminating zero included.
inline constexpr unsigned kInstallDirMax = 256;

// The transfer speeds the library runs at: the speed index of the transfer
// settings, its baud rate and the library's code for it. The other speeds
// (14400, 56000, 460800, 921600) it cannot run at.
struct SpeedRow {
    int speedIndex;
    long baud;
    int speedCode;
};
inline constexpr SpeedRow kSpeeds[] = {
    {0, 9600, 3}, {2, 19200, 4}, {3, 38400, 5}, {5, 57600, 6}, {6, 115200, 7}, {7, 230400, 8},
};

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
