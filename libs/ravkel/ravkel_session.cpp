// The library's process-wide conversion state: its data files, the ready
// flag and the reading buffer handed back to callers.
#include "libs/ravkel/ravkel_session.h"

#include <cstring>

#include "libs/ravkel/braille_layout.h"
#include "libs/ravkel/char_tables.h"
#include "libs/ravkel/english_contraction.h"
#include "platform/core/files.h"

namespace ravkel {

int CRavkelSession::OpenKanjiBrailleFile(const std::string& folder, const char* name,
                                         std::FILE*& file, int code) {
    file = std::fopen(plat::JoinPath(folder, name).c_str(), "rb");
    if (!file) return code;
    unsigned char mark[2];
    std::size_t n = std::fread(mark, 1, 2, file);
    if (n == 2 && mark[0] == 0xFF && mark[1] == 0xFE) return 0;
    std::fclose(file);
    file = nullptr;
    return n == 0 ? code + 1 : code + 2;
}

int CRavkelSession::Init(const std::string& libraryFolder, const std::string& hostFolder) {
    Close();
    // A host in the kanji braille product's folder brings its own kanji
    // braille library, which is not part of this system: it cannot be used.
    if (hostFolder.find("Quillmere") != std::string::npos) return 26;
    if (int rc = OpenKanjiBrailleFile(libraryFolder, "6tenu.dat", m_SixDot, 15)) return rc;
    if (int rc = OpenKanjiBrailleFile(libraryFolder, "8tenu.dat", m_EightDot, 18)) {
        std::fclose(m_SixDot);
        m_SixDot = nullptr;
        return rc;
    }
    std::FILE* f = std::fopen(plat::JoinPath(libraryFolder, "btf.dat").c_str(), "rb");
    if (!f) return 21;
    std::size_t n = std::fread(m_BrailleTable, 1, kBrailleTableSize, f);
    std::fclose(f);
    if (n < kBrailleTableSize) return 22;
    if (int rc = m_Engine.LoadDictionaries(libraryFolder)) return rc;
    m_Ready = true;
    return 0;
}

void CRavkelSession::Close() {
    m_Ready = false;
    m_Engine.CloseDictionaries();
    if (m_SixDot) std::fclose(m_SixDot);
    if (m_EightDot) std::fclose(m_EightDot);
    m_SixDot = m_EightDot = nullptr;
}

int CRavkelSession::KanjiToKana(RavkelParams* params) {
    if (!m_Ready) return 1;
    if (params->pCells) params->pCells[0] = params->pCells[1] = 0;
    if (params->pPositions) params->pPositions[0] = params->pPositions[1] = 0;
    // The caller's text is read through a copy: normalising it in place
    // would write into a buffer the caller may hold read-only.
    std::u16string text;
    if (params->pszText) text = params->pszText;
    std::int32_t* opts = params->nReserved32;
    const int englishMode = opts[0];
    bool kanjiMode = params->nMode == 1 || params->nMode == 2;
    bool detail = (opts[2] & 3) != 0 && !kanjiMode;
    BrailleOptions options;
    options.tabBlanks = opts[1];
    options.englishMode = englishMode >= 1 && englishMode <= 4 ? englishMode : 0;
    if (detail) {
        // The detailed reading, with braille like the other modes.
        MakeDetailReading(text, m_Reading, m_Map);
        if (m_Reading.size() >= kReadingUnits) {
            m_Reading.resize(kReadingUnits - 1);
            m_Map.resize(kReadingUnits - 1);
        }
    } else {
        NormalizeRadicals(text);
        m_Engine.ReadText(text, m_Reading, m_Map, kReadingUnits);
        if (englishMode == 1) {
            std::u16string contracted, contractedMap;
            ContractEnglishWords(m_Reading, m_Map, contracted, contractedMap);
            // Indicators make the reading longer; it stays inside its buffer.
            if (contracted.size() >= kReadingUnits) {
                contracted.resize(kReadingUnits - 1);
                contractedMap.resize(kReadingUnits - 1);
            }
            m_Reading.swap(contracted);
            m_Map.swap(contractedMap);
            options.englishReading = IsEnglishReading(m_Reading.c_str());
        }
        if (params->nMode == kRavkelReadingOnly) {
            params->pszReading = m_Reading.c_str();
            return 0;
        }
    }
    // Braille: kana braille made from the reading, also for the kanji
    // braille modes, whose kanji braille library is not available here.
    bool wrap = opts[3] != 0 && !kanjiMode && englishMode != 4;
    options.caret = params->nReserved12[0] & 0xFFFF;
    options.rangeStart = params->nReserved12[1] & 0xFFFF;
    options.rangeEnd = params->nReserved12[2] & 0xFFFF;
    CBrailleLayout layout(m_Cells, m_Sources, params->nLineCells, wrap, text, (opts[4] & 1) != 0);
    GenerateKanaBraille(m_Reading, m_Map, m_BrailleTable, options, layout);
    if (layout.Full()) return 2;
    opts[5] = layout.Finish(params->nMode == 2);
    // With a caret: its line, where the next line starts (0xFFFF when the
    // text ended on it) and the last cell's source of the completed line.
    opts[6] = options.caret ? layout.Line() : 0;
    opts[7] = options.caret ? (layout.CaretLineDone() ? layout.NextLineSource() : 0xFFFF) : 0;
    opts[8] = options.caret ? layout.LastLineSource() : 0;
    if (params->pCells) std::memcpy(params->pCells, m_Cells, sizeof m_Cells);
    if (params->pPositions) std::memcpy(params->pPositions, m_Sources, sizeof m_Sources);
    return 0;
}

}  // namespace ravkel
