// A transfer dialog for the run tests: a window on the test thread that
// hands the run its messages, a timer the test loop ticks (compressed in
// time), boxes recorded, the document list answered from a script, and a
// scripted note-taker (or another device) on a pseudo-terminal.
#pragma once

#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/doc/buffer_services.h"
#include "editor/transfer/receive_doc_list.h"
#include "editor/transfer/tests/note_taker_documents.h"
#include "editor/transfer/tests/scripted_note_taker.h"
#include "editor/transfer/transfer_run_host.h"
#include "editor/transfer/work_file.h"
#include "platform/core/files.h"
#include "platform/dev/serial_line.h"
#include "platform/sys/registry.h"
#include "platform/win/win.h"

// Reads every cell as "ｱ" and blanks as blanks; kana back to cells: a
// byte at 0x80 and above is taken as a cell, anything else as a blank.
class FakeConverter : public TenjiTextConverter {
  public:
    bool KanaToBraille(std::string_view text, std::string* cells) override {
        cells->clear();
        for (char c : text) cells->push_back(static_cast<BYTE>(c) >= 0x80 ? c : 'A');
        return !cells->empty();
    }
    void BeginCellToKana(bool) override { ++sessions; }
    std::string CellToKana(BYTE cell) override { return cell == 0x20 ? " " : "ｱ"; }
    void EndCellToKana() override {}
    int sessions = 0;
};

constexpr UINT kRunStop = WM_APP + 0x300;  // the stop button, as the test presses it

class TestTransferHost : public TransferRunHost {
  public:
    HWND Window() override { return hwnd; }
    void Post(UINT message, WPARAM wParam, LPARAM lParam) override {
        PostMessage(hwnd, message, wParam, lParam);
    }
    void StartTimer(UINT ms) override {
        timer = true;
        timerMs = ms;
    }
    void StopTimer() override { timer = false; }
    bool DispatchOne() override {
        if (each && !inEach) {
            inEach = true;
            each();
            inEach = false;
        }
        MSG msg;
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
        DispatchMessage(&msg);
        return true;
    }
    void Sleep(DWORD ms) override {
        sleeps.push_back(ms);
        if (ms > 0) ::usleep(100);
    }
    void SetCaption(const std::string& text) override { captions.push_back(text); }
    void SetStatus(const std::string& text) override { statuses.push_back(text); }
    void SetProgress(unsigned percent) override { progress.push_back(percent); }
    void Beep() override { ++beeps; }
    bool ScreenReaderRuns() override { return screenReader; }
    void Notice(const TransferBox& box) override { boxes.push_back(box); }
    int ChooseDocument(const CReceiveDocList& shown, bool) override {
        list = shown;
        ++lists;
        return choice;
    }
    void End(int r) override {
        ended = true;
        result = r;
    }

    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> out;
        for (const TransferBox& b : boxes) out.push_back(b.text);
        return out;
    }

    HWND hwnd = nullptr;
    std::function<void()> each;
    bool inEach = false;
    bool timer = false;
    UINT timerMs = 0;
    bool ended = false;
    int result = 0;
    bool screenReader = false;
    int beeps = 0;
    int choice = 0;
    int lists = 0;
    CReceiveDocList list;
    std::vector<DWORD> sleeps;
    std::vector<unsigned> progress;
    std::vector<std::string> captions, statuses;
    std::vector<TransferBox> boxes;
};

// The dialog window: routes the run's messages to the handlers the test
// sets, as the dialog's message map will.
class TransferRunTest : public ::testing::Test {
  protected:
    static constexpr unsigned kPort = 17;

    void SetUp() override {
        plat::ResetWindowSystem();
        ASSERT_TRUE(device.IsOpen());
        // Named where the staged library (its own copy of the platform code)
        // looks, and where this process looks.
        plat::SetProgramFolder(TAV_STAGE_DIR);
        NamePort(device);
        host.hwnd = CreateWindowEx(0, "TransferDialog", "", 0, 0, 0, 10, 10, nullptr, 0,
                                   [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                                       if (route) {
                                           LRESULT r = 0;
                                           if (route(m, w, l, &r)) return r;
                                       }
                                       return DefWindowProc(h, m, w, l);
                                   });
        ASSERT_NE(host.hwnd, nullptr);
        path = plat::JoinPath(plat::TempFolder(), "work.BMT");
    }
    void TearDown() override {
        device.Stop();
        route = nullptr;
        plat::RegDeleteKey(plat::RegRoot::LocalMachine, plat::kSerialCommKey);
        plat::SetProgramFolder("");
        plat::ResetWindowSystem();
    }

    // Runs the dialog until it ends: messages first, a timer tick every
    // `tickUs` of real time when none waits, within a bound that only a
    // fault reaches. Returns the result.
    template <typename Run>
    int RunToEnd(Run& run, useconds_t tickUs, const std::function<void(int tick)>& onTick = {}) {
        run.OnInitDialog();
        int ticks = 0;
        long long lastTick = NowUs();
        // Bytes the receive thread sends are handled inside each look at
        // the queue; the timer ticks at its own pace whatever comes.
        for (const long long bound = NowUs() + 60000000LL; !host.ended && NowUs() < bound;) {
            if (host.DispatchOne()) continue;
            ::usleep(50);
            if (!host.timer || NowUs() - lastTick < static_cast<long long>(tickUs)) continue;
            lastTick = NowUs();
            if (onTick) onTick(ticks);
            run.OnTimer(kTransferTimer);
            ++ticks;
        }
        EXPECT_TRUE(host.ended) << "the dialog did not end";
        run.OnDestroy();
        return host.result;
    }

    static long long NowUs() {
        timespec t{};
        ::clock_gettime(CLOCK_MONOTONIC, &t);
        return static_cast<long long>(t.tv_sec) * 1000000LL + t.tv_nsec / 1000;
    }

    // Makes `far` the device of COM17 for every copy of the platform code.
    void NamePort(const ScriptedNoteTaker& far) {
        plat::RegDeleteKey(plat::RegRoot::LocalMachine, plat::kSerialCommKey);
        plat::RegSetString(plat::RegRoot::LocalMachine, plat::kSerialCommKey, far.Path(), "COM17");
    }

    // A fresh dialog record for the next run of a test.
    void ResetHost() {
        HWND window = host.hwnd;
        host = TestTransferHost();
        host.hwnd = window;
    }

    static std::string FileBytes(const std::string& p) {
        return plat::ReadFile(p).value_or("<none>");
    }

    ScriptedNoteTaker device;
    TestTransferHost host;
    FakeConverter converter;
    std::string path;
    std::function<bool(UINT, WPARAM, LPARAM, LRESULT*)> route;
};
