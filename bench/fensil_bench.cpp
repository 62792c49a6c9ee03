// Converting a megabyte of kana text through the exports of the loaded module,
// paragraph by paragraph, as the editor's clipboard conversion does.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "libs/fensil/fensil_exports.h"
#include "libs/fensil/tests/fixtures.h"
#include "platform/core/files.h"

namespace {

void ConvertMegabyteOfKana(benchmark::State& state) {
    std::string folder = fensil_test::FreshFolder("fensil_bench");
    fensil_test::WriteTables(folder);
    std::string module = plat::JoinPath(folder, "Fensil.so");
    if (!fensil_test::CopyFile(FENSIL_MODULE, module)) return state.SkipWithError("no module");
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return state.SkipWithError("cannot load the module");
    auto init = reinterpret_cast<FensilInitFn>(dlsym(handle, "FensilInit"));
    auto convert = reinterpret_cast<FensilKanaToBrailleFn>(dlsym(handle, "FensilKanaToBraille"));
    auto fetch = reinterpret_cast<FensilGetBrailleBufferFn>(dlsym(handle, "FensilGetBrailleBuffer"));
    if (init() != 0) return state.SkipWithError("start-up failed");

    // Paragraphs of kana, digits and a little English: about 1 MB of UTF-16.
    const std::u16string paragraph =
        u" ｷｮｳﾊ ｶﾞｯｺｳﾃﾞ 3,000ﾆﾝﾉ ｾｲﾄｶﾞ ｱﾂﾏﾘ､ New York ﾉ ﾊﾅｼｦ ｷｷﾏｼﾀ｡ ﾃｨｰ ｼｬﾂ ﾊﾟﾝ 1.5ｷﾛ\n";
    const std::size_t paragraphs = (1 << 20) / (paragraph.size() * 2) + 1;
    BrailleSettings settings;
    settings.nLineCells = 32;
    settings.nTabBlanks = 1;
    std::u16string work(4096, u'\0');
    std::string out(4096, '\0');
    for (auto _ : state) {
        for (std::size_t i = 0; i < paragraphs; ++i) {
            work.replace(0, paragraph.size() + 1, paragraph + u'\0');
            int lines = 0;
            convert(work.data(), &settings, sizeof settings, &lines);
            fetch(out.data(), static_cast<unsigned>(out.size()), -2);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * paragraphs * paragraph.size() * 2));
    dlclose(handle);
}
BENCHMARK(ConvertMegabyteOfKana)->Unit(benchmark::kMillisecond);

}  // namespace
