// Pieces the format codecs share: the NABCC table, line builders that never
// run past a line record, page counting over the lines being written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editor/doc/fmt_codec.h"
#include "editor/doc/tenji_line.h"

// ---- NABCC ------------------------------------------------------------------

// Cell of a NABCC character (0x20-0x5F; 0x60-0x7E read as 0x40-0x5E), or 0
// for a byte that is no NABCC character. The blank gives the blank cell.
BYTE NabccToCell(BYTE ch);
// NABCC character of a cell code through a pattern table (index pattern - 1),
// the standard one when `table` is empty; 0 for a byte that is no cell.
BYTE CellToNabcc(BYTE cell, std::string_view table);

// ---- Building lines -------------------------------------------------------

// Keeps the page-end kind in step with the text; a page-end line is of no
// other kind.
void FinishLine(TenjiLine& line);
TenjiLine EmptyLine();
TenjiLine LineOf(std::string_view text, BYTE flags = 0);
// Text bytes before the first 0x00.
std::string LineText(const TenjiLine& line);
// Text before the end mark, and the end mark (0 when none).
std::string_view LineBody(const TenjiLine& line);
BYTE LineEndMark(const TenjiLine& line);
bool IsEmptyText(const TenjiLine& line);

// Collects bytes into lines, starting a continuation line whenever a line
// holds the most cells a record can, so that no row of a file runs past it.
class LineCollector {
public:
    explicit LineCollector(std::vector<TenjiLine>* out) : out_(out) {}
    void Put(BYTE byte);
    // Ends the current line with an end mark (0 for none) and returns it.
    TenjiLine& End(BYTE mark);
    TenjiLine& Current() { return line_; }
    int Length() const { return length_; }
    void SetFlags(BYTE flags) { line_.flags = flags; }
    // Removes one trailing blank of the current line, when there is one.
    void DropTrailingBlank();

private:
    std::vector<TenjiLine>* out_;
    TenjiLine line_ = EmptyLine();
    int length_ = 0;
};

// Text of a line aligned right (1) or centred (2) in a width, as the
// alignment commands lay it out: leading blanks go, and blanks put before it
// fill the line (right) or half of what is free, rounded down to even (centre).
std::string AlignedText(std::string_view text, bool hasEnd, BYTE align, int width);

// Fills lines to a width and wraps at the last blank, as typed text flows; a
// blank that falls just past the end stays on the line. Hands finished lines
// to a page builder.
class PageBuilder;
class WrapCollector {
public:
    WrapCollector(PageBuilder* pages, int width) : pages_(pages), width_(width) {}
    void Put(BYTE byte);
    // Ends the paragraph with an end mark (0 for none) and the alignment code.
    void End(BYTE mark, BYTE align = 0);
    bool Empty() const { return text_.empty(); }
    int Column() const { return static_cast<int>(text_.size()); }
    void SetHeading(bool on) { heading_ = on; }
    // The text of the line being filled, and cutting it back (for rules that
    // rewrite what was typed before).
    const std::string& Text() const { return text_; }
    void CutTo(std::size_t size) { if (size < text_.size()) text_.resize(size); }

private:
    void Emit(std::string_view text, BYTE mark, BYTE align);
    PageBuilder* pages_;
    int width_;
    std::string text_;
    bool heading_ = false;
};

// Lays lines out in pages: a page ends after a page break or after the lines
// per page, and with page-number lines on each page starts with one.
class PageBuilder {
public:
    PageBuilder(std::vector<TenjiLine>* out, int linesPerPage, bool pageLines,
                const FormatReadArgs& args);
    void Add(const TenjiLine& line);
    int Pages() const { return page_; }
    // Indices of the page-number lines added, in order.
    const std::vector<std::size_t>& PageLineIndices() const { return pageLineIndices_; }

private:
    void StartPage();
    void Push(const TenjiLine& line);

    std::vector<TenjiLine>* out_;
    int linesPerPage_;
    bool pageLines_;
    const FormatReadArgs& args_;
    int page_ = 1;
    int lineInPage_ = 0;
    std::vector<std::size_t> pageLineIndices_;
};

// The result a reader starts from: the document's page format, and a bad
// header when the file is shorter than `minimum` bytes.
FormatReadResult StartRead(std::string_view file, std::size_t minimum, const FormatReadArgs& args);

// Deletes trailing lines whose text is only a line end (or empty when
// `alsoEmpty`), keeping at least one line.
void TrimTrailingEndLines(std::vector<TenjiLine>& lines, bool alsoEmpty);

// ---- Writing ------------------------------------------------------------------

// The whole document less a final empty line and the page-number line before
// it, when the document ends with such a pair (unless that page-number line is
// the first line); a range is written as it is.
std::vector<TenjiLine> LinesToWrite(const FormatWriteArgs& args);
// Pages the lines fill with the page rule (a page-end line or a full page
// starts a new page).
int CountPages(const std::vector<TenjiLine>& lines, int linesPerPage);
// Lines on the last page the lines fill; 0 when that page is complete.
int LinesOnLastPage(const std::vector<TenjiLine>& lines, int linesPerPage);
// The page-format geometry a reader may trust: cells 1-45, lines 1-64.
int BoundCells(int cells);
int BoundLines(int lines);

// Decimal value of up to `width` ASCII digits; anything else counts as 0.
int ParseDigits(std::string_view text, std::size_t offset, std::size_t width);
// `value` as exactly `width` digits ("%0*d", cut to the low digits).
void PutDigits(std::string& out, std::size_t offset, std::size_t width, int value);
