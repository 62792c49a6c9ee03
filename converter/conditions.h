// The conditions of a conversion: the 136-byte record that carries them, the
// file "lom.prm" that keeps one record for every pair of source and
// destination families, and the choice of condition dialog for a pair with
// the values moved between record and dialog. The dialogs themselves belong
// to the program; it runs them behind ConditionDialogs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "libs/fensil/braille_settings.h"

namespace lom {

// The record, little-endian in the file; offsets are those of the file. The
// conversion settings handed whole to the libraries lie at 16-119; the
// converter keeps layout values of its own in slots of it the libraries do
// not read (see the accessors).
struct ConversionConditions {
    std::int32_t result = 0;         // +0 error code of SelectConditions; stored 0
    std::uint16_t keep = 0;          // +4 no dialog was shown: do not store; stored 0
    std::uint16_t blockCount = 0;    // +6 Braille Lite destinations: 4096-byte blocks; stored 0
    std::int32_t firstPage = 0;      // +8 first source page, 0 from the first; stored 0
    std::int32_t lastPage = 0;       // +12 last source page, 0 to the end; stored 0
    BrailleSettings settings;        // +16
    std::int32_t foldFace = 0;       // +120 0 none, 1 every face, 2 odd, 3 even
    std::uint8_t foldRows[10] = {};  // +124 ascending rows, rest 0
    std::uint16_t reserved = 0;      // +134

    // Destination layout and options, by their file offsets.
    std::int32_t& Cells() { return settings.nLineCells; }                 // +16
    std::int32_t& Lines() { return settings.nReserved4[0]; }              // +20
    std::int32_t& SourcePageNumbers() { return settings.nReserved4[1]; }  // +24
    std::int32_t& SourceCells() { return settings.nReserved4[3]; }        // +32
    std::int32_t& SourceLines() { return settings.nReserved4[4]; }        // +36
    std::int32_t& InputForm() { return settings.nInputForm; }             // +44
    std::int32_t& PageNumbers() { return settings.nReserved32[0]; }       // +48
    std::int32_t& FirstPageNumber() { return settings.nReserved32[1]; }   // +52
    std::int32_t& PageKind() { return settings.nReserved32[5]; }          // +68
    std::int32_t& English() { return settings.nEnglishMode; }             // +72
    std::int32_t& BrailleKind() { return settings.nBrailleKind; }         // +76
    std::int32_t& CharForm() { return settings.nDisplayChars; }           // +80
    std::int32_t& StartLanguage() { return settings.nStartLanguage; }     // +88
    std::int32_t& Alnum() { return settings.nAlnumWidth; }                // +92
};

constexpr std::size_t kConditionsSize = 136;
static_assert(sizeof(ConversionConditions) == kConditionsSize, "the record is 136 bytes");
static_assert(offsetof(ConversionConditions, settings) == 16 &&
                  offsetof(ConversionConditions, foldFace) == 120 &&
                  offsetof(ConversionConditions, foldRows) == 124 &&
                  offsetof(ConversionConditions, reserved) == 134,
              "the record's fields lie at their file offsets");

// The record in its file form and back.
void WriteConditions(const ConversionConditions& record, std::uint8_t* bytes);  // 136 bytes
ConversionConditions ReadConditions(const std::uint8_t* bytes);

// ---- "lom.prm" ------------------------------------------------------------------

constexpr std::size_t kConditionsFileSize = 2752;  // header and four records of five slots

// The path of "lom.prm" in the converter's folder under the data folder.
std::string ConditionsFilePath();

// With `testOnly` nonzero: 1 when the file exists as a file, else 0, writing
// nothing. Otherwise writes a new file (header, four zero records), replacing
// an old one only once the new one is complete; 1 on success.
int CreateConditionsFile(int testOnly);

// Fill the record of the pair from the file, creating the file when it is
// missing; the first 16 bytes come back zero. A file that is not the
// converter's own (another tag, version, slot size or record table) is
// neither used nor written into: the record stays as the caller prepared it.
void LoadConditions(int sourceIndex, int destIndex, ConversionConditions* record);
// Write the record into its pair's slot (its first 16 bytes stored as zero),
// the other slots unchanged, creating the file when it is missing; the file
// is replaced only once rewritten whole.
void StoreConditions(int sourceIndex, int destIndex, const ConversionConditions* record);

// ---- Condition dialogs --------------------------------------------------------------
//
// The members of the four dialogs, as SelectConditions fills them and reads
// them back. Radio members hold the index of the chosen button.

// Braille document to braille document or braille text (dialog 140).
struct Brl2BrlMembers {
    int rangeOnly = 0;
    std::uint8_t foldRows[10] = {};
    int pageKind = 0;     // 0 physical pages, 1 braille pages
    int pageNumbers = 0;  // 0 on, 1 off
    int foldFace = 0;
    int cells = 0;
    int lines = 0;
    std::string lastPageText;
    std::string firstPageText;
    std::string foldRowsText;
};

// Braille or kanji-kana text to kana text (dialog 141).
struct Brl2KanaMembers {
    int hideEnglish = 0;
    int hideRange = 0;
    std::string lastPageText;
    std::string firstPageText;
    int pageKind = 0;
    int english = 0;  // 0 grade 1, 1 grade 2, 2 computer braille
    int startLanguage = 0;
    int kanaForm = 0;  // 0 half-width, 1 katakana, 2 hiragana
    int alnum = 0;
};

// Braille or kana text to kanji-kana text, kana or kanji-kana text to braille
// text (dialog 161).
struct Brl2KanjiMembers {
    int ujbccAvailable = 0;
    int hideRange = 0;
    int sourceIndex = -1;
    int destMark = -1;  // 0 kanji-kana text, 15 braille text
    std::string lastPageText;
    std::string firstPageText;
    int pageKind = 0;
    int brailleKind = 0;
    int alnum = 0;
    int english = 0;
    int startLanguage = 0;
};

// Text to braille document, and the layout of a formatted NABCC source
// (dialog 147).
struct NoBrl2BrlMembers {
    int sourceLayout = 0;
    int kindMode = 0;  // 0 no kind, 1 without eight-dot kanji, 2 with it
    int layoutOnly = 0;
    int display = 0;
    std::uint8_t foldRows[10] = {};
    int cells = 0;
    int lines = 0;
    int firstPageNumber = 1;
    int pageNumbers = 0;  // 0 on, 1 off
    int foldFace = 0;
    std::string foldRowsText;
    int english = 0;
    int startLanguage = 0;
    int displayChars = 0;
    int brailleKind = 0;
};

// Runs the dialogs modally: true when the user ended it with OK. The program
// gives its dialogs; tests script them.
class ConditionDialogs {
  public:
    virtual ~ConditionDialogs() = default;
    virtual bool RunBrl2Brl(Brl2BrlMembers& members) = 0;
    virtual bool RunBrl2Kana(Brl2KanaMembers& members) = 0;
    virtual bool RunBrl2Kanji(Brl2KanjiMembers& members) = 0;
    virtual bool RunNoBrl2Brl(NoBrl2BrlMembers& members) = 0;
    // Whether the installed braille-to-kana library reads UJBCC braille.
    virtual bool UjbccAvailable() = 0;
};

// Result codes SelectConditions writes into the record's first field.
enum ConditionsError {
    kCondNoFiles = 1,
    kCondNoFamily = 2,
    kCondBadSource = 3,
    kCondBadDestBrailleDoc = 4,
    kCondBadDestBrailleText = 5,
    kCondKanaToKana = 6,
    kCondBadDestKanaText = 7,
    kCondKanjiToKanji = 8,
    kCondBadDestKanjiText = 9,
};

// Chooses, fills and runs the dialog for the pair, working on a copy of the
// record that goes back only when the dialog ends with OK. 0 when the user
// cancelled a dialog (the record unchanged), else 1 (an error code may be in
// the record's result field; the keep flag says no dialog was shown).
int SelectConditions(int fileCount, int sourceIndex, int destIndex, ConversionConditions* record,
                     ConditionDialogs& dialogs);

// ---- Checks of the dialogs' OK --------------------------------------------------------

// What a check found wrong: the message, the field (edit id) to focus and
// the byte range to select there.
struct FieldError {
    bool ok = true;
    std::string message;
    int field = 0;
    int selStart = 0;
    int selEnd = 0;
};

constexpr int kFirstPageEdit = 1026;
constexpr int kLastPageEdit = 1027;
constexpr int kFoldRowsEdit = 1036;

// The page range texts: digits only, a nonzero last page not before the
// first. An empty last page passes.
FieldError CheckPageRange(const std::string& firstText, const std::string& lastText);

// The fold rows text, split at "," into at most ten rows, each checked whole
// before it is kept in a byte: digits only, not 0, below the lines per page,
// not at the top of a page (above 1, above 2 with page numbers), ascending
// and never on consecutive rows. On success `rows` receives them, zero-filled.
FieldError ParseFoldRows(const std::string& text, int linesPerPage, bool pageNumbers,
                         std::uint8_t rows[10]);

// The fold rows as the dialogs show them: decimals joined by ",", up to the
// first 0 and at most ten.
std::string FoldRowsText(const std::uint8_t rows[10]);

// A page text as the record takes it: its number, 0 for an empty or negative one.
int PageNumberOfText(const std::string& text);

}  // namespace lom
