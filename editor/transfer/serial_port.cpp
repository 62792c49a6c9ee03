#include "editor/transfer/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "editor/transfer/transfer_log.h"
#include "platform/win/clock.h"
#include "platform/win/message.h"
#include "platform/win/window.h"

namespace {

// The line's read and write time-out, in milliseconds.
constexpr DWORD kTimeoutMs = 1000;
// How often a caller looks at the queue before it stops waiting for the worker.
constexpr int kQueueChecks = 1000;
// The longest a caller in synchronous mode waits for the worker to take a
// block, in platform time; a worker stuck on a stalled line gives up sooner.
constexpr std::uint64_t kSyncWaitMs = 30000;
// Pause before the rest of a partly written direct buffer is written.
constexpr DWORD kRetryMs = 100;
// How often a worker holding received bytes looks again whether the owner's
// queue has room.
constexpr int kHeldRetryMs = 10;

std::mutex g_boxMu;
SerialErrorBox g_box;

void ShowBox(HWND owner, const char* text, const char* caption, UINT style) {
    SerialErrorBox box;
    {
        std::lock_guard<std::mutex> lk(g_boxMu);
        box = g_box;
    }
    if (box)
        box(owner, text, caption, style);
    else
        std::fprintf(stderr, "%s\n", text);
}

}  // namespace

void SetSerialErrorBox(SerialErrorBox box) {
    std::lock_guard<std::mutex> lk(g_boxMu);
    g_box = std::move(box);
}

CSerialPort::CSerialPort() {
    if (::pipe2(m_wake, O_NONBLOCK | O_CLOEXEC) != 0) m_wake[0] = m_wake[1] = -1;
}

CSerialPort::~CSerialPort() {
    StopWorker();
    {
        std::lock_guard<std::mutex> lk(m_lock);
        m_line.reset();
        m_open = false;
    }
    m_queue.Clear();
    if (m_wake[0] >= 0) ::close(m_wake[0]);
    if (m_wake[1] >= 0) ::close(m_wake[1]);
}

void CSerialPort::Signal(int event) {
    m_events.fetch_or(event);
    if (m_wake[1] >= 0) {
        const char one = 1;
        [[maybe_unused]] ssize_t r = ::write(m_wake[1], &one, 1);
    }
}

void CSerialPort::Reset(int event) { m_events.fetch_and(~event); }

void CSerialPort::StopWorker() {
    if (!m_thread.joinable()) return;
    Signal(kShutdown);
    {
        // A worker about to park sees the flag, or is parked and hears this.
        std::lock_guard<std::mutex> lk(m_pauseMu);
    }
    m_pauseCv.notify_all();
    m_thread.join();
    m_workerState = 0;
    m_workerThreadId = 0;
}

BOOL CSerialPort::InitPort(HWND owner, UINT portnr, long baud, char parity, int dataBits,
                           int stopBits, DWORD events, int xonXoff, HWND ownerHandle) {
    TransferLog("InitPort");
    StopWorker();
    m_events = 0;
    m_pOwner = owner;
    m_hOwner = ownerHandle;
    m_nPortNr = portnr;
    m_dwEventMask = events;
    {
        std::lock_guard<std::mutex> rk(m_receiveMu);  // bytes of the old line go
        m_held.clear();
        m_heldAt = 0;
    }

    std::lock_guard<std::mutex> lk(m_lock);
    m_line.reset();
    m_open = false;

    TransferLog(plat::ComDevicePath(portnr) + "  " + std::to_string(portnr));
    std::unique_ptr<plat::SerialLine> line = plat::OpenComPort(portnr);
    if (!line) return 0;  // the callers say that the port cannot be opened

    const DWORD maxRx = line->MaxRxQueue();
    const DWORD maxTx = line->MaxTxQueue();
    m_nInQueue = maxRx != 0 && maxRx < 4096 ? maxRx : 4096;
    m_nOutQueue = maxTx != 0 && maxTx < 8192 ? maxTx : 8192;

    plat::LineSettings settings;
    settings.baud = baud;
    settings.parity = parity;
    settings.dataBits = dataBits;
    settings.stopBits = stopBits;
    settings.xonXoff = xonXoff != 0;
    m_settings = settings;
    if (!line->Configure(settings)) {
        const int code = errno;
        ReportError(code == EINVAL ? "BuildCommDCB()" : "SetCommState()", code);
        return 0;
    }
    line->PurgeInput();
    line->PurgeOutput();
    m_line = std::move(line);
    m_open = true;
    return 1;
}

BOOL CSerialPort::StartMonitoring() {
    if (m_thread.joinable()) {
        if (m_workerState.load() != 0) return 0;
        m_thread.join();  // a worker that ended itself
    }
    Reset(kShutdown);
    m_endHere = false;
    m_workerExitCode = 0;
    m_workerState = 1;
    m_thread = std::thread([this] { CommThread(); });
    return 1;
}

void CSerialPort::CommThread() {
    {
        std::lock_guard<std::mutex> lk(m_lock);
        if (m_line) m_line->PurgeInput();
    }
    m_workerThreadId = GetCurrentThreadId();
    bool lineGone = false;
    while (m_open) {
        if (!WaitWhileSuspended() || m_endHere) break;
        pollfd fds[2] = {{m_wake[0], POLLIN, 0}, {-1, POLLIN, 0}};
        // Input wakes the worker only when the owner asked for it; a line
        // that hung up is not looked at again.
        // While received bytes wait for room in the owner's queue the line is
        // not read: the worker only looks again after a short while.
        const bool held = HoldsBytes();
        if ((m_dwEventMask & EV_RXCHAR) && !lineGone && !held) {
            std::lock_guard<std::mutex> lk(m_lock);
            fds[1].fd = m_line ? m_line->Descriptor() : -1;
        }
        if (m_events.load() == 0) ::poll(fds, 2, held ? kHeldRetryMs : static_cast<int>(kTimeoutMs));
        char drain[64];
        while (::read(m_wake[0], drain, sizeof drain) > 0) {
        }
        if (IsSet(kShutdown)) break;
        const bool input = (fds[1].revents & POLLIN) != 0;
        if (!input && (fds[1].revents & (POLLHUP | POLLERR))) lineGone = true;
        if (input || IsSet(kRead)) {
            // The owner hears of every line event it asked for on each wake.
            static constexpr struct {
                DWORD event;
                UINT message;
            } kLineEvents[] = {
                {EV_CTS, WM_COMM_LINE_CTS},     {EV_RXFLAG, WM_COMM_LINE_RXFLAG},
                {EV_BREAK, WM_COMM_LINE_BREAK}, {EV_ERR, WM_COMM_LINE_ERROR},
                {EV_RING, WM_COMM_LINE_RING},
            };
            for (const auto& e : kLineEvents)
                if (m_dwEventMask & e.event) PostToOwner(Owner(), e.message, 0, m_nPortNr);
            if (m_dwEventMask & EV_RXCHAR) ReceiveChars();
            // A read request is answered once, also when input is not watched.
            Reset(kRead);
            m_bReadRequest = 0;
        } else if (IsSet(kWrite)) {
            WriteQueued();
            m_bWritePending = 0;
        } else if (held) {
            ReceiveChars();
        }
        if (m_endHere) break;
    }
    if (!m_endHere) m_workerState = 0;
}

bool CSerialPort::WaitWhileSuspended() {
    std::unique_lock<std::mutex> lk(m_pauseMu);
    while (m_suspend && !IsSet(kShutdown)) {
        m_parked = true;
        m_pauseCv.wait(lk);
    }
    m_parked = false;
    return !IsSet(kShutdown);
}

HWND CSerialPort::SetOwner(HWND ownerObject, HWND ownerHandle) {
    HWND previous = m_pOwner.load();
    if (ownerObject) m_pOwner = ownerObject;
    m_hOwner = ownerHandle ? ownerHandle : m_pOwner.load();
    return previous;
}

int CSerialPort::EndWorkerHere() {
    m_workerExitCode = 19;
    m_endHere = true;
    m_workerThreadId = 0;
    m_workerState = 0;
    return 1;
}

plat::LineSettings CSerialPort::GetDCB() const { return m_settings; }

DWORD CSerialPort::GetOutQueue() {
    std::lock_guard<std::mutex> lk(m_lock);
    if (!m_line) return 0;
    const int n = m_line->OutQueue();
    return n > 0 ? static_cast<DWORD>(n) : 0;
}

void CSerialPort::SignalCommEvent() { Signal(kRead); }

int CSerialPort::SuspendWorker() {
    {
        std::lock_guard<std::mutex> lk(m_pauseMu);
        m_suspend = true;
    }
    // The worker looks at the flag at its next turn; this wakes it for one.
    if (m_wake[1] >= 0) {
        const char one = 1;
        [[maybe_unused]] ssize_t r = ::write(m_wake[1], &one, 1);
    }
    return 1;
}

int CSerialPort::ResumeWorker() {
    {
        std::lock_guard<std::mutex> lk(m_pauseMu);
        m_suspend = false;
    }
    m_pauseCv.notify_all();
    return 1;
}

bool CSerialPort::HoldsBytes() {
    std::lock_guard<std::mutex> rk(m_receiveMu);
    return m_heldAt < m_held.size();
}

bool CSerialPort::PostHeld() {
    const HWND owner = Owner();
    for (; m_heldAt < m_held.size(); ++m_heldAt) {
        // Bytes for an owner that is gone are taken off the line and dropped.
        if (!IsWindow(owner)) break;
        if (!PostMessage(owner, WM_COMM_BYTE, m_held[m_heldAt], m_nPortNr)) return false;
    }
    m_held.clear();
    m_heldAt = 0;
    return true;
}

void CSerialPort::ReceiveChars() {
    Reset(kRead);
    int failure = 0;
    {
        // One drain at a time, so that the bytes keep their order when the
        // user-interface thread drains too.
        std::lock_guard<std::mutex> rk(m_receiveMu);
        while (m_open && PostHeld()) {
            const DWORD size = m_nInQueue != 0 ? m_nInQueue : 4096;
            m_held.resize(size);
            int got = 0;
            {
                std::lock_guard<std::mutex> lk(m_lock);
                if (!m_line || m_line->InQueue() <= 0) {
                    got = 0;
                } else {
                    got = m_line->Read(m_held.data(), static_cast<int>(size));
                    if (got < 0) failure = errno != 0 ? errno : EIO;
                }
            }
            m_held.resize(got > 0 ? static_cast<size_t>(got) : 0);
            m_heldAt = 0;
            if (got <= 0) break;  // nothing more, or the other thread took it
        }
    }
    if (failure != 0) ReportError("ReadFile()", failure);
}

void CSerialPort::WriteQueued() {
    for (;;) {
        Reset(kWrite);
        if (!m_open) return;
        std::vector<BYTE> bytes;
        unsigned generation = 0;
        if (m_nDirect) {
            std::lock_guard<std::mutex> dk(m_directMu);
            bytes.assign(m_directBuffer, m_directBuffer + m_nDirectLength);
            generation = m_directGeneration;
        } else if (!m_queue.TakeHead(&bytes)) {
            return;
        }
        int written = 0;
        int code = 0;
        {
            std::lock_guard<std::mutex> lk(m_lock);
            if (!m_line) return;
            // Nothing is purged here: the port was purged when it opened, and
            // what the device sent since (a printer's XOFF) is the reader's.
            written = m_line->Write(bytes.data(), static_cast<int>(bytes.size()), kTimeoutMs);
            code = errno;
        }
        if (written < 0) {
            ReportError("WriteFile()", code);
            return;
        }
        // Every block waiting is written: requests that came while the worker
        // was busy woke it only once.
        if (!m_nDirect) continue;
        const size_t done = static_cast<size_t>(written);
        {
            std::lock_guard<std::mutex> dk(m_directMu);
            // A new request that arrived meanwhile replaces what was left.
            if (m_directGeneration != generation) return;
            if (done >= bytes.size()) {
                m_nDirectLength = 0;
                return;
            }
            const size_t rest = bytes.size() - done;
            std::memcpy(m_directBuffer, bytes.data() + done, rest);
            m_nDirectLength = static_cast<DWORD>(rest);
        }
        Sleep(kRetryMs);
        if (IsSet(kShutdown)) return;
    }
}

void CSerialPort::WaitQueueEmpty() {
    if (m_nSyncMode != 1) {
        for (int i = 0; i < kQueueChecks && !m_queue.IsEmpty(); ++i) {
        }
        return;
    }
    // Without a worker nobody takes the blocks; with one, a bound in platform
    // time keeps a stalled line from holding the caller for ever.
    const std::uint64_t deadline = plat::ClockNow() + kSyncWaitMs;
    while (!m_queue.IsEmpty() && m_workerState.load() != 0 && plat::ClockNow() < deadline)
        std::this_thread::yield();
}

void CSerialPort::WriteString(const char* data, int length) {
    size_t n = length < 0 ? std::strlen(data) : static_cast<size_t>(length);
    const BYTE* bytes = reinterpret_cast<const BYTE*>(data);
    if (TransferLogOn()) TransferLog("write  " + HexBytes(std::string_view(data, n)));
    if (m_nDirect) {
        // One fixed buffer: a longer request is cut to what it holds.
        if (n > kDirectSize) n = kDirectSize;
        std::lock_guard<std::mutex> dk(m_directMu);
        if (n > 0) std::memcpy(m_directBuffer, bytes, n);
        m_nDirectLength = static_cast<DWORD>(n);
        ++m_directGeneration;
    } else {
        bool queued = false;
        for (int i = 0; i <= kQueueChecks && !queued; ++i)
            queued = m_queue.Push(bytes, static_cast<DWORD>(n)) != 0;
        if (!queued) return;
    }
    m_bWritePending = 1;
    Signal(kWrite);
    if (!m_nDirect) WaitQueueEmpty();
}

void CSerialPort::RequestRead() {
    m_bReadRequest = 1;
    Signal(kRead);
}

void CSerialPort::ReadPending(CSerialPort* port) {
    if (!port->m_nDirect) port->WaitQueueEmpty();
    if (GetInQueue(port) > 0 || port->HoldsBytes()) port->ReceiveChars();
}

void CSerialPort::ClosePort() {
    StopWorker();
    std::lock_guard<std::mutex> lk(m_lock);
    m_line.reset();  // closing a descriptor of ours cannot fail in a way worth a report
    m_open = false;
}

int CSerialPort::GetInQueue(CSerialPort* port) {
    std::lock_guard<std::mutex> lk(port->m_lock);
    if (!port->m_line) return 0;
    int n = port->m_line->InQueue();
    return n > 0 ? n : 0;
}

BOOL CSerialPort::GetCommStatus(CSerialPort* port, COMSTAT* status) {
    std::lock_guard<std::mutex> lk(port->m_lock);
    if (!port->m_line) return 0;
    COMSTAT s;
    int in = port->m_line->InQueue();
    int out = port->m_line->OutQueue();
    s.cbInQue = in > 0 ? static_cast<DWORD>(in) : 0;
    s.cbOutQue = out > 0 ? static_cast<DWORD>(out) : 0;
    *status = s;
    return 1;
}

void CSerialPort::ProcessError(const char* step) { ReportError(step, errno); }

void CSerialPort::ReportError(const char* step, int code) {
    char system[256];
    const char* what = ::strerror_r(code, system, sizeof system);
    char text[512];
    std::snprintf(text, sizeof text, "警告:  %s でエラーが発生しました。\n%s\nPort: %d\nCODE:%04X",
                  step, what, static_cast<int>(m_nPortNr),
                  static_cast<unsigned>(code));
    ShowBox(nullptr, text, "アプリケーションエラー", MB_ICONERROR);
}

void CSerialPort::PostToOwner(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (IsWindow(hwnd)) PostMessage(hwnd, msg, wParam, lParam);
}
