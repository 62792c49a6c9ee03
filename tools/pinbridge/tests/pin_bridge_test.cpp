// The display bridge between the editor's display link and a display
// service, with a scripted service.
#include <deque>

#include "editor/speech/pin_link.h"
#include "editor/speech/tests/pin_fixture.h"
#include "platform/core/files.h"
#include "platform/sys/process.h"
#include "platform/win/clock.h"
#include "tools/pinbridge/pin_bridge.h"

namespace pin_test {
namespace {

using pinbridge::BrlKey;

// A display service that records the lines put on it and hands out the keys
// the test queued.
struct ScriptedService {
    bool opens = true;
    int cells = 40;
    bool writes = true;
    std::vector<std::vector<std::uint8_t>> lines;
    std::deque<BrlKey> keys;
    bool lost = false;  // the connection went
    std::vector<std::uint64_t> reopens;  // platform times of the tries to connect again
    std::vector<bool> suspends;
};

class ScriptedConnection : public pinbridge::BrlConnection {
public:
    explicit ScriptedConnection(ScriptedService& s) : s_(s) {}
    bool Open(pinbridge::BrlFailure* why) override {
        if (!s_.opens) *why = {pinbridge::BrlFailure::kNoService, "no service"};
        return s_.opens;
    }
    Reopening Reopen(pinbridge::BrlFailure* why) override {
        s_.reopens.push_back(plat::ClockNow());
        if (!Open(why)) return Reopening::kFailed;
        s_.lost = false;
        return Reopening::kOpened;
    }
    bool Lost(std::string* reason) const override {
        if (s_.lost) *reason = "gone";
        return s_.lost;
    }
    int Cells() const override { return s_.cells; }
    bool WriteDots(const std::vector<std::uint8_t>& dots) override {
        if (!s_.writes || s_.lost) return false;
        s_.lines.push_back(dots);
        return true;
    }
    bool PollKey(BrlKey* key) override {
        if (s_.keys.empty()) return false;
        *key = s_.keys.front();
        s_.keys.pop_front();
        return true;
    }
    bool SuspendDriver(bool suspend) override {
        s_.suspends.push_back(suspend);
        return true;
    }

private:
    ScriptedService& s_;
};

class PinBridgeTest : public PinTest {
protected:
    void SetUp() override {
        PinTest::SetUp();
        plat::SetProgramFolder(StageDir());
    }
    void TearDown() override {
        bridge.reset();
        plat::SetProgramFolder("");
        PinTest::TearDown();
    }
    void StartBridge() {
        bridge = std::make_unique<pinbridge::PinBridge>(std::make_unique<ScriptedConnection>(service));
        ASSERT_TRUE(bridge->Start(0));
    }
    ScriptedService service;
    std::unique_ptr<pinbridge::PinBridge> bridge;
    CPinLink link;
};

std::vector<std::uint8_t> Line(std::initializer_list<std::uint8_t> head, int cells) {
    std::vector<std::uint8_t> out(head);
    out.resize(static_cast<std::size_t>(cells), 0);
    return out;
}

TEST_F(PinBridgeTest, TheEditorsLineReachesTheDisplayAsDots) {
    struct Case {
        int displayCells;
        int model;
    };
    // The widest model line that fits: nothing the editor writes is lost, and
    // the display's cells beyond the line stay blank.
    for (Case c : {Case{40, 29}, Case{16, 12}, Case{20, 12}, Case{24, 20}, Case{32, 24}, Case{39, 24},
                   Case{46, 14}, Case{70, 14}, Case{80, 27}, Case{88, 27}}) {
        SCOPED_TRACE(c.displayCells);
        service = ScriptedService();
        service.cells = c.displayCells;
        StartBridge();
        RecordingClient main;
        // The editor asks for another model; the bridge's display wins.
        ASSERT_TRUE(link.Init(main.hwnd, 9, 0, 1, 9600));
        EXPECT_EQ(link.ConnectedModel(), c.model);
        link.ShowText("\xB6\xB2", 0, 0, 0);  // ｶｲ: ⠡⠃
        ASSERT_FALSE(service.lines.empty());
        EXPECT_EQ(service.lines.back(), Line({0x21, 0x03}, c.displayCells));
        link.Term();
        bridge.reset();
    }
}

TEST_F(PinBridgeTest, TheCursorCellCarriesDotsSevenAndEight) {
    StartBridge();
    RecordingClient main;
    ASSERT_TRUE(link.Init(main.hwnd, 18, 1, 1, 9600));  // underline cursor
    link.ShowText("\xB1\xB3", 2, 0, 0);  // ｱｳ with the cursor on ｳ: ⠁⣉
    ASSERT_FALSE(service.lines.empty());
    EXPECT_EQ(service.lines.back(), Line({0x01, 0xC9}, 40));
    link.Clear();
    EXPECT_EQ(service.lines.back(), Line({}, 40));
}

TEST_F(PinBridgeTest, DisplayKeysComeBackAsTheModelsKeyMessages) {
    service.cells = 80;  // the single key bytes of model 27
    StartBridge();
    RecordingClient main;
    ASSERT_TRUE(link.Init(main.hwnd, 18, 1, 1, 9600));
    link.SetClient(main.hwnd);
    main.onReceive = [&](BYTE b) { link.OnReceive(b, 0, 0); };
    main.Take();
    struct Case {
        BrlKey key;
        std::vector<std::string> got;
    };
    const Case cases[] = {
        {{BrlKey::kRouting, 4}, {"K A7 4"}},
        {{BrlKey::kRouting, 0}, {"K 24 1"}},  // the first cell is Home
        {{BrlKey::kCommand, pinbridge::kCmdLineUp}, {"K 26 1"}},
        {{BrlKey::kCommand, pinbridge::kCmdLineDown}, {"K 28 1"}},
        {{BrlKey::kCommand, pinbridge::kCmdCharLeft}, {"K 25 1"}},
        {{BrlKey::kCommand, pinbridge::kCmdCharRight}, {"K 27 1"}},
        {{BrlKey::kCommand, pinbridge::kCmdPageUp}, {"K 21 1"}},
        {{BrlKey::kCommand, pinbridge::kCmdPageDown}, {"K 22 1"}},
        {{BrlKey::kCommand, pinbridge::kCmdTop}, {"K 24 1"}},
        {{BrlKey::kCommand, pinbridge::kCmdBottom}, {"K 23 1"}},
        {{BrlKey::kCommand, 999}, {}},  // a key the model has no byte for
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.value);
        service.keys.push_back(c.key);
        bridge->PollKeys();
        EXPECT_EQ(main.Take(), c.got);
    }
}

TEST_F(PinBridgeTest, PanningOnACellLineAsksForTheNextLine) {
    StartBridge();
    RecordingClient main;
    ASSERT_TRUE(link.Init(main.hwnd, 18, 1, 1, 9600));
    link.SetClient(main.hwnd);
    main.onReceive = [&](BYTE b) { link.OnReceive(b, 1, 0); };
    link.ShowText("\x81\x83", 1, 0, 2);  // a two-cell line, cursor on its first cell
    main.Take();
    service.keys.push_back({BrlKey::kCommand, pinbridge::kCmdPanRight});
    service.keys.push_back({BrlKey::kCommand, pinbridge::kCmdPanLeft});
    bridge->PollKeys();
    EXPECT_EQ(main.Take(), (std::vector<std::string>{"D 101", "D 102"}));
}

TEST_F(PinBridgeTest, KeysGoOnlyToTheOwnerAndNotWhileSuspended) {
    StartBridge();
    RecordingClient main;
    int received = 0;
    main.onReceive = [&](BYTE) { ++received; };
    service.keys.push_back({BrlKey::kRouting, 3});
    bridge->PollKeys();  // nobody owns the display yet
    EXPECT_EQ(received, 0);
    HWND driver = bridge->Window();
    EXPECT_EQ(SendMessage(driver, WM_PIN_OWNER, reinterpret_cast<WPARAM>(main.hwnd), 1), 1);
    EXPECT_EQ(SendMessage(driver, WM_PIN_OWNER, 0, 0), reinterpret_cast<LRESULT>(main.hwnd));
    EXPECT_EQ(SendMessage(driver, WM_PIN_SUSPEND, 1, 0), 1);
    service.keys.push_back({BrlKey::kRouting, 3});
    bridge->PollKeys();
    EXPECT_EQ(received, 0);
    SendMessage(driver, WM_PIN_SUSPEND, 0, 0);
    service.keys.push_back({BrlKey::kRouting, 3});
    bridge->PollKeys();
    EXPECT_EQ(received, 9);  // FF FF F0 00 03 00 04 04 00
}

// A transfer on the display's port: the service lets go of the device and
// takes it back.
TEST_F(PinBridgeTest, ALentPortSuspendsTheServicesDriverAndResumesIt) {
    StartBridge();
    HWND driver = bridge->Window();
    EXPECT_EQ(SendMessage(driver, WM_PIN_SUSPEND, 1, 0), 1);
    EXPECT_EQ(SendMessage(driver, WM_PIN_SUSPEND, 0, 0), 1);
    EXPECT_EQ(service.suspends, (std::vector<bool>{true, false}));
}

// On the packet models the braille keys come back as chords: the dots with
// the space bar as 0x40, for the dialogs' and the view's six-key commands.
// Navigation keys arrive as the model's keys, and dots 7 and 8 (which the
// packet cannot carry) and unknown commands as nothing.
TEST_F(PinBridgeTest, BrailleKeysComeBackAsChords) {
    for (int cells : {16, 24, 32, 40, 46}) {
        SCOPED_TRACE(cells);
        service = ScriptedService();
        service.cells = cells;
        StartBridge();
        RecordingClient main;
        ASSERT_TRUE(link.Init(main.hwnd, 18, 1, 1, 9600));
        link.SetClient(main.hwnd);
        main.onReceive = [&](BYTE b) { link.OnReceive(b, 0, 0); };
        main.Take();
        struct Case {
            BrlKey key;
            std::vector<std::string> got;
        };
        const Case cases[] = {
            {{BrlKey::kDots, 0x03}, {"D 3"}},                             // ⠃ b
            {{BrlKey::kDots, 0x3F}, {"D 3F"}},                            // ⠿
            {{BrlKey::kDots, 0x24}, {"D 24"}},                            // ⠤ dots 3 6
            {{BrlKey::kDots, 0x01 | pinbridge::kDotSpace}, {"D 41"}},     // ⠁ with the space bar
            {{BrlKey::kDots, pinbridge::kDotSpace}, {"D 40"}},            // the space bar alone
            {{BrlKey::kDots, 0x40}, {}},                                  // dot 7 alone
            {{BrlKey::kRouting, 4}, {"K A7 4"}},
            {{BrlKey::kCommand, pinbridge::kCmdLineUp}, {"K 26 1"}},
            {{BrlKey::kCommand, pinbridge::kCmdLineDown}, {"K 28 1"}},
            {{BrlKey::kCommand, 999}, {}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.key.value);
            service.keys.push_back(c.key);
            bridge->PollKeys();
            EXPECT_EQ(main.Take(), c.got);
        }
        link.Term();
        bridge.reset();
    }
}

TEST_F(PinBridgeTest, BadBlocksAndAFailingDisplayAreReportedNotShown) {
    StartBridge();
    HWND driver = bridge->Window();
    auto send = [&](const std::string& bytes) {
        COPYDATASTRUCT block;
        block.cbData = static_cast<DWORD>(bytes.size());
        block.lpData = bytes.data();
        return SendMessage(driver, WM_COPYDATA, 1, reinterpret_cast<LPARAM>(&block));
    };
    const std::string header = Bytes("FF FF 20 00 02 00 00 00 FF FF 31 00 28 00");
    EXPECT_EQ(send(Bytes("1B 42 03 28 01")), 0);     // another model's line
    EXPECT_EQ(send(Bytes("FF FF 00 00 01 80")), 0);  // and another's
    EXPECT_EQ(send(""), 0);
    EXPECT_TRUE(service.lines.empty());
    // A line longer than the model's is cut at its cells.
    EXPECT_EQ(send(header + Bytes("80") + std::string(60, '\xFF')), 1);
    ASSERT_EQ(service.lines.size(), 1u);
    std::vector<std::uint8_t> full(40, 0xFF);  // every pin up: ⣿
    full[0] = 0x01;                            // pin 0x80 alone is dot 1: ⠁
    EXPECT_EQ(service.lines[0], full);
    service.writes = false;
    EXPECT_EQ(send(header + Bytes("80")), 0);
}

// A lost connection is tried again first soon, then ever less often while
// the service stays away; once it is back the line shown last is put back.
TEST_F(PinBridgeTest, ALostConnectionIsTriedAgainLessAndLessOften) {
    plat::UseTestClock();
    StartBridge();
    RecordingClient main;
    ASSERT_TRUE(link.Init(main.hwnd, 18, 1, 1, 9600));
    link.SetClient(main.hwnd);
    service.lost = true;
    service.opens = false;
    link.ShowText("\xB1", 0, 0, 0);  // ｱ: ⠁, waits for the display
    EXPECT_TRUE(service.lines.empty() || service.lines.back() != Line({0x01}, 40));
    EXPECT_FALSE(bridge->Connected());
    const std::uint64_t lostAt = plat::ClockNow();
    while (service.reopens.size() < 8) {
        plat::AdvanceClock(10);
        bridge->PollKeys();
    }
    std::vector<std::uint64_t> gaps;
    std::uint64_t last = lostAt;
    for (std::uint64_t at : service.reopens) {
        gaps.push_back(at - last);
        last = at;
    }
    EXPECT_EQ(gaps, (std::vector<std::uint64_t>{250, 500, 1000, 2000, 4000, 8000, 8000, 8000}));
    service.opens = true;
    plat::AdvanceClock(8000);
    bridge->PollKeys();
    EXPECT_TRUE(bridge->Connected());
    ASSERT_FALSE(service.lines.empty());
    EXPECT_EQ(service.lines.back(), Line({0x01}, 40));
}

TEST_F(PinBridgeTest, WithoutTheServiceNoDriverAppearsAndTheEditorGoesOn) {
    service.opens = false;
    bridge = std::make_unique<pinbridge::PinBridge>(std::make_unique<ScriptedConnection>(service));
    EXPECT_FALSE(bridge->Start(0));
    EXPECT_EQ(bridge->Window(), nullptr);
    EXPECT_EQ(FindWindow(kPinDriverClass, kPinDriverCaption), nullptr);
    RecordingClient main;
    EXPECT_FALSE(link.Init(main.hwnd, 18, 1, 1, 9600));
    EXPECT_TRUE(link.Init(main.hwnd, 0, 1, 1, 9600));
}

TEST_F(PinBridgeTest, ASecondBridgeDoesNotStartBesideTheFirst) {
    StartBridge();
    pinbridge::PinBridge second(std::make_unique<ScriptedConnection>(service));
    EXPECT_FALSE(second.Start(0));
    EXPECT_EQ(second.Problem(), PinProblem::kOtherDriver);
    bridge->Stop();
    EXPECT_TRUE(second.Start(0));
}

TEST_F(PinBridgeTest, TheEditorStartsTheInstalledBridgeAndGoesOnWithoutAService) {
    // No display service runs for this test: BrlAPI is pointed at a host
    // nobody listens on.
    setenv("BRLAPI_HOST", "127.0.0.1:97", 1);
    std::string path = plat::JoinPath(plat::ProgramFolder(), kPinDriverFile);
    pinbridge::InstallBridgeAt(path);
    RecordingClient main;
    EXPECT_FALSE(link.Init(main.hwnd, 18, 1, 1, 9600));
    EXPECT_EQ(plat::FakeProgramStarts(path), 1);
    EXPECT_EQ(FindWindow(kPinDriverClass, kPinDriverCaption), nullptr);
    // The reason reaches the editor, which tells the user.
    EXPECT_EQ(plat::ProgramStartFailure(path), "no-service");
    EXPECT_EQ(link.m_nProblem, PinProblem::kNoService);
    plat::UnregisterFakeProgram(path);
    unsetenv("BRLAPI_HOST");
}

}  // namespace
}  // namespace pin_test
