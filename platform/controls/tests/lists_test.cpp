// List boxes, combo boxes, report lists and trees.
#include <cstring>

#include "platform/controls/tests/control_fixture.h"

namespace {

using ctltest::Notice;
using ListTest = ctltest::ControlTest;

std::string ListText(HWND list, UINT msg, int i) {
    char buf[64] = {};
    SendMessage(list, msg, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
    return buf;
}

// A sorted list box keeps its entries in order without regard to case, finds
// by prefix from after a start, and tells its parent of key moves only with
// LBS_NOTIFY.
TEST_F(ListTest, ListBoxOrderFindAndKeys) {
    HWND lb = Make(WC_LISTBOX, "", LBS_SORT | LBS_NOTIFY, 1114, 100, 64);
    for (const char* t : {"b", "A", "c", "ab"}) SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    std::vector<std::string> got;
    for (int i = 0; i < SendMessage(lb, LB_GETCOUNT, 0, 0); ++i) got.push_back(ListText(lb, LB_GETTEXT, i));
    EXPECT_EQ(got, (std::vector<std::string>{"A", "ab", "b", "c"}));
    EXPECT_EQ(SendMessage(lb, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("a")), 0);
    EXPECT_EQ(SendMessage(lb, LB_FINDSTRING, 0, reinterpret_cast<LPARAM>("a")), 1);
    EXPECT_EQ(SendMessage(lb, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("AB")), 1);
    EXPECT_EQ(SendMessage(lb, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("z")), LB_ERR);
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), LB_ERR);
    Notices();
    // Setting the selection by message tells nothing; keys and letters do.
    SendMessage(lb, LB_SETCURSEL, 1, 0);
    EXPECT_TRUE(Notices().empty());
    struct Step {
        bool isChar;
        WPARAM code;
        int sel;
    };
    const Step steps[] = {{false, VK_DOWN, 2}, {false, VK_END, 3}, {false, VK_DOWN, 3},
                          {false, VK_HOME, 0}, {true, 'b', 2},     {true, 'a', 0}, {true, 'a', 1}};
    for (const Step& s : steps) {
        SendMessage(lb, s.isChar ? WM_CHAR : WM_KEYDOWN, s.code, 1);
        EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), s.sel) << s.code;
    }
    EXPECT_EQ(Notices().size(), 6u);  // End at the end moved nothing
    SendMessage(lb, LB_DELETESTRING, 0, 0);
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 0);  // the selected entry moved up
    SendMessage(lb, LB_SETITEMDATA, 0, 77);
    EXPECT_EQ(SendMessage(lb, LB_GETITEMDATA, 0, 0), 77);
}

// A drop-down list shows its selected entry as its text, selects by letter
// and arrow with CBN_SELCHANGE, opens and closes with Alt+Down and F4.
TEST_F(ListTest, DropDownList) {
    HWND cb = Make(WC_COMBOBOX, "", CBS_DROPDOWNLIST, 1044);
    for (const char* t : {"KQ", "BSE", "BET"}) SendMessage(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    SendMessage(cb, CB_SETCURSEL, 1, 0);
    EXPECT_EQ(plat::WindowText(cb), "BSE");
    Notices();
    SendMessage(cb, WM_CHAR, 'b', 1);
    EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 2);
    SendMessage(cb, WM_KEYDOWN, VK_UP, 1);
    EXPECT_EQ(plat::WindowText(cb), "BSE");
    EXPECT_EQ(Notices(), (std::vector<Notice>{{1044, CBN_SELCHANGE}, {1044, CBN_SELCHANGE}}));
    SendMessage(cb, WM_SYSKEYDOWN, VK_DOWN, 1);
    EXPECT_TRUE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0));
    MSG enter{cb, WM_KEYDOWN, VK_RETURN, 1, 0};
    EXPECT_TRUE(plat::ctl::DialogCode(cb, &enter) & DLGC_WANTALLKEYS);
    SendMessage(cb, WM_KEYDOWN, VK_F4, 1);
    EXPECT_FALSE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_FALSE(plat::ctl::DialogCode(cb, &enter) & DLGC_WANTALLKEYS);
    EXPECT_EQ(Notices(), (std::vector<Notice>{{1044, CBN_DROPDOWN}, {1044, CBN_SELENDOK}, {1044, CBN_CLOSEUP}}));
    EXPECT_EQ(ListText(cb, CB_GETLBTEXT, 0), "KQ");
    EXPECT_EQ(SendMessage(cb, CB_GETLBTEXT, 9, 0), CB_ERR);
    // Clearing the list clears the shown text.
    SendMessage(cb, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(plat::WindowText(cb), "");
}

// A drop-down combo box edits its own text; choosing an entry puts its text
// in the edit part.
TEST_F(ListTest, DropDownWithEditPart) {
    HWND cb = Make(WC_COMBOBOX, "", CBS_DROPDOWN, 1130);
    for (const char* t : {"A:", "C:"}) SendMessage(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    Notices();
    Type(cb, "x表");
    EXPECT_EQ(plat::WindowText(cb), "x表");
    SendMessage(cb, WM_KEYDOWN, VK_DOWN, 1);
    EXPECT_EQ(plat::WindowText(cb), "A:");
    std::vector<Notice> n = Notices();
    EXPECT_EQ(n.back(), (Notice{1130, CBN_SELCHANGE}));
    EXPECT_EQ(n.front(), (Notice{1130, CBN_EDITUPDATE}));
    SendMessage(cb, CB_SETEDITSEL, 0, MAKELPARAM(1, 2));
    Type(cb, "Z");
    EXPECT_EQ(plat::WindowText(cb), "AZ");
    EXPECT_EQ(SendMessage(cb, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("c:")), 1);
}

// Report list: texts asked of the parent, sorting by the parent's comparison,
// column clicks, key moves with LVN_ITEMCHANGED, double clicks.
TEST_F(ListTest, ReportList) {
    HWND lv = Make(WC_LISTVIEW, "", LVS_REPORT | LVS_SINGLESEL, 1046, 300, 16 * 5);
    const char* heads[] = {"文書名", "頁数", "備考"};
    for (int c = 0; c < 3; ++c) {
        LVCOLUMN col;
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.pszText = const_cast<char*>(heads[c]);
        col.cx = 100;
        SendMessage(lv, LVM_INSERTCOLUMN, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
    }
    // Items hold an index into the parent's rows; their texts come on demand.
    static const char* const kNames[] = {"b.KQ", "a.KQ", "c.KQ"};
    static const int kPages[] = {3, 10, 1};
    for (int i = 0; i < 3; ++i) {
        LVITEM it;
        it.mask = LVIF_TEXT | LVIF_PARAM;
        it.iItem = i;
        it.pszText = LPSTR_TEXTCALLBACK;
        it.lParam = i;
        SendMessage(lv, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it));
    }
    onNotify = [](NMHDR* hdr) -> LRESULT {
        if (hdr->code == LVN_GETDISPINFO) {
            auto* di = reinterpret_cast<NMLVDISPINFO*>(hdr);
            std::string t = di->item.iSubItem == 0 ? kNames[di->item.lParam]
                                                   : std::to_string(kPages[di->item.lParam]);
            std::snprintf(di->item.pszText, static_cast<std::size_t>(di->item.cchTextMax), "%s", t.c_str());
        }
        return 0;
    };
    auto texts = [&](int sub) {
        std::vector<std::string> out;
        for (int i = 0; i < 3; ++i) {
            char buf[32] = {};
            LVITEM it;
            it.iSubItem = sub;
            it.pszText = buf;
            it.cchTextMax = sizeof buf;
            SendMessage(lv, LVM_GETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
            out.push_back(buf);
        }
        return out;
    };
    EXPECT_EQ(texts(0), (std::vector<std::string>{"b.KQ", "a.KQ", "c.KQ"}));
    // Sorting by pages, descending, through the caller's comparison.
    PFNLVCOMPARE byPages = [](LPARAM a, LPARAM b, LPARAM descending) {
        int d = kPages[a] - kPages[b];
        return descending ? -d : d;
    };
    SendMessage(lv, LVM_SORTITEMS, 1, reinterpret_cast<LPARAM>(byPages));
    EXPECT_EQ(texts(1), (std::vector<std::string>{"10", "3", "1"}));

    Notices();
    SendMessage(lv, WM_LBUTTONDOWN, 1, MAKELPARAM(150, 4));  // the header of column 1
    EXPECT_EQ(Notices(), (std::vector<Notice>{{1046, static_cast<int>(LVN_COLUMNCLICK)}}));

    SetFocus(lv);
    Notices();
    SendMessage(lv, WM_KEYDOWN, VK_DOWN, 1);  // nothing focused yet: the first row
    SendMessage(lv, WM_KEYDOWN, VK_DOWN, 1);
    EXPECT_EQ(SendMessage(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
    EXPECT_EQ(SendMessage(lv, LVM_GETSELECTEDCOUNT, 0, 0), 1);
    std::vector<Notice> n = Notices();
    EXPECT_EQ(std::count(n.begin(), n.end(), Notice{1046, static_cast<int>(LVN_ITEMCHANGED)}), 3);
    EXPECT_EQ(std::count(n.begin(), n.end(), Notice{1046, static_cast<int>(LVN_KEYDOWN)}), 2);
    // A letter finds the next row whose text starts with it.
    SendMessage(lv, WM_CHAR, 'c', 1);
    EXPECT_EQ(SendMessage(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 2);
    Notices();
    SendMessage(lv, WM_LBUTTONDBLCLK, 1, MAKELPARAM(10, 16 + 4));  // the first row
    n = Notices();
    EXPECT_EQ(n.back(), (Notice{1046, static_cast<int>(NM_DBLCLK)}));
    EXPECT_EQ(SendMessage(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 0);
    SendMessage(lv, LVM_DELETEALLITEMS, 0, 0);
    EXPECT_EQ(SendMessage(lv, LVM_GETITEMCOUNT, 0, 0), 0);
}

// Tree: expanding asks the parent first (and may be refused), selection
// changes tell old and new items and how they came, keys walk the visible
// items, collapsing a folder that holds the selection selects the folder.
TEST_F(ListTest, Tree) {
    HWND tv = Make(WC_TREEVIEW, "", TVS_HASBUTTONS, 1124, 200, 200);
    auto insert = [&](HTREEITEM parent, const char* text, int children) {
        TVINSERTSTRUCT is;
        is.hParent = parent;
        is.hInsertAfter = TVI_SORT;
        is.item.mask = TVIF_TEXT | TVIF_CHILDREN;
        is.item.pszText = const_cast<char*>(text);
        is.item.cChildren = children;
        return reinterpret_cast<HTREEITEM>(SendMessage(tv, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&is)));
    };
    HTREEITEM root = insert(TVI_ROOT, "C:", 1);
    HTREEITEM docs = insert(root, "docs", 1);
    HTREEITEM apps = insert(root, "apps", 0);
    HTREEITEM sub = insert(docs, "old", 0);
    EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessage(tv, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(root))),
              apps);  // sorted
    bool refuse = true;
    std::vector<std::pair<UINT, UINT>> told;  // (code, action)
    onNotify = [&](NMHDR* hdr) -> LRESULT {
        auto* nm = reinterpret_cast<NMTREEVIEW*>(hdr);
        if (hdr->code == TVN_ITEMEXPANDING || hdr->code == TVN_ITEMEXPANDED || hdr->code == TVN_SELCHANGED)
            told.emplace_back(hdr->code, nm->action);
        return hdr->code == TVN_ITEMEXPANDING && refuse ? 1 : 0;
    };
    SendMessage(tv, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    EXPECT_EQ(told, (std::vector<std::pair<UINT, UINT>>{{TVN_ITEMEXPANDING, TVE_EXPAND}}));
    refuse = false;
    told.clear();
    SendMessage(tv, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(root));
    SendMessage(tv, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    EXPECT_EQ(told, (std::vector<std::pair<UINT, UINT>>{{TVN_SELCHANGED, TVC_UNKNOWN},
                                                        {TVN_ITEMEXPANDING, TVE_EXPAND},
                                                        {TVN_ITEMEXPANDED, TVE_EXPAND}}));
    auto selected = [&] {
        return reinterpret_cast<HTREEITEM>(SendMessage(tv, TVM_GETNEXTITEM, TVGN_CARET, 0));
    };
    struct Step {
        BYTE key;
        HTREEITEM sel;
    };
    const Step steps[] = {
        {VK_DOWN, apps}, {VK_DOWN, docs}, {VK_DOWN, docs},  // docs is collapsed: the last visible
        {VK_RIGHT, docs}, {VK_RIGHT, sub}, {VK_LEFT, docs}, {VK_UP, apps}, {VK_HOME, root}, {VK_END, sub},
    };
    for (const Step& s : steps) {
        SendMessage(tv, WM_KEYDOWN, s.key, 1);
        EXPECT_EQ(selected(), s.sel) << int(s.key);
    }
    told.clear();
    SendMessage(tv, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(docs));
    EXPECT_EQ(selected(), docs);
    TVITEM it;
    it.mask = TVIF_STATE;
    it.hItem = docs;
    it.stateMask = TVIS_EXPANDED | TVIS_SELECTED;
    SendMessage(tv, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
    EXPECT_EQ(it.state, TVIS_SELECTED);
    SendMessage(tv, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(docs));
    EXPECT_EQ(selected(), nullptr);
    EXPECT_EQ(SendMessage(tv, TVM_GETCOUNT, 0, 0), 2);
}

}  // namespace
