// The control classes: thin framework objects over the controls of
// platform/controls, each call one of the control's messages.
#pragma once

#include <string>

#include "platform/afx/wnd.h"
#include "platform/controls/controls.h"

// Creates the control window of `className` for a control object.
BOOL AfxCreateControl(CWnd& control, const char* className, const char* text, DWORD style,
                      const RECT& rect, CWnd* parent, UINT id);

// A text or picture control. The default id 0xFFFF suits labels that no code looks up by id; give
// a distinct id to one that must be found later.
class CStatic : public CWnd {
public:
    BOOL Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF) {
        return AfxCreateControl(*this, WC_STATIC, text, style, rect, parent, id);
    }
};

// Buttons of several kinds: push buttons, check boxes, radio buttons and group boxes share one
// window class, and the style given to Create chooses between them.
class CButton : public CWnd {
public:
    BOOL Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return AfxCreateControl(*this, WC_BUTTON, text, style, rect, parent, id);
    }
    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    // Takes 0 for unchecked, 1 for checked and 2 for the indeterminate state of a three-state
    // button. It sets the mark directly and does not send the parent a click notification.
    void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
    UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
    // Changes the pushed look alone; the check mark is separate and belongs to SetCheck.
    void SetState(BOOL pushed) { SendMessage(BM_SETSTATE, static_cast<WPARAM>(pushed)); }
    // Keeps the low byte of the window style, which holds the button kind. General window styles
    // and the alignment bits from 0x0100 up are lost, so the result is not a full style to write
    // back.
    UINT GetButtonStyle() const { return GetStyle() & 0xFF; }
    void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }
};

// Positions in this class are character indexes from the start of the whole text, while lines are
// counted from 0. LineIndex and LineFromChar convert between the two, and GetLine uses them in the
// order line, index, length, text.
class CEdit : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return AfxCreateControl(*this, WC_EDIT, "", style, rect, parent, id);
    }
    void GetSel(int& start, int& end) const;
    // Packs the start into the low word and the end into the high word, the form that
    // SetSel(DWORD) takes apart. For text beyond 65535 characters use the two-reference overload.
    DWORD GetSel() const { return static_cast<DWORD>(SendMessage(EM_GETSEL)); }
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    // The words are widened through SHORT so that 0xFFFF becomes -1: a selection of 0xFFFF0000
    // turns into start 0 and end -1, which selects the whole text. The first argument must really
    // be a DWORD, since SetSel(5, TRUE) picks the int overload and means start 5, end 1.
    void SetSel(DWORD selection, BOOL noScroll = FALSE) {
        SetSel(static_cast<SHORT>(LOWORD(selection)), static_cast<SHORT>(HIWORD(selection)), noScroll);
    }
    // With nothing selected the text is inserted at the caret. canUndo defaults to FALSE, so the
    // change cannot be undone unless the caller asks for it.
    void ReplaceSel(const char* text, BOOL canUndo = FALSE) {
        SendMessage(EM_REPLACESEL, static_cast<WPARAM>(canUndo), reinterpret_cast<LPARAM>(text));
    }
    // 0 asks for the control's own maximum, not for an empty field. The limit applies to what the
    // user types and does not shorten text already present.
    void LimitText(int chars = 0) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(chars)); }
    void SetLimitText(UINT chars) { SendMessage(EM_LIMITTEXT, chars); }
    UINT GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
    int GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
    // Returns the index of the line's first character, or -1 if there is no such line, a case
    // GetLine checks for. Passing -1 asks for the line that holds the caret.
    int LineIndex(int line = -1) const { return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(line))); }
    int LineLength(int index = -1) const { return static_cast<int>(SendMessage(EM_LINELENGTH, static_cast<WPARAM>(index))); }
    int LineFromChar(int index = -1) const { return static_cast<int>(SendMessage(EM_LINEFROMCHAR, static_cast<WPARAM>(index))); }
    std::string GetLine(int line) const;
    int GetFirstVisibleLine() const { return static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE)); }
    BOOL GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
    void SetModify(BOOL modified = TRUE) { SendMessage(EM_SETMODIFY, static_cast<WPARAM>(modified)); }
    BOOL SetReadOnly(BOOL readOnly = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(readOnly))); }
    void ScrollCaret() { SendMessage(EM_SCROLLCARET); }
};

// A list addressed by index from 0, with -1 (LB_ERR) as the usual failure result. Inserting or
// deleting shifts the indexes after that place, so stored indexes go stale; item data moves with
// its item.
class CListBox : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return AfxCreateControl(*this, WC_LISTBOX, "", style, rect, parent, id);
    }
    // Returns the index where the string landed. In a sorted list that depends on the text, so use
    // the result, not the old count, when calling SetItemData.
    int AddString(const char* text) { return Int(LB_ADDSTRING, 0, text); }
    // An index of -1 appends at the end. Unlike AddString, this keeps the given place even in a
    // sorted list.
    int InsertString(int index, const char* text) { return Int(LB_INSERTSTRING, index, text); }
    int DeleteString(UINT index) { return static_cast<int>(SendMessage(LB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
    int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
    // Passing -1 clears the selection, and the message then also returns -1, so that result alone
    // does not show a failure.
    int SetCurSel(int index) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index))); }
    int GetTextLen(int index) const { return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index))); }
    void GetText(int index, std::string& text) const;
    // A failure comes back as -1 converted to DWORD_PTR, which looks the same as stored data with
    // every bit set.
    DWORD_PTR GetItemData(int index) const { return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(index))); }
    int SetItemData(int index, DWORD_PTR data) { return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data))); }
    // Matches the start of an item, ignoring case, whereas FindStringExact needs the whole text.
    // The search begins after the start index and wraps round, so -1 searches from the top and
    // passing 0 looks at item 0 last.
    int FindString(int start, const char* text) const { return Int(LB_FINDSTRING, start, text); }
    int FindStringExact(int start, const char* text) const { return Int(LB_FINDSTRINGEXACT, start, text); }
    int SelectString(int start, const char* text) { return Int(LB_SELECTSTRING, start, text); }
    int GetTopIndex() const { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }
    int SetTopIndex(int index) { return static_cast<int>(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(index))); }

private:
    // Shared path for messages that take a number and a string. The int is sign-extended on its
    // way into WPARAM, so -1 still arrives as -1. It is const so that the find calls can use it
    // too.
    int Int(UINT msg, int w, const char* text) const {
        return static_cast<int>(SendMessage(msg, static_cast<WPARAM>(w), reinterpret_cast<LPARAM>(text)));
    }
};

// Repeats the list box calls with the CB_ messages for the drop-down list, and adds calls for the
// edit field and for opening the list. The edit calls have no effect on a combo box whose style
// gives it no edit field.
class CComboBox : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return AfxCreateControl(*this, WC_COMBOBOX, "", style, rect, parent, id);
    }
    int AddString(const char* text) { return Int(CB_ADDSTRING, 0, text); }
    int InsertString(int index, const char* text) { return Int(CB_INSERTSTRING, index, text); }
    int DeleteString(UINT index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
    int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
    // Also copies the chosen item's text into the edit or static field; -1 clears both the
    // selection and that field.
    int SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index))); }
    int GetLBTextLen(int index) const { return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index))); }
    void GetLBText(int index, std::string& text) const;
    DWORD_PTR GetItemData(int index) const { return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index))); }
    int SetItemData(int index, DWORD_PTR data) { return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data))); }
    int FindString(int start, const char* text) const { return Int(CB_FINDSTRING, start, text); }
    int FindStringExact(int start, const char* text) const { return Int(CB_FINDSTRINGEXACT, start, text); }
    int SelectString(int start, const char* text) { return Int(CB_SELECTSTRING, start, text); }
    void ShowDropDown(BOOL show = TRUE) { SendMessage(CB_SHOWDROPDOWN, static_cast<WPARAM>(show)); }
    BOOL GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
    BOOL LimitText(int chars) { return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(chars))); }
    DWORD GetEditSel() const { return static_cast<DWORD>(SendMessage(CB_GETEDITSEL)); }
    // Both ends travel in one LPARAM, start in the low word and end in the high word. An end of -1
    // becomes 0xFFFF, so (0, -1) is sent as 0xFFFF0000 and selects the whole field.
    BOOL SetEditSel(int start, int end) {
        return static_cast<BOOL>(SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(static_cast<WORD>(start), static_cast<WORD>(end))));
    }

private:
    int Int(UINT msg, int w, const char* text) const {
        return static_cast<int>(SendMessage(msg, static_cast<WPARAM>(w), reinterpret_cast<LPARAM>(text)));
    }
};

// Wraps a scroll bar that is a window of its own, which is why SB_CTL is passed throughout. The
// leading :: is required: without it the name would resolve to the member function of the same
// name.
class CScrollBar : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return AfxCreateControl(*this, WC_SCROLLBAR, "", style, rect, parent, id);
    }
    int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
    int SetScrollPos(int pos, BOOL redraw = TRUE) { return ::SetScrollPos(m_hWnd, SB_CTL, pos, redraw); }
    void GetScrollRange(int* minPos, int* maxPos) const {
        SendMessage(SBM_GETRANGE, reinterpret_cast<WPARAM>(minPos), reinterpret_cast<LPARAM>(maxPos));
    }
    void SetScrollRange(int minPos, int maxPos, BOOL redraw = TRUE) { ::SetScrollRange(m_hWnd, SB_CTL, minPos, maxPos, redraw); }
    BOOL SetScrollInfo(SCROLLINFO* info, BOOL redraw = TRUE) { return ::SetScrollInfo(m_hWnd, SB_CTL, info, redraw) >= 0; }
    // Sets fMask from the argument, replacing what the caller stored there. The structure's other
    // fields go to the system as the caller left them.
    BOOL GetScrollInfo(SCROLLINFO* info, UINT mask = SIF_ALL) const {
        info->fMask = mask;
        return ::GetScrollInfo(m_hWnd, SB_CTL, info);
    }
    BOOL EnableScrollBar(UINT arrows = ESB_ENABLE_BOTH) { return ::EnableScrollBar(m_hWnd, SB_CTL, arrows); }
};

// Shows a position within a range. SetPos takes an absolute position, OffsetPos a difference, and
// StepIt moves by the amount given to SetStep; these return the previous value, not the new one.
class CProgressCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return AfxCreateControl(*this, PROGRESS_CLASS, "", style, rect, parent, id);
    }
    // Packs both limits into one LPARAM, 16 bits each. A range such as 0 to 100000 does not fit in
    // a short and needs SetRange32.
    void SetRange(short lower, short upper) {
        SendMessage(PBM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(lower), static_cast<WORD>(upper)));
    }
    void SetRange32(int lower, int upper) { SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
    void GetRange(int& lower, int& upper) const;
    int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
    int SetPos(int pos) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(pos))); }
    int OffsetPos(int delta) { return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(delta))); }
    int SetStep(int step) { return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step))); }
    int StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
};

// A list of items with columns, where column 0 is the item itself and higher numbers are its
// subitems. An item must be inserted before SetItemText can fill its subitems. Calls that take an
// LVITEM rely on its mask to say which fields count.
class CListCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return AfxCreateControl(*this, WC_LISTVIEW, "", style, rect, parent, id);
    }
    int InsertColumn(int column, const char* heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    BOOL DeleteColumn(int column) { return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(column))); }
    int GetColumnWidth(int column) const { return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column))); }
    // The width goes in the low 16 bits, so -1, the request to fit the contents, is sent as
    // 0xFFFF. This differs from InsertColumn, where -1 means that no width is given.
    BOOL SetColumnWidth(int column, int width) {
        return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(static_cast<WORD>(width), 0)));
    }
    int InsertItem(const LVITEM* item) { return static_cast<int>(SendMessage(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(item))); }
    int InsertItem(int index, const char* text);
    BOOL SetItemText(int item, int subItem, const char* text);
    std::string GetItemText(int item, int subItem) const;
    BOOL SetItem(const LVITEM* item) { return static_cast<BOOL>(SendMessage(LVM_SETITEM, 0, reinterpret_cast<LPARAM>(item))); }
    BOOL GetItem(LVITEM* item) const { return static_cast<BOOL>(SendMessage(LVM_GETITEM, 0, reinterpret_cast<LPARAM>(item))); }
    DWORD_PTR GetItemData(int item) const;
    BOOL SetItemData(int item, DWORD_PTR data);
    UINT GetItemState(int item, UINT mask) const {
        return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(item), static_cast<LPARAM>(mask)));
    }
    BOOL SetItemState(int item, UINT state, UINT mask);
    // Looks for the next item after the given one that fits the flags, and returns -1 at the end.
    // To walk the selection, start with -1 and LVNI_SELECTED, then pass back each result: with
    // items 2 and 5 selected the calls give 2, 5, -1.
    int GetNextItem(int item, int flags) const {
        return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(item), MAKELPARAM(static_cast<WORD>(flags), 0)));
    }
    int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
    UINT GetSelectedCount() const { return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT)); }
    // Later items move down by one, so when deleting several, go from the highest index to the
    // lowest.
    BOOL DeleteItem(int item) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(item))); }
    BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
    BOOL EnsureVisible(int item, BOOL partialOk) {
        return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), partialOk));
    }
    int GetTopIndex() const { return static_cast<int>(SendMessage(LVM_GETTOPINDEX)); }
    int GetCountPerPage() const { return static_cast<int>(SendMessage(LVM_GETCOUNTPERPAGE)); }
    // The callback receives the two items' data values, not their indexes, followed by data. Give
    // the items useful values with SetItemData before sorting, or the callback has nothing to
    // compare.
    BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data) {
        return static_cast<BOOL>(SendMessage(LVM_SORTITEMS, data, reinterpret_cast<LPARAM>(compare)));
    }
    // The search starts after the given item, so the default -1 includes item 0. Returns -1 if
    // nothing matches.
    int FindItem(LVFINDINFO* info, int start = -1) const {
        return static_cast<int>(SendMessage(LVM_FINDITEM, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(info)));
    }
    // The zero wParam means no mask, so the whole set of extended styles is replaced. To add one,
    // combine it with GetExtendedStyle() first. The return value is the previous set.
    DWORD SetExtendedStyle(DWORD style) { return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, style)); }
    DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
};

// A tree whose items are named by handles, not indexes. A handle stays valid while other items
// come and go, and is dead once its item or one of its ancestors is deleted.
class CTreeCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return AfxCreateControl(*this, WC_TREEVIEW, "", style, rect, parent, id);
    }
    HTREEITEM InsertItem(const TVINSERTSTRUCT* insert) {
        return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(insert)));
    }
    HTREEITEM InsertItem(const char* text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    BOOL DeleteItem(HTREEITEM item) { return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item))); }
    // Deleting TVI_ROOT removes the whole tree, because the top-level items are its children.
    BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }
    BOOL Expand(HTREEITEM item, UINT code) {
        return static_cast<BOOL>(SendMessage(TVM_EXPAND, code, reinterpret_cast<LPARAM>(item)));
    }
    // The one message behind the navigation getters below; the code picks the relation. It returns
    // null when there is no such item, so to visit children call GetChildItem once and then
    // GetNextSiblingItem until null.
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const {
        return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
    }
    HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
    HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
    HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
    // Follows the order of rows on display, stepping into expanded branches and out of finished
    // ones, whereas GetNextSiblingItem stays under one parent.
    HTREEITEM GetNextVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXTVISIBLE); }
    HTREEITEM GetPrevVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUSVISIBLE); }
    HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
    // Sends the same TVGN_CARET code that GetSelectedItem reads back. A null item clears the
    // selection.
    BOOL SelectItem(HTREEITEM item) {
        return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)));
    }
    BOOL GetItem(TVITEM* item) const { return static_cast<BOOL>(SendMessage(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(item))); }
    BOOL SetItem(const TVITEM* item) { return static_cast<BOOL>(SendMessage(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(item))); }
    std::string GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, const char* text);
    DWORD_PTR GetItemData(HTREEITEM item) const;
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    UINT GetItemState(HTREEITEM item, UINT mask) const;
    BOOL ItemHasChildren(HTREEITEM item) const;
    UINT GetCount() const { return static_cast<UINT>(SendMessage(TVM_GETCOUNT)); }
    BOOL EnsureVisible(HTREEITEM item) { return static_cast<BOOL>(SendMessage(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item))); }
    // Sorts the direct children of the item by their text; the zero wParam leaves deeper levels as
    // they are, so each of those needs its own call.
    BOOL SortChildren(HTREEITEM item) { return static_cast<BOOL>(SendMessage(TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(item))); }
};
