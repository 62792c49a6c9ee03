// The link to the display driver program, against the fake driver.
#include <atomic>
#include <thread>

#include "editor/speech/pin_link.h"
#include "editor/speech/tests/pin_fixture.h"
#include "platform/core/files.h"
#include "platform/fakes/outside_programs.h"
#include "platform/sys/process.h"

namespace pin_test {
namespace {

class PinLinkTest : public PinTest {
protected:
    void SetUp() override {
        PinTest::SetUp();
        plat::SetProgramFolder(StageDir());
    }
    void TearDown() override {
        plat::SetProgramFolder("");
        PinTest::TearDown();
    }
    // A link open on `model` with the driver already running.
    void OpenLink(int model, RecordingClient& main) {
        ASSERT_TRUE(driver.Run());
        ASSERT_TRUE(link.Init(main.hwnd, model, 1, 1, 9600));
    }
    fakes::FakeTammok driver;
    CPinLink link;
};

TEST_F(PinLinkTest, WithoutADisplayEverythingSucceedsAndNothingIsSent) {
    RecordingClient main;
    EXPECT_TRUE(link.Init(main.hwnd, 0, 1, 1, 9600));
    EXPECT_TRUE(link.m_bReady);
    EXPECT_EQ(link.ConnectedModel(), 0);
    link.ShowText("abc", 0, 0, 0);
    EXPECT_EQ(link.AddClient(main.hwnd), 1);
    EXPECT_EQ(link.RemoveClient(main.hwnd, TRUE), 1);
    EXPECT_EQ(link.SetOwner(main.hwnd, 1), 1);
    EXPECT_EQ(link.SetClient(main.hwnd), nullptr);
    EXPECT_EQ(link.GetFlags(), 0);
    EXPECT_EQ(link.Suspend(1, FALSE), 1);
    EXPECT_EQ(link.Suspend(1, TRUE), 0);  // looking for the driver first: it is not there
    EXPECT_TRUE(driver.requests.empty());
}

TEST_F(PinLinkTest, TheDriversConfiguredDisplayWinsOverTheSetting) {
    RecordingClient main;
    driver.configuredModel = 12;
    driver.configuredPort = 2;
    OpenLink(9, main);
    EXPECT_EQ(link.ConnectedModel(), 12);
    EXPECT_EQ(link.m_nCells, 16);
    EXPECT_EQ(link.Device()->m_nPort, 2);
    EXPECT_TRUE(driver.RequestsOf(WM_PIN_SELECT).empty());
    EXPECT_TRUE(driver.RequestsOf(WM_PIN_SELECT_OLD).empty());
}

TEST_F(PinLinkTest, SelectionFollowsTheDriversVersion) {
    struct Case {
        unsigned long version;
        int port;
        bool ok;
        UINT message;
        WPARAM wParam;
    } cases[] = {
        {0x00020031, 4, false, 0, 0},                          // 2.49 knows ports 0-3 only
        {0x00020031, 3, true, WM_PIN_SELECT_OLD, 9},           // model in wParam, port in lParam
        {0x00020032, 4, true, WM_PIN_SELECT, 9u << 16 | 4},    // 2.50
        {0x00030000, 0xFFFF, true, WM_PIN_SELECT, 9u << 16 | 0x1FF},  // no serial port
    };
    for (const Case& c : cases) {
        plat::ResetWindowSystem();
        RecordingClient main;
        fakes::FakeTammok d;
        d.version = c.version;
        ASSERT_TRUE(d.Run());
        CPinLink l;
        EXPECT_EQ(l.Init(main.hwnd, 9, 1, c.port, 19200), c.ok) << std::hex << c.version;
        if (!c.ok) {
            EXPECT_TRUE(d.RequestsOf(WM_PIN_SELECT).empty());
            EXPECT_TRUE(d.RequestsOf(WM_PIN_SELECT_OLD).empty());
            continue;
        }
        auto sel = d.RequestsOf(c.message);
        ASSERT_EQ(sel.size(), 1u);
        EXPECT_EQ(sel[0].wParam, c.wParam);
        EXPECT_EQ(sel[0].lParam, c.message == WM_PIN_SELECT ? 19200 : c.port);
    }
}

TEST_F(PinLinkTest, AStoppedDriverIsStartedAndToldSo) {
    RecordingClient main;
    std::string path = plat::JoinPath(CPinLink::GetDriverFolder(), kPinDriverFile);
    driver.InstallAt(path);
    driver.versionNotReady = 3;
    ASSERT_TRUE(link.Init(main.hwnd, 9, 1, 1, 9600));
    EXPECT_EQ(driver.startShows, std::vector<int>{SW_SHOWMINNOACTIVE});
    auto started = driver.RequestsOf(WM_PIN_STARTED);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].wParam, reinterpret_cast<WPARAM>(main.hwnd));
    EXPECT_EQ(started[0].lParam, 1);
}

TEST_F(PinLinkTest, TheDriverInTheEditorsFolderIsFoundToo) {
    RecordingClient main;
    driver.InstallAt(plat::JoinPath(plat::ProgramFolder(), kPinDriverFile));
    EXPECT_TRUE(link.StartDriver(main.hwnd));
    EXPECT_EQ(link.StartDriver(nullptr), TRUE);  // already running: no window needed
}

TEST_F(PinLinkTest, NoDriverProgramFailsTheStart) {
    RecordingClient main;
    EXPECT_FALSE(link.Init(main.hwnd, 9, 1, 1, 9600));
    EXPECT_EQ(link.ConnectedModel(), 0);
    // The application then runs without a display.
    EXPECT_TRUE(link.Init(main.hwnd, 0, 1, 1, 9600));
}

TEST_F(PinLinkTest, ADriverThatNeverShowsItsWindowIsGivenUpOn) {
    RecordingClient main;
    driver.makesWindow = false;
    driver.InstallAt(plat::JoinPath(CPinLink::GetDriverFolder(), kPinDriverFile));
    plat::UseTestClock();
    std::atomic<bool> done{false};
    std::thread ticker([&] {
        while (!done) {
            plat::AdvanceClock(50000);
            std::this_thread::yield();
        }
    });
    std::uint64_t start = plat::ClockNow();
    BOOL ok = link.StartDriver(main.hwnd);
    done = true;
    ticker.join();
    EXPECT_FALSE(ok);
    EXPECT_GE(plat::ClockNow() - start, CPinLink::kWindowWaitMs);
}

TEST_F(PinLinkTest, AMissingTableFailsTheStartWithItsCode) {
    RecordingClient main;
    std::string folder = plat::JoinPath(plat::TempFolder(), "pin-no-tables");
    ASSERT_EQ(system(("mkdir -p " + folder).c_str()), 0);
    plat::SetProgramFolder(folder);
    ASSERT_TRUE(driver.Run());
    EXPECT_FALSE(link.Init(main.hwnd, 9, 1, 1, 9600));
    EXPECT_EQ(link.m_nError, kPinNoBtf);
    EXPECT_EQ(link.ConnectedModel(), 0);
    EXPECT_EQ(link.Device(), nullptr);
}

TEST_F(PinLinkTest, ALineGoesToTheDriverAsOneBlock) {
    RecordingClient main;
    OpenLink(12, main);
    link.SetCursorStyle(0);
    link.ShowText("\x81\x83", 2, 0, 2);
    ASSERT_EQ(driver.blocks.size(), 1u);
    EXPECT_EQ(Hex(driver.blocks[0]),
              Hex(Bytes("FF FF 20 00 02 00 00 00 FF FF 31 00 10 00 80 C0") + std::string(14, '\0')));
    auto copy = driver.RequestsOf(WM_COPYDATA);
    EXPECT_EQ(copy[0].wParam, reinterpret_cast<WPARAM>(main.hwnd));
}

TEST_F(PinLinkTest, ModeOneSwallowsTheNextUpdateOnce) {
    RecordingClient main;
    OpenLink(9, main);
    link.ShowText("\xB1", 0, 0, 1);
    link.ShowText("\xB2", 0, 0, 0);  // dropped
    link.ShowText("\xB3", 0, 0, 0);
    ASSERT_EQ(driver.blocks.size(), 2u);
    EXPECT_EQ(static_cast<BYTE>(driver.blocks[1][4]), 0x09);  // ｳ: dots 1 and 4
}

TEST_F(PinLinkTest, OutputOffOrAnotherOwnerSendsNothing) {
    RecordingClient main, other;
    OpenLink(9, main);
    link.SetFlags(static_cast<BYTE>(link.GetFlags() & ~kPinOutputOn));
    link.ShowText("\xB1", 0, 0, 0);
    EXPECT_TRUE(driver.blocks.empty());
    link.SetFlags(kPinInitialFlags);
    driver.owner = other.hwnd;
    link.ShowText("\xB1", 0, 0, 0);
    EXPECT_TRUE(driver.blocks.empty());
    EXPECT_TRUE(driver.RequestsOf(WM_PIN_ACTIVATE).empty());
    driver.owner = main.hwnd;
    link.ShowText("\xB1", 0, 0, 0);
    EXPECT_EQ(driver.blocks.size(), 1u);
}

TEST_F(PinLinkTest, TheTailShowsTheCursorsSegmentAndTheStatus) {
    RecordingClient main;
    OpenLink(9, main);  // 40 cells
    link.SetCursorStyle(0);
    std::string text(40, '\x81');
    text += std::string(40, '\x83');
    link.ShowTextWithTail(text, "\xE0", 50, 0, 0);
    ASSERT_EQ(driver.blocks.size(), 1u);
    EXPECT_EQ(driver.blocks[0].substr(4, 40), std::string(40, '\x03'));  // cells 41-80
    link.ShowTextWithTail("\x81\x81", "\xE0\xE0", 1, 0, 0);
    EXPECT_EQ(Hex(driver.blocks[1].substr(4, 40)),
              Hex("\x01\x01" + std::string(33, '\0') + "\x20\x20" + std::string(3, '\0')));
}

TEST_F(PinLinkTest, AWaitingKeyGoesBeforeTheTailUnlessItMustShow) {
    RecordingClient main;
    OpenLink(9, main);
    PostMessage(main.hwnd, WM_KEYDOWN, VK_DOWN, 0);
    link.ShowTextWithTail("\x81", "", 1, 0, 0);
    EXPECT_TRUE(driver.blocks.empty());
    link.ShowTextWithTail("\x81", "", 1, 0, 1);
    EXPECT_EQ(driver.blocks.size(), 1u);
}

TEST_F(PinLinkTest, DisplayKeysComeBackToTheOwner) {
    RecordingClient main, dialog;
    OpenLink(8, main);
    dialog.onReceive = [&](BYTE b) { link.OnReceive(b, 0, 0); };
    EXPECT_EQ(link.AddClient(dialog.hwnd), 1);
    EXPECT_EQ(link.SetClient(dialog.hwnd), main.hwnd);
    driver.DisplaySends(Bytes("72 05"));
    EXPECT_EQ(dialog.Take(), std::vector<std::string>{"K A7 5"});
    EXPECT_TRUE(main.Take().empty());
    EXPECT_EQ(link.SetClient(main.hwnd), dialog.hwnd);
    EXPECT_EQ(link.RemoveClient(dialog.hwnd, TRUE), 1);
    auto added = driver.RequestsOf(WM_PIN_ADD_CLIENT);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].lParam, reinterpret_cast<LPARAM>(dialog.hwnd));
    EXPECT_FALSE(driver.blocks.empty());  // blanked before the dialog went
}

TEST_F(PinLinkTest, SuspendAndQueryReachTheDriver) {
    RecordingClient main;
    driver.configuredModel = 9;
    driver.configuredPort = 3;
    OpenLink(9, main);
    int model = 0, port = 0;
    EXPECT_TRUE(link.QueryDevice(&model, &port));
    EXPECT_EQ(model, 9);
    EXPECT_EQ(port, 3);
    driver.suspendAnswer = 7;
    EXPECT_EQ(link.Suspend(1, FALSE), 7);
    EXPECT_EQ(driver.RequestsOf(WM_PIN_SUSPEND).back().wParam, 1u);
}

}  // namespace
}  // namespace pin_test
