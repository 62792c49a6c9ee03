#include "tools/pinbridge/pin_bridge.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "editor/speech/pin_messages.h"
#include "editor/speech/pin_models.h"
#include "platform/sys/process.h"
#include "platform/win/clock.h"
#include "platform/win/message.h"
#include "platform/win/window.h"

namespace pinbridge {

namespace {

constexpr int kNarrowModel = 18;
constexpr int kWideModel = 27;
constexpr char kNarrowHeader[] = "\xFF\xFF\x00\x00\x01";
constexpr std::size_t kNarrowHeaderLength = 5;
// The port the bridge reports: it drives no serial port of its own.
constexpr unsigned long kNoPort = 0xFFFF;
// Version 2.50: the editor selects with the newer request, and tells the
// bridge when it started it.
constexpr LRESULT kVersion = 0x00020032;
constexpr UINT_PTR kPollTimer = 1;

// The models' pin order: dot 1 in bit 7, dot 2 in bit 6, dot 3 in bit 5,
// dot 4 in bit 3, dot 5 in bit 2, dot 6 in bit 1, dot 7 in bit 4, dot 8 in
// bit 0.
constexpr std::uint8_t kPinOfDot[8] = {0x80, 0x40, 0x20, 0x08, 0x04, 0x02, 0x10, 0x01};

std::uint8_t DotsFromPins(std::uint8_t pins) {
    std::uint8_t dots = 0;
    for (int dot = 0; dot < 8; ++dot) {
        if (pins & kPinOfDot[dot]) dots = static_cast<std::uint8_t>(dots | (1u << dot));
    }
    return dots;
}

// The models' key bytes, in the order of the navigation they mean.
struct CommandByte {
    int command;
    std::uint8_t byte;
};
constexpr CommandByte kCommandBytes[] = {
    {kCmdCharLeft, 0x40}, {kCmdLineUp, 0x02},  {kCmdPageUp, 0x10},   {kCmdCharRight, 0x80},
    {kCmdPageDown, 0x20}, {kCmdLineDown, 0x01}, {kCmdTop, 0x30},     {kCmdBottom, 0xC0},
    {kCmdPanLeft, 0x08},  {kCmdPanRight, 0x04},
};
constexpr std::uint8_t kRoutingStart = 0xF0;

// The models whose keys come as the 9-byte packets FF FF F0 00 03 00 t k f.
bool IsPacketModel(int model) {
    return model == 12 || model == 14 || model == 20 || model == 24 || model == 29;
}

std::string Packet(std::uint8_t t, std::uint8_t k, std::uint8_t f) {
    return std::string("\xFF\xFF\xF0\x00\x03\x00", 6) + static_cast<char>(t) + static_cast<char>(k) +
           static_cast<char>(f);
}

// The packets' key bits for the navigation commands (t 3), and the panning
// flags (t 0).
struct CommandPacket {
    int command;
    std::uint8_t t;
    std::uint8_t k;
    std::uint8_t f;
};
constexpr CommandPacket kCommandPackets[] = {
    {kCmdLineUp, 3, 1, 0},   {kCmdLineDown, 3, 2, 0}, {kCmdCharLeft, 3, 4, 0}, {kCmdCharRight, 3, 8, 0},
    {kCmdPageUp, 3, 5, 0},   {kCmdPageDown, 3, 10, 0}, {kCmdTop, 3, 6, 0},     {kCmdBottom, 3, 9, 0},
    {kCmdPanLeft, 0, 0, 1},  {kCmdPanRight, 0, 0, 2},
};

std::string PacketForKey(const BrlKey& key) {
    if (key.kind == BrlKey::kRouting) {
        if (key.value < 0 || key.value >= 0xFF) return {};
        return Packet(4, static_cast<std::uint8_t>(key.value + 1), 0);
    }
    if (key.kind == BrlKey::kDots) {
        // Dots 1-6 and the space bar; the packet has no bits for dots 7
        // and 8.
        std::uint8_t k = 0;
        for (int dot = 0; dot < 6; ++dot) {
            if (key.value & (1 << dot)) k = static_cast<std::uint8_t>(k | kPinOfDot[dot]);
        }
        if (key.value & kDotSpace) k |= 0x01;
        if (k == 0) return {};
        const std::uint8_t f = static_cast<std::uint8_t>((key.ctrl ? 0x04 : 0) | (key.alt ? 0x08 : 0));
        return Packet(1, k, f);
    }
    for (const CommandPacket& c : kCommandPackets) {
        if (c.command == key.value) return Packet(c.t, c.k, c.f);
    }
    return {};
}

}  // namespace

int ModelForCells(int cells) {
    // The packet family's models by width, widest last.
    static constexpr struct {
        int cells;
        int model;
    } kByWidth[] = {{16, 12}, {24, 20}, {32, 24}, {40, 29}, {46, 14}, {80, kWideModel}};
    int model = kByWidth[0].model;
    for (const auto& w : kByWidth) {
        if (cells >= w.cells) model = w.model;
    }
    return model;
}

int ModelCells(int model) {
    const PinModel* row = FindPinModel(model);
    return row ? row->cells : 0;
}

std::vector<std::uint8_t> DotsFromBlock(int model, std::string_view block, int cells) {
    if (model == kNarrowModel) {
        if (block.substr(0, kNarrowHeaderLength) != std::string_view(kNarrowHeader, kNarrowHeaderLength)) {
            return {};
        }
        block.remove_prefix(kNarrowHeaderLength);
    } else if (IsPacketModel(model)) {
        const std::string_view header = FindPinModel(model)->header;
        if (block.substr(0, header.size()) != header) return {};
        block.remove_prefix(header.size());
    } else if (model != kWideModel) {
        return {};
    }
    if (cells <= 0) return {};
    std::vector<std::uint8_t> dots(static_cast<std::size_t>(cells), 0);
    std::size_t shown = std::min<std::size_t>(block.size(), static_cast<std::size_t>(ModelCells(model)));
    for (std::size_t i = 0; i < shown && i < dots.size(); ++i) {
        dots[i] = DotsFromPins(static_cast<std::uint8_t>(block[i]));
    }
    return dots;
}

std::string BytesForKey(int model, const BrlKey& key) {
    if (IsPacketModel(model)) return PacketForKey(key);
    if (key.kind == BrlKey::kDots) return {};
    if (key.kind == BrlKey::kRouting) {
        // The models count routing keys from 1; a key past the model's cells
        // cannot be told.
        if (key.value < 0 || key.value >= 0xFF) return {};
        return {static_cast<char>(kRoutingStart), static_cast<char>(key.value + 1)};
    }
    for (const CommandByte& c : kCommandBytes) {
        if (c.command == key.value) return std::string(1, static_cast<char>(c.byte));
    }
    return {};
}

bool IsDisplaySize(unsigned cellsPerLine, unsigned lines) {
    return cellsPerLine >= 1 && cellsPerLine <= kMaxCellsPerLine && lines >= 1 && lines <= kMaxLines &&
           cellsPerLine * lines <= kMaxCells;
}

PinBridge::PinBridge(std::unique_ptr<BrlConnection> connection) : connection_(std::move(connection)) {}

PinBridge::~PinBridge() { Stop(); }

bool PinBridge::Start(UINT pollMs) {
    if (window_ || !connection_) return false;
    BrlFailure why;
    if (!connection_->Open(&why)) {
        switch (why.kind) {
        case BrlFailure::kNoAnswer: problem_ = PinProblem::kNoAnswer; break;
        case BrlFailure::kNoDisplay: problem_ = PinProblem::kNoDisplay; break;
        case BrlFailure::kDisplaySize: problem_ = PinProblem::kDisplaySize; break;
        case BrlFailure::kRefused: problem_ = PinProblem::kDisplayTaken; break;
        default: problem_ = PinProblem::kNoService; break;
        }
        std::fprintf(stderr, "tav: braille display: %s\n", why.text.c_str());
        return false;
    }
    const int cells = connection_->Cells();
    if (cells <= 0 || static_cast<unsigned>(cells) > kMaxCells) {
        problem_ = PinProblem::kDisplaySize;
        return false;
    }
    if (!mutex_.Create(kPinDriverMutex) || mutex_.AlreadyExisted()) {
        problem_ = mutex_.IsOpen() ? PinProblem::kOtherDriver : PinProblem::kDriverFailed;
        mutex_.Close();
        return false;
    }
    model_ = ModelForCells(cells);
    window_ = CreateWindowEx(0, kPinDriverClass, kPinDriverCaption, 0, 0, 0, 100, 100, nullptr, 0,
                             [this](HWND, UINT m, WPARAM w, LPARAM l) { return Handle(m, w, l); });
    if (!window_) {
        problem_ = PinProblem::kDriverFailed;
        mutex_.Close();
        return false;
    }
    // What other programs may ask of the driver: the updater's pause,
    // resume and quit, the version, closing it, and the converter's port
    // query and lending of the display's port for a note-taker transfer.
    link_.Start(kPinDriverLink, window_, [](const plat::LinkMessage& m) {
        if (m.post) return m.message == WM_CLOSE && m.wParam == 0 && m.lParam == 0;
        switch (m.message) {
        case WM_PIN_CONTROL:
            return (m.wParam == kPinControlPause && m.lParam >= 0 && m.lParam <= 2) ||
                   (m.wParam == kPinControlQuit && (m.lParam == 0 || m.lParam == 1));
        case WM_PIN_VERSION: return m.wParam == 0 && m.lParam == 0;
        case WM_PIN_QUERY: return m.wParam == 1 && m.lParam == 0;
        case WM_PIN_SUSPEND: return (m.wParam == 0 || m.wParam == 1) && m.lParam == 0;
        case WM_PIN_STARTED: return m.wParam == 0;
        default: return false;
        }
    });
    problem_ = PinProblem::kNone;
    paused_ = false;
    connected_ = true;
    lostReason_.clear();
    if (pollMs > 0) SetTimer(window_, kPollTimer, pollMs);
    return true;
}

void PinBridge::Stop() {
    link_.Stop();
    if (window_) {
        KillTimer(window_, kPollTimer);
        DestroyWindow(window_);
    }
    window_ = nullptr;
    owner_ = receiver_ = nullptr;
    connected_ = false;
    mutex_.Close();
}

bool PinBridge::NoticeLoss() {
    if (!connected_) return true;
    std::string why;
    if (!connection_->Lost(&why)) return false;
    connected_ = false;
    lostReason_ = why;
    std::fprintf(stderr, "tav: braille display: %s; connecting again when it answers\n", why.c_str());
    retryDelay_ = kFirstRetryMs;
    retryAt_ = plat::ClockNow() + retryDelay_;
    return true;
}

void PinBridge::TryReconnect() {
    if (plat::ClockNow() < retryAt_) return;
    BrlFailure why;
    switch (connection_->Reopen(&why)) {
    case BrlConnection::Reopening::kWaiting: return;  // asked again at the next poll
    case BrlConnection::Reopening::kFailed:
        retryDelay_ = std::min(retryDelay_ * 2, kLastRetryMs);
        retryAt_ = plat::ClockNow() + retryDelay_;
        return;
    case BrlConnection::Reopening::kOpened: break;
    }
    connected_ = true;
    lostReason_.clear();
    std::fprintf(stderr, "tav: braille display: connected again (%d cells)\n", connection_->Cells());
    // The line shown when it went comes back, at the display's size now: a
    // display that was resized comes back with its new size.
    if (!lastBlock_.empty()) {
        std::vector<std::uint8_t> dots = DotsFromBlock(model_, lastBlock_, connection_->Cells());
        if (!dots.empty() && !connection_->WriteDots(dots)) NoticeLoss();
    }
}

void PinBridge::PollKeys() {
    if (!window_ || paused_) return;
    if (NoticeLoss()) {
        TryReconnect();
        return;
    }
    BrlKey key;
    // A bounded batch per turn: a display that floods keys cannot hold the
    // thread.
    for (int i = 0; i < 64 && connection_->PollKey(&key); ++i) {
        if (suspended_ || !receiver_ || !IsWindow(receiver_)) continue;
        for (char byte : BytesForKey(model_, key)) {
            SendMessage(receiver_, WM_PIN_RECEIVE, static_cast<BYTE>(byte), 0);
        }
    }
    NoticeLoss();
}

LRESULT PinBridge::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        if (wParam == kPollTimer) PollKeys();
        return 0;
    case WM_PIN_SUSPEND:
        LendDisplay(wParam == 1);
        return 1;
    case WM_PIN_OWNER: {
        HWND wnd = reinterpret_cast<HWND>(wParam);
        if (!wnd && lParam == 0) return reinterpret_cast<LRESULT>(owner_);
        if (lParam == 1) {
            owner_ = receiver_ = wnd;
        } else if (owner_ == wnd) {
            owner_ = nullptr;
        }
        return 1;
    }
    case WM_PIN_VERSION: return kVersion;
    case WM_PIN_QUERY:
        return static_cast<LRESULT>((kNoPort << 16) | static_cast<unsigned long>(model_));
    case WM_PIN_SELECT_OLD:
    case WM_PIN_SELECT:
        // The display is the one the service drives; a request for another
        // model cannot be met.
        return HIWORD(static_cast<std::uintptr_t>(wParam)) == model_ ||
                       (message == WM_PIN_SELECT_OLD && static_cast<int>(wParam) == model_)
                   ? 1
                   : 0;
    case WM_PIN_ADD_CLIENT:
    case WM_PIN_REMOVE_CLIENT:
    case WM_PIN_STARTED: return 1;
    case WM_PIN_ACTIVATE:
        if (!IsWindow(reinterpret_cast<HWND>(wParam))) return 0;
        receiver_ = reinterpret_cast<HWND>(wParam);
        return 1;
    case WM_COPYDATA: {
        const auto* block = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (!block || (block->cbData > 0 && !block->lpData)) return 0;
        std::string_view bytes(static_cast<const char*>(block->lpData), block->cbData);
        std::vector<std::uint8_t> dots = DotsFromBlock(model_, bytes, connection_->Cells());
        if (dots.empty()) return 0;
        lastBlock_.assign(bytes);
        // A paused driver keeps the line for its resume.
        if (paused_) return 1;
        // While the service is away the line waits for it to come back.
        if (NoticeLoss()) return 0;
        if (connection_->WriteDots(dots)) return 1;
        NoticeLoss();
        return 0;
    }
    case WM_PIN_CONTROL:
        if (wParam == kPinControlPause) {
            if (lParam == 0) {
                Pause();
            } else {
                Resume();
            }
            return static_cast<LRESULT>(kPinControlPause);
        }
        // The bridge may always quit; a freshly started one has nothing to do.
        if (wParam == kPinControlQuit) return lParam == 0 ? static_cast<LRESULT>(kPinControlQuit) : 1;
        return 0;
    case WM_CLOSE:
        Stop();
        return 0;
    default: return DefWindowProc(window_, message, wParam, lParam);
    }
}

// While files are replaced the bridge lets go of the display service, which
// shows its own screen again; keys and lines wait for the resume.
void PinBridge::Pause() {
    if (paused_) return;
    paused_ = true;
    if (connected_) connection_->Close();
    connected_ = false;
}

void PinBridge::Resume() {
    if (!paused_) return;
    paused_ = false;
    // Connected again as after a loss, at once, with the last line put back.
    retryDelay_ = kFirstRetryMs;
    retryAt_ = 0;
    TryReconnect();
}

// A transfer on the display's serial port: brltty lets go of the device for
// it and takes it again afterwards; meanwhile no key comes from the display.
void PinBridge::LendDisplay(bool release) {
    suspended_ = release;
    connection_->SuspendDriver(release);
}

void InstallBridgeAt(std::string path) {
    plat::RegisterFakeProgramWithReason(std::move(path), [](int, std::string* why) {
        // One bridge for the life of the process: the driver is never
        // stopped by the editor.
        static PinBridge* bridge = nullptr;
        if (bridge && bridge->Window()) return true;
        auto candidate = std::make_unique<PinBridge>(MakeBrlapiConnection());
        if (!candidate->Start()) {
            if (why) *why = PinProblemName(candidate->Problem());
            return false;
        }
        delete bridge;
        bridge = candidate.release();
        return true;
    });
}

}  // namespace pinbridge
