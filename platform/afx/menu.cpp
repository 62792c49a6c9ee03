/*
 * Wraps menu handles in an owning object and keeps a process-wide registry of menus, accelerator
 * tables and strings by resource id. Menus are registered as builder functions, and a load runs
 * the builder and hands the result to its caller, while accelerator handles are made once and
 * shared. The registry sits behind one mutex; the wrappers for menus owned elsewhere are kept per
 * thread and last until that thread calls DeleteTempMap.
 */
#include "platform/afx/menu.h"

#include <map>
#include <memory>
#include <mutex>

CMenu::~CMenu() {
    if (m_hMenu) ::DestroyMenu(m_hMenu);
}

namespace {

thread_local std::map<HMENU, std::unique_ptr<CMenu>> tTempMenus;

}  // namespace

// The map owns the wrapper, so callers must not delete it or keep it past DeleteTempMap. Until
// then the same handle gives the same object on this thread.
CMenu* CMenu::FromHandle(HMENU menu) {
    if (!menu) return nullptr;
    auto& slot = tTempMenus[menu];
    if (!slot) {
        slot = std::make_unique<CMenu>();
        slot->m_hMenu = menu;
    }
    return slot.get();
}

void CMenu::DeleteTempMap() {
    // These wrappers only refer to their menus. Clearing the handle first keeps ~CMenu from
    // destroying menus that are still in use.
    for (auto& [h, m] : tTempMenus) m->m_hMenu = nullptr;
    tTempMenus.clear();
}

BOOL CMenu::Attach(HMENU menu) {
    // An object holds one menu at a time, so a second handle is refused instead of replacing the
    // first; a null handle fails IsMenu.
    if (m_hMenu || !::IsMenu(menu)) return FALSE;
    m_hMenu = menu;
    return TRUE;
}

// Ownership passes to the caller, and the destructor then has nothing to destroy.
HMENU CMenu::Detach() {
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    return h;
}

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
BOOL CMenu::LoadMenu(UINT resourceId) { return Attach(AfxLoadMenu(resourceId)); }

BOOL CMenu::DestroyMenu() {
    if (!m_hMenu) return FALSE;
    BOOL ok = ::DestroyMenu(m_hMenu);
    m_hMenu = nullptr;
    return ok;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrPopup, const char* text) {
    return ::AppendMenu(m_hMenu, flags, idOrPopup, text);
}
BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup, const char* text) {
    return ::InsertMenu(m_hMenu, position, flags, idOrPopup, text);
}
BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR idOrPopup, const char* text) {
    return ::ModifyMenu(m_hMenu, position, flags, idOrPopup, text);
}
// RemoveMenu leaves an item's popup alive for reuse, whereas DeleteMenu destroys it with the item.
BOOL CMenu::RemoveMenu(UINT position, UINT flags) { return ::RemoveMenu(m_hMenu, position, flags); }
BOOL CMenu::DeleteMenu(UINT position, UINT flags) { return ::DeleteMenu(m_hMenu, position, flags); }
int CMenu::GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
UINT CMenu::GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
CMenu* CMenu::GetSubMenu(int position) const { return FromHandle(::GetSubMenu(m_hMenu, position)); }

int CMenu::GetMenuString(UINT item, std::string& text, UINT flags) const {
    // The first call only measures. The buffer gets one more char for the terminator, which the
    // final resize cuts off again.
    int n = ::GetMenuString(m_hMenu, item, nullptr, 0, flags);
    std::string s(static_cast<std::size_t>(n) + 1, '\0');
    n = ::GetMenuString(m_hMenu, item, s.data(), static_cast<int>(s.size()), flags);
    s.resize(static_cast<std::size_t>(n));
    text = s;
    return n;
}

int CMenu::GetMenuString(UINT item, char* buffer, int size, UINT flags) const {
    return ::GetMenuString(m_hMenu, item, buffer, size, flags);
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(m_hMenu, item, flags); }
UINT CMenu::EnableMenuItem(UINT item, UINT flags) { return ::EnableMenuItem(m_hMenu, item, flags); }
UINT CMenu::CheckMenuItem(UINT item, UINT flags) { return ::CheckMenuItem(m_hMenu, item, flags); }
BOOL CMenu::CheckMenuRadioItem(UINT first, UINT last, UINT check, UINT flags) {
    return ::CheckMenuRadioItem(m_hMenu, first, last, check, flags);
}

void CMenu::SetItemText(UINT position, const char* text) {
    UINT state = ::GetMenuState(m_hMenu, position, MF_BYPOSITION);
    // For a popup the high byte of the state is an item count, not flags, so popups are left
    // alone, as are separators and missing positions.
    if (state == static_cast<UINT>(-1) || (state & (MF_POPUP | MF_SEPARATOR))) return;
    // ModifyMenu replaces the whole item, so its id, its low state bits (grayed, checked) and its
    // radio mark are passed back in.
    UINT id = ::GetMenuItemID(m_hMenu, static_cast<int>(position));
    ::ModifyMenu(m_hMenu, position, MF_BYPOSITION | (state & 0xFF) | (state & MFT_RADIOCHECK), id,
                 text);
}

void CMenu::SetItemRadio(UINT position, BOOL on) {
    UINT state = ::GetMenuState(m_hMenu, position, MF_BYPOSITION);
    if (state == static_cast<UINT>(-1) || (state & (MF_POPUP | MF_SEPARATOR))) return;
    UINT id = ::GetMenuItemID(m_hMenu, static_cast<int>(position));
    std::string text;
    GetMenuString(position, text, MF_BYPOSITION);
    // The old check mark is left out on purpose, so turning the radio mark off also unchecks the
    // item.
    UINT keep = state & (MF_GRAYED | MF_DISABLED);
    ::ModifyMenu(m_hMenu, position,
                 MF_BYPOSITION | keep | (on ? (MF_CHECKED | MFT_RADIOCHECK) : 0), id, text.c_str());
}

HMENU AfxBuildMenu(const MenuRow* rows, std::size_t count) {
    HMENU bar = ::CreateMenu();
    // The menu each level adds its rows to.
    std::vector<HMENU> at{bar};
    for (std::size_t i = 0; i < count; ++i) {
        const MenuRow& r = rows[i];
        // Skips a row deeper than the popups now open. After a plain row at level 0, a row at
        // level 2 finds only the bar open (size 1) and is dropped.
        if (r.level < 0 || static_cast<std::size_t>(r.level) >= at.size()) continue;
        // Closes the deeper popups. Levels 0, 1, 1, 0 give a popup with two items, then the last
        // row shrinks the stack to the bar again.
        at.resize(static_cast<std::size_t>(r.level) + 1);
        HMENU into = at.back();
        // A row is a popup only because the next row is one level deeper; its id is then unused.
        bool popup = i + 1 < count && rows[i + 1].level == r.level + 1;
        if (r.flags & MF_SEPARATOR) {
            ::AppendMenu(into, MF_SEPARATOR, 0, nullptr);
        } else if (popup) {
            HMENU sub = ::CreatePopupMenu();
            ::AppendMenu(into, MF_POPUP | (r.flags & ~MF_POPUP), reinterpret_cast<UINT_PTR>(sub), r.text);
            at.push_back(sub);
        } else {
            ::AppendMenu(into, r.flags, r.id, r.text);
        }
    }
    return bar;
}

namespace {

struct Resources {
    std::mutex mu;
    std::map<UINT, std::function<HMENU()>> menus;
    std::map<UINT, std::vector<ACCEL>> accelTables;
    std::map<UINT, HACCEL> accels;
    std::map<UINT, std::string> strings;
};

Resources& R() {
    // Never deleted, so the registry still works for static initializers and for destructors that
    // run at exit.
    static Resources* r = new Resources;
    return *r;
}

}  // namespace

void AfxRegisterMenu(UINT id, std::function<HMENU()> build) {
    std::lock_guard<std::mutex> lk(R().mu);
    R().menus[id] = std::move(build);
}

void AfxRegisterMenu(UINT id, const MenuRow* rows, std::size_t count) {
    std::vector<MenuRow> copy(rows, rows + count);
    AfxRegisterMenu(id, [copy] { return AfxBuildMenu(copy.data(), copy.size()); });
}

HMENU AfxLoadMenu(UINT id) {
    std::function<HMENU()> build;
    {
        std::lock_guard<std::mutex> lk(R().mu);
        auto it = R().menus.find(id);
        if (it == R().menus.end()) return nullptr;
        // The builder is copied out and run after the lock is released, since one that used the
        // registry itself would deadlock on this non-recursive mutex.
        build = it->second;
    }
    return build();
}

void AfxRegisterAccelerators(UINT id, std::vector<ACCEL> table) {
    std::lock_guard<std::mutex> lk(R().mu);
    R().accelTables[id] = std::move(table);
    // Makes the next load build from the new table; handles given out earlier keep the old
    // entries.
    R().accels.erase(id);
}

// The handle is shared by all who load this id, so callers must not destroy it. Holding the lock
// throughout keeps two threads from making two.
HACCEL AfxLoadAccelerators(UINT id) {
    std::lock_guard<std::mutex> lk(R().mu);
    auto made = R().accels.find(id);
    if (made != R().accels.end()) return made->second;
    auto it = R().accelTables.find(id);
    if (it == R().accelTables.end()) return nullptr;
    HACCEL h = ::CreateAcceleratorTable(it->second.data(), static_cast<int>(it->second.size()));
    R().accels[id] = h;
    return h;
}

void AfxRegisterString(UINT id, std::string text) {
    std::lock_guard<std::mutex> lk(R().mu);
    R().strings[id] = std::move(text);
}

std::string AfxLoadString(UINT id, bool* found) {
    std::lock_guard<std::mutex> lk(R().mu);
    auto it = R().strings.find(id);
    // Tells an unknown id from a registered empty string, as both return empty text.
    if (found) *found = it != R().strings.end();
    return it == R().strings.end() ? std::string() : it->second;
}

void AfxClearResources() {
    std::lock_guard<std::mutex> lk(R().mu);
    // Accelerator handles given out earlier die here, so no window may still be using them. Menus
    // already loaded are unaffected.
    for (auto& [id, h] : R().accels) ::DestroyAcceleratorTable(h);
    R().menus.clear();
    R().accelTables.clear();
    R().accels.clear();
    R().strings.clear();
}
