// The USB print run against a fake of the embosser driver library: every
// write is acknowledged by the driver's notification, copies and the back
// pass follow, and a driver that stays busy cannot hold the end of the job.
#include "editor/print/tests/print_run_fixture.h"
#include "platform/fakes/fake_fup_drv.h"

namespace {

using namespace golden;

const std::string kBtInit = H("1B 41 1B 5A 1B 42 1B 6C 70");
const std::string kBtBack = H("1B 6C 39 0D 0A 1B 6C 70");

class UsbPrintTest : public PrintRunTest {
protected:
    void SetUp() override {
        PrintRunTest::SetUp();
        LoadGolden();
        settings.model = 25;
        settings.port = kPortUsb;
        settings.kanaPrint = false;
    }

    // Runs the job; the fake driver tells the run of each finished write.
    std::string Print(unsigned sideMode, unsigned copies) {
        Start(settings, sideMode, copies);
        std::size_t seen = 0;
        RunToEnd([&] {
            if (fup.written.size() > seen) {
                seen = fup.written.size();
                PostMessage(host.hwnd, WM_TPRINT_USB, 0, 0);
            }
        });
        std::string all;
        for (const std::string& w : fup.written) all += w;
        return all;
    }

    fakes::FakeFupDrv fup;
    BraillePrinterSettings settings;
};

TEST_F(UsbPrintTest, JobsCopiesAndBackPassReachTheDriver) {
    struct Case {
        unsigned sideMode, copies;
        std::string expected;
    };
    const Case cases[] = {
        {0, 1, kBtInit + kPage1 + kPage2},
        {0, 2, kBtInit + kPage1 + kPage2 + kPage1 + kPage2},
        {3, 1, kBtInit + kPage1 + kBtBack + kBack2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("side mode " + std::to_string(c.sideMode) + ", copies " + std::to_string(c.copies));
        ResetHost();
        fup.written.clear();
        fup.calls.clear();
        EXPECT_EQ(Hex(Print(c.sideMode, c.copies)), Hex(c.expected));
        EXPECT_EQ(host.result, kPrintOk);
        EXPECT_EQ(fup.calls.back(), "FUP_Close");
    }
}

TEST_F(UsbPrintTest, RefusedWritesAreSentAgain) {
    // The driver refuses the first write once (code 5): the same bytes go again.
    fup.writeResult = 5;
    Start(settings, 0, 1);
    std::size_t seen = 0;
    RunToEnd([&] {
        if (fup.written.size() == 1) fup.writeResult = 0;
        if (fup.written.size() > seen) {
            seen = fup.written.size();
            if (seen > 1) PostMessage(host.hwnd, WM_TPRINT_USB, 0, 0);
        }
    });
    ASSERT_GE(fup.written.size(), 2u);
    EXPECT_EQ(fup.written[0], fup.written[1]);
    EXPECT_EQ(host.result, kPrintOk);
}

TEST_F(UsbPrintTest, ADriverThatStaysBusyCannotHoldTheEnd) {
    Start(settings, 0, 1);
    job->OnInitDialog();
    fup.busyResult = 1;
    fup.closeAnswers.assign(5000, 4);
    host.End(kPrintCancel);
    job->OnDestroy();
    const auto busyPolls = std::count(fup.calls.begin(), fup.calls.end(), "FUP_IsBusy");
    EXPECT_LE(busyPolls, CTenjiPrintRun::kUsbIdlePolls + 1);
    EXPECT_LE(std::count(fup.calls.begin(), fup.calls.end(), "FUP_Close"), CFupDrvDll::kCloseTries);
}

TEST_F(UsbPrintTest, OnlyTheModelWithUsbPrintsThere) {
    settings.model = 5;
    Start(settings, 0, 1);
    RunToEnd();
    EXPECT_EQ(host.result, kPrintCancel);
    EXPECT_TRUE(fup.written.empty());
}

}  // namespace
