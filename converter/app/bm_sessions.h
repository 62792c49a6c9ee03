// The converter's own exchange with the note-taker in the frame protocol:
// sending a prepared work file, and receiving one document the user picks
// from the device's list. Each session is the protocol alone, driven by the
// bytes the device sends and the dialog's timer ticks, writing through a
// function; the transfer dialogs run them over a serial line. The device's
// bytes are cut by the frame reader the editor's transfer uses: frame
// lengths are checked against their command, a held frame never grows past
// its bound, a stream that does not line up is resynchronised, and what was
// dropped is counted.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/transfer/bm_frames.h"
#include "editor/transfer/bm_sessions.h"

namespace lom {

// How a step left the transfer.
enum class BmStep {
    kGoOn,
    kDone,      // the dialog ends with OK
    kCancel,    // the dialog ends with cancel (the error text says why)
    kAbort,     // the dialog's stop path: the abort frame goes out, then cancel
    kShowList,  // the receive: the device's documents are known
};

class BmSendSession {
  public:
    // Writes bytes to the device; false when the line failed.
    std::function<bool(const std::string&)> write;

    static constexpr int kStartSilentTicks = 50;
    static constexpr int kLineSilentTicks = 180;

    // Takes the work file's image: empty or without a whole header is
    // refused with the error text.
    bool Open(const std::string& image);
    // Sends '@' and waits for the device to take a document.
    void Begin();
    BmStep OnByte(unsigned char byte);
    // A timer tick while nothing is being written.
    BmStep OnTick();
    // The stop path: the abort frame when the start went out.
    void Abort();

    // 0 idle or finished, 5 waiting for the answer to '@', 6 header and lines.
    int State() const { return session_ ? session_->state() : 0; }
    bool StartSent() const { return startSent_; }
    std::size_t Total() const { return session_ ? session_->Total() : 0; }
    std::size_t Remaining() const { return session_ ? session_->Remaining() : 0; }
    const std::string& Error() const { return error_; }
    // "%ld%c(%lu)": percent sent, '%', bytes sent.
    std::string ProgressText() const;

  private:
    BmStep Fail(const char* text, BmStep step);

    std::unique_ptr<bm::SendSession> session_;
    bool startSent_ = false;
    int silent_ = 0;
    std::string error_;
};

class BmReceiveSession {
  public:
    std::function<bool(const std::string&)> write;

    static constexpr int kSilentTicks = 50;

    BmReceiveSession();
    // Sends '!' and waits for the count of documents.
    void Begin();
    BmStep OnByte(unsigned char byte);
    // A timer tick; `inputEmpty` when the port's input queue is empty.
    BmStep OnTick(bool inputEmpty);
    // The list's choice: asks for that document.
    void Choose(unsigned index);
    // The stop path: 'E'. The close of the exchange: ')'.
    void Abort();
    void Close();

    // The states of the exchange (bm::ReceiveSession's).
    int State() const { return session_.state(); }
    bool Started() const { return started_; }
    const std::vector<std::string>& Headers() const { return headers_; }
    // The work file received so far: the header, then the line records.
    const std::string& Received() const { return file_; }
    const std::string& Error() const { return error_; }

  private:
    BmStep Fail(const std::string& text);
    void Send(const std::string& bytes);

    bm::ReceiveSession session_;
    std::vector<std::string> headers_;
    std::string file_;
    bool started_ = false;
    int silent_ = 0;
    std::string error_;
};

// The list line of a received header: the title read as kana by `titleKana`
// (empty when it cannot be read), else "文書%d"; then " %u頁 %u行 %uマス".
std::string BmListLine(const std::string& header, unsigned index,
                       const std::function<std::string(const std::string& cells)>& titleKana);

}  // namespace lom
