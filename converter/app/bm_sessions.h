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

    enum State { kIdle = 0, kWaitStart = 5, kLines = 6 };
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

    int State() const { return state_; }
    bool StartSent() const { return startSent_; }
    std::size_t Total() const { return image_.size(); }
    std::size_t Remaining() const { return remaining_; }
    std::size_t Dropped() const { return dropped_; }
    const std::string& Error() const { return error_; }
    // "%ld%c(%lu)": percent sent, '%', bytes sent.
    std::string ProgressText() const;

  private:
    BmStep Answer(unsigned char byte);
    BmStep Fail(const char* text, BmStep step);

    std::string image_;
    std::string header_;
    std::unique_ptr<bm::RecordReader> reader_;
    bm::FrameReader frames_;
    std::size_t remaining_ = 0;
    std::size_t dropped_ = 0;
    int state_ = kIdle;
    bool startSent_ = false;
    int silent_ = 0;
    std::string error_;
};

class BmReceiveSession {
  public:
    std::function<bool(const std::string&)> write;

    enum State {
        kNotStarted = -1,
        kData = 0,
        kWaitCount = 1,
        kWaitHeaderAnswer = 2,
        kWaitHeader = 3,
        kWaitDocumentAnswer = 4,
        kListShown = 255,
    };
    static constexpr int kSilentTicks = 50;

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

    int State() const { return state_; }
    const std::vector<std::string>& Headers() const { return headers_; }
    // The work file received so far: the header, then the line records.
    const std::string& Received() const { return file_; }
    std::size_t Dropped() const { return dropped_; }
    const std::string& Error() const { return error_; }

  private:
    BmStep OnItem(const bm::Item& item);
    BmStep Fail(const std::string& text);
    bool Keep(const std::string& bytes);

    bm::FrameReader frames_;
    std::vector<std::string> headers_;
    std::string file_;
    std::string count_;
    std::size_t dropped_ = 0;
    unsigned documents_ = 0;
    unsigned index_ = 0;
    int state_ = kNotStarted;
    int silent_ = 0;
    std::string error_;
};

// The list line of a received header: the title read as kana by `titleKana`
// (empty when it cannot be read), else "文書%d"; then " %u頁 %u行 %uマス".
std::string BmListLine(const std::string& header, unsigned index,
                       const std::function<std::string(const std::string& cells)>& titleKana);

}  // namespace lom
