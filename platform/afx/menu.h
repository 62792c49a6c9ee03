// CMenu: a framework object over a menu of platform/win, and menus and
// accelerator tables kept as data under resource ids.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/afx/object.h"
#include "platform/win/menu.h"

class CMenu : public CObject {
public:
    HMENU m_hMenu = nullptr;

    CMenu() = default;
    ~CMenu() override;  // destroys the menu it still holds
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    operator HMENU() const { return m_hMenu; }
    HMENU GetSafeHmenu() const { return m_hMenu; }
    // A temporary object for a menu (lives until the next idle time).
    static CMenu* FromHandle(HMENU menu);
    static void DeleteTempMap();

    BOOL Attach(HMENU menu);
    HMENU Detach();
    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    // Builds the menu registered under the resource id (AfxRegisterMenu).
    BOOL LoadMenu(UINT resourceId);
    BOOL DestroyMenu();

    BOOL AppendMenu(UINT flags, UINT_PTR idOrPopup = 0, const char* text = nullptr);
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup = 0, const char* text = nullptr);
    BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR idOrPopup = 0, const char* text = nullptr);
    BOOL RemoveMenu(UINT position, UINT flags);
    BOOL DeleteMenu(UINT position, UINT flags);
    int GetMenuItemCount() const;
    UINT GetMenuItemID(int position) const;
    CMenu* GetSubMenu(int position) const;
    int GetMenuString(UINT item, std::string& text, UINT flags) const;
    int GetMenuString(UINT item, char* buffer, int size, UINT flags) const;
    UINT GetMenuState(UINT item, UINT flags) const;
    UINT EnableMenuItem(UINT item, UINT flags);
    UINT CheckMenuItem(UINT item, UINT flags);
    BOOL CheckMenuRadioItem(UINT first, UINT last, UINT check, UINT flags);
    // Used by CCmdUI: the text and the bullet check of the item at a position.
    void SetItemText(UINT position, const char* text);
    void SetItemRadio(UINT position, BOOL on);
};

// One row of a menu written as data, in the order the menu shows it: `level`
// 0 for an entry of the bar, 1 for an item of its popup, 2 for an item of a
// popup inside that, and so on. A row whose next row is one level deeper is a
// popup; a row with MF_SEPARATOR is a separator line.
struct MenuRow {
    int level;
    UINT id;
    const char* text;
    UINT flags;  // MF_GRAYED, MF_CHECKED, MF_SEPARATOR, MFT_RADIOCHECK
};
HMENU AfxBuildMenu(const MenuRow* rows, std::size_t count);
template <std::size_t N>
HMENU AfxBuildMenu(const MenuRow (&rows)[N]) {
    return AfxBuildMenu(rows, N);
}

// Resources by id: menus (built afresh for each load), accelerator tables
// (one table per id, made once) and strings.
void AfxRegisterMenu(UINT id, std::function<HMENU()> build);
void AfxRegisterMenu(UINT id, const MenuRow* rows, std::size_t count);
HMENU AfxLoadMenu(UINT id);  // null when none is registered
void AfxRegisterAccelerators(UINT id, std::vector<ACCEL> table);
HACCEL AfxLoadAccelerators(UINT id);
void AfxRegisterString(UINT id, std::string text);
// The string, or empty; `found` tells an empty string from a missing one.
std::string AfxLoadString(UINT id, bool* found = nullptr);
// Forgets every registered resource (tests).
void AfxClearResources();
