#include "converter/app/bm_port.h"

#include "editor/transfer/com_read_thread.h"

namespace lom {

struct BmPort::Impl {
    std::unique_ptr<plat::SerialLine> line;
    CComReadThread reader;
};

BmPort::BmPort() : impl_(std::make_unique<Impl>()) {}

BmPort::~BmPort() { Close(); }

bool BmPort::Open(unsigned port, long speed, std::string* error) {
    std::string spoken;
    impl_->line = OpenTransferPort(port, speed, 8, 0, error, &spoken);
    return impl_->line != nullptr;
}

bool BmPort::IsOpen() const { return impl_->line != nullptr; }

void BmPort::StartReading(HWND owner, unsigned port, bool sync) {
    if (!impl_->line) return;
    ComReadParams params;
    params.owner = owner;
    params.port = impl_->line.get();
    params.value = static_cast<LPARAM>(port);
    params.sync = sync ? 1 : 0;
    impl_->reader.Start(params);
}

bool BmPort::Write(const std::string& bytes) {
    // Frames are short: they go out whole, without taking other messages in
    // between, so no byte of the device is handled in mid-frame.
    return impl_->line && WritePlainPort(*impl_->line, bytes, true, {});
}

int BmPort::InQueue() { return impl_->line ? impl_->line->InQueue() : 0; }

int BmPort::OutQueue() { return impl_->line ? impl_->line->OutQueue() : 0; }

void BmPort::Close() {
    impl_->reader.Stop();
    impl_->line.reset();
}

}  // namespace lom
