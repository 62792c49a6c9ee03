#include <gtest/gtest.h>


#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "editor/transfer/serial_port.h"
#include "platform/win/win.h"

namespace {

constexpr UINT kPort = 9;

struct Posted {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Stands between the port and its pty line: can report driver queue limits
// and cut the first write short, as a busy driver does.
class ScriptedLine : public plat::SerialLine {
public:
    explicit ScriptedLine(std::unique_ptr<plat::SerialLine> inner) : inner_(std::move(inner)) {}
    DWORD MaxRxQueue() const override { return maxRx; }
    DWORD MaxTxQueue() const override { return maxTx; }
    bool Configure(const plat::LineSettings& s) override { return inner_->Configure(s); }
    int InQueue() override { return inner_->InQueue(); }
    int OutQueue() override { return inner_->OutQueue(); }
    int ReadByte(BYTE* b) override {
        if (onRead) onRead();
        return inner_->ReadByte(b);
    }
    int Write(const BYTE* d, int n, DWORD t) override {
        if (firstWriteLimit >= 0 && n > firstWriteLimit) {
            n = firstWriteLimit;
            firstWriteLimit = -1;
        }
        return inner_->Write(d, n, t);
    }
    bool PurgeInput() override { return inner_->PurgeInput(); }
    bool PurgeOutput() override { return inner_->PurgeOutput(); }
    int Descriptor() const override { return inner_->Descriptor(); }

    DWORD maxRx = 0;
    DWORD maxTx = 0;
    int firstWriteLimit = -1;
    std::function<void()> onRead;  // runs on the thread that reads

private:
    std::unique_ptr<plat::SerialLine> inner_;
};

// A port on a pty whose far end the test plays, an owner window on the test
// thread that keeps what the worker posts, and the error boxes shown.
class SerialPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::ResetWindowSystem();
        plat::UseTestClock();
        ASSERT_TRUE(far_.IsOpen());
        plat::SetComDevice(kPort, far_.Path());
        SetSerialErrorBox([this](HWND owner, const char* text, const char* caption, UINT style) {
            boxes_.push_back({owner, text, caption, style});
        });
        owner_ = CreateWindowEx(0, "Owner", "", 0, 0, 0, 10, 10, nullptr, 0,
                                [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                                    if (m >= WM_USER) posted_.push_back({m, w, l});
                                    return DefWindowProc(h, m, w, l);
                                });
        ASSERT_NE(owner_, nullptr);
    }
    void TearDown() override {
        port_.reset();
        plat::SetSerialLineWrapper(nullptr);
        SetSerialErrorBox(nullptr);
        plat::SetComDevice(kPort, "");
        plat::ResetWindowSystem();
    }

    CSerialPort& Open(DWORD events, int direct = 0, int sync = 0, bool monitor = true) {
        port_ = std::make_unique<CSerialPort>();
        port_->m_nDirect = direct;
        port_->m_nSyncMode = sync;
        EXPECT_EQ(port_->InitPort(owner_, kPort, 9600, 'N', 8, 1, events, 0), 1);
        if (monitor) StartWorker(*port_);
        return *port_;
    }
    // Starts the worker and waits until it listens: input that came before
    // is purged when it starts.
    void StartWorker(CSerialPort& port) {
        ASSERT_EQ(port.StartMonitoring(), 1);
        ASSERT_TRUE(PumpUntil([&] { return port.WorkerThreadId() != 0; }));
    }

    // Keeps a wrapped line of the next opening at hand.
    void Script(std::function<void(ScriptedLine&)> setup) {
        plat::SetSerialLineWrapper([this, setup](unsigned, std::unique_ptr<plat::SerialLine> l)
                                       -> std::unique_ptr<plat::SerialLine> {
            if (!l) {
                return nullptr;
            }
            auto s = std::make_unique<ScriptedLine>(std::move(l));
            setup(*s);
            return s;
        });
    }

    // Runs the owner's messages until `done` holds; fails after a bound that
    // only a fault reaches.
    bool PumpUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 5000; ++i) {
            MSG msg;
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    std::vector<int> Bytes() const {
        std::vector<int> out;
        for (const Posted& p : posted_)
            if (p.message == WM_COMM_BYTE) out.push_back(static_cast<int>(p.wParam));
        return out;
    }
    size_t Count(UINT message) const {
        size_t n = 0;
        for (const Posted& p : posted_) n += p.message == message;
        return n;
    }

    void SendFar(const std::string& s) { ASSERT_TRUE(far_.Send(s)); }

    struct Box {
        HWND owner;
        std::string text;
        std::string caption;
        UINT style;
    };

    plat::PtyDevice far_;
    HWND owner_ = nullptr;
    std::vector<Posted> posted_;
    std::vector<Box> boxes_;
    std::unique_ptr<CSerialPort> port_;
};

TEST_F(SerialPortTest, EveryReceivedByteReachesTheOwnerInOrder) {
    Open(EV_RXCHAR);
    std::string sent;
    for (int b = 0; b < 256; ++b) sent.push_back(static_cast<char>(b));
    SendFar(sent);
    ASSERT_TRUE(PumpUntil([&] { return Bytes().size() >= 256; }));
    std::vector<int> want;
    for (int b = 0; b < 256; ++b) want.push_back(b);
    EXPECT_EQ(Bytes(), want);
    for (const Posted& p : posted_) {
        EXPECT_EQ(p.message, WM_COMM_BYTE);
        EXPECT_EQ(p.lParam, static_cast<LPARAM>(kPort));
    }
}

TEST_F(SerialPortTest, ABusyOwnerHoldsTheDeviceBackAndLosesNothing) {
    Open(EV_RXCHAR);
    // Far more than the owner's queue may hold, sent while the owner takes
    // none of its messages.
    constexpr size_t kSent = kPostedMessageLimit * 3;
    std::string sent;
    for (size_t i = 0; i < kSent; ++i) sent.push_back(static_cast<char>(i % 251));
    std::thread device([&] { far_.Send(sent); });
    // The queue fills up to the platform's limit and no further.
    bool full = false;
    for (int i = 0; i < 5000 && !full; ++i) {
        full = !PostMessage(owner_, WM_USER + 100, 0, 0);
        if (!full) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(full) << "the owner's queue grew without bound";
    EXPECT_TRUE(PumpUntil([&] { return Bytes().size() >= kSent; }));
    device.join();
    std::vector<int> want;
    for (size_t i = 0; i < kSent; ++i) want.push_back(static_cast<int>(i % 251));
    EXPECT_EQ(Bytes(), want);
}

TEST_F(SerialPortTest, LineEventsOfTheMaskComeOnEveryWakeBeforeTheBytes) {
    Open(EV_RXCHAR | EV_CTS | EV_RING);
    SendFar("A");
    ASSERT_TRUE(PumpUntil([&] { return Bytes().size() == 1; }));
    ASSERT_EQ(posted_.size(), 3u);
    EXPECT_EQ(posted_[0].message, WM_COMM_LINE_CTS);
    EXPECT_EQ(posted_[1].message, WM_COMM_LINE_RING);
    EXPECT_EQ(posted_[2].message, WM_COMM_BYTE);
    SendFar("B");
    ASSERT_TRUE(PumpUntil([&] { return Bytes().size() == 2; }));
    EXPECT_EQ(Count(WM_COMM_LINE_CTS), 2u);
    EXPECT_EQ(Count(WM_COMM_LINE_BREAK) + Count(WM_COMM_LINE_ERROR) + Count(WM_COMM_LINE_RXFLAG),
              0u);
}

TEST_F(SerialPortTest, OwnerHandleWinsAndADeadOwnerGetsNothing) {
    std::vector<UINT> other;
    HWND handle = CreateWindowEx(0, "Other", "", 0, 0, 0, 10, 10, nullptr, 0,
                                 [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                                     if (m == WM_COMM_BYTE) other.push_back(m);
                                     return DefWindowProc(h, m, w, l);
                                 });
    port_ = std::make_unique<CSerialPort>();
    ASSERT_EQ(port_->InitPort(owner_, kPort, 9600, 'N', 8, 1, EV_RXCHAR, 0, handle), 1);
    StartWorker(*port_);
    SendFar("xy");
    ASSERT_TRUE(PumpUntil([&] { return other.size() == 2; }));
    EXPECT_TRUE(Bytes().empty());

    DestroyWindow(handle);
    SendFar("z");
    // The byte is taken off the line although nobody hears of it.
    ASSERT_TRUE(PumpUntil([&] { return CSerialPort::GetInQueue(port_.get()) == 0; }));
    port_->ClosePort();
    EXPECT_EQ(other.size(), 2u);
    EXPECT_TRUE(Bytes().empty());
}

TEST_F(SerialPortTest, SynchronousQueueWritesEveryBlockInOrder) {
    CSerialPort& port = Open(EV_RXCHAR, 0, 1);
    const char* blocks[] = {"ESC", "first line\r\n", "", "last"};
    std::string want;
    for (const char* b : blocks) {
        port.WriteString(b, -1);
        want += b;
    }
    EXPECT_EQ(far_.Receive(want.size()), want);
    ASSERT_TRUE(PumpUntil([&] { return !port.IsWriteBusy(); }));
}

TEST_F(SerialPortTest, QueueModeWithoutWaitingKeepsEveryBlock) {
    // Without the synchronous flag the writer does not wait for the worker,
    // and a block the worker has not taken yet is still written.
    CSerialPort& port = Open(EV_RXCHAR, 0, 0, /*monitor=*/false);
    port.WriteString("old", 3);
    port.WriteString("new", 3);
    EXPECT_TRUE(port.IsWriteBusy());
    ASSERT_EQ(port.StartMonitoring(), 1);
    EXPECT_EQ(far_.Receive(6), "oldnew");
    ASSERT_TRUE(PumpUntil([&] { return !port.IsWriteBusy(); }));
    EXPECT_TRUE(far_.NothingWaiting());
}

TEST_F(SerialPortTest, DirectModeWritesTheBufferAndCutsItsLength) {
    CSerialPort& port = Open(EV_RXCHAR, 6, 1);
    std::string big(CSerialPort::kDirectSize + 100, 'q');
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
    port.WriteString(big.data(), static_cast<int>(big.size()));
    EXPECT_EQ(far_.Receive(CSerialPort::kDirectSize), big.substr(0, CSerialPort::kDirectSize));
    ASSERT_TRUE(PumpUntil([&] { return !port.IsWriteBusy(); }));
    EXPECT_TRUE(far_.NothingWaiting());
}

TEST_F(SerialPortTest, AWriteLeavesTheInputWaitingForTheReader) {
    // Without character events the input stays on the line: a write does not
    // purge it (a printer's XOFF waiting there must reach the owner).
    CSerialPort& port = Open(0, 1);
    SendFar("junk");
    ASSERT_TRUE(PumpUntil([&] { return CSerialPort::GetInQueue(&port) == 4; }));
    port.WriteString("x", 1);
    EXPECT_EQ(far_.Receive(1), "x");
    ASSERT_TRUE(PumpUntil([&] { return !port.IsWriteBusy(); }));
    EXPECT_EQ(CSerialPort::GetInQueue(&port), 4);
    EXPECT_TRUE(posted_.empty());
}

TEST_F(SerialPortTest, ShortDirectWriteIsFinishedWithTheRestAfterAPause) {
    Script([](ScriptedLine& l) { l.firstWriteLimit = 3; });
    CSerialPort& port = Open(EV_RXCHAR, 1);
    port.WriteString("abcdefgh", -1);
    EXPECT_EQ(far_.Receive(3), "abc");
    // The worker pauses on the platform clock before it writes the rest.
    const DWORD worker = port.WorkerThreadId();
    ASSERT_TRUE(PumpUntil([&] { return plat::NextDeadline({worker}) != 0; }));
    EXPECT_TRUE(far_.NothingWaiting());
    EXPECT_TRUE(port.IsWriteBusy());
    plat::AdvanceClock(100);
    EXPECT_EQ(far_.Receive(5), "defgh");
    ASSERT_TRUE(PumpUntil([&] { return !port.IsWriteBusy(); }));
}

TEST_F(SerialPortTest, ReadRequestAndReadPendingDrainWithoutCharacterEvents) {
    CSerialPort& port = Open(EV_CTS);
    SendFar("12");
    ASSERT_TRUE(PumpUntil([&] { return CSerialPort::GetInQueue(&port) == 2; }));
    port.RequestRead();
    // The request is answered with the line events once, and not repeated.
    ASSERT_TRUE(PumpUntil([&] { return !port.IsReadBusy(); }));
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_COMM_LINE_CTS) == 1; }));
    EXPECT_TRUE(Bytes().empty());

    CSerialPort::ReadPending(&port);
    ASSERT_TRUE(PumpUntil([&] { return Bytes().size() == 2; }));
    EXPECT_EQ(Bytes(), (std::vector<int>{'1', '2'}));
    EXPECT_EQ(Count(WM_COMM_LINE_CTS), 1u);
}

TEST_F(SerialPortTest, MissingPortFailsQuietlyAndStaysHarmless) {
    CSerialPort port;
    EXPECT_EQ(port.InitPort(owner_, 4000, 9600, 'N', 8, 1, EV_RXCHAR, 0), 0);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(CSerialPort::GetInQueue(&port), 0);
    COMSTAT st;
    EXPECT_EQ(CSerialPort::GetCommStatus(&port, &st), 0);
    // A worker on a closed port ends by itself; writes and closing do no harm.
    EXPECT_EQ(port.StartMonitoring(), 1);
    port.m_nSyncMode = 1;
    port.WriteString("lost", -1);
    port.ClosePort();
    port.ClosePort();
    EXPECT_FALSE(port.IsMonitoring());
}

TEST_F(SerialPortTest, SettingsTheLineRefusesAreReportedWithThePort) {
    CSerialPort port;
    EXPECT_EQ(port.InitPort(owner_, kPort, 12345, 'N', 8, 1, EV_RXCHAR, 0), 0);
    EXPECT_FALSE(port.IsOpen());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].owner, nullptr);
    EXPECT_EQ(boxes_[0].caption, "アプリケーションエラー");
    EXPECT_EQ(boxes_[0].style, MB_ICONERROR);
    EXPECT_NE(boxes_[0].text.find("BuildCommDCB()"), std::string::npos) << boxes_[0].text;
    EXPECT_NE(boxes_[0].text.find("Port: 9\nCODE:0016"), std::string::npos) << boxes_[0].text;
    // The port was not kept: opening it again with sound settings works.
    EXPECT_EQ(port.InitPort(owner_, kPort, 9600, 'E', 7, 2, EV_RXCHAR, 1), 1);
}

TEST_F(SerialPortTest, QueueSizesFollowTheDriversSmallerLimits) {
    struct Case {
        DWORD maxRx, maxTx, wantIn, wantOut;
    };
    const Case cases[] = {
        {1024, 0, 1024, 8192}, {0, 0, 4096, 8192}, {5000, 9000, 4096, 8192}, {0, 2048, 4096, 2048},
    };
    for (const Case& c : cases) {
        Script([c](ScriptedLine& l) {
            l.maxRx = c.maxRx;
            l.maxTx = c.maxTx;
        });
        CSerialPort port;
        ASSERT_EQ(port.InitPort(owner_, kPort, 9600, 'N', 8, 1, 0, 0), 1);
        EXPECT_EQ(port.m_nInQueue, c.wantIn) << c.maxRx;
        EXPECT_EQ(port.m_nOutQueue, c.wantOut) << c.maxTx;
    }
}

TEST_F(SerialPortTest, ReopeningStopsTheWorkerAndWorksAgain) {
    CSerialPort& port = Open(EV_RXCHAR);
    EXPECT_EQ(port.StartMonitoring(), 0);  // one worker at a time
    EXPECT_EQ(port.InitPort(owner_, kPort, 19200, 'N', 8, 1, EV_RXCHAR, 0), 1);
    EXPECT_FALSE(port.IsMonitoring());
    StartWorker(port);
    SendFar("r");
    ASSERT_TRUE(PumpUntil([&] { return Bytes().size() == 1; }));
    port.ClosePort();
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(CSerialPort::GetInQueue(&port), 0);
}

// ---- The further accessors the converter uses ----

TEST_F(SerialPortTest, ASuspendedWorkerTakesNothingUntilResumed) {
    CSerialPort& port = Open(EV_RXCHAR);
    EXPECT_EQ(port.SuspendWorker(), 1);
    ASSERT_TRUE(PumpUntil([&] { return port.IsWorkerSuspended(); }));
    SendFar("AB");
    // A parked worker neither reads the line nor posts anything.
    for (int i = 0; i < 50; ++i) {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(Bytes().empty());
    EXPECT_EQ(CSerialPort::GetInQueue(&port), 2) << "the bytes wait in the line";
    EXPECT_EQ(port.ResumeWorker(), 1);
    ASSERT_TRUE(PumpUntil([&] { return Bytes().size() == 2; }));
    EXPECT_FALSE(port.IsWorkerSuspended());
    // A suspended worker still ends when the port closes.
    port.SuspendWorker();
    ASSERT_TRUE(PumpUntil([&] { return port.IsWorkerSuspended(); }));
    port.ClosePort();
    EXPECT_FALSE(port.IsMonitoring());
}

TEST_F(SerialPortTest, TheWorkerEndsItselfAndANewOneCanStart) {
    CSerialPort* self = nullptr;
    Script([&self](ScriptedLine& l) {
        l.onRead = [&self] {
            if (self && self->WorkerExitCode() == 0) self->EndWorkerHere();
        };
    });
    CSerialPort& port = Open(EV_RXCHAR);
    self = &port;
    SendFar("x");
    ASSERT_TRUE(PumpUntil([&] { return !port.IsMonitoring(); }));
    EXPECT_EQ(port.WorkerExitCode(), 19);
    EXPECT_EQ(port.WorkerThreadId(), 0u) << "the worker is forgotten";
    self = nullptr;
    StartWorker(port);
    EXPECT_EQ(port.WorkerExitCode(), 0);
    SendFar("y");
    ASSERT_TRUE(PumpUntil([&] { return !Bytes().empty() && Bytes().back() == 'y'; }));
}

TEST_F(SerialPortTest, LineSettingsOwnerAndFlags) {
    CSerialPort& port = Open(EV_RXCHAR | EV_CTS);
    const plat::LineSettings dcb = port.GetDCB();
    EXPECT_EQ(dcb.baud, 9600);
    EXPECT_EQ(dcb.parity, 'N');
    EXPECT_EQ(dcb.dataBits, 8);
    EXPECT_EQ(dcb.stopBits, 1);
    EXPECT_EQ(port.GetCommEvents(), EV_RXCHAR | EV_CTS);
    EXPECT_EQ(port.GetOutQueue(), 0u);
    // A line event by hand: the owner hears it as from the line.
    port.SignalCommEvent();
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_COMM_LINE_CTS) == 1; }));
    port.SetReadBusy(1);
    port.SetWriteBusy(1);
    EXPECT_TRUE(port.IsReadBusy());
    EXPECT_TRUE(port.IsWriteBusy());
    port.SetReadBusy(0);
    EXPECT_FALSE(port.IsReadBusy());

    // A new owner takes the bytes from now on.
    std::vector<int> other;
    HWND second = CreateWindowEx(0, "Other", "", 0, 0, 0, 10, 10, nullptr, 0,
                                 [&other](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                                     if (m == WM_COMM_BYTE) other.push_back(static_cast<int>(w));
                                     return DefWindowProc(h, m, w, l);
                                 });
    EXPECT_EQ(port.SetOwner(second, nullptr), owner_);
    SendFar("z");
    ASSERT_TRUE(PumpUntil([&] { return other.size() == 1; }));
    EXPECT_EQ(other[0], 'z');
    port.ClosePort();
    EXPECT_EQ(port.GetOutQueue(), 0u);
}

}  // namespace
