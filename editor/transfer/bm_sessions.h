// The two sides of a document exchange with the note-taker, as the computer
// runs them: sending a work file ('@', 'A', a 'C' per line, 'B') and
// receiving (the document count, headers, one document). Each session is
// fed the device's bytes and says what to write back and what happened; the
// caller owns the line, the clock and the time-outs.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/transfer/bm_frames.h"

namespace bm {

class SendSession {
  public:
    // States by their numbers in the dialogs: 0 idle or finished, 5 waiting
    // for the answer to '@', 6 header and lines.
    enum State { kIdle = 0, kWaitDocument = 5, kLines = 6 };
    enum class Outcome {
        kRunning,
        kDone,             // 'B' went out
        kRefusedDocument,  // the device cannot take a document now
        kRefusedLine,      // the device refused the header or a line
        kDeviceAbort,      // the device sent 'E'
        kBadRecord,        // the work file is cut or holds a line too long for a frame
    };

    // The whole work file: header, then the line records.
    explicit SendSession(std::string image);

    // The '@' frame, and state 5. Empty, with kBadRecord, for an image
    // shorter than a header.
    std::string Start();
    // The device's bytes; what goes back is appended to `reply`.
    void Receive(std::string_view bytes, std::string* reply);

    State state() const { return state_; }
    Outcome outcome() const { return outcome_; }
    bool Finished() const { return outcome_ != Outcome::kRunning; }
    std::size_t Total() const { return image_.size(); }
    std::size_t Remaining() const { return remaining_; }
    unsigned Percent() const;
    int LinesSent() const { return lines_; }
    // Whether a reply just written was a line (for the progress sound).
    bool LastReplyWasLine() const { return lastWasLine_; }

  private:
    void Answer(BYTE answer, std::string* reply);

    std::string image_;
    FrameReader reader_;
    RecordReader records_;
    State state_ = kIdle;
    Outcome outcome_ = Outcome::kRunning;
    std::size_t remaining_ = 0;
    int lines_ = 0;
    bool lastWasLine_ = false;
};

class ReceiveSession {
  public:
    // States by their numbers in the dialogs.
    enum State {
        kNotStarted = -1,
        kData = 0,
        kWaitCount = 1,
        kWaitHeaderAnswer = 2,
        kCollectHeader = 3,
        kWaitDocumentAnswer = 4,
        kBetween = 255,  // a request answered (or the list shown, or finished)
    };
    enum class Event {
        kCount,   // Count() holds the number of documents
        kHeader,  // LastHeader() holds the 128-byte header asked for
        kHeaderRefused,
        kDocumentRefused,
        kDocumentDone,  // 'B': the document is complete
        kDeviceAbort,   // 'D' in the data stage
        kInterrupted,   // 'D' before the data stage
        kCorrupt,       // a frame that could not be read where data was due
        kTooLarge,      // more than a document can be
        kSinkFailed,    // the document's bytes could not be kept
    };

    // Where the document's bytes go as they arrive (the work-file layout);
    // false when they cannot be kept.
    using Sink = std::function<bool(std::string_view)>;
    explicit ReceiveSession(Sink sink) : sink_(std::move(sink)) {}

    // The requests; each sets the state that waits for its answer.
    std::string Open();
    std::string AskHeader(unsigned index);
    std::string AskDocument(unsigned index);
    std::string Close();

    // The device's bytes: answers to write go to `reply`, what happened to
    // `events`, in order. After an event that ends the exchange (done,
    // refused, abort, corrupt) the rest is ignored until the next request.
    void Receive(std::string_view bytes, std::string* reply, std::vector<Event>* events);

    State state() const { return state_; }
    unsigned Count() const { return count_; }
    unsigned Index() const { return index_; }
    const std::string& LastHeader() const { return header_; }
    std::size_t DocumentBytes() const { return documentBytes_; }

  private:
    void Take(const bm::Item& item, std::string* reply, std::vector<Event>* events);
    void Keep(std::string_view bytes, std::vector<Event>* events);
    void Stop(Event event, std::vector<Event>* events);

    Sink sink_;
    FrameReader reader_;
    State state_ = kNotStarted;
    bool stopped_ = false;
    std::string countBytes_;
    unsigned count_ = 0;
    unsigned index_ = 0;
    std::string header_;
    std::size_t documentBytes_ = 0;
};

}  // namespace bm
