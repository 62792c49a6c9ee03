// Loading, saving and walking a document of 5,000 pages of 22 lines.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "editor/doc/tenji_buffer.h"
#include "platform/core/files.h"

namespace {

constexpr int kPages = 5000;
constexpr int kLinesPerPage = 22;

// The documents hold cells only: no converter tables are needed.
const bool kPlainConverter = (CTenjiBuffer::SetConverterFactory(&CTenjiBuffer::MakePlainConverter), true);

std::string BenchFile(const char* name) {
    std::string folder = plat::JoinPath(plat::TempFolder(), "doc_buffer_bench");
    std::filesystem::create_directories(folder);
    return plat::JoinPath(folder, name);
}

// A document with a page-number line on every page and lines of 30 cells.
void Fill(CTenjiBuffer& doc) {
    doc.Attach(nullptr, nullptr);
    doc.NewDocument("");
    doc.m_Lines.DeleteAll();
    TenjiLine line{};
    for (int p = 1; p <= kPages; ++p) {
        doc.MakePageLine(1);
        doc.m_Lines.Append(&doc.m_Line);
        for (int l = 2; l <= kLinesPerPage; ++l) {
            line = TenjiLine{};
            std::memset(line.text, 0x81 + (l % 30), 30);
            if (l % 5 == 0) line.text[30] = kLineEnd;
            doc.m_Lines.Append(&line);
        }
    }
    doc.m_Lines.Top();
    doc.m_nPage = doc.m_nLine = 1;
}

const std::string& SavedDocument() {
    static const std::string path = [] {
        std::string p = BenchFile("big.kq");
        CTenjiBuffer doc;
        Fill(doc);
        doc.SaveFile(p, nullptr, -1);
        return p;
    }();
    return path;
}

void BM_LoadDocument(benchmark::State& state) {
    const std::string& path = SavedDocument();
    for (auto _ : state) {
        CTenjiBuffer doc;
        doc.Attach(nullptr, nullptr);
        benchmark::DoNotOptimize(doc.OpenFile(path, 0, -1));
    }
}
BENCHMARK(BM_LoadDocument)->Unit(benchmark::kMillisecond);

void BM_SaveDocument(benchmark::State& state) {
    CTenjiBuffer doc;
    Fill(doc);
    std::string path = BenchFile("save.kq");
    for (auto _ : state) benchmark::DoNotOptimize(doc.SaveFile(path, nullptr, -1));
}
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond);

// What a load and a save together cost, to set beside copying the file.
void BM_LoadAndSaveDocument(benchmark::State& state) {
    const std::string& path = SavedDocument();
    std::string copy = BenchFile("resaved.kq");
    for (auto _ : state) {
        CTenjiBuffer doc;
        doc.Attach(nullptr, nullptr);
        doc.OpenFile(path, 0, -1);
        benchmark::DoNotOptimize(doc.SaveFile(copy, nullptr, -1));
    }
}
BENCHMARK(BM_LoadAndSaveDocument)->Unit(benchmark::kMillisecond);

// The floor: reading the file and writing it back under a new name with sync,
// as a save replaces a file.
void BM_CopyFileWithSync(benchmark::State& state) {
    const std::string& path = SavedDocument();
    std::string copy = BenchFile("copied.kq");
    for (auto _ : state) {
        auto data = plat::ReadFile(path);
        if (!data) return state.SkipWithError("cannot read");
        bool ok = plat::ReplaceFileWith(copy, *data);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_CopyFileWithSync)->Unit(benchmark::kMillisecond);

void BM_WalkDocument(benchmark::State& state) {
    CTenjiBuffer doc;
    Fill(doc);
    for (auto _ : state) {
        // To the last page and back to the first, then every line read.
        doc.m_Lines.Top();
        doc.MoveToPageLine(kPages, kLinesPerPage, 1, 1);
        doc.MoveBackToPageLine(1, 2, kPages, kLinesPerPage);
        int lines = 0;
        for (int ok = doc.m_Lines.Top(); ok; ok = doc.m_Lines.Next()) lines += doc.ReadCursorLine();
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_WalkDocument)->Unit(benchmark::kMillisecond);

}  // namespace
