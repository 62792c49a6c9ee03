// The indent and page-format dialogs the format commands of the view open.
// They live with the voiced dialogs; the program hands the view a way to run
// them, so that the commands are told apart from the dialogs' own screens.
#pragma once

#include "platform/core/types.h"

// What the page-format dialog is filled with and hands back.
struct PageFormatChoice {
    int cellsPerLine = 32;
    int linesPerPage = 22;
    int pageLine = 1;       // page-number lines on
    int doubleSided = 0;    // 0 single-sided, 1 interline, 2 interpoint
    int foldSide = 0;       // 0 none, 1 all pages, 2 odd pages, 3 even pages
    BYTE foldRows[10] = {};  // fold rows (line numbers in a page), ended by 0
    int makeDefault = 0;    // "標準の書式として登録(&I)" ticked
};

class CFormatDialogs {
public:
    virtual ~CFormatDialogs() = default;
    // The indent dialog: starts at *indent, 0 … limit; true on OK with the
    // chosen indent in *indent.
    virtual bool RunIndent(int* indent, int limit) = 0;
    // The page-format dialog: true on OK with the user's values.
    virtual bool RunPageFormat(PageFormatChoice* choice) = 0;
};

// Sets the dialogs (null for none); returns the ones set before. Without
// them the commands that need a dialog refuse with the error beep.
CFormatDialogs* SetFormatDialogs(CFormatDialogs* dialogs);
