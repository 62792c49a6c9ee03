// Byte-level readers and writers of the foreign document formats, as functions
// between file bytes and line records, so that the document buffer only moves
// lines in and out of its store and each format can be tested on its own.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/doc/doc_format.h"
#include "editor/doc/tenji_line.h"
#include "platform/core/types.h"

// Format id of a file name's extension (the text after the last "."),
// compared without regard to case; -1 when there is none or no match.
int DocFormatOfPath(std::string_view path);
// Extension of a format id ("KQ2"), empty for id 13 and unknown ids.
std::string_view DocFormatExtension(int formatId);

// Kana-to-braille with rules off (rules on for the note-taker title): cells of
// a line's text, with the blank marker "A" (0x41) for every blank.
using KanaToCells = std::function<std::string(std::string_view text, bool rules)>;
// The stand-in used until a real converter is given: cells stay, blanks become
// the blank marker, everything else is passed on unchanged.
std::string CellsOnly(std::string_view text, bool rules);

// What a reader needs besides the file's bytes.
struct FormatReadArgs {
    int formatId = 0;
    int mode = 0;                  // 0 load into an empty document, 1 insert
    PageFormatBlock format;        // the document's page format (insert) or a new one (load)
    int defaultLines = 22;         // the settings' lines per page and cells per line
    int defaultCells = 32;
    bool brailleDigits = false;    // page-number lines in braille digits
    // Fills a page-number line for a page (from 1); by default "\r".
    std::function<void(TenjiLine& line, int page)> makePageLine;
    // The typed-character rules for kana text: `line` holds the line typed so
    // far; the rules append what the character gives and may rewrite the
    // bytes before it (signs doubled or moved).
    std::function<void(std::string& line, BYTE ch)> typedChar;
    // Whether a fold line goes at line `line` (from 1) of page `page`, right
    // after a line with the flags `previous`; fills `fold` when it does.
    std::function<bool(int page, int line, BYTE previous, TenjiLine& fold)> foldLine;
};

struct FormatReadResult {
    int result = kFmtOk;
    std::vector<TenjiLine> lines;
    PageFormatBlock format;        // after a load, the document's new page format
    bool rewrap = false;           // an insert of another line width
    bool keepHeader = false;       // keptHeader holds the file's header bytes
    std::string keptHeader;
    bool endAdded = false;         // an insert's last line was given a line end the file lacks
};

// What a writer needs: the lines to write (the whole document or a range),
// already taken out of the line store.
struct FormatWriteArgs {
    int formatId = 0;
    bool range = false;
    std::vector<TenjiLine> lines;
    PageFormatBlock format;
    int cursorPage = 1;            // the buffer's cursor page, from 1
    std::string keptHeader;        // header kept from a file of this format, or empty
    std::string path;              // the file written (its name titles a note-taker file)
    std::tm time{};                // time of the writing
    KanaToCells kana = CellsOnly;
    // NABCC character of each cell pattern 1-63 (index pattern - 1); the
    // standard table when empty.
    std::string nabcc;
};

struct FormatWriteResult {
    int result = kFmtOk;
    std::string bytes;
    bool clearKeptHeader = false;
    std::string reason;            // why a writer stopped short
};

FormatReadResult ReadDocFormat(std::string_view file, const FormatReadArgs& args);
FormatWriteResult WriteDocFormat(const FormatWriteArgs& args);

// One codec per family; ReadDocFormat and WriteDocFormat choose by id.
FormatReadResult ReadKq2(std::string_view file, const FormatReadArgs& args);
FormatWriteResult WriteKq2(const FormatWriteArgs& args);
FormatReadResult ReadKq1(std::string_view file, const FormatReadArgs& args);
FormatWriteResult WriteKq1(const FormatWriteArgs& args);
FormatReadResult ReadPageImage(std::string_view file, const FormatReadArgs& args);  // 3, 6, 7
FormatWriteResult WritePageImage(const FormatWriteArgs& args);
FormatReadResult ReadBes(std::string_view file, const FormatReadArgs& args);        // 4, 5
FormatWriteResult WriteBes(const FormatWriteArgs& args);
FormatReadResult ReadNabccText(std::string_view file, const FormatReadArgs& args);  // 8, 10, 11
FormatReadResult ReadKanaText(std::string_view file, const FormatReadArgs& args);   // 9
FormatWriteResult WriteText(const FormatWriteArgs& args);                            // 8-11
FormatReadResult ReadBm(std::string_view file, const FormatReadArgs& args);         // 12
FormatWriteResult WriteBm(const FormatWriteArgs& args);

// Size of the header a format keeps for its writer, 0 when it keeps none.
std::size_t KeptHeaderSize(int formatId);

// ---- Files --------------------------------------------------------------------

// Reads a file of a format (-1 when it cannot be opened). A NAB file that was
// read is given the read-only attribute, unless it is on a network path.
FormatReadResult ReadFormatFile(const std::string& path, const FormatReadArgs& args);
// Writes a file of a format in one piece: written beside the old file and
// renamed over it only when complete, so a failed or refused write (the
// note-taker's record limit) leaves the old file as it was. A NAB file loses
// its read-only attribute first. -1 when the file cannot be created.
FormatWriteResult WriteFormatFile(const std::string& path, const FormatWriteArgs& args);

// ---- The converter's side ---------------------------------------------------

class CBrStr;
// Kana-to-braille through the editor's converter (which must outlive it).
KanaToCells KanaToCellsOf(CBrStr* converter);
// The converter's NABCC characters of patterns 1-63; empty without its table.
std::string NabccTableOf(const CBrStr& converter);
