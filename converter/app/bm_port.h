// The port of the converter's transfer dialogs: a plain handle with the
// transfer's line settings, read by the receive thread that hands each byte
// to the dialog as WM_COMM_BYTE (0x407), sent (each byte handled before the
// next is read) or posted.
#pragma once

#include <memory>
#include <string>

#include "platform/win/types.h"

namespace lom {

class BmPort {
  public:
    BmPort();
    ~BmPort();
    BmPort(const BmPort&) = delete;
    BmPort& operator=(const BmPort&) = delete;

    // "COM<port>", 8 data bits, no parity, one stop bit, no flow control.
    // False with the reason.
    bool Open(unsigned port, long speed, std::string* error);
    bool IsOpen() const;
    void StartReading(HWND owner, unsigned port, bool sync);
    // Writes all of it; false when the line failed.
    bool Write(const std::string& bytes);
    int InQueue();
    int OutQueue();
    // Ends the thread (handling a byte it is handing over meanwhile) and
    // closes the handle.
    void Close();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace lom
