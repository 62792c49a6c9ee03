// The converter's braille document: the document core's, with the format ids
// of the converter's extensions and the page-heading mode of its kana-text
// reader, which numbers the pages of statement files
// (many statements one after the other, each starting with a fixed heading
// line, printed on both sides of the paper) by the statement they belong to.
#pragma once

#include <string>
#include <string_view>

#include "editor/doc/tenji_buffer.h"

namespace lom {

// How the kana-text reader numbers the pages of a loaded document.
enum HeadingMode {
    kHeadingNone = -1,  // as the document core's reader: 1, 2, 3 ...
    // A page whose first text line is the fixed heading line is page 1 and
    // the count goes on from there; pages ended by a form feed take a new
    // number and the previous one in turn (front and back of one sheet).
    kHeadingStatements = 0,
    // A form feed starts the count again at 1; when the document is not
    // shown as braille or is typed on more than the six keys, a page ended
    // by a form feed has its number in decimal digits.
    kHeadingFormFeeds = 1,
};

// The fixed heading line as it stands in a document read from kana text:
// six blanks, three ⠒ cells (written "ｰｰｰ" in the text), the firm's name and
// the title of its telephone-charge statement in half-width katakana, and
// the line end.
extern const std::string_view kStatementHeadingLine;

class CLomTenjiBuffer : public CTenjiBuffer {
  public:
    // The converter's format id of a path: by the first three characters of
    // its extension, with BRL (14) and BRF (15) (LomFormatID).
    static int GetFormatID(const std::string& path);
    // Saves as the document core does; id -1 takes the id from the path by
    // the converter's rule (0 for a path without a known extension).
    int SaveFile(const std::string& path, const TenjiRange* range, int formatId);

    // Reads a kana text file: mode 0 loads it (the document's pages then
    // numbered by the heading mode), mode 1 inserts it at the cursor (an
    // insert makes no page-number lines, so the mode leaves it alone).
    // 1 when read, else 0.
    int ReadKanaText(const std::string& path, int mode);

    int m_nHeadingMode = kHeadingNone;

  private:
    void NumberPagesByHeadings();
};

}  // namespace lom
