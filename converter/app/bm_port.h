// The port of the converter's transfer dialogs: either a plain handle with
// the transfer's line settings, read by the receive thread that hands each
// byte to the dialog as WM_COMM_BYTE (0x407), sent (each byte handled before
// the next is read) or posted; or the serial port class with its worker,
// which posts each byte as the same message and writes in direct mode.
#pragma once

#include <functional>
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
    // The serial port class with `owner` as the owner window: XON/XOFF as
    // asked, direct mode with `direct` as the mode value (the largest piece
    // written at once). False with the reason.
    bool OpenSerial(HWND owner, unsigned port, long speed, int xonXoff, unsigned direct,
                    std::string* error, char parity = 'N', int dataBits = 8, int stopBits = 1);
    bool IsOpen() const;
    bool UsesSerialPort() const;
    // Called before each piece of a write on the serial port class (the
    // dialog takes one waiting message); false stops the write.
    void SetPump(std::function<bool()> pump);
    void StartReading(HWND owner, unsigned port, bool sync);
    // Writes all of it; false when the line failed or the pump stopped it.
    // On the serial port class the bytes go in pieces of the mode value,
    // each waited for (10 ms steps, at most 5 s) while the write is pending.
    bool Write(const std::string& bytes);
    // The serial port class: hands one piece (at most the mode value) to the
    // worker and returns at once.
    void Put(const char* data, std::size_t length);
    int InQueue();
    int OutQueue();
    // The serial port class: whether a write is still pending.
    bool WritePending() const;
    // Ends the thread (handling a byte it is handing over meanwhile) and
    // closes the handle.
    void Close();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace lom
