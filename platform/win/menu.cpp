// Menu records and their API: items, nested popups, menu bars, system menus, accelerators.
#include "platform/win/menu.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/core/sjis.h"
#include "platform/win/input.h"
#include "platform/win/menu_internal.h"
#include "platform/win/message.h"
#include "platform/win/window.h"

namespace {

// An item is either a command with an id or a popup with a handle. MakeItem leaves the id of a
// popup item at 0.
struct Item {
    UINT id = 0;
    std::string text;
    UINT state = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MFT_RADIOCHECK, MF_SEPARATOR
    HMENU popup = nullptr;
};

struct Menu {
    std::vector<Item> items;
};

// One mutex guards the maps and the handle counter. It is not recursive, so a function holding it
// must use the helpers that take no lock, such as FindMenu, and not the public functions.
struct Menus {
    std::mutex mu;
    std::map<HMENU, Menu> menus;
    std::map<HWND, HMENU> bars;
    std::map<HWND, HMENU> systemMenus;
    std::map<HACCEL, std::vector<ACCEL>> accels;
    // Menus and accelerator tables draw handles from this one counter, so their values do not
    // collide. The first handle is 0x40004, and a destroyed one is not handed out again.
    std::uintptr_t last = 0x40000;
};

Menus& M() {
    // Allocated once and not deleted, so menu calls made while static objects are being destroyed
    // still find it.
    static Menus* m = new Menus;
    return *m;
}

// The caller holds the mutex. The pointer survives insertion or removal of other menus, since map
// elements do not move, but not the removal of this one.
Menu* FindMenu(HMENU h) {
    auto it = M().menus.find(h);
    return it == M().menus.end() ? nullptr : &it->second;
}

// The item named by position or (searching popups too) by command id.
Item* FindItem(HMENU h, UINT item, UINT flags, HMENU* holder = nullptr) {
    Menu* m = FindMenu(h);
    if (!m) return nullptr;
    if (flags & MF_BYPOSITION) {
        // A position counts within this menu alone; popups are not entered.
        if (item >= m->items.size()) return nullptr;
        if (holder) *holder = h;
        return &m->items[item];
    }
    for (Item& it : m->items) {
        // Separators and popup items are passed over, so looking for command 0 does not stop at a
        // separator whose id is 0.
        if (!it.popup && !(it.state & MF_SEPARATOR) && it.id == item) {
            if (holder) *holder = h;
            return &it;
        }
    }
    // Popups are searched after the menu's own commands, depth first, so a duplicate id resolves
    // to the item nearest the top of this menu. The returned pointer is into the item vector and
    // lasts until that vector changes.
    for (Item& it : m->items)
        if (it.popup)
            if (Item* found = FindItem(it.popup, item, flags, holder)) return found;
    return nullptr;
}

HMENU NewMenu() {
    Menus& s = M();
    s.last += 4;
    HMENU h = reinterpret_cast<HMENU>(s.last);
    s.menus[h] = Menu{};
    return h;
}

void DestroyLocked(HMENU h) {
    Menu* m = FindMenu(h);
    if (!m) return;
    // The popup handles are copied out because erasing the menu frees its items. Erasing before
    // the recursion also means that a popup leading back to this menu finds nothing more to
    // destroy.
    std::vector<HMENU> popups;
    for (const Item& it : m->items)
        if (it.popup) popups.push_back(it.popup);
    M().menus.erase(h);
    for (HMENU p : popups) DestroyLocked(p);
}

Item MakeItem(UINT flags, UINT_PTR idOrPopup, const char* text) {
    Item it;
    it.text = text ? text : "";
    // Just the state bits are kept. MF_BYPOSITION says how to find the item and MF_POPUP is known
    // from the handle, so neither is stored.
    it.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MFT_RADIOCHECK);
    if (flags & MF_POPUP)
        it.popup = reinterpret_cast<HMENU>(idOrPopup);
    else
        it.id = static_cast<UINT>(idOrPopup);
    return it;
}

// A bar whose items changed may wrap onto more or fewer rows.
void RelayoutBarsOf(HMENU menu) {
    // The windows are gathered under the lock and laid out after it is released, so the layout can
    // call menu functions that lock the mutex. A menu that is no window's bar causes no layout.
    std::vector<HWND> windows;
    {
        std::lock_guard<std::mutex> lk(M().mu);
        for (const auto& [w, bar] : M().bars)
            if (bar == menu) windows.push_back(w);
    }
    for (HWND w : windows) plat::win_internal::RelayoutMenuBand(w);
}

}  // namespace

HMENU CreateMenu() {
    std::lock_guard<std::mutex> lk(M().mu);
    return NewMenu();
}

HMENU CreatePopupMenu() { return CreateMenu(); }

BOOL DestroyMenu(HMENU menu) {
    std::lock_guard<std::mutex> lk(M().mu);
    if (!FindMenu(menu)) return FALSE;
    DestroyLocked(menu);
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    std::lock_guard<std::mutex> lk(M().mu);
    return FindMenu(menu) ? TRUE : FALSE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, const char* text) {
    {
        std::lock_guard<std::mutex> lk(M().mu);
        Menu* m = FindMenu(menu);
        if (!m) return FALSE;
        // A popup must already exist when it is attached, so nested menus are built from the
        // inside out or attached before they are filled.
        if ((flags & MF_POPUP) && !FindMenu(reinterpret_cast<HMENU>(idOrPopup))) return FALSE;
        m->items.push_back(MakeItem(flags, idOrPopup, text));
    }
    RelayoutBarsOf(menu);
    return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, const char* text) {
    {
        std::lock_guard<std::mutex> lk(M().mu);
        Menu* m = FindMenu(menu);
        if (!m) return FALSE;
        if ((flags & MF_POPUP) && !FindMenu(reinterpret_cast<HMENU>(idOrPopup))) return FALSE;
        std::size_t at = m->items.size();
        if (flags & MF_BYPOSITION) {
            // A position past the end appends: with three items, position 0xFFFFFFFF becomes 3.
            at = std::min<std::size_t>(position, m->items.size());
        } else {
            auto it = std::find_if(m->items.begin(), m->items.end(),
                                   [&](const Item& i) { return !i.popup && i.id == position; });
            if (it == m->items.end()) return FALSE;
            at = static_cast<std::size_t>(it - m->items.begin());
        }
        m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at),
                        MakeItem(flags, idOrPopup, text));
    }
    RelayoutBarsOf(menu);
    return TRUE;
}

// Replaces the whole item, state included. A checked item modified with MF_STRING alone loses its
// check, so callers must pass each state flag they want to keep.
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, const char* text) {
    {
        std::lock_guard<std::mutex> lk(M().mu);
        Item* it = FindItem(menu, position, flags);
        if (!it) return FALSE;
        *it = MakeItem(flags, idOrPopup, text);
    }
    RelayoutBarsOf(menu);
    return TRUE;
}

namespace {

BOOL Remove(HMENU menu, UINT position, UINT flags, bool destroy) {
    {
        std::lock_guard<std::mutex> lk(M().mu);
        HMENU holder = nullptr;
        Item* it = FindItem(menu, position, flags, &holder);
        if (!it) return FALSE;
        // The popup handle is saved first because the erase ends the life of the item it points
        // to.
        HMENU popup = it->popup;
        // A command id may have been found in a nested popup, so the item must be erased from the
        // menu that holds it, which need not be the one passed in.
        Menu* m = FindMenu(holder);
        m->items.erase(m->items.begin() + (it - m->items.data()));
        if (destroy && popup) DestroyLocked(popup);
    }
    RelayoutBarsOf(menu);
    return TRUE;
}

}  // namespace

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    return Remove(menu, position, flags, false);
}
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    return Remove(menu, position, flags, true);
}

int GetMenuItemCount(HMENU menu) {
    std::lock_guard<std::mutex> lk(M().mu);
    Menu* m = FindMenu(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    std::lock_guard<std::mutex> lk(M().mu);
    Menu* m = FindMenu(menu);
    if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size())
        return static_cast<UINT>(-1);
    const Item& it = m->items[static_cast<std::size_t>(position)];
    return it.popup ? static_cast<UINT>(-1) : it.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
    std::lock_guard<std::mutex> lk(M().mu);
    Menu* m = FindMenu(menu);
    if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size()) return nullptr;
    return m->items[static_cast<std::size_t>(position)].popup;
}

int GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags) {
    std::lock_guard<std::mutex> lk(M().mu);
    Item* it = FindItem(menu, item, flags);
    if (!it) {
        if (buffer && size > 0) buffer[0] = '\0';
        return 0;
    }
    // Without a buffer the result is the full length in bytes, not counting the terminator.
    if (!buffer || size <= 0) return static_cast<int>(it->text.size());
    // Cut before a character that would not fit whole.
    std::size_t room = static_cast<std::size_t>(size) - 1;
    std::size_t n = 0;
    // Two-byte characters advance as one step. With size 4 there is room for 3 bytes: one
    // single-byte character and one two-byte character fit, and a second two-byte one would reach
    // 5 and is left out whole.
    while (n < it->text.size()) {
        std::size_t step =
            plat::IsSjisLeadByte(static_cast<unsigned char>(it->text[n])) && n + 1 < it->text.size()
                ? 2
                : 1;
        if (n + step > room) break;
        n += step;
    }
    std::memcpy(buffer, it->text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    std::lock_guard<std::mutex> lk(M().mu);
    Item* it = FindItem(menu, item, flags);
    if (!it) return static_cast<UINT>(-1);
    UINT state = it->state;
    if (it->popup) {
        Menu* p = FindMenu(it->popup);
        // A popup with three items and no other state gives 0x0310.
        state |= MF_POPUP | (static_cast<UINT>(p ? p->items.size() : 0) << 8);
    }
    return state;
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    std::lock_guard<std::mutex> lk(M().mu);
    Item* it = FindItem(menu, item, flags);
    if (!it) return static_cast<UINT>(-1);
    UINT old = it->state & (MF_GRAYED | MF_DISABLED);
    // Both bits are replaced together, so MF_ENABLED, which is 0, clears grey and disabled alike.
    // The result holds just the old two bits, and 0 therefore means that the item was enabled.
    it->state = (it->state & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return old;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    std::lock_guard<std::mutex> lk(M().mu);
    Item* it = FindItem(menu, item, flags);
    if (!it) return static_cast<DWORD>(-1);
    DWORD old = it->state & MF_CHECKED;
    it->state = (it->state & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
    std::lock_guard<std::mutex> lk(M().mu);
    bool found = false;
    // Both ends are included, and `flags` decides whether the numbers are ids or positions.
    // Numbers with no item are skipped. If `check` itself is not found the result is FALSE, though
    // the other items have lost their checks.
    for (UINT i = first; i <= last; ++i) {
        Item* it = FindItem(menu, i, flags);
        if (!it) continue;
        if (i == check) {
            it->state |= MF_CHECKED | MFT_RADIOCHECK;
            found = true;
        } else {
            it->state &= ~MF_CHECKED;
        }
    }
    return found ? TRUE : FALSE;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
    if (!IsWindow(hwnd)) return FALSE;
    {
        std::lock_guard<std::mutex> lk(M().mu);
        if (menu && !FindMenu(menu)) return FALSE;
        // A null menu is stored as well, and GetMenu then answers null just as for a window that
        // had no bar. The menu that was there before is not destroyed and remains the caller's to
        // deal with.
        M().bars[hwnd] = menu;
    }
    // The bar takes its band off the top of the window's client area.
    plat::win_internal::RelayoutMenuBand(hwnd);
    return TRUE;
}

HMENU GetMenu(HWND hwnd) {
    if (!IsWindow(hwnd)) return nullptr;
    std::lock_guard<std::mutex> lk(M().mu);
    auto it = M().bars.find(hwnd);
    return it == M().bars.end() ? nullptr : it->second;
}

BOOL DrawMenuBar(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    plat::win_internal::RelayoutMenuBand(hwnd);
    return TRUE;
}

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count) {
    if (!entries || count <= 0) return nullptr;
    std::lock_guard<std::mutex> lk(M().mu);
    Menus& s = M();
    s.last += 4;
    HACCEL h = reinterpret_cast<HACCEL>(s.last);
    // The entries are copied, so the caller's array need not outlive the call.
    s.accels[h] = std::vector<ACCEL>(entries, entries + count);
    return h;
}

BOOL DestroyAcceleratorTable(HACCEL table) {
    std::lock_guard<std::mutex> lk(M().mu);
    return M().accels.erase(table) ? TRUE : FALSE;
}

int TranslateAccelerator(HWND hwnd, HACCEL table, const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return 0;
    BYTE want = 0;
    // The modifiers are read before the menu mutex is taken. They come from GetKeyState, which
    // follows the key messages taken so far and so fits the message being translated better than
    // the keys pressed right now.
    if (GetKeyState(VK_SHIFT) & 0x8000) want |= FSHIFT;
    if (GetKeyState(VK_CONTROL) & 0x8000) want |= FCONTROL;
    if (GetKeyState(VK_MENU) & 0x8000) want |= FALT;
    WORD cmd = 0;
    bool found = false;
    {
        std::lock_guard<std::mutex> lk(M().mu);
        auto it = M().accels.find(table);
        if (it == M().accels.end()) return 0;
        for (const ACCEL& a : it->second) {
            if (!(a.fVirt & FVIRTKEY) || a.key != msg->wParam) continue;
            // Modifiers must match exactly. With Ctrl and Shift held `want` is 0x0C, so an entry
            // for Ctrl alone, 0x08, is passed over. FVIRTKEY and FNOINVERT are masked out and do
            // not affect the match.
            if ((a.fVirt & (FSHIFT | FCONTROL | FALT)) != want) continue;
            cmd = a.cmd;
            found = true;
            break;
        }
    }
    if (!found) return 0;
    // Sent after the lock is released, because the window's handler may well call menu functions.
    // The 1 in the high word marks a command that came from an accelerator.
    SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(cmd, 1), 0);
    return 1;
}

namespace plat {

int MenuAccessLetter(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (IsSjisLeadByte(c)) {
            // Skips the second byte of a two-byte character, so it is not looked at on its own.
            ++i;
            continue;
        }
        // What follows the tab is the accelerator text, so an '&' there does not count.
        if (c == '\t') return 0;
        if (c != '&') continue;
        if (i + 1 >= text.size()) return 0;
        unsigned char n = static_cast<unsigned char>(text[i + 1]);
        // A doubled '&' stands for the character itself: "Cut && &Paste" gives 'p'.
        if (n == '&') {
            ++i;
            continue;
        }
        return std::tolower(n);
    }
    return 0;
}

// Returns copies, so the caller can walk them without the lock. Later changes to the menu do not
// show in them, and a popup handle among them may since have been destroyed. A bad handle gives an
// empty list.
std::vector<MenuItemInfo> MenuItems(HMENU menu) {
    std::lock_guard<std::mutex> lk(M().mu);
    std::vector<MenuItemInfo> out;
    Menu* m = FindMenu(menu);
    if (!m) return out;
    for (const Item& it : m->items) out.push_back(MenuItemInfo{it.id, it.text, it.state, it.popup});
    return out;
}

}  // namespace plat

namespace {

// Must be called without the mutex, since each call it makes takes the lock itself.
HMENU BuildSystemMenu(bool documentWindow) {
    HMENU m = CreatePopupMenu();
    AppendMenu(m, MF_STRING, SC_RESTORE, "元のサイズに戻す(&R)");
    AppendMenu(m, MF_STRING, SC_MOVE, "移動(&M)");
    AppendMenu(m, MF_STRING, SC_SIZE, "サイズ変更(&S)");
    AppendMenu(m, MF_STRING, SC_MINIMIZE, "最小化(&N)");
    AppendMenu(m, MF_STRING, SC_MAXIMIZE, "最大化(&X)");
    AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    if (documentWindow) {
        AppendMenu(m, MF_STRING, SC_CLOSE, "閉じる(&C)\tCtrl+F4");
        AppendMenu(m, MF_SEPARATOR, 0, nullptr);
        AppendMenu(m, MF_STRING, SC_NEXTWINDOW, "次のウィンドウ(&T)\tCtrl+F6");
    } else {
        AppendMenu(m, MF_STRING, SC_CLOSE, "閉じる(&C)\tAlt+F4");
    }
    return m;
}

}  // namespace

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    if (!IsWindow(hwnd) || !(style & WS_SYSMENU)) return nullptr;
    // Menus of windows that are gone are dropped here: the window system
    // keeps no record of them.
    std::vector<std::pair<HWND, HMENU>> known;
    {
        // A copy is taken so that IsWindow is called below with the menu mutex free.
        std::lock_guard<std::mutex> lk(M().mu);
        known.assign(M().systemMenus.begin(), M().systemMenus.end());
    }
    std::vector<HMENU> stale;
    HMENU mine = nullptr;
    for (const auto& [w, m] : known) {
        // With `revert`, the window's own menu falls through to the stale list and is destroyed
        // along with those of vanished windows.
        if (w == hwnd && !revert)
            mine = m;
        else if (w == hwnd || !IsWindow(w))
            stale.push_back(m);
    }
    {
        std::lock_guard<std::mutex> lk(M().mu);
        // The lock was released in between, so the map is walked afresh and entries are matched by
        // menu handle. Taking the iterator that erase returns keeps the walk valid.
        for (auto it = M().systemMenus.begin(); it != M().systemMenus.end();)
            if (std::find(stale.begin(), stale.end(), it->second) != stale.end())
                it = M().systemMenus.erase(it);
            else
                ++it;
    }
    // The records are gone from the map before the menus are destroyed, and DestroyMenu needs the
    // mutex free.
    for (HMENU m : stale) DestroyMenu(m);
    // The program may have destroyed the menu through its handle, in which case a new one is built
    // and replaces the record.
    if (mine && IsMenu(mine)) return mine;
    // Built before the lock is taken, as AppendMenu would otherwise deadlock. A child window gets
    // the Ctrl+F4 and next-window entries, and any other window gets Alt+F4.
    HMENU made = BuildSystemMenu((style & WS_CHILD) != 0);
    std::lock_guard<std::mutex> lk(M().mu);
    M().systemMenus[hwnd] = made;
    return made;
}
