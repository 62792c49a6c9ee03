/*
 * Looks up keys in a fixed table by scan code or by virtual key, and turns a key-down into a
 * character with a second table. The input code uses the scan lookup to learn a typed key's
 * virtual key, its left or right side and its keypad alternative, and the reverse lookup to fill
 * in a missing scan code. KeyChar works from a key state the caller passes in. Both tables are
 * constant, so nothing here needs a lock, and returned entries stay valid for the life of the
 * program.
 */
#include "platform/win/keymap.h"

#include <iterator>

#include "platform/win/constants.h"
#include "platform/win/input.h"

namespace plat::win_internal {
namespace {

// Set 1 scan codes of the Japanese 106-key keyboard.
constexpr ScanKey kKeys[] = {
    {0x01, false, VK_ESCAPE, 0, 0},
    {0x02, false, '1', 0, 0},
    {0x03, false, '2', 0, 0},
    {0x04, false, '3', 0, 0},
    {0x05, false, '4', 0, 0},
    {0x06, false, '5', 0, 0},
    {0x07, false, '6', 0, 0},
    {0x08, false, '7', 0, 0},
    {0x09, false, '8', 0, 0},
    {0x0A, false, '9', 0, 0},
    {0x0B, false, '0', 0, 0},
    {0x0C, false, VK_OEM_MINUS, 0, 0},
    {0x0D, false, VK_OEM_7, 0, 0},
    {0x0E, false, VK_BACK, 0, 0},
    {0x0F, false, VK_TAB, 0, 0},
    {0x10, false, 'Q', 0, 0},
    {0x11, false, 'W', 0, 0},
    {0x12, false, 'E', 0, 0},
    {0x13, false, 'R', 0, 0},
    {0x14, false, 'T', 0, 0},
    {0x15, false, 'Y', 0, 0},
    {0x16, false, 'U', 0, 0},
    {0x17, false, 'I', 0, 0},
    {0x18, false, 'O', 0, 0},
    {0x19, false, 'P', 0, 0},
    {0x1A, false, VK_OEM_3, 0, 0},
    {0x1B, false, VK_OEM_4, 0, 0},
    {0x1C, false, VK_RETURN, 0, 0},
    {0x1D, false, VK_CONTROL, VK_LCONTROL, 0},
    {0x1E, false, 'A', 0, 0},
    {0x1F, false, 'S', 0, 0},
    {0x20, false, 'D', 0, 0},
    {0x21, false, 'F', 0, 0},
    {0x22, false, 'G', 0, 0},
    {0x23, false, 'H', 0, 0},
    {0x24, false, 'J', 0, 0},
    {0x25, false, 'K', 0, 0},
    {0x26, false, 'L', 0, 0},
    {0x27, false, VK_OEM_PLUS, 0, 0},
    {0x28, false, VK_OEM_1, 0, 0},
    {0x29, false, VK_KANJI, 0, 0},
    {0x2A, false, VK_SHIFT, VK_LSHIFT, 0},
    {0x2B, false, VK_OEM_6, 0, 0},
    {0x2C, false, 'Z', 0, 0},
    {0x2D, false, 'X', 0, 0},
    {0x2E, false, 'C', 0, 0},
    {0x2F, false, 'V', 0, 0},
    {0x30, false, 'B', 0, 0},
    {0x31, false, 'N', 0, 0},
    {0x32, false, 'M', 0, 0},
    {0x33, false, VK_OEM_COMMA, 0, 0},
    {0x34, false, VK_OEM_PERIOD, 0, 0},
    {0x35, false, VK_OEM_2, 0, 0},
    {0x36, false, VK_SHIFT, VK_RSHIFT, 0},
    {0x37, false, VK_MULTIPLY, 0, 0},
    {0x38, false, VK_MENU, VK_LMENU, 0},
    {0x39, false, VK_SPACE, 0, 0},
    {0x3A, false, VK_CAPITAL, 0, 0},
    {0x3B, false, VK_F1, 0, 0},
    {0x3C, false, VK_F2, 0, 0},
    {0x3D, false, VK_F3, 0, 0},
    {0x3E, false, VK_F4, 0, 0},
    {0x3F, false, VK_F5, 0, 0},
    {0x40, false, VK_F6, 0, 0},
    {0x41, false, VK_F7, 0, 0},
    {0x42, false, VK_F8, 0, 0},
    {0x43, false, VK_F9, 0, 0},
    {0x44, false, VK_F10, 0, 0},
    {0x45, false, VK_NUMLOCK, 0, 0},
    {0x46, false, VK_SCROLL, 0, 0},
    {0x47, false, VK_HOME, 0, VK_NUMPAD7},
    {0x48, false, VK_UP, 0, VK_NUMPAD8},
    {0x49, false, VK_PRIOR, 0, VK_NUMPAD9},
    {0x4A, false, VK_SUBTRACT, 0, 0},
    {0x4B, false, VK_LEFT, 0, VK_NUMPAD4},
    {0x4C, false, VK_CLEAR, 0, VK_NUMPAD5},
    {0x4D, false, VK_RIGHT, 0, VK_NUMPAD6},
    {0x4E, false, VK_ADD, 0, 0},
    {0x4F, false, VK_END, 0, VK_NUMPAD1},
    {0x50, false, VK_DOWN, 0, VK_NUMPAD2},
    {0x51, false, VK_NEXT, 0, VK_NUMPAD3},
    {0x52, false, VK_INSERT, 0, VK_NUMPAD0},
    {0x53, false, VK_DELETE, 0, VK_DECIMAL},
    {0x57, false, VK_F11, 0, 0},
    {0x58, false, VK_F12, 0, 0},
    {0x70, false, VK_KANA, 0, 0},
    {0x73, false, VK_OEM_102, 0, 0},
    {0x79, false, VK_CONVERT, 0, 0},
    {0x7B, false, VK_NONCONVERT, 0, 0},
    {0x7D, false, VK_OEM_5, 0, 0},
    {0x1C, true, VK_RETURN, 0, 0},
    {0x1D, true, VK_CONTROL, VK_RCONTROL, 0},
    {0x35, true, VK_DIVIDE, 0, 0},
    {0x38, true, VK_MENU, VK_RMENU, 0},
    {0x47, true, VK_HOME, 0, 0},
    {0x48, true, VK_UP, 0, 0},
    {0x49, true, VK_PRIOR, 0, 0},
    {0x4B, true, VK_LEFT, 0, 0},
    {0x4D, true, VK_RIGHT, 0, 0},
    {0x4F, true, VK_END, 0, 0},
    {0x50, true, VK_DOWN, 0, 0},
    {0x51, true, VK_NEXT, 0, 0},
    {0x52, true, VK_INSERT, 0, 0},
    {0x53, true, VK_DELETE, 0, 0},
    {0x5B, true, VK_LWIN, 0, 0},
    {0x5C, true, VK_RWIN, 0, 0},
    {0x5D, true, VK_APPS, 0, 0},
};

// Characters of the punctuation and digit keys: plain and with Shift.
struct KeyChars {
    // KeyChar returns these values as they are, so 0 in either character means that the key gives
    // none in that state. Shift with '0' is such a case.
    BYTE vk;
    char plain;
    char shifted;
};
// Letters and keypad digits are missing on purpose of the lookup: KeyChar computes them before it
// searches here. The first entry for a key is the one used, so a key should appear once.
constexpr KeyChars kChars[] = {
    {'1', '1', '!'},           {'2', '2', '"'},           {'3', '3', '#'},
    {'4', '4', '$'},           {'5', '5', '%'},           {'6', '6', '&'},
    {'7', '7', '\''},          {'8', '8', '('},           {'9', '9', ')'},
    {'0', '0', 0},             {VK_OEM_MINUS, '-', '='},  {VK_OEM_7, '^', '~'},
    {VK_OEM_5, '\\', '|'},     {VK_OEM_3, '@', '`'},      {VK_OEM_4, '[', '{'},
    {VK_OEM_PLUS, ';', '+'},   {VK_OEM_1, ':', '*'},      {VK_OEM_6, ']', '}'},
    {VK_OEM_COMMA, ',', '<'},  {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
    {VK_OEM_102, '\\', '_'},   {VK_SPACE, ' ', ' '},      {VK_RETURN, '\r', '\r'},
    {VK_BACK, '\b', '\b'},     {VK_TAB, '\t', '\t'},      {VK_ESCAPE, 0x1B, 0x1B},
    {VK_MULTIPLY, '*', '*'},   {VK_ADD, '+', '+'},        {VK_SUBTRACT, '-', '-'},
    {VK_DECIMAL, '.', '.'},    {VK_DIVIDE, '/', '/'},
};

}  // namespace

// The scan code alone does not name a key, so both values must match. 0x35 is the slash key, while
// 0x35 with the extended flag is the keypad's divide. Returns null for a pair that is not in the
// table.
const ScanKey* FindScan(WORD scan, bool extended) {
    for (const ScanKey& k : kKeys)
        if (k.scan == scan && k.extended == extended) return &k;
    return nullptr;
}

const ScanKey* FindVirtualKey(BYTE vk) {
    // A key of its own before a keypad key that gives it with Num lock off.
    for (const ScanKey& k : kKeys)
        if (k.side == vk || (k.vk == vk && k.numpadVk == 0)) return &k;
    // The second pass serves codes that just the keypad gives: VK_NUMPAD7 finds 0x47 through
    // numpadVk, and VK_CLEAR finds 0x4C through vk.
    for (const ScanKey& k : kKeys)
        if (k.vk == vk || k.numpadVk == vk) return &k;
    return nullptr;
}

}  // namespace plat::win_internal

namespace plat {

int KeyChar(BYTE vk, const BYTE keyState[256]) {
    // Shift and Ctrl are read from the held bit of their generic entries, which must therefore be
    // kept in step with the left and right keys. Caps Lock is read from its toggle bit.
    bool shift = (keyState[VK_SHIFT] & 0x80) != 0;
    bool ctrl = (keyState[VK_CONTROL] & 0x80) != 0;
    bool caps = (keyState[VK_CAPITAL] & 0x01) != 0;
    if (vk >= 'A' && vk <= 'Z') {
        // Ctrl with a letter gives a control code whatever Shift and Caps Lock say: 'A' gives 1,
        // 'C' gives 3 and 'Z' gives 26.
        if (ctrl) return vk - 'A' + 1;
        // Shift and Caps Lock cancel each other, so capitals come when exactly one of them is on.
        return shift != caps ? vk : vk - 'A' + 'a';
    }
    // Keypad digits ignore Shift. These codes arise with Num lock on, and without it the key has
    // another virtual code.
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return ctrl ? 0 : '0' + (vk - VK_NUMPAD0);
    for (const auto& k : win_internal::kChars) {
        if (k.vk != vk) continue;
        // With Ctrl held, Enter, Backspace and Escape keep their characters, and the other keys of
        // this table, Tab and Space among them, give none.
        if (ctrl && vk != VK_RETURN && vk != VK_BACK && vk != VK_ESCAPE) return 0;
        return static_cast<unsigned char>(shift ? k.shifted : k.plain);
    }
    return 0;
}

}  // namespace plat
