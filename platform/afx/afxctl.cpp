/*
 * Creates control windows and carries out the control calls that must fill a structure, size a
 * buffer or unpack a result. AfxCreateControl makes the window and attaches it to the framework
 * object; the other methods then reach it through SendMessage. Their structures and buffers last
 * just for the call, which is enough because SendMessage returns after the message has been
 * handled. Text comes back as a std::string copy, so callers hold no pointer into a control.
 */
#include "platform/afx/afxctl.h"

#include <algorithm>
#include <cstring>

// Returns FALSE if the object already has a window or the parent has none. The rectangle holds
// edges but the creation call takes a size, so left 10 and right 110 become x 10 and width 100.
// The object is attached once the window exists, so its handlers do not see messages sent during
// creation.
BOOL AfxCreateControl(CWnd& control, const char* className, const char* text, DWORD style,
                      const RECT& rect, CWnd* parent, UINT id) {
    if (control.m_hWnd || !parent || !parent->m_hWnd) return FALSE;
    HWND h = plat::ctl::CreateControl(className, text, style, 0, rect.left, rect.top,
                                      rect.right - rect.left, rect.bottom - rect.top, parent->m_hWnd,
                                      static_cast<int>(id));
    return h && control.SubclassWindow(h);
}

// Uses the pointer form of EM_GETSEL, which gives 32-bit positions; the packed result of the other
// GetSel has 16 bits for each end.
void CEdit::GetSel(int& start, int& end) const {
    DWORD s = 0, e = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    start = static_cast<int>(s);
    end = static_cast<int>(e);
}

void CEdit::SetSel(int start, int end, BOOL noScroll) {
    SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
    // Setting a selection does not scroll to it, so the caret is brought into view by a second
    // message.
    if (!noScroll) SendMessage(EM_SCROLLCARET);
}

std::string CEdit::GetLine(int line) const {
    int index = LineIndex(line);
    if (index < 0) return std::string();
    int length = LineLength(index);
    // EM_GETLINE reads the buffer's capacity from its first two bytes, low byte first, so even an
    // empty line needs 2 bytes. A length of 300 (0x012C) is stored as 0x2C, 0x01.
    std::string buf(static_cast<std::size_t>(std::max(length, 2)), '\0');
    buf[0] = static_cast<char>(length & 0xFF);
    buf[1] = static_cast<char>((length >> 8) & 0xFF);
    LRESULT n = SendMessage(EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(buf.data()));
    // EM_GETLINE writes no terminator, so the returned count sets the length.
    buf.resize(static_cast<std::size_t>(n));
    return buf;
}

void CListBox::GetText(int index, std::string& text) const {
    int n = GetTextLen(index);
    if (n < 0) {
        text.clear();
        return;
    }
    // The extra character holds the terminator that LB_GETTEXT writes; assigning from c_str()
    // leaves it out of the result.
    std::string buf(static_cast<std::size_t>(n) + 1, '\0');
    SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buf.data()));
    text.assign(buf.c_str());
}

void CComboBox::GetLBText(int index, std::string& text) const {
    int n = GetLBTextLen(index);
    if (n < 0) {
        text.clear();
        return;
    }
    std::string buf(static_cast<std::size_t>(n) + 1, '\0');
    SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buf.data()));
    text.assign(buf.c_str());
}

void CProgressCtrl::GetRange(int& lower, int& upper) const {
    PBRANGE r;
    SendMessage(PBM_GETRANGE, 0, reinterpret_cast<LPARAM>(&r));
    lower = r.iLow;
    upper = r.iHigh;
}

// A negative width or subItem leaves its mask bit clear, so the control does not read that field.
// A width of 0 is sent as a real width.
int CListCtrl::InsertColumn(int column, const char* heading, int format, int width, int subItem) {
    LVCOLUMN c;
    c.mask = LVCF_TEXT | LVCF_FMT;
    c.pszText = const_cast<char*>(heading);
    c.fmt = format;
    if (width >= 0) {
        c.mask |= LVCF_WIDTH;
        c.cx = width;
    }
    if (subItem >= 0) {
        c.mask |= LVCF_SUBITEM;
        c.iSubItem = subItem;
    }
    return static_cast<int>(SendMessage(LVM_INSERTCOLUMN, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&c)));
}

int CListCtrl::InsertItem(int index, const char* text) {
    LVITEM it;
    it.mask = LVIF_TEXT;
    it.iItem = index;
    it.pszText = const_cast<char*>(text);
    return InsertItem(&it);
}

// LVM_SETITEMTEXT takes the item from wParam, so neither the mask nor iItem is filled in.
BOOL CListCtrl::SetItemText(int item, int subItem, const char* text) {
    LVITEM it;
    it.iSubItem = subItem;
    it.pszText = const_cast<char*>(text);
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it)));
}

std::string CListCtrl::GetItemText(int item, int subItem) const {
    // Holds 1023 characters and a terminator, so longer text is cut. Zeroing it makes the result
    // empty if nothing is written.
    char buf[1024] = {};
    LVITEM it;
    it.iSubItem = subItem;
    it.pszText = buf;
    it.cchTextMax = sizeof buf;
    SendMessage(LVM_GETITEMTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it));
    return buf;
}

DWORD_PTR CListCtrl::GetItemData(int item) const {
    LVITEM it;
    it.mask = LVIF_PARAM;
    it.iItem = item;
    GetItem(&it);
    return static_cast<DWORD_PTR>(it.lParam);
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data) {
    LVITEM it;
    it.mask = LVIF_PARAM;
    it.iItem = item;
    it.lParam = static_cast<LPARAM>(data);
    return SetItem(&it);
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
    LVITEM it;
    it.state = state;
    it.stateMask = mask;
    return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it)));
}

HTREEITEM CTreeCtrl::InsertItem(const char* text, HTREEITEM parent, HTREEITEM after) {
    TVINSERTSTRUCT is;
    is.hParent = parent;
    is.hInsertAfter = after;
    is.item.mask = TVIF_TEXT;
    is.item.pszText = const_cast<char*>(text);
    return InsertItem(&is);
}

std::string CTreeCtrl::GetItemText(HTREEITEM item) const {
    char buf[1024] = {};
    TVITEM it;
    it.mask = TVIF_TEXT;
    it.hItem = item;
    it.pszText = buf;
    it.cchTextMax = sizeof buf;
    GetItem(&it);
    return buf;
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, const char* text) {
    TVITEM it;
    it.mask = TVIF_TEXT;
    it.hItem = item;
    it.pszText = const_cast<char*>(text);
    return SetItem(&it);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
    TVITEM it;
    it.mask = TVIF_PARAM;
    it.hItem = item;
    GetItem(&it);
    return static_cast<DWORD_PTR>(it.lParam);
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
    TVITEM it;
    it.mask = TVIF_PARAM;
    it.hItem = item;
    it.lParam = static_cast<LPARAM>(data);
    return SetItem(&it);
}

UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const {
    TVITEM it;
    it.mask = TVIF_STATE;
    it.hItem = item;
    it.stateMask = mask;
    GetItem(&it);
    // Masked again so that bits the caller did not ask for are dropped: 0x22 with a mask of 0x02
    // gives 0x02.
    return it.state & mask;
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const {
    TVITEM it;
    it.mask = TVIF_CHILDREN;
    it.hItem = item;
    GetItem(&it);
    // A negative cChildren, the value for asking the parent window through a callback, counts as
    // no children.
    return it.cChildren > 0;
}
