// The braille cell code, the line record the document keeps for every line,
// the working copy of a line, and the page format of a document.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/core/types.h"

// ---- Braille cell code -----------------------------------------------------
//
// One byte a cell. A six-dot pattern p (dot n in bit n-1) is 0x80 + p without
// dot 6 and 0xC0 + p with it; the blank cell is 0x20, never 0x80.

constexpr BYTE kBlankCell = 0x20;
constexpr BYTE kLineEnd = 0x0D;   // ends a paragraph
constexpr BYTE kPageEnd = 0x0C;   // ends a page
constexpr BYTE kNumberSign = 0xFC;   // dots 3-4-5-6
constexpr BYTE kFullStopCell = 0xF2; // dots 2-5-6
constexpr BYTE kCommaCell = 0xF0;    // dots 5-6
constexpr BYTE kFoldCell = 0x92;     // dots 2-5, fills a fold line

// Cell code of a six-dot pattern (0-0x3F); pattern 0 is the blank cell.
constexpr BYTE PatternToCell(BYTE pattern) {
    pattern &= 0x3F;
    if (pattern == 0) return kBlankCell;
    return static_cast<BYTE>(pattern < 0x20 ? 0x80 + pattern : 0xC0 + pattern);
}

// Six-dot pattern of a cell code (0 for the blank cell).
constexpr BYTE CellToPattern(BYTE cell) { return cell == kBlankCell ? 0 : static_cast<BYTE>(cell & 0x3F); }

// True for the bytes that are cells with dots: 0x81-0x9F and 0xE0-0xFF.
constexpr bool IsCellCode(BYTE c) { return (c >= 0x81 && c <= 0x9F) || c >= 0xE0; }

// The document core's lead-byte test on text: 0x81-0x9F or 0xE0-0xFC.
constexpr bool IsLeadByte(BYTE c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Mirror image of a cell (as seen from the back of embossed paper): dots 1-3
// and 4-6 exchanged. Bytes that are not cells come back unchanged.
constexpr BYTE MirrorCell(BYTE cell) {
    if (!IsCellCode(cell)) return cell;
    BYTE p = cell & 0x3F;
    return PatternToCell(static_cast<BYTE>(((p & 0x07) << 3) | ((p >> 3) & 0x07)));
}

// ---- Line record -----------------------------------------------------------

constexpr std::size_t kLineTextSize = 46;  // up to 45 cells and an end mark
constexpr std::size_t kMaxLineCells = 45;
constexpr int kMaxPageLines = 64;
constexpr std::size_t kLineSize = 48;      // flags, attributes, text
constexpr std::size_t kSlotSize = 64;      // what the line store keeps per line

// Byte 0: flags.
constexpr BYTE kAlignMask = 0x07;    // alignment code 0-4
constexpr BYTE kAlignNormal = 0;
constexpr BYTE kAlignRight = 1;
constexpr BYTE kAlignCentre = 2;
constexpr BYTE kAlignLeft = 3;
constexpr BYTE kAlignLeftStored = 4;  // left alignment as the line keeps it
constexpr BYTE kFoldMarker = 0x08;
constexpr BYTE kHeadingBit = 0x10;   // table-of-contents entry
constexpr BYTE kKindMask = 0xE0;
constexpr BYTE kKindPageEnd = 0x20;  // the line ends its page
constexpr BYTE kKindPageNumber = 0x40;
// Byte 1: attributes.
constexpr BYTE kMarkBit = 0x01;
constexpr BYTE kLineMarkBit = 0x02;  // set by the BES reader, otherwise only kept
constexpr BYTE kIndentShift = 2;

// A line as the line store keeps it: the first 48 bytes are the line (also its
// image in the native file and the internal clipboard file); the last 16 carry
// no meaning. The same record serves as the working copy of the cursor line,
// since a read always fills a whole slot.
struct TenjiLine {
    BYTE flags;
    BYTE attr;
    BYTE text[kLineTextSize];
    BYTE spare[kSlotSize - kLineSize];
};
static_assert(sizeof(TenjiLine) == kSlotSize);
static_assert(offsetof(TenjiLine, text) == 2);

inline bool IsPageEndLine(BYTE flags) { return (flags & kKindMask) == kKindPageEnd; }
inline bool IsPageNumberLine(BYTE flags) { return (flags & 0xE8) == kKindPageNumber; }
inline bool IsFoldLine(BYTE flags) { return (flags & 0xE8) == (kKindPageNumber | kFoldMarker); }
inline bool IsOrdinaryLine(BYTE flags) { return (flags & kKindMask) == 0; }

inline int LineIndent(const TenjiLine& line) { return line.attr >> kIndentShift; }
inline void SetLineIndent(TenjiLine& line, int cells) {
    line.attr = static_cast<BYTE>((line.attr & 0x03) | ((cells & 0x3F) << kIndentShift));
}

// Low byte: text bytes before the first 0x00 (end marks included). High byte:
// bit 0 when a 0x0D was seen, bit 1 when a 0x0C was seen.
WORD ScanLineEnd(const TenjiLine& line);

// Text bytes before the end mark.
int LineLength(const TenjiLine& line);

// Keeps the two flag invariants: the page-end kind bit is set exactly when the
// text holds 0x0C, and a line with bit 7 set loses bits 6 and 7.
void SyncPageEnd(TenjiLine& line);

// A text line holding nothing but its line end.
TenjiLine EmptyEndedLine();

// ---- Page format -----------------------------------------------------------

constexpr std::size_t kPageFormatSize = 74;
constexpr BYTE kNativeFormatTag = 0x13;
constexpr BYTE kRecoveryFormatTag = 0x83;

// The page format of one document; bytes 0-73 of the native file header.
// Held in native layout and read and written field by field (little-endian).
struct PageFormatBlock {
    WORD pageCount = 0;
    WORD cursorPage = 1;
    BYTE cellsPerLine = 32;
    BYTE cursorCell = 1;      // cell of the cursor plus 1
    BYTE linesPerPage = 22;
    BYTE cursorLine = 2;      // line within the page, from 1
    BYTE pageLine = 1;        // every page begins with a page-number line
    BYTE formatTag = kNativeFormatTag;
    BYTE remarks[30] = {};
    WORD lineCount = 0;
    BYTE tabStops[10] = {};   // cell c (from 1): bit (c-1)%8 of byte (c-1)/8
    BYTE reserved52 = 0;
    BYTE reserved53 = 0;
    BYTE reserved54 = 0;
    BYTE reserved55 = 0;
    BYTE printerId = 0;
    BYTE printSides = 0;
    BYTE filler = 0;
    BYTE printerPort = 0;
    BYTE reserved60[4] = {};
    BYTE foldRows[10] = {};   // line numbers of fold lines, ended by 0

    void Read(const BYTE* bytes);   // kPageFormatSize bytes
    void Write(BYTE* bytes) const;  // kPageFormatSize bytes

    bool IsTabStop(int cell) const;        // cell from 1
    void SetTabStop(int cell, bool on);    // cells 1-80
};
