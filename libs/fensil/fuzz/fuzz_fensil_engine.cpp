// Any settings and any UTF-16 text through the kana-to-braille engine: the
// conversion must end, use 1 to 64 lines, keep every line inside its 64-byte
// slot and leave the lines it did not use empty; the text passes must keep
// within their work area.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "libs/fensil/kana_engine.h"
#include "libs/fensil/tests/fixtures.h"
#include "platform/core/files.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A kana table whose every third entry is empty and whose others hold one to
// three cells, so that both the found and the empty paths of each rule run.
std::string KanaTable() {
    std::string t(3015, '\0');
    for (int e = 0; e < 1005; ++e) {
        if (e % 3 == 2) continue;
        int cells = 1 + e % 3 + (e % 7 == 0);
        for (int k = 0; k < cells && k < 3; ++k) {
            unsigned p = 1 + (e * 7 + k * 13) % 63;
            t[e * 3 + k] = static_cast<char>(p < 0x20 ? 0x80 + p : 0xC0 + p);
        }
    }
    return t;
}

fensil::CKanaToBrailleEngine& Engine() {
    static fensil::CKanaToBrailleEngine* engine = [] {
        using fensil_test::LineTable;
        std::string folder = fensil_test::FreshFolder("fuzz_fensil");
        Check(!folder.empty());
        Write(plat::JoinPath(folder, "tf.dat"), KanaTable());
        Write(plat::JoinPath(folder, "bzen.dat"), std::string(7314, '\0'));
        Write(plat::JoinPath(folder, "6tenu.dat"), LineTable(u"山 ⠫⠹\n一 ⠐⠁\n二 ⠐⠃\n十 ⠐⠓⠁⠃⠉⠙⠑⠋⠛⠓⠊⠚⠅⠇⠍⠝⠕⠏⠟⠗⠎⠞\n"));
        Write(plat::JoinPath(folder, "8tenu.dat"), LineTable(u"山 ⡫⢹\n口 ⣿\n「 ⠤⠤\n"));
        Write(plat::JoinPath(folder, "kigou.txt"),
              LineTable(u"「 ⠰⠄\n！？ ⠖⠢\n！ ⠖\n、 ⠰\n。 ⠲\n・ ⠐\n※ \n（） ⠶ ⠶\n"));
        auto* e = new fensil::CKanaToBrailleEngine;
        Check(e->Start(folder) == 0);
        std::filesystem::remove_all(folder);  // the line tables stay open
        return e;
    }();
    return *engine;
}

std::int32_t Field(const std::uint8_t* p) {
    std::uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    return static_cast<std::int32_t>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kHead = 12;
    if (size < kHead) return 0;
    fensil::CKanaToBrailleEngine& engine = Engine();

    // The fields the engine reads: small ones from one byte each (their
    // meaningful values), the width and the TAB count as whole integers too.
    BrailleSettings s;
    s.nLineCells = data[0] & 0x80 ? Field(data + 8) : 1 + data[0] % 60;
    s.nInputForm = data[1] % 4;
    s.nEnglishMode = data[2] % 7;
    s.nBrailleKind = data[3] % 4;
    s.nDisplayChars = data[4] % 4;
    s.nTabBlanks = data[5] & 0x80 ? Field(data + 8) : data[5] % 8;
    s.nStartLanguage = data[6] % 2;

    std::u16string text;
    for (std::size_t i = kHead; i + 1 < size; i += 2) {
        char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (c == 0) break;
        text.push_back(c);
    }

    BrailleSettings before = s;
    int lines = engine.Convert(text, s);
    Check(lines >= 1 && lines <= fensil::kBufferLines);
    if (before.nBrailleKind != 0) Check(s.nDisplayChars == 0);
    else Check(s.nDisplayChars == before.nDisplayChars);
    for (int n = 0; n < fensil::kBufferLines; ++n) {
        const std::uint8_t* line = engine.Line(n);
        Check(line[fensil::kBufferCols - 1] == 0);
        if (n >= lines) Check(line[0] == 0);
    }

    Check(fensil::CKanaToBrailleEngine::NormalizeText(text).size() < fensil::kWorkUnits);
    Check(fensil::CKanaToBrailleEngine::ContractEnglishWords(text, 0).size() < fensil::kWorkUnits);
    return 0;
}
