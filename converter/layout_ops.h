// Layout operations on a loaded document before it is saved or read as text:
// the page range of the conditions, the conditions' layout (cells, lines,
// page numbers, fold lines), page numbering from a first number, and the size
// of a Braille Lite file.
#pragma once

#include <string>

#include "converter/conditions.h"
#include "editor/doc/tenji_range.h"

class CTenjiBuffer;

namespace lom {

// Gives the document the record's page numbers, cells per line, lines per
// page and fold lines, re-paging it as needed.
void ApplyConditionsToDocument(CTenjiBuffer* document, ConversionConditions* record);

// Numbers the page-number lines from the record's first page number (2 to
// 10000; anything else leaves the numbers as they are), in braille digits when
// `brailleDigits` is set. Nothing without a document or a record.
void RenumberPages(CTenjiBuffer* document, ConversionConditions* record, bool brailleDigits);

// Cuts the document down to the record's page range (physical pages, or the
// numbers of its page-number lines with page kind 1). 1 with the range set to
// the whole remaining document; 0 with a message naming the source.
int SelectPageRange(TenjiRange* range, CTenjiBuffer* document, ConversionConditions* record,
                    const std::string& sourcePath, std::string& error);

// The document's text and indents in 4096-byte blocks, a partly filled one
// counting whole; 0 for none, -1 above 614400 bytes.
int BrailleLiteBlockCount(CTenjiBuffer* document);

// The four steps of ApplyConditionsToDocument.
void MarkPageNumberLines(CTenjiBuffer* document);
void ClearPageNumberLines(CTenjiBuffer* document);
void AddFoldLines(CTenjiBuffer* document);
void DeleteFoldLines(CTenjiBuffer* document);

// Re-pages the whole document from its first line (its second with page
// numbers), keeping its page-number lines; the cursor ends on page 1. A
// document whose only page-number line is its first (lines just put in) has
// none to keep: `fresh` lays it out without looking for them, which on a long
// document saves a walk to its end for every page.
void RepageDocument(CTenjiBuffer* document, bool fresh = false);

}  // namespace lom
