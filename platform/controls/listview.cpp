// Report lists: rows of texts under columns, one focused row, selected rows,
// texts given by the parent on demand (LVN_GETDISPINFO), sorting through the
// parent's comparison, column clicks passed to the parent.
#include <algorithm>
#include <cstring>

#include "platform/controls/control_base.h"
#include "platform/controls/draw.h"

namespace plat::ctl::internal {
namespace {

struct Row {
    std::vector<std::string> texts;  // by column; a callback text is not kept
    std::vector<bool> callback;
    LPARAM data = 0;
    UINT state = 0;
};

struct Column {
    std::string text;
    int width = 0;
    int fmt = LVCFMT_LEFT;
};

class ListView : public Control {
  public:
    LRESULT Handle(HWND h, UINT msg, WPARAM w, LPARAM l) override {
        switch (msg) {
            case WM_GETDLGCODE:
                return DLGC_WANTARROWS | DLGC_WANTCHARS;
            case LVM_GETITEMCOUNT:
                return static_cast<LRESULT>(rows_.size());
            case LVM_INSERTCOLUMN:
                return InsertColumn(w, reinterpret_cast<const LVCOLUMN*>(l));
            case LVM_DELETECOLUMN:
                return DeleteColumn(w);
            case LVM_GETCOLUMN:
                return GetColumn(w, reinterpret_cast<LVCOLUMN*>(l));
            case LVM_SETCOLUMN:
                return SetColumn(w, reinterpret_cast<const LVCOLUMN*>(l));
            case LVM_GETCOLUMNWIDTH:
                return w < columns_.size() ? columns_[w].width : 0;
            case LVM_SETCOLUMNWIDTH:
                return SetColumnWidth(w, l);
            case LVM_INSERTITEM:
                return InsertItem(h, reinterpret_cast<const LVITEM*>(l));
            case LVM_SETITEM:
                return SetItem(h, reinterpret_cast<const LVITEM*>(l));
            case LVM_SETITEMTEXT:
                return SetItemText(w, reinterpret_cast<const LVITEM*>(l));
            case LVM_GETITEM:
                return GetItem(h, reinterpret_cast<LVITEM*>(l));
            case LVM_GETITEMTEXT:
                return GetItemText(h, w, reinterpret_cast<LVITEM*>(l));
            case LVM_SETITEMSTATE:
                return SetItemState(h, w, reinterpret_cast<const LVITEM*>(l));
            case LVM_GETITEMSTATE:
                return Valid(static_cast<int>(w))
                           ? static_cast<LRESULT>(rows_[w].state & static_cast<UINT>(l))
                           : 0;
            case LVM_GETNEXTITEM:
                return NextItem(static_cast<int>(w),
                                static_cast<UINT>(LOWORD(static_cast<std::uintptr_t>(l))));
            case LVM_GETSELECTEDCOUNT:
                return std::count_if(rows_.begin(), rows_.end(),
                                     [](const Row& r) { return (r.state & LVIS_SELECTED) != 0; });
            case LVM_FINDITEM:
                return FindItem(h, static_cast<int>(w), reinterpret_cast<const LVFINDINFO*>(l));
            case LVM_DELETEITEM:
                return DeleteItem(h, static_cast<int>(w));
            case LVM_DELETEALLITEMS:
                return DeleteAllItems(h);
            case LVM_ENSUREVISIBLE:
                Show(h, static_cast<int>(w));
                return TRUE;
            case LVM_GETTOPINDEX:
                return top_;
            case LVM_GETCOUNTPERPAGE:
                return PageRows(h);
            case LVM_SETEXTENDEDLISTVIEWSTYLE:
                return SetExtendedStyle(w, l);
            case LVM_GETEXTENDEDLISTVIEWSTYLE:
                return exStyle_;
            case LVM_SORTITEMS:
            case LVM_SORTITEMSEX:
                return SortItems(msg == LVM_SORTITEMSEX, reinterpret_cast<PFNLVCOMPARE>(l),
                                 static_cast<LPARAM>(w));
            case WM_KEYDOWN:
                KeyDown(h, w);
                return 0;
            case WM_CHAR:
                TypeAhead(h, static_cast<unsigned char>(w));
                return 0;
            case WM_LBUTTONDOWN:
            case WM_LBUTTONDBLCLK:
                Click(h, msg == WM_LBUTTONDBLCLK, l);
                return 0;
            case WM_SETFOCUS:
                Notify(h, NM_SETFOCUS);
                return 0;
            case WM_KILLFOCUS:
                Notify(h, NM_KILLFOCUS);
                return 0;
            default:
                return DefWindowProc(h, msg, w, l);
        }
    }

    void Paint(HWND h, HDC dc, const RECT& all) override {
        bool enabled = IsWindowEnabled(h) != FALSE;
        bool focused = GetFocus() == h;
        Fill(dc, all, COLOR_WINDOW);
        // The header: one raised button per column.
        int left = all.left;
        for (const Column& c : columns_) {
            RECT cell{left, all.top, left + c.width, all.top + kLineHeight};
            Fill(dc, cell, COLOR_BTNFACE);
            Edge(dc, cell, true);
            RECT label = cell;
            InflateRect(&label, -3, 0);
            internal::Text(dc, c.text, label,
                           Align(c.fmt) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, COLOR_BTNTEXT);
            left += c.width;
        }
        if (left < all.right) {
            RECT rest{left, all.top, all.right, all.top + kLineHeight};
            Fill(dc, rest, COLOR_BTNFACE);
            Edge(dc, rest, true);
        }
        bool showSelection = focused || HasStyle(h, LVS_SHOWSELALWAYS);
        for (int i = std::max(0, top_); Valid(i); ++i) {
            int y = all.top + kLineHeight * (1 + i - top_);
            if (y >= all.bottom) break;
            bool selected =
                showSelection && (rows_[static_cast<std::size_t>(i)].state & LVIS_SELECTED);
            int x = all.left;
            for (std::size_t c = 0; c < std::max<std::size_t>(columns_.size(), 1); ++c) {
                int width = columns_.empty() ? all.right - all.left : columns_[c].width;
                RECT cell{x, y, x + width, y + kLineHeight};
                // The whole row shows the selection: the items are records.
                if (selected) Fill(dc, cell, enabled ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
                RECT label = cell;
                InflateRect(&label, -3, 0);
                internal::Text(dc, Text(h, i, static_cast<int>(c)), label,
                               Align(columns_.empty() ? LVCFMT_LEFT : columns_[c].fmt) |
                                   DT_SINGLELINE | DT_NOPREFIX,
                               !enabled   ? COLOR_GRAYTEXT
                               : selected ? COLOR_HIGHLIGHTTEXT
                                          : COLOR_WINDOWTEXT);
                x += width;
            }
            if (focused && i == focus_)
                FocusMark(dc, RECT{all.left, y, std::max<LONG>(x, all.left + 2), y + kLineHeight});
        }
        if (HasStyle(h, WS_BORDER)) Frame(dc, all, COLOR_BTNSHADOW);
    }

  private:
    // Columns.

    LRESULT InsertColumn(WPARAM at, const LVCOLUMN* c) {
        if (!c) return -1;
        const std::size_t index = std::min<std::size_t>(at, columns_.size());
        Column col;
        if ((c->mask & LVCF_TEXT) && c->pszText) col.text = c->pszText;
        if (c->mask & LVCF_WIDTH) col.width = c->cx;
        if (c->mask & LVCF_FMT) col.fmt = c->fmt;
        columns_.insert(columns_.begin() + static_cast<long>(index), col);
        return static_cast<LRESULT>(index);
    }

    LRESULT DeleteColumn(WPARAM i) {
        if (i >= columns_.size()) return FALSE;
        columns_.erase(columns_.begin() + static_cast<long>(i));
        return TRUE;
    }

    LRESULT GetColumn(WPARAM i, LVCOLUMN* c) const {
        if (!c || i >= columns_.size()) return FALSE;
        const Column& col = columns_[i];
        if (c->mask & LVCF_TEXT) CopyOut(col.text, c->pszText, c->cchTextMax);
        if (c->mask & LVCF_WIDTH) c->cx = col.width;
        if (c->mask & LVCF_FMT) c->fmt = col.fmt;
        return TRUE;
    }

    LRESULT SetColumn(WPARAM i, const LVCOLUMN* c) {
        if (!c || i >= columns_.size()) return FALSE;
        Column& col = columns_[i];
        if ((c->mask & LVCF_TEXT) && c->pszText) col.text = c->pszText;
        if (c->mask & LVCF_WIDTH) col.width = c->cx;
        if (c->mask & LVCF_FMT) col.fmt = c->fmt;
        return TRUE;
    }

    LRESULT SetColumnWidth(WPARAM i, LPARAM width) {
        if (i >= columns_.size()) return FALSE;
        columns_[i].width =
            static_cast<int>(static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(width))));
        return TRUE;
    }

    // Rows.

    LRESULT InsertItem(HWND h, const LVITEM* it) {
        if (!it || it->iSubItem != 0) return -1;
        int at = std::clamp(it->iItem, 0, static_cast<int>(rows_.size()));
        Row row;
        Apply(row, *it, 0);
        rows_.insert(rows_.begin() + at, row);
        if (focus_ >= at) ++focus_;
        NMLISTVIEW nm;
        nm.iItem = at;
        NotifyParent(h, LVN_INSERTITEM, &nm.hdr);
        return at;
    }

    LRESULT SetItem(HWND h, const LVITEM* it) {
        if (!it || !Valid(it->iItem)) return FALSE;
        if (it->mask & LVIF_STATE) SetState(h, it->iItem, it->state, it->stateMask);
        LVITEM rest = *it;
        rest.mask &= ~LVIF_STATE;
        Apply(rows_[static_cast<std::size_t>(it->iItem)], rest, it->iSubItem);
        return TRUE;
    }

    LRESULT SetItemText(WPARAM i, const LVITEM* it) {
        if (!it || !Valid(static_cast<int>(i))) return FALSE;
        LVITEM set = *it;
        set.mask = LVIF_TEXT;
        Apply(rows_[i], set, it->iSubItem);
        return TRUE;
    }

    LRESULT GetItem(HWND h, LVITEM* it) {
        if (!it || !Valid(it->iItem)) return FALSE;
        const Row& row = rows_[static_cast<std::size_t>(it->iItem)];
        if (it->mask & LVIF_TEXT)
            CopyOut(Text(h, it->iItem, it->iSubItem), it->pszText, it->cchTextMax);
        if (it->mask & LVIF_PARAM) it->lParam = row.data;
        if (it->mask & LVIF_STATE) it->state = row.state & it->stateMask;
        return TRUE;
    }

    LRESULT GetItemText(HWND h, WPARAM i, LVITEM* it) {
        if (!it || !Valid(static_cast<int>(i))) return 0;
        return CopyOut(Text(h, static_cast<int>(i), it->iSubItem), it->pszText, it->cchTextMax);
    }

    // Row -1 sets the state of every row.
    LRESULT SetItemState(HWND h, WPARAM w, const LVITEM* it) {
        if (!it) return FALSE;
        int i = static_cast<int>(w);
        if (i == -1) {
            for (int k = 0; k < static_cast<int>(rows_.size()); ++k)
                SetState(h, k, it->state, it->stateMask);
            return TRUE;
        }
        if (!Valid(i)) return FALSE;
        SetState(h, i, it->state, it->stateMask);
        return TRUE;
    }

    // The first row after `start` with the states `flags` ask for; -1 for none.
    LRESULT NextItem(int start, UINT flags) const {
        for (int i = start + 1; i < static_cast<int>(rows_.size()); ++i) {
            UINT st = rows_[static_cast<std::size_t>(i)].state;
            if ((flags & LVNI_SELECTED) && !(st & LVIS_SELECTED)) continue;
            if ((flags & LVNI_FOCUSED) && !(st & LVIS_FOCUSED)) continue;
            return i;
        }
        return -1;
    }

    LRESULT FindItem(HWND h, int start, const LVFINDINFO* f) {
        if (!f) return -1;
        for (int i = start + 1; i < static_cast<int>(rows_.size()); ++i) {
            if (f->flags & LVFI_PARAM) {
                if (rows_[static_cast<std::size_t>(i)].data == f->lParam) return i;
                continue;
            }
            std::string t = Text(h, i, 0);
            std::string want = f->psz ? f->psz : "";
            if ((f->flags & LVFI_PARTIAL) ? StartsWithNoCase(t, want) : EqualsNoCase(t, want))
                return i;
        }
        return -1;
    }

    LRESULT DeleteItem(HWND h, int i) {
        if (!Valid(i)) return FALSE;
        NMLISTVIEW nm;
        nm.iItem = i;
        nm.lParam = rows_[static_cast<std::size_t>(i)].data;
        NotifyParent(h, LVN_DELETEITEM, &nm.hdr);
        rows_.erase(rows_.begin() + i);
        if (focus_ == i)
            focus_ = -1;
        else if (focus_ > i)
            --focus_;
        return TRUE;
    }

    LRESULT DeleteAllItems(HWND h) {
        NMLISTVIEW nm;
        nm.iItem = -1;
        NotifyParent(h, LVN_DELETEALLITEMS, &nm.hdr);
        rows_.clear();
        focus_ = -1;
        top_ = 0;
        return TRUE;
    }

    // Mask 0 sets every bit; returns the style before.
    LRESULT SetExtendedStyle(WPARAM mask, LPARAM style) {
        DWORD bits = mask ? static_cast<DWORD>(mask) : ~DWORD{0};
        DWORD old = exStyle_;
        exStyle_ = (exStyle_ & ~bits) | (static_cast<DWORD>(style) & bits);
        return old;
    }

    // `byIndex`: the comparison is given the rows' indexes in the list as it
    // was (LVM_SORTITEMSEX), else their data.
    LRESULT SortItems(bool byIndex, PFNLVCOMPARE cmp, LPARAM user) {
        if (!cmp) return FALSE;
        std::vector<std::size_t> order(rows_.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            LPARAM x = byIndex ? static_cast<LPARAM>(a) : rows_[a].data;
            LPARAM y = byIndex ? static_cast<LPARAM>(b) : rows_[b].data;
            return cmp(x, y, user) < 0;
        });
        std::vector<Row> sorted;
        int newFocus = -1;
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (static_cast<int>(order[i]) == focus_) newFocus = static_cast<int>(i);
            sorted.push_back(std::move(rows_[order[i]]));
        }
        rows_ = std::move(sorted);
        focus_ = newFocus;
        return TRUE;
    }

    // Keyboard and mouse.

    // The parent hears of every key first; the arrows, Home, End and the page
    // keys choose a row, Space chooses the focused one, Enter is passed on.
    void KeyDown(HWND h, WPARAM vk) {
        NMLVKEYDOWN kd;
        kd.wVKey = static_cast<WORD>(vk);
        NotifyParent(h, LVN_KEYDOWN, &kd.hdr);
        int n = static_cast<int>(rows_.size());
        if (n == 0) return;
        int cur = focus_;
        int to = cur;
        switch (vk) {
            case VK_UP:
                to = cur < 0 ? 0 : std::max(0, cur - 1);
                break;
            case VK_DOWN:
                to = cur < 0 ? 0 : std::min(n - 1, cur + 1);
                break;
            case VK_HOME:
                to = 0;
                break;
            case VK_END:
                to = n - 1;
                break;
            case VK_PRIOR:
                to = std::max(0, (cur < 0 ? 0 : cur) - PageRows(h) + 1);
                break;
            case VK_NEXT:
                to = std::min(n - 1, (cur < 0 ? 0 : cur) + PageRows(h) - 1);
                break;
            case VK_SPACE:
                if (cur >= 0) Choose(h, cur);
                return;
            case VK_RETURN:
                Notify(h, NM_RETURN);
                return;
            default:
                return;
        }
        if (to != cur || (to >= 0 && !(rows_[static_cast<std::size_t>(to)].state & LVIS_SELECTED)))
            Choose(h, to);
    }

    // A character chooses the next row whose first column starts with it.
    void TypeAhead(HWND h, unsigned char c) {
        if (c <= 0x20 || rows_.empty()) return;
        int n = static_cast<int>(rows_.size());
        for (int k = 1; k <= n; ++k) {
            int i = ((focus_ < 0 ? -1 : focus_) + k) % n;
            if (StartsWithNoCase(Text(h, i, 0), std::string(1, static_cast<char>(c)))) {
                Choose(h, i);
                break;
            }
        }
    }

    // A press on the header is a column click; on a row it chooses the row.
    void Click(HWND h, bool twice, LPARAM l) {
        LONG x = static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(l)));
        LONG y = static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(l)));
        if (y >= kLineHeight) SetFocus(h);
        if (y < kLineHeight) {
            int column = ColumnAt(x);
            if (column >= 0 && !twice) {
                NMLISTVIEW nm;
                nm.iItem = -1;
                nm.iSubItem = column;
                NotifyParent(h, LVN_COLUMNCLICK, &nm.hdr);
            }
            return;
        }
        int i = top_ + static_cast<int>((y - kLineHeight) / kLineHeight);
        if (Valid(i)) Choose(h, i);
        NMITEMACTIVATE act;
        act.iItem = Valid(i) ? i : -1;
        act.iSubItem = ColumnAt(x);
        act.ptAction = POINT{x, y};
        NotifyParent(h, twice ? NM_DBLCLK : NM_CLICK, &act.hdr);
    }

    static void Notify(HWND h, UINT code) {
        NMHDR hdr;
        NotifyParent(h, code, &hdr);
    }

    // Helpers.

    static UINT Align(int fmt) {
        return fmt == LVCFMT_RIGHT ? DT_RIGHT : fmt == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
    }
    bool Valid(int i) const { return i >= 0 && i < static_cast<int>(rows_.size()); }

    void Apply(Row& row, const LVITEM& it, int sub) {
        if (sub < 0) return;
        std::size_t s = static_cast<std::size_t>(sub);
        if (row.texts.size() <= s) {
            row.texts.resize(s + 1);
            row.callback.resize(s + 1, false);
        }
        if (it.mask & LVIF_TEXT) {
            row.callback[s] = it.pszText == LPSTR_TEXTCALLBACK;
            row.texts[s] =
                (row.callback[s] || !it.pszText) ? std::string() : std::string(it.pszText);
        }
        if (sub == 0 && (it.mask & LVIF_PARAM)) row.data = it.lParam;
        if (sub == 0 && (it.mask & LVIF_STATE))
            row.state = (row.state & ~it.stateMask) | (it.state & it.stateMask);
    }

    // A cell's text, asked of the parent when it was given as a callback.
    std::string Text(HWND h, int item, int sub) {
        const Row& row = rows_[static_cast<std::size_t>(item)];
        std::size_t s = static_cast<std::size_t>(std::max(sub, 0));
        // A column never given a text of its own is asked for, as one given
        // as a callback is.
        if (s >= row.texts.size() || row.callback[s]) {
            char buf[520] = {};
            NMLVDISPINFO di;
            di.item.mask = LVIF_TEXT;
            di.item.iItem = item;
            di.item.iSubItem = sub;
            di.item.lParam = row.data;
            di.item.pszText = buf;
            di.item.cchTextMax = sizeof buf;
            NotifyParent(h, LVN_GETDISPINFO, &di.hdr);
            // The parent may point at a text of its own instead of filling ours.
            const char* got =
                di.item.pszText && di.item.pszText != LPSTR_TEXTCALLBACK ? di.item.pszText : "";
            return got;
        }
        return row.texts[s];
    }

    void SetState(HWND h, int i, UINT state, UINT mask) {
        Row& row = rows_[static_cast<std::size_t>(i)];
        UINT old = row.state;
        UINT now = (old & ~mask) | (state & mask);
        if (now == old) return;
        if ((now & LVIS_FOCUSED) && focus_ != i) {
            if (Valid(focus_)) SetState(h, focus_, 0, LVIS_FOCUSED);
            focus_ = i;
        }
        if (!(now & LVIS_FOCUSED) && focus_ == i) focus_ = -1;
        if ((now & LVIS_SELECTED) && HasStyle(h, LVS_SINGLESEL))
            for (int k = 0; k < static_cast<int>(rows_.size()); ++k)
                if (k != i && (rows_[static_cast<std::size_t>(k)].state & LVIS_SELECTED))
                    SetState(h, k, 0, LVIS_SELECTED);
        Row& again = rows_[static_cast<std::size_t>(i)];
        again.state = now;
        NMLISTVIEW nm;
        nm.iItem = i;
        nm.uOldState = old;
        nm.uNewState = now;
        nm.uChanged = LVIF_STATE;
        nm.lParam = again.data;
        NotifyParent(h, LVN_ITEMCHANGED, &nm.hdr);
    }

    // The keyboard's and the mouse's choice of a row: it alone selected and
    // focused.
    void Choose(HWND h, int i) {
        constexpr UINT both = LVIS_SELECTED | LVIS_FOCUSED;
        for (int k = 0; k < static_cast<int>(rows_.size()); ++k)
            if (k != i && (rows_[static_cast<std::size_t>(k)].state & both))
                SetState(h, k, 0, both);
        SetState(h, i, both, both);
        Show(h, i);
    }

    int PageRows(HWND h) const {
        RECT r;
        GetWindowRect(h, &r);
        return std::max(1, static_cast<int>((r.bottom - r.top) / kLineHeight) - 1);
    }

    void Show(HWND h, int i) {
        if (!Valid(i)) return;
        int rows = PageRows(h);
        if (i < top_) top_ = i;
        if (i >= top_ + rows) top_ = i - rows + 1;
    }

    int ColumnAt(LONG x) const {
        LONG left = 0;
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            if (x >= left && x < left + columns_[c].width) return static_cast<int>(c);
            left += columns_[c].width;
        }
        return -1;
    }

    std::vector<Column> columns_;
    std::vector<Row> rows_;
    int focus_ = -1;
    int top_ = 0;
    DWORD exStyle_ = 0;
};

}  // namespace

WindowProc ListViewProc() { return Bind<ListView>(); }

}  // namespace plat::ctl::internal
