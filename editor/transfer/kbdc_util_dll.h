// The binding of KGS's note-taker utility library: finds and loads it, opens
// and closes its connection with the note-taker, lists the documents the
// device publishes, fetches one into memory and sends a document image.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "editor/transfer/kbdc_util_api.h"
#include "platform/sys/module.h"

// The device name the utility knows the note-taker series by.
inline constexpr char kKbdcDeviceName[] = "BMシリーズ機器";

// The utility's speed code for a transfer speed index of the settings, or 0
// when the utility has none for that speed (the transfer then fails like a
// failed start).
int KbdcSpeedCode(int speedIndex);

// The fields of a document header that the editor uses.
struct KbdcHeaderInfo {
    std::string title;  // device cells, at most 64
    int lines = 0;
    int cells = 0;
    int pages = 0;
};
KbdcHeaderInfo ReadKbdcHeader(const BYTE* header);

class CKbdcUtilDll {
public:
    CKbdcUtilDll() = default;
    virtual ~CKbdcUtilDll();
    CKbdcUtilDll(const CKbdcUtilDll&) = delete;
    CKbdcUtilDll& operator=(const CKbdcUtilDll&) = delete;

    // 1 when the library was loaded and all its entry points bound, else 0
    // with nothing loaded. Unloads (ending a started connection) first.
    BOOL Load();
    // Loads the library, starts the connection and waits for the device to
    // report ready. 1 started, 0 failed.
    BOOL Start(const char* deviceName, int portIndex, int speedCode);
    // Frees the fetched document and ends a started connection: the library's
    // result, or 1 when there was nothing to end.
    BOOL End();
    // Number of documents the device publishes (0: none).
    int StartReceivingMode();
    void EndReceivingMode();
    // Nonzero when the header of document `index` is in Header().
    BOOL GetTextHeader(int index);
    // The library's result; 1 means the document is in Data().
    int GetTextData(int index, HWND wnd);
    BOOL SendTextData(const BYTE* image, DWORD size, HWND wnd);

    // 1 and the library's folder in `folder`, or 0 for a registry value that
    // names no folder. Without a value: the program folder, where ours lies.
    static BOOL FindInstallDir(std::string& folder);

    const BYTE* Header() const { return header_; }
    // The fetched document: never longer than the memory the library handed
    // over, whatever size it reported.
    std::string_view Data() const;
    DWORD DataSize() const { return dataSize_; }
    bool IsLoaded() const { return library_ != nullptr; }
    bool IsStarted() const { return started_ != 0; }

    // Last status the start callback reported: -1 none yet, 1 ready, 0 other.
    static int Status() { return s_status.load(); }

    // Polls for the ready report: one poll a second for at most this many.
    static constexpr int kStartPolls = 1000;
    static constexpr DWORD kStartPollMs = 1000;

private:
    static int StatusCallback(int status, int extra);
    void FreeData();
    void Unload();

    BYTE header_[kbdc::kHeaderSize] = {};
    plat::HGLOBAL data_ = nullptr;
    DWORD dataSize_ = 0;
    plat::HMODULE library_ = nullptr;
    DWORD started_ = 0;
    kbdc::StartFn bmStart_ = nullptr;
    kbdc::EndFn bmEnd_ = nullptr;
    kbdc::StartReceivingModeFn bmStartReceivingMode_ = nullptr;
    kbdc::EndReceivingModeFn bmEndReceivingMode_ = nullptr;
    kbdc::GetTextHeaderFn bmGetTextHeader_ = nullptr;
    kbdc::GetTextData2Fn bmGetTextData2_ = nullptr;
    kbdc::SendTextData2Fn bmSendTextData2_ = nullptr;

    // Written by the callback, possibly on a thread of the library, while the
    // starting thread polls it.
    static std::atomic<int> s_status;
};
