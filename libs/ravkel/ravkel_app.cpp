// The library's application object: its data files, the reading engine,
// the kanji braille link, the ready flag and the reading buffer handed back
// to callers.
#include "libs/ravkel/ravkel_app.h"

#include <cstring>

#include "libs/ravkel/braille_layout.h"
#include "libs/ravkel/char_tables.h"
#include "libs/ravkel/english_contraction.h"
#include "platform/core/files.h"

namespace ravkel {

int CRavkelApp::Init(const std::string& libraryFolder, const std::string& programFolder) {
    Close();
    m_Details.SetFolder(libraryFolder);
    // The display control library's folder when it is loaded, else the program's.
    const std::string hostFolder = KanjiBrailleHostFolder(programFolder);
    if (IsKanjiBrailleHost(hostFolder)) {
        // The host brings the kanji braille library in its folder.
        if (!m_Velkor.LoadAndInit(hostFolder)) {
            m_Velkor.Unload();
            return 26;
        }
    } else {
        if (int rc = m_SixDot.Open(plat::JoinPath(libraryFolder, "6tenu.dat"), 15)) return rc;
        if (int rc = m_EightDot.Open(plat::JoinPath(libraryFolder, "8tenu.dat"), 18)) {
            m_SixDot.Close();
            return rc;
        }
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

void CRavkelApp::Close() {
    m_Ready = false;
    m_Engine.CloseDictionaries();
    m_SixDot.Close();
    m_EightDot.Close();
    m_Velkor.Unload();
}

std::string CRavkelApp::KanjiCells(char16_t character, bool eightDot) {
    std::string cells;
    if (m_Velkor.Loaded()) {
        if (eightDot) m_Velkor.GetEightDot(character, cells);
        else m_Velkor.GetSixDot(character, cells);
        return cells;
    }
    cells = (eightDot ? m_EightDot : m_SixDot).Cells(character);
    if (cells.empty()) return std::string(1, static_cast<char>(kBlankCell));
    // The eight-dot file marks a kanji's first cell with dot 7 and its last
    // with dot 8 in the order the final pass reads; a row that lacks them
    // gets them.
    if (eightDot && character >= 0x4E00 && character <= 0xFAFF) {
        cells.front() = static_cast<char>(cells.front() | 0x40);
        cells.back() = static_cast<char>(cells.back() | 0x80);
    }
    return cells;
}

std::u16string CRavkelApp::KanjiDetail(char16_t character) {
    if (m_Velkor.Loaded()) {
        std::u16string text;
        m_Velkor.GetDetail(character, text);
        return text;
    }
    return m_Details.Detail(character);
}

int CRavkelApp::KanjiToKana(RavkelParams* params) {
    if (!m_Ready) return 1;
    if (params->cells) params->cells[0] = params->cells[1] = 0;
    if (params->cellSources) params->cellSources[0] = params->cellSources[1] = 0;
    // The caller's text is read through a copy: normalising it in place
    // would write into a buffer the caller may hold read-only.
    std::u16string text;
    if (params->text) text = params->text;
    const int englishMode = params->englishMode;
    bool kanjiMode = params->mode == 1 || params->mode == 2;
    bool detail = (params->detailReading & 3) != 0 && !kanjiMode;
    BrailleOptions options;
    options.tabBlanks = params->tabBlanks;
    options.englishMode = englishMode >= 1 && englishMode <= 4 ? englishMode : 0;
    std::u16string origins;
    if (kanjiMode) {
        // Kanji braille: the text itself, each kanji by its own cells.
        MakeKanjiSource(text, m_Reading, m_Map, origins);
        if (m_Reading.size() >= kReadingUnits) {
            m_Reading.resize(kReadingUnits - 1);
            m_Map.resize(kReadingUnits - 1);
            origins.resize(kReadingUnits - 1);
        }
        options.kanjiMode = true;
        options.eightDot = params->mode == 2;
        options.detail = (params->detailReading & 3) != 0;
        options.origins = &origins;
        options.kanjiCells = [this, eightDot = options.eightDot](char16_t c) { return KanjiCells(c, eightDot); };
    } else if (detail) {
        // The detailed reading, with braille like the other modes.
        MakeDetailReading(text, m_Reading, m_Map, [this](char16_t c) { return KanjiDetail(c); });
        options.detailSource = true;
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
        if (params->mode == kRavkelReadingOnly) {
            params->reading = m_Reading.c_str();
            return 0;
        }
    }
    // Braille of the reading, the detailed reading or the text itself.
    bool wrap = params->wrapAtBlanks != 0 && !kanjiMode && englishMode != 4;
    options.indent = (params->indentContinuation & 1) != 0;
    options.caret = params->caretSource & 0xFFFF;
    options.rangeStart = params->rangeStart & 0xFFFF;
    options.rangeEnd = params->rangeEnd & 0xFFFF;
    CBrailleLayout layout(m_Cells, m_Sources, params->lineWidth, wrap, text,
                          (params->indentContinuation & 1) != 0);
    GenerateKanaBraille(m_Reading, m_Map, m_BrailleTable, options, layout);
    if (layout.Full()) return 2;
    params->linesUsed = layout.Finish(params->mode == 2);
    // With a caret: its line, where the next line starts (0xFFFF when the
    // text ended on it) and the last cell's source of the completed line.
    params->caretLine = options.caret ? layout.Line() : 0;
    params->nextLineSource =
        options.caret ? (layout.CaretLineDone() ? layout.NextLineSource() : 0xFFFF) : 0;
    params->caretLineLastSource = options.caret ? layout.LastLineSource() : 0;
    if (params->cells) std::memcpy(params->cells, m_Cells, sizeof m_Cells);
    if (params->cellSources) std::memcpy(params->cellSources, m_Sources, sizeof m_Sources);
    return 0;
}

}  // namespace ravkel
