// The plain serial functions of the transfer dialogs: opening a port as a
// plain handle with the transfer's line settings, and the receive thread
// that reads such a handle and hands each byte to its owner window as one
// WM_COMM_BYTE message.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "editor/transfer/serial_port.h"
#include "platform/dev/serial_line.h"
#include "platform/win/types.h"

// Opens "COM<port>" for the transfer: `dataBits`, no parity, one stop bit;
// flow 1 is XON/XOFF both ways (0x11 and 0x13), anything else no flow
// control. Null, with the box text and the spoken text, on failure.
std::unique_ptr<plat::SerialLine> OpenTransferPort(unsigned port, long baud, int dataBits, int flow,
                                                   std::string* message, std::string* spoken);

// Writes all of `bytes` to a plain port. Unless `noPump` is set, `pump` runs
// before each pass (the dialog takes one waiting message) and the write
// stops when it answers false (the transfer was stopped). False when not
// all went out.
bool WritePlainPort(plat::SerialLine& port, std::string_view bytes, bool noPump,
                    const std::function<bool()>& pump);

// The receive thread's parameter block.
struct ComReadParams {
    HWND owner = nullptr;
    plat::SerialLine* port = nullptr;
    LPARAM value = 0;  // the lParam of every message
    int sync = 0;      // 1: each byte is sent and handled before the next is read
};

// Reads the port while the owner window exists and hands over every byte it
// reads, in order. A line that hangs up ends the thread (the owner's silence
// count then ends the transfer).
class CComReadThread {
  public:
    CComReadThread() = default;
    ~CComReadThread() { Stop(); }
    CComReadThread(const CComReadThread&) = delete;
    CComReadThread& operator=(const CComReadThread&) = delete;

    // Starts reading; false when one runs already or nothing is to be read.
    bool Start(const ComReadParams& params);
    // Ends the thread and waits for it; while it waits, a byte the thread is
    // sending to a window of the calling thread is handled, so the two never
    // wait for each other. The port may be closed afterwards.
    void Stop();
    bool Running() const { return running_.load(); }

  private:
    void Run();
    bool Deliver(BYTE byte);

    ComReadParams params_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> running_{false};
};
