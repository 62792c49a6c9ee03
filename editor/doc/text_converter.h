// The text conversion a document buffer shows and writes its lines with:
// kana-to-braille through the string converter, cell-to-kana through the
// chord translator, whose mode word is saved and put back around each run.
#pragma once

#include <memory>

#include "editor/doc/br_str.h"
#include "editor/doc/buffer_services.h"
#include "editor/doc/key_translator.h"

class CTextConverter : public TenjiTextConverter {
public:
    // Works with the application's converter and translator, which must
    // outlive it.
    CTextConverter(CBrStr* brStr, CBrailleKeyTranslator* translator);
    ~CTextConverter() override;

    // A converter with its own tables, loaded from the program folder; null
    // when they cannot be loaded. Fits CTenjiBuffer::SetConverterFactory.
    static TenjiTextConverter* Create();

    bool KanaToBraille(std::string_view text, std::string* cells) override;
    bool KanaToBrailleWithRules(std::string_view text, std::string* cells) override;
    std::string NabccTable() const override;
    void BeginCellToKana(bool englishLetters) override;
    std::string CellToKana(BYTE cell) override;
    void EndCellToKana() override;

    CBrStr* BrStr() const { return m_pBrStr; }
    CBrailleKeyTranslator* Translator() const { return m_pTranslator; }

private:
    CTextConverter() = default;

    CBrStr* m_pBrStr = nullptr;
    CBrailleKeyTranslator* m_pTranslator = nullptr;
    std::unique_ptr<CBrStr> m_OwnBrStr;
    std::unique_ptr<CBrailleKeyTranslator> m_OwnTranslator;
    DWORD m_SavedMode = 0;
    BYTE m_SavedFlags = 0;
    bool m_InRun = false;
};
