// The menu loop: a modal loop working the open menus by keyboard and pointer.
#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/win/input.h"
#include "platform/win/menu.h"
#include "platform/win/menu_internal.h"
#include "platform/win/message.h"
#include "platform/win/paint.h"
#include "platform/win/window.h"

namespace plat {

using namespace win_internal;

namespace {

// The state of the one menu loop a process runs at a time, as tests read it.
struct LoopRecord {
    std::mutex mu;
    MenuLoopState loop;
};

LoopRecord& L() {
    static LoopRecord* r = new LoopRecord;
    return *r;
}

// Claims the loop for a new menu; false while one is open.
bool StartLoop() {
    std::lock_guard<std::mutex> lk(L().mu);
    if (L().loop.active) return false;
    L().loop.active = true;
    return true;
}

}  // namespace

MenuLoopState GetMenuLoopState() {
    std::lock_guard<std::mutex> lk(L().mu);
    return L().loop;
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
    // parent's selected item, or at the owner's corner for the system menu.
    void Push(HMENU menu) {
        POINT at;
        if (!open_.empty())
            at = PopupBesideItem(open_.back().window, open_.back().menu, open_.back().sel);
        else if (bar_)
            at = PopupBelowBarItem(owner_, barItem_);
        else
            at = PopupAtClientCorner(owner_);
        HWND window = CreatePopupWindow(owner_, menu, at);
        open_.push_back(Level{menu, -1, window});
        if (window) ShowWindow(window, SW_SHOWNOACTIVATE);
    }

    void Pop() {
        HWND window = open_.back().window;
        if (window == hoverWindow_) CancelHover();
        open_.pop_back();
        DestroyPopupWindow(window);
    }

    void PopTo(std::size_t levels) {
        while (open_.size() > levels) Pop();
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
            const int pos = PopupItemAt(menu, at);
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
        {
            std::lock_guard<std::mutex> lk(L().mu);
            MenuLoopState& s = L().loop;
            s.active = !done_;
            s.owner = owner_;
            s.barItem = barItem_;
            s.open.clear();
            s.selected.clear();
            for (const Level& l : open_) {
                s.open.push_back(l.menu);
                s.selected.push_back(l.sel);
            }
        }
        for (const Level& l : open_)
            if (l.window) SetPopupSelection(l.window, l.menu, l.sel);
    }

    void Finish() {
        done_ = true;
        PopTo(0);
        {
            std::lock_guard<std::mutex> lk(L().mu);
            L().loop = MenuLoopState{};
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
    if (!StartLoop()) return;
    MenuLoop(hwnd, bar).Run(letter);
}

void TrackMenuBarFrom(HWND hwnd, int item) {
    HMENU bar = GetMenu(hwnd);
    if (!bar || item < 0 || item >= GetMenuItemCount(bar)) return;
    if (!StartLoop()) return;
    MenuLoop(hwnd, bar).Run(0, item);
}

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
    if (!StartLoop()) return;
    MenuLoop(hwnd, nullptr).RunSystem(menu);
}

}  // namespace plat
