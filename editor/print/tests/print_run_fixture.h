// A print dialog for the print run tests: a window on the test thread that
// hands the run its messages, a timer the test loop ticks, boxes answered
// from a script, and a record of what the dialog showed and said.
#pragma once

#include <unistd.h>
#include <deque>
#include <functional>

#include "editor/print/tenji_print_run.h"
#include "editor/print/tests/emboss_fixture.h"
#include "platform/win/win.h"

constexpr UINT kStopButton = WM_APP + 0x200;  // the stop button, as the test presses it

class TestPrintHost : public PrintRunHost {
public:
    HWND Window() override { return hwnd; }
    void Post(UINT message, WPARAM wParam, LPARAM lParam) override { PostMessage(hwnd, message, wParam, lParam); }
    void StartTimer() override { timer = true; }
    void StopTimer() override { timer = false; }
    bool DispatchOne() override {
        // The far end acts between the run's waits as it would on its own.
        if (poll && !polling) {
            polling = true;
            poll();
            polling = false;
        }
        MSG msg;
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
        DispatchMessage(&msg);
        return true;
    }
    void Sleep(DWORD ms) override {
        sleeps.push_back(ms);
        // The devices here are a pseudo-terminal and fakes: a token wait keeps
        // the order of events without the printers' real pacing.
        if (ms > 0) ::usleep(200);
    }
    void SetStatus(const std::string& text) override { statuses.push_back(text); }
    void SetCounters(const std::string& page, const std::string& copy) override {
        counters.push_back(page + " | " + copy);
    }
    void ShowModel(const std::string& name) override { model = name; }
    void Speak(const std::string& text) override { spoken.push_back(text); }
    void ShowOnDisplay(const std::string& text) override { shown.push_back(text); }
    void Beep() override { ++beeps; }
    bool DialogVoices() override { return true; }
    bool ScreenReaderRuns() override { return false; }
    bool Confirm(const PrintBox& box) override {
        boxes.push_back(box);
        if (onConfirm) onConfirm(box);
        if (answers.empty()) return true;
        bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void Notice(const PrintBox& box, bool error) override {
        boxes.push_back(box);
        if (error) errors.push_back(box.text);
    }
    bool ReportErrors(int side, const std::vector<PrintErrorRecord>& list) override {
        reports.push_back({side, list});
        if (reportAnswers.empty()) return true;
        bool answer = reportAnswers.front();
        reportAnswers.pop_front();
        return answer;
    }
    int DisplayPort() override { return displayPort; }
    void SuspendDisplay(bool release) override { suspends.push_back(release); }
    void End(int r) override {
        ended = true;
        result = r;
    }

    HWND hwnd = nullptr;
    std::function<void()> poll;
    bool polling = false;
    bool timer = false;
    bool ended = false;
    int result = 0;
    int displayPort = 0;
    int beeps = 0;
    std::string model;
    std::vector<DWORD> sleeps;
    std::vector<std::string> statuses, counters, spoken, shown, errors;
    std::vector<PrintBox> boxes;
    std::deque<bool> answers;  // Confirm: OK (true) or Cancel, in turn; OK when empty
    std::function<void(const PrintBox&)> onConfirm;
    struct Report {
        int side;
        std::vector<PrintErrorRecord> errors;
    };
    std::vector<Report> reports;
    std::deque<bool> reportAnswers;
    std::vector<bool> suspends;
};

class PrintRunTest : public EmbossTest {
protected:
    void SetUp() override {
        EmbossTest::SetUp();
        plat::ResetWindowSystem();
        host.hwnd = CreateWindowEx(0, "PrintDialog", "", 0, 0, 0, 10, 10, nullptr, 0,
                                   [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                                       if (!job) return DefWindowProc(h, m, w, l);
                                       switch (m) {
                                       case WM_COMM_BYTE: return job->OnSerialFlow(w);
                                       case WM_TPRINT_USB: return job->OnUsbStep(w, l);
                                       case WM_TPRINT_QUEUED: return job->OnQueuedPrint();
                                       case WM_TPRINT_CELLS: return job->OnCellPrint();
                                       case kStopButton: job->OnCancel(); return 0;
                                       default: return DefWindowProc(h, m, w, l);
                                       }
                                   });
        ASSERT_NE(host.hwnd, nullptr);
    }
    void TearDown() override {
        job.reset();
        plat::ResetWindowSystem();
    }

    // A fresh dialog record for the next job of a test.
    void ResetHost() {
        HWND window = host.hwnd;
        job.reset();
        host = TestPrintHost();
        host.hwnd = window;
    }

    // A run of the golden document with these settings.
    CTenjiPrintRun& Start(const BraillePrinterSettings& settings, unsigned sideMode, unsigned copies = 1,
                          unsigned from = 1, unsigned to = 0xFFFF) {
        job = std::make_unique<CTenjiPrintRun>(host, settings, &converter);
        job->m_pBuffer = &doc;
        job->m_nSideMode = sideMode;
        job->m_nCopies = copies;
        job->m_nStartPage = from;
        job->m_nEndPage = to;
        return *job;
    }

    // Drives the started run as its dialog would until it ends (bounded in
    // real time), then closes it. `each` runs every round.
    void RunToEnd(const std::function<void()>& each = {}) {
        host.poll = each;
        job->OnInitDialog();
        // Real time: the window system runs on the real clock here.
        const std::uint64_t bound = plat::ClockNow() + 20000;
        while (!host.ended && plat::ClockNow() < bound) {
            if (host.DispatchOne()) continue;
            if (host.timer) job->OnTimer(kTPrintTimer);
            else ::usleep(300);
        }
        host.poll = nullptr;
        ASSERT_TRUE(host.ended) << "the job did not end";
        job->OnDestroy();
    }

    TestPrintHost host;
    std::unique_ptr<CTenjiPrintRun> job;
};
