#include "editor/doc/tenji_line.h"

#include <cstring>

#include "platform/core/bytes.h"

WORD ScanLineEnd(const TenjiLine& line) {
    // Every load, save and walk asks this of every line: the library's
    // searches look at many bytes at a time.
    const void* zero = std::memchr(line.text, 0, kLineTextSize);
    const std::size_t count = zero ? static_cast<std::size_t>(static_cast<const BYTE*>(zero) - line.text)
                                   : kLineTextSize;
    int ends = 0;
    if (std::memchr(line.text, kLineEnd, count)) ends |= 1;
    if (std::memchr(line.text, kPageEnd, count)) ends |= 2;
    return static_cast<WORD>((ends << 8) | count);
}

int LineLength(const TenjiLine& line) {
    WORD scan = ScanLineEnd(line);
    int length = scan & 0xFF;
    return (scan >> 8) ? length - 1 : length;
}

void SyncPageEnd(TenjiLine& line) {
    if (ScanLineEnd(line) & 0x200)
        line.flags |= kKindPageEnd;
    else
        line.flags &= static_cast<BYTE>(~kKindPageEnd);
    if (line.flags & 0x80) line.flags &= static_cast<BYTE>(~0xC0);
}

TenjiLine EmptyEndedLine() {
    TenjiLine line{};
    line.text[0] = kLineEnd;
    SyncPageEnd(line);
    return line;
}

void PageFormatBlock::Read(const BYTE* b) {
    pageCount = plat::GetU16(b + 0);
    cursorPage = plat::GetU16(b + 2);
    cellsPerLine = b[4];
    cursorCell = b[5];
    linesPerPage = b[6];
    cursorLine = b[7];
    pageLine = b[8];
    formatTag = b[9];
    std::memcpy(remarks, b + 10, sizeof remarks);
    lineCount = plat::GetU16(b + 40);
    std::memcpy(tabStops, b + 42, sizeof tabStops);
    reserved52 = b[52];
    reserved53 = b[53];
    reserved54 = b[54];
    reserved55 = b[55];
    printerId = b[56];
    printSides = b[57];
    filler = b[58];
    printerPort = b[59];
    std::memcpy(reserved60, b + 60, sizeof reserved60);
    std::memcpy(foldRows, b + 64, sizeof foldRows);
}

void PageFormatBlock::Write(BYTE* b) const {
    plat::PutU16(b + 0, pageCount);
    plat::PutU16(b + 2, cursorPage);
    b[4] = cellsPerLine;
    b[5] = cursorCell;
    b[6] = linesPerPage;
    b[7] = cursorLine;
    b[8] = pageLine;
    b[9] = formatTag;
    std::memcpy(b + 10, remarks, sizeof remarks);
    plat::PutU16(b + 40, lineCount);
    std::memcpy(b + 42, tabStops, sizeof tabStops);
    b[52] = reserved52;
    b[53] = reserved53;
    b[54] = reserved54;
    b[55] = reserved55;
    b[56] = printerId;
    b[57] = printSides;
    b[58] = filler;
    b[59] = printerPort;
    std::memcpy(b + 60, reserved60, sizeof reserved60);
    std::memcpy(b + 64, foldRows, sizeof foldRows);
}

bool PageFormatBlock::IsTabStop(int cell) const {
    if (cell < 1 || cell > 80) return false;
    return (tabStops[(cell - 1) / 8] >> ((cell - 1) % 8)) & 1;
}

void PageFormatBlock::SetTabStop(int cell, bool on) {
    if (cell < 1 || cell > 80) return;
    BYTE bit = static_cast<BYTE>(1 << ((cell - 1) % 8));
    if (on)
        tabStops[(cell - 1) / 8] |= bit;
    else
        tabStops[(cell - 1) / 8] &= static_cast<BYTE>(~bit);
}
