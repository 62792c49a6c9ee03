// The converter's formats: the fourteen format indexes the main dialog offers,
// their families and default extensions, the document core's format id of
// each (with the two output formats BRL and BRF the converter adds), and the
// multi-byte aware search the engine splits long lines with.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lom {

// Format families of the indexes.
enum FormatFamilyId {
    kFamilyNone = -1,
    kFamilyKanjiText = 0,
    kFamilyBrailleDoc = 1,
    kFamilyBrailleText = 2,
    kFamilyKanaText = 3,
};

// Format indexes with a role of their own in the engine and the conditions.
enum FormatIndex {
    kIndexKanjiText = 0,
    kIndexKq = 1,
    kIndexKq2 = 2,
    kIndexBm = 6,
    kIndexKanaText = 7,
    kIndexNabcc = 8,
    kIndexFormattedNabcc = 9,
    kIndexBrailleLite = 10,
    kIndexFormattedBrailleLite = 11,
    kFormatIndexCount = 14,
};

// Family of a format index 0-13; -1 for any other index.
int FormatFamily(int index);

// The filter text the main dialog offers for an index ("漢字かなテキスト"),
// and the default extension ("txt"); empty outside 0-13.
std::string_view FormatFilterText(int index);
std::string_view DefaultExtension(int index);

// The converter's format id of a path: the text after the last "." compared
// by its first three characters, without regard to case, with the document
// core's extensions (a two-letter one with its terminating 0, so ".KQ" is 0
// and ".KQX" none) and "BRL" (14) and "BRF" (15); -1 without a point or for
// any other extension.
int LomFormatID(std::string_view path);

// The format id the engine loads and saves an index with: the id of the name
// "Lom." plus the index's default extension; -1 outside 1-13.
int GetEngineFormatID(int index);

// Bytes of a file's start that ReaderFormatID looks at.
constexpr std::size_t kReaderHeadBytes = 514;

// The document core's reader for a format id, given the first bytes of the
// file (`head`): BRL and BRF have none of their own, so a NABCC file is read
// as NABCC text, and a formatted NABCC file as NABCC pages ended by form
// feeds, or, when it starts with the header the converter writes it with, as
// the page images of that header's layout.
int ReaderFormatID(int engineId, std::string_view head);

// Whether `head` starts with the 512-byte header of NABCC page images: no
// row of text in it, the page count, cells and lines as eight digits at its
// end, then CR LF.
bool HasPageImageHeader(std::string_view head);

// Byte position of the last occurrence of `part` in the Shift-JIS `text`,
// never matching from the trail byte of a two-byte character; -1 when either
// is empty or it does not occur.
int ReverseFindString(std::string_view text, std::string_view part);

}  // namespace lom
