// Reading kanji-kana text into kana through the staged library and its
// generated dictionaries, line by line as the editor's text import does,
// beside Debian's kakasi reading the same text (about 300 KB of the prose of
// ravkel_text.txt, UTF-8) as a whole process.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sys/resource.h>

#include <cstdlib>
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

// The bench text: the prose of the text file, its lines taken in turn until
// about 300 KB (UTF-8) of kanji-kana text; also written to a file for the
// comparison with kakasi.
const std::vector<std::u16string>& Corpus() {
    static const std::vector<std::u16string> corpus = [] {
        std::vector<std::u16string> lines = ReadLines(RAVKEL_BENCH_TEXT);
        std::vector<std::u16string> out;
        std::size_t bytes = 0;
        for (std::size_t i = 0; !lines.empty() && bytes < 300 * 1024; ++i) {
            out.push_back(lines[i % lines.size()]);
            bytes += out.back().size() * 3 + 1;
        }
        return out;
    }();
    return corpus;
}

std::string CorpusFile() {
    static const std::string path = [] {
        std::string p = plat::JoinPath(plat::TempFolder(), "ravkel_bench_corpus.txt");
        std::ofstream out(p, std::ios::binary);
        for (const std::u16string& line : Corpus()) {
            for (char16_t c : line) {
                if (c < 0x80) {
                    out << static_cast<char>(c);
                } else if (c < 0x800) {
                    out << static_cast<char>(0xC0 | c >> 6) << static_cast<char>(0x80 | (c & 0x3F));
                } else {
                    out << static_cast<char>(0xE0 | c >> 12) << static_cast<char>(0x80 | ((c >> 6) & 0x3F))
                        << static_cast<char>(0x80 | (c & 0x3F));
                }
            }
            out << '\n';
        }
        return p;
    }();
    return path;
}

std::size_t CorpusCharacters() {
    std::size_t n = 0;
    for (const std::u16string& l : Corpus()) n += l.size();
    return n;
}

// The reading of the whole corpus, line by line, through a loaded and
// initialised library.
void ReadCorpus(RavkelKanjiToKanaFn read) {
    std::u16string work;
    for (const std::u16string& l : Corpus()) {
        work = l;
        RavkelParams params;
        params.text = work.c_str();
        params.mode = kRavkelReadingOnly;
        read(&params);
        benchmark::DoNotOptimize(params.reading);
    }
}

// Loading the library and its dictionaries, then reading the corpus: what a
// reader program does from its start.
void RavkelLoadAndReadCorpus(benchmark::State& state) {
    std::string module = plat::JoinPath(TAV_STAGE_DIR, "Ravkel.so");
    for (auto _ : state) {
        void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) return state.SkipWithError("cannot load the staged module");
        auto init = reinterpret_cast<RavkelInitFn>(dlsym(handle, "RavkelInit"));
        auto read = reinterpret_cast<RavkelKanjiToKanaFn>(dlsym(handle, "RavkelKanjiToKana"));
        if (!init || !read || init(1) != 0) return state.SkipWithError("the staged dictionaries do not load");
        ReadCorpus(read);
        dlclose(handle);
    }
    state.counters["chars/s"] = benchmark::Counter(static_cast<double>(CorpusCharacters()),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(RavkelLoadAndReadCorpus)->Unit(benchmark::kMillisecond)->UseRealTime();

// The start-up alone: loading the library and opening its data, as every
// caller does before its first text.
void RavkelLoadAndInit(benchmark::State& state) {
    std::string module = plat::JoinPath(TAV_STAGE_DIR, "Ravkel.so");
    for (auto _ : state) {
        void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) return state.SkipWithError("cannot load the staged module");
        auto init = reinterpret_cast<RavkelInitFn>(dlsym(handle, "RavkelInit"));
        if (!init || init(1) != 0) return state.SkipWithError("the staged dictionaries do not load");
        dlclose(handle);
    }
}
BENCHMARK(RavkelLoadAndInit)->Unit(benchmark::kMillisecond)->UseRealTime();

// kakasi (Debian's kakasi) reading the same corpus into katakana, as a whole
// process from its start.
void KakasiReadCorpus(benchmark::State& state) {
    if (std::system("command -v kakasi > /dev/null 2>&1") != 0) return state.SkipWithError("kakasi is not installed");
    std::string command = "kakasi -JK -HK -i utf8 -o utf8 < " + CorpusFile() + " > /dev/null";
    // On a busy machine the processor time of the child processes (kakasi
    // and its shell) compares better with the library's own than the clock.
    auto childSeconds = [] {
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    };
    double before = childSeconds();
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) return state.SkipWithError("kakasi failed");
    state.counters["child_cpu_ms"] =
        benchmark::Counter((childSeconds() - before) * 1000, benchmark::Counter::kAvgIterations);
    state.counters["chars/s"] = benchmark::Counter(static_cast<double>(CorpusCharacters()),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(KakasiReadCorpus)->Unit(benchmark::kMillisecond)->UseRealTime();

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
            params.text = work.c_str();
            params.mode = kRavkelReadingOnly;
            read(&params);
            benchmark::DoNotOptimize(params.reading);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * characters));
    state.counters["chars/s"] = benchmark::Counter(static_cast<double>(characters),
                                                   benchmark::Counter::kIsIterationInvariantRate);
    dlclose(handle);
}
BENCHMARK(ReadKanjiKanaText)->Unit(benchmark::kMillisecond);

}  // namespace
