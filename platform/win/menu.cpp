#include "platform/win/menu.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/core/sjis.h"
#include "platform/win/input.h"
#include "platform/win/message.h"
#include "platform/win/paint.h"
#include "platform/win/system.h"
#include "platform/win/window.h"

namespace {

struct Item {
    UINT id = 0;
    std::string text;
    UINT state = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MFT_RADIOCHECK, MF_SEPARATOR
    HMENU popup = nullptr;
};

struct Menu {
    std::vector<Item> items;
};

struct Menus {
    std::mutex mu;
    std::map<HMENU, Menu> menus;
    std::map<HWND, HMENU> bars;
    std::map<HWND, HMENU> systemMenus;
    std::map<HACCEL, std::vector<ACCEL>> accels;
    std::uintptr_t last = 0x40000;
    plat::MenuLoopState loop;
    // The windows of the open popups: their menu and selected position.
    std::map<HWND, std::pair<HMENU, int>> windows;
};

Menus& M() {
    static Menus* m = new Menus;
    return *m;
}

Menu* FindMenu(HMENU h) {
    auto it = M().menus.find(h);
    return it == M().menus.end() ? nullptr : &it->second;
}

// The item named by position or (searching popups too) by command id.
Item* FindItem(HMENU h, UINT item, UINT flags, HMENU* holder = nullptr) {
    Menu* m = FindMenu(h);
    if (!m) return nullptr;
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size()) return nullptr;
        if (holder) *holder = h;
        return &m->items[item];
    }
    for (Item& it : m->items) {
        if (!it.popup && !(it.state & MF_SEPARATOR) && it.id == item) {
            if (holder) *holder = h;
            return &it;
        }
    }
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
    std::vector<HMENU> popups;
    for (const Item& it : m->items)
        if (it.popup) popups.push_back(it.popup);
    M().menus.erase(h);
    for (HMENU p : popups) DestroyLocked(p);
}

Item MakeItem(UINT flags, UINT_PTR idOrPopup, const char* text) {
    Item it;
    it.text = text ? text : "";
    it.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MFT_RADIOCHECK);
    if (flags & MF_POPUP)
        it.popup = reinterpret_cast<HMENU>(idOrPopup);
    else
        it.id = static_cast<UINT>(idOrPopup);
    return it;
}

// Lays the window's client area out below its menu bar as the bar wraps at
// the window's width now.
void RelayoutBand(HWND hwnd) {
    RECT wr{};
    if (!GetWindowRect(hwnd, &wr)) return;
    plat::win_internal::SetMenuBand(hwnd, plat::MenuBarBandFor(GetMenu(hwnd), wr.right - wr.left));
}

// A bar whose items changed may wrap onto more or fewer rows.
void RelayoutBarsOf(HMENU menu) {
    std::vector<HWND> windows;
    {
        std::lock_guard<std::mutex> lk(M().mu);
        for (const auto& [w, bar] : M().bars)
            if (bar == menu) windows.push_back(w);
    }
    for (HWND w : windows) RelayoutBand(w);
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
        HMENU popup = it->popup;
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
    if (!buffer || size <= 0) return static_cast<int>(it->text.size());
    // Cut before a character that would not fit whole.
    std::size_t room = static_cast<std::size_t>(size) - 1;
    std::size_t n = 0;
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
        state |= MF_POPUP | (static_cast<UINT>(p ? p->items.size() : 0) << 8);
    }
    return state;
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    std::lock_guard<std::mutex> lk(M().mu);
    Item* it = FindItem(menu, item, flags);
    if (!it) return static_cast<UINT>(-1);
    UINT old = it->state & (MF_GRAYED | MF_DISABLED);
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
        M().bars[hwnd] = menu;
    }
    // The bar takes its band off the top of the window's client area.
    RelayoutBand(hwnd);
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
    RelayoutBand(hwnd);
    return TRUE;
}

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count) {
    if (!entries || count <= 0) return nullptr;
    std::lock_guard<std::mutex> lk(M().mu);
    Menus& s = M();
    s.last += 4;
    HACCEL h = reinterpret_cast<HACCEL>(s.last);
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
            if ((a.fVirt & (FSHIFT | FCONTROL | FALT)) != want) continue;
            cmd = a.cmd;
            found = true;
            break;
        }
    }
    if (!found) return 0;
    SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(cmd, 1), 0);
    return 1;
}

namespace plat {

int MenuAccessLetter(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (IsSjisLeadByte(c)) {
            ++i;
            continue;
        }
        if (c == '\t') return 0;
        if (c != '&') continue;
        if (i + 1 >= text.size()) return 0;
        unsigned char n = static_cast<unsigned char>(text[i + 1]);
        if (n == '&') {
            ++i;
            continue;
        }
        return std::tolower(n);
    }
    return 0;
}

std::vector<MenuItemInfo> MenuItems(HMENU menu) {
    std::lock_guard<std::mutex> lk(M().mu);
    std::vector<MenuItemInfo> out;
    Menu* m = FindMenu(menu);
    if (!m) return out;
    for (const Item& it : m->items) out.push_back(MenuItemInfo{it.id, it.text, it.state, it.popup});
    return out;
}

MenuLoopState GetMenuLoopState() {
    std::lock_guard<std::mutex> lk(M().mu);
    return M().loop;
}

std::vector<std::string> MenuHighlightPath() {
    MenuLoopState s = GetMenuLoopState();
    std::vector<std::string> path;
    if (!s.active) return path;
    if (s.barItem < 0) {
        // The system menu: its popup is open from the start.
        for (std::size_t i = 0; i < s.open.size(); ++i)
            if (s.selected[i] >= 0) {
                auto items = MenuItems(s.open[i]);
                if (s.selected[i] < static_cast<int>(items.size()))
                    path.push_back(items[static_cast<std::size_t>(s.selected[i])].text);
            }
        return path;
    }
    HMENU bar = GetMenu(s.owner);
    auto text = [](HMENU m, int pos) {
        auto items = MenuItems(m);
        return pos >= 0 && pos < static_cast<int>(items.size())
                   ? items[static_cast<std::size_t>(pos)].text
                   : std::string();
    };
    path.push_back(text(bar, s.barItem));
    for (std::size_t i = 0; i < s.open.size(); ++i)
        if (s.selected[i] >= 0) path.push_back(text(s.open[i], s.selected[i]));
    return path;
}

namespace {

// The text before the tab and the accelerator after it.
std::pair<std::string, std::string> SplitAtTab(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsSjisLeadByte(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        if (text[i] == '\t') return {text.substr(0, i), text.substr(i + 1)};
    }
    return {text, std::string()};
}

int ItemHeight(const MenuItemInfo& it) {
    return (it.state & MF_SEPARATOR) ? kMenuSeparatorHeight : kMenuItemHeight;
}

}  // namespace

int MenuTextWidth(const std::string& text) {
    const std::string shown = SplitAtTab(text).first;
    int width = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(shown[i]);
        if (IsSjisLeadByte(c) && i + 1 < shown.size()) {
            width += 2 * kMenuCharWidth;
            ++i;
            continue;
        }
        // "&x" marks x; "&&" is one '&'.
        if (c == '&' && i + 1 < shown.size()) ++i;
        width += kMenuCharWidth;
    }
    return width;
}

std::vector<RECT> MenuBarLayout(HMENU bar, int width) {
    std::vector<RECT> out;
    int x = 0, y = 0;
    for (const MenuItemInfo& it : MenuItems(bar)) {
        const int w = MenuTextWidth(it.text) + 2 * kMenuBarPad;
        // An item wider than the whole bar keeps a row of its own.
        if (x > 0 && x + w > width) {
            x = 0;
            y += kMenuBarHeight;
        }
        out.push_back(RECT{x, y, x + w, y + kMenuBarHeight});
        x += w;
    }
    return out;
}

int MenuBarBandFor(HMENU bar, int width) {
    if (!bar || !IsMenu(bar)) return 0;
    const auto rects = MenuBarLayout(bar, width);
    return rects.empty() ? kMenuBarHeight : static_cast<int>(rects.back().bottom);
}

int MenuBarBandHeight(HWND hwnd) { return win_internal::MenuBandOf(hwnd); }

std::vector<RECT> MenuBarItemRects(HWND hwnd) {
    HMENU bar = GetMenu(hwnd);
    RECT wr{};
    if (!bar || !GetWindowRect(hwnd, &wr)) return {};
    return MenuBarLayout(bar, wr.right - wr.left);
}

int MenuBarItemAt(HWND hwnd, POINT screen) {
    RECT wr{};
    if (!GetWindowRect(hwnd, &wr)) return -1;
    POINT at{screen.x - wr.left, screen.y - wr.top};
    auto rects = MenuBarItemRects(hwnd);
    for (std::size_t i = 0; i < rects.size(); ++i)
        if (PtInRect(&rects[i], at)) return static_cast<int>(i);
    return -1;
}

std::vector<RECT> MenuPopupItemRects(HMENU menu) {
    std::vector<RECT> out;
    const RECT size = MenuPopupRect(menu);
    int y = kMenuBorder;
    for (const MenuItemInfo& it : MenuItems(menu)) {
        out.push_back(RECT{kMenuBorder, y, size.right - kMenuBorder, y + ItemHeight(it)});
        y += ItemHeight(it);
    }
    return out;
}

RECT MenuPopupRect(HMENU menu) {
    int text = 0, accel = 0, height = 0;
    for (const MenuItemInfo& it : MenuItems(menu)) {
        height += ItemHeight(it);
        if (it.state & MF_SEPARATOR) continue;
        text = std::max(text, MenuTextWidth(it.text));
        accel = std::max(accel, MenuTextWidth(SplitAtTab(it.text).second));
    }
    const int width = kMenuGutter + text + (accel ? kMenuAccelGap + accel : 0) + kMenuGutter;
    return RECT{0, 0, 2 * kMenuBorder + std::max(width, 4 * kMenuGutter),
                2 * kMenuBorder + std::max(height, kMenuItemHeight)};
}

bool IsMenuWindow(HWND hwnd) { return hwnd && WindowClass(hwnd) == kMenuWindowClass; }

HMENU MenuOfWindow(HWND hwnd, int* selected) {
    std::lock_guard<std::mutex> lk(M().mu);
    auto it = M().windows.find(hwnd);
    if (it == M().windows.end()) {
        if (selected) *selected = -1;
        return nullptr;
    }
    if (selected) *selected = it->second.second;
    return it->second.first;
}

namespace {

// The keyboard menu loop over one window's menu bar.
class MenuLoop {
  public:
    MenuLoop(HWND owner, HMENU bar) : owner_(owner), bar_(bar) {}

    // The system menu: one popup, open from the start; a choice is sent back
    // as WM_SYSCOMMAND.
    void RunSystem(HMENU menu) {
        system_ = true;
        SendMessage(owner_, WM_ENTERMENULOOP, FALSE, 0);
        SendMessage(owner_, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
        SendMessage(owner_, WM_MENUSELECT,
                    MAKEWPARAM(0, static_cast<WORD>(MF_POPUP | MF_SYSMENU | MF_HILITE)),
                    reinterpret_cast<LPARAM>(menu));
        SendMessage(owner_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, TRUE));
        Push(menu);
        Publish();
        Move(+1);
        Loop();
        Finish();
    }

    // `at` >= 0: opened by the mouse on that bar item.
    void Run(int letter, int at = -1) {
        SendMessage(owner_, WM_ENTERMENULOOP, FALSE, 0);
        SendMessage(owner_, WM_INITMENU, reinterpret_cast<WPARAM>(bar_), 0);
        if (at >= 0) {
            SelectBar(at, true);
            OpenPopup(true);
        } else if (letter) {
            int at = Match(bar_, -1, letter);
            if (at < 0) {
                done_ = true;
            } else {
                SelectBar(at);
                OpenPopup();
            }
        } else {
            SelectBar(0);
        }
        Loop();
        Finish();
    }

  private:
    void Loop() {
        while (!done_) {
            if (!IsWindow(owner_)) break;
            MSG msg;
            if (!GetMessage(&msg, nullptr, 0, 0)) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            if (msg.message == WM_TIMER && msg.hwnd == hoverWindow_ && msg.wParam == kHoverTimer) {
                Hovered();
                Publish();
                continue;
            }
            if (Mouse(msg)) {
                Publish();
                continue;
            }
            switch (msg.message) {
                case WM_KEYDOWN:
                case WM_SYSKEYDOWN:
                    TranslateMessage(&msg);
                    Key(static_cast<BYTE>(msg.wParam));
                    break;
                case WM_CHAR:
                case WM_SYSCHAR:
                    if (msg.wParam > 0x20) Letter(static_cast<int>(msg.wParam));
                    break;
                case WM_KEYUP:
                case WM_SYSKEYUP:
                    // Alt pressed inside the menu leaves it when released, so
                    // that its release does not open the menu again.
                    if (msg.wParam == VK_MENU && altDown_) done_ = true;
                    break;
                default:
                    DispatchMessage(&msg);
                    break;
            }
            Publish();
        }
    }

    struct Level {
        HMENU menu;
        int sel;
        HWND window;  // where the popup shows
    };

    // Opens a popup level with its window: below the bar item, beside the
    // parent's selected item, or at the owner's corner for the system menu;
    // kept inside the top-level window where it fits, as that is what a
    // person sees.
    void Push(HMENU menu) {
        const RECT size = MenuPopupRect(menu);
        HWND root = GetAncestor(owner_, GA_ROOT);
        POINT at{0, 0};
        if (!open_.empty()) {
            const Level& parent = open_.back();
            RECT pr{};
            GetWindowRect(parent.window, &pr);
            auto rects = MenuPopupItemRects(parent.menu);
            const int top = parent.sel >= 0 && parent.sel < static_cast<int>(rects.size())
                                ? rects[static_cast<std::size_t>(parent.sel)].top
                                : 0;
            at = POINT{pr.right - kMenuBorder, pr.top + top - kMenuBorder};
        } else if (bar_) {
            // Below the item's own row of the bar.
            RECT wr{};
            GetWindowRect(owner_, &wr);
            auto rects = MenuBarItemRects(owner_);
            const RECT item = barItem_ >= 0 && barItem_ < static_cast<int>(rects.size())
                                  ? rects[static_cast<std::size_t>(barItem_)]
                                  : RECT{0, 0, 0, kMenuBarHeight};
            at = POINT{wr.left + item.left, wr.top + item.bottom};
        } else {
            ClientToScreen(owner_, &at);
        }
        RECT area{};
        GetWindowRect(root, &area);
        if (at.x + size.right > area.right)
            at.x = std::max<LONG>(area.left, area.right - size.right);
        if (at.y + size.bottom > area.bottom)
            at.y = std::max<LONG>(area.top, area.bottom - size.bottom);
        HWND window = CreateWindowEx(0, kMenuWindowClass, "", WS_POPUP, at.x, at.y, size.right,
                                     size.bottom, root, 0, WindowProc(&DefWindowProc));
        open_.push_back(Level{menu, -1, window});
        if (window) {
            {
                std::lock_guard<std::mutex> lk(M().mu);
                M().windows[window] = {menu, -1};
            }
            ShowWindow(window, SW_SHOWNOACTIVATE);
        }
    }

    void Pop() {
        HWND window = open_.back().window;
        if (window == hoverWindow_) CancelHover();
        open_.pop_back();
        {
            std::lock_guard<std::mutex> lk(M().mu);
            M().windows.erase(window);
        }
        if (window && IsWindow(window)) DestroyWindow(window);
    }

    void PopTo(std::size_t levels) {
        while (open_.size() > levels) Pop();
    }

    // The item of a popup under a point of its window; -1 when none.
    static int ItemAt(HMENU menu, POINT at) {
        auto rects = MenuPopupItemRects(menu);
        for (std::size_t i = 0; i < rects.size(); ++i)
            if (PtInRect(&rects[i], at)) return static_cast<int>(i);
        return -1;
    }

    // The mouse while the menu is open: true when the message was the
    // menu's (it is then not dispatched).
    bool Mouse(const MSG& msg) {
        const bool down = msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK ||
                          msg.message == WM_RBUTTONDOWN || msg.message == WM_NCLBUTTONDOWN;
        const bool up = msg.message == WM_LBUTTONUP;
        const bool move = msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE;
        if (!down && !up && !move) return false;
        for (std::size_t k = 0; k < open_.size(); ++k) {
            if (!open_[k].window || open_[k].window != msg.hwnd) continue;
            const HMENU menu = open_[k].menu;
            const POINT at{static_cast<SHORT>(LOWORD(msg.lParam)),
                           static_cast<SHORT>(HIWORD(msg.lParam))};
            const int pos = ItemAt(menu, at);
            auto items = MenuItems(menu);
            if (pos < 0 || !Selectable(items[static_cast<std::size_t>(pos)])) return true;
            const bool submenu = items[static_cast<std::size_t>(pos)].popup != nullptr;
            if (down) {
                // A press on the item whose submenu the pointer opened keeps it.
                if (submenu && open_[k].sel == pos && open_.size() == k + 2) return true;
                if (open_[k].sel != pos || open_.size() > k + 1) {
                    PopTo(k + 1);
                    Select(pos, true);
                }
                if (submenu && open_.size() == k + 1) OpenPopup(true);
            } else if (move) {
                // Back on the item whose submenu is open, the submenu stays;
                // another item closes what lies deeper, and one with a
                // submenu opens it once the pointer rests there.
                if (open_[k].sel != pos) {
                    PopTo(k + 1);
                    Select(pos, true);
                    if (submenu) StartHover();
                }
            } else if (!submenu && open_.size() == k + 1 && open_[k].sel == pos) {
                Choose();
            }
            return true;
        }
        if ((msg.message == WM_NCLBUTTONDOWN || msg.message == WM_NCMOUSEMOVE) &&
            msg.hwnd == owner_ && bar_ && msg.wParam == static_cast<WPARAM>(HTMENU)) {
            const POINT at{static_cast<SHORT>(LOWORD(msg.lParam)),
                           static_cast<SHORT>(HIWORD(msg.lParam))};
            const int item = MenuBarItemAt(owner_, at);
            if (move) {
                // Sliding along the bar takes the open menu along; with only
                // the bar highlighted (Alt), the highlight follows.
                if (item >= 0 && item != barItem_) {
                    const bool reopen = !open_.empty();
                    PopTo(0);
                    SelectBar(item, true);
                    if (reopen) OpenPopup(true, false);
                }
            } else if (item < 0 || (item == barItem_ && !open_.empty())) {
                done_ = true;
            } else {
                PopTo(0);
                SelectBar(item, true);
                OpenPopup(true);
            }
            return true;
        }
        // A press anywhere else closes the menu and goes nowhere.
        if (down) done_ = true;
        return down;
    }

    // The pointer rests on an item with a submenu: it opens after the
    // desktop's delay, unless the selection moves on before.
    void StartHover() {
        CancelHover();
        hoverWindow_ = open_.back().window;
        hoverSel_ = open_.back().sel;
        if (hoverWindow_) SetTimer(hoverWindow_, kHoverTimer, kMenuShowDelayMs);
    }

    void CancelHover() {
        if (hoverWindow_ && IsWindow(hoverWindow_)) KillTimer(hoverWindow_, kHoverTimer);
        hoverWindow_ = nullptr;
        hoverSel_ = -1;
    }

    void Hovered() {
        const HWND window = hoverWindow_;
        const int sel = hoverSel_;
        CancelHover();
        if (open_.empty() || open_.back().window != window || open_.back().sel != sel) return;
        OpenPopup(true, false);
    }

    static bool Selectable(const MenuItemInfo& i) { return !(i.state & MF_SEPARATOR); }

    // The next item (after `from`, wrapping) with the access letter, or -1.
    static int Match(HMENU menu, int from, int letter) {
        auto items = MenuItems(menu);
        int n = static_cast<int>(items.size());
        int lower = std::tolower(letter);
        for (int k = 1; k <= n; ++k) {
            int i = ((from < 0 ? -1 : from) + k) % n;
            if (Selectable(items[static_cast<std::size_t>(i)]) &&
                MenuAccessLetter(items[static_cast<std::size_t>(i)].text) == lower)
                return i;
        }
        return -1;
    }

    static int CountMatches(HMENU menu, int letter) {
        int c = 0;
        for (const auto& i : MenuItems(menu))
            if (Selectable(i) && MenuAccessLetter(i.text) == std::tolower(letter)) ++c;
        return c;
    }

    // `mouse`: the pointer made the selection, which the flags tell.
    void Announce(HMENU menu, int pos, bool mouse) {
        auto items = MenuItems(menu);
        if (pos < 0 || pos >= static_cast<int>(items.size())) return;
        const MenuItemInfo& it = items[static_cast<std::size_t>(pos)];
        UINT flags = (it.state & (MF_GRAYED | MF_DISABLED | MF_CHECKED)) | MF_HILITE |
                     (system_ ? MF_SYSMENU : 0) | (mouse ? MF_MOUSESELECT : 0);
        WORD item = static_cast<WORD>(it.id);
        if (it.popup) {
            flags |= MF_POPUP;
            item = static_cast<WORD>(pos);
        }
        SendMessage(owner_, WM_MENUSELECT, MAKEWPARAM(item, static_cast<WORD>(flags)),
                    reinterpret_cast<LPARAM>(menu));
    }

    void SelectBar(int pos, bool mouse = false) {
        CancelHover();
        barItem_ = pos;
        Publish();
        Announce(bar_, pos, mouse);
    }

    void Select(int pos, bool mouse = false) {
        CancelHover();
        open_.back().sel = pos;
        Publish();
        Announce(open_.back().menu, pos, mouse);
    }

    HMENU Current() const { return open_.empty() ? bar_ : open_.back().menu; }
    int CurrentSel() const { return open_.empty() ? barItem_ : open_.back().sel; }

    // Opens the popup of the selected item and selects its first item; one
    // the pointer opens by moving leaves its items to the pointer.
    void OpenPopup(bool mouse = false, bool selectFirst = true) {
        CancelHover();
        HMENU parent = Current();
        int pos = CurrentSel();
        HMENU popup = GetSubMenu(parent, pos);
        if (!popup) return;
        SendMessage(owner_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup),
                    MAKELPARAM(static_cast<WORD>(pos), 0));
        Push(popup);
        Publish();
        if (selectFirst) Move(+1, mouse);
    }

    void Move(int step, bool mouse = false) {
        auto items = MenuItems(Current());
        int n = static_cast<int>(items.size());
        if (n == 0) return;
        int at = CurrentSel();
        for (int k = 0; k < n; ++k) {
            at = at < 0 ? (step > 0 ? 0 : n - 1) : (at + step + n) % n;
            if (Selectable(items[static_cast<std::size_t>(at)])) break;
        }
        if (open_.empty())
            SelectBar(at, mouse);
        else
            Select(at, mouse);
    }

    void MoveBar(int step) {
        bool reopen = !open_.empty();
        PopTo(0);
        int n = GetMenuItemCount(bar_);
        if (n <= 0) return;
        SelectBar((barItem_ + step + n) % n);
        if (reopen) OpenPopup();
    }

    void Choose() {
        auto items = MenuItems(Current());
        int sel = CurrentSel();
        if (sel < 0 || sel >= static_cast<int>(items.size())) return;
        const MenuItemInfo& it = items[static_cast<std::size_t>(sel)];
        if (it.popup) {
            OpenPopup();
            return;
        }
        if (it.state & (MF_GRAYED | MF_DISABLED)) return;
        chosen_ = it.id;
        hasChoice_ = true;
        done_ = true;
    }

    void Key(BYTE vk) {
        switch (vk) {
            case VK_MENU:
                altDown_ = true;
                break;
            case VK_F10:
                done_ = true;
                break;
            case VK_ESCAPE:
                if (open_.empty() || (system_ && open_.size() == 1)) {
                    done_ = true;
                } else {
                    Pop();
                    if (open_.empty())
                        SelectBar(barItem_);
                    else
                        Select(open_.back().sel);
                }
                break;
            case VK_LEFT:
                if (system_ && open_.size() == 1) break;
                if (open_.size() > 1) {
                    Pop();
                    Select(open_.back().sel);
                } else {
                    MoveBar(-1);
                }
                break;
            case VK_RIGHT: {
                if (!open_.empty() && GetSubMenu(Current(), CurrentSel())) {
                    OpenPopup();
                } else if (!system_) {
                    MoveBar(+1);
                }
                break;
            }
            case VK_UP:
            case VK_DOWN:
                if (open_.empty())
                    OpenPopup();
                else
                    Move(vk == VK_DOWN ? +1 : -1);
                break;
            case VK_RETURN:
                if (open_.empty())
                    OpenPopup();
                else
                    Choose();
                break;
            default:
                break;
        }
    }

    void Letter(int letter) {
        HMENU menu = Current();
        int at = Match(menu, CurrentSel(), letter);
        if (at < 0) return;
        bool unique = CountMatches(menu, letter) == 1;
        if (open_.empty()) {
            SelectBar(at);
            OpenPopup();
            return;
        }
        if (at != CurrentSel()) Select(at);
        if (unique) Choose();
    }

    void Publish() {
        std::lock_guard<std::mutex> lk(M().mu);
        MenuLoopState& s = M().loop;
        s.active = !done_;
        s.owner = owner_;
        s.barItem = barItem_;
        s.open.clear();
        s.selected.clear();
        for (const Level& l : open_) {
            s.open.push_back(l.menu);
            s.selected.push_back(l.sel);
            if (l.window) M().windows[l.window] = {l.menu, l.sel};
        }
    }

    void Finish() {
        done_ = true;
        PopTo(0);
        {
            std::lock_guard<std::mutex> lk(M().mu);
            M().loop = MenuLoopState{};
        }
        if (!IsWindow(owner_)) return;
        SendMessage(owner_, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        SendMessage(owner_, WM_EXITMENULOOP, FALSE, 0);
        if (hasChoice_ && system_)
            PostMessage(owner_, WM_SYSCOMMAND, chosen_, 0);
        else if (hasChoice_)
            PostMessage(owner_, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen_), 0), 0);
    }

    HWND owner_;
    HMENU bar_;
    int barItem_ = -1;
    std::vector<Level> open_;
    bool done_ = false;
    bool altDown_ = false;
    bool hasChoice_ = false;
    bool system_ = false;
    UINT chosen_ = 0;
    // The submenu waiting for the pointer to rest: the popup window whose
    // timer runs and the item selected when it started.
    static constexpr UINT_PTR kHoverTimer = 1;
    HWND hoverWindow_ = nullptr;
    int hoverSel_ = -1;
};

}  // namespace

void TrackMenuBar(HWND hwnd, int letter) {
    HMENU bar = GetMenu(hwnd);
    if (!bar || GetMenuItemCount(bar) <= 0) return;
    {
        std::lock_guard<std::mutex> lk(M().mu);
        if (M().loop.active) return;
        M().loop.active = true;
    }
    MenuLoop(hwnd, bar).Run(letter);
}

void TrackMenuBarFrom(HWND hwnd, int item) {
    HMENU bar = GetMenu(hwnd);
    if (!bar || item < 0 || item >= GetMenuItemCount(bar)) return;
    {
        std::lock_guard<std::mutex> lk(M().mu);
        if (M().loop.active) return;
        M().loop.active = true;
    }
    MenuLoop(hwnd, bar).Run(0, item);
}

}  // namespace plat

namespace {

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
        std::lock_guard<std::mutex> lk(M().mu);
        known.assign(M().systemMenus.begin(), M().systemMenus.end());
    }
    std::vector<HMENU> stale;
    HMENU mine = nullptr;
    for (const auto& [w, m] : known) {
        if (w == hwnd && !revert)
            mine = m;
        else if (w == hwnd || !IsWindow(w))
            stale.push_back(m);
    }
    {
        std::lock_guard<std::mutex> lk(M().mu);
        for (auto it = M().systemMenus.begin(); it != M().systemMenus.end();)
            if (std::find(stale.begin(), stale.end(), it->second) != stale.end())
                it = M().systemMenus.erase(it);
            else
                ++it;
    }
    for (HMENU m : stale) DestroyMenu(m);
    if (mine && IsMenu(mine)) return mine;
    HMENU made = BuildSystemMenu((style & WS_CHILD) != 0);
    std::lock_guard<std::mutex> lk(M().mu);
    M().systemMenus[hwnd] = made;
    return made;
}

namespace plat {

void TrackSystemMenu(HWND hwnd) {
    HMENU menu = GetSystemMenu(hwnd, FALSE);
    if (!menu) return;
    // What can be done to the window as it is now; there is no moving or
    // sizing by keys.
    const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    const bool zoomed = (style & WS_MAXIMIZE) != 0, iconic = (style & WS_MINIMIZE) != 0;
    EnableMenuItem(menu, SC_RESTORE, MF_BYCOMMAND | (zoomed || iconic ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(menu, SC_MOVE, MF_BYCOMMAND | MF_GRAYED);
    EnableMenuItem(menu, SC_SIZE, MF_BYCOMMAND | MF_GRAYED);
    // A document window is not minimised here: it is maximised or restored.
    const bool child = (style & WS_CHILD) != 0;
    EnableMenuItem(menu, SC_MINIMIZE, MF_BYCOMMAND | (iconic || child ? MF_GRAYED : MF_ENABLED));
    EnableMenuItem(menu, SC_MAXIMIZE, MF_BYCOMMAND | (zoomed ? MF_GRAYED : MF_ENABLED));
    {
        std::lock_guard<std::mutex> lk(M().mu);
        if (M().loop.active) return;
        M().loop.active = true;
    }
    MenuLoop(hwnd, nullptr).RunSystem(menu);
}

}  // namespace plat
