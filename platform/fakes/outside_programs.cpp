/*
 * Imitates two kinds of outside program: libraries, as tables of plain functions registered under
 * a fixed path, and running programs, as a held mutex with or without a window. A library fake
 * sets its global pointer, then registers the exports its constructor was asked for; they read and
 * change the fake through that pointer. The display driver fake takes its mutex and makes its
 * window in Run, records the driver requests that reach the window and answers them from its
 * fields. Bytes from the display travel the other way, as messages to the receiving window.
 */
#include "platform/fakes/outside_programs.h"

#include <cstdio>

#include "editor/speech/screen_reader_libraries.h"
#include "platform/core/files.h"
#include "platform/sys/module.h"
#include "platform/sys/process.h"
#include "platform/win/win.h"
#include "editor/speech/pin_messages.h"

namespace fakes {

namespace {

// The exports are plain functions, so they reach the fake through these.
FakeKtos* g_ktos = nullptr;
FakePcTalker* g_pcTalker = nullptr;
FakeReaderSound* g_readerSound = nullptr;

std::string Hex(int v) {
    char buf[16];
    // The cast prints negative values in two's complement, so -1 becomes 0xffffffff; the longest
    // result fits the buffer.
    std::snprintf(buf, sizeof buf, "0x%x", static_cast<unsigned>(v));
    return buf;
}

// Like the other library exports here, it checks its pointer, so a function address kept after the
// fake is gone can still be called and answers 0.
int KtosStatus() { return g_ktos && g_ktos->running ? 1 : 0; }

int KtosGetStatus(int item, int, int) {
    if (!g_ktos) return 0;
    // Looked up with find, so reading a missing item does not add it to the map a test may
    // inspect.
    auto it = g_ktos->items.find(item);
    return it == g_ktos->items.end() ? 0 : it->second;
}

int KtosSetStatus(int item, int value, int) {
    if (!g_ktos) return 0;
    g_ktos->items[item] = value;
    g_ktos->sets.emplace_back(item, value);
    return 1;
}

int PCTKStatus() {
    if (!g_pcTalker) return 0;
    ++g_pcTalker->calls;
    return g_pcTalker->status;
}

int PCTKSetStatus(int item, int sub, int value) {
    if (!g_pcTalker) return 0;
    g_pcTalker->log.push_back("SetStatus(" + Hex(item) + "," + std::to_string(sub) + "," + std::to_string(value) + ")");
    // A new slot starts at 0, so the first set answers 0. Setting item 0x10001, sub-item 20 to 5
    // and then to 7 answers 0 and then 5.
    int& slot = g_pcTalker->items[{item, sub}];
    int previous = slot;
    slot = value;
    return previous;
}

int PCTKGetVStatus() { return g_pcTalker ? g_pcTalker->speaking : 0; }

void PCTKVReset() {
    if (!g_pcTalker) return;
    g_pcTalker->log.push_back("VReset()");
    g_pcTalker->speaking = 0;
}

void PCTKPRead(const char* text, int how, int flag) {
    if (!g_pcTalker) return;
    g_pcTalker->log.push_back(std::string("PRead(") + text + "," + std::to_string(how) + "," + std::to_string(flag) + ")");
    g_pcTalker->texts.push_back(text);
}

int SoundStatus() { return g_readerSound ? g_readerSound->speaking : 0; }

void SoundMessage(const char* text, int how) {
    if (!g_readerSound) return;
    g_readerSound->log.push_back(std::string("Message(") + text + "," + Hex(how) + ")");
    g_readerSound->texts.push_back(text);
}

void SoundPause() {
    if (g_readerSound) g_readerSound->log.push_back("Pause()");
}

int SoundModifyMode(int set, int clear) {
    if (!g_readerSound) return 0;
    // Passing 0 for both changes nothing and is how the mode is read, so it stays out of the log.
    if (set != 0 || clear != 0) g_readerSound->log.push_back("ModifyMode(" + Hex(set) + "," + Hex(clear) + ")");
    // Clearing comes after setting, so a bit in both arguments ends up off. From 0x102, clearing
    // 0x100 leaves 0x2.
    g_readerSound->mode = (g_readerSound->mode | set) & ~clear;
    return g_readerSound->mode;
}

void SoundStop() {
    if (g_readerSound) g_readerSound->log.push_back("Stop()");
}

// The fakes' exports have exactly the types the engines call them by.
template <typename Fn>
void* Export(Fn fn) {
    // Callers name Fn explicitly, so an export whose signature differs from the engine's type
    // fails to compile before this cast can hide the mismatch.
    return reinterpret_cast<void*>(fn);
}

}  // namespace

FakeKtos::FakeKtos(KtosExports exports) {
    std::map<std::string, void*> table;
    // A switched-off export is left out of the table, as in a library that lacks it, rather than
    // entered as null.
    if (exports.status) table["KtosStatus"] = reinterpret_cast<void*>(&KtosStatus);
    if (exports.getStatus) table["KtosGetStatus"] = reinterpret_cast<void*>(&KtosGetStatus);
    if (exports.setStatus) table["KtosSetStatus"] = reinterpret_cast<void*>(&KtosSetStatus);
    // Set before registering, so the exports have their fake as soon as the module can be found.
    g_ktos = this;
    plat::RegisterFakeModule(Path(), std::move(table));
}

FakeKtos::~FakeKtos() {
    plat::UnregisterFakeModule(Path());
    g_ktos = nullptr;
}

std::string FakeKtos::Path() { return plat::JoinPath(plat::SystemFolder(), "KTOSUSR.DLL"); }

FakePcTalker::FakePcTalker(PcTalkerExports exports) {
    using Lib = CPcTalkerLibrary;
    std::map<std::string, void*> table;
    if (exports.status) table["PCTKStatus"] = Export<Lib::StatusFn>(&PCTKStatus);
    if (exports.setStatus) table["PCTKSetStatus"] = Export<Lib::SetStatusFn>(&PCTKSetStatus);
    if (exports.getVStatus) table["PCTKGetVStatus"] = Export<Lib::GetVStatusFn>(&PCTKGetVStatus);
    if (exports.vReset) table["PCTKVReset"] = Export<Lib::VResetFn>(&PCTKVReset);
    if (exports.pRead) table["PCTKPRead"] = Export<Lib::PReadFn>(&PCTKPRead);
    g_pcTalker = this;
    plat::RegisterFakeModule(Path(), std::move(table));
}

// The lambda runs on the spot, because a delegating constructor needs the finished export list
// before its own body starts.
FakePcTalker::FakePcTalker(bool withStatusExport) : FakePcTalker([withStatusExport] {
        PcTalkerExports exports;
        exports.status = withStatusExport;
        return exports;
    }()) {}

FakePcTalker::~FakePcTalker() {
    plat::UnregisterFakeModule(Path());
    g_pcTalker = nullptr;
}

std::string FakePcTalker::Path() { return plat::JoinPath(plat::SystemFolder(), CPcTalkerLibrary::kFileName); }

FakeReaderSound::FakeReaderSound(ReaderSoundExports exports) {
    using Lib = CReaderSoundLibrary;
    std::map<std::string, void*> table;
    if (exports.status) table["SoundStatus"] = Export<Lib::StatusFn>(&SoundStatus);
    if (exports.message) table["SoundMessage"] = Export<Lib::MessageFn>(&SoundMessage);
    if (exports.pause) table["SoundPause"] = Export<Lib::PauseFn>(&SoundPause);
    if (exports.modifyMode) table["SoundModifyMode"] = Export<Lib::ModifyModeFn>(&SoundModifyMode);
    if (exports.stop) table["SoundStop"] = Export<Lib::StopFn>(&SoundStop);
    g_readerSound = this;
    plat::RegisterFakeModule(Path(), std::move(table));
}

FakeReaderSound::~FakeReaderSound() {
    plat::UnregisterFakeModule(Path());
    g_readerSound = nullptr;
}

std::string FakeReaderSound::Path() { return plat::JoinPath(plat::SystemFolder(), CReaderSoundLibrary::kFileName); }

FakeMakerProgram::FakeMakerProgram(std::string mutexName, std::string windowClass, std::string caption)
    : mutexName_(std::move(mutexName)), class_(std::move(windowClass)), caption_(std::move(caption)) {
    // Reads the member because the parameter has already been moved from. The program counts as
    // running from construction on.
    mutex_.Create(mutexName_);
}

FakeMakerProgram FakeMakerProgram::Ostrel() { return {"Palvot for Windows", "#32770", "Ostrel"}; }

FakeMakerProgram FakeMakerProgram::Tammok() { return {"Pelmira Qor", "#32770", "Tammok"}; }

}  // namespace fakes

namespace fakes {

// program_ takes its mutex when it is constructed; letting it go here makes the driver start out
// as not running.
FakeTammok::FakeTammok() { program_.Stop(); }

FakeTammok::~FakeTammok() {
    Stop();
    // The registered start functions capture this object, so they must not outlive it.
    for (const std::string& path : installed_) plat::UnregisterFakeProgram(path);
}

bool FakeTammok::Run() {
    // mutexHeld_ decides whether the driver runs, not the window: with makesWindow false, Run
    // succeeds while Running() stays false.
    if (mutexHeld_) return false;
    program_.Start();
    mutexHeld_ = true;
    if (!makesWindow) return true;
    window_ = CreateWindowEx(0, program_.WindowClass().c_str(), program_.Caption().c_str(), 0, 0, 0,
                             100, 100, nullptr, 0,
                             [this](HWND, UINT m, WPARAM w, LPARAM l) { return Handle(m, w, l); });
    return window_ != nullptr;
}

void FakeTammok::Stop() {
    // The handle is cleared after destruction, so a second Stop, such as the destructor's, does
    // not destroy it again.
    if (window_) DestroyWindow(window_);
    window_ = nullptr;
    program_.Stop();
    mutexHeld_ = false;
}

void FakeTammok::InstallAt(std::string path) {
    // Keeps a copy for the destructor before the path is moved into the registration.
    installed_.push_back(path);
    plat::RegisterFakeProgram(std::move(path), [this](int show) {
        // Every start is recorded, even when the driver already runs and Run does nothing; the
        // start itself reports success either way.
        startShows.push_back(show);
        Run();
        return true;
    });
}

std::vector<FakeTammok::Request> FakeTammok::RequestsOf(UINT message) const {
    std::vector<Request> out;
    for (const Request& r : requests) {
        if (r.message == message) out.push_back(r);
    }
    return out;
}

void FakeTammok::DisplaySends(const std::string& bytes) {
    for (char c : bytes) {
        // Sent one byte at a time and in order, each handled before the next goes out. The cast
        // keeps high bytes positive, so 0xFE arrives as 0xFE and not sign-extended. With no
        // receiver the bytes are dropped.
        if (receiver_) SendMessage(receiver_, WM_PIN_RECEIVE, static_cast<BYTE>(c), 0);
    }
}

LRESULT FakeTammok::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    // Ordinary window messages, numbered below WM_PIN_SUSPEND, get the default handling and are
    // not recorded; WM_COPYDATA lies in that range but carries driver data.
    if (message < WM_PIN_SUSPEND && message != WM_COPYDATA) {
        return DefWindowProc(window_, message, wParam, lParam);
    }
    requests.push_back({message, wParam, lParam});
    switch (message) {
    case WM_PIN_SUSPEND: return suspendAnswer;
    case WM_PIN_OWNER: {
        HWND wnd = reinterpret_cast<HWND>(wParam);
        // A null window with lParam 0 asks who the owner is; lParam 1 takes ownership, and other
        // values release it if the window is the current owner. Releasing leaves receiver_ set, so
        // later bytes still go to that window. Releasing a window that is not the owner changes
        // nothing but still answers 1.
        if (!wnd && lParam == 0) return reinterpret_cast<LRESULT>(owner);
        if (lParam == 1) {
            owner = wnd;
            receiver_ = wnd;
        } else if (owner == wnd) {
            owner = nullptr;
        }
        return 1;
    }
    case WM_PIN_VERSION:
        // With versionNotReady 2, two requests answer 0 and the third gives the version, like a
        // driver still starting up.
        if (versionNotReady > 0) {
            --versionNotReady;
            return 0;
        }
        return static_cast<LRESULT>(version);
    case WM_PIN_QUERY:
        // The port goes in the high word and the model in the low: port 3 with model 5 answers
        // 0x00030005.
        return static_cast<LRESULT>((static_cast<unsigned long>(configuredPort) << 16) |
                                    static_cast<unsigned long>(configuredModel));
    case WM_PIN_SELECT_OLD:
    case WM_PIN_SELECT: return selectAnswer;
    case WM_PIN_ADD_CLIENT:
    case WM_PIN_REMOVE_CLIENT: return clientAnswer;
    case WM_PIN_ACTIVATE:
        // Activation redirects the display's bytes without changing owner, and only when it is
        // scripted to succeed.
        if (activateAnswer == 1) receiver_ = reinterpret_cast<HWND>(wParam);
        return activateAnswer;
    case WM_PIN_STARTED: return 1;
    case WM_COPYDATA: {
        const auto* block = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        // The sender's block is valid just while the message is handled, so its bytes are copied,
        // zeros included.
        blocks.emplace_back(static_cast<const char*>(block->lpData), block->cbData);
        return copyAnswer;
    }
    default: return 0;
    }
}

}  // namespace fakes
