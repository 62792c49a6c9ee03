// A note-taker on the far end of a pseudo-terminal, played by a thread of
// the test: it publishes documents, answers the computer's requests in the
// frame protocol, stores the documents it is sent, and breaks the exchange
// where the script says (a refusal, silence, a broken line, a broken frame,
// an abort, noise between frames).
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "editor/transfer/bm_frames.h"

class ScriptedNoteTaker {
  public:
    ScriptedNoteTaker();
    ~ScriptedNoteTaker();
    ScriptedNoteTaker(const ScriptedNoteTaker&) = delete;
    ScriptedNoteTaker& operator=(const ScriptedNoteTaker&) = delete;

    bool IsOpen() const { return master_ >= 0; }
    // The device the program opens.
    const std::string& Path() const { return path_; }

    // Where the exchange breaks; lines count from 0 within one document,
    // in whichever direction it goes.
    struct Faults {
        bool refuseDocument = false;  // '@' answered with 0x00
        int refuseLine = -1;          // that line answered with 0x00
        int refuseHeader = -1;        // 'H' for that index answered with 0x00
        int silentAt = -1;            // from that line on nothing more is answered or sent
        int hangUpAt = -1;            // at that line the device closes its end of the line
        int corruptAt = -1;           // sending: that line goes out as a frame no reader takes
        int abortAt = -1;             // at that line: 'E' while receiving, 'D' while sending
        bool noise = false;           // sending: stray bytes before every frame
        bool silentToOpen = false;    // '!' is never answered
    };

    // Set before Start.
    std::vector<std::string> documents;  // the work files it publishes
    Faults faults;
    std::size_t pieceSize = 0;  // writes in pieces of this many bytes (0: whole)
    // Set to play another device on the line: it gets every byte the program
    // sends, and answers with Reply.
    std::function<void(std::string_view)> raw;
    void Reply(const std::string& bytes) { Write(bytes); }

    void Start();
    void Stop();

    // What happened, safe to read while it runs.
    std::vector<std::string> Stored() const;  // documents received whole
    std::vector<std::string> Requests()
        const;  // "!", "H0", "J1", ")", "@", "A", "C", "B", "D", "E"
    int Count(const std::string& request) const;
    // Waits (bounded, in real time) until the condition holds.
    bool WaitFor(const std::function<bool()>& condition, int ms = 10000) const;

  private:
    void Run();
    void Handle(const bm::Item& item);
    void Answer(BYTE byte);
    void Write(const std::string& bytes);
    void HangUp();
    void SendNext();
    void Note(const std::string& request);

    int master_ = -1;
    std::string path_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mu_;
    std::vector<std::string> stored_;
    std::vector<std::string> requests_;
    bm::FrameReader reader_;

    // Receiving a document from the computer.
    bool receiving_ = false;
    std::string incoming_;
    int incomingLines_ = 0;
    // Sending one to it: the document, and how far it got.
    enum class Out { kIdle, kAfterStart, kAfterHeader, kAfterLine } out_ = Out::kIdle;
    std::string outgoing_;
    bm::RecordReader* records_ = nullptr;
    int outgoingLines_ = 0;
    bool silent_ = false;
};
