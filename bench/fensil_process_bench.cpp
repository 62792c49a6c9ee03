// Fensil against liblouis's lou_translate as whole programs, start-up
// included: each run converts about 1 MB of prose (the texts of bench/data,
// repeated) and writes the braille to /dev/null. The time counted is the CPU
// time of the program run (user and system, from wait4), so that other work
// on a shared core does not count against either; each iteration runs both
// programs on the same text, and the counters set them side by side:
// fensil_s and liblouis_s (seconds a run), times_faster (liblouis / Fensil).
//
//   kana braille     kana prose; liblouis with ja-kantenji.utb
//   six-dot kanji    kanji-kana prose; liblouis with ja-rokutenkanji.utb
//   eight-dot kanji  kanji-kana prose; liblouis with ja-kantenji.utb
//   start-up         an empty text (kana braille), and one kanji in six-dot
//                    kanji braille (the kanji table read at its first use)
//
// Needs the Debian package liblouis-bin; run pinned to one core, e.g.
// taskset -c 5 build/bench/fensil_process_bench
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

const std::string kBench = TAV_BENCH_DIR;
const std::string kDriver = TAV_FENSIL_CONVERT;
const std::string kModule = std::string(TAV_STAGE_DIR) + "/Fensil.so";
const std::string kSixDotTable = TAV_ROKUTEN_TABLE;

// A text of bench/data repeated to at least 1 MB, written once to a file.
std::string MegabyteFile(const std::string& name) {
    std::string path =
        std::string(P_tmpdir) + "/fensil_bench_" + std::to_string(getpid()) + "_" + name;
    std::ifstream in(kBench + "/data/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string one = text.str(), all;
    if (one.empty()) return {};
    while (all.size() < (1u << 20)) all += one;
    std::ofstream(path, std::ios::binary) << all;
    return path;
}

std::string TextFile(const std::string& name, const std::string& text) {
    std::string path =
        std::string(P_tmpdir) + "/fensil_bench_" + std::to_string(getpid()) + "_" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Runs the program with the file as its standard input and /dev/null as its
// output; the CPU seconds it took, or -1 when it could not run or failed.
double RunSeconds(const std::vector<std::string>& args, const std::string& input) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void Compare(benchmark::State& state, const std::string& input, int kind, int inputForm,
             const std::string& louisTable) {
    if (input.empty()) return state.SkipWithError("no text");
    const std::vector<std::string> fensil = {kDriver, kModule, std::to_string(kind),
                                             std::to_string(inputForm)};
    const std::vector<std::string> louis = {"lou_translate", "--forward",
                                            "unicode.dis," + louisTable};
    double fensilTotal = 0, louisTotal = 0;
    for (auto _ : state) {
        double f = RunSeconds(fensil, input);
        double l = RunSeconds(louis, input);
        if (f < 0) return state.SkipWithError("fensil_convert did not run");
        if (l < 0) return state.SkipWithError("lou_translate did not run (liblouis-bin)");
        state.SetIterationTime(f);
        fensilTotal += f;
        louisTotal += l;
    }
    double n = static_cast<double>(state.iterations());
    state.counters["fensil_s"] = fensilTotal / n;
    state.counters["liblouis_s"] = louisTotal / n;
    state.counters["times_faster"] = fensilTotal > 0 ? louisTotal / fensilTotal : 0;
}

void KanaBraille(benchmark::State& state) {
    static const std::string text = MegabyteFile("kana_text.txt");
    Compare(state, text, 0, 2, "ja-kantenji.utb");
}
void SixDotKanji(benchmark::State& state) {
    static const std::string text = MegabyteFile("kanji_text.txt");
    Compare(state, text, 1, 0, kSixDotTable);
}
void EightDotKanji(benchmark::State& state) {
    static const std::string text = MegabyteFile("kanji_text.txt");
    Compare(state, text, 2, 0, "ja-kantenji.utb");
}
void StartUpKana(benchmark::State& state) {
    static const std::string text = TextFile("empty.txt", "");
    Compare(state, text, 0, 2, "ja-kantenji.utb");
}
void StartUpFirstKanji(benchmark::State& state) {
    static const std::string text = TextFile("one_kanji.txt", "山\n");
    Compare(state, text, 1, 0, kSixDotTable);
}

BENCHMARK(KanaBraille)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(SixDotKanji)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(EightDotKanji)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(StartUpKana)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(StartUpFirstKanji)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
