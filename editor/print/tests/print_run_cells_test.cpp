// The cell protocol against a scripted embosser on a pseudo-terminal: it
// acknowledges page ends, reports its errors as triplets closed by FF, and
// the run answers every byte it receives.
#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include "editor/print/tests/print_run_fixture.h"

namespace {

constexpr unsigned kPort = 11;

class CellEmbosser {
public:
    explicit CellEmbosser(plat::PtyDevice& far) : far_(far) {}
    ~CellEmbosser() { Stop(); }
    void Run() {
        thread_ = std::thread([this] {
            while (!stop_) {
                for (char c : far_.ReceiveAvailable()) {
                    std::lock_guard<std::mutex> lk(mu_);
                    got_ += c;
                    if (static_cast<BYTE>(c) != 0x40) continue;
                    ++pageEnds_;
                    if (pageEnds_ > ackUpTo) continue;  // busy embossing: no answer
                    far_.Send("\x06");
                    auto it = reports.find(pageEnds_);
                    if (it != reports.end()) far_.Send(it->second);
                }
                ::usleep(200);
            }
        });
    }
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    std::string Got() {
        std::lock_guard<std::mutex> lk(mu_);
        return got_;
    }
    int PageEnds() {
        std::lock_guard<std::mutex> lk(mu_);
        return pageEnds_;
    }

    std::map<int, std::string> reports;  // after the n-th page end, the error list sent
    int ackUpTo = 1000;

private:
    plat::PtyDevice& far_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mu_;
    std::string got_;
    int pageEnds_ = 0;
};

class CellPrintTest : public PrintRunTest {
protected:
    void SetUp() override {
        PrintRunTest::SetUp();
        ASSERT_TRUE(far.IsOpen());
        plat::SetComDevice(kPort, far.Path());
        LoadGolden();
        settings.model = 29;
        settings.port = kPort;
    }
    void TearDown() override {
        plat::SetComDevice(kPort, "");
        PrintRunTest::TearDown();
    }
    plat::PtyDevice far;
    BraillePrinterSettings settings;
};

TEST_F(CellPrintTest, SingleSidedPagesWithTheirErrorReports) {
    CellEmbosser embosser(far);
    // Page 1: one error at column 3 of line 1, a cell of dots 1, 2 and 4;
    // page 2: none.
    embosser.reports = {{2, H("02 00 0B FF")}, {4, H("FF")}};
    embosser.Run();
    PrintErrorList errors;
    Start(settings, 2);  // single-sided interline
    job->m_nPaperSize = 1;
    job->m_pErrorList = &errors;
    RunToEnd();
    embosser.Stop();
    EXPECT_EQ(host.result, kPrintOk);
    const std::string page1 = H("AA 80 80 80 3C 01 C0 C0 01 03 09 19 11 0B 40 40") + H("06 06 06 06");
    const std::string page2 = H("AA 80 80 80 3C 03 C0 80 01 03 40 40") + H("06");
    EXPECT_EQ(Hex(embosser.Got() + far.ReceiveAvailable()), Hex(page1 + page2));
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_EQ(host.reports[0].side, 0);
    ASSERT_EQ(host.reports[0].errors.size(), 1u);
    EXPECT_EQ(ErrorRowText(host.reports[0].errors[0]), "1行 3マス １２４の点");
    EXPECT_EQ(PrintErrorsClipboardText(errors), "ルドラン印刷エラー情報\n1頁\n1行 3列 １２４の点\n");
}

TEST_F(CellPrintTest, ManyErrorsAskInABoxAndStopThere) {
    CellEmbosser embosser(far);
    std::string six;
    for (int i = 0; i < 6; ++i) six += H("00 00 80");
    embosser.reports = {{2, six + H("FF")}};
    embosser.Run();
    host.answers = {false};
    Start(settings, 2);
    RunToEnd();
    embosser.Stop();
    EXPECT_EQ(host.result, kPrintCancel);
    EXPECT_TRUE(host.reports.empty());
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes.back().text, "たくさんのエラーがありました");
    EXPECT_EQ(host.boxes.back().caption, "警告");
    // Nothing of page 2 was sent.
    EXPECT_EQ(embosser.PageEnds(), 2);
}

TEST_F(CellPrintTest, StopWhileThePrinterDoesNotAnswerEndsTheSheet) {
    CellEmbosser embosser(far);
    embosser.ackUpTo = 0;  // the first page end is never acknowledged
    embosser.Run();
    int rounds = 0;
    Start(settings, 2);
    RunToEnd([&] {
        if (embosser.PageEnds() == 1 && ++rounds == 50) PostMessage(host.hwnd, kStopButton, 0, 0);
    });
    ::usleep(20000);
    embosser.Stop();
    EXPECT_EQ(host.result, kPrintCancel);
    // The stop completes the sheet: a single-sided page gets its second 40.
    EXPECT_EQ(Hex(embosser.Got() + far.ReceiveAvailable()),
              Hex(H("AB 80 80 80 3C 01 C0 C0 01 03 09 19 11 0B 40 40")));
    EXPECT_EQ(job->PageState(), -2);
}

TEST_F(CellPrintTest, ProofPrintEmbossesTheCursorCell) {
    CellEmbosser embosser(far);
    embosser.reports = {{2, H("FF")}};
    embosser.Run();
    settings.filler = 1;
    Start(settings, 3);  // single-sided interpoint, B5
    job->m_nProofMode = 1;
    job->m_nProofPage = 1;
    job->m_nProofLine = 3;
    job->m_nProofColumn = 2;
    // The cursor line: line 3 of page 1, "ABCDEF" as cells.
    doc.m_Lines.SetCursor(SplitPages(doc)[0][2]);
    RunToEnd();
    embosser.Stop();
    EXPECT_EQ(host.result, kPrintOk);
    // Sheet code, two line ends for the lines above, the margin and the
    // column as blanks, the cell (dots 1, 4), line end and the sheet's end.
    EXPECT_EQ(Hex(embosser.Got() + far.ReceiveAvailable()), Hex(H("BB C0 C0 80 80 80 09 C0 40 40 06")));
}

}  // namespace
