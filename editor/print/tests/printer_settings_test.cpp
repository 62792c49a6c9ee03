// The braille printer settings' rules: output rows, the row of the current
// port, what OK refuses, the focus texts; the USB interface library probe;
// the print error report's texts.
#include <gtest/gtest.h>

#include "editor/print/print_errors.h"
#include "editor/print/printer_settings.h"
#include "editor/print/usb_printer_dll.h"
#include "platform/sys/module.h"

namespace {

std::vector<std::string> Texts(const std::vector<PrinterOutputRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.text);
    return out;
}

TEST(PrinterSettings, OutputRows) {
    PrinterOutputSources s;
    s.lptBases = {0x378, 0, 0x3BC};
    s.serialValues = {"COM10", "'com1", "\\Device\\Serial0", "COM2x", "COM999"};
    s.usbAvailable = true;
    const auto rows = BuildOutputRows(s);
    EXPECT_EQ(Texts(rows), (std::vector<std::string>{"LPT1", "LPT3", "ﾌﾟﾘﾝﾀﾄﾞﾗｲﾊﾞ", "COM10", "COM1", "COM2", "USB"}));
    EXPECT_EQ(rows[1].port, kPortDriver | 3);
    EXPECT_EQ(rows[2].port, kPortDriver | 1);
    EXPECT_EQ(rows[4].port, 1u);
    EXPECT_EQ(rows[6].port, kPortUsb);

    // No LPT and no serial port known: COM1-COM4 are probed, the display's
    // own port counts as usable.
    PrinterOutputSources probe;
    probe.displayAnswer = 3u << 16 | 7;
    probe.portUsable = [](int index) { return index == 0; };
    EXPECT_EQ(Texts(BuildOutputRows(probe)), (std::vector<std::string>{"ﾌﾟﾘﾝﾀﾄﾞﾗｲﾊﾞ", "COM1", "COM3"}));
}

TEST(PrinterSettings, CurrentPortSelectsItsOwnRow) {
    const std::vector<PrinterOutputRow> rows = {
        {"ﾌﾟﾘﾝﾀﾄﾞﾗｲﾊﾞ", kPortDriver | 1}, {"COM10", 10}, {"COM1", 1}, {"USB", 0}};
    struct Case {
        DWORD port;
        int row;
        DWORD kept;
    } cases[] = {
        {1, 2, 1},  // COM1 is not the row of COM10
        {10, 1, 10},
        {kPortDriver | 3, 0, kPortDriver | 3},
        {0, 3, 0},
        {5, 1, 10},  // a port with no row takes row 1's
    };
    for (const Case& c : cases) {
        DWORD port = c.port;
        EXPECT_EQ(SelectOutputRow(rows, &port), c.row) << c.port;
        EXPECT_EQ(port, c.kept) << c.port;
    }
    DWORD port = 4;
    EXPECT_EQ(SelectOutputRow({{"ﾌﾟﾘﾝﾀﾄﾞﾗｲﾊﾞ", kPortDriver | 1}}, &port), -1);
    EXPECT_EQ(port, 0u);
}

TEST(PrinterSettings, OkRefusals) {
    const std::vector<PrinterOutputRow> rows = {{"COM1", 1}, {"USB", 0}};
    EXPECT_STREQ(CheckPrinterSettings({}, -1, 0)->spoken, "ﾕｰｺｰﾅ ｼｭﾂﾘｮｸｻｷｶﾞ ｿﾝｻﾞｲ ｼﾏｾﾝ");
    EXPECT_STREQ(CheckPrinterSettings(rows, -1, 0)->text, "有効な出力先を設定してください。");
    EXPECT_STREQ(CheckPrinterSettings(rows, 1, 28)->text, "指定の点字プリンタはUSBによる出力ができません。");
    EXPECT_EQ(CheckPrinterSettings(rows, 1, 25), nullptr);
    EXPECT_EQ(CheckPrinterSettings(rows, 1, 29), nullptr);
    EXPECT_EQ(CheckPrinterSettings(rows, 0, 28), nullptr);
    // Paper rows: 83 tenths shows the 8-inch row and OK stores 80.
    EXPECT_EQ(PaperWidthOfRow(PaperWidthRow(83)), 80);
    EXPECT_TRUE(HasPaperSize(27));
    EXPECT_FALSE(HasPaperSize(25));
}

TEST(PrinterSettings, FocusTexts) {
    FocusTexts t = PrinterSetFocusTexts(1, PrinterSetControl::kModel, "BPW32", 0, 0);
    EXPECT_EQ(t.spoken, "ﾃﾝｼﾞ ﾌﾟﾘﾝﾀ ｾｯﾃｲ ｷｼｭ  t BPW32");
    EXPECT_EQ(t.display, " ｷｼｭ  t BPW32");
    t = PrinterSetFocusTexts(3, PrinterSetControl::kOutput, "COM2", 2, 0);
    EXPECT_EQ(t.spoken, "ｼｭﾂﾘｮｸｻｷ  o ｺﾑ2");
    EXPECT_EQ(t.display, "ｼｭﾂﾘｮｸｻｷ ｰｰﾀ com2");
    t = PrinterSetFocusTexts(6, PrinterSetControl::kWidth, "８．５インチ", 0, 85);
    EXPECT_EQ(t.spoken, "ｲﾝｻﾂ ﾖｰｼﾊﾊﾞ  w 8ﾃﾝ 5ｲﾝﾁ");
    EXPECT_EQ(t.display, "ｲﾝｻﾂ ﾖｰｼﾊﾊﾞ  w 8.5ｲﾝﾁ");
    t = PrinterSetFocusTexts(0, PrinterSetControl::kSpeed, "9600", 0, 0);
    EXPECT_EQ(t.spoken, "9600  ﾋﾞｰﾋﾟｰｴｽ");
    EXPECT_EQ(PrinterSetFocusTexts(2, PrinterSetControl::kCancel, "", 0, 0).spoken, "ｷｬﾝｾﾙ");
}

int DeviceClose(short) { return 0; }
int Other() { return 0; }

TEST(UsbPrinterDll, ProbeNeedsEveryEntryPoint) {
    const std::string path = plat::SystemFolder() + "/" + tusb::kLibraryFile;
    CUsbPrinterDll missing;
    EXPECT_EQ(missing.Probe(), 0);
    EXPECT_EQ(missing.ErrorCode(), tusb::kMissing);

    std::map<std::string, void*> exports;
    for (const char* name : tusb::kEntryNames) exports[name] = reinterpret_cast<void*>(&Other);
    exports[tusb::kEntryNames[1]] = reinterpret_cast<void*>(&DeviceClose);
    exports.erase("Tusbdif_Word_Read");
    plat::RegisterFakeModule(path, exports);
    CUsbPrinterDll partial;
    EXPECT_EQ(partial.Probe(), 0);
    EXPECT_EQ(partial.ErrorCode(), tusb::kMissing);
    EXPECT_FALSE(partial.IsLoaded());

    exports["Tusbdif_Word_Read"] = reinterpret_cast<void*>(&Other);
    plat::RegisterFakeModule(path, exports);
    {
        CUsbPrinterDll dll;
        EXPECT_EQ(dll.Probe(), 1);
        EXPECT_EQ(dll.ErrorCode(), 0u);
    }
    EXPECT_EQ(plat::FakeModuleLoads(path), plat::FakeModuleFrees(path));
    plat::UnregisterFakeModule(path);
}

TEST(PrintErrors, ReportTexts) {
    PrintErrorRecord dots;
    dots.line = 2;
    dots.column = 5;
    dots.cell = 0x0B;
    PrintErrorRecord notLineEnd = dots;
    notLineEnd.cell = 0xC1;
    EXPECT_EQ(ErrorRowText(dots), "2行 5マス １２４の点");
    EXPECT_EQ(ErrorSpokenRow(dots), "2ｷﾞｮｰ 5ﾏｽ 1 2 4ﾉ ﾃﾝ");
    EXPECT_EQ(ErrorDisplayRow(dots), "2ｷﾞｮｰ 5ﾏｽ 124ﾉ ﾃﾝ");
    EXPECT_EQ(ErrorCellText(0xC1, CellTextForm::kList), "１の点");
    EXPECT_EQ(ErrorCellText(0xC0, CellTextForm::kSpoken), "ｶｲｷﾞｮｰ");
    EXPECT_EQ(ErrorSummaryText(1, 1), "表面に1個のエラーがありました。");
    EXPECT_EQ(ErrorSummaryText(0, 3), "3個のエラーがありました。");
    EXPECT_EQ(ErrorListSpeech(1, {dots}, 0, 1), "ｵﾓﾃﾒﾝﾆ 1ｺﾉ ｴﾗｰｶﾞ ｱﾘﾏｼﾀ  ｴﾗｰ ｶｼｮ  p  2ｷﾞｮｰ 5ﾏｽ 1 2 4ﾉ ﾃﾝ");
    EXPECT_EQ(ErrorListSpeech(2, {dots, notLineEnd}, -1, 2), "ｴﾗｰ ｶｼｮ  p  ｾﾝﾀｸ ﾅｼ");
    EXPECT_EQ(ErrorListDisplay(2, {dots}, 0), "ｳﾗ ｴﾗｰ 1 ｰｰﾀ ｶｼｮ  p  2ｷﾞｮｰ 5ﾏｽ 124ﾉ ﾃﾝ");
    EXPECT_EQ(ManyErrorsText(true, true), "裏面のたくさんのエラーがありました");

    // The job's list: a page heading where the page changes, an empty line
    // between pages.
    PrintErrorList list;
    PrintErrorRecord e = dots;
    e.page = 2;
    list.push_back(e);
    e.cell = 0x40;
    list.push_back(e);
    e.page = 4;
    e.cell = 0x80;
    list.push_back(e);
    EXPECT_EQ(PrintErrorsClipboardText(list),
              "ルドラン印刷エラー情報\n2頁\n2行 5列 １２４の点\n2行 5列 改頁\n\n4頁\n2行 5列 スペース\n");
    EXPECT_EQ(PrintErrorsClipboardText({}), "");
}

}  // namespace
