#include "editor/transfer/bm_sessions.h"

namespace bm {

// ---- Sending -------------------------------------------------------------------

SendSession::SendSession(std::string image) : image_(std::move(image)), records_(image_) {
    remaining_ = image_.size();
}

std::string SendSession::Start() {
    if (image_.size() < kHeaderSize) {
        outcome_ = Outcome::kBadRecord;
        return {};
    }
    state_ = kWaitDocument;
    return Frame(kDocumentFollows);
}

unsigned SendSession::Percent() const {
    if (image_.empty()) return 100;
    return static_cast<unsigned>((image_.size() - remaining_) * 100 / image_.size());
}

void SendSession::Answer(BYTE answer, std::string* reply) {
    lastWasLine_ = false;
    if (state_ == kWaitDocument) {
        if (answer == kRefuse) {
            outcome_ = Outcome::kRefusedDocument;
            state_ = kIdle;
            return;
        }
        state_ = kLines;
        reply->append(Frame(kHeaderFrame, 0, std::string_view(image_).substr(0, kHeaderSize)));
        remaining_ -= kHeaderSize;
        return;
    }
    if (state_ != kLines) return;
    if (answer == kRefuse) {
        outcome_ = Outcome::kRefusedLine;
        state_ = kIdle;
        return;
    }
    if (remaining_ == 0) {
        state_ = kIdle;
        reply->append(Frame(kEndFrame));
        outcome_ = Outcome::kDone;
        return;
    }
    LineRecord record;
    std::string frame;
    if (!records_.Next(&record) || !LineFrame(record, &frame)) {
        outcome_ = Outcome::kBadRecord;
        state_ = kIdle;
        return;
    }
    // The count falls by the bytes read from the file, whatever the frame
    // added.
    remaining_ -= record.cells.size() + 2;
    ++lines_;
    lastWasLine_ = true;
    reply->append(frame);
}

void SendSession::Receive(std::string_view bytes, std::string* reply) {
    std::vector<Item> items;
    for (char c : bytes) {
        if (Finished()) return;
        items.clear();
        reader_.Feed(static_cast<BYTE>(c), items);
        for (const Item& item : items) {
            if (Finished()) return;
            if (item.kind == Item::kFrame) {
                // The device gives up receiving.
                if (item.command == kReceiverAbort) {
                    outcome_ = Outcome::kDeviceAbort;
                    state_ = kIdle;
                }
                continue;
            }
            // Noise and bytes that answer nothing are dropped; a lost answer
            // runs into the caller's time-out.
            if (item.kind == Item::kByte && (item.byte == kAccept || item.byte == kRefuse))
                Answer(item.byte, reply);
        }
    }
}

// ---- Receiving -----------------------------------------------------------------

std::string ReceiveSession::Open() {
    reader_.Reset();
    stopped_ = false;
    countBytes_.clear();
    count_ = 0;
    state_ = kWaitCount;
    return Frame(kOpenExchange);
}

std::string ReceiveSession::AskHeader(unsigned index) {
    reader_.Reset();
    stopped_ = false;
    index_ = index;
    header_.clear();
    state_ = kWaitHeaderAnswer;
    return IndexFrame(kAskHeader, index);
}

std::string ReceiveSession::AskDocument(unsigned index) {
    reader_.Reset();
    stopped_ = false;
    index_ = index;
    documentBytes_ = 0;
    state_ = kWaitDocumentAnswer;
    return IndexFrame(kAskDocument, index);
}

std::string ReceiveSession::Close() {
    state_ = kBetween;
    stopped_ = true;
    return Frame(kCloseExchange);
}

void ReceiveSession::Stop(Event event, std::vector<Event>* events) {
    events->push_back(event);
    stopped_ = true;
    state_ = kBetween;
}

void ReceiveSession::Keep(std::string_view bytes, std::vector<Event>* events) {
    documentBytes_ += bytes.size();
    if (documentBytes_ > kMaxDocument) {
        Stop(Event::kTooLarge, events);
        return;
    }
    if (!sink_(bytes)) Stop(Event::kSinkFailed, events);
}

void ReceiveSession::Take(const bm::Item& item, std::string* reply, std::vector<Event>* events) {
    if (item.kind == Item::kBad) {
        // A frame broken where a header or a document's bytes were due
        // means bytes of the document are gone: the exchange cannot go on.
        if (state_ == kCollectHeader || state_ == kData) Stop(Event::kCorrupt, events);
        return;
    }
    if (item.kind == Item::kFrame) {
        if (item.command == kSenderAbort) {
            Stop(state_ == kData ? Event::kDeviceAbort : Event::kInterrupted, events);
            return;
        }
        if (state_ == kCollectHeader && item.command == kHeaderInfo) {
            header_ = item.data.substr(2, kInfoHeaderBytes);
            header_.resize(kHeaderSize, '\0');
            state_ = kBetween;
            events->push_back(Event::kHeader);
            return;
        }
        if (state_ != kData) return;  // dropped once complete
        switch (item.command) {
            case kDocumentFollows:
                reply->push_back(static_cast<char>(kAccept));
                break;
            case kHeaderFrame:
                // An empty header frame is not answered.
                if (item.data.empty()) break;
                Keep(item.data, events);
                if (!stopped_) reply->push_back(static_cast<char>(kAccept));
                break;
            case kLineFrame: {
                std::string record(1, static_cast<char>(item.sub));
                record += item.data;
                record.push_back('\0');
                Keep(record, events);
                if (!stopped_) reply->push_back(static_cast<char>(kAccept));
                break;
            }
            case kEndFrame:
                Stop(Event::kDocumentDone, events);
                break;
            default:
                break;
        }
        return;
    }
    const BYTE b = item.byte;
    switch (state_) {
        case kWaitCount:
            if (b == kSync) return;
            countBytes_.push_back(static_cast<char>(b));
            if (countBytes_.size() == 2) {
                count_ =
                    static_cast<BYTE>(countBytes_[0]) | (static_cast<BYTE>(countBytes_[1]) << 8);
                state_ = kBetween;
                events->push_back(Event::kCount);
            }
            return;
        case kWaitHeaderAnswer:
            if (b == kAccept)
                state_ = kCollectHeader;
            else if (b == kRefuse)
                Stop(Event::kHeaderRefused, events);
            return;
        case kWaitDocumentAnswer:
            if (b == kAccept)
                state_ = kData;
            else if (b == kRefuse)
                Stop(Event::kDocumentRefused, events);
            return;
        default:
            return;  // loose bytes in the data stage are dropped
    }
}

void ReceiveSession::Receive(std::string_view bytes, std::string* reply,
                             std::vector<Event>* events) {
    std::vector<bm::Item> items;
    for (char c : bytes) {
        if (stopped_) return;
        items.clear();
        reader_.Feed(static_cast<BYTE>(c), items);
        for (const bm::Item& item : items) {
            if (stopped_) return;
            Take(item, reply, events);
        }
    }
}

}  // namespace bm
