// The display side of the bridge: a connection to the braille display
// service. The bridge only needs the display's width, a way to put one line
// of dots on it, and the keys pressed on it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pinbridge {

// A key pressed on the display, as the service reports it.
struct BrlKey {
    enum Kind { kRouting, kCommand, kDots };
    Kind kind = kCommand;
    // The routing key's cell (0 = first), a BrlCommand, or a chord of the
    // braille keys: dot n in bit n-1, kDotSpace with the space bar.
    int value = 0;
    bool ctrl = false;  // held with the chord
    bool alt = false;
};
constexpr int kDotSpace = 0x100;

// The display commands the bridge passes on; every other key is dropped.
enum BrlCommand {
    kCmdLineUp = 1,
    kCmdLineDown,
    kCmdCharLeft,
    kCmdCharRight,
    kCmdPageUp,
    kCmdPageDown,
    kCmdTop,
    kCmdBottom,
    kCmdPanLeft,
    kCmdPanRight,
};

// The display sizes a real display has: at most this many cells on a line,
// lines, and cells in all. A service that reports another size is taken to
// have no display (BrlAPI would take the size on trust).
constexpr unsigned kMaxCellsPerLine = 255;
constexpr unsigned kMaxLines = 32;
constexpr unsigned kMaxCells = 1024;
bool IsDisplaySize(unsigned cellsPerLine, unsigned lines);

// Why a connection could not be made: the kind, and a text for the log.
struct BrlFailure {
    enum Kind { kNone, kNoService, kNoAnswer, kNoDisplay, kDisplaySize, kRefused };
    Kind kind = kNone;
    std::string text;
};

class BrlConnection {
public:
    enum class Reopening { kWaiting, kOpened, kFailed };

    virtual ~BrlConnection() = default;
    // Connects and takes the display; false (with the reason, never holding
    // the key) when the service is not there.
    virtual bool Open(BrlFailure* why) = 0;
    // Connects again after the connection was lost, without waiting for the
    // service: the first call starts, later calls tell whether it is open
    // (kWaiting while the service has not answered yet). After kFailed the
    // next call starts afresh.
    virtual Reopening Reopen(BrlFailure* why) = 0;
    // The cells of the display last connected; a reopened connection may
    // have another size.
    virtual int Cells() const = 0;
    // One line of dots (dot n in bit n-1), exactly Cells() long.
    virtual bool WriteDots(const std::vector<std::uint8_t>& dots) = 0;
    // The next key pressed, without waiting; false when none is waiting.
    virtual bool PollKey(BrlKey* key) = 0;
    // Whether the connection was lost (the service went, dropped it or sent
    // an exception) since it was opened; `reason` says why. A lost
    // connection is closed, and only Reopen brings it back.
    virtual bool Lost(std::string* reason) const = 0;
    // Makes the service let go of the display's device, so that a transfer
    // can use its serial port (true), or take it again (false). False when
    // the service cannot.
    virtual bool SuspendDriver(bool suspend) {
        (void)suspend;
        return false;
    }
    // Lets go of the display and the service altogether (the service shows
    // its own screen again) until Reopen connects again.
    virtual void Close() {}
};

// The connection to brltty through BrlAPI. The host and the key file are
// the ones BrlAPI is configured with (BRLAPI_HOST, BRLAPI_AUTH, else
// brltty's defaults); opening waits at most `openTimeoutMs` for the service.
std::unique_ptr<BrlConnection> MakeBrlapiConnection(int openTimeoutMs = 3000);

// Opens whose wait ran out and whose thread still waits on the service; each
// frees its connection when the service answers or goes.
int AbandonedBrlapiOpens();

}  // namespace pinbridge
