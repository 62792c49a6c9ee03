// The library's process-wide conversion state: its data files, the ready
// flag and the reading buffer handed back to callers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "libs/ravkel/ravkel_exports.h"
#include "libs/ravkel/reading_engine.h"

namespace ravkel {

constexpr std::size_t kReadingUnits = 9600;  // reading buffer, terminator included
constexpr std::size_t kBrailleTableSize = 3015;

class CRavkelSession {
public:
    CRavkelSession() = default;
    ~CRavkelSession() { Close(); }
    CRavkelSession(const CRavkelSession&) = delete;
    CRavkelSession& operator=(const CRavkelSession&) = delete;

    // Opens the data of the library's folder; hostFolder is the folder of
    // the program that loaded it. 0 when ready, else the failure's code.
    int Init(const std::string& libraryFolder, const std::string& hostFolder);
    // 0, or 1 when not ready.
    int KanjiToKana(RavkelParams* params);
    void Close();

    bool Ready() const { return m_Ready; }

private:
    int OpenKanjiBrailleFile(const std::string& folder, const char* name, std::FILE*& file,
                             int code);

    CReadingEngine m_Engine;
    bool m_Ready = false;
    std::FILE* m_SixDot = nullptr;
    std::FILE* m_EightDot = nullptr;
    unsigned char m_BrailleTable[kBrailleTableSize] = {};
    std::u16string m_Reading, m_Map;
    std::uint16_t m_Cells[kRavkelOutputSize / 2] = {};
    std::uint16_t m_Sources[kRavkelOutputSize / 2] = {};
};

}  // namespace ravkel
