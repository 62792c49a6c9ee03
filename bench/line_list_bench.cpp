// Appending, walking and deleting a million lines in the line store.
#include <benchmark/benchmark.h>

#include "editor/doc/line_list.h"
#include "editor/doc/tenji_line.h"

namespace {

constexpr int kLines = 1000000;

void Fill(CLineList& list) {
    TenjiLine line{};
    line.text[0] = 0x81;
    for (int i = 0; i < kLines; ++i) list.Append(&line);
}

void BM_Append(benchmark::State& state) {
    for (auto _ : state) {
        CLineList list;
        list.Init(kSlotSize);
        Fill(list);
        benchmark::DoNotOptimize(list.AllocatedNodes());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_Append)->Unit(benchmark::kMillisecond);

void BM_Walk(benchmark::State& state) {
    CLineList list;
    list.Init(kSlotSize);
    Fill(list);
    for (auto _ : state) {
        list.Top();
        long cells = 0;
        do {
            cells += list.GetRecord()[2];
        } while (list.Next());
        benchmark::DoNotOptimize(cells);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_Walk)->Unit(benchmark::kMillisecond);

void BM_DeleteAndRefill(benchmark::State& state) {
    CLineList list;
    list.Init(kSlotSize);
    Fill(list);
    for (auto _ : state) {
        list.DeleteAll();
        state.PauseTiming();
        Fill(list);  // from the free ring: no allocation
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_DeleteAndRefill)->Unit(benchmark::kMillisecond);

}  // namespace
