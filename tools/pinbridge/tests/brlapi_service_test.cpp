// The bridge through the real BrlAPI library against a scripted display
// service: what a service can send must never end the editor, and a service
// that goes and comes back gets the display back.
#include "tools/pinbridge/tests/brlapi_service.h"

#include <brlapi.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "editor/speech/pin_link.h"
#include "editor/speech/tests/pin_fixture.h"
#include "platform/core/files.h"
#include "tools/pinbridge/brl_connection.h"
#include "tools/pinbridge/pin_bridge.h"

namespace pin_test {
namespace {

std::vector<std::uint8_t> ServiceLine(std::initializer_list<std::uint8_t> head, std::size_t cells) {
    std::vector<std::uint8_t> out(head);
    out.resize(cells, 0);
    return out;
}

class BrlapiServiceTest : public PinTest {
  protected:
    void SetUp() override {
        PinTest::SetUp();
        plat::SetProgramFolder(StageDir());
        ASSERT_TRUE(service.Start()) << "no free loopback port";
        setenv("BRLAPI_HOST", service.Host().c_str(), 1);
        setenv("BRLAPI_AUTH", "none", 1);
    }
    void TearDown() override {
        link.Term();
        bridge.reset();
        main.reset();
        unsetenv("BRLAPI_HOST");
        unsetenv("BRLAPI_AUTH");
        plat::SetProgramFolder("");
        PinTest::TearDown();
    }
    // Starts the bridge on the service; false (the test skipped) where the
    // bridge was built without BrlAPI.
    bool StartBridge() {
        bridge = std::make_unique<pinbridge::PinBridge>(pinbridge::MakeBrlapiConnection(2000));
        return bridge->Start(0);
    }
    // Brings the editor's link up on the bridge, owning the display.
    void LinkUp() {
        main = std::make_unique<RecordingClient>();  // after the window system was reset
        ASSERT_TRUE(link.Init(main->hwnd, 9, 0, 1, 9600));
        link.SetClient(main->hwnd);
    }
    // Polls the bridge (as its timer does) until `done`, for at most 5 s.
    bool PollUntil(const std::function<bool()>& done) {
        return service.WaitFor([&] {
            bridge->PollKeys();
            return done();
        });
    }
    ScriptedBrlapiService service;
    std::unique_ptr<pinbridge::PinBridge> bridge;
    CPinLink link;
    std::unique_ptr<RecordingClient> main;
};

// An exception (brltty's answer to a request it refuses) once ended the
// program in libbrlapi's default handler.
TEST_F(BrlapiServiceTest, AnExceptionDropsTheConnectionWhichComesBack) {
    if (!StartBridge()) GTEST_SKIP() << "the bridge is built without BrlAPI";
    LinkUp();
    link.ShowText("\xB6\xB2", 0, 0, 0);  // ｶｲ: ⠡⠃
    ASSERT_TRUE(service.WaitFor([&] { return !service.Lines().empty(); }));

    service.SendException(BRLAPI_ERROR_INVALID_PARAMETER, 'w');  // on a write
    ASSERT_TRUE(PollUntil([&] { return !bridge->Connected(); }));
    EXPECT_NE(bridge->LostReason().find("exception"), std::string::npos) << bridge->LostReason();
    // Shown while the display is away: it comes back with the display.
    link.ShowText("\xB1", 0, 0, 0);  // ｱ: ⠁
    ASSERT_TRUE(PollUntil([&] { return bridge->Connected(); }));
    EXPECT_EQ(service.Connections(), 2);
    ASSERT_TRUE(service.WaitFor([&] { return service.Lines().back() == ServiceLine({0x01}, 40); }));
}

// Sizes no display has: BrlAPI builds every written line of the size on the
// stack (5 bytes a cell) and takes the cell count as width times height.
TEST_F(BrlapiServiceTest, ASizeNoDisplayHasMeansNoDisplay) {
    struct Case {
        std::uint32_t cellsPerLine, lines;
        PinProblem problem;  // kNone: taken
        int model;
    } cases[] = {
        {3000000, 1, PinProblem::kDisplaySize, 0},
        {65536, 65536, PinProblem::kDisplaySize, 0},
        {40, 40, PinProblem::kDisplaySize, 0},
        {256, 1, PinProblem::kDisplaySize, 0},
        {0, 1, PinProblem::kNoDisplay, 0},
        {40, 0, PinProblem::kNoDisplay, 0},
        {40, 1, PinProblem::kNone, 29},
        {40, 9, PinProblem::kNone, 27},  // a multi-line display: 360 cells
        {255, 4, PinProblem::kNone, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cellsPerLine) + " x " + std::to_string(c.lines));
        service.SetSize(c.cellsPerLine, c.lines);
        const int ttys = service.TtysEntered();
        const bool started = StartBridge();
        if (!started && bridge->Problem() == PinProblem::kNoService)
            GTEST_SKIP() << "built without BrlAPI";
        EXPECT_EQ(started, c.problem == PinProblem::kNone);
        EXPECT_EQ(bridge->Problem(), c.problem);
        if (started) {
            EXPECT_EQ(bridge->Model(), c.model);
            EXPECT_EQ(service.TtysEntered(), ttys + 1);
        } else {
            EXPECT_EQ(service.TtysEntered(), ttys);  // the display is never taken
        }
        bridge.reset();
    }
}

// The service goes away (brltty stopped): the next writes once raised
// SIGPIPE, which ends a program that does not happen to ignore it. When it
// comes back, with a display of another size, the display follows.
TEST_F(BrlapiServiceTest, AServiceThatGoesNeitherEndsTheProgramNorTheDisplay) {
    struct sigaction dflt {
    }, old{};
    dflt.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &dflt, &old);
    if (!StartBridge()) GTEST_SKIP() << "the bridge is built without BrlAPI";
    LinkUp();
    link.ShowText("\xB6\xB2", 0, 0, 0);
    ASSERT_TRUE(service.WaitFor([&] { return !service.Lines().empty(); }));

    service.GoAway();
    // Written into a connection the service has closed: the first write may
    // still go out, the next ones fail.
    for (const char* text : {"\xB1", "\xB2", "\xB3", "\xB4"}) {
        link.ShowText(text, 0, 0, 0);
        usleep(20000);
    }
    bridge->PollKeys();
    EXPECT_FALSE(bridge->Connected());
    EXPECT_EQ(service.Connections(), 1);

    service.SetSize(20, 1);
    ASSERT_TRUE(service.ComeBack());
    ASSERT_TRUE(PollUntil([&] { return bridge->Connected(); }));
    EXPECT_EQ(service.Connections(), 2);
    // The last line comes back at the new width, and so do new lines.
    ASSERT_TRUE(
        service.WaitFor([&] { return service.Lines().back() == ServiceLine({0x0B}, 20); }));  // ｴ: ⠋
    link.ShowText("\xB6\xB2", 0, 0, 0);
    ASSERT_TRUE(service.WaitFor([&] { return service.Lines().back() == ServiceLine({0x21, 0x03}, 20); }));
    sigaction(SIGPIPE, &old, nullptr);
}

}  // namespace
}  // namespace pin_test
