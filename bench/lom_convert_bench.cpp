// The converter's whole conversion of 1 MB of kanji-kana text into a braille
// document: the source file read line by line, each line read into kana and
// made braille by the staged libraries, the lines laid out in pages and saved
// as the native document. The text is bench/data/kanji_text.txt repeated to
// 1 MB of UTF-8 (the same text lom_pipeline_compare.py times through kakasi
// and liblouis), stored as the converter's UTF-16LE source.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "converter/conditions.h"
#include "converter/engine.h"
#include "platform/core/files.h"
#include "platform/core/sjis.h"

namespace {

// No progress box, no messages: the engine alone.
class QuietHost : public lom::EngineHost {
  public:
    void PumpMessage() override {}
    bool ShowsProgress() const override { return false; }
    bool PlayWave(int, bool) override { return true; }
};

struct Fixture {
    std::string folder;
    std::string source;
    std::size_t utf8Bytes = 0;
    bool ok = false;

    Fixture() {
        char pattern[] = "/tmp/lom-bench.XXXXXX";
        if (!::mkdtemp(pattern)) return;
        folder = pattern;
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
        plat::SetProgramFolder(TAV_STAGE_DIR);
        std::ifstream in(LOM_BENCH_TEXT, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        const std::string unit = s.str();
        if (unit.empty()) return;
        std::string text;
        while (text.size() < 1000000) text += unit;
        utf8Bytes = text.size();
        std::optional<std::u16string> units = plat::Utf8ToUtf16(text);
        if (!units) return;
        std::string bytes = "\xFF\xFE";
        for (char16_t c : *units) {
            bytes += static_cast<char>(c & 0xFF);
            bytes += static_cast<char>(c >> 8);
        }
        source = folder + "/source.txt";
        std::ofstream(source, std::ios::binary) << bytes;
        ok = true;
    }
    ~Fixture() {
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
};

void KanjiTextToBrailleDocument(benchmark::State& state) {
    static Fixture fixture;
    if (!fixture.ok) return state.SkipWithError("cannot prepare the text");
    QuietHost host;
    lom::ConversionConditions record;
    record.Cells() = 32;
    record.Lines() = 18;
    record.PageNumbers() = 1;
    record.FirstPageNumber() = 1;
    const std::string dest = fixture.folder + "/out.kq";
    for (auto _ : state) {
        lom::ConversionConditions r = record;
        std::string error;
        if (!lom::RunConversion(host, 0, fixture.source, 1, dest, &r, error, 0))
            return state.SkipWithError(
                ("conversion failed: " + plat::Cp932ToUtf8(error).value_or(error)).c_str());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fixture.utf8Bytes));
}
BENCHMARK(KanjiTextToBrailleDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
