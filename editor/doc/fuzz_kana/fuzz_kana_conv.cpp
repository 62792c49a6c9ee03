// Feeds the key translator arbitrary tables and input: whatever KAN.dat holds
// (states that name no table, entries without an end) and whatever the mode
// word says, the conversions stay inside their tables and their output.
//
// Input: 4 bytes of mode word, then bytes that are both the kana table
// (repeated to its full size) and the stream given to the cell conversion,
// the key translator and the romaji conversion.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "editor/doc/key_translator.h"
#include "platform/core/files.h"

namespace {

std::string g_folder;

void RemoveFolder() { std::filesystem::remove_all(g_folder); }

void Write(const std::string& name, const void* data, size_t size) {
    if (!plat::ReplaceFileWith(plat::JoinPath(g_folder, name),
                               std::string(static_cast<const char*>(data), size)))
        abort();
}

void MakeFolder() {
    if (!g_folder.empty()) return;
    std::string name = plat::JoinPath(plat::TempFolder(), "fuzz_kana.XXXXXX");
    if (!mkdtemp(name.data())) abort();
    g_folder = name;
    atexit(RemoveFolder);
    plat::SetProgramFolder(g_folder);
    // Scan codes 0-68 for the key positions, an empty romaji table, NABCC of
    // printable characters.
    int32_t keys[kKeyPositions];
    for (int i = 0; i < kKeyPositions; ++i) keys[i] = i;
    Write("dosvkey.dat", keys, sizeof(keys));
    std::string romaji(kRomajiFileSize, '\0');
    for (size_t i = 0; i < romaji.size(); ++i) romaji[i] = static_cast<char>(0xB1 + i % 40);
    Write("roomaji.dat", romaji.data(), romaji.size());
    char nab[kNabccFileSize];
    for (size_t i = 0; i < sizeof(nab); ++i) nab[i] = static_cast<char>(0x20 + i);
    Write("nab.dat", nab, sizeof(nab));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    MakeFolder();
    std::string kana(kKanaFileSize, '\0');
    for (size_t i = 0; i < kana.size(); ++i) kana[i] = static_cast<char>(data[4 + i % (size - 4)]);
    Write("KAN.dat", kana.data(), kana.size());

    CBrailleKeyTranslator::ResetChord();
    CBrailleKeyTranslator::ResetRomaji();
    CBrailleKeyTranslator tr;
    if (!tr.Init()) abort();
    uint32_t mode;
    std::memcpy(&mode, data, 4);
    tr.m_Mode = mode;
    tr.RebuildKeyTable();
    tr.m_Mode = mode;  // keep the state the input asked for
    for (size_t i = 4; i < size; ++i) {
        char out[32];
        tr.CellToKana(data[i], out);
        if (std::memchr(out, 0, sizeof(out)) == nullptr) abort();
        TenjiKeyResult r;
        tr.TranslateKeyMsg(data[i], &r);
        TenjiKeyResult c;
        tr.ChordToText(data[i], &c);
        char romaji[32] = {};
        tr.RomajiToKana(data[i] & 0x7F, romaji);
        if (romaji[31] != 0) abort();
    }
    return 0;
}
