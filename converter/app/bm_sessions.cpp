#include "converter/app/bm_sessions.h"

#include <cstdio>

namespace lom {

namespace {

constexpr char kNoAnswer[] = "ブレイルメモからの応答がありませんでした。";
constexpr char kStopped[] = "シリアルポートの転送を中止しました。";
constexpr char kBroken[] = "シリアルポートの転送が中断されました。";

unsigned U16(const std::string& s, std::size_t at) {
    return static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8;
}

}  // namespace

// ---- sending ----

bool BmSendSession::Open(const std::string& image) {
    if (image.empty()) {
        error_ = "シリアル出力データがありません";
        return false;
    }
    if (image.size() < bm::kHeaderSize) {
        error_ = "ヘッダ情報の取得に失敗しました";
        return false;
    }
    image_ = image;
    header_ = image_.substr(0, bm::kHeaderSize);
    reader_ = std::make_unique<bm::RecordReader>(image_);
    remaining_ = image_.size();
    return true;
}

void BmSendSession::Begin() {
    write(bm::Frame(bm::kDocumentFollows));
    startSent_ = true;
    state_ = kWaitStart;
    silent_ = 0;
}

std::string BmSendSession::ProgressText() const {
    const std::size_t sent = image_.size() - remaining_;
    const long percent = image_.empty() ? 0 : static_cast<long>(sent * 100 / image_.size());
    char text[64];
    std::snprintf(text, sizeof text, "%ld%c(%lu)", percent, '%', static_cast<unsigned long>(sent));
    return text;
}

BmStep BmSendSession::Fail(const char* text, BmStep step) {
    if (error_.empty()) error_ = text;
    return step;
}

BmStep BmSendSession::OnByte(unsigned char byte) {
    std::vector<bm::Item> items;
    frames_.Feed(byte, items);
    for (const bm::Item& item : items) {
        switch (item.kind) {
            case bm::Item::kBad:
                dropped_ += item.dropped;
                break;
            case bm::Item::kFrame:
                silent_ = 0;
                if (item.command == bm::kReceiverAbort) return Fail(kBroken, BmStep::kAbort);
                break;
            case bm::Item::kByte: {
                const BmStep step = Answer(item.byte);
                if (step != BmStep::kGoOn) return step;
                break;
            }
        }
    }
    return BmStep::kGoOn;
}

BmStep BmSendSession::Answer(unsigned char byte) {
    if (state_ == kWaitStart && byte == bm::kAccept) {
        state_ = kLines;
        silent_ = 0;
        remaining_ -= bm::kHeaderSize;
        write(bm::Frame(bm::kHeaderFrame, 0, header_));
        return BmStep::kGoOn;
    }
    if (state_ == kWaitStart && byte == bm::kRefuse) return Fail("機器が文書受信可能状態ではありません。", BmStep::kCancel);
    if (state_ == kLines && byte == bm::kAccept) {
        silent_ = 0;
        if (remaining_ == 0 || reader_->AtEnd()) {
            state_ = kIdle;
            write(bm::Frame(bm::kEndFrame));
            return BmStep::kDone;
        }
        bm::LineRecord record;
        std::string frame;
        if (!reader_->Next(&record) || !bm::LineFrame(record, &frame))
            return Fail("送信データの読み込みに失敗しました", BmStep::kAbort);
        const std::size_t read = record.cells.size() + 2;
        remaining_ = read > remaining_ ? 0 : remaining_ - read;
        write(frame);
        return BmStep::kGoOn;
    }
    if (state_ == kLines && byte == bm::kRefuse) return Fail("機器が行データ受信可能状態ではありません。", BmStep::kAbort);
    // Any other byte is no answer here: dropped, and counted.
    ++dropped_;
    return BmStep::kGoOn;
}

BmStep BmSendSession::OnTick() {
    ++silent_;
    if ((state_ == kWaitStart && silent_ >= kStartSilentTicks) || (state_ == kLines && silent_ >= kLineSilentTicks))
        return Fail(kNoAnswer, BmStep::kCancel);
    return BmStep::kGoOn;
}

void BmSendSession::Abort() {
    if (error_.empty()) error_ = kStopped;
    if (startSent_) write(bm::Frame(bm::kSenderAbort));
    state_ = kIdle;
}

// ---- receiving ----

void BmReceiveSession::Begin() {
    write(bm::Frame(bm::kOpenExchange));
    state_ = kWaitCount;
    silent_ = 0;
}

BmStep BmReceiveSession::Fail(const std::string& text) {
    if (error_.empty()) error_ = text;
    return BmStep::kCancel;
}

bool BmReceiveSession::Keep(const std::string& bytes) {
    // A document larger than any the device writes is not collected.
    if (file_.size() + bytes.size() > bm::kMaxDocument) return false;
    file_ += bytes;
    return true;
}

BmStep BmReceiveSession::OnByte(unsigned char byte) {
    silent_ = 0;
    std::vector<bm::Item> items;
    frames_.Feed(byte, items);
    for (const bm::Item& item : items) {
        const BmStep step = OnItem(item);
        if (step != BmStep::kGoOn) return step;
    }
    return BmStep::kGoOn;
}

BmStep BmReceiveSession::OnItem(const bm::Item& item) {
    char text[128];
    if (item.kind == bm::Item::kBad) {
        dropped_ += item.dropped;
        return BmStep::kGoOn;
    }
    if (item.kind == bm::Item::kByte) {
        const unsigned char b = item.byte;
        switch (state_) {
            case kWaitCount:
                if (b == 0xFF) break;
                count_ += static_cast<char>(b);
                if (count_.size() < 2) return BmStep::kGoOn;
                documents_ = U16(count_, 0);
                if (documents_ == 0) return Fail("受信できる文書が存在しません。");
                index_ = 0;
                state_ = kWaitHeaderAnswer;
                write(bm::IndexFrame(bm::kAskHeader, index_));
                return BmStep::kGoOn;
            case kWaitHeaderAnswer:
                if (b == bm::kAccept) {
                    state_ = kWaitHeader;
                    return BmStep::kGoOn;
                }
                if (b == bm::kRefuse) {
                    std::snprintf(text, sizeof text, "%u番目の文書情報取得に失敗しました。", index_ + 1);
                    return Fail(text);
                }
                break;
            case kWaitDocumentAnswer:
                if (b == bm::kAccept) {
                    state_ = kData;
                    return BmStep::kGoOn;
                }
                if (b == bm::kRefuse) {
                    std::snprintf(text, sizeof text, "%u番目の文書取得に失敗しました。", index_ + 1);
                    return Fail(text);
                }
                break;
            default:
                break;
        }
        ++dropped_;
        return BmStep::kGoOn;
    }
    // A whole frame.
    if (state_ != kData) {
        if (item.command == bm::kSenderAbort) return Fail(kBroken);
        if (state_ == kWaitHeader && item.command == bm::kHeaderInfo) {
            headers_.push_back(item.data.substr(2, bm::kInfoHeaderBytes) + std::string(2, '\0'));
            ++index_;
            if (index_ < documents_) {
                state_ = kWaitHeaderAnswer;
                write(bm::IndexFrame(bm::kAskHeader, index_));
                return BmStep::kGoOn;
            }
            state_ = kListShown;
            return BmStep::kShowList;
        }
        return BmStep::kGoOn;
    }
    switch (item.command) {
        case bm::kDocumentFollows:
            write(std::string(1, static_cast<char>(bm::kAccept)));
            break;
        case bm::kHeaderFrame:
            if (!Keep(item.data)) return Fail("受信データが大きすぎます。");
            write(std::string(1, static_cast<char>(bm::kAccept)));
            break;
        case bm::kLineFrame:
            if (!Keep(std::string(1, static_cast<char>(item.sub)) + item.data + std::string(1, '\0')))
                return Fail("受信データが大きすぎます。");
            write(std::string(1, static_cast<char>(bm::kAccept)));
            break;
        case bm::kEndFrame:
            return BmStep::kDone;
        case bm::kSenderAbort:
            return Fail(kStopped);
        default:
            break;
    }
    return BmStep::kGoOn;
}

BmStep BmReceiveSession::OnTick(bool inputEmpty) {
    if (state_ == kListShown || state_ == kNotStarted) return BmStep::kGoOn;
    if (!inputEmpty) return BmStep::kGoOn;
    if (++silent_ >= kSilentTicks) return Fail(kNoAnswer);
    return BmStep::kGoOn;
}

void BmReceiveSession::Choose(unsigned index) {
    index_ = index;
    state_ = kWaitDocumentAnswer;
    silent_ = 0;
    write(bm::IndexFrame(bm::kAskDocument, index));
}

void BmReceiveSession::Abort() {
    if (error_.empty()) error_ = kStopped;
    write(bm::Frame(bm::kReceiverAbort));
}

void BmReceiveSession::Close() { write(bm::Frame(bm::kCloseExchange)); }

std::string BmListLine(const std::string& header, unsigned index,
                       const std::function<std::string(const std::string& cells)>& titleKana) {
    const bm::HeaderFields f = bm::ReadHeaderFields(header);
    std::string line = titleKana ? titleKana(f.title) : std::string();
    char text[128];
    if (line.empty()) {
        std::snprintf(text, sizeof text, "文書%u", index + 1);
        line = text;
    }
    std::snprintf(text, sizeof text, " %u頁 %u行 %uマス", f.pageCount, f.lineCount, f.dataSize);
    return line + text;
}

}  // namespace lom
