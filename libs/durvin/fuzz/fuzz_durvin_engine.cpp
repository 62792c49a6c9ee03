// Any settings and any cells through the braille-to-kana engine: the
// conversion must end, stay inside its output and keep it 0-terminated, also
// over tables whose entries lead cells into every state.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "libs/durvin/braille_to_kana.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

void Write(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Tables whose row-0 entries name every state and whose other rows hold
// kana, digits and letters; kanji lists hold small values that cells form.
std::string MakeTables() {
    char folder[] = "/tmp/fuzz_durvinXXXXXX";
    if (!mkdtemp(folder)) return {};
    std::string dir = folder;
    Write(dir + "/KAN.dat", "x");
    std::string nab(64, '\0');
    for (int p = 1; p < 64; ++p) nab[p - 1] = static_cast<char>(0x20 + p);
    Write(dir + "/nab.dat", nab);
    std::string six(durvin::kOstrel6Size, '\0');
    for (int i = 0; i < durvin::kSixDotKanjiCount; ++i) {
        std::uint16_t v = static_cast<std::uint16_t>(i * 7);
        six[2 * i] = static_cast<char>(v & 0xFF);
        six[2 * i + 1] = static_cast<char>(v >> 8);
    }
    for (int i = 0; i < durvin::kSecondCellRows * durvin::kSecondCellColumns; ++i)
        six[16168 + 2 * i] = static_cast<char>(i % 5);
    for (int r = 0; r < durvin::kStateRows; ++r) {
        for (int c = 0; c < 64; ++c) {
            char* e = &six[20326 + (r * 64 + c) * 4];
            if (r == 0) e[0] = static_cast<char>(c < 32 ? c : 0xB1 + c % 40);
            else if (r == 1) e[0] = static_cast<char>('0' + c % 11);
            else if (c % 3) e[0] = static_cast<char>(0xB6 + c % 20), e[1] = static_cast<char>(0xDE);
        }
    }
    Write(dir + "/ostrel6.dat", six);
    std::string eight(durvin::kOstrel8Size, '\0');
    for (int i = 0; i < durvin::kEightDotKanjiCount; ++i) eight[4 * i] = static_cast<char>(i % 64);
    Write(dir + "/ostrel8.dat", eight);
    std::string ujbcc(durvin::kUjbccRecords * 20, '\0');
    for (int r = 0; r < durvin::kUjbccRecords; ++r) {
        ujbcc[20 * r] = static_cast<char>(0x88), ujbcc[20 * r + 1] = static_cast<char>(0x9F);
        ujbcc[20 * r + 4] = static_cast<char>(0x81 + r % 31);
        ujbcc[20 * r + 5] = static_cast<char>(r % 2 ? 0x81 + r % 29 : 0);
    }
    Write(dir + "/ujbcc.dat", ujbcc);
    std::string dic;
    const char* keys[] = {"!", "th", "a", "b", "ab", "ing", "c"};
    for (int s = 0; s < durvin::kGrade2Sections; ++s) {
        std::string header(16, '\0');
        header[2] = 6;
        dic += header;
        for (int n = 0; n < 6; ++n) {
            std::string record(32, '\0');
            std::memcpy(&record[0], keys[(s + n) % 7], std::strlen(keys[(s + n) % 7]));
            std::memcpy(&record[12], "word", 4);
            dic += record;
        }
    }
    Write(dir + "/2to1.dic", dic);
    return dir;
}

durvin::CBrailleToKanaEngine& Engine() {
    static durvin::CBrailleToKanaEngine* engine = [] {
        auto* e = new durvin::CBrailleToKanaEngine;
        e->Init(MakeTables());
        return e;
    }();
    return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    BrailleSettings settings;
    settings.nEnglishMode = data[0] % 8;
    settings.nBrailleKind = data[1] % 4;
    settings.nDisplayChars = data[2] % 6;
    settings.nStartLanguage = data[3] % 6;
    settings.nAlnumWidth = data[4] % 2;
    std::string cells(reinterpret_cast<const char*>(data + 5), size - 5);
    cells = cells.c_str();  // up to the first terminator
    char out[600];
    std::memset(out, 'x', sizeof out);
    std::size_t room = 2 * cells.size() + 1 < sizeof out - 8 ? 2 * cells.size() + 1 : sizeof out - 8;
    Engine().Convert(reinterpret_cast<const unsigned char*>(cells.c_str()), out, room, settings);
    Check(std::strlen(out) < room);
    Check(out[room] == 'x');
    std::string nabcc = durvin::NabccToCells(cells.c_str());
    Engine().Convert(reinterpret_cast<const unsigned char*>(nabcc.c_str()), out, room, settings);
    Check(std::strlen(out) < room);
    return 0;
}
