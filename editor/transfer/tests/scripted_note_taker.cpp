#include "editor/transfer/tests/scripted_note_taker.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "platform/core/bytes.h"
#include "platform/dev/serial_line.h"

ScriptedNoteTaker::ScriptedNoteTaker() {
    if (!plat::OpenPtyPair(&master_, &path_)) master_ = -1;
}

ScriptedNoteTaker::~ScriptedNoteTaker() {
    Stop();
    delete records_;
    if (master_ >= 0) ::close(master_);
}

void ScriptedNoteTaker::Start() {
    stop_ = false;
    if (master_ >= 0) ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    thread_ = std::thread([this] { Run(); });
}

void ScriptedNoteTaker::Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

std::vector<std::string> ScriptedNoteTaker::Stored() const {
    std::lock_guard<std::mutex> lk(mu_);
    return stored_;
}

std::vector<std::string> ScriptedNoteTaker::Requests() const {
    std::lock_guard<std::mutex> lk(mu_);
    return requests_;
}

int ScriptedNoteTaker::Count(const std::string& request) const {
    int n = 0;
    for (const std::string& r : Requests()) n += r == request;
    return n;
}

bool ScriptedNoteTaker::WaitFor(const std::function<bool()>& condition, int ms) const {
    for (int waited = 0; !condition(); ++waited) {
        if (waited >= ms) return false;
        ::usleep(1000);
    }
    return true;
}

void ScriptedNoteTaker::Note(const std::string& request) {
    std::lock_guard<std::mutex> lk(mu_);
    requests_.push_back(request);
}

void ScriptedNoteTaker::HangUp() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
}

void ScriptedNoteTaker::Write(const std::string& bytes) {
    if (master_ < 0 || silent_) return;
    const std::size_t piece = pieceSize ? pieceSize : bytes.size();
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t n = std::min(piece, bytes.size() - at);
        std::size_t done = 0;
        // A program that stopped reading makes the device give up, not hang.
        for (int tries = 0; done < n && tries < 1000; ++tries) {
            const ssize_t w = ::write(master_, bytes.data() + at + done, n - done);
            if (w > 0)
                done += static_cast<std::size_t>(w);
            else
                ::usleep(1000);
        }
        if (done < n) return;
        at += n;
        if (pieceSize) ::usleep(300);
    }
}

void ScriptedNoteTaker::Answer(BYTE byte) { Write(std::string(1, static_cast<char>(byte))); }

void ScriptedNoteTaker::Run() {
    char buffer[512];
    std::vector<bm::Item> items;
    while (!stop_ && master_ >= 0) {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, 2) <= 0 || !(p.revents & POLLIN)) {
            // Nobody has the line open: wait for the program to open it.
            if (p.revents & POLLHUP) ::usleep(1000);
            continue;
        }
        const ssize_t got = ::read(master_, buffer, sizeof buffer);
        if (got <= 0) {
            ::usleep(1000);
            continue;
        }
        if (raw) {
            raw(std::string_view(buffer, static_cast<std::size_t>(got)));
            continue;
        }
        items.clear();
        reader_.Feed(std::string_view(buffer, static_cast<std::size_t>(got)), items);
        for (const bm::Item& item : items) {
            if (master_ < 0) break;
            Handle(item);
        }
    }
}

// A line of the document going out, or the fault the script puts there.
void ScriptedNoteTaker::SendNext() {
    bm::LineRecord record;
    if (!records_ || records_->AtEnd()) {
        out_ = Out::kIdle;
        Write(bm::Frame(bm::kEndFrame));
        return;
    }
    const int line = outgoingLines_++;
    if (line == faults.silentAt) silent_ = true;
    if (line == faults.hangUpAt) return HangUp();
    if (line == faults.abortAt) {
        out_ = Out::kIdle;
        return Write(bm::Frame(bm::kSenderAbort));
    }
    records_->Next(&record);
    std::string frame = bm::Frame(bm::kLineFrame, record.lead, record.cells);
    if (line == faults.corruptAt) {
        frame[4] = '\xFF';  // a length no line can have
        frame[5] = '\xFF';
    }
    if (faults.noise) Write("\x55\x13");
    out_ = Out::kAfterLine;
    Write(frame);
}

void ScriptedNoteTaker::Handle(const bm::Item& item) {
    if (item.kind == bm::Item::kBad) return Note("?");
    if (item.kind == bm::Item::kByte) {
        // The computer's answers while the device sends a document.
        if (item.byte != bm::kAccept || out_ == Out::kIdle) return;
        if (out_ == Out::kAfterStart) {
            out_ = Out::kAfterHeader;
            if (faults.noise) Write("\x07");
            Write(bm::Frame(bm::kHeaderFrame, 0,
                            std::string_view(outgoing_).substr(0, bm::kHeaderSize)));
            return;
        }
        SendNext();
        return;
    }
    const std::string& data = item.data;
    const unsigned index =
        data.size() >= 2 ? plat::GetU16(reinterpret_cast<const BYTE*>(data.data())) : 0;
    switch (item.command) {
        case bm::kOpenExchange: {
            Note("!");
            if (faults.silentToOpen) return;
            BYTE n[2];
            plat::PutU16(n, static_cast<WORD>(documents.size()));
            Write(std::string(reinterpret_cast<const char*>(n), 2));
            return;
        }
        case bm::kAskHeader: {
            Note("H" + std::to_string(index));
            if (index >= documents.size() || static_cast<int>(index) == faults.refuseHeader)
                return Answer(bm::kRefuse);
            std::string info = data;
            info += documents[index].substr(0, bm::kInfoHeaderBytes);
            Answer(bm::kAccept);
            Write(bm::Frame(bm::kHeaderInfo, 0, info));
            return;
        }
        case bm::kAskDocument:
            Note("J" + std::to_string(index));
            if (index >= documents.size()) return Answer(bm::kRefuse);
            Answer(bm::kAccept);
            outgoing_ = documents[index];
            delete records_;
            records_ = new bm::RecordReader(outgoing_);
            outgoingLines_ = 0;
            out_ = Out::kAfterStart;
            if (faults.noise) Write("\x42");
            Write(bm::Frame(bm::kDocumentFollows));
            return;
        case bm::kCloseExchange:
            Note(")");
            return;
        case bm::kReceiverAbort:
            Note("E");
            out_ = Out::kIdle;
            return;
        case bm::kDocumentFollows:
            Note("@");
            receiving_ = !faults.refuseDocument;
            incoming_.clear();
            incomingLines_ = 0;
            return Answer(receiving_ ? bm::kAccept : bm::kRefuse);
        case bm::kHeaderFrame:
            Note("A");
            incoming_ = data;
            return Answer(bm::kAccept);
        case bm::kLineFrame: {
            Note("C");
            const int line = incomingLines_++;
            if (line == faults.silentAt) silent_ = true;
            if (line == faults.hangUpAt) return HangUp();
            if (line == faults.abortAt) return Write(bm::Frame(bm::kReceiverAbort));
            incoming_.push_back(static_cast<char>(item.sub));
            incoming_ += data;
            incoming_.push_back('\0');
            return Answer(line == faults.refuseLine ? bm::kRefuse : bm::kAccept);
        }
        case bm::kEndFrame: {
            Note("B");
            if (!receiving_) return;
            receiving_ = false;
            std::lock_guard<std::mutex> lk(mu_);
            stored_.push_back(incoming_);
            return;
        }
        case bm::kSenderAbort:
            Note("D");
            receiving_ = false;
            return;
        default:
            return;
    }
}
