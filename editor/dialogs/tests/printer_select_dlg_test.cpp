// The ink printer choice by keys: which printer is selected at the start,
// what is shown and said of it, Space stepping through the list, and the
// boxes when the system has no printer or cannot be asked.
#include "editor/dialogs/printer_select_dlg.h"

#include <algorithm>
#include <vector>

#include "editor/dialogs/tests/desk_fixture.h"

namespace {

using namespace dialogs_test;
using plat::PrinterInfo;

PrinterInfo Printer(const char* name, bool isDefault = false, const char* location = "usb://Maker/A") {
    PrinterInfo p;
    p.name = name;
    p.isDefault = isDefault;
    p.location = location;
    return p;
}

class PrinterSelectTest : public DialogDesk {
protected:
    void SetUp() override {
        DialogDesk::SetUp();
        plat::SetPrinterSource([this](std::string* error) -> std::optional<std::vector<PrinterInfo>> {
            if (failWith_.empty()) return printers_;
            if (error) *error = failWith_;
            return std::nullopt;
        });
    }
    void TearDown() override {
        DialogDesk::TearDown();
        plat::SetPrinterSource(nullptr);
    }
    void OpenWith(const std::string& current) {
        Open([current] {
            auto* d = new CPrinterSelectDlg(nullptr);
            d->m_strName = current;
            return d;
        });
    }
    CPrinterSelectDlg& Dlg() { return Dialog<CPrinterSelectDlg>(); }

    std::vector<PrinterInfo> printers_;
    std::string failWith_;
};

// The row selected at the start: the current printer's (the last of equal
// names), else the default one, else the first; OK gives that row's name.
TEST_F(PrinterSelectTest, TheCurrentPrinterElseTheDefaultIsSelected) {
    struct Case {
        const char* what;
        std::vector<PrinterInfo> printers;
        const char* current;
        int row;
    } cases[] = {
        {"no name, a default", {Printer("Laser"), Printer("Inkjet", true), Printer("Plotter")}, "", 1},
        {"no name, no default", {Printer("Laser"), Printer("Inkjet")}, "", 0},
        {"a printer that is gone", {Printer("Laser"), Printer("Inkjet"), Printer("Plotter", true)}, "Gone", 2},
        {"the current one", {Printer("Laser", true), Printer("Inkjet")}, "Inkjet", 1},
        {"two of that name", {Printer("Same"), Printer("Laser", true), Printer("Same", false, "lpd://b")}, "Same", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        printers_ = c.printers;
        OpenWith(c.current);
        ASSERT_TRUE(Open());
        EXPECT_EQ(desk().Text(hwnd), "墨字プリンタの設定");
        EXPECT_EQ(desk().Selection(Item(IDC_PRINTER_NAME)), c.row);
        EXPECT_EQ(desk().Text(Item(IDC_PRINTER_LOCATION)), c.printers[c.row].location);
        desk().PressKey(VK_RETURN);
        ASSERT_EQ(result, IDOK);
        EXPECT_EQ(Dlg().m_strName, c.printers[c.row].name);
    }
}

TEST(PrinterSelectTexts, StateAndKindLines) {
    struct Case {
        bool isDefault, paused, offline, network;
        int jobs;
        const char* state;
        const char* kind;
    } cases[] = {
        {true, true, false, false, 3, "通常使うﾌﾟﾘﾝﾀ  一時停止中 - 印刷待ちﾄﾞｷｭﾒﾝﾄ 3個", "ﾛｰｶﾙ ﾌﾟﾘﾝﾀ"},
        {false, true, false, false, 0, " 一時停止中", "ﾛｰｶﾙ ﾌﾟﾘﾝﾀ"},
        {false, false, true, true, 2, " ｵﾌﾗｲﾝ", "ﾈｯﾄﾜｰｸ ﾌﾟﾘﾝﾀ"},
        {true, false, false, false, 0, "通常使うﾌﾟﾘﾝﾀ  ｵﾝﾗｲﾝ", "ﾛｰｶﾙ ﾌﾟﾘﾝﾀ"},
    };
    for (const Case& c : cases) {
        PrinterInfo p = Printer("P", c.isDefault);
        p.paused = c.paused;
        p.offline = c.offline;
        p.network = c.network;
        p.jobs = c.jobs;
        EXPECT_EQ(CPrinterSelectDlg::StateText(p), c.state);
        EXPECT_EQ(CPrinterSelectDlg::KindText(p), c.kind);
    }
}

// The list is voiced with name, location and state; Space steps to the next
// printer (refilling the lines and speaking it) and refuses on the last;
// Esc leaves the name as it was.
TEST_F(PrinterSelectTest, SpaceStepsThroughThePrintersAndEachIsVoiced) {
    printers_ = {Printer("Laser", true, "USB://Maker/L"), Printer("Inkjet", false, "ipp://host/q")};
    printers_[1].network = true;
    printers_[1].offline = true;
    theApp.SetInputMode(6);
    OpenWith("");
    ASSERT_TRUE(Open());
    EXPECT_EQ(FocusId(), IDC_PRINTER_NAME);
    const std::vector<std::string> first = rec.Take();
    EXPECT_NE(std::find(first.begin(), first.end(), "say ﾅﾏｴ  n Laser USB://Maker/L 通常使うﾌﾟﾘﾝﾀ  ｵﾝﾗｲﾝ"), first.end());
    EXPECT_NE(std::find(first.begin(), first.end(), "show ﾅﾏｴ  n  Laser usb://maker/l 通常使うﾌﾟﾘﾝﾀ  ｵﾝﾗｲﾝ|0|0"),
              first.end());

    desk().PressKey(VK_SPACE);
    EXPECT_EQ(desk().Selection(Item(IDC_PRINTER_NAME)), 1);
    EXPECT_EQ(desk().Text(Item(IDC_PRINTER_STATE)), " ｵﾌﾗｲﾝ");
    EXPECT_EQ(desk().Text(Item(IDC_PRINTER_KIND)), "ﾈｯﾄﾜｰｸ ﾌﾟﾘﾝﾀ");
    EXPECT_EQ(rec.Take("say"), (std::vector<std::string>{"say ﾅﾏｴ  n Inkjet ipp://host/q  ｵﾌﾗｲﾝ"}));
    desk().PressKey(VK_SPACE);
    EXPECT_EQ(desk().Selection(Item(IDC_PRINTER_NAME)), 1);
    EXPECT_EQ(rec.Take("beep"), (std::vector<std::string>{"beep 1"}));
    desk().PressKey(VK_ESCAPE);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(Dlg().m_strName, "");
}

// The state shown for a row is that of the printer of the row's name, also
// when the print service lists its printers in another order by then.
TEST_F(PrinterSelectTest, TheStateIsReadByThePrintersName) {
    printers_ = {Printer("Laser", true, "usb://Maker/L"), Printer("Inkjet", false, "ipp://host/q")};
    theApp.SetInputMode(6);
    OpenWith("Laser");
    ASSERT_TRUE(Open());
    // The service now lists them the other way round, the laser paused.
    std::swap(printers_[0], printers_[1]);
    printers_[1].paused = true;
    printers_[0].offline = true;
    desk().PressKey(VK_SPACE);
    ASSERT_EQ(desk().Selection(Item(IDC_PRINTER_NAME)), 1);
    EXPECT_EQ(desk().Text(Item(IDC_PRINTER_STATE)), " ｵﾌﾗｲﾝ");
    EXPECT_EQ(desk().Text(Item(IDC_PRINTER_LOCATION)), "ipp://host/q");
    desk().PressKey(VK_UP);
    ASSERT_EQ(desk().Selection(Item(IDC_PRINTER_NAME)), 0);
    EXPECT_EQ(desk().Text(Item(IDC_PRINTER_STATE)), "通常使うﾌﾟﾘﾝﾀ  一時停止中");
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(Dlg().m_strName, "Laser");
}

// No printer, or a print service that cannot be asked: a voiced box, and the
// choice ends as cancelled.
TEST_F(PrinterSelectTest, NoPrinterOrNoPrintServiceEndsWithABox) {
    struct Case {
        const char* failure;
        const char* text;
        const char* caption;
    } cases[] = {
        {"", "プリンタが存在しません", "エラー"},
        {"Service unavailable", "Service unavailable", "プリンタ情報取得失敗"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        printers_.clear();
        failWith_ = c.failure;
        OpenWith("Laser");
        auto box = desk().MessageBoxShown();
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(box->text, c.text);
        EXPECT_EQ(box->caption, c.caption);
        desk().AnswerMessageBox(IDOK);
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(Dlg().m_strName, "Laser");
    }
}

}  // namespace
