// The display line builder: turns a line of braille cell codes, or a
// Shift-JIS text that it translates into Japanese braille itself, into display
// cells cut into lines of the display's width, marks the cursor range and
// picks the line to show.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/types.h"

inline constexpr std::size_t kBtfSize = 3015;    // 1005 entries of 3 cells
inline constexpr std::size_t kBzenSize = 45684;  // 7614 entries of 6 cells
inline constexpr std::size_t kNabSize = 64;
inline constexpr std::size_t kPinLineBufferSize = 4096;

// Display cell values: dots 1-6 in bits 0-5, the blank stored as 0x40, a cell
// of the cursor range with bits 6 and 7 set.
inline constexpr BYTE kPinBlank = 0x40;
inline constexpr BYTE kPinCursorBits = 0xC0;

// Builder modes.
inline constexpr int kBuildCells = 0;      // a line of braille cell codes
inline constexpr int kBuildText = 1;       // text, stop after the cursor's line
inline constexpr int kBuildTextRead = 2;   // text, read to its end
inline constexpr int kBuildTextAll = 4;    // text, read to its end

class CPinLineBuilder {
public:
    // The tables are the contents of "btf.dat" and "bzen.dat"; shorter
    // strings read as if padded with zeros.
    void SetTables(std::string_view btf, std::string_view bzen);

    // Builds the lines of `text`. cursorFrom/cursorTo are 1-based source
    // positions (a double-byte character counts two); cursorTo 0 means
    // cursorFrom; cursorFrom 0 means no cursor. A lastWriteMode of 3 keeps
    // building lines after the cursor's line.
    void BuildLines(std::string_view text, int mode, int cursorFrom, int cursorTo, int cells,
                    int lastWriteMode);

    int LineCount() const { return m_nLines; }
    int ShowIndex() const { return m_nShow; }
    void SetShowIndex(int index) { m_nShow = index; }
    int StopState() const { return m_nStop; }
    bool CursorFound() const { return m_bCursorFound; }
    // The cells of line `index` (up to its first 0 byte, at most its width).
    std::string Line(int index) const;

    // The full-width character lead/trail as single-byte characters (the
    // plain character and, for a voiced kana, its voicing mark); empty when
    // it has no single-byte form.
    static std::string FullWidthToHalf(BYTE lead, BYTE trail);
    // The cell string of a JIS X 0208 code; empty when it has none.
    std::string KanjiCells(WORD jis) const;
    static WORD SjisToJis(WORD code);
    // The cell string of "btf.dat" entry `index`; empty outside the table.
    std::string Entry(int index) const;
    static void MarkCursor(std::string& piece);

private:
    struct Piece {
        std::string prefix;  // indicators and markers before the character
        std::string cells;
        int from = 0;  // source positions the piece stands for
        int to = 0;
        int kana = -1;  // the table index a following mark or small kana joins, -1 for none
    };

    void Flush();
    void NewPiece(std::string prefix, std::string cells, int pos, int kana = -1);
    void AppendPiece(const Piece& piece);
    void BuildCell(BYTE c, int pos);
    void BuildSingle(BYTE c, int pos, std::string prefix, bool fromText);
    void BuildDouble(BYTE lead, BYTE trail, int pos);
    bool Combine(BYTE c, int pos);
    bool Stopped() const { return m_nStop != 0; }

    std::string m_Btf;
    std::string m_Bzen;

    BYTE m_Lines[kPinLineBufferSize] = {};
    int m_nCells = 40;
    int m_nLastWriteMode = 0;
    int m_nCursorFrom = 0;
    int m_nCursorTo = 0;
    int m_nLines = 0;
    int m_nCurLine = 0;
    int m_nLineUsed = 0;
    int m_nShow = 0;
    int m_nStop = 0;
    bool m_bCursorFound = false;
    bool m_bFirst = true;

    BYTE m_LetterState = 0;  // bit 0 foreign letters, bit 1 number, bit 2 capital given
    BYTE m_RunState = 0;     // bit 4 a full-width run is open, bit 1 it is katakana
    int m_nPrev = -1;        // table index of the previous character
    BYTE m_PrevChar = 0;     // the previous single-byte character
    Piece m_Pending;
    bool m_bPending = false;
};
