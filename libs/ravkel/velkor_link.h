// The binding of the outside kanji braille dictionary library `Velkor`, and
// the library's own kanji braille and kanji detail sources for when it is
// not there: the kanji braille files and the character reading table.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "platform/sys/module.h"

namespace ravkel {

// Entry points of the library (the first argument of the braille call is 6
// or 8, of the detail call 0).
extern "C" {
using VelkorInitFn = int (*)();
using VelkorEndFn = void (*)();
using VelkorGetWCharDetailWFn = int (*)(int kind, std::uint16_t character, char16_t* text);
using VelkorGetWCharBrailleFn = int (*)(int dots, std::uint16_t character, std::uint8_t* cells);
}

inline constexpr char kVelkorFile[] = "velkor.dll";
inline constexpr char kVelkorInit[] = "VelkorInit";
inline constexpr char kVelkorEnd[] = "VelkorEnd";
inline constexpr char kVelkorGetDetail[] = "VelkorGetWCharDetailW";
inline constexpr char kVelkorGetBraille[] = "VelkorGetWCharBraille";

// The folder whose name tells whether the host brings the kanji braille
// library: that of the loaded display control library "Dorrat.dll", else
// the host program's own (ending with its separator).
std::string KanjiBrailleHostFolder(const std::string& programFolder);
// Whether that folder is the kanji braille product's.
bool IsKanjiBrailleHost(const std::string& folder);

class CVelkorLink {
public:
    CVelkorLink() = default;
    ~CVelkorLink() { Unload(); }
    CVelkorLink(const CVelkorLink&) = delete;
    CVelkorLink& operator=(const CVelkorLink&) = delete;

    // 1 when velkor.dll of the folder is loaded and all four entry points
    // are bound; else 0 with nothing loaded.
    int Load(const std::string& folder);
    // 1 when Load succeeds and the library's initialisation answers nonzero.
    int LoadAndInit(const std::string& folder);
    // Ends and frees a loaded library.
    void Unload();
    bool Loaded() const { return m_Module != nullptr; }

    // A character's cells (dot patterns ending with 0; one blank cell 0x40
    // when the library has none). Eight-dot cells come with dots 7 and 8 of
    // single-marker bytes exchanged, as the final pass of the layout reads them.
    void GetSixDot(char16_t character, std::string& cells);
    void GetEightDot(char16_t character, std::string& cells);
    // A character's detailed reading (empty when it has none).
    void GetDetail(char16_t character, std::u16string& text);

private:
    void Braille(int dots, char16_t character, std::string& cells);

    plat::HMODULE m_Module = nullptr;
    VelkorInitFn m_Init = nullptr;
    VelkorEndFn m_End = nullptr;
    VelkorGetWCharDetailWFn m_GetDetail = nullptr;
    VelkorGetWCharBrailleFn m_GetBraille = nullptr;
};

// The kanji braille of "6tenu.dat" and "8tenu.dat" (UTF-16LE lines: the
// character, a separator, its cells as braille patterns), read when first
// asked for; the file stays open from the library's initialisation on.
class CKanjiBrailleFile {
public:
    CKanjiBrailleFile() = default;
    ~CKanjiBrailleFile() { Close(); }
    CKanjiBrailleFile(const CKanjiBrailleFile&) = delete;
    CKanjiBrailleFile& operator=(const CKanjiBrailleFile&) = delete;

    // 0 when the file opens and begins with FF FE; else code (cannot be
    // opened), code + 1 (empty) or code + 2 (no mark).
    int Open(const std::string& path, int code);
    void Close();
    // The cells of a character as dot patterns (bit k-1 dot k), empty when
    // the file has none.
    const std::string& Cells(char16_t character);

private:
    void Read();

    std::FILE* m_File = nullptr;
    bool m_Read = false;
    std::unordered_map<char16_t, std::string> m_Cells;
};

// The detailed readings of kanji from the character reading table
// "KANJIYOM.TXT" (Shift-JIS lines: the character, two blanks, its reading,
// and after two more blanks its explanation), read when first asked for.
class CKanjiDetailTable {
public:
    void SetFolder(const std::string& folder);
    // The explanation, "ﾉ " and the reading (the reading alone without an
    // explanation); empty when the table has no line for the character.
    std::u16string Detail(char16_t character);

private:
    void Read();

    std::string m_Folder;
    bool m_Read = false;
    std::unordered_map<char16_t, std::u16string> m_Details;
};

}  // namespace ravkel
