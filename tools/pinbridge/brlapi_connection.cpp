// The bridge's connection to brltty through BrlAPI.
#include <brlapi.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "tools/pinbridge/brl_connection.h"

namespace pinbridge {

namespace {

int CommandOf(brlapi_keyCode_t code) {
    switch (code & BRLAPI_KEY_CMD_BLK_MASK) {
    case 0: break;
    default: return 0;
    }
    switch (code & BRLAPI_KEY_CMD_ARG_MASK) {
    case BRLAPI_KEY_CMD_LNUP: return kCmdLineUp;
    case BRLAPI_KEY_CMD_LNDN: return kCmdLineDown;
    case BRLAPI_KEY_CMD_CHRLT: return kCmdCharLeft;
    case BRLAPI_KEY_CMD_CHRRT: return kCmdCharRight;
    case BRLAPI_KEY_CMD_PRPGRPH: return kCmdPageUp;
    case BRLAPI_KEY_CMD_NXPGRPH: return kCmdPageDown;
    case BRLAPI_KEY_CMD_TOP:
    case BRLAPI_KEY_CMD_TOP_LEFT: return kCmdTop;
    case BRLAPI_KEY_CMD_BOT:
    case BRLAPI_KEY_CMD_BOT_LEFT: return kCmdBottom;
    case BRLAPI_KEY_CMD_FWINLT: return kCmdPanLeft;
    case BRLAPI_KEY_CMD_FWINRT: return kCmdPanRight;
    default: return 0;
    }
}

// Opening runs on a thread of its own so that a service that takes the
// connection and never answers cannot hold the editor. When the wait runs
// out the handle is left to that thread, which closes and frees it once the
// service answers or drops the connection.
struct Opened {
    int fd = -1;
    unsigned int cells = 0;
    unsigned int lines = 0;
    bool tty = false;
};

Opened OpenOn(brlapi_handle_t* handle) {
    Opened out;
    // Null settings: BrlAPI takes the host and the key file from its own
    // configuration (BRLAPI_HOST, BRLAPI_AUTH, else brltty's defaults); the
    // key is never seen here.
    out.fd = brlapi__openConnection(handle, nullptr, nullptr);
    if (out.fd < 0) return out;
    if (brlapi__getDisplaySize(handle, &out.cells, &out.lines) < 0 || out.cells == 0) return out;
    // The whole display, not one console: the editor is not bound to a
    // terminal of brltty's screen.
    out.tty = brlapi__enterTtyModeWithPath(handle, nullptr, 0, nullptr) >= 0;
    return out;
}

brlapi_handle_t* NewHandle() {
    return reinterpret_cast<brlapi_handle_t*>(new char[brlapi_getHandleSize()]());
}

void FreeHandle(brlapi_handle_t* handle, bool connected, bool tty) {
    if (tty) brlapi__leaveTtyMode(handle);
    if (connected) brlapi__closeConnection(handle);
    delete[] reinterpret_cast<char*>(handle);
}

// What the opening thread and the waiting caller share; whichever is left
// holding the handle at the end frees it.
struct PendingOpen {
    std::mutex lock;
    std::condition_variable done;
    brlapi_handle_t* handle = nullptr;
    Opened opened;
    bool finished = false;
    bool abandoned = false;
};

std::atomic<int> gAbandonedOpens{0};

class BrlapiConnection : public BrlConnection {
public:
    explicit BrlapiConnection(int openTimeoutMs) : timeoutMs_(openTimeoutMs) {}
    ~BrlapiConnection() override {
        if (!handle_) return;
        FreeHandle(handle_, true, tty_);
    }

    bool Open(std::string* reason) override {
        auto pending = std::make_shared<PendingOpen>();
        pending->handle = NewHandle();
        std::thread([pending] {
            Opened opened = OpenOn(pending->handle);
            std::unique_lock<std::mutex> hold(pending->lock);
            if (pending->abandoned) {
                hold.unlock();
                FreeHandle(pending->handle, opened.fd >= 0, opened.tty);
                --gAbandonedOpens;
                return;
            }
            pending->opened = opened;
            pending->finished = true;
            pending->done.notify_all();
        }).detach();

        std::unique_lock<std::mutex> hold(pending->lock);
        if (!pending->done.wait_for(hold, std::chrono::milliseconds(timeoutMs_), [&] { return pending->finished; })) {
            pending->abandoned = true;
            ++gAbandonedOpens;
            if (reason) *reason = "the braille display service does not answer";
            return false;
        }
        Opened opened = pending->opened;
        brlapi_handle_t* handle = pending->handle;
        hold.unlock();
        if (opened.fd < 0 || opened.cells == 0 || !opened.tty) {
            if (reason) {
                *reason = opened.fd < 0      ? "no braille display service"
                          : opened.cells == 0 ? "no braille display"
                                              : "the display cannot be taken";
            }
            FreeHandle(handle, opened.fd >= 0, opened.tty);
            return false;
        }
        handle_ = handle;
        tty_ = true;
        cells_ = static_cast<int>(opened.cells * (opened.lines ? opened.lines : 1));
        return true;
    }

    int Cells() const override { return cells_; }

    bool WriteDots(const std::vector<std::uint8_t>& dots) override {
        if (!handle_ || static_cast<int>(dots.size()) != cells_) return false;
        return brlapi__writeDots(handle_, dots.data()) >= 0;
    }

    bool PollKey(BrlKey* key) override {
        if (!handle_) return false;
        brlapi_keyCode_t code = 0;
        while (brlapi__readKey(handle_, 0, &code) > 0) {
            if ((code & BRLAPI_KEY_TYPE_MASK) != BRLAPI_KEY_TYPE_CMD) continue;
            brlapi_keyCode_t block = code & BRLAPI_KEY_CMD_BLK_MASK;
            key->ctrl = key->alt = false;
            if (block == BRLAPI_KEY_CMD_ROUTE) {
                key->kind = BrlKey::kRouting;
                key->value = static_cast<int>(code & BRLAPI_KEY_CMD_ARG_MASK);
                return true;
            }
            if (block == BRLAPI_KEY_CMD_PASSDOTS) {
                key->kind = BrlKey::kDots;
                key->value = static_cast<int>(code & (0xFF | BRLAPI_DOTC));
                key->ctrl = (code & BRLAPI_KEY_FLG_CONTROL) != 0;
                key->alt = (code & BRLAPI_KEY_FLG_META) != 0;
                return true;
            }
            int command = CommandOf(code);
            if (command == 0) continue;
            key->kind = BrlKey::kCommand;
            key->value = command;
            return true;
        }
        return false;
    }

    bool SuspendDriver(bool suspend) override {
        if (!handle_) return false;
        if (!suspend) {
            if (!suspended_) return true;
            suspended_ = brlapi__resumeDriver(handle_) < 0;
            return !suspended_;
        }
        if (suspended_) return true;
        // brltty closes the driver it names, and with it the device.
        char driver[BRLAPI_MAXNAMELENGTH + 1] = {};
        if (brlapi__getDriverName(handle_, driver, sizeof driver) < 0) return false;
        suspended_ = brlapi__suspendDriver(handle_, driver) >= 0;
        return suspended_;
    }

private:
    bool suspended_ = false;
    int timeoutMs_;
    brlapi_handle_t* handle_ = nullptr;
    bool tty_ = false;
    int cells_ = 0;
};

}  // namespace

int AbandonedBrlapiOpens() { return gAbandonedOpens.load(); }

std::unique_ptr<BrlConnection> MakeBrlapiConnection(int openTimeoutMs) {
    return std::make_unique<BrlapiConnection>(openTimeoutMs);
}

}  // namespace pinbridge
