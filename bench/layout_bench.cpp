// Changing the width of a 1,000-page document with its reflow, and pasting a
// 100-page range into the middle of it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "editor/doc/range_state.h"
#include "editor/doc/tenji_buffer.h"
#include "platform/core/files.h"

namespace {

constexpr int kPages = 1000;
constexpr int kLinesPerPage = 22;

// The documents hold cells only; without a converter the buffer would not
// attach, and every step would time an empty document.
const bool kPlainConverter = (CTenjiBuffer::SetConverterFactory(&CTenjiBuffer::MakePlainConverter), true);

// Pages of paragraphs of words, each page opened by its page-number line.
void Fill(CTenjiBuffer& doc) {
    doc.Attach(nullptr, nullptr);
    doc.NewDocument("");
    doc.m_Lines.DeleteAll();
    doc.m_Format.cellsPerLine = 32;
    doc.m_Format.linesPerPage = kLinesPerPage;
    for (int p = 1; p <= kPages; ++p) {
        doc.MakePageLine(1);
        doc.m_Lines.Append(&doc.m_Line);
        for (int l = 2; l <= kLinesPerPage; ++l) {
            TenjiLine line{};
            for (int w = 0; w < 4; ++w) {
                std::memset(line.text + w * 8, 0x81 + (l + w) % 30, 7);
                line.text[w * 8 + 7] = kBlankCell;
            }
            if (l % 6 == 0) line.text[31] = kLineEnd;
            doc.m_Lines.Append(&line);
        }
    }
    doc.m_Lines.Top();
    doc.m_nPage = doc.m_nLine = 1;
    doc.ReadCursorLine();
}

void UseOwnDataFolder() {
    std::string folder = plat::JoinPath(plat::TempFolder(), "layout_bench");
    std::filesystem::create_directories(folder);
    ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
}

void BM_WidthChangeWithReflow(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        CTenjiBuffer doc;
        Fill(doc);
        state.ResumeTiming();
        doc.m_Format.cellsPerLine = 28;
        doc.RewrapLineRun(doc.m_Lines.LineStart(), doc.m_Lines.LineEnd()->prev);
        benchmark::DoNotOptimize(doc.m_Lines.GetCursor());
    }
}
BENCHMARK(BM_WidthChangeWithReflow)->Unit(benchmark::kMillisecond);

void BM_PasteHundredPagesInTheMiddle(benchmark::State& state) {
    UseOwnDataFolder();
    for (auto _ : state) {
        state.PauseTiming();
        CTenjiBuffer doc;
        Fill(doc);
        // Copy pages 101-200 as pages.
        TenjiRange range;
        LineNode* n = doc.m_Lines.LineStart();
        for (int i = 0; i < 100 * kLinesPerPage; ++i) n = n->next;
        range.startBefore = n;
        for (int i = 0; i < 100 * kLinesPerPage; ++i) n = n->next;
        range.endNode = n;
        ResetRangeState();
        RangeState().unit = kRangePages;
        doc.CopyLinesToClip(range);
        doc.m_Lines.Top();
        for (int i = 0; i < 500 * kLinesPerPage; ++i) doc.m_Lines.Next();
        doc.ReadCursorLine();
        state.ResumeTiming();
        benchmark::DoNotOptimize(doc.PasteLinesFromClip());
    }
    ResetRangeState();
}
BENCHMARK(BM_PasteHundredPagesInTheMiddle)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
