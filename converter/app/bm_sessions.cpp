/*
 * Turns the device's bytes and the dialog's ticks into protocol replies and a BmStep that tells
 * the dialog what to do next. The frame state lives in the bm sessions; the classes here add the
 * silence count, the error text and the order of requests. A send goes Open, Begin, then OnByte
 * and OnTick until a step other than kGoOn. A receive asks for the count, then for each header in
 * turn, hands over the list and goes on with Choose. The write function has to be set before
 * Begin, which calls it untested.
 */
#include "converter/app/bm_sessions.h"

#include <cstdio>

namespace lom {

namespace {

constexpr char kNoAnswer[] = "ブレイルメモからの応答がありませんでした。";
constexpr char kStopped[] = "シリアルポートの転送を中止しました。";
constexpr char kBroken[] = "シリアルポートの転送が中断されました。";

std::string Numbered(const char* format, unsigned n) {
    char text[128];
    std::snprintf(text, sizeof text, format, n);
    return text;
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
    session_ = std::make_unique<bm::SendSession>(image);
    return true;
}

// Needs a successful Open, since session_ is used untested. startSent_ is what later lets Abort
// send its frame.
void BmSendSession::Begin() {
    write(session_->Start());
    startSent_ = true;
    silent_ = 0;
}

// With 300 of 1200 bytes sent the text is "25%(300)". The division rounds down, so 100 appears
// only when nothing remains; a total of 0 gives 0 instead of dividing by it.
std::string BmSendSession::ProgressText() const {
    const std::size_t sent = Total() - Remaining();
    const long percent = Total() == 0 ? 0 : static_cast<long>(sent * 100 / Total());
    char text[64];
    std::snprintf(text, sizeof text, "%ld%c(%lu)", percent, '%', static_cast<unsigned long>(sent));
    return text;
}

// The first error wins: a later failure or Abort does not overwrite the text that names the cause.
BmStep BmSendSession::Fail(const char* text, BmStep step) {
    if (error_.empty()) error_ = text;
    return step;
}

BmStep BmSendSession::OnByte(unsigned char byte) {
    silent_ = 0;
    // Bytes that arrive after the end are ignored, so a finished transfer cannot report its
    // outcome twice.
    if (!session_ || session_->Finished()) return BmStep::kGoOn;
    std::string reply;
    session_->Receive(std::string_view(reinterpret_cast<const char*>(&byte), 1), &reply);
    if (!reply.empty()) write(reply);
    switch (session_->outcome()) {
        case bm::SendSession::Outcome::kRunning:
            return BmStep::kGoOn;
        case bm::SendSession::Outcome::kDone:
            return BmStep::kDone;
        case bm::SendSession::Outcome::kRefusedDocument:
            return Fail("機器が文書受信可能状態ではありません。", BmStep::kCancel);
        case bm::SendSession::Outcome::kRefusedLine:
            return Fail("機器が行データ受信可能状態ではありません。", BmStep::kAbort);
        case bm::SendSession::Outcome::kDeviceAbort:
            return Fail(kBroken, BmStep::kAbort);
        case bm::SendSession::Outcome::kBadRecord:
            return Fail("送信データの読み込みに失敗しました", BmStep::kAbort);
    }
    return BmStep::kGoOn;
}

// Silence ends the transfer only in the two waiting states, after 50 ticks for the answer to the
// start and 180 within the lines. The count goes back to 0 with each byte received.
BmStep BmSendSession::OnTick() {
    ++silent_;
    const int state = State();
    if ((state == bm::SendSession::kWaitDocument && silent_ >= kStartSilentTicks) ||
        (state == bm::SendSession::kLines && silent_ >= kLineSilentTicks))
        return Fail(kNoAnswer, BmStep::kCancel);
    return BmStep::kGoOn;
}

void BmSendSession::Abort() {
    if (error_.empty()) error_ = kStopped;
    // Before the start went out the device knows of no transfer, so there is nothing to abort;
    // this also covers a session that was never opened.
    if (startSent_) write(bm::Frame(bm::kSenderAbort));
}

// ---- receiving ----

BmReceiveSession::BmReceiveSession()
    : session_([this](std::string_view bytes) {
          // The document is gathered in memory and the sink always reports success.
          file_.append(bytes);
          return true;
      }) {}

void BmReceiveSession::Send(const std::string& bytes) {
    if (!bytes.empty()) write(bytes);
}

void BmReceiveSession::Begin() {
    started_ = true;
    silent_ = 0;
    Send(session_.Open());
}

BmStep BmReceiveSession::Fail(const std::string& text) {
    if (error_.empty()) error_ = text;
    return BmStep::kCancel;
}

// One byte can complete a frame and yield several events. They are handled in order, and the first
// that ends or pauses the exchange returns, leaving the rest unhandled.
BmStep BmReceiveSession::OnByte(unsigned char byte) {
    silent_ = 0;
    std::string reply;
    std::vector<bm::ReceiveSession::Event> events;
    session_.Receive(std::string_view(reinterpret_cast<const char*>(&byte), 1), &reply, &events);
    Send(reply);
    using Event = bm::ReceiveSession::Event;
    for (Event e : events) {
        switch (e) {
            case Event::kCount:
                if (session_.Count() == 0) return Fail("受信できる文書が存在しません。");
                Send(session_.AskHeader(0));
                break;
            case Event::kHeader:
                headers_.push_back(session_.LastHeader());
                // Index counts from 0. With three documents, headers 0 and 1 each lead to the next
                // request, and header 2 brings up the list.
                if (session_.Index() + 1 < session_.Count()) {
                    Send(session_.AskHeader(session_.Index() + 1));
                    break;
                }
                return BmStep::kShowList;
            case Event::kHeaderRefused:
                // The user counts documents from 1, hence the added one.
                return Fail(Numbered("%u番目の文書情報取得に失敗しました。", session_.Index() + 1));
            case Event::kDocumentRefused:
                return Fail(Numbered("%u番目の文書取得に失敗しました。", session_.Index() + 1));
            case Event::kDocumentDone:
                return BmStep::kDone;
            case Event::kDeviceAbort:
                return Fail(kStopped);
            case Event::kInterrupted:
                return Fail(kBroken);
            case Event::kCorrupt:
                return Fail("ブレイルメモから読めないデータを受信しました。");
            case Event::kTooLarge:
                return Fail("受信した文書が大きすぎます。");
            case Event::kSinkFailed:
                return Fail("シリアルポート作業ファイルのオープンに失敗しました");
        }
    }
    return BmStep::kGoOn;
}

BmStep BmReceiveSession::OnTick(bool inputEmpty) {
    // The list waits for the user, not for the device.
    if (!started_ || State() == bm::ReceiveSession::kBetween) return BmStep::kGoOn;
    // Bytes still queued mean the device has answered, so such a tick does not count; it leaves
    // the count as it is, and only OnByte, Begin and Choose reset it.
    if (!inputEmpty) return BmStep::kGoOn;
    if (++silent_ >= kSilentTicks) return Fail(kNoAnswer);
    return BmStep::kGoOn;
}

// The count restarts so that the device gets the full silence limit for this request. The index
// counts from 0, in the order of Headers().
void BmReceiveSession::Choose(unsigned index) {
    silent_ = 0;
    Send(session_.AskDocument(index));
}

void BmReceiveSession::Abort() {
    if (error_.empty()) error_ = kStopped;
    write(bm::Frame(bm::kReceiverAbort));
}

void BmReceiveSession::Close() { Send(session_.Close()); }

// For index 0, an unreadable title, 3 pages, 60 lines and a data size of 1500 the line is "文書1 3頁
// 60行 1500マス". A null titleKana is treated like an unreadable title.
std::string BmListLine(const std::string& header, unsigned index,
                       const std::function<std::string(const std::string& cells)>& titleKana) {
    const bm::HeaderFields f = bm::ReadHeaderFields(header);
    std::string line = titleKana ? titleKana(f.title) : std::string();
    if (line.empty()) line = Numbered("文書%u", index + 1);
    char text[128];
    std::snprintf(text, sizeof text, " %u頁 %u行 %uマス", f.pageCount, f.lineCount, f.dataSize);
    return line + text;
}

}  // namespace lom
