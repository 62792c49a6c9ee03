/*
 * Gives the transfer dialogs one port over two back ends: Open fills the plain line, OpenSerial
 * the serial port class. With the plain line, StartReading starts the thread that brings in the
 * device's bytes, and Write sends a frame whole. The serial port class has a worker of its own and
 * takes a write in pieces, with the pump called before each piece and a wait after it. The queue
 * queries ask the serial port class first, then the line. Close takes down whatever is open and
 * also runs from the destructor.
 */
#include "converter/app/bm_port.h"

#include <algorithm>

#include "editor/transfer/com_read_thread.h"
#include "editor/transfer/serial_port.h"
#include "platform/win/clock.h"

namespace lom {

struct BmPort::Impl {
    std::unique_ptr<plat::SerialLine> line;
    CComReadThread reader;
    std::unique_ptr<CSerialPort> serial;
    unsigned direct = 1;
    std::function<bool()> pump;
};

BmPort::BmPort() : impl_(std::make_unique<Impl>()) {}

BmPort::~BmPort() { Close(); }

// Success is judged by the returned line alone; the second text asked of OpenTransferPort is
// dropped.
bool BmPort::Open(unsigned port, long speed, std::string* error) {
    std::string spoken;
    impl_->line = OpenTransferPort(port, speed, 8, 0, error, &spoken);
    return impl_->line != nullptr;
}

bool BmPort::OpenSerial(HWND owner, unsigned port, long speed, int xonXoff, unsigned direct,
                        std::string* error, char parity, int dataBits, int stopBits) {
    // Held locally until monitoring runs, so a failure on the way never makes IsOpen true.
    auto serial = std::make_unique<CSerialPort>();
    if (!serial->InitPort(owner, port, speed, parity, dataBits, stopBits, EV_RXCHAR | EV_CTS,
                          xonXoff ? 1 : 0, owner)) {
        *error = "シリアルポートの初期化に失敗しました";
        return false;
    }
    // The line settles before the worker starts, and again before it writes.
    Sleep(200);
    if (!serial->StartMonitoring()) {
        serial->ClosePort();
        *error = "シリアルポートの初期化処理に失敗しました";
        return false;
    }
    Sleep(200);
    // At least 1, or Write would cut pieces of no bytes and never advance; at most the class's own
    // direct size. A request of 0 becomes 1.
    impl_->direct = std::clamp<unsigned>(direct, 1, CSerialPort::kDirectSize);
    serial->m_nDirect = impl_->direct;
    serial->m_nSyncMode = 1;
    impl_->serial = std::move(serial);
    return true;
}

bool BmPort::IsOpen() const { return impl_->line != nullptr || impl_->serial != nullptr; }

bool BmPort::UsesSerialPort() const { return impl_->serial != nullptr; }

void BmPort::SetPump(std::function<bool()> pump) { impl_->pump = std::move(pump); }

void BmPort::StartReading(HWND owner, unsigned port, bool sync) {
    if (!impl_->line) return;  // the serial port class reads by itself
    ComReadParams params;
    params.owner = owner;
    params.port = impl_->line.get();
    params.value = static_cast<LPARAM>(port);
    params.sync = sync ? 1 : 0;
    impl_->reader.Start(params);
}

bool BmPort::Write(const std::string& bytes) {
    if (impl_->serial) {
        // With a mode value of 6, 14 bytes go as 6, 6 and 2. When this returns false, earlier
        // pieces may already be on the line.
        for (std::size_t at = 0; at < bytes.size();) {
            if (impl_->pump && !impl_->pump()) return false;
            if (!impl_->serial) return false;  // closed while a message was handled
            const std::size_t n = std::min<std::size_t>(impl_->direct, bytes.size() - at);
            impl_->serial->WriteString(bytes.data() + at, static_cast<int>(n));
            at += n;
            for (int i = 0; i < 500 && impl_->serial->IsWriteBusy(); ++i) Sleep(10);
            if (impl_->serial->IsWriteBusy()) return false;
        }
        return true;
    }
    // Frames are short: they go out whole, without taking other messages in
    // between, so no byte of the device is handled in mid-frame.
    return impl_->line && WritePlainPort(*impl_->line, bytes, true, {});
}

// Bytes past the mode value are not sent or kept, so a caller with more data has to cut it into
// pieces itself.
void BmPort::Put(const char* data, std::size_t length) {
    if (!impl_->serial) return;
    impl_->serial->WriteString(data,
                               static_cast<int>(std::min<std::size_t>(length, impl_->direct)));
}

int BmPort::InQueue() {
    if (impl_->serial) return CSerialPort::GetInQueue(impl_->serial.get());
    return impl_->line ? impl_->line->InQueue() : 0;
}

int BmPort::OutQueue() {
    if (impl_->serial) return static_cast<int>(impl_->serial->GetOutQueue());
    return impl_->line ? impl_->line->OutQueue() : 0;
}

bool BmPort::WritePending() const { return impl_->serial && impl_->serial->IsWriteBusy(); }

void BmPort::Close() {
    // The thread works on a bare pointer to the line, so it has to stop before the line is
    // destroyed.
    impl_->reader.Stop();
    impl_->line.reset();
    if (impl_->serial) {
        CSerialPort::ReadPending(impl_->serial.get());
        impl_->serial->ClosePort();
        impl_->serial.reset();
    }
}

}  // namespace lom
