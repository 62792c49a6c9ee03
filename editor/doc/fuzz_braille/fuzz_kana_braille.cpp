// Feeds arbitrary text to KanaToBraille and types it into a working line
// through the typed-character rules: the conversion stays within its output
// and every rewrite of the line stays within the line.
//
// Input: byte 0 picks the rules (bit 0), the input family (bits 1-2), the
// input characters (bits 3-4) and the insert mode (bit 5); byte 1 is the mark
// position; the rest is the text. The cell table has every entry three cells
// long, so that no entry ends in a zero byte.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "editor/doc/br_str.h"
#include "editor/doc/typed_chars.h"
#include "platform/core/files.h"

namespace {

CBrStr& Converter() {
    static CBrStr conv;
    static bool ready = [] {
        std::string folder = plat::JoinPath(plat::TempFolder(), "fuzz_kana_braille.XXXXXX");
        if (!mkdtemp(folder.data())) return false;
        std::string tf(kCellTableSize, '\0');
        for (std::size_t i = 0; i < tf.size(); ++i) tf[i] = static_cast<char>(0x81 + (i * 7) % 31);
        std::string nab(kNabccTableSize, 'A');
        bool ok = plat::ReplaceFileWith(plat::JoinPath(folder, "tf.dat"), tf) &&
                  plat::ReplaceFileWith(plat::JoinPath(folder, "nab.dat"), nab);
        plat::SetProgramFolder(folder);
        ok = ok && conv.Init();
        unlink(plat::JoinPath(folder, "tf.dat").c_str());
        unlink(plat::JoinPath(folder, "nab.dat").c_str());
        rmdir(folder.c_str());
        return ok;
    }();
    if (!ready) std::abort();
    return conv;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int rules = data[0] & 1;
    const int family = (data[0] >> 1) & 3;
    const int chars = (data[0] >> 3) & 3;
    const int insert = (data[0] >> 5) & 1;
    const int mark = data[1];
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

    std::string out;
    Converter().KanaToBraille(text, out, rules, mark);
    // At most six cells a character (a doubled three-cell entry).
    if (out.size() > 6 * text.size()) std::abort();

    TenjiLine line{};
    int cursor = 0;
    CTypedCharRules typed(line, cursor, family, chars, insert);
    for (unsigned char c : text) {
        TypedBytes r = typed.ConvertInputChar(c);
        if (cursor < 0 || cursor > static_cast<int>(kLineTextSize)) std::abort();
        for (int i = 0; i < r.count && cursor < static_cast<int>(kLineTextSize); ++i) {
            std::memmove(line.text + cursor + 1, line.text + cursor, kLineTextSize - 1 - cursor);
            line.text[cursor++] = r.bytes[i];
        }
        typed.CharClass(c, true);
        typed.NeedsNumberSign();
        typed.AfterPoint();
        typed.InCapitalRun();
    }
    return 0;
}
