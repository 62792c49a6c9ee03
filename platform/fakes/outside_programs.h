// Fakes of the outside programs the editor looks for: the screen readers'
// libraries (KTOS's status library, PC-Talker's, the 95Reader/98Reader
// status library), and the maker's braille
// program and display driver, which announce themselves by a named mutex.
// Each stands in while it lives, answers as scripted and records what it was
// told.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/sys/named_mutex.h"
#include "platform/win/types.h"

namespace fakes {

// Which exports the fake KTOS library offers.
struct KtosExports {
    bool status = true;
    bool getStatus = true;
    bool setStatus = true;
};

class FakeKtos {
public:
    explicit FakeKtos(KtosExports exports = KtosExports());
    ~FakeKtos();
    FakeKtos(const FakeKtos&) = delete;
    FakeKtos& operator=(const FakeKtos&) = delete;

    static std::string Path();

    bool running = true;             // what KtosStatus answers
    std::map<int, int> items;        // status items; a missing one reads 0
    std::vector<std::pair<int, int>> sets;  // every KtosSetStatus(item, value)
};

// Which exports the fake PC-Talker library offers.
struct PcTalkerExports {
    bool status = true;
    bool setStatus = true;
    bool getVStatus = true;
    bool vReset = true;
    bool pRead = true;
};

class FakePcTalker {
public:
    explicit FakePcTalker(PcTalkerExports exports = PcTalkerExports());
    // All exports, or all but PCTKStatus.
    explicit FakePcTalker(bool withStatusExport);
    ~FakePcTalker();
    FakePcTalker(const FakePcTalker&) = delete;
    FakePcTalker& operator=(const FakePcTalker&) = delete;

    static std::string Path();

    int status = 1;    // what PCTKStatus answers: 1 while PC-Talker runs
    int calls = 0;     // PCTKStatus calls
    int speaking = 0;  // what PCTKGetVStatus answers; PCTKVReset makes it 0
    // Status items by (item, sub-item); a missing one reads 0. PCTKSetStatus
    // stores the value and answers the previous one.
    std::map<std::pair<int, int>, int> items;
    // Every call that acts, in order: "SetStatus(0x10001,20,5)", "VReset()",
    // "PRead(<text>,4,1)".
    std::vector<std::string> log;
    std::vector<std::string> texts;  // the texts of every PCTKPRead
};

// Which exports the fake 95Reader/98Reader library offers.
struct ReaderSoundExports {
    bool status = true;
    bool message = true;
    bool pause = true;
    bool modifyMode = true;
    bool stop = true;
};

// The 95Reader/98Reader status library. The reader itself is found by its
// window, which the test makes (k95ReaderClass, k98ReaderClass).
class FakeReaderSound {
public:
    explicit FakeReaderSound(ReaderSoundExports exports = ReaderSoundExports());
    ~FakeReaderSound();
    FakeReaderSound(const FakeReaderSound&) = delete;
    FakeReaderSound& operator=(const FakeReaderSound&) = delete;

    static std::string Path();
    static constexpr int kSpeech = 0x2;  // mode bits
    static constexpr int kEcho = 0x100;

    int speaking = 0;                 // what SoundStatus answers
    int mode = kSpeech | kEcho;       // the mode word
    std::vector<std::string> texts;   // the texts of every SoundMessage
    // Every call that acts, in order: "Message(<text>,0x82)",
    // "ModifyMode(0x0,0x100)" (reads of the mode are not listed), "Stop()".
    std::vector<std::string> log;
};

// A program that holds its named mutex while it runs; its window is made by
// the test on the window system, with the class and caption given here.
class FakeMakerProgram {
public:
    FakeMakerProgram(std::string mutexName, std::string windowClass, std::string caption);
    static FakeMakerProgram Ostrel();  // the braille program
    static FakeMakerProgram Tammok();  // the display driver program

    const std::string& WindowClass() const { return class_; }
    const std::string& Caption() const { return caption_; }
    void Stop() { mutex_.Close(); }
    // Takes the mutex again after Stop.
    void Start() { mutex_.Create(mutexName_); }

private:
    plat::NamedMutex mutex_;
    std::string mutexName_;
    std::string class_;
    std::string caption_;
};

// The braille display driver program: while it runs it holds its mutex and
// its main window, which answers the driver requests as scripted and records
// them; the display's side sends bytes to the window that owns the display.
// Its window lives on the thread that started it.
class FakeTammok {
public:
    FakeTammok();
    ~FakeTammok();
    FakeTammok(const FakeTammok&) = delete;
    FakeTammok& operator=(const FakeTammok&) = delete;

    // Brings the driver up now (mutex and window); false when it runs.
    bool Run();
    void Stop();
    bool Running() const { return window_ != nullptr; }
    HWND Window() const { return window_; }

    // Makes `path` a program file that brings the driver up when started.
    void InstallAt(std::string path);

    // What the driver answers.
    unsigned long version = 0x00020032;  // 2.50
    int versionNotReady = 0;             // the first N version requests answer 0
    bool makesWindow = true;             // false: started, but never shows its window
    int configuredModel = 0;             // what WM_PIN_QUERY reports
    int configuredPort = 0;
    LRESULT selectAnswer = 1;
    LRESULT activateAnswer = 1;
    LRESULT copyAnswer = 1;
    LRESULT clientAnswer = 1;  // to adding and removing a client
    LRESULT suspendAnswer = 1;
    HWND owner = nullptr;  // the current owner, as WM_PIN_OWNER (0, 0) reports it

    // What the driver was told.
    struct Request {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Request> requests;
    std::vector<std::string> blocks;  // every WM_COPYDATA block, in order
    std::vector<int> startShows;      // the show command of every start

    std::vector<Request> RequestsOf(UINT message) const;

    // The display sends bytes: each goes as WM_PIN_RECEIVE to the window that
    // last became the display's owner.
    void DisplaySends(const std::string& bytes);

private:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    FakeMakerProgram program_ = FakeMakerProgram::Tammok();
    bool mutexHeld_ = false;
    HWND window_ = nullptr;
    HWND receiver_ = nullptr;
    std::vector<std::string> installed_;
};

// Window classes and captions by which the screen readers are found.
inline constexpr char k95ReaderClass[] = "95Reader";
inline constexpr char k98ReaderClass[] = "98Reader";
inline constexpr char k2000ReaderCaption[] = "2000Reader";

}  // namespace fakes
