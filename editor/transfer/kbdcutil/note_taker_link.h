// The computer's side of the note-taker's frame protocol over a serial line,
// one request at a time: open an exchange and learn how many documents the
// device publishes, fetch a header or a document, send a document. The
// note-taker utility library is built on it. Every wait is bounded: a device
// that stops answering, a line that breaks and a frame that arrives broken
// end the request with a failure, never with part of a document.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "editor/transfer/bm_sessions.h"
#include "platform/dev/serial_line.h"

// How long the device may stay silent: a tick is one look at the line that
// found nothing. Answers to requests come within `answerTicks`; while a
// document's lines go back and forth the device may take `documentTicks`
// (it stores each line as it comes).
struct NoteTakerTiming {
    int tickMs = 100;
    int answerTicks = 50;
    int documentTicks = 180;
};

class NoteTakerLink {
  public:
    using Timing = NoteTakerTiming;

    NoteTakerLink() = default;
    explicit NoteTakerLink(Timing timing) : timing_(timing) {}
    ~NoteTakerLink() { Close(); }

    // Opens "COM<port>" at the rate, 8 data bits, no parity, one stop bit, no
    // flow control.
    bool Open(unsigned port, long baud);
    void Close();
    bool IsOpen() const { return line_ != nullptr; }

    // Opens an exchange (closing one still open): the number of documents
    // the device publishes, -1 on failure.
    int OpenExchange();
    void CloseExchange();
    bool ExchangeOpen() const { return exchangeOpen_; }
    // The 128-byte header of document `index`.
    bool Header(unsigned index, std::string* header);
    // Document `index` as a work file (header and line records).
    bool Document(unsigned index, std::string* file);
    // Sends a work file.
    bool Send(std::string_view image);

    // Why the last request failed, for a log; empty after a success.
    const std::string& Failure() const { return failure_; }

  private:
    bool Write(const std::string& bytes);
    // Reads the device's bytes into `feed` (which answers whether the
    // request is over and what to write back) until it is over, the device
    // stays silent for the ticks `limit` gives, or the line breaks.
    template <typename Feed, typename Limit>
    bool Pump(Feed feed, Limit limit);
    bool Fail(const char* why);
    bool ReceiveUntil(bm::ReceiveSession& session, bm::ReceiveSession::Event wanted);

    Timing timing_;
    std::unique_ptr<plat::SerialLine> line_;
    bool exchangeOpen_ = false;
    std::string failure_;
};
