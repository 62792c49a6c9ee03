// Trees: items under items, expanded and collapsed with the parent told
// before and after (TVN_ITEMEXPANDING, TVN_ITEMEXPANDED), one selected item
// with TVN_SELCHANGING/TVN_SELCHANGED, moved over the visible items by keys.
#include <algorithm>
#include <map>
#include <memory>

#include "platform/controls/control_base.h"
#include "platform/controls/draw.h"

namespace plat::ctl::internal {
namespace {

struct Node {
    HTREEITEM handle = nullptr;
    Node* parent = nullptr;
    std::vector<Node*> children;
    std::string text;
    bool textCallback = false;
    LPARAM data = 0;
    UINT state = 0;
    int childrenFlag = 0;  // cChildren as given: 1 shows a button before any child exists
    int image = 0;
    int selectedImage = 0;
};

class TreeView : public Control {
  public:
    TreeView() { root_.handle = TVI_ROOT; }

    LRESULT Handle(HWND h, UINT msg, WPARAM w, LPARAM l) override {
        switch (msg) {
            case WM_GETDLGCODE:
                return DLGC_WANTARROWS | DLGC_WANTCHARS;
            case TVM_INSERTITEM:
                return reinterpret_cast<LRESULT>(
                    Insert(reinterpret_cast<const TVINSERTSTRUCT*>(l)));
            case TVM_DELETEITEM:
                return DeleteItem(h, reinterpret_cast<HTREEITEM>(l));
            case TVM_GETCOUNT:
                return static_cast<LRESULT>(nodes_.size());
            case TVM_EXPAND:
                return ExpandItem(h, static_cast<UINT>(w), reinterpret_cast<HTREEITEM>(l));
            case TVM_GETNEXTITEM:
                return reinterpret_cast<LRESULT>(
                    Next(static_cast<UINT>(w), reinterpret_cast<HTREEITEM>(l)));
            case TVM_SELECTITEM:
                return SelectItem(h, static_cast<UINT>(w), reinterpret_cast<HTREEITEM>(l));
            case TVM_GETITEM:
                return GetItem(h, reinterpret_cast<TVITEM*>(l));
            case TVM_SETITEM:
                return SetItem(reinterpret_cast<const TVITEM*>(l));
            case TVM_SORTCHILDREN:
                return SortChildren(h, reinterpret_cast<HTREEITEM>(l));
            case TVM_ENSUREVISIBLE:
                return EnsureVisible(h, reinterpret_cast<HTREEITEM>(l));
            case WM_KEYDOWN: {
                NMTVKEYDOWN kd;
                kd.wVKey = static_cast<WORD>(w);
                NotifyParent(h, TVN_KEYDOWN, &kd.hdr);
                Key(h, w);
                return 0;
            }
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

  private:
    // The root (or null) deletes every item.
    LRESULT DeleteItem(HWND h, HTREEITEM item) {
        if (item == TVI_ROOT || item == nullptr) {
            for (Node* c : std::vector<Node*>(root_.children)) Delete(h, c);
            return TRUE;
        }
        Node* n = Get(item);
        if (!n) return FALSE;
        Delete(h, n);
        return TRUE;
    }

    LRESULT ExpandItem(HWND h, UINT flags, HTREEITEM item) {
        Node* n = Get(item);
        if (!n) return FALSE;
        UINT action = flags & 3;
        bool open = action == TVE_EXPAND || (action == TVE_TOGGLE && !(n->state & TVIS_EXPANDED));
        return Expand(h, n, open, false) ? TRUE : FALSE;
    }

    // The caret (the selected item; null selects none); the first visible
    // item is only checked, as every item shows from the top.
    LRESULT SelectItem(HWND h, UINT which, HTREEITEM item) {
        if (which != TVGN_CARET && which != TVGN_FIRSTVISIBLE) return FALSE;
        if (which == TVGN_FIRSTVISIBLE) return Get(item) ? TRUE : FALSE;
        if (item && !Get(item)) return FALSE;
        return Select(h, item ? Get(item) : nullptr, TVC_UNKNOWN) ? TRUE : FALSE;
    }

    LRESULT GetItem(HWND h, TVITEM* it) {
        if (!it) return FALSE;
        Node* n = Get(it->hItem);
        if (!n) return FALSE;
        if (it->mask & TVIF_TEXT) CopyOut(Text(h, n), it->pszText, it->cchTextMax);
        if (it->mask & TVIF_PARAM) it->lParam = n->data;
        if (it->mask & TVIF_STATE) it->state = n->state & (it->stateMask ? it->stateMask : ~0u);
        if (it->mask & TVIF_CHILDREN) it->cChildren = HasChildren(n) ? 1 : 0;
        if (it->mask & TVIF_IMAGE) it->iImage = n->image;
        if (it->mask & TVIF_SELECTEDIMAGE) it->iSelectedImage = n->selectedImage;
        return TRUE;
    }

    LRESULT SetItem(const TVITEM* it) {
        if (!it) return FALSE;
        Node* n = Get(it->hItem);
        if (!n) return FALSE;
        Apply(n, *it);
        return TRUE;
    }

    // The root (or null) sorts the top level.
    LRESULT SortChildren(HWND h, HTREEITEM item) {
        Node* n = item == TVI_ROOT || !item ? &root_ : Get(item);
        if (!n) return FALSE;
        std::stable_sort(n->children.begin(), n->children.end(),
                         [&](Node* a, Node* b) { return Less(Text(h, a), Text(h, b)); });
        return TRUE;
    }

    // Opens every closed parent above the item.
    LRESULT EnsureVisible(HWND h, HTREEITEM item) {
        Node* n = Get(item);
        if (!n) return FALSE;
        for (Node* p = n->parent; p && p != &root_; p = p->parent)
            if (!(p->state & TVIS_EXPANDED)) Expand(h, p, true, false);
        return TRUE;
    }

    // A character selects the next visible item that starts with it.
    void TypeAhead(HWND h, unsigned char c) {
        if (c <= 0x20) return;
        std::vector<Node*> vis = Visible();
        if (vis.empty()) return;
        auto at = std::find(vis.begin(), vis.end(), selected_);
        std::size_t start =
            at == vis.end() ? vis.size() - 1 : static_cast<std::size_t>(at - vis.begin());
        for (std::size_t k = 1; k <= vis.size(); ++k) {
            Node* n = vis[(start + k) % vis.size()];
            if (StartsWithNoCase(Text(h, n), std::string(1, static_cast<char>(c)))) {
                Select(h, n, TVC_BYKEYBOARD);
                break;
            }
        }
    }

    // A press selects the item under it; a double click opens or closes it.
    void Click(HWND h, bool twice, LPARAM l) {
        SetFocus(h);
        LONG y = static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(l)));
        std::vector<Node*> vis = Visible();
        KeepInView(h, vis);
        std::size_t row = top_ + static_cast<std::size_t>(std::max<LONG>(0, y) / kLineHeight);
        if (row < vis.size()) {
            Select(h, vis[row], TVC_BYMOUSE);
            if (twice) Expand(h, vis[row], !(vis[row]->state & TVIS_EXPANDED), true);
        }
        Notify(h, twice ? NM_DBLCLK : NM_CLICK);
    }

    static void Notify(HWND h, UINT code) {
        NMHDR hdr;
        NotifyParent(h, code, &hdr);
    }

    static bool Less(const std::string& a, const std::string& b) {
        std::size_t n = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < n; ++i) {
            unsigned char x = static_cast<unsigned char>(a[i]);
            unsigned char y = static_cast<unsigned char>(b[i]);
            if (x < 0x80) x = static_cast<unsigned char>(std::toupper(x));
            if (y < 0x80) y = static_cast<unsigned char>(std::toupper(y));
            if (x != y) return x < y;
        }
        return a.size() < b.size();
    }

    Node* Get(HTREEITEM item) {
        if (item == TVI_ROOT) return nullptr;
        auto it = nodes_.find(item);
        return it == nodes_.end() ? nullptr : it->second.get();
    }

    void Apply(Node* n, const TVITEM& it) {
        if (it.mask & TVIF_TEXT) {
            n->textCallback = it.pszText == LPSTR_TEXTCALLBACK;
            n->text = (n->textCallback || !it.pszText) ? std::string() : std::string(it.pszText);
        }
        if (it.mask & TVIF_PARAM) n->data = it.lParam;
        if (it.mask & TVIF_STATE) n->state = (n->state & ~it.stateMask) | (it.state & it.stateMask);
        if (it.mask & TVIF_CHILDREN) n->childrenFlag = it.cChildren;
        if (it.mask & TVIF_IMAGE) n->image = it.iImage;
        if (it.mask & TVIF_SELECTEDIMAGE) n->selectedImage = it.iSelectedImage;
    }

    HTREEITEM Insert(const TVINSERTSTRUCT* is) {
        if (!is) return nullptr;
        Node* parent = (is->hParent == TVI_ROOT || !is->hParent) ? &root_ : Get(is->hParent);
        if (!parent) return nullptr;
        auto node = std::make_unique<Node>();
        Node* n = node.get();
        n->handle = reinterpret_cast<HTREEITEM>(++lastHandle_);
        n->parent = parent;
        Apply(n, is->item);
        n->state &= ~TVIS_SELECTED;
        auto& kids = parent->children;
        if (is->hInsertAfter == TVI_FIRST) {
            kids.insert(kids.begin(), n);
        } else if (is->hInsertAfter == TVI_SORT) {
            auto at = std::upper_bound(kids.begin(), kids.end(), n,
                                       [&](Node* a, Node* b) { return Less(a->text, b->text); });
            kids.insert(at, n);
        } else if (is->hInsertAfter == TVI_LAST || !is->hInsertAfter) {
            kids.push_back(n);
        } else {
            auto at = std::find_if(kids.begin(), kids.end(),
                                   [&](Node* k) { return k->handle == is->hInsertAfter; });
            kids.insert(at == kids.end() ? kids.end() : at + 1, n);
        }
        HTREEITEM handle = n->handle;
        nodes_[handle] = std::move(node);
        return handle;
    }

    void Delete(HWND h, Node* n) {
        for (Node* c : std::vector<Node*>(n->children)) Delete(h, c);
        if (selected_ == n) selected_ = nullptr;
        NMTREEVIEW nm;
        nm.itemOld.hItem = n->handle;
        nm.itemOld.lParam = n->data;
        NotifyParent(h, TVN_DELETEITEM, &nm.hdr);
        auto& kids = n->parent->children;
        kids.erase(std::remove(kids.begin(), kids.end(), n), kids.end());
        nodes_.erase(n->handle);
    }

    void Paint(HWND h, HDC dc, const RECT& all) override {
        bool enabled = IsWindowEnabled(h) != FALSE;
        bool focused = GetFocus() == h;
        bool buttons = HasStyle(h, TVS_HASBUTTONS);
        Fill(dc, all, COLOR_WINDOW);
        std::vector<Node*> vis = Visible();
        KeepInView(h, vis);
        for (std::size_t row = top_; row < vis.size(); ++row) {
            int y = all.top + static_cast<int>(row - top_) * kLineHeight;
            // Whole rows only.
            if (y + kLineHeight > all.bottom) break;
            Node* n = vis[row];
            int depth = 0;
            for (Node* p = n->parent; p && p != &root_; p = p->parent) ++depth;
            int x = all.left + depth * 16 + (HasStyle(h, TVS_LINESATROOT) || buttons ? 16 : 0);
            if (buttons && HasChildren(n)) {
                // A box with + (closed) or - (open) before the item.
                RECT box{x - 13, y + 4, x - 4, y + 13};
                Fill(dc, box, COLOR_WINDOW);
                Frame(dc, box, COLOR_BTNSHADOW);
                COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
                HBRUSH b = CreateSolidBrush(ink);
                RECT across{box.left + 2, y + 8, box.right - 2, y + 9};
                FillRect(dc, &across, b);
                if (!(n->state & TVIS_EXPANDED)) {
                    RECT down{box.left + 4, box.top + 2, box.left + 5, box.bottom - 2};
                    FillRect(dc, &down, b);
                }
                DeleteObject(b);
            }
            std::string text = Text(h, n);
            // A name wider than the tree is cut at its right edge.
            std::size_t fits = 0;
            const int room = std::max<int>(0, all.right - 2 - (x + 2));
            while (fits < text.size()) {
                const std::size_t next = NextChar(text, fits);
                if (static_cast<int>(next) * kCharWidth > room) break;
                fits = next;
            }
            text.resize(fits);
            RECT label{
                x, y, std::min<LONG>(all.right, x + static_cast<int>(text.size()) * kCharWidth + 4),
                y + kLineHeight};
            bool selected = n == selected_ && (focused || HasStyle(h, TVS_SHOWSELALWAYS));
            if (selected) Fill(dc, label, enabled && focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
            RECT inner = label;
            inner.left += 2;
            internal::Text(dc, text, inner, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX,
                           !enabled              ? COLOR_GRAYTEXT
                           : selected && focused ? COLOR_HIGHLIGHTTEXT
                                                 : COLOR_WINDOWTEXT);
            if (selected && focused) FocusMark(dc, label);
        }
        if (HasStyle(h, WS_BORDER)) Frame(dc, all, COLOR_BTNSHADOW);
    }

    bool HasChildren(const Node* n) const { return !n->children.empty() || n->childrenFlag > 0; }

    std::string Text(HWND h, Node* n) {
        if (!n->textCallback) return n->text;
        char buf[520] = {};
        struct {
            NMHDR hdr;
            TVITEM item;
        } di;
        di.item.mask = TVIF_TEXT;
        di.item.hItem = n->handle;
        di.item.lParam = n->data;
        di.item.pszText = buf;
        di.item.cchTextMax = sizeof buf;
        NotifyParent(h, TVN_GETDISPINFO, &di.hdr);
        return di.item.pszText && di.item.pszText != LPSTR_TEXTCALLBACK ? di.item.pszText : "";
    }

    // Expands or collapses, asking the parent first (a nonzero answer to
    // TVN_ITEMEXPANDING refuses). A collapse that hides the selection moves
    // it to the collapsed item.
    bool Expand(HWND h, Node* n, bool open, bool byUser) {
        if (open == ((n->state & TVIS_EXPANDED) != 0)) return false;
        NMTREEVIEW nm;
        nm.action = open ? TVE_EXPAND : TVE_COLLAPSE;
        nm.itemNew.hItem = n->handle;
        nm.itemNew.state = n->state;
        nm.itemNew.lParam = n->data;
        nm.itemNew.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
        if (NotifyParent(h, TVN_ITEMEXPANDING, &nm.hdr) != 0) return false;
        if (!Get(n->handle)) return false;
        if (open && n->children.empty()) {
            // Nothing to show: the button goes.
            n->childrenFlag = 0;
            return false;
        }
        n->state =
            open ? (n->state | TVIS_EXPANDED | TVIS_EXPANDEDONCE) : (n->state & ~TVIS_EXPANDED);
        nm.itemNew.state = n->state;
        NotifyParent(h, TVN_ITEMEXPANDED, &nm.hdr);
        if (!open && selected_ && IsBelow(selected_, n))
            Select(h, n, byUser ? TVC_BYKEYBOARD : TVC_UNKNOWN);
        return true;
    }

    static bool IsBelow(const Node* n, const Node* ancestor) {
        for (const Node* p = n->parent; p; p = p->parent)
            if (p == ancestor) return true;
        return false;
    }

    bool Select(HWND h, Node* n, UINT action) {
        if (n == selected_) return true;
        NMTREEVIEW nm;
        nm.action = action;
        if (selected_) {
            nm.itemOld.hItem = selected_->handle;
            nm.itemOld.lParam = selected_->data;
            nm.itemOld.state = selected_->state;
        }
        if (n) {
            nm.itemNew.hItem = n->handle;
            nm.itemNew.lParam = n->data;
            nm.itemNew.state = n->state;
        }
        nm.itemOld.mask = nm.itemNew.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
        if (NotifyParent(h, TVN_SELCHANGING, &nm.hdr) != 0) return false;
        if (n && !Get(n->handle)) return false;
        if (selected_) selected_->state &= ~TVIS_SELECTED;
        selected_ = n;
        if (n) {
            n->state |= TVIS_SELECTED;
            for (Node* p = n->parent; p && p != &root_; p = p->parent)
                if (!(p->state & TVIS_EXPANDED)) Expand(h, p, true, false);
        }
        NotifyParent(h, TVN_SELCHANGED, &nm.hdr);
        return true;
    }

    void AddVisible(Node* n, std::vector<Node*>* out) {
        for (Node* c : n->children) {
            out->push_back(c);
            if (c->state & TVIS_EXPANDED) AddVisible(c, out);
        }
    }
    std::vector<Node*> Visible() {
        std::vector<Node*> out;
        AddVisible(&root_, &out);
        return out;
    }
    // Scrolls the rows so that the selected item is shown and no row is left
    // empty below the last item.
    void KeepInView(HWND h, const std::vector<Node*>& vis) {
        RECT r{};
        GetClientRect(h, &r);
        const std::size_t rows =
            static_cast<std::size_t>(std::max<LONG>(1, (r.bottom - r.top) / kLineHeight));
        auto at = std::find(vis.begin(), vis.end(), selected_);
        if (at != vis.end()) {
            const std::size_t index = static_cast<std::size_t>(at - vis.begin());
            if (index < top_) top_ = index;
            if (index >= top_ + rows) top_ = index - rows + 1;
        }
        top_ = std::min(top_, vis.size() > rows ? vis.size() - rows : 0);
    }

    HTREEITEM Next(UINT code, HTREEITEM from) {
        Node* n = Get(from);
        switch (code) {
            case TVGN_ROOT:
                return root_.children.empty() ? nullptr : root_.children.front()->handle;
            case TVGN_CARET:
                return selected_ ? selected_->handle : nullptr;
            case TVGN_FIRSTVISIBLE: {
                std::vector<Node*> vis = Visible();
                return vis.empty() ? nullptr : vis[std::min(top_, vis.size() - 1)]->handle;
            }
            case TVGN_CHILD: {
                Node* p = (from == TVI_ROOT || !from) ? &root_ : n;
                return p && !p->children.empty() ? p->children.front()->handle : nullptr;
            }
            case TVGN_PARENT:
                return n && n->parent != &root_ ? n->parent->handle : nullptr;
            case TVGN_NEXT:
            case TVGN_PREVIOUS: {
                if (!n) return nullptr;
                auto& kids = n->parent->children;
                auto at = std::find(kids.begin(), kids.end(), n);
                if (code == TVGN_NEXT) return at + 1 < kids.end() ? (*(at + 1))->handle : nullptr;
                return at > kids.begin() ? (*(at - 1))->handle : nullptr;
            }
            case TVGN_NEXTVISIBLE:
            case TVGN_PREVIOUSVISIBLE: {
                if (!n) return nullptr;
                std::vector<Node*> vis = Visible();
                auto at = std::find(vis.begin(), vis.end(), n);
                if (at == vis.end()) return nullptr;
                if (code == TVGN_NEXTVISIBLE)
                    return at + 1 < vis.end() ? (*(at + 1))->handle : nullptr;
                return at > vis.begin() ? (*(at - 1))->handle : nullptr;
            }
            default:
                return nullptr;
        }
    }

    void Key(HWND h, WPARAM vk) {
        std::vector<Node*> vis = Visible();
        if (vis.empty()) return;
        auto at = std::find(vis.begin(), vis.end(), selected_);
        if (at == vis.end()) {
            if (vk == VK_UP || vk == VK_DOWN || vk == VK_HOME || vk == VK_END)
                Select(h, vis.front(), TVC_BYKEYBOARD);
            return;
        }
        Node* n = *at;
        switch (vk) {
            case VK_UP:
                if (at > vis.begin()) Select(h, *(at - 1), TVC_BYKEYBOARD);
                break;
            case VK_DOWN:
                if (at + 1 < vis.end()) Select(h, *(at + 1), TVC_BYKEYBOARD);
                break;
            case VK_HOME:
                Select(h, vis.front(), TVC_BYKEYBOARD);
                break;
            case VK_END:
                Select(h, vis.back(), TVC_BYKEYBOARD);
                break;
            case VK_LEFT:
                if (n->state & TVIS_EXPANDED)
                    Expand(h, n, false, true);
                else if (n->parent != &root_)
                    Select(h, n->parent, TVC_BYKEYBOARD);
                break;
            case VK_RIGHT:
                if (!(n->state & TVIS_EXPANDED)) {
                    if (HasChildren(n)) Expand(h, n, true, true);
                } else if (!n->children.empty()) {
                    Select(h, n->children.front(), TVC_BYKEYBOARD);
                }
                break;
            case VK_ADD:
                if (HasChildren(n)) Expand(h, n, true, true);
                break;
            case VK_SUBTRACT:
                Expand(h, n, false, true);
                break;
            case VK_RETURN:
                Notify(h, NM_RETURN);
                break;
            default:
                break;
        }
    }

    Node root_;
    std::map<HTREEITEM, std::unique_ptr<Node>> nodes_;
    Node* selected_ = nullptr;
    // The first visible item shown: the list scrolls so that the selected
    // item stays in sight.
    std::size_t top_ = 0;
    std::uintptr_t lastHandle_ = 0x1000;
};

}  // namespace

WindowProc TreeViewProc() { return Bind<TreeView>(); }

}  // namespace plat::ctl::internal
