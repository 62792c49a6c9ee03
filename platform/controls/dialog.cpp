#include "platform/controls/dialog.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

#include "platform/controls/control_base.h"
#include "platform/controls/draw.h"

using namespace plat::ctl;
using namespace plat::ctl::internal;

namespace {

struct DialogState {
    int defId = 0;
    bool modal = false;
    bool ending = false;
    INT_PTR result = 0;
    HWND savedFocus = nullptr;
};

std::mutex gMu;
std::map<HWND, DialogState> gDialogs;

// Runs `f` on the dialog's state (created on first use); dead dialogs' states
// are dropped on the way, as handles are never given out again.
template <class F>
auto WithState(HWND dlg, F f) {
    std::lock_guard<std::mutex> lk(gMu);
    for (auto it = gDialogs.begin(); it != gDialogs.end();)
        it = IsWindow(it->first) ? std::next(it) : gDialogs.erase(it);
    return f(gDialogs[dlg]);
}

// The child of `dlg` that holds `h` (h itself when it is a direct child).
HWND DirectChild(HWND dlg, HWND h) {
    while (h && GetAncestor(h, GA_PARENT) != dlg) h = GetAncestor(h, GA_PARENT);
    return h;
}

std::vector<HWND> Children(HWND dlg) {
    std::vector<HWND> out;
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
    return out;
}

// The control's own visibility counts: a dialog places its focus before it
// is shown.
bool CanTakeFocus(HWND h) { return HasStyle(h, WS_VISIBLE) && IsWindowEnabled(h); }

bool IsStaticLike(HWND h) { return (DialogCode(h) & DLGC_STATIC) != 0; }

// Gives a control the focus as the dialog manager does: an edit field gets
// its whole text selected.
void FocusControl(HWND control, bool selectText) {
    SetFocus(control);
    if (selectText && (DialogCode(control) & DLGC_HASSETSEL)) SendMessage(control, EM_SETSEL, 0, -1);
}

// The checked radio button of `control`'s group, or `control`.
HWND CheckedOfGroup(HWND dlg, HWND control) {
    if (!(DialogCode(control) & DLGC_RADIOBUTTON)) return control;
    HWND c = control;
    do {
        if ((DialogCode(c) & DLGC_RADIOBUTTON) && CanTakeFocus(c) && SendMessage(c, BM_GETCHECK, 0, 0))
            return c;
        c = GetNextDlgGroupItem(dlg, c, FALSE);
    } while (c && c != control);
    return control;
}

HWND DefaultButton(HWND dlg, int* id) {
    LRESULT def = SendMessage(dlg, DM_GETDEFID, 0, 0);
    *id = HIWORD(static_cast<std::uintptr_t>(def)) == DC_HASDEFID ? LOWORD(static_cast<std::uintptr_t>(def)) : IDOK;
    return GetDlgItem(dlg, *id);
}

void SendCommand(HWND dlg, int id, HWND control) {
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                reinterpret_cast<LPARAM>(control));
}

// The control whose '&' letter is `ch`, searching from after the focus.
bool HandleAccessLetter(HWND dlg, HWND focus, unsigned ch) {
    int want = std::toupper(static_cast<int>(ch & 0xFF));
    std::vector<HWND> all = Children(dlg);
    if (all.empty()) return false;
    auto at = std::find(all.begin(), all.end(), DirectChild(dlg, focus));
    std::size_t start = at == all.end() ? all.size() - 1 : static_cast<std::size_t>(at - all.begin());
    for (std::size_t k = 1; k <= all.size(); ++k) {
        HWND c = all[(start + k) % all.size()];
        if (!HasStyle(c, WS_VISIBLE)) continue;
        if (IsStaticLike(c) && HasStyle(c, SS_NOPREFIX) && !EqualsNoCase(plat::WindowClass(c), WC_BUTTON))
            continue;
        if (AccessLetter(plat::WindowText(c)) != want) continue;
        if (IsStaticLike(c)) {
            // A label hands the focus to the control after it.
            auto it = std::find(all.begin(), all.end(), c);
            for (++it; it != all.end(); ++it) {
                if (IsStaticLike(*it) || !CanTakeFocus(*it)) continue;
                if (DialogCode(*it) & DLGC_RADIOBUTTON) {
                    FocusControl(CheckedOfGroup(dlg, *it), false);
                } else {
                    FocusControl(*it, true);
                }
                return true;
            }
            return true;
        }
        if (!IsWindowEnabled(c)) continue;
        LRESULT code = DialogCode(c);
        if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            SendMessage(c, BM_CLICK, 0, 0);
        } else if (code & DLGC_BUTTON) {
            FocusControl(c, false);
            SendMessage(c, BM_CLICK, 0, 0);
        } else {
            FocusControl(c, true);
        }
        return true;
    }
    return false;
}

}  // namespace

HWND GetNextDlgTabItem(HWND dlg, HWND control, BOOL previous) {
    std::vector<HWND> all = Children(dlg);
    if (all.empty()) return nullptr;
    auto at = std::find(all.begin(), all.end(), DirectChild(dlg, control));
    long n = static_cast<long>(all.size());
    long start = at == all.end() ? (previous ? 0 : n - 1) : static_cast<long>(at - all.begin());
    for (long k = 1; k <= n; ++k) {
        long i = previous ? (start - k + n * 2) % n : (start + k) % n;
        HWND c = all[static_cast<std::size_t>(i)];
        if (HasStyle(c, WS_TABSTOP) && CanTakeFocus(c)) return c;
    }
    return at == all.end() ? nullptr : *at;
}

HWND GetNextDlgGroupItem(HWND dlg, HWND control, BOOL previous) {
    std::vector<HWND> all = Children(dlg);
    auto at = std::find(all.begin(), all.end(), DirectChild(dlg, control));
    if (at == all.end()) return nullptr;
    auto first = at;
    while (first != all.begin() && !HasStyle(*first, WS_GROUP)) --first;
    auto last = at + 1;
    while (last != all.end() && !HasStyle(*last, WS_GROUP)) ++last;
    std::vector<HWND> group(first, last);
    long n = static_cast<long>(group.size());
    long start = static_cast<long>(at - first);
    for (long k = 1; k <= n; ++k) {
        long i = previous ? (start - k + n * 2) % n : (start + k) % n;
        HWND c = group[static_cast<std::size_t>(i)];
        if (CanTakeFocus(c) && !IsStaticLike(c)) return c;
    }
    return *at;
}

LRESULT DefDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case DM_GETDEFID: {
        int id = WithState(dlg, [](DialogState& s) { return s.defId; });
        return id ? MAKELPARAM(static_cast<WORD>(id), DC_HASDEFID) : 0;
    }
    case DM_SETDEFID: {
        int id = static_cast<int>(wParam);
        int old = WithState(dlg, [id](DialogState& s) {
            int was = s.defId;
            s.defId = id;
            return was;
        });
        if (old != id)
            if (HWND b = GetDlgItem(dlg, old); b && ButtonKind(b) == BS_DEFPUSHBUTTON)
                SendMessage(b, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        if (HWND b = GetDlgItem(dlg, id); b && ButtonKind(b) == BS_PUSHBUTTON)
            SendMessage(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        return TRUE;
    }
    case WM_NEXTDLGCTL: {
        HWND to;
        if (LOWORD(static_cast<std::uintptr_t>(lParam)))
            to = reinterpret_cast<HWND>(wParam);
        else
            to = GetNextDlgTabItem(dlg, GetFocus(), wParam != 0);
        if (to) FocusControl(to, true);
        return 0;
    }
    case WM_PAINT: {
        // The dialog's raised edge shows where it lies over its owner.
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(dlg, &ps);
        RECT all;
        GetClientRect(dlg, &all);
        Edge(dc, all, true);
        EndPaint(dlg, &ps);
        return 0;
    }
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(dlg, IDCANCEL);
        if (!cancel || IsWindowEnabled(cancel)) SendCommand(dlg, IDCANCEL, cancel);
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND f = GetFocus();
            if (f && IsChild(dlg, f)) WithState(dlg, [f](DialogState& s) { s.savedFocus = f; return 0; });
            return 0;
        }
        [[fallthrough]];
    case WM_SETFOCUS: {
        HWND saved = WithState(dlg, [](DialogState& s) { return s.savedFocus; });
        if (!saved || !IsWindow(saved) || !CanTakeFocus(saved))
            saved = GetNextDlgTabItem(dlg, nullptr, FALSE);
        HWND f = GetFocus();
        if (saved && (!f || !IsChild(dlg, f))) SetFocus(saved);
        else if (!saved && msg == WM_ACTIVATE) return DefWindowProc(dlg, msg, wParam, lParam);
        return 0;
    }
    default:
        return DefWindowProc(dlg, msg, wParam, lParam);
    }
}

BOOL IsDialogMessage(HWND dlg, MSG* msg) {
    if (!dlg || !msg || !msg->hwnd) return FALSE;
    if (msg->hwnd != dlg && !IsChild(dlg, msg->hwnd)) return FALSE;
    switch (msg->message) {
    case WM_KEYDOWN: {
        LRESULT code = DialogCode(msg->hwnd, msg);
        if (code & DLGC_WANTMESSAGE) break;
        HWND focus = GetFocus();
        switch (msg->wParam) {
        case VK_TAB: {
            if (code & DLGC_WANTTAB) break;
            bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
            HWND to = GetNextDlgTabItem(dlg, focus, back ? TRUE : FALSE);
            if (to) FocusControl(CheckedOfGroup(dlg, to), true);
            return TRUE;
        }
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if (code & DLGC_WANTARROWS) break;
            bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
            HWND to = GetNextDlgGroupItem(dlg, focus, back ? TRUE : FALSE);
            if (to && to != DirectChild(dlg, focus)) {
                FocusControl(to, false);
                if ((DialogCode(to) & DLGC_RADIOBUTTON) && ButtonKind(to) == BS_AUTORADIOBUTTON)
                    SendMessage(to, BM_CLICK, 0, 0);
            }
            return TRUE;
        }
        case VK_RETURN: {
            HWND button = nullptr;
            int id = 0;
            if (focus && IsChild(dlg, focus) &&
                (DialogCode(focus) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
                button = focus;
                id = GetDlgCtrlID(focus);
            } else {
                button = DefaultButton(dlg, &id);
            }
            if (button && !IsWindowEnabled(button)) {
                MessageBeep(0);
                return TRUE;
            }
            SendCommand(dlg, id, button);
            return TRUE;
        }
        case VK_ESCAPE: {
            HWND cancel = GetDlgItem(dlg, IDCANCEL);
            if (!cancel || IsWindowEnabled(cancel)) SendCommand(dlg, IDCANCEL, cancel);
            return TRUE;
        }
        default:
            break;
        }
        break;
    }
    case WM_CHAR: {
        unsigned ch = static_cast<unsigned>(msg->wParam) & 0xFF;
        if (ch < 0x21) break;
        LRESULT code = DialogCode(msg->hwnd, msg);
        if (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE)) break;
        if (HandleAccessLetter(dlg, GetFocus(), ch)) return TRUE;
        break;
    }
    case WM_SYSCHAR: {
        unsigned ch = static_cast<unsigned>(msg->wParam) & 0xFF;
        if (HandleAccessLetter(dlg, GetFocus(), ch)) return TRUE;
        MessageBeep(0);
        return TRUE;
    }
    default:
        break;
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}

BOOL EndDialog(HWND dlg, INT_PTR result) {
    if (!IsWindow(dlg)) return FALSE;
    bool modal = WithState(dlg, [result](DialogState& s) {
        s.ending = true;
        s.result = result;
        return s.modal;
    });
    if (!modal) ShowWindow(dlg, SW_HIDE);
    // Wakes the loop when this was called from outside its messages.
    PostMessage(dlg, WM_NULL, 0, 0);
    return TRUE;
}

namespace plat::ctl {

bool IsDialogEnding(HWND dlg) {
    return WithState(dlg, [](DialogState& s) { return s.ending; });
}

INT_PTR RunModalLoop(HWND dlg, const std::function<bool(MSG*)>& filter) {
    if (!IsWindow(dlg)) return -1;
    WithState(dlg, [](DialogState& s) {
        s.modal = true;
        return 0;
    });
    HWND owner = GetWindow(dlg, GW_OWNER);
    bool reEnable = owner && IsWindowEnabled(owner);
    if (reEnable) EnableWindow(owner, FALSE);
    if (!IsDialogEnding(dlg)) ShowWindow(dlg, SW_SHOW);
    INT_PTR result = IDCANCEL;
    for (;;) {
        if (!IsWindow(dlg)) break;
        if (IsDialogEnding(dlg)) {
            result = WithState(dlg, [](DialogState& s) { return s.result; });
            break;
        }
        MSG m;
        if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            WaitMessage();  // a front end's wait hook runs here
            continue;
        }
        if (m.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (filter && filter(&m)) continue;
        if (!IsDialogMessage(dlg, &m)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    if (reEnable && IsWindow(owner)) EnableWindow(owner, TRUE);
    if (IsWindow(dlg)) {
        ShowWindow(dlg, SW_HIDE);
        WithState(dlg, [](DialogState& s) {
            s.modal = false;
            s.ending = false;
            return 0;
        });
    }
    return result;
}

HWND CreateDialogWindow(const DialogTemplate& tmpl, HWND owner, WindowProc proc, void* createParam) {
    // A layout's place is taken from the corner of its owner's client area,
    // below the owner's menu bar, so that the bar stays in sight.
    RECT r = tmpl.rect;
    POINT base{0, 0};
    if (owner && ClientToScreen(GetAncestor(owner, GA_ROOT), &base)) OffsetRect(&r, base.x, base.y);
    DWORD style = (tmpl.style & ~WS_CHILD) | WS_POPUP;
    // The layout gives the client area; a caption takes its band above it.
    if ((style & WS_CAPTION) == WS_CAPTION) r.bottom += plat::kCaptionHeight;
    HWND dlg = CreateWindowEx(0, WC_DIALOG, tmpl.caption, style & ~WS_VISIBLE, r.left, r.top,
                              r.right - r.left, r.bottom - r.top,
                              owner ? GetAncestor(owner, GA_ROOT) : nullptr, 0, std::move(proc),
                              createParam);
    if (!dlg) return nullptr;
    plat::gdi::SetWindowBackground(dlg, GetSysColorBrush(COLOR_BTNFACE));
    int defId = 0;
    for (const DialogItem& item : tmpl.items) {
        DWORD s = item.style | WS_CHILD | (item.hidden ? 0 : WS_VISIBLE);
        HWND c = CreateControl(item.kind, item.text, s, 0, item.rect.left, item.rect.top,
                               item.rect.right - item.rect.left, item.rect.bottom - item.rect.top, dlg,
                               item.id);
        if (!c) {
            DestroyWindow(dlg);
            return nullptr;
        }
        if (defId == 0 && EqualsNoCase(item.kind, WC_BUTTON) &&
            (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            defId = item.id;
    }
    WithState(dlg, [defId](DialogState& s) {
        s.defId = defId;
        return 0;
    });
    return dlg;
}

void InitDialog(HWND dlg, LPARAM param) {
    HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE);
    if (first) first = CheckedOfGroup(dlg, first);
    LRESULT setFocus = SendMessage(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    if (!IsWindow(dlg)) return;
    if (setFocus && first && IsWindow(first)) FocusControl(first, true);
}

}  // namespace plat::ctl

HWND CreateDialogIndirectParam(const DialogTemplate& tmpl, HWND owner, DLGPROC proc, LPARAM param) {
    WindowProc wp = [proc](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (proc) {
            INT_PTR r = proc(h, m, w, l);
            if (m == WM_INITDIALOG) return r;
            if (r) return r;
        } else if (m == WM_INITDIALOG) {
            return TRUE;
        }
        return DefDlgProc(h, m, w, l);
    };
    HWND dlg = CreateDialogWindow(tmpl, owner, std::move(wp));
    if (!dlg) return nullptr;
    InitDialog(dlg, param);
    if (IsWindow(dlg) && (tmpl.style & WS_VISIBLE)) ShowWindow(dlg, SW_SHOW);
    return IsWindow(dlg) ? dlg : nullptr;
}

INT_PTR DialogBoxIndirectParam(const DialogTemplate& tmpl, HWND owner, DLGPROC proc, LPARAM param) {
    DialogTemplate hidden = tmpl;
    hidden.style &= ~WS_VISIBLE;
    HWND dlg = CreateDialogIndirectParam(hidden, owner, std::move(proc), param);
    if (!dlg) return -1;
    INT_PTR result = RunModalLoop(dlg);
    if (IsWindow(dlg)) DestroyWindow(dlg);
    return result;
}
