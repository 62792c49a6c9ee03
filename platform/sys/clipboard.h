// The clipboard: one for the process, opened by one window at a time, holding
// blocks by format. Text (CF_TEXT, Shift-JIS with its terminating zero) and
// Unicode text (CF_UNICODETEXT, UTF-16 with its terminating zero) are each
// made from the other when only one was put there.
#pragma once

#include <functional>
#include <optional>
#include <string>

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

// What the desktop's clipboard holds, as a front end reads it.
struct DesktopText {
    enum State {
        kUnchanged,   // the same as when last read
        kText,        // `text`
        kNoText,      // nothing that is text
        kUnreadable,  // text that could not be read (not valid UTF-8, or its owner failed)
        kTooLarge,    // text longer than the front end takes
    };
    State state = kUnchanged;
    std::u16string text;
};

// The desktop's clipboard, when a front end links one. `pull` says what the
// desktop holds when that changed since the last call; it is asked when the
// clipboard is opened and when text is looked for, and what it says replaces
// what the clipboard held: a new text, or nothing when the desktop has no
// text or its text could not be taken in (never the text of before). `push`
// gets the Unicode text of the clipboard when a window that changed it closes
// it. Both run on the thread that calls in, outside the clipboard's lock. An
// empty link unlinks.
struct ClipboardLink {
    std::function<DesktopText()> pull;
    std::function<void(const std::u16string&)> push;
};
void SetClipboardLink(ClipboardLink link);

// Why the clipboard holds no text although the desktop's clipboard has some:
// kUnreadable or kTooLarge until the clipboard next gets something, else
// kUnchanged.
DesktopText::State DesktopTextProblem();

}  // namespace plat
