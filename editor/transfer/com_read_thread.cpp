#include "editor/transfer/com_read_thread.h"

#include <poll.h>
#include <unistd.h>

#include "platform/win/message.h"
#include "platform/win/window.h"

namespace {

// How long the thread looks at a quiet line before it checks whether it
// should end.
constexpr int kQuietLookMs = 1;
// A poster whose owner's queue is full tries again after this long.
constexpr useconds_t kFullQueueUs = 1000;

}  // namespace

std::unique_ptr<plat::SerialLine> OpenTransferPort(unsigned port, long baud, int dataBits, int flow,
                                                   std::string* message, std::string* spoken) {
    std::unique_ptr<plat::SerialLine> line = plat::OpenComPort(port);
    if (!line) {
        *message = "ポートの初期化に失敗しました";
        *spoken = "ﾎﾟｰﾄﾉ ｼｮｷｶﾆ ｼｯﾊﾟｲｼﾏｼﾀ";
        return nullptr;
    }
    plat::LineSettings settings;
    settings.baud = baud;
    settings.dataBits = dataBits;
    settings.parity = 'N';
    settings.stopBits = 1;
    settings.xonXoff = flow == 1;
    if (!line->Configure(settings)) {
        *message = "シリアルポートのパラメータ設定に失敗しました";
        *spoken = "ｼﾘｱﾙ ﾎﾟｰﾄﾉ ﾊﾟﾗﾒｰﾀ ｾｯﾃｲﾆ ｼｯﾊﾟｲ ｼﾏｼﾀ";
        return nullptr;
    }
    return line;
}

bool WritePlainPort(plat::SerialLine& port, std::string_view bytes, bool noPump,
                    const std::function<bool()>& pump) {
    std::size_t at = 0;
    // A line that takes nothing for this many passes is given up.
    for (int stalled = 0; at < bytes.size() && stalled < 50;) {
        if (!noPump && !pump()) return false;
        const int w = port.Write(reinterpret_cast<const BYTE*>(bytes.data()) + at,
                                 static_cast<int>(bytes.size() - at), 1000);
        if (w < 0) return false;
        stalled = w == 0 ? stalled + 1 : 0;
        at += static_cast<std::size_t>(w);
    }
    return at == bytes.size();
}

bool CComReadThread::Start(const ComReadParams& params) {
    if (thread_.joinable() || !params.port || !params.owner) return false;
    params_ = params;
    stop_ = false;
    running_ = true;
    thread_ = std::thread([this] { Run(); });
    return true;
}

void CComReadThread::Stop() {
    if (!thread_.joinable()) return;
    stop_ = true;
    while (running_) {
        // Handles a byte the thread is sending to us, so that it can see the
        // stop flag.
        MSG msg;
        PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
        ::usleep(200);
    }
    thread_.join();
}

bool CComReadThread::Deliver(BYTE byte) {
    if (params_.sync) {
        SendMessage(params_.owner, WM_COMM_BYTE, byte, params_.value);
        return true;
    }
    // A full queue holds the byte back rather than losing it.
    while (!stop_ && IsWindow(params_.owner)) {
        if (PostMessage(params_.owner, WM_COMM_BYTE, byte, params_.value)) return true;
        ::usleep(kFullQueueUs);
    }
    return false;
}

void CComReadThread::Run() {
    plat::SerialLine* port = params_.port;
    while (!stop_ && IsWindow(params_.owner)) {
        const int waiting = port->InQueue();
        if (waiting < 0) break;  // the port's status cannot be read
        if (waiting == 0) {
            pollfd p{port->Descriptor(), POLLIN, 0};
            ::poll(&p, 1, kQuietLookMs);
            if ((p.revents & (POLLHUP | POLLERR)) && !(p.revents & POLLIN)) break;
            continue;
        }
        BYTE byte = 0;
        const int got = port->ReadByte(&byte);
        if (got < 0) {
            // A failed read is tried again, unless the line is gone.
            pollfd p{port->Descriptor(), POLLIN, 0};
            ::poll(&p, 1, kQuietLookMs);
            if (p.revents & (POLLHUP | POLLERR)) break;
            continue;
        }
        if (got == 0) continue;
        if (!Deliver(byte)) break;
    }
    running_ = false;
}
