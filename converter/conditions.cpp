/*
 * Keeps the settings of a conversion between runs and lets the user choose them before one.
 * LoadConditions and StoreConditions move a record between memory and its slot in the settings
 * file, found by the source and destination families. SelectConditions takes such a record, copies
 * it, fills the dialog that fits the pair, and writes the answers back when the user accepts. The
 * helpers between them translate stored codes into button indexes and back, since the two use
 * different numbers. The checks at the end judge the page range and fold row texts and report the
 * part of the text to select. The record is the state these steps share, and a load belongs before
 * a selection, a store after it.
 */
#include "converter/conditions.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "converter/lom_formats.h"
#include "converter/work_files.h"
#include "platform/core/bytes.h"
#include "platform/core/files.h"

namespace lom {

namespace {

// The first two bytes of the file. ReadOwnFile compares both, so a new value here makes existing
// files count as foreign, and they are then neither read nor written.
constexpr std::uint8_t kFileTag = 0x1A;
constexpr std::uint8_t kFileVersion = 1;
constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kSlotsPerRecord = 5;
constexpr std::size_t kRecordSize = kSlotsPerRecord * kConditionsSize;  // 680
// Each offset is the one before plus 680: 32, 712, 1392, 2072, and a further 680 gives the file
// size of 2752. The table is also written into the header, where ReadOwnFile expects exactly these
// values.
constexpr std::uint32_t kRecordOffsets[4] = {32, 712, 1392, 2072};
static_assert(kHeaderSize + 4 * kRecordSize == kConditionsFileSize, "header and four records");

// Bytes 2-3 and 24-31 of the header stay zero: the slot size takes 4-7 and the four offsets take
// 8-23. The slots are zero as well, so a pair that was never stored loads a zero cell count, which
// FillDefaults takes as a layout not yet chosen.
std::string NewFileImage() {
    std::string file(kConditionsFileSize, '\0');
    auto* b = reinterpret_cast<std::uint8_t*>(file.data());
    b[0] = kFileTag;
    b[1] = kFileVersion;
    plat::PutU32(b + 4, kConditionsSize);
    for (int i = 0; i < 4; ++i) plat::PutU32(b + 8 + 4 * i, kRecordOffsets[i]);
    return file;
}

// The file's bytes when it is the converter's own: its tag, version and slot
// size, and exactly the record table a new file has. A table that points
// elsewhere would have the converter read and write at offsets an outside
// file chose, so such a file is left alone.
std::optional<std::string> ReadOwnFile() {
    std::optional<std::string> file = plat::ReadFile(ConditionsFilePath());
    // The size is tested before any byte is looked at, so the header reads and the slot access of
    // the callers stay inside the string. A longer file passes, and its extra bytes survive when
    // StoreConditions writes the string back.
    if (!file || file->size() < kConditionsFileSize) return std::nullopt;
    const auto* b = reinterpret_cast<const std::uint8_t*>(file->data());
    if (b[0] != kFileTag || b[1] != kFileVersion || plat::GetU32(b + 4) != kConditionsSize)
        return std::nullopt;
    // Once the table matches, the constants in kRecordOffsets can stand in for the file's own
    // offsets, and that is what SlotOffset uses.
    for (int i = 0; i < 4; ++i)
        if (plat::GetU32(b + 8 + 4 * i) != kRecordOffsets[i]) return std::nullopt;
    return file;
}

// Source family 1 to destination family 2 gives 712 + 2 * 136 = 984. There is no range check here:
// the source must be 0 to 3 and the destination 0 to 4, and the callers turn away negative
// families first.
std::size_t SlotOffset(int sourceFamily, int destFamily) {
    return kRecordOffsets[sourceFamily] + kConditionsSize * static_cast<std::size_t>(destFamily);
}

// Result code, keep flag, block count and page range belong to one run.
void ClearRunFields(ConversionConditions& record) {
    // These five fields are the first 16 bytes of the record. Clearing them on both load and store
    // keeps a page range or an error code from passing into a later run.
    record.result = 0;
    record.keep = 0;
    record.blockCount = 0;
    record.firstPage = 0;
    record.lastPage = 0;
}

}  // namespace

// The buffer must hold 136 bytes. Clearing it first gives a fixed value to any byte of the
// settings block that WriteBrailleSettings might not set. The offsets must stay in step with
// ReadConditions and with the layout asserted in the header.
void WriteConditions(const ConversionConditions& r, std::uint8_t* b) {
    std::memset(b, 0, kConditionsSize);
    plat::PutU32(b + 0, static_cast<std::uint32_t>(r.result));
    plat::PutU16(b + 4, r.keep);
    plat::PutU16(b + 6, r.blockCount);
    plat::PutU32(b + 8, static_cast<std::uint32_t>(r.firstPage));
    plat::PutU32(b + 12, static_cast<std::uint32_t>(r.lastPage));
    WriteBrailleSettings(r.settings, b + 16);
    plat::PutU32(b + 120, static_cast<std::uint32_t>(r.foldFace));
    std::memcpy(b + 124, r.foldRows, sizeof r.foldRows);
    plat::PutU16(b + 134, r.reserved);
}

// The exact mirror of WriteConditions. It takes the bytes as they are and checks no value, so
// ranges are dealt with later, when a dialog is filled or a document is made.
ConversionConditions ReadConditions(const std::uint8_t* b) {
    ConversionConditions r;
    r.result = static_cast<std::int32_t>(plat::GetU32(b + 0));
    r.keep = plat::GetU16(b + 4);
    r.blockCount = plat::GetU16(b + 6);
    r.firstPage = static_cast<std::int32_t>(plat::GetU32(b + 8));
    r.lastPage = static_cast<std::int32_t>(plat::GetU32(b + 12));
    r.settings = ReadBrailleSettings(b + 16);
    r.foldFace = static_cast<std::int32_t>(plat::GetU32(b + 120));
    std::memcpy(r.foldRows, b + 124, sizeof r.foldRows);
    r.reserved = plat::GetU16(b + 134);
    return r;
}

std::string ConditionsFilePath() { return plat::JoinPath(LomFolder(), "lom.prm"); }

int CreateConditionsFile(int testOnly) {
    const std::string path = ConditionsFilePath();
    // A directory or other object of that name counts as absent, because the test asks for a
    // regular file.
    if (testOnly) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? 1 : 0;
    }
    // The folder has to be there before the file can be written into it. Failure of either step
    // gives 0.
    if (!EnsureLomFolder()) return 0;
    return plat::ReplaceFileWith(path, NewFileImage()) ? 1 : 0;
}

// Every early return leaves the record untouched, so a caller can put its own starting values
// there and keep them when nothing can be loaded.
void LoadConditions(int sourceIndex, int destIndex, ConversionConditions* record) {
    const int a = FormatFamily(sourceIndex), b = FormatFamily(destIndex);
    if (a < 0 || b < 0 || !record) return;
    // The probe comes first and a new file is written only when it finds none. An existing file
    // that is not the converter's own is therefore not overwritten here, but turned down by
    // ReadOwnFile below.
    if (!CreateConditionsFile(1) && !CreateConditionsFile(0)) return;
    std::optional<std::string> file = ReadOwnFile();
    if (!file) return;
    *record =
        ReadConditions(reinterpret_cast<const std::uint8_t*>(file->data()) + SlotOffset(a, b));
    ClearRunFields(*record);
}

// Reads the whole file, changes one slot of 136 bytes in memory and replaces the file with the
// result, so the other pairs keep their bytes. The keep flag is not consulted, only cleared in the
// stored copy: a caller that honours it has to decide before calling.
void StoreConditions(int sourceIndex, int destIndex, const ConversionConditions* record) {
    const int a = FormatFamily(sourceIndex), b = FormatFamily(destIndex);
    if (a < 0 || b < 0 || !record) return;
    if (!CreateConditionsFile(1) && !CreateConditionsFile(0)) return;
    std::optional<std::string> file = ReadOwnFile();
    if (!file) return;
    // The run fields are cleared in a copy, because the caller's record may still need its page
    // range for the conversion itself.
    ConversionConditions stored = *record;
    ClearRunFields(stored);
    WriteConditions(stored, reinterpret_cast<std::uint8_t*>(file->data()) + SlotOffset(a, b));
    plat::ReplaceFileWith(ConditionsFilePath(), *file);
}

// ---- Selecting the conditions ---------------------------------------------------------

namespace {

// The stored codes are not in button order: stored 0, 5 and 1 are buttons 0, 1 and 2. Any other
// stored value shows as button 0 and becomes 0 once the dialog is accepted.
int EnglishChoice(int stored) { return stored == 1 ? 2 : stored == 5 ? 1 : 0; }
// The inverse of EnglishChoice for buttons 0 to 2. The two must be changed together.
int EnglishStored(int choice) { return choice == 2 ? 1 : choice == 1 ? 5 : 0; }

// The character form field serves two purposes: 0 to 2 are the display characters of a braille
// document, 3 to 5 the forms of kana text. A stored 4 shows as button 1, while 0 to 3 all show as
// button 0. The callers add 3 again when they read the button back.
int TextFormChoice(int stored) { return std::max(stored, 3) - 3; }

// Page 0 means no limit and shows as an empty field. PageNumberOfText turns an empty field into 0
// again, so the value survives the round trip.
std::string PageText(int page) { return page != 0 ? std::to_string(page) : std::string(); }

// The page range fields, the same in the three dialogs that offer them.
template <typename Members>
void RangeToDialog(ConversionConditions& r, Members& d) {
    d.firstPageText = PageText(r.firstPage);
    d.lastPageText = PageText(r.lastPage);
    d.pageKind = r.PageKind();
}

// Counterpart of RangeToDialog, called only after the dialog was accepted. It works with any
// member struct that has the two page texts and the page kind.
template <typename Members>
void RangeFromDialog(const Members& d, ConversionConditions& r) {
    r.firstPage = PageNumberOfText(d.firstPageText);
    r.lastPage = PageNumberOfText(d.lastPageText);
    r.PageKind() = d.pageKind;
}

// Braille kind of a braille source as its dialog may show it.
int BrailleSourceKind(int stored, int sourceIndex, bool ujbcc) {
    // Kind 2 is valid only with one source format and kind 3 only when the library can read it. A
    // kind stored for another source of the same family therefore falls back to 0 instead of
    // selecting a button that does not apply.
    if (stored == 2 && sourceIndex == kIndexBm) return 2;
    if (stored == 3 && ujbcc) return 3;
    return stored > 1 ? 0 : stored;
}

// The cell count marks whether a layout was ever chosen. When it is not 0 nothing is touched, not
// even a line count of 0. For a braille document source the first page number is left as stored,
// since its layout dialog has no field for it.
void FillDefaults(ConversionConditions& r, bool brailleDocSource) {
    if (r.Cells() != 0) return;
    r.Cells() = 32;
    r.Lines() = 18;
    r.PageNumbers() = 1;
    if (!brailleDocSource) r.FirstPageNumber() = 1;
}

bool BrailleDest(int destIndex) { return destIndex == kIndexKq || destIndex == kIndexKq2; }

// The layout fields of the text-to-document dialog, both ways.
void LayoutToDialog(ConversionConditions& r, NoBrl2BrlMembers& d) {
    d.cells = r.Cells();
    d.lines = r.Lines();
    d.firstPageNumber = r.FirstPageNumber();
    // The record uses 1 for page numbers on, while the first button, index 0, means on. Any stored
    // value other than 1 shows as off and is written back as 0.
    d.pageNumbers = r.PageNumbers() == 1 ? 0 : 1;
    d.foldFace = r.foldFace;
    std::memcpy(d.foldRows, r.foldRows, sizeof d.foldRows);
}

// Undoes LayoutToDialog, including the swapped page number values. Call it only after the dialog
// returned true, so that a cancelled dialog leaves the fields as they were.
void LayoutFromDialog(const NoBrl2BrlMembers& d, ConversionConditions& r) {
    r.Cells() = d.cells;
    r.Lines() = d.lines;
    r.FirstPageNumber() = d.firstPageNumber;
    r.PageNumbers() = d.pageNumbers == 0 ? 1 : 0;
    r.foldFace = d.foldFace;
    std::memcpy(r.foldRows, d.foldRows, sizeof r.foldRows);
}

// Asks for the layout of the source, which has its own fields in the record apart from the
// destination's. It runs before the main dialog, and its answers go into the working copy, so
// cancelling the later dialog drops them too.
bool FormattedNabccSourceLayout(ConversionConditions& r, ConditionDialogs& dialogs) {
    NoBrl2BrlMembers d;
    d.sourceLayout = 1;
    // A source cell count of 0 means no source layout was stored yet. The dialog then starts at 32
    // cells by 18 lines with page numbers on.
    if (r.SourceCells() == 0) {
        d.cells = 32;
        d.lines = 18;
        d.pageNumbers = 0;
    } else {
        d.cells = r.SourceCells();
        d.lines = r.SourceLines();
        d.pageNumbers = r.SourcePageNumbers() == 1 ? 0 : 1;
    }
    if (!dialogs.RunNoBrl2Brl(d)) return false;
    r.SourceCells() = d.cells;
    r.SourceLines() = d.lines;
    r.SourcePageNumbers() = d.pageNumbers == 0 ? 1 : 0;
    return true;
}

// A braille source to kana text or kanji-kana text, with the page range
// offered for a braille document.
int BrailleToKana(ConversionConditions& r, ConditionDialogs& dialogs, bool withRange) {
    Brl2KanaMembers d;
    d.hideRange = withRange ? 0 : 1;
    // With the range hidden, the page fields are neither shown nor read back, and the record keeps
    // what it had.
    if (withRange) RangeToDialog(r, d);
    d.english = EnglishChoice(r.English());
    d.startLanguage = r.StartLanguage();
    d.kanaForm = TextFormChoice(r.CharForm());
    d.alnum = r.Alnum();
    if (!dialogs.RunBrl2Kana(d)) return 0;
    if (withRange) RangeFromDialog(d, r);
    r.English() = EnglishStored(d.english);
    r.StartLanguage() = d.startLanguage;
    // Kana forms live at 3 to 5 in the record, so button 2 is stored as 5. This undoes
    // TextFormChoice.
    r.CharForm() = d.kanaForm + 3;
    r.Alnum() = d.alnum;
    return 1;
}

int BrailleToKanji(ConversionConditions& r, int sourceIndex, ConditionDialogs& dialogs,
                   bool withRange) {
    Brl2KanjiMembers d;
    // Asked before the kind is worked out, because BrailleSourceKind needs the answer to decide
    // whether kind 3 may stay.
    d.ujbccAvailable = dialogs.UjbccAvailable() ? 1 : 0;
    d.hideRange = withRange ? 0 : 1;
    d.sourceIndex = sourceIndex;
    if (withRange) RangeToDialog(r, d);
    d.brailleKind = BrailleSourceKind(r.BrailleKind(), sourceIndex, d.ujbccAvailable);
    d.english = EnglishChoice(r.English());
    d.startLanguage = r.StartLanguage();
    d.alnum = r.Alnum();
    if (!dialogs.RunBrl2Kanji(d)) return 0;
    if (withRange) RangeFromDialog(d, r);
    r.BrailleKind() = d.brailleKind;
    r.English() = EnglishStored(d.english);
    r.StartLanguage() = d.startLanguage;
    r.Alnum() = d.alnum;
    return 1;
}

// For a braille document source. A destination family without a case of its own is handled as
// kanji-kana text.
int FromBrailleDocument(int destFamily, int sourceIndex, ConversionConditions& r,
                        ConditionDialogs& dialogs) {
    switch (destFamily) {
        case kFamilyBrailleDoc:
        case kFamilyBrailleText: {
            Brl2BrlMembers d;
            // A braille text destination has no page layout, so only the page range counts. The
            // layout fields are filled all the same but read back only for a braille document.
            d.rangeOnly = destFamily == kFamilyBrailleText;
            RangeToDialog(r, d);
            d.cells = r.Cells();
            d.lines = r.Lines();
            d.pageNumbers = r.PageNumbers() == 1 ? 0 : 1;
            d.foldFace = r.foldFace;
            std::memcpy(d.foldRows, r.foldRows, sizeof d.foldRows);
            if (!dialogs.RunBrl2Brl(d)) return 0;
            RangeFromDialog(d, r);
            if (!d.rangeOnly) {
                r.Cells() = d.cells;
                r.Lines() = d.lines;
                r.PageNumbers() = d.pageNumbers == 0 ? 1 : 0;
                r.foldFace = d.foldFace;
                std::memcpy(r.foldRows, d.foldRows, sizeof r.foldRows);
            }
            return 1;
        }
        case kFamilyKanaText:
            return BrailleToKana(r, dialogs, true);
        default:
            return BrailleToKanji(r, sourceIndex, dialogs, true);
    }
}

// Braille text has no pages to pick from, so the kana and kanji dialogs run without a range.
// Braille text to braille text does not arrive here, as SelectConditions answers that pair itself.
int FromBrailleText(int destFamily, int sourceIndex, ConversionConditions& r,
                    ConditionDialogs& dialogs) {
    switch (destFamily) {
        case kFamilyBrailleDoc: {
            NoBrl2BrlMembers d;
            d.layoutOnly = 1;
            LayoutToDialog(r, d);
            if (!dialogs.RunNoBrl2Brl(d)) return 0;
            LayoutFromDialog(d, r);
            return 1;
        }
        case kFamilyKanaText:
            return BrailleToKana(r, dialogs, false);
        default:
            return BrailleToKanji(r, sourceIndex, dialogs, false);
    }
}

// Kana text and kanji-kana text to a braille document.
int TextToBrailleDocument(int sourceIndex, int destIndex, ConversionConditions& r,
                          ConditionDialogs& dialogs) {
    const bool kanji = FormatFamily(sourceIndex) == kFamilyKanjiText;
    // Values 3 to 5 belong to kana text and mean nothing here, so a stored 4 becomes 2. This
    // happens in the working copy for every destination, even where the dialog does not offer
    // display characters.
    if (r.CharForm() > 2) r.CharForm() = 2;
    if (kanji) {
        // Kind 2 stays only when the destination is the one format that takes it. Higher kinds
        // belong to braille sources and fall back to 0.
        if (r.BrailleKind() > 2 || (r.BrailleKind() == 2 && destIndex != kIndexBm))
            r.BrailleKind() = 0;
    }
    NoBrl2BrlMembers d;
    // Kana text gets no choice of kind, kanji-kana text gets one, and the eight-dot entry appears
    // only for the destination that kept kind 2 above.
    d.kindMode = kanji ? (destIndex == kIndexBm ? 2 : 1) : 0;
    d.display = BrailleDest(destIndex) ? 1 : 0;
    LayoutToDialog(r, d);
    d.english = EnglishChoice(r.English());
    d.startLanguage = r.StartLanguage();
    d.displayChars = r.CharForm();
    d.brailleKind = r.BrailleKind();
    if (!dialogs.RunNoBrl2Brl(d)) return 0;
    LayoutFromDialog(d, r);
    r.English() = EnglishStored(d.english);
    r.StartLanguage() = d.startLanguage;
    // Display characters and braille kind are taken back only when the dialog offered them.
    // Otherwise the working copy keeps its own values.
    if (d.display) r.CharForm() = d.displayChars;
    if (kanji) r.BrailleKind() = d.brailleKind;
    return 1;
}

int FromKanaText(int destFamily, int sourceIndex, int destIndex, ConversionConditions& r,
                 ConditionDialogs& dialogs) {
    switch (destFamily) {
        case kFamilyKanaText:
            // No dialog runs for this pair. The 1 returned here means not cancelled, and
            // SelectConditions then finds the code and hands back that code alone.
            r.result = kCondKanaToKana;
            return 1;
        case kFamilyKanjiText: {
            Brl2KanjiMembers d;
            d.ujbccAvailable = dialogs.UjbccAvailable() ? 1 : 0;
            d.hideRange = 1;
            d.sourceIndex = sourceIndex;
            // The mark tells the shared dialog which destination it serves: 0 for kanji-kana text
            // here, 15 for braille text below. Only the field that is filled here is read back.
            d.destMark = 0;
            d.alnum = r.Alnum();
            if (!dialogs.RunBrl2Kanji(d)) return 0;
            r.Alnum() = d.alnum;
            return 1;
        }
        case kFamilyBrailleDoc:
            return TextToBrailleDocument(sourceIndex, destIndex, r, dialogs);
        default: {  // braille text
            Brl2KanjiMembers d;
            d.ujbccAvailable = dialogs.UjbccAvailable() ? 1 : 0;
            d.hideRange = 1;
            d.sourceIndex = sourceIndex;
            d.destMark = 15;
            d.english = EnglishChoice(r.English());
            d.startLanguage = r.StartLanguage();
            if (!dialogs.RunBrl2Kanji(d)) return 0;
            r.English() = EnglishStored(d.english);
            r.StartLanguage() = d.startLanguage;
            return 1;
        }
    }
}

int FromKanjiText(int destFamily, int sourceIndex, int destIndex, ConversionConditions& r,
                  ConditionDialogs& dialogs) {
    switch (destFamily) {
        case kFamilyKanjiText:
            r.result = kCondKanjiToKanji;
            return 1;
        case kFamilyKanaText: {
            Brl2KanaMembers d;
            d.hideRange = 1;
            // The source holds no braille, so neither the page range nor the English choice
            // applies. Only the kana form and the letter width go in and out.
            d.hideEnglish = 1;
            d.kanaForm = TextFormChoice(r.CharForm());
            d.alnum = r.Alnum();
            if (!dialogs.RunBrl2Kana(d)) return 0;
            r.CharForm() = d.kanaForm + 3;
            r.Alnum() = d.alnum;
            return 1;
        }
        case kFamilyBrailleDoc:
            return TextToBrailleDocument(sourceIndex, destIndex, r, dialogs);
        default: {  // braille text
            // The destination here allows kinds 0 and 1. A higher one, left from another use of
            // the field, falls back to 0 before the dialog shows it.
            if (r.BrailleKind() > 1) r.BrailleKind() = 0;
            Brl2KanjiMembers d;
            d.ujbccAvailable = dialogs.UjbccAvailable() ? 1 : 0;
            d.hideRange = 1;
            d.sourceIndex = sourceIndex;
            d.destMark = 15;
            d.english = EnglishChoice(r.English());
            d.startLanguage = r.StartLanguage();
            d.brailleKind = r.BrailleKind();
            if (!dialogs.RunBrl2Kanji(d)) return 0;
            r.English() = EnglishStored(d.english);
            r.StartLanguage() = d.startLanguage;
            r.BrailleKind() = d.brailleKind;
            return 1;
        }
    }
}

}  // namespace

// The record's result should be 0 on entry, as LoadConditions leaves it after a successful load.
// The working copy carries it along, and any nonzero value at the end is returned as an error code
// in place of the chosen values.
int SelectConditions(int fileCount, int sourceIndex, int destIndex, ConversionConditions* record,
                     ConditionDialogs& dialogs) {
    if (!record) return 1;
    if (fileCount == 0) return record->result = kCondNoFiles, 1;
    // These errors go straight into the caller's record and return 1, because 0 is reserved for a
    // dialog the user cancelled.
    const int a = FormatFamily(sourceIndex), b = FormatFamily(destIndex);
    if (a < 0 || b < 0) return record->result = kCondNoFamily, 1;

    // The dialogs work on this copy, so any cancellation, even in the second of two dialogs, can
    // simply return.
    ConversionConditions r = *record;
    int chosen = 0;
    switch (a) {
        case kFamilyBrailleDoc:
            if (fileCount > 1) {
                // Several braille documents run on the conditions already in the record, with no
                // dialog. The flag is set in the caller's record directly, since the copy is not
                // handed back on this path.
                record->keep = 1;
                return 1;
            }
            FillDefaults(r, true);
            // This format needs two dialogs, the source layout and then the usual one. Cancelling
            // either gives 0.
            if (sourceIndex == kIndexFormattedNabcc && !FormattedNabccSourceLayout(r, dialogs))
                return 0;
            chosen = FromBrailleDocument(b, sourceIndex, r, dialogs);
            break;
        case kFamilyBrailleText:
            if (b == kFamilyBrailleText) {
                record->keep = 1;
                return 1;
            }
            FillDefaults(r, false);
            chosen = FromBrailleText(b, sourceIndex, r, dialogs);
            break;
        case kFamilyKanaText:
            FillDefaults(r, false);
            chosen = FromKanaText(b, sourceIndex, destIndex, r, dialogs);
            break;
        case kFamilyKanjiText:
            FillDefaults(r, false);
            chosen = FromKanjiText(b, sourceIndex, destIndex, r, dialogs);
            break;
        default:
            return record->result = kCondBadSource, 1;
    }
    if (!chosen) return 0;
    // An error code found on the way goes back alone; chosen values with OK.
    if (r.result != 0)
        record->result = r.result;
    else
        *record = r;
    return 1;
}

// ---- Checks ---------------------------------------------------------------------------

namespace {

// An empty text passes. The position is set only when the result is false, so read it only then.
bool AllDigits(const std::string& text, std::size_t* bad) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            *bad = i;
            return false;
        }
    }
    return true;
}

// The value of a text of digits, held large enough that no row or page
// number a person can type wraps.
long long DigitsValue(const std::string& text) {
    // The caller must have passed the text through AllDigits, as nothing but digits is expected
    // here.
    long long v = 0;
    for (char c : text) {
        v = v * 10 + (c - '0');
        // Values up to 1000000000 are exact. A longer number is cut off after the digit that
        // passes the limit, which still leaves it larger than any row or page limit it is compared
        // with.
        if (v > 1000000000LL) return v;  // far past every limit; stop growing
    }
    return v;
}

FieldError Refuse(const char* message, int field, std::size_t from, std::size_t to) {
    FieldError e;
    e.ok = false;
    e.message = message;
    e.field = field;
    e.selStart = static_cast<int>(from);
    e.selEnd = static_cast<int>(to);
    return e;
}

}  // namespace

// Stops at the first fault, looking at the first page before the last. First 5 with last 3 is
// refused and the whole last field selected, while 5 with 0 passes because a last page of 0 means
// to the end. An empty first page counts as 0, so any last page will do.
FieldError CheckPageRange(const std::string& firstText, const std::string& lastText) {
    constexpr const char* kNotDigit = "数値以外の文字は入力できません";
    std::size_t bad = 0;
    long long first = 0;
    if (!firstText.empty()) {
        if (!AllDigits(firstText, &bad)) return Refuse(kNotDigit, kFirstPageEdit, bad, bad + 1);
        first = DigitsValue(firstText);
    }
    if (lastText.empty()) return {};
    if (!AllDigits(lastText, &bad)) return Refuse(kNotDigit, kLastPageEdit, bad, bad + 1);
    long long last = DigitsValue(lastText);
    if (last != 0 && last < first)
        return Refuse("終了頁が先頭頁の手前に指定されています。", kLastPageEdit, 0,
                      lastText.size());
    return {};
}

FieldError ParseFoldRows(const std::string& text, int linesPerPage, bool pageNumbers,
                         std::uint8_t rows[10]) {
    std::uint8_t found[10] = {};
    int count = 0;
    long long previous = 0;
    std::size_t at = 0;
    // The bound allows a position equal to the length, so the empty entry after a trailing comma
    // is still looked at: in "5," it has value 0 and is refused at position 2. An empty text skips
    // the loop and gives no rows. After ten entries the loop ends, and text beyond them is not
    // examined.
    while (!text.empty() && at <= text.size() && count < 10) {
        std::size_t comma = text.find(',', at);
        std::size_t end = comma == std::string::npos ? text.size() : comma;
        const std::string entry = text.substr(at, end - at);
        auto refuse = [&](const char* message) { return Refuse(message, kFoldRowsEdit, at, end); };
        std::size_t bad = 0;
        if (!AllDigits(entry, &bad)) return refuse("数値及びカンマ以外の文字は入力できません");
        // The whole value is checked before it is kept in a byte: 261 is not row 5.
        const long long value = DigitsValue(entry);
        if (value == 0) return refuse("指定の行には設定できません");
        // With 18 lines per page the highest row is 17. With page numbers on the lowest is 3, as
        // row 1 holds the number and row 2 is the first of the text; without them it is 2.
        if (value >= linesPerPage) return refuse("指定の行は最大行数を超えています");
        if (value <= (pageNumbers ? 2 : 1)) return refuse("折れ線行は頁の先頭に設定できません");
        if (count > 0) {
            // After row 7, another 7 or a 5 is out of order, 8 is consecutive, and 9 is accepted.
            if (value <= previous) return refuse("折れ線行の数値は､昇順で入力してください");
            if (value == previous + 1) return refuse("連続した行に､折れ線行の設定はできません");
        }
        // The value is below linesPerPage, so it fits the byte as long as the caller's page has at
        // most 256 lines.
        found[count++] = static_cast<std::uint8_t>(value);
        previous = value;
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    // The caller's array is written only here, after every entry passed. A refused text leaves the
    // old rows in place.
    std::memcpy(rows, found, sizeof found);
    return {};
}

// Rows 5 and 9 give "5,9", which ParseFoldRows reads back to the same rows. The zero after the
// last row ends the list, and ten used rows need no such zero.
std::string FoldRowsText(const std::uint8_t rows[10]) {
    std::string text;
    for (int i = 0; i < 10 && rows[i] != 0; ++i) {
        if (i > 0) text += ',';
        text += std::to_string(rows[i]);
    }
    return text;
}

int PageNumberOfText(const std::string& text) {
    if (text.empty()) return 0;
    char* end = nullptr;
    // Reads the leading number and ignores what follows, so "12a" gives 12 and text without a
    // number gives 0. Checking the characters is the work of CheckPageRange.
    long v = std::strtol(text.c_str(), &end, 10);
    if (v < 0) return 0;
    // On overflow strtol returns the largest long, which may be wider than int, so the value is
    // capped before it is narrowed.
    return static_cast<int>(std::min<long>(v, 0x7FFFFFFF));
}

}  // namespace lom
