// The library's application object: its data files, the reading engine,
// the kanji braille link, the ready flag and the reading buffer handed back
// to callers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "libs/ravkel/ravkel_exports.h"
#include "libs/ravkel/reading_engine.h"
#include "libs/ravkel/velkor_link.h"

namespace ravkel {

constexpr std::size_t kReadingUnits = 9600;  // reading buffer, terminator included
constexpr std::size_t kBrailleTableSize = 3015;

class CRavkelApp {
public:
    CRavkelApp() = default;
    ~CRavkelApp() { Close(); }
    CRavkelApp(const CRavkelApp&) = delete;
    CRavkelApp& operator=(const CRavkelApp&) = delete;

    // Opens the data of the library's folder. The folder of the loaded
    // display control library, or else programFolder (the host program's),
    // tells whether the host brings the kanji braille library, which is then
    // loaded from there. 0 when ready, else the failure's code.
    int Init(const std::string& libraryFolder, const std::string& programFolder);
    // 0, or 1 when not ready.
    int KanjiToKana(RavkelParams* params);
    void Close();

    bool Ready() const { return m_Ready; }

    // The cells of a character in kanji braille, from the kanji braille
    // library when the host brings it, else from the kanji braille files.
    std::string KanjiCells(char16_t character, bool eightDot);
    // A kanji's detailed reading, from the same sources.
    std::u16string KanjiDetail(char16_t character);

private:
    CReadingEngine m_Engine;
    bool m_Ready = false;
    CVelkorLink m_Velkor;
    CKanjiBrailleFile m_SixDot, m_EightDot;
    CKanjiDetailTable m_Details;
    unsigned char m_BrailleTable[kBrailleTableSize] = {};
    std::u16string m_Reading, m_Map;
    std::uint16_t m_Cells[kRavkelOutputSize / 2] = {};
    std::uint16_t m_Sources[kRavkelOutputSize / 2] = {};
};

}  // namespace ravkel
