#include "platform/controls/controls.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/controls/control_base.h"
#include "platform/core/sjis.h"

namespace plat::ctl {
namespace internal {

int CopyOut(const std::string& text, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    std::size_t room = static_cast<std::size_t>(size) - 1;
    std::size_t n = 0;
    while (n < text.size()) {
        std::size_t step = NextChar(text, n) - n;
        if (n + step > room) break;
        n += step;
    }
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

std::size_t NextChar(const std::string& text, std::size_t pos) {
    if (pos >= text.size()) return text.size();
    if (plat::IsSjisLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size())
        return pos + 2;
    return pos + 1;
}

std::size_t CharStart(const std::string& text, std::size_t pos) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t next = NextChar(text, i);
        if (next > pos) return i;
        i = next;
    }
    return std::min(pos, text.size());
}

std::size_t PrevChar(const std::string& text, std::size_t pos) {
    if (pos == 0) return 0;
    return CharStart(text, std::min(pos, text.size()) - 1);
}

bool StartsWithNoCase(const std::string& item, const std::string& prefix) {
    if (prefix.size() > item.size()) return false;
    return EqualsNoCase(item.substr(0, prefix.size()), prefix);
}

bool EqualsNoCase(const std::string& a, const std::string& b) {
    return plat::SjisEqualNoCase(a, b);
}

}  // namespace internal

using namespace internal;

namespace {

struct ClassRow {
    const char* name;
    WindowProc (*make)();
};

constexpr ClassRow kClasses[] = {
    {WC_BUTTON, ButtonProc},       {WC_STATIC, StaticProc},     {WC_EDIT, EditProc},
    {WC_LISTBOX, ListBoxProc},     {WC_COMBOBOX, ComboBoxProc}, {WC_SCROLLBAR, ScrollBarProc},
    {WC_LISTVIEW, ListViewProc},   {WC_TREEVIEW, TreeViewProc}, {PROGRESS_CLASS, ProgressProc},
};

const ClassRow* FindClass(const char* name) {
    if (!name) return nullptr;
    for (const ClassRow& row : kClasses)
        if (EqualsNoCase(row.name, name)) return &row;
    return nullptr;
}

std::mutex gBeepMu;
std::vector<UINT> gBeeps;

}  // namespace

WindowProc ControlProc(const char* className) {
    const ClassRow* row = FindClass(className);
    return row ? row->make() : WindowProc();
}

HWND CreateControl(const char* className, const char* text, DWORD style, DWORD exStyle, int x,
                   int y, int width, int height, HWND parent, int id) {
    const ClassRow* row = FindClass(className);
    if (!row || !parent) return nullptr;
    return CreateWindowEx(exStyle, row->name, text, style | WS_CHILD, x, y, width, height, parent,
                          static_cast<UINT_PTR>(id), row->make());
}

LRESULT DialogCode(HWND hwnd, const MSG* msg) {
    if (!hwnd) return 0;
    return SendMessage(hwnd, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg));
}

DWORD ButtonKind(HWND button) {
    if (!EqualsNoCase(plat::WindowClass(button), WC_BUTTON)) return ~DWORD{0};
    return StyleOf(button) & BS_TYPEMASK;
}

bool IsPushButton(HWND hwnd) {
    DWORD kind = ButtonKind(hwnd);
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}

void NotifyParent(HWND control, WORD code) {
    HWND parent = GetAncestor(control, GA_PARENT);
    if (!parent) return;
    SendMessage(parent, WM_COMMAND,
                MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
                reinterpret_cast<LPARAM>(control));
}

LRESULT NotifyParent(HWND control, UINT code, NMHDR* hdr) {
    HWND parent = GetAncestor(control, GA_PARENT);
    if (!parent || !hdr) return 0;
    hdr->hwndFrom = control;
    hdr->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
    hdr->code = code;
    return SendMessage(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr));
}

std::vector<UINT> TakeBeeps() {
    std::lock_guard<std::mutex> lk(gBeepMu);
    std::vector<UINT> out;
    out.swap(gBeeps);
    return out;
}

int AccessLetter(const std::string& caption) {
    for (std::size_t i = 0; i < caption.size(); i = NextChar(caption, i)) {
        if (caption[i] != '&') continue;
        if (i + 1 >= caption.size()) return 0;
        if (caption[i + 1] == '&') {
            ++i;  // "&&" is a plain '&'
            continue;
        }
        unsigned char c = static_cast<unsigned char>(caption[i + 1]);
        if (plat::IsSjisLeadByte(c)) return 0;
        return std::toupper(c);
    }
    return 0;
}

std::string StripAccessMarks(const std::string& caption) {
    std::string out;
    for (std::size_t i = 0; i < caption.size();) {
        std::size_t next = NextChar(caption, i);
        if (caption[i] == '&' && next == i + 1) {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                out += '&';
                i += 2;
            } else {
                ++i;
            }
            continue;
        }
        out.append(caption, i, next - i);
        i = next;
    }
    return out;
}

}  // namespace plat::ctl

using namespace plat::ctl;

BOOL MessageBeep(UINT type) {
    std::lock_guard<std::mutex> lk(plat::ctl::gBeepMu);
    plat::ctl::gBeeps.push_back(type);
    return TRUE;
}

BOOL SetDlgItemText(HWND dlg, int id, const char* text) {
    HWND item = GetDlgItem(dlg, id);
    return item ? SetWindowText(item, text) : FALSE;
}

UINT GetDlgItemText(HWND dlg, int id, char* buffer, int size) {
    HWND item = GetDlgItem(dlg, id);
    if (!item) {
        if (buffer && size > 0) buffer[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowText(item, buffer, size));
}

BOOL SetDlgItemInt(HWND dlg, int id, UINT value, BOOL isSigned) {
    char buf[16];
    if (isSigned)
        std::snprintf(buf, sizeof buf, "%d", static_cast<int>(value));
    else
        std::snprintf(buf, sizeof buf, "%u", value);
    return SetDlgItemText(dlg, id, buf);
}

UINT GetDlgItemInt(HWND dlg, int id, BOOL* translated, BOOL isSigned) {
    if (translated) *translated = FALSE;
    HWND item = GetDlgItem(dlg, id);
    if (!item) return 0;
    std::string text = plat::WindowText(item);
    std::size_t b = text.find_first_not_of(' ');
    std::size_t e = text.find_last_not_of(' ');
    if (b == std::string::npos) return 0;
    text = text.substr(b, e - b + 1);
    bool negative = false;
    std::size_t i = 0;
    if (isSigned && !text.empty() && text[0] == '-') {
        negative = true;
        i = 1;
    }
    if (i >= text.size()) return 0;
    unsigned long long v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return 0;
        v = v * 10 + static_cast<unsigned>(text[i] - '0');
        if (v > (isSigned ? 0x80000000ULL : 0xFFFFFFFFULL)) return 0;
    }
    if (isSigned && !negative && v > 0x7FFFFFFFULL) return 0;
    if (translated) *translated = TRUE;
    long long signedValue = negative ? -static_cast<long long>(v) : static_cast<long long>(v);
    return static_cast<UINT>(signedValue);
}

BOOL CheckDlgButton(HWND dlg, int id, UINT check) {
    HWND item = GetDlgItem(dlg, id);
    if (!item) return FALSE;
    SendMessage(item, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dlg, int id) {
    HWND item = GetDlgItem(dlg, id);
    return item ? static_cast<UINT>(SendMessage(item, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dlg, int firstId, int lastId, int checkId) {
    for (int id = firstId; id <= lastId; ++id) {
        HWND item = GetDlgItem(dlg, id);
        if (item) SendMessage(item, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return TRUE;
}

LRESULT SendDlgItemMessage(HWND dlg, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dlg, id);
    return item ? SendMessage(item, msg, wParam, lParam) : 0;
}

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
    if (bar != SB_CTL || !info) return 0;
    return static_cast<int>(
        SendMessage(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
    if (bar != SB_CTL || !info) return FALSE;
    return static_cast<BOOL>(SendMessage(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    if (bar != SB_CTL) return 0;
    return static_cast<int>(SendMessage(hwnd, SBM_SETPOS, static_cast<WPARAM>(pos), redraw));
}

int GetScrollPos(HWND hwnd, int bar) {
    if (bar != SB_CTL) return 0;
    return static_cast<int>(SendMessage(hwnd, SBM_GETPOS, 0, 0));
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
    if (bar != SB_CTL) return FALSE;
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    si.nMin = minPos;
    si.nMax = maxPos;
    SetScrollInfo(hwnd, bar, &si, redraw);
    return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
    if (bar != SB_CTL) return FALSE;
    return static_cast<BOOL>(SendMessage(hwnd, SBM_ENABLE_ARROWS, arrows, 0));
}
