// Conversions between the editor's cell code and the cell byte of note-takers
// and displays (dots 1-3 in bits 4-6, dots 4-6 in bits 0-2, 0x80 a blank).
#pragma once

#include "editor/doc/tenji_line.h"
#include "platform/core/types.h"

constexpr BYTE kDeviceBlank = 0x80;

// Cell code of a device byte. Bits 3 and 7 carry no dots, so a blank device
// byte gives 0x80, not the blank cell: callers that need the blank cell turn
// 0x80 into 0x20 themselves.
constexpr BYTE DeviceCellToCode(BYTE device) {
    BYTE p = static_cast<BYTE>(((device >> 4) & 0x07) | ((device & 0x07) << 3));
    return static_cast<BYTE>(p < 0x20 ? 0x80 + p : 0xC0 + p);
}

// Device byte of a cell code: any other byte is taken by its low six bits as
// a dot pattern. The blank cell, and any byte without dots, gives the device
// blank, so the result is never 0x00, which ends a note-taker record.
constexpr BYTE CodeToDeviceCell(BYTE code) {
    BYTE p = code & 0x3F;
    if (code == kBlankCell || p == 0) return kDeviceBlank;
    return static_cast<BYTE>(((p & 0x07) << 4) | ((p >> 3) & 0x07));
}
