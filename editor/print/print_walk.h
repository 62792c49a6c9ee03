// The pages of a document as printing counts them: a page-end line ends its
// page, and so does a page that holds the page format's number of lines.
#pragma once

#include <vector>

#include "editor/doc/line_list.h"

class CTenjiBuffer;

// A place in the document walk: a line and its page and line number.
struct PagePlace {
    LineNode* node = nullptr;
    unsigned page = 1;
    unsigned line = 1;
};

// The place of the first line of `page`, walking from the document's first
// line; the walk stops at the document's last line when it has fewer pages.
// Null node for a document without lines.
PagePlace FindPage(CTenjiBuffer& doc, unsigned page);

// Whether `node` ends its page when it is line `line` of it (a further line
// following it, for a full page).
bool EndsPage(const LineNode* node, unsigned line, unsigned linesPerPage);

// The page number of the document's last line, counted from its first line.
unsigned CountPages(CTenjiBuffer& doc);

// The document's lines grouped into pages, from its first line.
std::vector<std::vector<LineNode*>> SplitPages(CTenjiBuffer& doc);
