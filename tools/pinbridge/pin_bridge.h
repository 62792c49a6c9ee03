// The display driver program on Linux: it answers the editor's driver
// requests on the driver's window and hands the display lines to a braille
// display service, and turns the display's keys into the bytes of the display
// model it reports, sent to the window that owns the display.
//
// The bridge reports the display model of the widest line that fits on the
// display, so that no cell the editor writes is lost: the models of the
// 16, 24, 32, 40 and 46-cell family whose lines are a header and the cells in
// pin order and whose keys are 9-byte packets (routing, navigation and the
// braille keys' chords), and model 27 (80 cells, the cells in pin order
// alone, the F0 k routing packets and single key bytes) for 80 cells and
// more. Cells of the display beyond the model's line stay blank.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/speech/pin_problem.h"
#include "platform/sys/link.h"
#include "platform/sys/named_mutex.h"
#include "platform/win/types.h"
#include "tools/pinbridge/brl_connection.h"

namespace pinbridge {

// The display model the bridge reports for a display of `cells` cells, and
// the model's line length.
int ModelForCells(int cells);
int ModelCells(int model);

// The dots of one display line from a block of the model's line bytes;
// `cells` long, cells the block does not fill are blank. Empty when the block
// is not a line of the model.
std::vector<std::uint8_t> DotsFromBlock(int model, std::string_view block, int cells);

// The bytes the model's display sends for a key; empty for a key the model
// has no byte for.
std::string BytesForKey(int model, const BrlKey& key);

class PinBridge {
public:
    explicit PinBridge(std::unique_ptr<BrlConnection> connection);
    ~PinBridge();
    PinBridge(const PinBridge&) = delete;
    PinBridge& operator=(const PinBridge&) = delete;

    // Connects to the display service and, when that works, brings up the
    // driver's mutex and window on the calling thread (with its link, where
    // the updater of another process pauses, resumes and closes it) and
    // starts polling the keys on a timer of `pollMs`. False, with nothing brought up, when the
    // service is not there or another driver runs; Problem() says why.
    bool Start(UINT pollMs = 50);
    void Stop();
    HWND Window() const { return window_; }
    int Model() const { return model_; }
    PinProblem Problem() const { return problem_; }

    // Passes on the keys that are waiting (also done by the timer). While
    // the connection is lost it tries to connect again instead, first after
    // kFirstRetryMs and then ever less often, up to kLastRetryMs apart.
    void PollKeys();
    // Whether the display service is connected now, and why it was lost
    // when it is not.
    bool Connected() const { return connected_; }
    // Paused by the updater: the display service is let go of until resumed.
    bool Paused() const { return paused_; }
    const std::string& LostReason() const { return lostReason_; }

    static constexpr std::uint64_t kFirstRetryMs = 250;
    static constexpr std::uint64_t kLastRetryMs = 8000;

private:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void LendDisplay(bool release);
    void Pause();
    void Resume();
    // Notes a connection that was lost since it was last looked at; true
    // while it is lost.
    bool NoticeLoss();
    void TryReconnect();

    std::unique_ptr<BrlConnection> connection_;
    plat::NamedMutex mutex_;
    plat::LinkListener link_;
    HWND window_ = nullptr;
    HWND owner_ = nullptr;     // the window that claimed the display
    HWND receiver_ = nullptr;  // where the display's bytes go
    int model_ = 0;
    bool suspended_ = false;
    bool paused_ = false;
    PinProblem problem_ = PinProblem::kNone;
    bool connected_ = false;
    std::string lostReason_;
    std::uint64_t retryAt_ = 0;     // platform time of the next try
    std::uint64_t retryDelay_ = 0;
    std::string lastBlock_;  // the line last shown, put back after a reconnect
};

// Starts the bridge on the calling thread with the real display service when
// the driver program is started from `path`; the editor finds it as it finds
// the driver. A start that fails names its problem (PinProblemName) as the
// program's start failure.
void InstallBridgeAt(std::string path);

}  // namespace pinbridge
