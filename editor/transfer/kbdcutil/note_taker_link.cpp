#include "editor/transfer/kbdcutil/note_taker_link.h"

#include <poll.h>

#include <vector>

namespace {

// How long one write may take to leave before the line counts as stuck.
constexpr DWORD kWriteMs = 5000;

}  // namespace

bool NoteTakerLink::Open(unsigned port, long baud) {
    Close();
    std::unique_ptr<plat::SerialLine> line = plat::OpenComPort(port);
    if (!line) return Fail("the port cannot be opened");
    plat::LineSettings settings;
    settings.baud = baud;
    if (!line->Configure(settings)) return Fail("the line settings are refused");
    line->PurgeInput();
    line_ = std::move(line);
    failure_.clear();
    return true;
}

void NoteTakerLink::Close() {
    if (line_ && exchangeOpen_) CloseExchange();
    line_.reset();
    exchangeOpen_ = false;
}

bool NoteTakerLink::Fail(const char* why) {
    failure_ = why;
    return false;
}

bool NoteTakerLink::Write(const std::string& bytes) {
    if (!line_) return false;
    const int n = static_cast<int>(bytes.size());
    return line_->Write(reinterpret_cast<const BYTE*>(bytes.data()), n, kWriteMs) == n;
}

template <typename Feed, typename Limit>
bool NoteTakerLink::Pump(Feed feed, Limit limit) {
    if (!line_) return Fail("the port is not open");
    BYTE buffer[512];
    for (int silent = 0;;) {
        pollfd p{line_->Descriptor(), POLLIN, 0};
        ::poll(&p, 1, timing_.tickMs);
        const int got = line_->Read(buffer, sizeof buffer);
        if (got < 0) return Fail("the line broke");
        if (got == 0) {
            if (p.revents & (POLLHUP | POLLERR)) return Fail("the line broke");
            if (++silent >= limit()) return Fail("the device does not answer");
            continue;
        }
        silent = 0;
        std::string reply;
        const bool over = feed(
            std::string_view(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(got)),
            &reply);
        if (!reply.empty() && !Write(reply)) return Fail("the line broke");
        if (over) return true;
    }
}

bool NoteTakerLink::ReceiveUntil(bm::ReceiveSession& session, bm::ReceiveSession::Event wanted) {
    using Event = bm::ReceiveSession::Event;
    bool ok = false;
    const bool pumped = Pump(
        [&](std::string_view bytes, std::string* reply) {
            std::vector<Event> events;
            session.Receive(bytes, reply, &events);
            if (events.empty()) return false;
            ok = events.front() == wanted;
            return true;
        },
        [&] {
            return session.state() == bm::ReceiveSession::kData ? timing_.documentTicks
                                                                : timing_.answerTicks;
        });
    if (!pumped) return false;
    if (!ok) return Fail("the device refused or a frame came broken");
    failure_.clear();
    return true;
}

int NoteTakerLink::OpenExchange() {
    if (exchangeOpen_) CloseExchange();
    bm::ReceiveSession session([](std::string_view) { return true; });
    if (!Write(session.Open())) {
        Fail("the line broke");
        return -1;
    }
    if (!ReceiveUntil(session, bm::ReceiveSession::Event::kCount)) return -1;
    exchangeOpen_ = true;
    return static_cast<int>(session.Count());
}

void NoteTakerLink::CloseExchange() {
    if (!exchangeOpen_) return;
    exchangeOpen_ = false;
    Write(bm::Frame(bm::kCloseExchange));
}

bool NoteTakerLink::Header(unsigned index, std::string* header) {
    bm::ReceiveSession session([](std::string_view) { return true; });
    if (!Write(session.AskHeader(index))) return Fail("the line broke");
    if (!ReceiveUntil(session, bm::ReceiveSession::Event::kHeader)) return false;
    *header = session.LastHeader();
    return true;
}

bool NoteTakerLink::Document(unsigned index, std::string* file) {
    std::string collected;
    bm::ReceiveSession session([&](std::string_view bytes) {
        collected.append(bytes);
        return true;
    });
    if (!Write(session.AskDocument(index))) return Fail("the line broke");
    if (!ReceiveUntil(session, bm::ReceiveSession::Event::kDocumentDone)) {
        // The device still sends what is left of the document: stop it.
        Write(bm::Frame(bm::kReceiverAbort));
        return false;
    }
    *file = std::move(collected);
    return true;
}

bool NoteTakerLink::Send(std::string_view image) {
    bm::SendSession session{std::string(image)};
    const std::string start = session.Start();
    if (session.Finished()) return Fail("the document is no work file");
    if (!Write(start)) return Fail("the line broke");
    const bool pumped = Pump(
        [&](std::string_view bytes, std::string* reply) {
            session.Receive(bytes, reply);
            return session.Finished();
        },
        [&] {
            return session.state() == bm::SendSession::kLines ? timing_.documentTicks
                                                              : timing_.answerTicks;
        });
    if (pumped && session.outcome() == bm::SendSession::Outcome::kDone) {
        failure_.clear();
        return true;
    }
    // A device left waiting for more lines is told that they will not come.
    using Outcome = bm::SendSession::Outcome;
    if (!pumped ? session.state() != bm::SendSession::kIdle
                : session.outcome() == Outcome::kRefusedLine ||
                      session.outcome() == Outcome::kDeviceAbort)
        Write(bm::Frame(bm::kSenderAbort));
    if (pumped) Fail("the device refused the document or gave up");
    return false;
}
