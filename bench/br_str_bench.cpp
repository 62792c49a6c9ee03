// Converting 10 MB of mixed kana and ASCII text to braille, as one text and
// line by line as the document display does.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor/doc/br_str.h"
#include "platform/core/files.h"

namespace {

constexpr std::size_t kTextSize = 10 * 1024 * 1024;

// Kana words with voiced kana, contracted sounds and special sounds, numbers
// with decimal points and following kana, Latin words with capitals.
std::string MixedText() {
    static const char* const pieces[] = {
        "ｶﾞｯｺｳﾆ ", "ｷｮｳﾊ ", "ﾌｧｲﾙｦ ", "ﾋﾟｮﾝﾄ ", "3.14ｴﾝ ", "12ｶﾞﾂ ", "Tokyo ",
        "NHK ", "abc12def ", "ｼﾞｪｯﾄｷ ", "ｳﾞｧｲｵﾘﾝ? ", "x=y ", "ﾃﾞｨｽｸ｡ ",
    };
    std::string text;
    text.reserve(kTextSize + 32);
    for (std::size_t i = 0; text.size() < kTextSize; ++i) text += pieces[i % std::size(pieces)];
    text.resize(kTextSize);
    return text;
}

CBrStr& Converter() {
    static CBrStr conv;
    static bool ready = [] {
        plat::SetProgramFolder(TAV_STAGE_DIR);
        return conv.Init();
    }();
    if (!ready) {
        std::fprintf(stderr, "no braille tables in %s\n", TAV_STAGE_DIR);
        std::exit(1);
    }
    return conv;
}

void BM_KanaToBrailleWhole(benchmark::State& state) {
    CBrStr& conv = Converter();
    const std::string text = MixedText();
    std::string out;
    for (auto _ : state) {
        conv.KanaToBraille(text, out, static_cast<int>(state.range(0)), 0);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_KanaToBrailleWhole)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_KanaToBrailleLines(benchmark::State& state) {
    CBrStr& conv = Converter();
    const std::string text = MixedText();
    constexpr std::size_t kLine = 45;  // cells of a document line
    std::string out;
    for (auto _ : state) {
        for (std::size_t at = 0; at < text.size(); at += kLine) {
            conv.KanaToBraille(std::string_view(text).substr(at, kLine), out, 1, 0);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_KanaToBrailleLines)->Unit(benchmark::kMillisecond);

}  // namespace
