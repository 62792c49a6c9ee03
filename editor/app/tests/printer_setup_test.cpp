// The ink printer set-up of the editor: taken from the system's default
// printer at start-up (A4 portrait), and chosen again from the File menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/app/tests/frame_desk.h"
#include "editor/dialogs/printer_select_dlg.h"
#include "platform/sys/printers.h"

namespace {

using plat::PrinterInfo;

class PrinterSetup : public FrameDesk {
protected:
    void UsePrinters(std::vector<PrinterInfo> printers) {
        // The application object lives for the whole test program: a start
        // finds the set-up a former test left.
        theApp.m_PrintSetup.reset();
        theApp.m_strPrintDevice.clear();
        plat::SetPrinterSource([printers](std::string*) -> std::optional<std::vector<PrinterInfo>> { return printers; });
    }
    void TearDown() override {
        FrameDesk::TearDown();
        plat::SetPrinterSource(nullptr);
    }
    static PrinterInfo Printer(const char* name, bool isDefault) {
        PrinterInfo p;
        p.name = name;
        p.isDefault = isDefault;
        p.location = "usb://x";
        return p;
    }
    std::string Device() {
        std::string d;
        Ui([&] { d = theApp.m_strPrintDevice; });
        return d;
    }
};

TEST_F(PrinterSetup, StartUpTakesTheDefaultPrinterOnA4Portrait) {
    UsePrinters({Printer("Laser", false), Printer("Inkjet", true)});
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    EXPECT_EQ(Device(), "Inkjet");
    std::optional<plat::PrinterSetup> setup;
    Ui([&] { setup = theApp.m_PrintSetup; });
    ASSERT_TRUE(setup.has_value());
    EXPECT_EQ(setup->device, "Inkjet");
    EXPECT_EQ(setup->orientation, plat::kOrientationPortrait);
    EXPECT_EQ(setup->paper, plat::kPaperA4);
}

// Without a default printer nothing is set up; the File menu's printer
// choice then sets the printer the user picks.
TEST_F(PrinterSetup, WithoutADefaultTheFileMenuChoosesThePrinter) {
    UsePrinters({Printer("Laser", false), Printer("Inkjet", false)});
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    EXPECT_EQ(Device(), "");
    bool setUp = true;
    Ui([&] { setUp = theApp.m_PrintSetup.has_value(); });
    EXPECT_FALSE(setUp);

    Ui([&] { Frame()->PostMessage(WM_COMMAND, ID_FILE_PRINT_SETUP); });
    desk_->RunUntilIdle();
    HWND dialog = desk_->ActiveWindow();
    ASSERT_EQ(desk_->Text(dialog), "墨字プリンタの設定");
    HWND list = desk_->Control(dialog, IDC_PRINTER_NAME);
    EXPECT_EQ(desk_->Selection(list), 0);  // no default: the first
    Ui([&] { ::SendMessage(list, WM_KEYDOWN, VK_DOWN, 0); });
    desk_->RunUntilIdle();
    EXPECT_EQ(desk_->Selection(list), 1);
    desk_->Click(desk_->Control(dialog, IDOK));
    EXPECT_EQ(Device(), "Inkjet");
    std::optional<plat::PrinterSetup> setup;
    Ui([&] { setup = theApp.m_PrintSetup; });
    ASSERT_TRUE(setup.has_value());
    EXPECT_EQ(setup->device, "Inkjet");
    EXPECT_EQ(setup->paper, plat::kPaperA4);

    // Cancel keeps it.
    Ui([&] { Frame()->PostMessage(WM_COMMAND, ID_FILE_PRINT_SETUP); });
    desk_->RunUntilIdle();
    dialog = desk_->ActiveWindow();
    desk_->Click(desk_->Control(dialog, IDCANCEL));
    EXPECT_EQ(Device(), "Inkjet");
}

}  // namespace
