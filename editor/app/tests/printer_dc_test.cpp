// The ink printer's device context: made for the chosen printer when the
// print service has it, on an A4 portrait page, and put into the caller's
// context in place of what it held; refused, with the caller's context left
// as it was, for no printer, a printer the service does not list, or a
// service that cannot be asked. Each way writes its log line.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editor/app/tav_app.h"
#include "editor/app/tests/app_fixture.h"
#include "platform/afx/dc.h"
#include "platform/core/files.h"
#include "platform/gdi/gdi.h"
#include "platform/sys/printers.h"

namespace {

using plat::PrinterInfo;

class PrinterDc : public AppFolders {
protected:
    // The application object of the program, with what the test changes
    // put back afterwards.
    void SetUp() override {
        AppFolders::SetUp();
        savedLog_ = app_.m_bDebugLog;
        savedDevice_ = app_.m_strPrintDevice;
        savedSetup_ = app_.m_PrintSetup;
        app_.m_bDebugLog = 1;
        app_.WriteLog("start", 0);
    }
    void TearDown() override {
        app_.m_bDebugLog = savedLog_;
        app_.m_strPrintDevice = savedDevice_;
        app_.m_PrintSetup = savedSetup_;
        plat::SetPrinterSource(nullptr);
        AppFolders::TearDown();
    }
    static void UsePrinters(std::optional<std::vector<std::string>> names) {
        plat::SetPrinterSource([names](std::string* error) -> std::optional<std::vector<PrinterInfo>> {
            if (!names) {
                if (error) *error = "no print service";
                return std::nullopt;
            }
            std::vector<PrinterInfo> out;
            for (const std::string& n : *names) out.push_back(PrinterInfo{n, "usb://x", false});
            return out;
        });
    }
    std::string Log() { return plat::ReadFile(LogPath()).value_or(""); }

    CTavApp& app_ = theApp;
    int savedLog_ = 0;
    std::string savedDevice_;
    std::optional<plat::PrinterSetup> savedSetup_;
};

TEST_F(PrinterDc, MadeForAListedPrinterOnA4Portrait) {
    UsePrinters(std::vector<std::string>{"Laser", "Inkjet"});
    app_.m_strPrintDevice = "Inkjet";
    app_.m_PrintSetup = plat::PrinterSetup{"Inkjet", 2, 5};  // landscape, another paper
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    ASSERT_NE(dc.m_hDC, nullptr);
    EXPECT_EQ(app_.CreatePrinterDC(dc), 1);
    ASSERT_NE(dc.m_hDC, nullptr);
    EXPECT_EQ(plat::gdi::PrinterOf(dc.m_hDC), "Inkjet");
    // A4 portrait at 72 dots to the inch: 595 x 842.
    EXPECT_EQ(GetDeviceCaps(dc.m_hDC, HORZRES), 595);
    EXPECT_EQ(GetDeviceCaps(dc.m_hDC, VERTRES), 842);
    EXPECT_EQ(GetDeviceCaps(dc.m_hDC, LOGPIXELSX), 72);
    EXPECT_EQ(app_.m_PrintSetup->orientation, plat::kOrientationPortrait);
    EXPECT_EQ(app_.m_PrintSetup->paper, plat::kPaperA4);
    EXPECT_EQ(Log(), "start\nCTavApp::CreatePrinterDC(CDC &dc):End (TRUE)\n");
    // The context is the caller's now: a second one replaces it.
    HDC first = dc.m_hDC;
    EXPECT_EQ(app_.CreatePrinterDC(dc), 1);
    EXPECT_NE(dc.m_hDC, first);
    EXPECT_EQ(GetDeviceCaps(first, HORZRES), 0);  // deleted
}

TEST_F(PrinterDc, RefusedWithoutAPrinterTheServiceHas) {
    struct Case {
        const char* name;
        std::optional<std::vector<std::string>> printers;
        const char* device;
    };
    const Case cases[] = {
        {"no printer chosen", std::vector<std::string>{"Laser"}, ""},
        {"printer gone", std::vector<std::string>{"Laser"}, "Inkjet"},
        {"no print service", std::nullopt, "Laser"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UsePrinters(c.printers);
        app_.m_strPrintDevice = c.device;
        app_.WriteLog("start", 0);
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        HDC held = dc.m_hDC;
        EXPECT_EQ(app_.CreatePrinterDC(dc), 0);
        EXPECT_EQ(dc.m_hDC, held);
        EXPECT_EQ(plat::gdi::PrinterOf(dc.m_hDC), "");
        EXPECT_EQ(Log(), "start\nCTavApp::CreatePrinterDC(CDC &dc):End (FALSE)\n");
    }
}

}  // namespace
