// Print jobs of the golden document through a serial line: a pseudo-terminal
// plays the embosser and receives exactly the model's bytes; its XON/XOFF
// pauses and resumes the job; the stop button ends it.
#include "editor/print/tests/print_run_fixture.h"

namespace {

using namespace golden;

constexpr unsigned kSerialPort = 9;

class SerialPrintTest : public PrintRunTest {
protected:
    void SetUp() override {
        PrintRunTest::SetUp();
        ASSERT_TRUE(far.IsOpen());
        plat::SetComDevice(kSerialPort, far.Path());
        LoadGolden();
    }
    void TearDown() override {
        plat::SetComDevice(kSerialPort, "");
        PrintRunTest::TearDown();
    }

    static BraillePrinterSettings Serial(int model, bool xonXoff = false) {
        BraillePrinterSettings s;
        s.model = model;
        s.port = kSerialPort;
        s.useXFlow = xonXoff;
        s.kanaPrint = false;
        return s;
    }

    // Runs the job, taking what the embosser receives as it goes.
    std::string Print(const BraillePrinterSettings& settings, unsigned sideMode,
                      const std::function<void()>& each = {}) {
        std::string received;
        Start(settings, sideMode);
        RunToEnd([&] {
            received += far.ReceiveAvailable();
            if (each) each();
        });
        for (int i = 0; i < 50 && !far.NothingWaiting(); ++i) received += far.ReceiveAvailable();
        ::usleep(20000);
        received += far.ReceiveAvailable();
        return received;
    }

    plat::PtyDevice far;
};

struct Case {
    int model;
    unsigned sideMode;
    std::string expected;
};

TEST_F(SerialPrintTest, EachModelReceivesItsBytes) {
    const std::string esa731 = H("1B 44 1B 53 1B 2B 43 1B 2B 46");
    const std::string esa731P1 = "   0A\r\n" "\r\n" "ABCDEF" + FF;
    auto cmd = [](const char* patterns) {
        std::string out;
        for (char x : H(patterns)) out += H("1B 41 01") + x;
        return out;
    };
    std::string pad;
    for (int i = 0; i < 23; ++i) pad += H("C0 0D 0A");
    const std::string cmdP1 = cmd("80 80 80 3C 01") + H("C0 0D 0A") + H("C0 0D 0A") + cmd("01 03 09 19 11 0B") +
                              H("C0 0D 0A") + pad.substr(3);
    const std::string cmdP2 = cmd("80 80 80 3C 03") + H("C0 0D 0A") + cmd("80 01 03") + H("C0 0D 0A") + pad;
    const std::string esa600 = H("1B 1B 4E") + "   #A\r\n" "\r\n" "ABCDEF\r\n" + " AB\r\n" "\r\n" + H("0C 1B 1B 46 30 30");
    const Case cases[] = {
        // Single-sided: initialisation, both pages, the end of the job.
        {1, 0, H("1B 44 31 30") + kPage1 + kPage2},
        {5, 0, kEsaInit + kPage1 + kPage2 + kEsaEnd},
        {8, 0, esa731 + esa731P1 + "   0B\r\n" " AB\r\n" + FF},
        {14, 0, H("1B 64") + cmdP1 + cmdP2},
        {24, 0, esa600},
        // Both sides in two passes: the back pass starts with the model's
        // back-page commands and leaves out the first line of page 2; the
        // line stays one session, initialised and ended once.
        {1, 3, H("1B 44 31 30") + kPage1 + kBack2},
        {5, 3, kEsaInit + kPage1 + kEsaBack + kBack2 + kEsaEnd},
        {24, 3, esa600},
        // The DOG models are queued and written through the port itself; each
        // pass is a framed job of its own.
        {27, 0, DogInit("00") + kDogPage1 + FF + kDogPage2 + H("03")},
        {27, 3, DogInit("00") + kDogPage1 + H("03") + DogInit("01") + kDogBack2 + H("03")},
        {27, 4, DogInit("03") + kDogPage1 + FF + kDogBack2 + H("03")},
    };
    for (const Case& c : cases) {
        ResetHost();
        const std::string got = Print(Serial(c.model), c.sideMode);
        EXPECT_EQ(Hex(got), Hex(c.expected)) << "model " << c.model << " side mode " << c.sideMode;
        EXPECT_EQ(host.result, kPrintOk) << "model " << c.model;
        EXPECT_TRUE(host.errors.empty()) << "model " << c.model;
        if (c.sideMode == 3) {
            ASSERT_FALSE(host.boxes.empty());
            EXPECT_EQ(host.boxes.back().text, "裏面を印刷します。エンターキーを押して下さい。");
        }
    }
}

TEST_F(SerialPrintTest, CopiesAndRangeRestartTheWalk) {
    // Two copies of page 2 alone on a DOG model: the page twice, the job's
    // end flag only on the very last page end.
    std::string received;
    Start(Serial(27), 0, 2, 2, 2);
    RunToEnd([&] { received += far.ReceiveAvailable(); });
    const std::string expected = DogInit("00") + kDogPage2 + FF + kDogPage2 + H("03");
    if (received.size() < expected.size()) received += far.Receive(expected.size() - received.size());
    EXPECT_EQ(Hex(received), Hex(expected));
    EXPECT_EQ(job->CurrentCopy(), 3u);
}

TEST_F(SerialPrintTest, CancelAtTheTurnOfThePaperStops) {
    host.answers = {false};
    const std::string got = Print(Serial(5), 3);
    EXPECT_EQ(host.result, kPrintCancel);
    // The front was printed; the end of the job still goes to the embosser.
    EXPECT_EQ(Hex(got), Hex(kEsaInit + kPage1 + kEsaEnd));
}

TEST_F(SerialPrintTest, FlowControlPausesAndResumes) {
    // Without the port's own flow control the run reads XOFF itself; with it
    // the line stops the output. Either way nothing more arrives until XON.
    for (bool lineFlow : {false, true}) {
        SCOPED_TRACE(lineFlow ? "line flow control" : "run's flow control");
        ResetHost();
        std::string received;
        int phase = 0;
        std::size_t atPause = 0;
        int quietRounds = 0;
        Start(Serial(5, lineFlow), 0);
        RunToEnd([&] {
            received += far.ReceiveAvailable();
            if (phase == 0 && received.size() >= kEsaInit.size() + 7) {
                far.Send("\x13");
                phase = 1;
            } else if (phase == 1) {
                // Let what was under way before the pause arrive, then watch.
                ::usleep(1000);
                if (++quietRounds == 100) atPause = received.size();
                if (quietRounds == 400) {
                    EXPECT_EQ(received.size(), atPause) << "bytes arrived during the pause";
                    far.Send("\x11");
                    phase = 2;
                }
            }
        });
        const std::size_t whole = kEsaInit.size() + kPage1.size() + kPage2.size() + kEsaEnd.size();
        if (received.size() < whole) received += far.Receive(whole - received.size());
        EXPECT_EQ(phase, 2);
        EXPECT_LT(atPause, received.size());
        EXPECT_EQ(Hex(received), Hex(kEsaInit + kPage1 + kPage2 + kEsaEnd));
        EXPECT_EQ(host.result, kPrintOk);
        if (!lineFlow) {
            EXPECT_NE(std::find(host.statuses.begin(), host.statuses.end(), "待機中..."), host.statuses.end());
            EXPECT_EQ(host.statuses.back(), "出力中...");
        }
    }
}

TEST_F(SerialPrintTest, StopWhilePausedEndsTheJob) {
    std::string received;
    bool paused = false;
    int rounds = 0;
    Start(Serial(5), 0);
    RunToEnd([&] {
        received += far.ReceiveAvailable();
        if (!paused && received.size() >= kEsaInit.size()) {
            far.Send("\x13");
            paused = true;
        } else if (paused && ++rounds == 200) {
            PostMessage(host.hwnd, kStopButton, 0, 0);
        }
    });
    ::usleep(20000);
    received += far.ReceiveAvailable();
    EXPECT_EQ(host.result, kPrintCancel);
    EXPECT_EQ(host.statuses.back(), "待機中...");
    // The embosser is left ended: the job's end sequence closes what it got.
    ASSERT_GE(received.size(), kEsaEnd.size());
    EXPECT_EQ(Hex(received.substr(received.size() - kEsaEnd.size())), Hex(kEsaEnd));
    EXPECT_LT(received.size(), kEsaInit.size() + kPage1.size() + kPage2.size() + kEsaEnd.size());
}

TEST_F(SerialPrintTest, PortSharedWithTheDisplayIsLentAndGivenBack) {
    host.displayPort = static_cast<int>(kSerialPort);
    const std::string got = Print(Serial(1), 0);
    EXPECT_EQ(Hex(got), Hex(H("1B 44 31 30") + kPage1 + kPage2));
    ASSERT_GE(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes.front().text, "プリンタに切り換えてエンターキーを押して下さい。");
    EXPECT_EQ(host.boxes.back().text, "点字ディスプレイに切り替えてエンターキーを押して下さい。");
    EXPECT_EQ(host.suspends, (std::vector<bool>{true, false}));
    // The display shows nothing of the job while its port is lent.
    EXPECT_TRUE(host.shown.empty());
}

TEST_F(SerialPrintTest, PortThatCannotOpenIsReported) {
    plat::SetComDevice(kSerialPort, "/nonexistent/tty");
    for (int model : {1, 27}) {
        ResetHost();
        Start(Serial(model), 0);
        RunToEnd();
        EXPECT_EQ(host.result, kPrintOk);
        ASSERT_EQ(host.errors.size(), 1u) << "model " << model;
        EXPECT_EQ(host.errors[0], model == 1 ? "シリアルポートの初期化に失敗しました。" : "ポートの初期化に失敗しました");
    }
}

}  // namespace
