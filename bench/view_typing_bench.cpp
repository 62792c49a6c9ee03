// One braille cell typed into a 1,000-page document through the editor's
// view: the key-down and key-up messages of a chord go in, the buffer takes
// the cell and lays the paragraph out again, the speech engine is handed the
// cell's reading and the display driver is sent the cursor line. Only that
// work on the user-interface thread is timed; taking the cell out again
// between iterations is not.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <time.h>

#include "editor/app/main_frame.h"
#include "editor/app/tav_app.h"
#include "editor/app/tav_doc.h"
#include "editor/view/tav_view.h"
#include "platform/afx/winapp.h"
#include "platform/core/files.h"
#include "platform/fakes/outside_programs.h"
#include "platform/fakes/recording_speech_engine.h"
#include "platform/testkit/desk.h"

namespace fs = std::filesystem;

namespace {

// Real time (<chrono> does not build with the program's code page).
double Now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

constexpr WORD kScanF = 0x21;  // dot 1 of the six braille keys
constexpr int kPages = 1000;
constexpr int kLinesPerPage = 22;

// A program folder with the staged tables, and a data folder, both fresh.
std::string MakeFolders() {
    const std::string root = (fs::temp_directory_path() / "tav-view-bench").string();
    fs::remove_all(root);
    fs::create_directories(root + "/data/qor/tav");
    fs::create_directories(root + "/prog");
    for (const auto& entry : fs::directory_iterator(TAV_STAGE_DIR))
        if (entry.is_regular_file()) fs::copy_file(entry.path(), fs::path(root) / "prog" / entry.path().filename());
    std::ofstream(root + "/prog/KQYOM.TXT");
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    plat::SetProgramFolder(root + "/prog");
    return root;
}

// Every page: its page-number line, then paragraphs of four lines of
// 28 cells, words of four cells between blanks.
void FillDocument(CTenjiBuffer& b) {
    b.m_Lines.DeleteAll();
    b.m_Format.cellsPerLine = 32;
    b.m_Format.linesPerPage = kLinesPerPage;
    b.m_Format.pageLine = 1;
    static const BYTE kWord[] = {0x81, 0x83, 0x89, 0x99};  // ⠁⠃⠉⠙
    for (int page = 0; page < kPages; ++page) {
        TenjiLine numberLine{};
        numberLine.flags = kKindPageNumber;
        numberLine.text[0] = kLineEnd;
        b.m_Lines.Append(&numberLine);
        for (int row = 1; row < kLinesPerPage; ++row) {
            TenjiLine line{};
            int n = 0;
            while (n + 5 <= 28) {
                std::memcpy(line.text + n, kWord, 4);
                n += 4;
                line.text[n++] = kBlankCell;
            }
            if (row % 4 == 0 || row == kLinesPerPage - 1)
                line.text[n - 1] = kLineEnd;
            else
                line.text[n] = 0;
            b.m_Lines.Append(&line);
        }
    }
}

void BM_TypedCellThroughTheView(benchmark::State& state) {
    const std::string root = MakeFolders();
    auto desk = std::make_unique<plat::testkit::Desk>();
    desk->Start([] {
        static char name[] = "tav";
        static char* argv[] = {name, nullptr};
        return AfxWinMain(1, argv);
    });
    CTavView* view = nullptr;
    fakes::CRecordingSpeechEngine* engine = nullptr;
    std::unique_ptr<fakes::FakeTammok> driver;
    desk->OnUi([&] {
        theApp.m_Speech.SetEngineFactory(
            [](int) -> std::unique_ptr<CSpeechEngine> { return std::make_unique<fakes::CRecordingSpeechEngine>(); });
        theApp.m_byVoice = 0x42;
        theApp.m_Speech.SelectEngine(kEngineReader, 0x42, "", &theApp.m_BrStrLink);
        engine = dynamic_cast<fakes::CRecordingSpeechEngine*>(theApp.m_Speech.GetEngine());
        driver = std::make_unique<fakes::FakeTammok>();
        driver->Run();
        theApp.m_Pin.Init(theApp.m_pMainWnd->m_hWnd, 9, 1, 1, 9600);
        theApp.m_nInputCharMode = 0;
        theApp.ApplyTranslatorModes();
        theApp.SetInputMode(0);
        auto* frame = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd);
        view = dynamic_cast<CTavView*>(frame->GetTavView());
        CTenjiBuffer& b = view->GetDocument()->m_Buffer;
        FillDocument(b);
        view->OnCurTop();
        // The middle of the document, inside a paragraph's first line.
        for (int i = 0; i < kPages / 2; ++i) view->OnCurNextPage();
        view->OnCurNext();
        b.m_nCell = 6;
    });
    if (!view || !engine || !driver) {
        state.SkipWithError("the editor did not start");
        return;
    }
    const HWND hwnd = view->m_hWnd;
    const LPARAM down = 1 | (static_cast<LPARAM>(kScanF) << 16);
    const LPARAM up = 1 | (static_cast<LPARAM>(kScanF | 0xC000) << 16);
    std::size_t spoken = 0, shown = 0;
    for (auto _ : state) {
        double seconds = 0;
        desk->OnUi([&] {
            const std::size_t texts = engine->m_Texts.size();
            const std::size_t blocks = driver->blocks.size();
            const double start = Now();
            ::SendMessage(hwnd, WM_KEYDOWN, 'F', down);
            ::SendMessage(hwnd, WM_KEYUP, 'F', up);
            MSG msg;
            while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
            seconds = Now() - start;
            spoken += engine->m_Texts.size() > texts ? 1 : 0;
            shown += driver->blocks.size() > blocks ? 1 : 0;
            // Untimed: the cell goes again, so that every iteration types
            // into the same line.
            view->OnBsInput();
            while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
            engine->m_Texts.clear();
            engine->m_Utterances.clear();
            driver->blocks.clear();
            driver->requests.clear();
        });
        state.SetIterationTime(seconds);
    }
    state.counters["spoken"] = benchmark::Counter(static_cast<double>(spoken), benchmark::Counter::kAvgIterations);
    state.counters["shown"] = benchmark::Counter(static_cast<double>(shown), benchmark::Counter::kAvgIterations);
    desk->OnUi([&] {
        view->GetDocument()->SetModifiedFlag(FALSE);
        view->GetDocument()->m_Buffer.m_nModified = 0;
        driver.reset();
        theApp.m_pMainWnd->PostMessage(WM_CLOSE);
    });
    desk->RunUntilIdle();
    desk.reset();
    fs::remove_all(root);
}

}  // namespace

BENCHMARK(BM_TypedCellThroughTheView)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000)->Repetitions(5)->ReportAggregatesOnly(true);
