// Reading kanji-kana text into kana through the staged library and its
// generated dictionaries, line by line as the editor's text import does.
// The text (ravkel_text.txt, UTF-8) is the same one the comparison with
// other readers is run on.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "libs/ravkel/ravkel_exports.h"
#include "platform/core/files.h"

namespace {

// The lines of the text file as UTF-16 (the text holds no characters
// beyond the basic plane).
std::vector<std::u16string> ReadLines(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::u16string> lines;
    std::string line;
    while (std::getline(in, line)) {
        std::u16string u;
        for (std::size_t i = 0; i < line.size();) {
            unsigned char b = static_cast<unsigned char>(line[i]);
            char16_t c;
            if (b < 0x80) {
                c = b;
                i += 1;
            } else if ((b & 0xE0) == 0xC0 && i + 1 < line.size()) {
                c = static_cast<char16_t>((b & 0x1F) << 6 | (line[i + 1] & 0x3F));
                i += 2;
            } else if (i + 2 < line.size()) {
                c = static_cast<char16_t>((b & 0x0F) << 12 | (line[i + 1] & 0x3F) << 6 | (line[i + 2] & 0x3F));
                i += 3;
            } else {
                break;
            }
            u += c;
        }
        if (!u.empty()) lines.push_back(u);
    }
    return lines;
}

void ReadKanjiKanaText(benchmark::State& state) {
    std::string module = plat::JoinPath(TAV_STAGE_DIR, "Ravkel.so");
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return state.SkipWithError("cannot load the staged module");
    auto init = reinterpret_cast<RavkelInitFn>(dlsym(handle, "RavkelInit"));
    auto read = reinterpret_cast<RavkelKanjiToKanaFn>(dlsym(handle, "RavkelKanjiToKana"));
    if (!init || !read || init(1) != 0) return state.SkipWithError("the staged dictionaries do not load");
    std::vector<std::u16string> lines = ReadLines(RAVKEL_BENCH_TEXT);
    if (lines.empty()) return state.SkipWithError("no text");
    std::size_t characters = 0;
    for (const std::u16string& l : lines) characters += l.size();
    std::u16string work;
    for (auto _ : state) {
        for (const std::u16string& l : lines) {
            work = l;
            RavkelParams params;
            params.pszText = work.c_str();
            params.nMode = kRavkelReadingOnly;
            read(&params);
            benchmark::DoNotOptimize(params.pszReading);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * characters));
    state.counters["chars/s"] = benchmark::Counter(static_cast<double>(characters),
                                                   benchmark::Counter::kIsIterationInvariantRate);
    dlclose(handle);
}
BENCHMARK(ReadKanjiKanaText)->Unit(benchmark::kMillisecond);

}  // namespace
