// Printing from the editor by keys: Ctrl+P through the spoken range and
// option menus to the print dialog, whose job reaches the spool folder as
// the embosser model's bytes; the option menu's items, side menus and the
// values it stores; a page range closed in the document; ink printing's
// jobs for copies and both sides; the preview worked by keys, and its Print
// starting braille printing; display chords going to the preview.
#include <cairo.h>
#include <dirent.h>
#include <fontconfig/fontconfig.h>

#include <fstream>

#include "editor/dialogs/command_menu_dlg.h"
#include "editor/dialogs/number_input_dlg.h"
#include "editor/print/printer_settings.h"
#include "editor/view/print_preview_wnd.h"
#include "editor/view/spoken_menu.h"
#include "editor/view/tests/view_fixture.h"
#include "editor/view/view_dialog_runner.h"
#include "platform/dev/raw_print.h"
#include "platform/sys/printers.h"

namespace {

using namespace view_test;

// cairo and fontconfig keep their font caches for the life of the process
// (the ink jobs draw with them); they are given back at the end so that the
// leak checker sees only what the tests own.
class CairoCaches : public ::testing::Environment {
public:
    void TearDown() override {
        cairo_debug_reset_static_data();
        FcFini();
    }
};
[[maybe_unused]] ::testing::Environment* const kCairoCaches = ::testing::AddGlobalTestEnvironment(new CairoCaches);
using Lines = std::vector<std::string>;

struct MenuSeen {
    std::string caption;
    std::string prompt;
    std::vector<std::string> labels;
    int focus = 0;
};

class PrintDesk : public ViewDesk {
protected:
    void SetUp() override {
        ViewDesk::SetUp();
        folder_ = root_ + "/spool";
        Ui([&] {
            plat::SetSpoolFolder(folder_);
            plat::SetPrintServer("/nonexistent/cups.sock");
            theApp.m_nTPrinterID = 0;
            theApp.m_nTPrinterPort = static_cast<int>(kPortDriver | 1);
            theApp.m_szTPrinterName = "Brl";
            theApp.m_nTPrinterFiller = 0;
            theApp.m_bTPrinterKanaPrint = 0;
        });
    }
    void TearDown() override {
        SetSpokenMenuAnswer(nullptr);
        SetViewDialogRunner(nullptr);
        plat::SetPrinterSource(nullptr);
        plat::SetSpoolFolder("");
        ViewDesk::TearDown();
    }
    // Two pages: ⠁⠃ and ⠉ (ending the page) on page 1, ⠙ on page 2.
    void LoadTwoPages(int lines = 22) {
        Load({Para(u8"⠁⠃"), Row{Cells(u8"⠉") + "\x0C", 0, 0}, Para(u8"⠙")}, 32, lines, false);
    }
    // The menus answer from `script` in turn (-1 cancels), each one noted.
    void Answer(std::vector<int> script) {
        script_ = std::move(script);
        next_ = 0;
        seen_.clear();
        SetSpokenMenuAnswer([this](const SpokenMenu& m) {
            MenuSeen s{m.caption, m.prompt ? m.prompt : "", {}, m.focus};
            for (int i = 0; i < m.count; ++i) s.labels.push_back(m.rows[i].label);
            seen_.push_back(s);
            return next_ < script_.size() ? script_[next_++] : -1;
        });
    }
    // Number dialogs answer with these values in turn, noting their bounds.
    void Numbers(std::vector<int> values) {
        numbers_ = std::move(values);
        nextNumber_ = 0;
        bounds_.clear();
        SetViewDialogRunner([this](CDialog& d) -> INT_PTR {
            auto* n = dynamic_cast<CNumberInputDlg*>(&d);
            if (!n || nextNumber_ >= numbers_.size()) return IDCANCEL;
            bounds_.push_back({n->m_iMode, n->m_iMin, n->m_iMax});
            n->m_iValue = numbers_[nextNumber_++];
            return IDOK;
        });
    }
    std::vector<std::string> SpoolFiles(const std::string& ext) {
        std::vector<std::string> names;
        if (DIR* dir = ::opendir(folder_.c_str())) {
            while (dirent* e = ::readdir(dir)) {
                const std::string n = e->d_name;
                if (n.size() > ext.size() && n.compare(n.size() - ext.size(), ext.size(), ext) == 0)
                    names.push_back(n);
            }
            ::closedir(dir);
        }
        std::sort(names.begin(), names.end());
        std::vector<std::string> contents;
        for (const std::string& n : names) {
            std::ifstream in(folder_ + "/" + n, std::ios::binary);
            contents.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return contents;
    }
    // Lets the clock run until the braille print job has ended.
    bool RunJob() {
        for (int i = 0; i < 400; ++i) {
            desk_->Advance(20);
            int transfer = 1;
            desk_->OnUi([&] { transfer = theApp.m_bTransfer; });
            if (!transfer) return true;
        }
        return false;
    }
    std::string ActiveTitle() { return desk_->Text(desk_->ActiveWindow()); }

    std::string folder_;
    std::vector<int> script_;
    std::size_t next_ = 0;
    std::vector<MenuSeen> seen_;
    std::vector<int> numbers_;
    std::size_t nextNumber_ = 0;
    struct Bounds {
        int mode, min, max;
        bool operator==(const Bounds& o) const { return mode == o.mode && min == o.min && max == o.max; }
    };
    std::vector<Bounds> bounds_;
};

// Ctrl+P, Enter on "全文", Enter on "実行": the job of BP1C goes to the spool
// folder with the model's bytes (NABCC letters, CR LF line ends, a form
// feed for each page end, nothing before or after), and is announced.
TEST_F(PrintDesk, CtrlPPrintsTheDocumentByKeys) {
    LoadTwoPages();
    const std::string announced = SpokenAs("ｲﾝｻﾂﾁｭｰ");
    desk_->PressKey('P', {VK_CONTROL});
    ASSERT_EQ(ActiveTitle(), "点字印刷範囲");
    desk_->PressKey(VK_RETURN);
    ASSERT_EQ(ActiveTitle(), "点字印刷");
    HWND menu = desk_->ActiveWindow();
    EXPECT_EQ(desk_->Text(desk_->Control(menu, 1085)), "部数:1  開始頁:1  終了頁:2  余白:0  印刷面:片面");
    Said();
    desk_->PressKey(VK_RETURN);
    ASSERT_TRUE(RunJob());
    const std::vector<std::string> jobs = SpoolFiles(".prn");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0], "AB\r\nC\r\n\x0C" "D\r\n\x0C");
    EXPECT_NE(Joined().find(announced), std::string::npos);
    EXPECT_FALSE(desk_->MessageBoxShown().has_value());
    // The cursor is back where it was.
    EXPECT_EQ(Where(), (Pos{1, 1, 0}));
}

// Stopping the job ends it and says so.
TEST_F(PrintDesk, StopTheJobAndItSaysSo) {
    LoadTwoPages();
    Answer({0, 0});
    Ui([&] { view_->OnFileTenjiPrint(); });
    ASSERT_EQ(ActiveTitle(), "点字印刷中");
    desk_->PressKey(VK_ESCAPE);
    auto box = desk_->MessageBoxShown();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, "印刷を中止しました");
    EXPECT_EQ(box->caption, "点字印刷");
    desk_->AnswerMessageBox(IDOK);
    ASSERT_TRUE(RunJob());
    // Nothing of the stopped job was printed.
    EXPECT_TRUE(SpoolFiles(".prn").empty());
}

// The option menu: a model without the side choice has six items with the
// cancel sixth; the start page is bounded by the end page the view keeps,
// the end page by the document's pages; nothing is stored on cancel.
TEST_F(PrintDesk, OptionMenuItemsAndBounds) {
    std::vector<Row> rows;
    for (int p = 0; p < 12; ++p) rows.push_back(Row{Cells(u8"⠁") + "\x0C", 0, 0});
    Load(rows, 32, 22, false);
    Ui([&] {
        view_->m_nPrintTotal = 12;
        view_->m_nTenjiFirstPage = 1;
        view_->m_nTenjiLastPage = 12;
    });
    Answer({3, 2, 5});  // end page, start page, the cancel item
    Numbers({5, 3});
    int answer = -1;
    Ui([&] { answer = view_->OnDoTPrintMenu(); });
    EXPECT_EQ(answer, 0);
    ASSERT_GE(seen_.size(), 3u);
    EXPECT_EQ(seen_[0].labels,
              (Lines{"&1:実行", "&2:部数指定", "&3:開始頁", "&4:終了頁", "&5:余白設定", "&C:キャンセル"}));
    EXPECT_EQ(seen_[0].prompt, "部数:1  開始頁:1  終了頁:12  余白:0  印刷面:片面");
    ASSERT_EQ(bounds_.size(), 2u);
    EXPECT_EQ(bounds_[0], (Bounds{2, 1, 12}));  // end page: from the start page to the total
    EXPECT_EQ(bounds_[1], (Bounds{1, 1, 5}));  // start page: up to the end page just chosen
    EXPECT_EQ(seen_[1].prompt, "部数:1  開始頁:1  終了頁:5  余白:0  印刷面:片面");
    EXPECT_EQ(seen_[1].focus, 4);  // after the end page the margin item
    EXPECT_EQ(seen_[2].prompt, "部数:1  開始頁:3  終了頁:5  余白:0  印刷面:片面");
    int first = 0, last = 0;
    Ui([&] {
        first = view_->m_nTenjiFirstPage;
        last = view_->m_nTenjiLastPage;
    });
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 12);
}

// The side menus by model and page length, and the side mode each choice
// stores.
TEST_F(PrintDesk, SideMenusStoreTheSideModeOfTheModel) {
    struct Case {
        const char* what;
        int model;
        int lines;
        unsigned stored;  // side mode before
        int pick;         // side item chosen
        std::vector<std::string> labels;
        int shown;
        unsigned side;  // stored after
    } cases[] = {
        {"BPW32, 24 lines", 10, 24, 0, 1, {"&1:片面", "&2:両面"}, 0, 3},
        {"DOG-Pro, 17 lines", 27, 17, 0, 0, {"&1:両面同時", "&2:両面表", "&3:両面裏", "&4:両面連続", "&5:片面"}, 4, 4},
        {"ESA600, no side item", 24, 22, 0, -1, {}, 0, 4},
        {"BP1D-J, 36 lines", 2, 36, 3, 0, {"&1:片面奇数", "&2:片面偶数", "&3:片面連続"}, 2, 1},
        {"BP1D-J, 18 lines", 2, 18, 2, 3, {"&1:片面", "&2:両面表", "&3:両面裏", "&4:両面連続"}, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load({Para(u8"⠁")}, 32, c.lines, false);
        Ui([&] {
            theApp.m_nTPrinterID = c.model;
            view_->m_nTPrintSides = c.stored;
        });
        const int sideItem = 5;
        if (c.pick >= 0) Answer({sideItem, c.pick, 0});
        else Answer({0});
        int answer = 0;
        unsigned side = 99;
        Ui([&] {
            answer = view_->OnDoTPrintMenu();
            side = view_->m_nTPrintSides;
        });
        EXPECT_EQ(answer, 1);
        EXPECT_EQ(side, c.side);
        if (c.pick < 0) {
            // The model has no side item; whatever was stored it prints both sides at once.
            ASSERT_EQ(seen_.size(), 1u);
            EXPECT_EQ(seen_[0].labels.size(), 6u);
            continue;
        }
        ASSERT_EQ(seen_.size(), 3u);
        EXPECT_EQ(seen_[1].caption, "印刷面");
        EXPECT_EQ(seen_[1].labels, c.labels);
        EXPECT_EQ(seen_[1].focus, c.shown);
        EXPECT_EQ(side, c.side);
    }
}

// A page range: "範囲指定" puts up the prompt; the end confirmed on page 2
// brings the option menu with pages 1 to 2.
TEST_F(PrintDesk, APageRangeClosedInTheDocument) {
    LoadTwoPages();
    Answer({1});
    Ui([&] { view_->OnFileTenjiPrint(); });
    int active = 0;
    desk_->OnUi([&] { active = RangeState().active; });
    ASSERT_NE(active, 0);
    MoveTo({2, 1, 0});
    Answer({-1});
    desk_->PressKey(VK_RETURN);
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0].caption, "点字印刷");
    EXPECT_EQ(seen_[0].prompt, "部数:1  開始頁:1  終了頁:2  余白:0  印刷面:片面");
}

// Ink printing of three pages on both sides, two copies: the fronts (pages
// 1 and 3) twice, then after the prompt each time the back (page 2) twice,
// each pass one PDF job.
TEST_F(PrintDesk, InkPrintingPassesForCopiesAndBothSides) {
    Load({Row{Cells(u8"⠁") + "\x0C", 0, 0}, Row{Cells(u8"⠃") + "\x0C", 0, 0}, Para(u8"⠉")}, 32, 22, false);
    plat::SetPrinterSource([](std::string*) -> std::optional<std::vector<plat::PrinterInfo>> {
        plat::PrinterInfo p;
        p.name = "Ink";
        p.isDefault = true;
        return std::vector<plat::PrinterInfo>{p};
    });
    Ui([&] { theApp.m_strPrintDevice = "Ink"; });
    // Range: whole; options: copies 2, sides "両面連続", run.
    Answer({0, 1, 6, 3, 0});
    Numbers({2});
    Ui([&] { view_->OnFilePrint(); });
    for (int back = 0; back < 2; ++back) {
        auto box = desk_->MessageBoxShown();
        ASSERT_TRUE(box.has_value()) << "back " << back;
        EXPECT_EQ(box->text, "裏面を印刷します。");
        EXPECT_EQ(box->caption, "準備確認");
        desk_->AnswerMessageBox(IDOK);
    }
    const std::vector<std::string> jobs = SpoolFiles(".pdf");
    ASSERT_EQ(jobs.size(), 4u);
    // The page count of each job as its page tree says it.
    auto pages = [](const std::string& pdf) {
        const std::size_t at = pdf.find("/Count ");
        return at == std::string::npos ? -1 : std::atoi(pdf.c_str() + at + 7);
    };
    for (const std::string& job : jobs) EXPECT_EQ(job.rfind("%PDF", 0), 0u);
    EXPECT_EQ((std::vector<int>{pages(jobs[0]), pages(jobs[1]), pages(jobs[2]), pages(jobs[3])}),
              (std::vector<int>{2, 2, 1, 1}));
    int passes = -1;
    Ui([&] { passes = view_->m_nPrintPasses; });
    EXPECT_EQ(passes, 0);
}

// The preview by keys: the display names it, Tab moves over its buttons and
// the frame voices them, Enter on "次ページ" turns the page, Page Up back,
// a space chord of the display moves the focus, Esc closes it; its Print
// starts braille printing.
TEST_F(PrintDesk, PreviewWorkedByKeys) {
    LoadTwoPages();
    AttachDisplay();
    plat::SetPrinterSource([](std::string*) -> std::optional<std::vector<plat::PrinterInfo>> {
        plat::PrinterInfo p;
        p.name = "Ink";
        return std::vector<plat::PrinterInfo>{p};
    });
    Ui([&] { theApp.m_strPrintDevice = "Ink"; });
    Ui([&] { Frame()->PostMessage(WM_COMMAND, 57609, 0); });
    CPrintPreviewWnd* preview = nullptr;
    int previewFlag = 0;
    desk_->OnUi([&] {
        preview = view_->m_pPreview;
        previewFlag = view_->m_bPreview;
    });
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(previewFlag, 1);
    HWND page = GetDlgItem(preview->m_hWnd, IDC_PREVIEW_PAGE);
    EXPECT_EQ(desk_->Text(page), "1 / 2");
    EXPECT_EQ(GetDlgCtrlID(desk_->Focus()), IDC_PREVIEW_PRINT);
    desk_->Advance(300);
    std::string said;
    for (char c : Joined())
        if (c != '|') said += c;
    EXPECT_EQ(said.rfind("ﾃﾝｼﾞ ｲﾝｻﾂ ﾌﾟﾚﾋﾞｭｰ  ｲﾝｻﾂ  ", 0), 0u) << said;  // then the letter p
    desk_->PressKey(VK_TAB);
    EXPECT_EQ(GetDlgCtrlID(desk_->Focus()), IDC_PREVIEW_NEXT);
    desk_->PressKey(VK_RETURN);
    EXPECT_EQ(desk_->Text(page), "2 / 2");
    // On the last page the focus passes on from the switched-off button.
    EXPECT_EQ(GetDlgCtrlID(desk_->Focus()), IDC_PREVIEW_PREV);
    desk_->PressKey(VK_PRIOR);
    EXPECT_EQ(desk_->Text(page), "1 / 2");
    EXPECT_EQ(GetDlgCtrlID(desk_->Focus()), IDC_PREVIEW_CLOSE);
    // A space chord of the display moves the focus in the preview.
    Ui([&] { view_->PostMessage(WM_VIEW_PIN_DOTS, 0x40, 0); });
    EXPECT_EQ(GetDlgCtrlID(desk_->Focus()), IDC_PREVIEW_PRINT);
    desk_->PressKey(VK_ESCAPE);
    desk_->OnUi([&] {
        preview = view_->m_pPreview;
        previewFlag = view_->m_bPreview;
    });
    EXPECT_EQ(preview, nullptr);
    EXPECT_EQ(previewFlag, 0);

    // Print from the preview asks for braille printing.
    Ui([&] { Frame()->PostMessage(WM_COMMAND, 57609, 0); });
    Answer({-1});
    desk_->PressKey('P');
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0].caption, "点字印刷範囲");
    desk_->OnUi([&] { preview = view_->m_pPreview; });
    EXPECT_EQ(preview, nullptr);
}

}  // namespace
