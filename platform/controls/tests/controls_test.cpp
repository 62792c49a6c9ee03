// Buttons, edit fields, scroll bars and progress bars, driven by their
// messages on the test thread.
#include <cstring>

#include "platform/controls/tests/control_fixture.h"

namespace {

using ctltest::Notice;
using EditTest = ctltest::ControlTest;
using ButtonTest = ctltest::ControlTest;
using BarTest = ctltest::ControlTest;

// Typing replaces the selection; Backspace and Delete take whole double-byte
// characters, also those whose second byte is 0x5C (表 is 95 5C).
TEST_F(EditTest, TypingAndDeletingKeepDoubleByteCharactersWhole) {
    HWND e = Make(WC_EDIT, "表示", ES_AUTOHSCROLL, 100);
    SetFocus(e);
    SendMessage(e, EM_SETSEL, 4, 4);
    SendMessage(e, WM_CHAR, 8, 1);  // Backspace
    EXPECT_EQ(plat::WindowText(e), "表");
    Type(e, "A");
    EXPECT_EQ(plat::WindowText(e), "表A");
    SendMessage(e, EM_SETSEL, 0, 0);
    Key(e, VK_DELETE);
    EXPECT_EQ(plat::WindowText(e), "A");
    // A double-byte character typed as its two bytes.
    Type(e, "字");
    EXPECT_EQ(plat::WindowText(e), "字A");
    EXPECT_EQ(Sel(e), std::make_pair(DWORD{2}, DWORD{2}));
    // Right over a double-byte character moves two bytes.
    SendMessage(e, EM_SETSEL, 0, 0);
    Key(e, VK_RIGHT);
    EXPECT_EQ(Sel(e), std::make_pair(DWORD{2}, DWORD{2}));
    EXPECT_TRUE(SendMessage(e, EM_GETMODIFY, 0, 0));
}

// EM_SETSEL: -1 as the end means the end of the text, -1 as the start drops
// the selection; a position inside a double-byte character moves to its start.
TEST_F(EditTest, SelectionMessages) {
    HWND e = Make(WC_EDIT, "ab表cd", 0, 100);
    struct Case {
        int start, end;
        DWORD wantStart, wantEnd;
    };
    const Case cases[] = {
        {0, -1, 0, 6}, {1, 3, 1, 2}, {3, 1, 1, 2}, {5, 99, 5, 6}, {-1, 0, 6, 6},
    };
    for (const Case& c : cases) {
        SendMessage(e, EM_SETSEL, static_cast<WPARAM>(c.start), c.end);
        EXPECT_EQ(Sel(e), std::make_pair(c.wantStart, c.wantEnd)) << c.start << "," << c.end;
    }
    LRESULT packed = SendMessage(e, EM_GETSEL, 0, 0);
    EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(packed)), 6);
    SendMessage(e, EM_SETSEL, 2, 4);
    SendMessage(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("XY"));
    EXPECT_EQ(plat::WindowText(e), "abXYcd");
    EXPECT_EQ(Sel(e), std::make_pair(DWORD{4}, DWORD{4}));
}

// Shift with the arrows and Home/End extends the selection from its anchor.
TEST_F(EditTest, ShiftExtendsTheSelection) {
    HWND e = Make(WC_EDIT, "abcdef", 0, 100);
    SendMessage(e, EM_SETSEL, 2, 2);
    HoldShift(true);
    Key(e, VK_RIGHT);
    Key(e, VK_RIGHT);
    EXPECT_EQ(Sel(e), std::make_pair(DWORD{2}, DWORD{4}));
    Key(e, VK_HOME);
    EXPECT_EQ(Sel(e), std::make_pair(DWORD{0}, DWORD{2}));
    HoldShift(false);
    Type(e, "Z");
    EXPECT_EQ(plat::WindowText(e), "Zcdef");
}

// The edit keys as their rows bind them: Ctrl takes Home and End to the
// ends of the text, which must win over the rows without it; Shift extends
// from the anchor; a line break is stepped over whole; Up and Down keep the
// column; Left and Right without Shift drop a selection at its own end.
TEST_F(EditTest, KeysMoveTheCaretAsBound) {
    // a b CR LF c d CR LF e f: lines start at 0, 4 and 8.
    HWND e = Make(WC_EDIT, "ab\r\ncd\r\nef", ES_MULTILINE, 100, 160, 64);
    struct Case {
        DWORD anchor, caret;
        BYTE key;
        bool shift, ctrl;
        DWORD wantStart, wantEnd;
    };
    const Case cases[] = {
        {5, 5, VK_HOME, false, false, 4, 4},  {5, 5, VK_HOME, false, true, 0, 0},
        {5, 5, VK_END, false, false, 6, 6},   {5, 5, VK_END, false, true, 10, 10},
        {5, 5, VK_HOME, true, true, 0, 5},    {5, 5, VK_END, true, false, 5, 6},
        {4, 4, VK_LEFT, false, false, 2, 2},  {2, 2, VK_RIGHT, false, false, 4, 4},
        {4, 4, VK_LEFT, true, false, 2, 4},   {5, 5, VK_UP, false, false, 1, 1},
        {9, 9, VK_UP, false, false, 5, 5},    {1, 1, VK_UP, false, false, 1, 1},
        {9, 9, VK_DOWN, false, false, 9, 9},  {1, 5, VK_LEFT, false, false, 1, 1},
        {1, 5, VK_RIGHT, false, false, 5, 5}, {1, 5, VK_LEFT, false, true, 1, 1},
    };
    auto hold = [](bool shift, bool ctrl) {
        BYTE state[256];
        GetKeyboardState(state);
        state[VK_SHIFT] = shift ? 0x80 : 0;
        state[VK_CONTROL] = ctrl ? 0x80 : 0;
        SetKeyboardState(state);
    };
    for (const Case& c : cases) {
        SendMessage(e, EM_SETSEL, c.anchor, c.caret);
        hold(c.shift, c.ctrl);
        Key(e, c.key);
        EXPECT_EQ(Sel(e), std::make_pair(c.wantStart, c.wantEnd))
            << "key " << int{c.key} << " from " << c.anchor << "-" << c.caret << " shift "
            << c.shift << " ctrl " << c.ctrl;
    }
    hold(false, false);
    // Delete before a line break takes the CR LF together.
    SendMessage(e, EM_SETSEL, 2, 2);
    Key(e, VK_DELETE);
    EXPECT_EQ(plat::WindowText(e), "abcd\r\nef");
}

// The length limit: a typed character that does not fit is refused with a
// beep and EN_MAXTEXT; a double-byte character never goes in half.
TEST_F(EditTest, LimitRefusesWhatDoesNotFit) {
    HWND e = Make(WC_EDIT, "", 0, 100);
    SendMessage(e, EM_LIMITTEXT, 3, 0);
    EXPECT_EQ(SendMessage(e, EM_GETLIMITTEXT, 0, 0), 3);
    Type(e, "ab");
    Notices();
    Type(e, "字");
    EXPECT_EQ(plat::WindowText(e), "ab");
    EXPECT_EQ(Notices(), (std::vector<Notice>{{100, EN_MAXTEXT}}));
    EXPECT_FALSE(plat::ctl::TakeBeeps().empty());
    Type(e, "c");
    EXPECT_EQ(plat::WindowText(e), "abc");
    EXPECT_EQ(Notices(), (std::vector<Notice>{{100, EN_UPDATE}, {100, EN_CHANGE}}));
    SendMessage(e, EM_SETSEL, 0, 0);
    SendMessage(e, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("字"));
    EXPECT_EQ(plat::WindowText(e), "abc");
}

// Which characters a field takes, by its style.
TEST_F(EditTest, StylesFilterTypedCharacters) {
    struct Case {
        DWORD style;
        const char* typed;
        const char* want;
        bool beeped;
    };
    const Case cases[] = {
        {ES_NUMBER, "1a2", "12", true},
        {ES_UPPERCASE, "ab1", "AB1", false},
        {ES_LOWERCASE, "AB", "ab", false},
        {ES_READONLY, "x", "", true},
        {0, "a\rb\tc", "abc", false},
        {ES_MULTILINE, "a\rb", "a\r\nb", false},
    };
    int id = 200;
    for (const Case& c : cases) {
        HWND e = Make(WC_EDIT, "", c.style, id++);
        plat::ctl::TakeBeeps();
        Type(e, c.typed);
        EXPECT_EQ(plat::WindowText(e), c.want) << c.style;
        EXPECT_EQ(!plat::ctl::TakeBeeps().empty(), c.beeped) << c.style;
    }
}

// Lines of a multi-line field.
TEST_F(EditTest, MultiLineLines) {
    HWND e = Make(WC_EDIT, "one\r\ntwo2\r\n", ES_MULTILINE, 100, 160, 32);
    EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 1, 0), 5);
    EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 3, 0), -1);
    EXPECT_EQ(SendMessage(e, EM_LINELENGTH, 6, 0), 4);
    EXPECT_EQ(SendMessage(e, EM_LINEFROMCHAR, 9, 0), 1);
    char buf[16] = {};
    buf[0] = sizeof buf;
    LRESULT n = SendMessage(e, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buf));
    EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n)), "two2");
    // Down keeps the column where the next line is long enough.
    SendMessage(e, EM_SETSEL, 2, 2);
    Key(e, VK_DOWN);
    EXPECT_EQ(Sel(e), std::make_pair(DWORD{7}, DWORD{7}));
    Key(e, VK_DOWN);
    EXPECT_EQ(Sel(e), std::make_pair(DWORD{11}, DWORD{11}));
    // Backspace after a line end takes the CR LF together.
    SendMessage(e, WM_CHAR, 8, 1);
    EXPECT_EQ(plat::WindowText(e), "one\r\ntwo2");
    // Two lines fit: moving to the last line and scrolling shows it.
    SetWindowText(e, "1\r\n2\r\n3\r\n4");
    SendMessage(e, EM_SETSEL, 9, 9);
    SendMessage(e, EM_SCROLLCARET, 0, 0);
    EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 2);
}

// Setting the text tells the parent and clears the modified flag; the caret
// follows the field when it has the focus.
TEST_F(EditTest, SetTextAndCaret) {
    HWND e = Make(WC_EDIT, "", 0, 100);
    Notices();
    SetWindowText(e, "abc");
    EXPECT_EQ(Notices(), (std::vector<Notice>{{100, EN_UPDATE}, {100, EN_CHANGE}}));
    EXPECT_FALSE(SendMessage(e, EM_GETMODIFY, 0, 0));
    SetFocus(e);
    EXPECT_EQ(Notices(), (std::vector<Notice>{{100, EN_SETFOCUS}}));
    SendMessage(e, EM_SETSEL, 2, 2);
    plat::CaretState caret = plat::GetCaretState();
    EXPECT_EQ(caret.owner, e);
    EXPECT_TRUE(caret.visible);
    EXPECT_EQ(caret.pos.x, 16);
    SetFocus(parent_);
    EXPECT_EQ(plat::GetCaretState().owner, nullptr);
}

// Auto radio buttons: clicking one checks it and clears the others of its
// group only; the parent hears BN_CLICKED after the change.
TEST_F(ButtonTest, AutoRadioGroups) {
    HWND a = Make(WC_BUTTON, "&A", BS_AUTORADIOBUTTON | WS_GROUP, 1);
    HWND b = Make(WC_BUTTON, "&B", BS_AUTORADIOBUTTON, 2);
    HWND c = Make(WC_BUTTON, "&C", BS_AUTORADIOBUTTON | WS_GROUP, 3);
    SendMessage(c, BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(a, BM_SETCHECK, BST_CHECKED, 0);
    int checkedAtNotice = -1;
    Notices();
    SendMessage(b, BM_CLICK, 0, 0);
    checkedAtNotice = static_cast<int>(SendMessage(b, BM_GETCHECK, 0, 0));
    EXPECT_EQ(checkedAtNotice, BST_CHECKED);
    EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(Notices(), (std::vector<Notice>{{2, BN_CLICKED}}));
}

// Space pressed and released clicks; a disabled button does nothing; check
// boxes toggle, three-state boxes cycle, plain check boxes only tell.
TEST_F(ButtonTest, SpaceClicksByKind) {
    struct Case {
        DWORD style;
        std::vector<int> states;  // after each click
    };
    const Case cases[] = {
        {BS_AUTOCHECKBOX, {1, 0, 1}},
        {BS_AUTO3STATE, {1, 2, 0}},
        {BS_CHECKBOX, {0, 0, 0}},
        {BS_PUSHBUTTON, {0, 0, 0}},
    };
    int id = 10;
    for (const Case& c : cases) {
        HWND b = Make(WC_BUTTON, "x", c.style, id);
        Notices();
        for (int want : c.states) {
            Key(b, VK_SPACE);
            EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), want) << c.style;
        }
        EXPECT_EQ(Notices().size(), c.states.size()) << c.style;
        EnableWindow(b, FALSE);
        Key(b, VK_SPACE);
        EXPECT_TRUE(Notices().empty()) << c.style;
        ++id;
    }
}

// The answers that tell the dialog manager what a button is.
TEST_F(ButtonTest, DialogCodes) {
    struct Case {
        DWORD style;
        LRESULT code;
    };
    const Case cases[] = {
        {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {BS_AUTOCHECKBOX, DLGC_BUTTON},
        {BS_GROUPBOX, DLGC_STATIC},
    };
    for (const Case& c : cases) {
        HWND b = Make(WC_BUTTON, "x", c.style, 1);
        EXPECT_EQ(plat::ctl::DialogCode(b), c.code) << c.style;
        DestroyWindow(b);
    }
    HWND b = Make(WC_BUTTON, "x", BS_PUSHBUTTON, 1);
    SendMessage(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_EQ(plat::ctl::ButtonKind(b), BS_DEFPUSHBUTTON);
}

// A scroll bar keeps its position within range less page, turns keys into
// WM_VSCROLL to its parent, and gives nothing for a disabled arrow.
TEST_F(BarTest, ScrollBar) {
    HWND s = Make(WC_SCROLLBAR, "", SBS_VERT, 1011, 16, 200);
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = 43;
    si.nPage = 1;
    si.nPos = 50;
    SetScrollInfo(s, SB_CTL, &si, TRUE);
    EXPECT_EQ(GetScrollPos(s, SB_CTL), 43);
    si.nPage = 10;
    si.fMask = SIF_PAGE;
    SetScrollInfo(s, SB_CTL, &si, TRUE);
    EXPECT_EQ(GetScrollPos(s, SB_CTL), 34);
    Notices();
    Key(s, VK_DOWN);
    EXPECT_EQ(Notices(), (std::vector<Notice>{{static_cast<int>(WM_VSCROLL), SB_LINEDOWN},
                                              {static_cast<int>(WM_VSCROLL), SB_ENDSCROLL}}));
    EnableScrollBar(s, SB_CTL, ESB_DISABLE_RTDN);
    Key(s, VK_DOWN);
    EXPECT_TRUE(Notices().empty());
    Key(s, VK_UP);
    EXPECT_EQ(Notices().size(), 2u);
}

// Only the arrows of a bar's own direction scroll it; the page and end keys
// scroll either kind.
TEST_F(BarTest, ScrollBarKeysByDirection) {
    HWND v = Make(WC_SCROLLBAR, "", SBS_VERT, 1012, 16, 200);
    HWND hz = Make(WC_SCROLLBAR, "", SBS_HORZ, 1013, 200, 16);
    struct Case {
        HWND bar;
        BYTE key;
        int wantMessage;  // 0: nothing sent
        WORD wantCode;
    };
    const int kV = static_cast<int>(WM_VSCROLL), kH = static_cast<int>(WM_HSCROLL);
    const Case cases[] = {
        {v, VK_UP, kV, SB_LINEUP},        {v, VK_LEFT, 0, 0},
        {v, VK_RIGHT, 0, 0},              {v, VK_NEXT, kV, SB_PAGEDOWN},
        {v, VK_END, kV, SB_BOTTOM},       {hz, VK_RIGHT, kH, SB_LINERIGHT},
        {hz, VK_LEFT, kH, SB_LINELEFT},   {hz, VK_DOWN, 0, 0},
        {hz, VK_PRIOR, kH, SB_PAGEUP},    {hz, VK_HOME, kH, SB_TOP},
        {hz, VK_RETURN, 0, 0},
    };
    for (const Case& c : cases) {
        Notices();
        Key(c.bar, c.key);
        const std::vector<Notice> want =
            c.wantMessage ? std::vector<Notice>{{c.wantMessage, c.wantCode},
                                                {c.wantMessage, SB_ENDSCROLL}}
                          : std::vector<Notice>{};
        EXPECT_EQ(Notices(), want) << "key " << int{c.key} << (c.bar == v ? " vertical" : " horizontal");
    }
}

TEST_F(BarTest, ProgressSteps) {
    HWND p = Make(PROGRESS_CLASS, "", 0, 1);
    SendMessage(p, PBM_SETRANGE32, 0, 25);
    SendMessage(p, PBM_SETSTEP, 10, 0);
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        SendMessage(p, PBM_STEPIT, 0, 0);
        seen.push_back(static_cast<int>(SendMessage(p, PBM_GETPOS, 0, 0)));
    }
    EXPECT_EQ(seen, (std::vector<int>{10, 20, 5}));  // past the end starts again
    SendMessage(p, PBM_SETPOS, 99, 0);
    EXPECT_EQ(SendMessage(p, PBM_GETPOS, 0, 0), 25);
    PBRANGE r;
    SendMessage(p, PBM_GETRANGE, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.iHigh, 25);
}

// Access letters: the letter after '&', "&&" being a plain ampersand.
TEST(AccessLetter, FromCaptions) {
    struct Case {
        const char* caption;
        int letter;
        const char* plain;
    };
    const Case cases[] = {
        {"置き換え時に確認(&C)", 'C', "置き換え時に確認(C)"},
        {"&q:終了", 'Q', "q:終了"},
        {"A && B", 0, "A & B"},
        {"none", 0, "none"},
        {"end&", 0, "end"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::ctl::AccessLetter(c.caption), c.letter) << c.caption;
        EXPECT_EQ(plat::ctl::StripAccessMarks(c.caption), c.plain) << c.caption;
    }
}

TEST_F(ButtonTest, DialogItemNumbers) {
    HWND e = Make(WC_EDIT, "", 0, 7);
    (void)e;
    struct Case {
        const char* text;
        BOOL isSigned;
        UINT value;
        BOOL ok;
    };
    const Case cases[] = {
        {" 42 ", FALSE, 42, TRUE}, {"-5", TRUE, static_cast<UINT>(-5), TRUE}, {"-5", FALSE, 0, FALSE},
        {"4x", FALSE, 0, FALSE},   {"", FALSE, 0, FALSE},  {"4294967296", FALSE, 0, FALSE},
    };
    for (const Case& c : cases) {
        SetDlgItemText(parent_, 7, c.text);
        BOOL ok = TRUE;
        EXPECT_EQ(GetDlgItemInt(parent_, 7, &ok, c.isSigned), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
}

}  // namespace
