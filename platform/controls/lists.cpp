// List boxes and combo boxes (simple, drop-down with an edit part, and
// drop-down lists).
#include <algorithm>
#include <cstring>

#include "platform/controls/draw.h"
#include "platform/controls/edit_core.h"
#include "platform/core/sjis.h"

namespace plat::ctl::internal {
namespace {

// Keeps a list of texts and runs a list box and a combo box on top of it. Both controls receive
// window messages in Handle, turn them into calls on their own ItemList, and draw its entries with
// PaintEntries. The combo box also holds an EditCore for the kinds with an edit part, and an open
// or closed state that resizes its window. Entries chosen by key, character or click go through
// Select, which tells the parent, while SetCurSel and SelectString change the selection silently.
// The sort flag is read again from the window style at the start of Handle, so it is current
// before an entry is added.
struct Entry {
    std::string text;
    LPARAM data = 0;
};

// The entries, the selection and the top of a list, with the messages the
// list box and the combo box's list share (offset: CB_ number minus LB_).
class ItemList {
  public:
    std::vector<Entry> items;
    // Either -1 for no selection or an index into `items`; code that adds or removes entries has
    // to correct it in the same step.
    int sel = -1;
    // Index of the first entry drawn. ListBox also adds it to a clicked row to find the entry.
    int top = 0;
    // Read by Add alone; Insert puts the entry where the caller asks.
    bool sorted = false;

    int Add(const std::string& text) {
        if (!sorted) {
            items.push_back(Entry{text, 0});
            return static_cast<int>(items.size()) - 1;
        }
        // The binary search relies on the entries already being in Less order. It lands after
        // entries that compare equal, so duplicates stay in the order they were added: "BEE" added
        // to "Ant", "bee", "Cat" gets index 2.
        auto at =
            std::upper_bound(items.begin(), items.end(), text,
                             [](const std::string& t, const Entry& e) { return Less(t, e.text); });
        // Taken before the insertion, which may reallocate the vector and invalidate `at`.
        int index = static_cast<int>(at - items.begin());
        items.insert(at, Entry{text, 0});
        // Entries from the new position on have moved up by one, so the selection follows its
        // text: with `sel` 2, an insertion at 2 makes it 3. A `sel` of -1 is below any index and
        // stays.
        if (sel >= index) ++sel;
        return index;
    }
    int Insert(int index, const std::string& text) {
        // A negative index, such as the -1 callers pass for the end, appends, as does one past the
        // end. An index equal to the size is a valid insertion point and needs no correction.
        if (index < 0 || index > static_cast<int>(items.size()))
            index = static_cast<int>(items.size());
        items.insert(items.begin() + index, Entry{text, 0});
        if (sel >= index) ++sel;
        return index;
    }
    // Returns the number of entries left, or -1 for a bad index.
    int Delete(int index) {
        if (index < 0 || index >= static_cast<int>(items.size())) return -1;
        items.erase(items.begin() + index);
        // Removing the selected entry leaves nothing selected; removing an earlier one moves the
        // selection down with its text, so `sel` 3 becomes 2 when entry 1 goes.
        if (sel == index)
            sel = -1;
        else if (sel > index)
            --sel;
        return static_cast<int>(items.size());
    }
    // First entry after `start` (wrapping) that begins with / equals `text`,
    // without regard to case; -1 for none.
    int Find(int start, const std::string& text, bool exact) const {
        int n = static_cast<int>(items.size());
        // Counting from 1 to n tests the entry at `start` last, so it is found only when no other
        // matches. With four entries and `start` 2 the order is 3, 0, 1, 2; with -1 it is 0, 1, 2,
        // 3. An empty list skips the loop and so never reaches the division by n.
        for (int k = 1; k <= n; ++k) {
            int i = ((start < 0 ? -1 : start) + k) % n;
            const std::string& t = items[static_cast<std::size_t>(i)].text;
            if (exact ? EqualsNoCase(t, text) : StartsWithNoCase(t, text)) return i;
        }
        return -1;
    }
    bool Valid(int i) const { return i >= 0 && i < static_cast<int>(items.size()); }

    // Answers to the messages both kinds of list take; -1 is LB_ERR and
    // CB_ERR alike.
    LRESULT TextLength(WPARAM i) const {
        // Counts bytes without the terminating zero; a buffer for CopyEntry needs one byte more.
        return Valid(static_cast<int>(i)) ? static_cast<LRESULT>(items[i].text.size()) : -1;
    }
    // An entry whose data is itself -1 gives the same answer as a bad index.
    LRESULT Data(WPARAM i) const { return Valid(static_cast<int>(i)) ? items[i].data : -1; }
    LRESULT SetData(WPARAM i, LPARAM data) {
        if (!Valid(static_cast<int>(i))) return -1;
        items[i].data = data;
        return TRUE;
    }
    // The cast to int turns a `start` of -1 back into a negative number, which begins the search
    // at the first entry.
    LRESULT FindText(WPARAM start, const std::string& text, bool exact) const {
        return items.empty() ? -1 : Find(static_cast<int>(start), text, exact);
    }
    // The entry a typed character moves to: the next that starts with it;
    // -1 for none or a control character.
    int Typed(WPARAM ch) const {
        unsigned char c = static_cast<unsigned char>(ch);
        // Keeps Enter, Tab, Esc and Backspace, which also arrive as characters, from being
        // searched for.
        if (c < 0x20 || items.empty()) return -1;
        // Starting after the selection makes repeated typing of one letter step through the
        // entries that begin with it, wrapping at the end. If the selected entry is the sole match
        // its own index comes back, and Select ignores that.
        return Find(sel, std::string(1, static_cast<char>(c)), false);
    }

    // Strict ordering for Add: ASCII letters compare without case, and bytes from 0x80 up compare
    // by value. When one text is the beginning of the other the shorter comes first, so "ab" is
    // before "ABC".
    static bool Less(const std::string& a, const std::string& b) {
        std::size_t n = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < n; ++i) {
            // As unsigned values, bytes from 0x80 up sort after ASCII and toupper gets no negative
            // argument.
            unsigned char x = static_cast<unsigned char>(a[i]);
            unsigned char y = static_cast<unsigned char>(b[i]);
            if (x < 0x80) x = static_cast<unsigned char>(std::toupper(x));
            if (y < 0x80) y = static_cast<unsigned char>(std::toupper(y));
            if (x != y) return x < y;
        }
        return a.size() < b.size();
    }

    // The keys that move the selection; the new index, or `sel` unchanged.
    int Moved(WPARAM vk, int page) const {
        // An empty list returns `sel` as it is, which also keeps n - 1 below from yielding -1 as a
        // new index.
        int n = static_cast<int>(items.size());
        if (n == 0) return sel;
        switch (vk) {
            case VK_UP:
            case VK_LEFT:
                // With nothing selected, an arrow key in either direction picks the first entry.
                return sel < 0 ? 0 : std::max(0, sel - 1);
            case VK_DOWN:
            case VK_RIGHT:
                return sel < 0 ? 0 : std::min(n - 1, sel + 1);
            case VK_HOME:
                return 0;
            case VK_END:
                return n - 1;
            case VK_PRIOR:
                // A page moves by one row less than `page`, so one row of the old view stays
                // visible: from entry 10 with a page of 8, Page Up gives 3 and Page Down 17, if
                // the list is that long.
                return std::max(0, (sel < 0 ? 0 : sel) - page + 1);
            case VK_NEXT:
                return std::min(n - 1, (sel < 0 ? 0 : sel) + page - 1);
            default:
                return sel;
        }
    }

    // Keeps `sel` within the `rows` shown from `top`.
    void Show(int index, int rows) {
        // At least one row is assumed, so the entry itself is the top one when the window is lower
        // than a line.
        rows = std::max(rows, 1);
        if (index < 0) return;
        if (index < top) top = index;
        // Scrolls just far enough to make the entry the last row: with top 0 and 5 rows, index 7
        // gives top 3, showing 3 to 7.
        if (index >= top + rows) top = index - rows + 1;
    }
};

// Copies an entry's text out; LB_ERR for a bad index.
LRESULT CopyEntry(const ItemList& list, WPARAM index, LPARAM buffer) {
    int i = static_cast<int>(index);
    if (!list.Valid(i)) return -1;
    const std::string& t = list.items[static_cast<std::size_t>(i)].text;
    // A null buffer is skipped and the length is still returned.
    if (char* out = reinterpret_cast<char*>(buffer)) {
        // The extra byte is the terminating zero. The size of the buffer is not passed in, so the
        // caller must provide at least the text length plus one.
        std::memcpy(out, t.c_str(), t.size() + 1);
    }
    return static_cast<LRESULT>(t.size());
}

// Callers build a std::string from the result, which must not be done from a null pointer; null
// therefore counts as empty text.
const char* TextArg(LPARAM l) {
    const char* t = reinterpret_cast<const char*>(l);
    return t ? t : "";
}

// The entries from the top one down into `area`, one line each, the selected
// one in the highlight colours and, when the list has the focus, marked.
void PaintEntries(HDC dc, const ItemList& list, const RECT& area, bool focused, bool enabled) {
    for (int i = std::max(0, list.top); list.Valid(i); ++i) {
        int y = area.top + (i - list.top) * kLineHeight;
        // Whole rows only: a row cut by the bottom edge is not drawn.
        if (y + kLineHeight > area.bottom) break;
        RECT row{area.left, y, area.right, std::min<LONG>(y + kLineHeight, area.bottom)};
        bool selected = i == list.sel;
        // The background goes first, as the text and the focus mark are drawn over it. A selected
        // row in a disabled control gets the button face colour with grey text.
        if (selected) Fill(dc, row, enabled ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
        RECT label = row;
        label.left += 2;
        Text(dc, list.items[static_cast<std::size_t>(i)].text, label,
             DT_LEFT | DT_SINGLELINE | DT_NOPREFIX,
             !enabled   ? COLOR_GRAYTEXT
             : selected ? COLOR_HIGHLIGHTTEXT
                        : COLOR_WINDOWTEXT);
        if (selected && focused) FocusMark(dc, row);
    }
}

// Whole rows that fit the window's height, at least 1. It serves both as the page size for Moved
// and as the view size for Show.
int Rows(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    return std::max(1, static_cast<int>((r.bottom - r.top) / kLineHeight));
}

class ListBox : public Control {
  public:
    LRESULT Handle(HWND h, UINT msg, WPARAM w, LPARAM l) override {
        // A changed flag affects later additions; entries already in the list are not sorted
        // again.
        list_.sorted = HasStyle(h, LBS_SORT);
        switch (msg) {
            case WM_GETDLGCODE:
                // Asks the dialog's keyboard handling to pass arrow keys and characters here
                // instead of using them to move the focus or as mnemonics.
                return DLGC_WANTARROWS | DLGC_WANTCHARS;
            case LB_ADDSTRING:
                return list_.Add(TextArg(l));
            case LB_INSERTSTRING:
                return list_.Insert(static_cast<int>(w), TextArg(l));
            case LB_DELETESTRING:
                return list_.Delete(static_cast<int>(w));
            case LB_RESETCONTENT:
                list_.items.clear();
                list_.sel = -1;
                list_.top = 0;
                return 0;
            case LB_GETCOUNT:
                return static_cast<LRESULT>(list_.items.size());
            case LB_GETCURSEL:
                return list_.sel;
            case LB_SETCURSEL:
                return SetCurSel(h, static_cast<int>(w));
            case LB_GETSEL:
                // 1 if the entry is the selected one, 0 if not, -1 for a bad index.
                return list_.Valid(static_cast<int>(w)) ? (static_cast<int>(w) == list_.sel) : -1;
            case LB_GETTEXT:
                return CopyEntry(list_, w, l);
            case LB_GETTEXTLEN:
                return list_.TextLength(w);
            case LB_GETITEMDATA:
                return list_.Data(w);
            case LB_SETITEMDATA:
                return list_.SetData(w, l);
            case LB_FINDSTRING:
                return list_.FindText(w, TextArg(l), false);
            case LB_FINDSTRINGEXACT:
                return list_.FindText(w, TextArg(l), true);
            case LB_SELECTSTRING:
                return SelectString(h, w, TextArg(l));
            case LB_GETTOPINDEX:
                return list_.top;
            case LB_SETTOPINDEX:
                // Any valid index may become the top, even the last, which leaves the rows below
                // it empty. The selection is not touched.
                if (!list_.Valid(static_cast<int>(w))) return -1;
                list_.top = static_cast<int>(w);
                return 0;
            case WM_KEYDOWN:
                // For other keys, or at either end of the list, Moved returns the current
                // selection; Select then returns without telling the parent.
                Select(h, list_.Moved(w, Rows(h)));
                return 0;
            case WM_CHAR:
                Select(h, list_.Typed(w));
                return 0;
            case WM_LBUTTONDOWN:
                Click(h, l);
                return 0;
            case WM_LBUTTONDBLCLK:
                if (HasStyle(h, LBS_NOTIFY)) NotifyParent(h, LBN_DBLCLK);
                return 0;
            case WM_SETFOCUS:
                if (HasStyle(h, LBS_NOTIFY)) NotifyParent(h, LBN_SETFOCUS);
                return 0;
            case WM_KILLFOCUS:
                if (HasStyle(h, LBS_NOTIFY)) NotifyParent(h, LBN_KILLFOCUS);
                return 0;
            default:
                return DefWindowProc(h, msg, w, l);
        }
    }

    void Paint(HWND h, HDC dc, const RECT& all) override {
        bool enabled = IsWindowEnabled(h) != FALSE;
        Fill(dc, all, COLOR_WINDOW);
        PaintEntries(dc, list_, all, GetFocus() == h, enabled);
        if (HasStyle(h, WS_BORDER)) Frame(dc, all, COLOR_BTNSHADOW);
    }

  private:
    // A selection set from outside is not told to the parent.
    LRESULT SetCurSel(HWND h, int i) {
        // A bad index clears the selection. Passing -1 to clear it on purpose therefore also
        // returns -1.
        list_.sel = list_.Valid(i) ? i : -1;
        list_.Show(list_.sel, Rows(h));
        return list_.Valid(i) ? i : -1;
    }

    LRESULT SelectString(HWND h, WPARAM start, const std::string& text) {
        int i = list_.FindText(start, text, false);
        // When nothing matches, the selection and the scroll position stay as they were.
        if (i >= 0) {
            list_.sel = i;
            list_.Show(i, Rows(h));
        }
        return i;
    }

    void Click(HWND h, LPARAM l) {
        SetFocus(h);
        // The vertical position is the high word and signed; a point above the window gives a
        // negative value, which the next step clamps to the top row.
        LONG y = static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(l)));
        int to = list_.top + static_cast<int>(std::max<LONG>(0, y) / kLineHeight);
        // A click below the last entry gives an index past the end and leaves the selection alone.
        if (list_.Valid(to)) Select(h, to);
    }

    // The user's choice of an entry, told to the parent.
    void Select(HWND h, int to) {
        // The parent hears of real changes alone: choosing the selected entry again, or the -1
        // that Typed returns for no match, ends here.
        if (to == list_.sel || !list_.Valid(to)) return;
        // Selection and scrolling are updated before the notification, so a handler that asks for
        // the current selection gets the new one.
        list_.sel = to;
        list_.Show(to, Rows(h));
        if (HasStyle(h, LBS_NOTIFY)) NotifyParent(h, LBN_SELCHANGE);
    }
    ItemList list_;
};

// Field, button and list are parts of one window, with no child windows: Paint draws them all, and
// `edit_` and `list_` hold their state. Whatever changes the shown text has to end in Store, which
// copies it to the window's record.
class ComboBox : public Control {
  public:
    LRESULT Handle(HWND h, UINT msg, WPARAM w, LPARAM l) override {
        DWORD kind = StyleOf(h) & CBS_TYPEMASK;
        list_.sorted = HasStyle(h, CBS_SORT);
        // True for the simple and the drop-down kind, whose text is in `edit_`; a drop-down list
        // shows the selected entry instead.
        bool editable = kind != CBS_DROPDOWNLIST;
        switch (msg) {
            case WM_CREATE:
                Create(h, kind, reinterpret_cast<const CREATESTRUCT*>(l));
                return 0;
            case WM_GETDLGCODE:
                return DialogCode(editable, reinterpret_cast<const MSG*>(l));
            case WM_SETTEXT:
                return SetText(h, editable, TextArg(l));
            case CB_ADDSTRING:
                return list_.Add(TextArg(l));
            case CB_INSERTSTRING:
                return list_.Insert(static_cast<int>(w), TextArg(l));
            case CB_DELETESTRING:
                return DeleteString(h, editable, static_cast<int>(w));
            case CB_RESETCONTENT:
                list_.items.clear();
                list_.sel = -1;
                // A drop-down list takes its text from the selection, which is now gone, so the
                // stored text becomes empty. An edit part keeps what it holds.
                if (!editable) Store(h);
                return 0;
            case CB_GETCOUNT:
                return static_cast<LRESULT>(list_.items.size());
            case CB_GETCURSEL:
                return list_.sel;
            case CB_SETCURSEL:
                return SetCurSel(h, static_cast<int>(w));
            case CB_GETLBTEXT:
                return CopyEntry(list_, w, l);
            case CB_GETLBTEXTLEN:
                return list_.TextLength(w);
            case CB_GETITEMDATA:
                return list_.Data(w);
            case CB_SETITEMDATA:
                return list_.SetData(w, l);
            case CB_FINDSTRING:
                return list_.FindText(w, TextArg(l), false);
            case CB_FINDSTRINGEXACT:
                return list_.FindText(w, TextArg(l), true);
            case CB_SELECTSTRING:
                return SelectString(h, w, TextArg(l));
            case CB_SHOWDROPDOWN:
                // The simple kind shows its list permanently, so there is nothing to open or
                // close.
                if (kind != CBS_SIMPLE) Drop(h, w != 0);
                return TRUE;
            case CB_GETDROPPEDSTATE:
                return dropped_ ? TRUE : FALSE;
            case CB_LIMITTEXT:
                edit_.SetLimit(static_cast<std::size_t>(w));
                return TRUE;
            case CB_GETEDITSEL:
                if (!editable) return CB_ERR;
                return GetEditSel(reinterpret_cast<DWORD*>(w), reinterpret_cast<DWORD*>(l));
            case CB_SETEDITSEL:
                // Both ends packed into the words of `l`.
                if (!editable) return CB_ERR;
                // Going through SHORT turns a word of 0xFFFF into -1, which SetSel reads as "no
                // selection" for the start and "end of the text" for the end.
                edit_.SetSel(static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(l))),
                             static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(l))));
                return TRUE;
            case EM_SETSEL:
                if (!editable) return CB_ERR;
                edit_.SetSel(static_cast<long>(static_cast<int>(w)),
                             static_cast<long>(static_cast<int>(l)));
                return TRUE;
            case WM_KEYDOWN:
                Key(h, w);
                return 0;
            case WM_SYSKEYDOWN:
                // Alt+Up and Alt+Down open and close the list.
                if ((w == VK_DOWN || w == VK_UP) && kind != CBS_SIMPLE) {
                    Drop(h, !dropped_);
                    return 0;
                }
                return DefWindowProc(h, msg, w, l);
            case WM_CHAR:
                if (editable)
                    EditChar(h, static_cast<unsigned>(w));
                else
                    Select(h, list_.Typed(w));
                return 0;
            case WM_LBUTTONDOWN:
                SetFocus(h);
                if (kind != CBS_SIMPLE) Drop(h, !dropped_);
                return 0;
            case WM_SETFOCUS:
                // Selects the whole text on entry, so that typing replaces it.
                if (editable) edit_.SetSel(0, -1);
                NotifyParent(h, CBN_SETFOCUS);
                return 0;
            case WM_KILLFOCUS:
                // Closing comes before CBN_KILLFOCUS, so the parent sees the end of the list
                // first.
                if (dropped_) Drop(h, false, CBN_SELENDCANCEL);
                NotifyParent(h, CBN_KILLFOCUS);
                return 0;
            default:
                return DefWindowProc(h, msg, w, l);
        }
    }

    void Paint(HWND h, HDC dc, const RECT& all) override {
        DWORD kind = StyleOf(h) & CBS_TYPEMASK;
        bool enabled = IsWindowEnabled(h) != FALSE;
        bool focused = GetFocus() == h;
        // The field on top, with the drop button at its right end.
        RECT field{all.left, all.top, all.right,
                   std::min<LONG>(all.bottom, all.top + kLineHeight + 4)};
        Fill(dc, field, enabled ? COLOR_WINDOW : COLOR_BTNFACE);
        Edge(dc, field, false);
        RECT inside = field;
        InflateRect(&inside, -2, -2);
        if (kind != CBS_SIMPLE) {
            RECT button{std::max(inside.left, inside.right - 16), inside.top, inside.right,
                        inside.bottom};
            Fill(dc, button, COLOR_BTNFACE);
            Edge(dc, button, !dropped_);
            Arrow(dc, button, 0, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
            // Narrows the text area to end at the button, so neither the highlight nor the label's
            // rectangle reaches under it.
            inside.right = button.left;
        }
        if (kind == CBS_DROPDOWNLIST) {
            std::string text = list_.Valid(list_.sel)
                                   ? list_.items[static_cast<std::size_t>(list_.sel)].text
                                   : std::string();
            // While the list is open the highlight is on its selected row, so the field goes
            // without.
            if (focused && !dropped_) Fill(dc, inside, COLOR_HIGHLIGHT);
            RECT label = inside;
            label.left += 1;
            Text(dc, text, label, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
                 !enabled               ? COLOR_GRAYTEXT
                 : focused && !dropped_ ? COLOR_HIGHLIGHTTEXT
                                        : COLOR_WINDOWTEXT);
        } else {
            PaintEditText(dc, edit_, inside, focused, false,
                          enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
        }
        // The list below the field, always for the simple kind, else while open.
        if (kind == CBS_SIMPLE || dropped_) {
            RECT rest{all.left, field.bottom, all.right, all.bottom};
            // A window no higher than its field has no room for a list.
            if (rest.bottom > rest.top) {
                Fill(dc, rest, COLOR_WINDOW);
                PaintEntries(dc, list_, rest, false, enabled);
                Frame(dc, rest, COLOR_WINDOWFRAME);
            }
        }
    }

  private:
    // A drop-down combo box is as high as its field while closed; the
    // height it was made with is the height of the open list.
    void Create(HWND h, DWORD kind, const CREATESTRUCT* cs) {
        edit_.SetText(plat::WindowText(h));
        if (kind != CBS_SIMPLE && cs) {
            // Saved before MoveWindow shrinks the window, as the original height is needed again
            // by Drop. A window made 120 high keeps 120 here and closes to kClosedHeight; one made
            // lower than kClosedHeight keeps its own height.
            openHeight_ = cs->cy;
            MoveWindow(h, cs->x, cs->y, cs->cx, std::min(cs->cy, kClosedHeight), FALSE);
        }
    }

    // While the list is open, Enter and Esc close it.
    LRESULT DialogCode(bool editable, const MSG* m) const {
        LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
        if (editable) code |= DLGC_HASSETSEL;
        // Claims every key just for Enter and Esc on an open list, so that they reach Key rather
        // than the dialog's default and cancel buttons. `m` is null when the query is not about a
        // particular message.
        if (dropped_ && m && m->message == WM_KEYDOWN &&
            (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE))
            code |= DLGC_WANTALLKEYS;
        return code;
    }

    // A drop-down list takes only the text of one of its entries.
    LRESULT SetText(HWND h, bool editable, const std::string& text) {
        if (!editable) {
            // The match is on the whole text without regard to case, so the text stored is the
            // entry's own spelling. Without a match the selection stays and the answer is CB_ERR.
            int i = list_.items.empty() ? -1 : list_.Find(-1, text, true);
            if (i < 0) return CB_ERR;
            list_.sel = i;
            Store(h);
            return TRUE;
        }
        edit_.SetText(text);
        Store(h);
        return TRUE;
    }

    LRESULT DeleteString(HWND h, bool editable, int i) {
        int wasSel = list_.sel;
        LRESULT r = list_.Delete(i);
        // `sel` changes when its entry was deleted or moved down. An edit part keeps its text even
        // if the entry it came from is gone.
        if (wasSel != list_.sel && !editable) Store(h);
        return r;
    }

    LRESULT SetCurSel(HWND h, int i) {
        list_.sel = list_.Valid(i) ? i : -1;
        // Refreshes the field even for a bad index: with no selection the text becomes empty.
        TakeSelectionText(h);
        return list_.Valid(i) ? i : CB_ERR;
    }

    LRESULT SelectString(HWND h, WPARAM start, const std::string& text) {
        int i = list_.FindText(start, text, false);
        if (i >= 0) {
            list_.sel = i;
            TakeSelectionText(h);
        }
        return i;
    }

    LRESULT GetEditSel(DWORD* start, DWORD* end) const {
        auto s = static_cast<DWORD>(edit_.Start());
        auto e = static_cast<DWORD>(edit_.End());
        if (start) *start = s;
        if (end) *end = e;
        // The return value has room for 16 bits per position; the optional pointers receive the
        // full values.
        return MAKELPARAM(static_cast<WORD>(s), static_cast<WORD>(e));
    }

    void EditChar(HWND h, unsigned ch) {
        EditCore::Result r = edit_.Char(ch);
        if (r.refused) MessageBeep(0);
        if (r.changed) EditChanged(h);
    }

    // The edit part's text changed by the user.
    void EditChanged(HWND h) {
        // Stored ahead of both notifications, so that a handler finds the new text in the record.
        Store(h);
        NotifyParent(h, CBN_EDITUPDATE);
        NotifyParent(h, CBN_EDITCHANGE);
    }

    // Copies the text the field shows into the window's record: the edit part's text, or for a
    // drop-down list the selected entry's, empty if none.
    void Store(HWND h) {
        bool editable = (StyleOf(h) & CBS_TYPEMASK) != CBS_DROPDOWNLIST;

        if (editable)
            SetRecordText(h, edit_.Text());
        else
            SetRecordText(h, list_.Valid(list_.sel) ? list_.items[list_.sel].text : std::string());
    }
    void TakeSelectionText(HWND h) {
        if ((StyleOf(h) & CBS_TYPEMASK) != CBS_DROPDOWNLIST) {
            edit_.SetText(list_.Valid(list_.sel) ? list_.items[list_.sel].text : std::string());
            // Selects the copied text so that the next typed character replaces it.
            edit_.SetSel(0, -1);
        }
        Store(h);
    }
    void Select(HWND h, int to) {
        if (to == list_.sel || !list_.Valid(to)) return;
        list_.sel = to;
        // The text follows the selection before CBN_SELCHANGE goes out, so the parent sees both
        // already changed.
        TakeSelectionText(h);
        NotifyParent(h, CBN_SELCHANGE);
    }
    // Opens or closes the list below the field: the window grows to the
    // height it was made with, or back to the field's.
    void Resize(HWND h, int height) {
        RECT r{};
        GetWindowRect(h, &r);
        POINT corner{r.left, r.top};
        // GetWindowRect answers in screen coordinates, while MoveWindow places a child relative to
        // its parent's client area. Without the conversion the window would jump whenever the
        // parent is not at the screen's origin.
        if (HWND parent = GetAncestor(h, GA_PARENT)) ScreenToClient(parent, &corner);
        MoveWindow(h, corner.x, corner.y, r.right - r.left, height, TRUE);
    }
    // `endCode` just tells the parent how the list was closed; cancelling does not bring back an
    // earlier selection.
    void Drop(HWND h, bool open, WORD endCode = CBN_SELENDOK) {
        // Makes repeated calls harmless: closing a closed list neither resizes nor notifies.
        if (open == dropped_) return;
        if (open) {
            // Sent while the list is still closed, so the parent can fill it before it appears.
            NotifyParent(h, CBN_DROPDOWN);
            dropped_ = true;
            Resize(h, std::max(openHeight_, kClosedHeight));
            return;
        }
        // Cleared before the notifications, so a handler that asks to close the list again returns
        // at the check above.
        dropped_ = false;
        Resize(h, std::min(openHeight_, kClosedHeight));
        NotifyParent(h, endCode);
        NotifyParent(h, CBN_CLOSEUP);
    }
    void Key(HWND h, WPARAM vk) {
        DWORD kind = StyleOf(h) & CBS_TYPEMASK;
        switch (vk) {
            case VK_F4:
                if (kind != CBS_SIMPLE) Drop(h, !dropped_);
                return;
            case VK_RETURN:
                if (dropped_) Drop(h, false);
                return;
            case VK_ESCAPE:
                if (dropped_) Drop(h, false, CBN_SELENDCANCEL);
                return;
            case VK_UP:
            case VK_DOWN:
            case VK_PRIOR:
            case VK_NEXT:
                // These keys move through the list in every kind, open or closed. The page is a
                // fixed 8 entries: Page Down from entry 2 selects 9, or the last one in a shorter
                // list.
                Select(h, list_.Moved(vk, 8));
                return;
            case VK_HOME:
            case VK_END:
            case VK_LEFT:
            case VK_RIGHT:
                // With an edit part these keys belong to the caret, so they fall through to
                // EditCore.
                if (kind == CBS_DROPDOWNLIST) {
                    Select(h, list_.Moved(vk, 8));
                    return;
                }
                [[fallthrough]];
            default:
                if (kind != CBS_DROPDOWNLIST) {
                    EditCore::Result r =
                        edit_.Key(static_cast<BYTE>(vk), KeyHeld(VK_SHIFT), KeyHeld(VK_CONTROL));
                    // Moving the caret or the selection alone leaves the text as it was and sends
                    // nothing.
                    if (r.changed) EditChanged(h);
                }
                return;
        }
    }

    // The field's height: a line and its sunken edge.
    static constexpr int kClosedHeight = kLineHeight + 4;

    ItemList list_;
    EditCore edit_;
    bool dropped_ = false;
    // Starts at the field's height, so opening has a defined size even if Create had no
    // CREATESTRUCT to read.
    int openHeight_ = kClosedHeight;
};

}  // namespace

WindowProc ListBoxProc() { return Bind<ListBox>(); }
WindowProc ComboBoxProc() { return Bind<ComboBox>(); }

}  // namespace plat::ctl::internal
