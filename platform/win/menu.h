// Menus and accelerator tables of the window system: menu records (items with
// id, text, check, radio and grey state, popups nested in popups), a window's
// menu bar, the keyboard menu loop that Alt, F10 and Alt+letter start, and
// accelerator tables that turn key combinations into commands.
//
// The menu loop runs inside the window's thread like a modal loop: other
// messages (timers, posted messages) keep being dispatched while it runs; key
// messages go to the menu. It sends WM_ENTERMENULOOP, WM_INITMENU (the bar),
// WM_INITMENUPOPUP before a popup opens, WM_MENUSELECT for every highlighted
// item (item id, or the position for a popup, with MF_POPUP; the flags hold
// the item's state and MF_HILITE) and WM_MENUSELECT (0xFFFF flags, null menu)
// when it closes, then WM_EXITMENULOOP; a chosen command is posted as
// WM_COMMAND (id, 0).
#pragma once

#include <string>
#include <vector>

#include "platform/win/types.h"

struct MenuHandleTag;
using HMENU = MenuHandleTag*;
struct AccelHandleTag;
using HACCEL = AccelHandleTag*;

constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_ENTERMENULOOP = 0x0211;
constexpr UINT WM_EXITMENULOOP = 0x0212;

// WM_SYSCOMMAND requests.
constexpr UINT SC_SIZE = 0xF000;
constexpr UINT SC_MOVE = 0xF010;
constexpr UINT SC_MINIMIZE = 0xF020;
constexpr UINT SC_MAXIMIZE = 0xF030;
constexpr UINT SC_NEXTWINDOW = 0xF040;
constexpr UINT SC_CLOSE = 0xF060;
constexpr UINT SC_KEYMENU = 0xF100;
constexpr UINT SC_RESTORE = 0xF120;

// Menu item flags and states.
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_SYSMENU = 0x2000;
constexpr UINT MF_MOUSESELECT = 0x8000;
constexpr UINT MFT_RADIOCHECK = 0x0200;  // the check is drawn as a bullet

// Accelerator flags.
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct ACCEL {
    BYTE fVirt = 0;
    WORD key = 0;
    WORD cmd = 0;
};

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and the popups it holds.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// `idOrPopup` is the command id, or the popup's handle with MF_POPUP (the
// popup then belongs to this menu).
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, const char* text);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, const char* text);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, const char* text);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);  // keeps a popup alive
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);  // destroys a popup
int GetMenuItemCount(HMENU menu);  // -1 for a bad handle
// The id of the item at `position`; -1 (as UINT) for a popup or a bad position.
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags);
// The item's flags (MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP,
// MF_SEPARATOR, MFT_RADIOCHECK); for a popup the item count in the high byte.
// -1 (as UINT) when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Return the previous state (MF_GRAYED/MF_DISABLED, or MF_CHECKED), -1 when
// there is no such item.
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
// Checks `check` with a bullet and clears the others of first..last.
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);

// The system menu of a window with WS_SYSMENU (restore, move, size,
// minimise, maximise, close; a child window's adds the next window), made on
// first use; `revert` makes it anew. Null for a window without one.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);

BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetMenu(HWND hwnd);
BOOL DrawMenuBar(HWND hwnd);

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
// For a key-down (or system key-down) that matches an entry with the
// modifiers held as the key state says, sends WM_COMMAND (cmd, 1) to `hwnd`
// and returns TRUE.
int TranslateAccelerator(HWND hwnd, HACCEL table, const MSG* msg);

namespace plat {

// Runs the keyboard menu loop on the window's menu bar (what Alt, F10 and
// Alt+letter start through DefWindowProc); `letter` 0 highlights the first
// item of the bar, else opens the popup with that access letter. Returns
// when the menu closes.
void TrackMenuBar(HWND hwnd, int letter);
// Runs the keyboard menu loop on the window's system menu (Alt+Space on a
// top-level window, Alt+- on a document window): WM_INITMENU and
// WM_INITMENUPOPUP (system flag) with the system menu, WM_MENUSELECT with
// MF_SYSMENU, and a choice sent as WM_SYSCOMMAND.
void TrackSystemMenu(HWND hwnd);

// The state of the menu loop of the calling process, for tests.
struct MenuLoopState {
    bool active = false;
    HWND owner = nullptr;
    int barItem = -1;               // highlighted item of the bar
    std::vector<HMENU> open;        // popups open, outermost first
    std::vector<int> selected;      // selected position in each open popup
};
MenuLoopState GetMenuLoopState();
// The texts of what the open menu shows highlighted, from the bar down (the
// bar's item, then the selected item of each open popup); empty when no menu
// is open. For tests: {"ﾌｧｲﾙ(&F)", "開く(&O)...\tCtrl+O"}.
std::vector<std::string> MenuHighlightPath();

// A menu loop opened by a press on the menu bar: the popup of bar item
// `item` open, as Alt and its letter would open it. Inside the loop, a
// press on a popup's item highlights it (opening its submenu), its release
// chooses it; a press on the bar moves to that item's popup, or closes the
// menu on the item already open; a press anywhere else closes the menu.
//
// The pointer works the open menu as on a desktop: moving onto another bar
// item (WM_NCMOUSEMOVE with HTMENU) opens that item's popup; moving over a
// popup's items highlights them; resting on an item with a submenu opens it
// after kMenuShowDelayMs of the platform clock; moving onto another item of
// a parent popup closes the deeper submenus. Selections the pointer makes
// are announced with MF_MOUSESELECT.
void TrackMenuBarFrom(HWND hwnd, int item);
constexpr unsigned kMenuShowDelayMs = 400;

// Where menus lie and how big they are, for the window system (placing and
// hit testing) and the drawing alike. Texts are measured in the cells of
// the control font: 8 pixels a half-width character, 16 a full-width one.
constexpr int kMenuBarHeight = 20;    // one row of the band above a window's client area
constexpr int kMenuCharWidth = 8;
constexpr int kMenuBarPad = 8;        // each side of a bar item's text
constexpr int kMenuItemHeight = 20;
constexpr int kMenuSeparatorHeight = 8;
constexpr int kMenuBorder = 2;        // a popup's raised edge
constexpr int kMenuGutter = 20;       // the check column, and the submenu arrow's
constexpr int kMenuAccelGap = 24;     // between an item's text and its accelerator

// The width of a menu text up to its tab, without its '&' marks.
int MenuTextWidth(const std::string& text);
// The bar's items, in the window's own coordinates (the band is at its top);
// empty when it has no menu bar. Items run left to right in rows of
// kMenuBarHeight: one that does not fit beside those before it within the
// window's width starts the next row, as a desktop's bar wraps.
std::vector<RECT> MenuBarItemRects(HWND hwnd);
// The same for a bar `width` pixels wide.
std::vector<RECT> MenuBarLayout(HMENU bar, int width);
// The height of the band a bar takes at `width`: its rows times
// kMenuBarHeight (one row at least); 0 for no bar.
int MenuBarBandFor(HMENU bar, int width);
// The band the window's client area starts below; 0 without a menu bar.
int MenuBarBandHeight(HWND hwnd);
// The bar item under a screen point; -1 when none.
int MenuBarItemAt(HWND hwnd, POINT screen);
// A popup's items in its window's client coordinates, and the window's size
// as {0, 0, width, height}.
std::vector<RECT> MenuPopupItemRects(HMENU menu);
RECT MenuPopupRect(HMENU menu);

// The popups open in the menu loop are windows of this class, owned by the
// window whose menu it is, so that what shows and hit-tests windows finds
// them; the window of an open popup, its menu and the selected position.
inline constexpr char kMenuWindowClass[] = "#32768";
bool IsMenuWindow(HWND hwnd);
HMENU MenuOfWindow(HWND hwnd, int* selected);

// One item as text shows it, for tests and readers.
struct MenuItemInfo {
    UINT id = 0;
    std::string text;
    UINT state = 0;  // as GetMenuState gives it, without the count
    HMENU popup = nullptr;
};
std::vector<MenuItemInfo> MenuItems(HMENU menu);

// The access letter of a menu text: the character after a single '&', lower
// case for a letter; 0 when there is none.
int MenuAccessLetter(const std::string& text);

}  // namespace plat
