// The entry points of the outside USB embosser driver library as the printing
// calls them, and the codes of its binding. Shared by the binding and by the
// fake library the tests stand in for it.
#pragma once

#include "platform/core/types.h"
#include "platform/win/types.h"

namespace fup {

inline constexpr char kLibraryFile[] = "FupDrv.dll";

// Size of the buffer the version call fills.
inline constexpr unsigned kVersionSize = 16;

// Answers of the driver that the binding itself interprets.
inline constexpr int kDriverBusy = 4;  // FUP_Close: still busy, call again

// Error codes of the binding; the print run shows a text for each.
inline constexpr DWORD kOk = 0;
inline constexpr DWORD kNotInitialised = 4096;
inline constexpr DWORD kNotLoaded = 4097;
inline constexpr DWORD kEntryMissing = 4098;
inline constexpr DWORD kVersionFailed = 4099;

using OpenFn = int (*)(HWND window, UINT message);
using CloseFn = int (*)();
using IsUseFn = int (*)();
using IsBusyFn = int (*)();
using WriteFn = int (*)(const BYTE* data, DWORD length);
using GetVersionFn = int (*)(BYTE* buffer);
using ReadFn = int (*)(BYTE* buffer, DWORD length);

inline constexpr char kOpenName[] = "FUP_Open";
inline constexpr char kCloseName[] = "FUP_Close";
inline constexpr char kIsUseName[] = "FUP_IsUse";
inline constexpr char kIsBusyName[] = "FUP_IsBusy";
inline constexpr char kWriteName[] = "FUP_Write";
inline constexpr char kGetVersionName[] = "FUP_GetVersion";
inline constexpr char kReadName[] = "FUP_Read";

}  // namespace fup
