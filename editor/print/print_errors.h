// The errors an embosser with the cell protocol reports after a side: the
// record of one error, its texts in the report dialog's list, speech and
// braille display, the report's summary and guide texts, the warning for
// many errors, and the job's error list as clipboard text.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "platform/core/types.h"

struct PrintErrorRecord {
    int page = 0;    // filled in for the job's list; 0 in a side's list
    int column = 0;  // from 1
    int line = 0;    // from 1
    BYTE cell = 0;   // C0 line end, 40 page end, 80 blank, else a six-dot pattern
    char text[256] = {};
};
static_assert(sizeof(PrintErrorRecord) == 4 * 3 + 1 + 256 + 3);

using PrintErrorList = std::list<PrintErrorRecord>;

// How the report names a cell.
enum class CellTextForm { kList, kSpoken, kDisplay };
std::string ErrorCellText(BYTE cell, CellTextForm form);

// The report dialog's texts. Side: 0 none, 1 front, anything else back.
std::string ErrorSummaryText(int side, int count);
std::string ErrorRowText(const PrintErrorRecord& record);  // list row
std::string ErrorSpokenRow(const PrintErrorRecord& record);
std::string ErrorDisplayRow(const PrintErrorRecord& record);
// What the list says when focused: mode 1 the whole report, 2 after the focus
// came to it, 0 the selected row alone; `selected` -1 for none.
std::string ErrorListSpeech(int side, const std::vector<PrintErrorRecord>& errors, int selected, int mode);
std::string ErrorListDisplay(int side, const std::vector<PrintErrorRecord>& errors, int selected);
constexpr char kErrorOkSpeech[] = "ｼﾞﾍﾟｰｼﾞ ｲﾝｻﾂ  n";
constexpr char kErrorCancelSpeech[] = "ｲﾝｻﾂ ﾁｭｰｼ  c";

// The report of a side: how many errors make the warning box instead of the
// dialog, and the box's texts (`doubleSided` names the side, `back` which).
constexpr std::size_t kManyErrors = 6;
std::string ManyErrorsText(bool doubleSided, bool back);

// The job's errors as the clipboard text; empty for no errors.
std::string PrintErrorsClipboardText(const PrintErrorList& errors);
