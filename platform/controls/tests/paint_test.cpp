// What the controls show: their texts, marks and selections read back from
// the image and the record of a window painted through WM_PAINT.
#include <gtest/gtest.h>

#include "control_fixture.h"
#include "platform/gdi/gdi.h"

namespace {

using ctltest::ControlTest;
using plat::gdi::DrawOp;
using plat::gdi::Image;

class PaintTest : public ControlTest {
protected:
    // Paints what is due and gives the parent's image with its controls.
    Image Shot() {
        UpdateWindow(parent_);
        return plat::gdi::RenderWindow(parent_);
    }
    // How many pixels of `r` (in the parent's coordinates) have colour `c`.
    static int Count(const Image& img, RECT r, COLORREF c) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += img.ColorAt(x, y) == c;
        return n;
    }
    static int Dark(const Image& img, RECT r) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                COLORREF c = img.ColorAt(x, y);
                n += GetRValue(c) + GetGValue(c) + GetBValue(c) < 200;
            }
        return n;
    }
    static bool HasFocusMark(HWND h) {
        for (const DrawOp& op : plat::gdi::Drawn(h))
            if (op.kind == DrawOp::Kind::Rectangle && op.penStyle == PS_DOT) return true;
        return false;
    }
    static std::vector<std::string> Texts(HWND h) { return plat::gdi::DrawnTexts(h, false); }
};

const COLORREF kHighlight = GetSysColor(COLOR_HIGHLIGHT);
const COLORREF kWindow = GetSysColor(COLOR_WINDOW);

TEST_F(PaintTest, CheckBoxShowsItsTickOnlyWhenChecked) {
    // Controls are placed at (10, 10); the 13-pixel box is centred in 24 rows.
    HWND box = Make(WC_BUTTON, "確認(&C)", BS_AUTOCHECKBOX, 1);
    RECT inside{10 + 3, 10 + 5 + 3, 10 + 10, 10 + 5 + 10};
    Image off = Shot();
    EXPECT_EQ(Dark(off, inside), 0);
    EXPECT_EQ(Texts(box), std::vector<std::string>{"確認(C)"});
    SendMessage(box, BM_CLICK, 0, 0);
    Image on = Shot();
    EXPECT_GT(Dark(on, inside), 6);
    SendMessage(box, BM_SETCHECK, BST_UNCHECKED, 0);
    EXPECT_EQ(Dark(Shot(), inside), 0) << "the tick stays after unchecking";
}

TEST_F(PaintTest, RadioButtonDotFollowsTheGroup) {
    HWND a = plat::ctl::CreateControl(WC_BUTTON, "上", BS_AUTORADIOBUTTON | WS_GROUP | WS_VISIBLE, 0, 10,
                                      10, 100, 24, parent_, 1);
    HWND b = plat::ctl::CreateControl(WC_BUTTON, "下", BS_AUTORADIOBUTTON | WS_VISIBLE, 0, 10, 40, 100,
                                      24, parent_, 2);
    ASSERT_TRUE(a && b);
    // The middle of each 13-pixel circle.
    RECT dotA{10 + 5, 10 + 5 + 5, 10 + 8, 10 + 5 + 8};
    RECT dotB{10 + 5, 40 + 5 + 5, 10 + 8, 40 + 5 + 8};
    SendMessage(a, BM_CLICK, 0, 0);
    Image first = Shot();
    EXPECT_EQ(Dark(first, dotA), 9);
    EXPECT_EQ(Count(first, dotB, kWindow), 9);
    SendMessage(b, BM_CLICK, 0, 0);
    Image second = Shot();
    EXPECT_EQ(Count(second, dotA, kWindow), 9);
    EXPECT_EQ(Dark(second, dotB), 9);
}

TEST_F(PaintTest, PushButtonsShowDefaultAndFocusMarks) {
    HWND ok = Make(WC_BUTTON, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, 80, 24);
    HWND other = plat::ctl::CreateControl(WC_BUTTON, "キャンセル", BS_PUSHBUTTON | WS_VISIBLE, 0, 100,
                                          10, 80, 24, parent_, IDCANCEL);
    Image img = Shot();
    // The default button's outline is black; the other's corner is the light edge.
    EXPECT_EQ(img.ColorAt(10, 10), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(img.ColorAt(100, 10), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(Texts(ok), std::vector<std::string>{"OK"});
    EXPECT_EQ(Texts(other), std::vector<std::string>{"キャンセル"});
    EXPECT_FALSE(HasFocusMark(ok));
    SetFocus(ok);
    Shot();
    EXPECT_TRUE(HasFocusMark(ok));
    EXPECT_FALSE(HasFocusMark(other));
    SetFocus(other);
    Shot();
    EXPECT_FALSE(HasFocusMark(ok)) << "the mark stays on the control that lost the focus";
    EXPECT_TRUE(HasFocusMark(other));
    // Moving the default to the other button moves the black outline.
    SendMessage(ok, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    SendMessage(other, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    Image moved = Shot();
    EXPECT_EQ(moved.ColorAt(10, 10), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(moved.ColorAt(100, 10), GetSysColor(COLOR_WINDOWFRAME));
}

TEST_F(PaintTest, ListBoxInvertsOnlyTheSelectedRow) {
    HWND list = Make(WC_LISTBOX, "", LBS_NOTIFY, 5, 160, 64);
    for (const char* s : {"一", "二", "三"}) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SendMessage(list, LB_SETCURSEL, 1, 0);
    Image img = Shot();
    // Rows are 16 pixels from the list's top at y 10; look at their right part.
    RECT row0{120, 10, 160, 26}, row1{120, 26, 160, 42}, row2{120, 42, 160, 58};
    EXPECT_EQ(Count(img, row0, kWindow), 40 * 16);
    EXPECT_EQ(Count(img, row1, kHighlight), 40 * 16);
    EXPECT_EQ(Count(img, row2, kWindow), 40 * 16);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"一", "二", "三"}));
    // A key moves the selection and the inverted row with it.
    SetFocus(list);
    Key(list, VK_DOWN);
    Image moved = Shot();
    EXPECT_EQ(Count(moved, row1, kWindow), 40 * 16 - 0) << "old row stays inverted";
    EXPECT_GT(Count(moved, row2, kHighlight), 30 * 14);
}

TEST_F(PaintTest, EditShowsItsTextAndSelectionWhileFocused) {
    HWND edit = Make(WC_EDIT, "abcdef", WS_BORDER | ES_AUTOHSCROLL, 7, 160, 18);
    SetFocus(edit);
    SendMessage(edit, EM_SETSEL, 2, 4);  // "cd": 8 pixels a byte
    Image img = Shot();
    EXPECT_EQ(Texts(edit), (std::vector<std::string>{"ab", "cd", "ef"}));
    // The text starts 2 pixels inside the field's border.
    RECT cd{12 + 16, 12, 12 + 32, 26}, ef{12 + 32, 12, 12 + 48, 26};
    EXPECT_GT(Count(img, cd, kHighlight), 16 * 14 / 2);
    EXPECT_EQ(Count(img, ef, kHighlight), 0);
    // Without the focus the selection is hidden, unless the field keeps it.
    HWND other = Make(WC_BUTTON, "x", BS_PUSHBUTTON, 8);
    SetFocus(other);
    EXPECT_EQ(Count(Shot(), cd, kHighlight), 0);
    EXPECT_EQ(Texts(edit), std::vector<std::string>{"abcdef"});
}

TEST_F(PaintTest, PasswordFieldNeverDrawsItsText) {
    HWND edit = Make(WC_EDIT, "secret", ES_PASSWORD, 7);
    Shot();
    EXPECT_EQ(Texts(edit), std::vector<std::string>{"******"});
}

TEST_F(PaintTest, ReportListDrawsHeaderAndSelectedRecord) {
    HWND lv = Make(WC_LISTVIEW, "", LVS_REPORT | LVS_SHOWSELALWAYS, 9, 200, 80);
    LVCOLUMN col;
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.cx = 100;
    col.pszText = const_cast<char*>("名前");
    SendMessage(lv, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&col));
    col.pszText = const_cast<char*>("大きさ");
    SendMessage(lv, LVM_INSERTCOLUMN, 1, reinterpret_cast<LPARAM>(&col));
    for (int i = 0; i < 2; ++i) {
        LVITEM it;
        it.mask = LVIF_TEXT;
        it.iItem = i;
        it.pszText = const_cast<char*>(i == 0 ? "a.kq" : "b.kq");
        SendMessage(lv, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it));
        it.iSubItem = 1;
        it.pszText = const_cast<char*>(i == 0 ? "10" : "20");
        SendMessage(lv, LVM_SETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
    }
    LVITEM sel;
    sel.stateMask = sel.state = LVIS_SELECTED;
    SendMessage(lv, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&sel));
    Image img = Shot();
    EXPECT_EQ(Texts(lv), (std::vector<std::string>{"名前", "大きさ", "a.kq", "10", "b.kq", "20"}));
    // Header on the first 16 rows, records below it; the second is selected
    // across both columns.
    RECT rec0{10 + 60, 26, 10 + 100, 42}, rec1a{10 + 60, 42, 10 + 100, 58}, rec1b{10 + 160, 42, 10 + 200, 58};
    EXPECT_EQ(Count(img, rec0, kHighlight), 0);
    EXPECT_EQ(Count(img, rec1a, kHighlight), 40 * 16);
    EXPECT_EQ(Count(img, rec1b, kHighlight), 40 * 16);
}

TEST_F(PaintTest, TreeShowsChildrenOnlyWhenOpen) {
    HWND tree = Make(WC_TREEVIEW, "", TVS_HASBUTTONS | TVS_SHOWSELALWAYS, 11, 200, 80);
    TVINSERTSTRUCT ins;
    ins.hParent = TVI_ROOT;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT;
    ins.item.pszText = const_cast<char*>("文書");
    auto top = reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&ins)));
    ins.hParent = top;
    ins.item.pszText = const_cast<char*>("第一章");
    SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&ins));
    Shot();
    EXPECT_EQ(Texts(tree), std::vector<std::string>{"文書"});
    SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(top));
    Shot();
    EXPECT_EQ(Texts(tree), (std::vector<std::string>{"文書", "第一章"}));
}

TEST_F(PaintTest, BarsShowTheirPosition) {
    HWND bar = Make(PROGRESS_CLASS, "", 0, 12, 104, 16);
    SendMessage(bar, PBM_SETPOS, 50, 0);
    Image half = Shot();
    // Inside the 2-pixel edge: 100 pixels, half of them filled in blocks.
    RECT left{10 + 2, 14, 10 + 42, 22}, right{10 + 62, 14, 10 + 102, 22};
    EXPECT_GT(Count(half, left, kHighlight), 20 * 8);
    EXPECT_EQ(Count(half, right, kHighlight), 0);

    HWND sb = plat::ctl::CreateControl(WC_SCROLLBAR, "", SBS_HORZ | WS_VISIBLE, 0, 10, 100, 200, 16,
                                       parent_, 13);
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = 99;
    si.nPage = 10;
    si.nPos = 0;
    SetScrollInfo(sb, SB_CTL, &si, TRUE);
    auto thumbAt = [&](const Image& img) {
        // The thumb is the raised face between the arrows: its light top edge.
        for (int x = 10 + 17; x < 10 + 183; ++x)
            if (img.ColorAt(x, 101) == GetSysColor(COLOR_3DHIGHLIGHT)) return x;
        return -1;
    };
    int start = thumbAt(Shot());
    SetScrollPos(sb, SB_CTL, 90, TRUE);
    int end = thumbAt(Shot());
    EXPECT_GE(start, 10 + 16);
    EXPECT_LT(start, 10 + 20);
    EXPECT_GT(end, 10 + 150);
}

}  // namespace
