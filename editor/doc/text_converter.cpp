/*
 * Converts kana text to braille through a CBrStr and single cells to kana through a
 * CBrailleKeyTranslator, which the object either borrows or owns. Cells are converted in a run:
 * the begin call saves the translator's mode word and flags and sets its own, each cell then goes
 * through the translator, and the end call puts the saved bits back. Text conversion needs no run.
 */
#include "editor/doc/text_converter.h"

#include <new>

#include "editor/doc/fmt_codec.h"
#include "editor/doc/kana_conv.h"
#include "editor/doc/key_tables.h"

namespace {

// Bits of the mode word a cell-to-kana run for the display sets; the rest of
// the word belongs to whoever is typing and stays as it is.
constexpr DWORD kRunBits =
    tenji_mode::kCharKindMask | tenji_mode::kStateMask | tenji_mode::kLatinOption | tenji_mode::kLatinByCommand;

}  // namespace

CTextConverter::CTextConverter(CBrStr* brStr, CBrailleKeyTranslator* translator)
    : m_pBrStr(brStr), m_pTranslator(translator) {}

CTextConverter::~CTextConverter() {
    // A borrowed translator outlives this object, so an open run must be closed here or its mode
    // bits would stay set.
    if (m_InRun) EndCellToKana();
}

TenjiTextConverter* CTextConverter::Create() {
    std::unique_ptr<CTextConverter> converter(new (std::nothrow) CTextConverter);
    if (!converter) return nullptr;
    converter->m_OwnBrStr.reset(new (std::nothrow) CBrStr);
    converter->m_OwnTranslator.reset(new (std::nothrow) CBrailleKeyTranslator);
    if (!converter->m_OwnBrStr || !converter->m_OwnTranslator) return nullptr;
    if (!converter->m_OwnBrStr->Init() || !converter->m_OwnTranslator->Init()) return nullptr;
    // The working pointers are set once both tables have loaded; on an earlier return the
    // unique_ptr frees everything.
    converter->m_pBrStr = converter->m_OwnBrStr.get();
    converter->m_pTranslator = converter->m_OwnTranslator.get();
    return converter.release();
}

bool CTextConverter::KanaToBraille(std::string_view text, std::string* cells) {
    if (!m_pBrStr || !m_pBrStr->HasTables() || !cells) return false;
    m_pBrStr->KanaToBraille(text, *cells, 0, 0);
    return true;
}

bool CTextConverter::KanaToBrailleWithRules(std::string_view text, std::string* cells) {
    if (!m_pBrStr || !m_pBrStr->HasTables() || !cells) return false;
    m_pBrStr->KanaToBraille(text, *cells, 1, 0);
    return true;
}

std::string CTextConverter::NabccTable() const {
    return m_pBrStr ? NabccTableOf(*m_pBrStr) : std::string();
}

void CTextConverter::BeginCellToKana(bool englishLetters) {
    if (!m_pTranslator) return;
    // Closing an open run first keeps its display mode from being saved as the typing mode.
    if (m_InRun) EndCellToKana();
    DWORD& mode = m_pTranslator->m_Mode;
    m_SavedMode = mode;
    m_SavedFlags = m_pTranslator->ConversionFlags();
    m_InRun = true;
    DWORD run = tenji_mode::kKindKanaBraille;
    BYTE flags = m_SavedFlags & static_cast<BYTE>(~kana_flag::kQuote);
    if (englishLetters) {
        run |= static_cast<DWORD>(kana_state::kLatin) << tenji_mode::kStateShift;
        run |= tenji_mode::kLatinOption;
        flags |= kana_flag::kQuote;
    }
    mode = (mode & ~kRunBits) | run;
    m_pTranslator->SetConversionFlags(flags);
}

std::string CTextConverter::CellToKana(BYTE cell) {
    if (!m_pTranslator) return {};
    char out[32] = {};
    m_pTranslator->CellToKana(cell, out);
    out[sizeof out - 1] = 0;
    return out;
}

void CTextConverter::EndCellToKana() {
    if (!m_pTranslator || !m_InRun) return;
    DWORD& mode = m_pTranslator->m_Mode;
    mode = (mode & ~kRunBits) | (m_SavedMode & kRunBits);
    // Of the flags only kQuote returns to its saved state; changes to others during the run stay.
    BYTE flags = m_pTranslator->ConversionFlags() & static_cast<BYTE>(~kana_flag::kQuote);
    m_pTranslator->SetConversionFlags(flags | (m_SavedFlags & kana_flag::kQuote));
    m_InRun = false;
}
