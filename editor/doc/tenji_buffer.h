// The braille document in memory: its lines, page format, cursor and working
// line, with the load and save entry points and the line attributes,
// page-number lines and native file format built on them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editor/doc/buffer_services.h"
#include "editor/doc/doc_format.h"
#include "editor/doc/line_list.h"
#include "editor/doc/tenji_line.h"
#include "editor/doc/tenji_range.h"
#include "platform/core/types.h"

class CWnd;

struct PageLinePos {
    int page = 0;
    int line = 0;
};

// The header bytes of a foreign file that its writer puts back.
struct KeptHeader {
    static constexpr int kMaxBytes = 2048;
    WORD length = 0;
    BYTE bytes[kMaxBytes] = {};
};

// Overflow test of a line's first n text bytes against the width: bytes
// beyond it that are only a blank or end marks are tolerated.
bool LineOverflows(const TenjiLine& line, int n, int cells);

// The digits of page number value + add in the value's form; empty for none.
std::string PageNumberDigits(int value, int add);

// Braille digit value of a byte: 0-9 an ASCII digit, 10-19 a braille digit,
// 20-29 a lowered braille digit, -1 anything else.
int GetBrailleDigit(BYTE byte);

class CTenjiBuffer {
public:
    CTenjiBuffer();
    ~CTenjiBuffer();
    CTenjiBuffer(const CTenjiBuffer&) = delete;
    CTenjiBuffer& operator=(const CTenjiBuffer&) = delete;

    // ---- Construction, attachment, settings ----
    void Init();
    int Attach(CWnd* mainWindow, TenjiTextConverter* converter);
    void ApplySettings(const TenjiSettings& settings, bool withInputModes);
    void Close();
    int SaveAndClear();

    // Hooks completed by other parts of the editor. A buffer does not own them.
    void SetLayoutEngine(TenjiLayoutEngine* engine) { m_pLayout = engine; }
    TenjiLayoutEngine* LayoutEngine() const { return m_pLayout; }
    TenjiTextConverter* Converter() const { return m_pConverter; }
    // Reader and writer of a foreign format, for every buffer of the process.
    static void SetFormatIO(int formatId, TenjiFormatIO* io);
    // Makes the converter of a buffer attached without one; the default loads
    // the string converter's and the translator's tables from the program
    // folder (null, and a failed attach, when they cannot be loaded).
    using ConverterFactory = TenjiTextConverter* (*)();
    static void SetConverterFactory(ConverterFactory factory);
    // A converter that converts nothing: the display strings show the text as
    // stored, and the writers take cells as they are.
    static TenjiTextConverter* MakePlainConverter();

    // ---- New documents ----
    int NewText(const std::string& path);
    void InitPageFormat();
    int NewDocument(const std::string& path);

    // ---- Files ----
    int OpenFile(const std::string& path, int mode, int formatId);
    int LoadFile(const std::string& path, int mode, int formatId);
    int SaveFile(const std::string& path, const TenjiRange* range, int formatId);
    static int GetFormatID(const std::string& path);
    int UpdateCursorInFile();
    static bool FileExists(const std::string& path);

    int ReadKqFile(const std::string& path, int modeAndId);
    int WriteKqFile(const std::string& path, int idAndKind, const TenjiRange* range);
    // The reader on bytes already in memory (what ReadKqFile reads from disk).
    int ReadKqImage(const BYTE* data, std::size_t size, int modeAndId);

    // Readers of the other formats take (path, mode + 256 x format id);
    // writers (path, kind, range), kind 2 the whole document and 3 a range,
    // with 256 x format id added where one writer serves several formats (the
    // extension decides when it is left out). Results as ReadKqFile and
    // WriteKqFile; the note-taker writer gives 0 at its record limit.
    int ReadKq2File(const std::string& path, int modeAndId);
    int WriteKq2File(const std::string& path, int kind, const TenjiRange* range);
    int ReadKq1File(const std::string& path, int modeAndId);
    int WriteKq1File(const std::string& path, int kind, const TenjiRange* range);
    int ReadBseFile(const std::string& path, int modeAndId);
    int WriteBseFile(const std::string& path, int idAndKind, const TenjiRange* range);
    int ReadBesFile(const std::string& path, int modeAndId);
    int WriteBesFile(const std::string& path, int idAndKind, const TenjiRange* range);
    int ReadNabccText(const std::string& path, int modeAndId);
    int ReadKanaText(const std::string& path, int modeAndId);
    int WriteTextFile(const std::string& path, int idAndKind, const TenjiRange* range);
    int ReadBmFile(const std::string& path, int modeAndId);
    int WriteBmFile(const std::string& path, int kind, const TenjiRange* range);
    // Why the last save that failed stopped short (the note-taker's record
    // limit), for the save command to show; empty when there is nothing to say.
    const std::string& WriteFailureText() const { return m_WriteFailure; }

    // ---- Cursor and view ----
    int MoveToPageLine(int targetPage, int targetLine, int page, int line);
    int MoveBackToPageLine(int targetPage, int targetLine, int page, int line);
    void SetViewTop();
    int GetDispString(std::string* chars, std::string* cells, bool mirror, int displayType);
    // Page and line of a line, counted from the first line; false for none.
    bool GetPageLineOf(LineNode* node, int* page, int* line);

    // ---- Clean-up after loading ----
    void FinishInsert(LineNode* before, bool rewrap);
    void TrimLoadedEnd();
    void InitForeignHeader();

    // ---- Working line ----
    int ReadCursorLine();   // reads the cursor line and its length; 0 at a sentinel
    int StoreCursorLine();  // synchronises the page-end flag and writes it back
    int SyncPageBreakFlag();
    WORD ScanLineEnd() const { return ::ScanLineEnd(m_Line); }
    int GetLineLen() const { return LineLength(m_Line); }
    static void PackVoicedKana(std::string& kana);

    // ---- Typed characters ----
    // The bytes to insert at the cursor cell of the working line for the typed
    // character c, with their marks (0x80 a sign the rules added, 0 the
    // character); both arrays hold at least 4 bytes and end with a 0 mark.
    // Returns the number of bytes. The rules may rewrite the bytes before the
    // cursor (and move the cursor cell); the caller inserts the bytes and
    // writes the working line back.
    int ConvertInputChar(BYTE c, BYTE* bytes, BYTE* marks);
    int CharClass(BYTE c, bool loose);
    bool NeedsNumberSign();
    bool NeedsLatinSign(bool testOnly);
    bool InCapitalRun();
    bool AfterPoint();

    // ---- Marks, headings, alignment, indents ----
    int SetMark(int mode);
    int SetHeading(int mode);
    int SetLineFormat(int code);
    void SetLineAlign(int code);
    bool ClearMarks(int kind);
    bool FindNextMark(int kind, int page, int line, PageLinePos* out);
    bool FindPrevMark(int kind, int page, int line, PageLinePos* out);
    void SetIndent(int indent);

    // ---- Tab stops ----
    int SetTab(int mode, int column);
    int NextTabStop(int cell) const;
    void LoadSaveTabFile(int mode);
    static std::string TabFilePath();

    // ---- Page-number kind and fold lines ----
    void DemotePageNumberLines();
    void MarkPageNumberLines();
    void RemoveFoldLines();
    void InsertFoldLines();
    int InsertFoldLine(int page);
    void MakeFoldLine(int empty);

    // ---- Page-number lines ----
    void MakePageLine(int type);
    // The page-number line a reader puts at the top of page `page`, in the
    // digits the input settings choose; empty text when page-number lines are off.
    TenjiLine PageLineFor(int page);
    void SetPageNumberText(int value, int add);
    int GetPageNumber();
    static int ParsePageNumber(const BYTE* bytes, int size);
    int GetPageNumberPos() const;
    int FindPageNumber();
    int InsertPageNumberLine();
    void SetPageNumberLines(bool on);
    void RenumberPages(const TenjiRange& range);

    // ---- Layout hooks (no-ops without a layout engine) ----
    void Reflow();
    void RewrapLines(LineNode* from, LineNode* to);
    void RebuildFoldLines();

    // ---- Reflow and range deletion (reflow.cpp, refill.cpp) ----
    bool IsLineOverflow(int n) const;
    // Rewraps from `start` (the cursor line when none) backwards to `end`.
    void RewrapLineRun(LineNode* end, LineNode* start);
    int RelayPageNumberLine(int clear);
    TenjiRange* DeleteRange(TenjiRange* range);
    void DeleteRangeLines(const TenjiRange& range);
    // Takes a range out as the range move and delete do: its characters
    // (unit 1) with the page-number lines kept while deleting, or its whole
    // lines (unit 2) or pages (unit 3). An emptied document gets a fresh first
    // page, and a line or page range ending at the cursor on the last line
    // leaves an empty line in its place (pages under the first one's
    // page-number line); for units 1 and 2 the pages are laid out again from
    // the range start. Returns the first line left in the range's place, null
    // when none.
    LineNode* RemoveRange(TenjiRange& range, int unit);
    // Restore the page rules from the cursor line, which stands at `row` of
    // its page. 0 when a walk met its fault bound (see m_nLayoutFaults).
    int Reflow(int row);
    int RebuildFoldLines(int row);
    static int WordLength(const BYTE* text);
    int CountPagesTo(LineNode* from, LineNode* to, int page, int row);
    // Page and row of the cursor line as the document lays it out (row 0 and
    // page 1 before the first line).
    void CursorPageRow(int* page, int* row);
    int m_nLayoutFaults = 0;  // walks stopped by their bound; only a fault reaches it

    // ---- Ranges, separators and ruled lines (range_state.cpp, separators.cpp, ruled_lines.cpp) ----
    void SetRange(int operation, int active, int unit, int kind);
    static void ClearRange();
    void SetRangeEnd();
    int GetRangeBlockCount(const TenjiRange& range);
    void ExchangeRange(int type, const TenjiRange& range, bool byCells);
    // Texts are NUL-terminated.
    static int FindNextSepInText(int kind, const BYTE* text);
    static int FindPrevSepInText(int kind, const BYTE* text);
    bool FindNextSep(int kind, PageLinePos* position, int* linesOut, int* cellOut);
    bool FindPrevSep(int kind, int* page, int* lines, int* cellOut);
    static int NextReadWord(const BYTE* text, bool stopAtBlank);
    bool IsDrawingRuledLine();
    void DrawRuledLine(int style, int x, LineNode* firstLine, int width, int height);

    // ---- Internal clipboard files and text insertion (clipboard_files.cpp, insert_string.cpp) ----
    bool CopyTextToClip(const TenjiRange& range);
    bool CopyLinesToClip(const TenjiRange& range);
    bool PasteTextFromClip();
    bool PasteLinesFromClip();
    static int GetClipUnit();
    static std::string ClipFilePath(bool area);
    void InsertString(int cell, const BYTE* text);

    // ---- Table of contents (toc.cpp) ----
    int MakeToc(bool headingsOnly, TenjiRange* range);
    int MakeTocPageLine(int tablePage);
    int MakeTocTitle();
    int MakeTocEntry(int pageValue, int row, const TenjiRange& range);
    static void FormatTocPageNo(int pageValue, std::string* out);
    static int HeadingIndent(const BYTE* text);
    bool StartsParagraph(const TenjiRange* range);

    // ---- Members ----
    int m_nParagraphGuard = 0;
    int m_nPage = 0;        // cursor page, from 1
    int m_nLine = 0;        // cursor line within its page, from 1
    int m_nCell = 0;        // cursor cell, from 0
    int m_nLineLen = 0;     // text length of the cursor line before its end mark
    CLineList m_Lines;
    PageFormatBlock m_Format;
    TenjiLine m_Line{};     // working copy of the cursor line
    int m_nInsertMode = 1;
    int m_nInputFamily = 0;
    int m_nInputChars = 1;
    int m_nWordWrap = 1;
    int m_nKeepPageLine = 0;
    int m_nModified = 0;
    int m_nAfterInsert = 0;
    int m_nDefLines = 22;
    int m_nDefCells = 32;
    int m_nDefPageLine = 1;
    int m_nPrinterId = 0;
    int m_nPrinterFiller = 0;
    int m_nDoubleSided = 0;
    int m_nFoldSide = 0;
    int m_nPrinterPort = 1;
    BYTE m_FoldRows[10] = {};
    LineNode* m_pTocPoint = nullptr;
    int m_nAttached = 0;
    int m_nUntitled = 1;
    int m_nQuoteOpen = 0;
    int m_nOwnsConverter = 0;
    std::string m_Path;
    KeptHeader m_KeptHeader;
    CWnd* m_pMainWnd = nullptr;
    int m_nFormatID = -1;
    int m_nRegSlot = 0;
    int m_nRegPage = 0;
    int m_nRenumberStart = 0;
    int m_nFirstCell = 0;   // first shown cell (horizontal scroll)
    BYTE m_CellPlaceholder[3] = {0x81, 0x7F, 0x00};
    int m_nViewRows = 0;
    int m_nCursorRow = 0;
    LineNode* m_pViewTop = nullptr;

    // Convenience for walks.
    int CellsPerLine() const { return m_Format.cellsPerLine; }
    int LinesPerPage() const { return m_Format.linesPerPage ? m_Format.linesPerPage : 1; }
    bool PageLinesOn() const { return m_Format.pageLine != 0; }
    bool HasLines() const { return m_Lines.IsValid(); }

private:
    // Conversions shared by the display strings and the range exchange.
    // CellsToKana runs inside a cell-to-kana session the caller opened.
    std::string CellsToKana(const BYTE* cells, int count);
    bool KanaToCells(std::string_view text, std::string* cells);
    // Puts a conversion result over `count` bytes from `from`: a short result
    // leaves blanks, and a zero byte (which would end the text) becomes a blank.
    static void PlaceConverted(TenjiLine& line, int from, int count, std::string converted);

    // Reflow and refill steps.
    bool RewrapOneLine(LineNode* node);
    bool FoldAllowedAfter(const LineNode* node, int page) const;
    int LayoutWalk(LineNode* node, int row, int page, int running);
    bool PlacePageNumberLine(LineNode* node, std::vector<TenjiLine>& collected, std::size_t& nextCollected);
    bool RefillLine(LineNode* line, BYTE joinByte, bool rangeNotEmpty, bool* pageEndMoved);
    int TakeFromNext(const TenjiLine& next) const;
    bool DeleteLineKeepingOne(LineNode* node);
    // The cursor goes to the line after the range start (the last line when
    // none) and the pages are laid out again from the range's start row.
    void ReflowFromRangeStart(const TenjiRange& range);

    // Number of the line in its page, found by walking back to the previous
    // page-end line (or the top) and counting whole pages from there.
    int LineInPageOf(LineNode* node);
    void PutCursorBack(LineNode* node);
    bool EndMarkSearch(bool found, LineNode* start, int page, int line, PageLinePos* out);
    bool PageEndsAfter(const LineNode* node, int line) const;
    int PlaceCursorAfterLoad();
    void EndParagraphBeforeAligned(LineNode* node, LineNode* before, LineNode** last);
    int InsertAfterCursor(TenjiLine& line);
    int CallReader(const std::string& path, int mode, int formatId);
    int ReadForeign(const std::string& path, int modeAndId);
    int WriteForeign(const std::string& path, int formatId, int kind, const TenjiRange* range);
    PageFormatBlock NewForeignFormat();
    void FillPageFormat(PageFormatBlock& format) const;
    int CallWriter(const std::string& path, const TenjiRange* range, int formatId);

    TenjiTextConverter* m_pConverter = nullptr;
    TenjiLayoutEngine* m_pLayout = DefaultLayoutEngine();
    std::string m_WriteFailure;
};

// The path as the file system wants it: program text is Shift-JIS.
std::string FileSystemPath(const std::string& path);
// A path the program shows in Shift-JIS for a file whose real name Shift-JIS
// cannot hold (the file dialog chose it from a folder listing): from now on
// FileSystemPath gives that file's real path for it.
void SetFileSystemPath(const std::string& path, const std::string& fsPath);
