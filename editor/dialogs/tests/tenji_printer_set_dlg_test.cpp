// The braille printer settings by keys: the rows of the output list and the
// one selected for the stored port, which controls are offered for the
// model and the output, the spoken and shown texts, Enter moving on, Space
// stepping a list, the access letters, and what OK refuses and stores.
#include "editor/dialogs/tenji_printer_set_dlg.h"

#include <vector>

#include "editor/dialogs/tests/desk_fixture.h"

namespace {

using namespace dialogs_test;
using Lines = std::vector<std::string>;

class PrinterSetTest : public DialogDesk {
protected:
    void SetUp() override {
        DialogDesk::SetUp();
        CTenjiPrinterSetDlg::SetSourcesProbe([this] { return sources_; });
    }
    void TearDown() override {
        DialogDesk::TearDown();
        CTenjiPrinterSetDlg::SetSourcesProbe(nullptr);
    }
    void OpenWith(int model, DWORD port, int width = 80, int height = 100, int speed = 5) {
        Open([=] {
            auto* d = new CTenjiPrinterSetDlg(nullptr);
            d->m_nModel = model;
            d->m_dwPort = port;
            d->m_nPaperWidth = width;
            d->m_nPaperHeight = height;
            d->m_nSpeed = speed;
            return d;
        });
    }
    CTenjiPrinterSetDlg& Dlg() { return Dialog<CTenjiPrinterSetDlg>(); }
    std::vector<std::string> Rows(int id) {
        std::vector<std::string> out;
        HWND combo = Item(id);
        const int n = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char text[64] = {};
            SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            out.push_back(text);
        }
        return out;
    }
    PrinterOutputSources sources_;
};

// An older settings file's LPT3 selects the printer driver row; a DOG model
// offers the paper lists, the driver output no serial conditions; the
// opening says the caption and the model.
TEST_F(PrinterSetTest, OpensOnTheStoredModelAndOutput) {
    sources_.serialValues = {"COM10", "COM1", "\\Device\\Serial0"};
    sources_.usbAvailable = true;
    OpenWith(28, kPortDriver | 3, 83, 140);
    ASSERT_TRUE(Open());
    EXPECT_EQ(desk().Text(hwnd), "点字プリンタ設定");
    EXPECT_EQ(Rows(IDC_TPSET_OUTPUT), (Lines{"ﾌﾟﾘﾝﾀﾄﾞﾗｲﾊﾞ", "COM10", "COM1", "USB"}));
    EXPECT_EQ(Rows(IDC_TPSET_MODEL).size(), 29u);
    EXPECT_EQ(desk().Selection(Item(IDC_TPSET_MODEL)), 28);
    EXPECT_EQ(desk().Selection(Item(IDC_TPSET_OUTPUT)), 0);
    EXPECT_EQ(desk().Selection(Item(IDC_TPSET_WIDTH)), 0);   // 8.3 inches shows the 8-inch row
    EXPECT_EQ(desk().Selection(Item(IDC_TPSET_HEIGHT)), 8);  // 14 inches
    EXPECT_FALSE(desk().Enabled(Item(IDC_TPSET_SPEED)));
    EXPECT_FALSE(desk().Enabled(Item(IDC_TPSET_DATA)));
    EXPECT_TRUE(desk().Enabled(Item(IDC_TPSET_WIDTH)));
    EXPECT_EQ(FocusId(), IDC_TPSET_MODEL);
    EXPECT_EQ(rec.Take(), (Lines{"stop", "mixed ﾃﾝｼﾞ ﾌﾟﾘﾝﾀ ｾｯﾃｲ ｷｼｭ  t DOG-Multi", "show  ｷｼｭ  t DOG-Multi|0|0"}));
    // Speed is not offered for the driver output; height is.
    desk().Chord({kDot2, kDot3, kDot4});  // ⠎ s
    EXPECT_EQ(rec.Take("beep"), (Lines{"beep 1"}));
    EXPECT_EQ(FocusId(), IDC_TPSET_MODEL);
    desk().Chord({kDot1, kDot2, kDot5});  // ⠓ h
    EXPECT_EQ(FocusId(), IDC_TPSET_HEIGHT);
    EXPECT_EQ(rec.Take("mixed"), (Lines{"mixed ｲﾝｻﾂ ﾖｰｼﾁｮｰ  h 14ｲﾝﾁ"}));
    desk().PressKey(VK_RETURN);  // the width stays at its row: 80 is stored
    EXPECT_EQ(FocusId(), IDOK);
    desk().PressKey(VK_RETURN);
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(Dlg().m_nPaperWidth, 80);
    EXPECT_EQ(Dlg().m_nPaperHeight, 140);
    EXPECT_EQ(Dlg().m_dwPort, kPortDriver | 1);
    EXPECT_EQ(Dlg().m_nModel, 28);
}

// A serial output offers speed and data bits, each voiced; COM1 stored with
// COM10 listed first selects COM1's own row.
TEST_F(PrinterSetTest, SerialOutputOffersItsConditions) {
    sources_.serialValues = {"COM10", "COM1"};
    theApp.SetInputMode(6);
    OpenWith(0, 1);
    ASSERT_TRUE(Open());
    EXPECT_EQ(desk().Selection(Item(IDC_TPSET_OUTPUT)), 2);
    EXPECT_TRUE(desk().Enabled(Item(IDC_TPSET_SPEED)));
    EXPECT_FALSE(desk().Enabled(Item(IDC_TPSET_WIDTH)));
    rec.Take();
    desk().PressKey(VK_TAB);
    EXPECT_EQ(FocusId(), IDC_TPSET_OUTPUT);
    EXPECT_EQ(rec.Take(), (Lines{"stop", "mixed ｼｭﾂﾘｮｸｻｷ  o ｺﾑ1", "show ｼｭﾂﾘｮｸｻｷ ｰｰﾀ com1|0|0"}));
    desk().PressKey(VK_RETURN);  // Enter moves on to the speed
    EXPECT_EQ(FocusId(), IDC_TPSET_SPEED);
    EXPECT_EQ(rec.Take("mixed"), (Lines{"mixed ﾂｰｼﾝ ｿｸﾄﾞ  s 9600  ﾋﾞｰﾋﾟｰｴｽ"}));
    desk().PressKey(VK_SPACE);  // a full-key method: Space steps the list
    EXPECT_EQ(desk().Selection(Item(IDC_TPSET_SPEED)), 6);
    EXPECT_EQ(rec.Take("show"), (Lines{"show ﾂｰｼﾝ ｿｸﾄﾞ  s 14400 bps|0|0"}));
    desk().PressKey(VK_ESCAPE);
    EXPECT_EQ(result, IDCANCEL);
}

// USB is refused for a model that cannot take it, with the voiced box; the
// dialog stays open on the output list; BT-201 with USB is stored.
TEST_F(PrinterSetTest, UsbOnlyForTheModelsThatTakeIt) {
    sources_.usbAvailable = true;
    OpenWith(28, kPortUsb);
    ASSERT_TRUE(Open());
    desk().PressKey(VK_TAB);
    desk().PressKey(VK_TAB);  // (the disabled serial lists are passed)
    while (FocusId() != IDOK) desk().PressKey(VK_TAB);
    desk().PressKey(VK_RETURN);
    auto box = desk().MessageBoxShown();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, "指定の点字プリンタはUSBによる出力ができません。");
    EXPECT_EQ(box->caption, "エラー");
    desk().AnswerMessageBox(IDOK);
    EXPECT_TRUE(Open());
    EXPECT_EQ(FocusId(), IDC_TPSET_OUTPUT);
    desk().Chord({kDot2, kDot3, kDot4, kDot5});  // ⠞ t
    ASSERT_EQ(FocusId(), IDC_TPSET_MODEL);
    for (int i = 0; i < 3; ++i) desk().PressKey(VK_UP);  // DOG-Multi to BT-201
    EXPECT_EQ(desk().Selection(Item(IDC_TPSET_MODEL)), 25);
    EXPECT_FALSE(desk().Enabled(Item(IDC_TPSET_WIDTH)));
    while (FocusId() != IDOK) desk().PressKey(VK_TAB);
    desk().PressKey(VK_RETURN);
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(Dlg().m_nModel, 25);
    EXPECT_EQ(Dlg().m_dwPort, kPortUsb);
}

}  // namespace
