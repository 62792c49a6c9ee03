// Converting ordinary Japanese prose with the staged tables, in each braille
// kind: kana braille from a kana text, six-dot and eight-dot kanji braille from
// kanji-kana text. Characters per second are comparable with the figures of
// louis_compare.sh, which times another converter on the same files.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "libs/fensil/kana_engine.h"
#include "platform/core/sjis.h"

namespace {

// The paragraphs (lines) of a UTF-8 text file of bench/data.
std::vector<std::u16string> Paragraphs(const char* name) {
    std::ifstream in(std::string(TAV_BENCH_DATA) + "/" + name);
    std::vector<std::u16string> out;
    std::string line;
    while (std::getline(in, line)) {
        if (auto u = plat::Utf8ToUtf16(line)) out.push_back(*u);
    }
    return out;
}

void Convert(benchmark::State& state, const char* file, int kind, int inputForm) {
    fensil::CKanaToBrailleEngine engine;
    if (engine.Start(TAV_STAGE_DIR) != fensil::kStartOk) return state.SkipWithError("no staged tables");
    std::vector<std::u16string> paragraphs = Paragraphs(file);
    if (paragraphs.empty()) return state.SkipWithError("no text");
    std::size_t chars = 0;
    for (const auto& p : paragraphs) chars += p.size();
    BrailleSettings settings;
    settings.nLineCells = 32;
    settings.nTabBlanks = 1;
    settings.nInputForm = inputForm;
    settings.nBrailleKind = kind;
    int lines = 0;
    for (auto _ : state) {
        for (const auto& p : paragraphs) lines += engine.Convert(p, settings);
        benchmark::DoNotOptimize(engine.Buffer());
    }
    benchmark::DoNotOptimize(lines);
    state.counters["chars/s"] = benchmark::Counter(static_cast<double>(chars * state.iterations()),
                                                   benchmark::Counter::kIsRate);
}

void KanaBraille(benchmark::State& state) { Convert(state, "kana_text.txt", kKindKana, kInputFormWide); }
void SixDotKanji(benchmark::State& state) { Convert(state, "kanji_text.txt", kKindSixDotKanji, kInputFormWide); }
void EightDotKanji(benchmark::State& state) {
    Convert(state, "kanji_text.txt", kKindEightDotKanji, kInputFormWide);
}
BENCHMARK(KanaBraille);
BENCHMARK(SixDotKanji);
BENCHMARK(EightDotKanji);

}  // namespace
