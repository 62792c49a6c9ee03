// The bridge's connection to brltty through BrlAPI.
#include <brlapi.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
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

// BrlAPI writes to its socket with plain writes: once the service has gone, a
// write raises SIGPIPE, which ends the process unless something else happens
// to ignore it. While this is held the signal is blocked on the calling
// thread, and one raised meanwhile is taken away; the write itself fails.
class PipeSignalHeld {
public:
    PipeSignalHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    }
    ~PipeSignalHeld() {
        sigset_t pending;
        if (!wasPending_ && sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
            const timespec now{};
            while (sigtimedwait(&pipe_, nullptr, &now) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    PipeSignalHeld(const PipeSignalHeld&) = delete;
    PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

private:
    sigset_t pipe_, old_;
    bool wasPending_ = false;
};

// What a handle's exception handler leaves for its owner: libbrlapi closes
// the connection itself before it calls the handler.
struct HandleState {
    std::atomic<bool> excepted{false};
    char text[256] = {};
};

void OnException(brlapi_handle_t* handle, int error, brlapi_packetType_t type, const void*, size_t) {
    auto* state = static_cast<HandleState*>(brlapi__getClientData(handle));
    if (!state) return;
    // Said without the packet's bytes: the library's own description of an
    // exception writes before its buffer when the packet is empty.
    brlapi_error_t what{};
    what.brlerrno = static_cast<decltype(what.brlerrno)>(error);
    char text[128];
    brlapi_strerror_r(&what, text, sizeof text);
    const char* request = brlapi_getPacketTypeName(type);
    std::snprintf(state->text, sizeof state->text, "%s on a %s request", text, request ? request : "unknown");
    state->excepted = true;
}

// A handle with the state its exception handler writes into.
struct Handle {
    brlapi_handle_t* api = nullptr;
    HandleState state;
    Handle() : api(reinterpret_cast<brlapi_handle_t*>(new char[brlapi_getHandleSize()]())) {}
    ~Handle() { delete[] reinterpret_cast<char*>(api); }
};

struct Opened {
    int fd = -1;
    std::string error;  // why opening failed, as BrlAPI says it
    unsigned int cellsPerLine = 0;
    unsigned int lines = 0;
    bool sized = false;  // the service told a size
    bool tty = false;
    std::string exception;
};

// Opening runs on a thread of its own so that a service that takes the
// connection and never answers cannot hold the editor. When the wait runs
// out the handle is left to that thread, which closes and frees it once the
// service answers or drops the connection.
Opened OpenOn(Handle* handle) {
    Opened out;
    // Null settings: BrlAPI takes the host and the key file from its own
    // configuration (BRLAPI_HOST, BRLAPI_AUTH, else brltty's defaults); the
    // key is never seen here.
    out.fd = brlapi__openConnection(handle->api, nullptr, nullptr);
    if (out.fd < 0) {
        char text[160];
        brlapi_strerror_r(&brlapi_error, text, sizeof text);
        out.error = text;
        return out;
    }
    // Opening sets the library's default handler, which ends the process:
    // from here on an exception only drops the connection. (One sent before
    // the service has let the connection in still reaches the default.)
    brlapi__setClientData(handle->api, &handle->state);
    brlapi__setExceptionHandler(handle->api, OnException);
    if (brlapi__getDisplaySize(handle->api, &out.cellsPerLine, &out.lines) < 0) {
        if (handle->state.excepted) out.exception = handle->state.text;
        return out;
    }
    out.sized = true;
    // A size no display has is not taken into tty mode: BrlAPI would build
    // every line of it on the stack, or wrap its cell count to nothing.
    if (!IsDisplaySize(out.cellsPerLine, out.lines)) return out;
    // The whole display, not one console: the editor is not bound to a
    // terminal of brltty's screen.
    out.tty = brlapi__enterTtyModeWithPath(handle->api, nullptr, 0, nullptr) >= 0;
    if (!out.tty && handle->state.excepted) out.exception = handle->state.text;
    return out;
}

void CloseOn(Handle* handle, bool connected, bool tty) {
    PipeSignalHeld held;
    if (tty && !handle->state.excepted) brlapi__leaveTtyMode(handle->api);
    if (connected) brlapi__closeConnection(handle->api);
}

BrlFailure FailureOf(const Opened& opened) {
    if (!opened.exception.empty())
        return {BrlFailure::kRefused, "the braille display service sent an exception: " + opened.exception};
    if (opened.fd < 0) return {BrlFailure::kNoService, "no braille display service (" + opened.error + ")"};
    if (!opened.sized) return {BrlFailure::kNoDisplay, "the braille display service does not tell the display's size"};
    if (opened.cellsPerLine == 0 || opened.lines == 0) return {BrlFailure::kNoDisplay, "no braille display"};
    if (!IsDisplaySize(opened.cellsPerLine, opened.lines)) {
        return {BrlFailure::kDisplaySize, "the braille display service reports a display of " +
                                              std::to_string(opened.cellsPerLine) + " x " +
                                              std::to_string(opened.lines) + " cells, which no display has"};
    }
    return {BrlFailure::kRefused, "the display cannot be taken"};
}

const BrlFailure kNoAnswer{BrlFailure::kNoAnswer, "the braille display service does not answer"};

// What the opening thread and the waiting caller share; whichever is left
// holding the handle at the end frees it.
struct PendingOpen {
    std::mutex lock;
    std::condition_variable done;
    std::unique_ptr<Handle> handle = std::make_unique<Handle>();
    Opened opened;
    bool finished = false;
    bool abandoned = false;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

std::atomic<int> gAbandonedOpens{0};

std::shared_ptr<PendingOpen> StartOpen() {
    auto pending = std::make_shared<PendingOpen>();
    std::thread([pending] {
        // Nothing this thread writes to a service that has gone may end the
        // process; the thread ends with whatever signal is left pending.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        Opened opened = OpenOn(pending->handle.get());
        std::unique_lock<std::mutex> hold(pending->lock);
        if (pending->abandoned) {
            std::unique_ptr<Handle> handle = std::move(pending->handle);
            hold.unlock();
            CloseOn(handle.get(), opened.fd >= 0, opened.tty);
            --gAbandonedOpens;
            return;
        }
        pending->opened = opened;
        pending->finished = true;
        pending->done.notify_all();
    }).detach();
    return pending;
}

class BrlapiConnection : public BrlConnection {
public:
    explicit BrlapiConnection(int openTimeoutMs) : timeoutMs_(openTimeoutMs) {}
    ~BrlapiConnection() override {
        Abandon();
        Drop();
    }

    bool Open(BrlFailure* why) override {
        Abandon();
        Drop();
        pending_ = StartOpen();
        std::unique_lock<std::mutex> hold(pending_->lock);
        if (!pending_->done.wait_for(hold, std::chrono::milliseconds(timeoutMs_),
                                     [&] { return pending_->finished; })) {
            hold.unlock();
            Abandon();
            if (why) *why = kNoAnswer;
            return false;
        }
        hold.unlock();
        return Finish(why);
    }

    Reopening Reopen(BrlFailure* why) override {
        if (!pending_) {
            Drop();
            pending_ = StartOpen();
        }
        bool finished;
        {
            std::lock_guard<std::mutex> hold(pending_->lock);
            finished = pending_->finished;
        }
        if (!finished) {
            if (std::chrono::steady_clock::now() - pending_->started < std::chrono::milliseconds(timeoutMs_))
                return Reopening::kWaiting;
            Abandon();
            if (why) *why = kNoAnswer;
            return Reopening::kFailed;
        }
        return Finish(why) ? Reopening::kOpened : Reopening::kFailed;
    }

    int Cells() const override { return cells_; }

    bool WriteDots(const std::vector<std::uint8_t>& dots) override {
        if (!handle_ || static_cast<int>(dots.size()) != cells_) return false;
        int written;
        {
            PipeSignalHeld held;
            written = brlapi__writeDots(handle_->api, dots.data());
        }
        if (written >= 0) return true;
        NoteFailure("writing to the display");
        return false;
    }

    bool PollKey(BrlKey* key) override {
        if (!handle_) return false;
        brlapi_keyCode_t code = 0;
        for (;;) {
            int got;
            {
                PipeSignalHeld held;
                got = brlapi__readKey(handle_->api, 0, &code);
            }
            if (got < 0) {
                NoteFailure("reading the display's keys");
                return false;
            }
            if (got == 0) return false;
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
    }

    bool Lost(std::string* reason) const override {
        if (lost_ && reason) *reason = lostReason_;
        return lost_;
    }

    void Close() override {
        Abandon();
        Drop();
        lost_ = false;
        suspended_ = false;
    }

    bool SuspendDriver(bool suspend) override {
        if (!handle_) return false;
        PipeSignalHeld held;
        if (!suspend) {
            if (!suspended_) return true;
            // brltty opens its driver again, and with it the device.
            suspended_ = brlapi__resumeDriver(handle_->api) < 0;
            if (suspended_) NoteFailure("taking the display back");
            return !suspended_;
        }
        if (suspended_) return true;
        // brltty closes the driver it names, and with it the device.
        char driver[BRLAPI_MAXNAMELENGTH + 1] = {};
        suspended_ = brlapi__getDriverName(handle_->api, driver, sizeof driver) >= 0 &&
                     brlapi__suspendDriver(handle_->api, driver) >= 0;
        if (!suspended_) NoteFailure("lending the display");
        return suspended_;
    }

private:
    // Takes the finished open; false (with the reason) when it failed.
    bool Finish(BrlFailure* why) {
        std::shared_ptr<PendingOpen> pending = std::move(pending_);
        Opened opened = pending->opened;
        std::unique_ptr<Handle> handle = std::move(pending->handle);
        if (opened.fd < 0 || !opened.tty) {
            if (why) *why = FailureOf(opened);
            CloseOn(handle.get(), opened.fd >= 0, opened.tty);
            return false;
        }
        handle_ = std::move(handle);
        cells_ = static_cast<int>(opened.cellsPerLine * opened.lines);
        lost_ = false;
        lostReason_.clear();
        suspended_ = false;
        return true;
    }

    // A call that failed: when the connection is gone (the service closed
    // it, or libbrlapi closed it on an exception) it is dropped and noted.
    void NoteFailure(const char* doing) {
        std::string why;
        if (handle_->state.excepted) {
            why = std::string("the braille display service sent an exception: ") + handle_->state.text;
        } else if (brlapi_errno == BRLAPI_ERROR_EOF) {
            why = "the braille display service closed the connection";
        } else if (brlapi_errno == BRLAPI_ERROR_LIBCERR && brlapi_libcerrno != EINTR && brlapi_libcerrno != EAGAIN &&
                   brlapi_libcerrno != EWOULDBLOCK) {
            why = std::string("the connection to the braille display service failed while ") + doing;
        } else {
            return;  // a passing error: the connection holds
        }
        // The service is gone: nothing is asked of it on the way out.
        Drop(false);
        lost_ = true;
        lostReason_ = why;
    }

    void Drop(bool leaveTty = true) {
        if (!handle_) return;
        CloseOn(handle_.get(), true, leaveTty);
        handle_.reset();
    }

    // Leaves an open still waiting for the service to its thread.
    void Abandon() {
        if (!pending_) return;
        {
            std::lock_guard<std::mutex> hold(pending_->lock);
            if (!pending_->finished) {
                pending_->abandoned = true;
                ++gAbandonedOpens;
                pending_.reset();
                return;
            }
        }
        // Finished meanwhile: the handle is ours to close.
        std::unique_ptr<Handle> handle = std::move(pending_->handle);
        CloseOn(handle.get(), pending_->opened.fd >= 0, pending_->opened.tty);
        pending_.reset();
    }

    bool suspended_ = false;
    int timeoutMs_;
    std::unique_ptr<Handle> handle_;
    std::shared_ptr<PendingOpen> pending_;
    int cells_ = 0;
    bool lost_ = false;
    std::string lostReason_;
};

}  // namespace

int AbandonedBrlapiOpens() { return gAbandonedOpens.load(); }

std::unique_ptr<BrlConnection> MakeBrlapiConnection(int openTimeoutMs) {
    return std::make_unique<BrlapiConnection>(openTimeoutMs);
}

}  // namespace pinbridge
