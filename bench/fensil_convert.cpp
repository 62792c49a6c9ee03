// A whole Fensil run as a program, for timing against another converter's
// program: loads the staged module, starts it, converts each line of a UTF-8
// text as a paragraph and writes the braille lines to standard output.
//
// Usage: fensil_convert MODULE KIND INPUT_FORM < text > braille
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "libs/fensil/fensil_exports.h"
#include "platform/core/sjis.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: fensil_convert MODULE KIND INPUT_FORM < text > braille\n");
        return 2;
    }
    void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "fensil_convert: %s\n", dlerror());
        return 1;
    }
    auto init = reinterpret_cast<FensilInitFn>(dlsym(module, "FensilInit"));
    auto convert = reinterpret_cast<FensilKanaToBrailleFn>(dlsym(module, "FensilKanaToBraille"));
    auto fetch =
        reinterpret_cast<FensilGetBrailleBufferFn>(dlsym(module, "FensilGetBrailleBuffer"));
    if (!init || !convert || !fetch || init() != 0) {
        std::fprintf(stderr, "fensil_convert: the module does not start\n");
        return 1;
    }
    std::string input;
    char block[1 << 16];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, stdin)) > 0;)
        input.append(block, got);
    std::u16string text = plat::Utf8ToUtf16(input).value_or(u"");
    BrailleSettings settings;
    settings.nLineCells = 32;
    settings.nTabBlanks = 1;
    settings.nBrailleKind = std::atoi(argv[2]);
    settings.nInputForm = std::atoi(argv[3]);
    std::u16string paragraph;
    std::vector<char> lines(kFensilLineBytes * kFensilLines);
    std::string out;
    for (std::size_t from = 0; from < text.size();) {
        std::size_t end = text.find(u'\n', from);
        if (end == std::u16string::npos) end = text.size();
        paragraph.assign(text, from, end - from);
        paragraph.resize(4096, u'\0');  // the callers' writable area
        from = end + 1;
        int count = 0;
        if (convert(paragraph.data(), &settings, sizeof settings, &count) != 0) continue;
        fetch(lines.data(), static_cast<unsigned>(lines.size()), -2);
        for (int i = 0; i < count; ++i) {
            out += lines.data() + i * kFensilLineBytes;
            out += '\n';
        }
        if (out.size() > (1u << 16)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
