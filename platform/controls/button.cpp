// Buttons (push, default push, check boxes, radio buttons, group boxes),
// static texts, scroll bars and progress bars.
#include <algorithm>

#include "platform/controls/control_base.h"

namespace plat::ctl::internal {
namespace {

// The radio buttons of the group `button` belongs to: from the control that
// starts the group (WS_GROUP) up to the next one.
std::vector<HWND> RadioGroup(HWND button) {
    HWND parent = GetAncestor(button, GA_PARENT);
    std::vector<HWND> siblings;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        siblings.push_back(c);
    auto at = std::find(siblings.begin(), siblings.end(), button);
    if (at == siblings.end()) return {};
    auto first = at;
    while (first != siblings.begin() && !HasStyle(*first, WS_GROUP)) --first;
    auto last = at + 1;
    while (last != siblings.end() && !HasStyle(*last, WS_GROUP)) ++last;
    return std::vector<HWND>(first, last);
}

class Button : public Control {
public:
    LRESULT Handle(HWND h, UINT msg, WPARAM w, LPARAM l) override {
        DWORD kind = StyleOf(h) & BS_TYPEMASK;
        switch (msg) {
        case WM_GETDLGCODE:
            switch (kind) {
            case BS_PUSHBUTTON:
                return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
            case BS_DEFPUSHBUTTON:
                return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
            case BS_RADIOBUTTON:
            case BS_AUTORADIOBUTTON:
                return DLGC_BUTTON | DLGC_RADIOBUTTON;
            case BS_GROUPBOX:
                return DLGC_STATIC;
            default:
                return DLGC_BUTTON;
            }
        case BM_GETCHECK:
            return check_;
        case BM_SETCHECK:
            if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_GROUPBOX) return 0;
            check_ = static_cast<int>(w) & 3;
            if (check_ == BST_INDETERMINATE && kind != BS_3STATE && kind != BS_AUTO3STATE)
                check_ = BST_CHECKED;
            return 0;
        case BM_GETSTATE:
            return check_ | (pushed_ ? BST_PUSHED : 0) | (GetFocus() == h ? BST_FOCUS : 0);
        case BM_SETSTATE:
            pushed_ = w != 0;
            return 0;
        case BM_SETSTYLE:
            SetWindowLong(h, GWL_STYLE, static_cast<LONG_PTR>((StyleOf(h) & ~0xFFFFu) |
                                                              (static_cast<DWORD>(w) & 0xFFFF)));
            return 0;
        case BM_CLICK:
            Click(h);
            return 0;
        case WM_KEYDOWN:
            if (w == VK_SPACE && kind != BS_GROUPBOX) pushed_ = true;
            return 0;
        case WM_KEYUP:
            if (w == VK_SPACE && pushed_) {
                pushed_ = false;
                Click(h);
            }
            return 0;
        case WM_LBUTTONDOWN:
            if (kind == BS_GROUPBOX) return 0;
            SetFocus(h);
            pushed_ = true;
            return 0;
        case WM_LBUTTONUP:
            if (pushed_) {
                pushed_ = false;
                Click(h);
            }
            return 0;
        case WM_SETFOCUS:
            if (HasStyle(h, BS_NOTIFY)) NotifyParent(h, BN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            pushed_ = false;
            if (HasStyle(h, BS_NOTIFY)) NotifyParent(h, BN_KILLFOCUS);
            return 0;
        case WM_ENABLE:
            if (!w) pushed_ = false;
            return 0;
        default:
            return DefWindowProc(h, msg, w, l);
        }
    }

private:
    void Click(HWND h) {
        if (!IsWindowEnabled(h)) return;
        switch (StyleOf(h) & BS_TYPEMASK) {
        case BS_AUTOCHECKBOX:
            check_ = check_ == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
            break;
        case BS_AUTO3STATE:
            check_ = (check_ + 1) % 3;
            break;
        case BS_AUTORADIOBUTTON:
            for (HWND other : RadioGroup(h))
                if (other != h && ButtonKind(other) == BS_AUTORADIOBUTTON)
                    SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
            check_ = BST_CHECKED;
            break;
        case BS_GROUPBOX:
            return;
        default:
            break;
        }
        NotifyParent(h, BN_CLICKED);
    }

    int check_ = BST_UNCHECKED;
    bool pushed_ = false;
};

class Static : public Control {
public:
    LRESULT Handle(HWND h, UINT msg, WPARAM w, LPARAM l) override {
        switch (msg) {
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        case WM_LBUTTONDOWN:
            return 0;
        case WM_LBUTTONUP:
            if (HasStyle(h, SS_NOTIFY)) NotifyParent(h, 0);  // STN_CLICKED
            return 0;
        default:
            return DefWindowProc(h, msg, w, l);
        }
    }
};

class ScrollBar : public Control {
public:
    LRESULT Handle(HWND h, UINT msg, WPARAM w, LPARAM l) override {
        switch (msg) {
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS;
        case SBM_SETPOS: {
            int old = pos_;
            pos_ = Clamp(static_cast<int>(w));
            return old;
        }
        case SBM_GETPOS:
            return pos_;
        case SBM_SETRANGE:
            min_ = static_cast<int>(w);
            max_ = static_cast<int>(l);
            pos_ = Clamp(pos_);
            return TRUE;
        case SBM_GETRANGE:
            if (w) *reinterpret_cast<int*>(w) = min_;
            if (l) *reinterpret_cast<int*>(l) = max_;
            return TRUE;
        case SBM_ENABLE_ARROWS:
            arrows_ = static_cast<UINT>(w) & ESB_DISABLE_BOTH;
            return TRUE;
        case SBM_SETSCROLLINFO: {
            const SCROLLINFO* si = reinterpret_cast<const SCROLLINFO*>(l);
            if (!si) return pos_;
            if (si->fMask & SIF_RANGE) {
                min_ = si->nMin;
                max_ = std::max(si->nMin, si->nMax);
            }
            if (si->fMask & SIF_PAGE) page_ = si->nPage;
            if (si->fMask & SIF_POS) pos_ = si->nPos;
            pos_ = Clamp(pos_);
            return pos_;
        }
        case SBM_GETSCROLLINFO: {
            SCROLLINFO* si = reinterpret_cast<SCROLLINFO*>(l);
            if (!si) return FALSE;
            if (si->fMask & SIF_RANGE) {
                si->nMin = min_;
                si->nMax = max_;
            }
            if (si->fMask & SIF_PAGE) si->nPage = page_;
            if (si->fMask & SIF_POS) si->nPos = pos_;
            if (si->fMask & SIF_TRACKPOS) si->nTrackPos = pos_;
            return TRUE;
        }
        case WM_KEYDOWN: {
            WORD code;
            bool vertical = HasStyle(h, SBS_VERT);
            switch (w) {
            case VK_UP:
                if (!vertical) return 0;
                code = SB_LINEUP;
                break;
            case VK_LEFT:
                if (vertical) return 0;
                code = SB_LINELEFT;
                break;
            case VK_DOWN:
                if (!vertical) return 0;
                code = SB_LINEDOWN;
                break;
            case VK_RIGHT:
                if (vertical) return 0;
                code = SB_LINERIGHT;
                break;
            case VK_PRIOR:
                code = SB_PAGEUP;
                break;
            case VK_NEXT:
                code = SB_PAGEDOWN;
                break;
            case VK_HOME:
                code = SB_TOP;
                break;
            case VK_END:
                code = SB_BOTTOM;
                break;
            default:
                return 0;
            }
            // A disabled arrow gives nothing that way.
            if (code == SB_LINEUP && (arrows_ & ESB_DISABLE_LTUP)) return 0;
            if (code == SB_LINEDOWN && (arrows_ & ESB_DISABLE_RTDN)) return 0;
            Scroll(h, code);
            return 0;
        }
        default:
            return DefWindowProc(h, msg, w, l);
        }
    }

private:
    int Clamp(int pos) const {
        int top = max_ - (page_ > 0 ? static_cast<int>(page_) - 1 : 0);
        return std::max(min_, std::min(pos, std::max(min_, top)));
    }
    void Scroll(HWND h, WORD code) {
        HWND parent = GetAncestor(h, GA_PARENT);
        UINT msg = HasStyle(h, SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
        SendMessage(parent, msg, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(h));
        SendMessage(parent, msg, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(h));
    }

    int min_ = 0;
    int max_ = 100;
    UINT page_ = 0;
    int pos_ = 0;
    UINT arrows_ = ESB_ENABLE_BOTH;
};

class Progress : public Control {
public:
    LRESULT Handle(HWND h, UINT msg, WPARAM w, LPARAM l) override {
        switch (msg) {
        case PBM_SETRANGE: {
            LRESULT old = MAKELPARAM(static_cast<WORD>(low_), static_cast<WORD>(high_));
            low_ = LOWORD(static_cast<std::uintptr_t>(l));
            high_ = HIWORD(static_cast<std::uintptr_t>(l));
            pos_ = Clamp(pos_);
            return old;
        }
        case PBM_SETRANGE32: {
            LRESULT old = MAKELPARAM(static_cast<WORD>(low_), static_cast<WORD>(high_));
            low_ = static_cast<int>(w);
            high_ = static_cast<int>(l);
            pos_ = Clamp(pos_);
            return old;
        }
        case PBM_GETRANGE: {
            if (PBRANGE* r = reinterpret_cast<PBRANGE*>(l)) *r = PBRANGE{low_, high_};
            return w ? low_ : high_;
        }
        case PBM_SETPOS: {
            int old = pos_;
            pos_ = Clamp(static_cast<int>(w));
            return old;
        }
        case PBM_DELTAPOS: {
            int old = pos_;
            pos_ = Clamp(pos_ + static_cast<int>(w));
            return old;
        }
        case PBM_SETSTEP: {
            int old = step_;
            step_ = static_cast<int>(w);
            return old;
        }
        case PBM_STEPIT: {
            // Stepping past the end starts again from the beginning.
            int old = pos_;
            pos_ += step_;
            if (pos_ > high_) pos_ = low_ + (pos_ - high_);
            pos_ = Clamp(pos_);
            return old;
        }
        case PBM_GETPOS:
            return pos_;
        default:
            return DefWindowProc(h, msg, w, l);
        }
    }

private:
    int Clamp(int pos) const { return std::max(low_, std::min(pos, high_)); }
    int low_ = 0;
    int high_ = 100;
    int pos_ = 0;
    int step_ = 10;
};

}  // namespace

WindowProc ButtonProc() { return Bind<Button>(); }
WindowProc StaticProc() { return Bind<Static>(); }
WindowProc ScrollBarProc() { return Bind<ScrollBar>(); }
WindowProc ProgressProc() { return Bind<Progress>(); }

}  // namespace plat::ctl::internal
