// A serial port with a worker thread: the worker takes received bytes off the
// line in blocks and hands each byte to an owner window as a posted message,
// and writes what the user-interface thread gives it, either from one fixed
// buffer (direct mode) or block by block from a queue (queue mode). While the
// owner's message queue is full the worker holds the rest of its block and
// reads no more, so that the line's flow control holds the device back and
// nothing received is lost.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "editor/transfer/block_queue.h"
#include "platform/dev/serial_line.h"
#include "platform/controls/dialog.h"
#include "platform/win/constants.h"
#include "platform/win/types.h"

// Messages to the owner window; lParam is the port number.
constexpr UINT WM_COMM_LINE_BREAK = WM_USER + 1;
constexpr UINT WM_COMM_LINE_CTS = WM_USER + 2;
constexpr UINT WM_COMM_LINE_ERROR = WM_USER + 4;
constexpr UINT WM_COMM_LINE_RING = WM_USER + 5;
constexpr UINT WM_COMM_BYTE = WM_USER + 7;  // wParam: the byte received
constexpr UINT WM_COMM_LINE_RXFLAG = WM_USER + 8;

// The message box styles of the port's error reports are the dialog
// manager's (MB_ICONERROR).

// Shows a port's error report: (owner or null, text, caption, style). The
// application sets its message box here; without one the report goes to
// standard error.
using SerialErrorBox = std::function<void(HWND, const char*, const char*, UINT)>;
void SetSerialErrorBox(SerialErrorBox box);

class CSerialPort {
public:
    static constexpr DWORD kDirectSize = 8192;

    CSerialPort();
    ~CSerialPort();
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // Opens "COM<portnr>" and configures it; reopens an open port. `owner` is
    // the owner window object's window, used when `ownerHandle` is null.
    // Returns 1 on success, 0 on failure.
    BOOL InitPort(HWND owner, UINT portnr, long baud, char parity, int dataBits, int stopBits,
                  DWORD events, int xonXoff, HWND ownerHandle = nullptr);
    // Starts the worker; 1 when it was started, 0 when one runs already.
    BOOL StartMonitoring();
    // Hands data to the worker; a negative length means up to the first zero.
    void WriteString(const char* data, int length);
    void RequestRead();
    // Drains the input on the caller's thread as the worker does.
    static void ReadPending(CSerialPort* port);
    void ClosePort();

    static int GetInQueue(CSerialPort* port);
    static BOOL GetCommStatus(CSerialPort* port, COMSTAT* status);
    BOOL IsWriteBusy() const { return m_bWritePending.load(); }
    BOOL IsReadBusy() const { return m_bReadRequest.load(); }
    bool IsOpen() const { return m_open.load(); }
    bool IsMonitoring() const { return m_workerState.load() != 0; }
    // The worker's thread id in the window system; 0 when none runs.
    DWORD WorkerThreadId() const { return m_workerThreadId.load(); }
    void ProcessError(const char* step);
    static void PostToOwner(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    // ---- Further accessors the converter uses ----
    // A given owner object replaces the stored one; the owner handle becomes
    // the given one, or the object's when none is given. Returns the previous object.
    HWND SetOwner(HWND ownerObject, HWND ownerHandle);
    // On the worker thread: ends the worker after what it is doing, with exit
    // code 19, and forgets it (a new worker can be started). Returns 1.
    int EndWorkerHere();
    int WorkerExitCode() const { return m_workerExitCode.load(); }
    DWORD GetCommEvents() const { return m_dwEventMask; }
    // The line settings the port was opened with.
    plat::LineSettings GetDCB() const;
    // Bytes the driver still holds to send; 0 when the port is closed.
    DWORD GetOutQueue();
    // Wakes the worker as a line event would.
    void SignalCommEvent();
    // A suspended worker parks at its next turn, touching neither the line
    // nor the owner, until it is resumed (POSIX threads cannot be suspended
    // from outside). Both return 1.
    int SuspendWorker();
    int ResumeWorker();
    // Whether the worker is parked.
    bool IsWorkerSuspended() const { return m_parked.load(); }
    void SetReadBusy(BOOL busy) { m_bReadRequest = busy; }
    void SetWriteBusy(BOOL busy) { m_bWritePending = busy; }

    // Set by the owner before the first write; read by the worker too.
    std::atomic<UINT> m_nDirect{0};    // nonzero: direct mode
    std::atomic<UINT> m_nSyncMode{0};  // queue mode: 1 waits until the worker took the block, 0 goes on at once
    DWORD m_nInQueue = 4096;  // queue sizes, the driver's smaller maximum when it has one
    DWORD m_nOutQueue = 8192;

private:
    enum Event { kShutdown = 1, kRead = 2, kWrite = 4 };

    void CommThread();
    void ReceiveChars();
    // Posts the held bytes; false when the owner's queue took not all of them.
    bool PostHeld();
    bool HoldsBytes();
    void WriteQueued();
    void StopWorker();
    void Signal(int event);
    void Reset(int event);
    bool IsSet(int event) const { return (m_events.load() & event) != 0; }
    // Waits (bounded) until the worker has taken every queued block.
    void WaitQueueEmpty();
    void ReportError(const char* step, int code);
    HWND Owner() const {
        HWND handle = m_hOwner.load();
        return handle ? handle : m_pOwner.load();
    }
    // Waits while the worker is suspended; false when it is to end.
    bool WaitWhileSuspended();

    std::atomic<BOOL> m_bWritePending{0};
    std::atomic<BOOL> m_bReadRequest{0};

    std::mutex m_directMu;  // the direct buffer, shared by both threads
    DWORD m_nDirectLength = 0;
    unsigned m_directGeneration = 0;
    BYTE m_directBuffer[kDirectSize] = {};

    // Received bytes not yet posted, from m_heldAt on; one read's block at most.
    std::mutex m_receiveMu;
    std::vector<BYTE> m_held;
    size_t m_heldAt = 0;

    std::thread m_thread;
    std::mutex m_lock;  // every use of the line
    std::atomic<int> m_workerState{0};
    std::atomic<DWORD> m_workerThreadId{0};
    std::atomic<int> m_events{0};
    int m_wake[2] = {-1, -1};  // wakes the worker when an event is signalled
    std::unique_ptr<plat::SerialLine> m_line;  // under m_lock
    std::atomic<bool> m_open{false};

    std::atomic<HWND> m_pOwner{nullptr};
    std::atomic<HWND> m_hOwner{nullptr};
    plat::LineSettings m_settings;
    std::mutex m_pauseMu;
    std::condition_variable m_pauseCv;
    bool m_suspend = false;             // under m_pauseMu
    std::atomic<bool> m_parked{false};
    std::atomic<bool> m_endHere{false};
    std::atomic<int> m_workerExitCode{0};
    UINT m_nPortNr = 0;
    DWORD m_dwEventMask = 0;
    CBlockQueue m_queue;
};
