// Serial ports over termios: opening the device that "COMn" names, its line
// settings, the bytes waiting in each direction, reads without waiting, bounded
// writes and purges. The port classes of the programs build on this.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/types.h"

// Line events a port can be told to wait for.
constexpr DWORD EV_RXCHAR = 0x0001;
constexpr DWORD EV_RXFLAG = 0x0002;
constexpr DWORD EV_TXEMPTY = 0x0004;
constexpr DWORD EV_CTS = 0x0008;
constexpr DWORD EV_DSR = 0x0010;
constexpr DWORD EV_RLSD = 0x0020;
constexpr DWORD EV_BREAK = 0x0040;
constexpr DWORD EV_ERR = 0x0080;
constexpr DWORD EV_RING = 0x0100;

// What a port reports of its queues and error state.
struct COMSTAT {
    DWORD errors = 0;
    DWORD cbInQue = 0;
    DWORD cbOutQue = 0;
};

namespace plat {

// Line settings in the terms the programs give them.
struct LineSettings {
    long baud = 9600;
    char parity = 'N';  // N, E, O, M or S
    int dataBits = 8;   // 5-8
    int stopBits = 1;   // 1 or 2
    bool xonXoff = false;
};

// An open serial device. Every call reports failure by its result and leaves
// the error number in `errno`.
class SerialLine {
public:
    virtual ~SerialLine() = default;
    // The driver's largest receive and transmit queues; 0 when it sets none.
    virtual DWORD MaxRxQueue() const { return 0; }
    virtual DWORD MaxTxQueue() const { return 0; }
    // Raw 8-bit line with the given settings; false for a setting the device
    // does not take.
    virtual bool Configure(const LineSettings& settings) = 0;
    // Bytes received and not yet read; -1 on failure.
    virtual int InQueue() = 0;
    virtual int OutQueue() = 0;
    // Reads one byte without waiting: 1 read, 0 nothing there, -1 failure.
    virtual int ReadByte(BYTE* byte) = 0;
    // Reads up to `length` bytes without waiting: how many were read, 0
    // nothing there, -1 failure (after some bytes: those bytes).
    virtual int Read(BYTE* data, int length) {
        int got = 0;
        while (got < length) {
            int r = ReadByte(data + got);
            if (r < 0 && got == 0) return -1;
            if (r <= 0) break;
            ++got;
        }
        return got;
    }
    // Writes and waits until the bytes left (at most `timeoutMs` of platform
    // time); returns how many bytes went out, -1 on failure.
    virtual int Write(const BYTE* data, int length, DWORD timeoutMs) = 0;
    // Drops the bytes received and not read yet.
    virtual bool PurgeInput() = 0;
    // Drops the bytes written and not sent yet.
    virtual bool PurgeOutput() = 0;
    // The descriptor to wait on for input.
    virtual int Descriptor() const = 0;
};

// Where the machine names its serial ports: each value of this key is named
// by a device path and holds its port name ("COM3"). Every program and
// library of the suite reads the same registry file, so a name given here
// holds for all of them.
constexpr char kSerialCommKey[] = "HARDWARE\\DEVICEMAP\\SERIALCOMM";

// The device path of "COMn": the device this process configured for n, else
// the device the registry names "COMn", else the n-th of /dev/ttyS*,
// /dev/ttyUSB*, /dev/ttyACM* (each group in number order); empty when there
// is none.
std::string ComDevicePath(unsigned n);
// Configures the device of "COMn" for this process; an empty path removes
// the configuration.
void SetComDevice(unsigned n, const std::string& path);

// A serial port that is there: its number n ("COMn") and its device.
struct ComPortEntry {
    unsigned number = 0;
    std::string path;
};
// The ports of the machine: those the registry names (in its order), then
// the devices found that are there (a /dev/ttyS* only with a known UART
// behind it), each under its number when no port named before took it.
std::vector<ComPortEntry> ListComPorts();

// Opens the device of "COMn" for reading and writing, not shared with any
// other opener; null when it does not exist or is in use.
std::unique_ptr<SerialLine> OpenComPort(unsigned n);
// Opens a device by path the same way.
std::unique_ptr<SerialLine> OpenSerialDevice(const std::string& path);

// Lets a test stand between the programs and the devices: the opener gets the
// port number and the line that would have been opened (null when none) and
// returns the line the program gets. An empty function removes it.
using SerialLineWrapper =
    std::function<std::unique_ptr<SerialLine>(unsigned n, std::unique_ptr<SerialLine> line)>;
void SetSerialLineWrapper(SerialLineWrapper wrapper);

// A pseudo-terminal for tests: the program side is the device at `path`, the
// scripted device holds `master`. False when none can be made.
bool OpenPtyPair(int* master, std::string* path);

// The far end of a pseudo-terminal, played by a test as the device.
class PtyDevice {
public:
    PtyDevice();
    ~PtyDevice();
    PtyDevice(const PtyDevice&) = delete;
    PtyDevice& operator=(const PtyDevice&) = delete;

    bool IsOpen() const { return master_ >= 0; }
    const std::string& Path() const { return path_; }
    bool Send(const std::string& bytes);
    // What the program wrote, until `n` bytes came or a bound that only a
    // fault reaches ran out.
    std::string Receive(size_t n);
    // What the program wrote and is there now, without waiting.
    std::string ReceiveAvailable();
    // True when nothing the program wrote waits unread.
    bool NothingWaiting();

private:
    int master_ = -1;
    std::string path_;
};

}  // namespace plat
