// The clipboard: one for the process, opened by one window at a time, holding
// blocks by format. Text (CF_TEXT, Shift-JIS with its terminating zero) and
// Unicode text (CF_UNICODETEXT, UTF-16 with its terminating zero) are each
// made from the other when only one was put there.
#pragma once

#include "platform/sys/global_memory.h"
#include "platform/win/types.h"

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_UNICODETEXT = 13;

namespace plat {

// FALSE while another window has it open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Drops what the clipboard holds; the caller must have it open.
BOOL EmptyClipboard();
// The clipboard takes the block (and frees it when it is replaced or
// emptied). Null when the clipboard is not open or the block is null.
HGLOBAL SetClipboardData(UINT format, HGLOBAL block);
// The clipboard's block of the format (still the clipboard's); null when
// the clipboard is not open or holds nothing of the format.
HGLOBAL GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);

// For tests: empties the clipboard and closes it.
void ResetClipboard();

}  // namespace plat
