// Buttons (push, default push, check boxes, radio buttons, group boxes),
// static texts, scroll bars and progress bars.
#include <algorithm>

#include "platform/controls/control_base.h"
#include "platform/controls/draw.h"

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
            case WM_CREATE:
                // A group box lies beneath the buttons it surrounds: they show
                // through it and take the mouse.
                if (kind == BS_GROUPBOX)
                    SetWindowLong(h, GWL_EXSTYLE,
                                  GetWindowLong(h, GWL_EXSTYLE) | WS_EX_TRANSPARENT);
                return 0;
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
                if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_GROUPBOX)
                    return 0;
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
                SetWindowLong(h, GWL_STYLE,
                              static_cast<LONG_PTR>((StyleOf(h) & ~0xFFFFu) |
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

    UINT ColorMessage(HWND h) const override {
        DWORD kind = StyleOf(h) & BS_TYPEMASK;
        return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON ? 0 : WM_CTLCOLORSTATIC;
    }
    void Paint(HWND h, HDC dc, const RECT& all) override {
        DWORD kind = StyleOf(h) & BS_TYPEMASK;
        std::string text = plat::WindowText(h);
        bool enabled = IsWindowEnabled(h) != FALSE;
        bool focused = GetFocus() == h;
        int ink = enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT;
        switch (kind) {
            case BS_GROUPBOX: {
                // An etched line around the group, broken by the caption.
                RECT line = all;
                line.top += kLineHeight / 2;
                RECT etch = line;
                OffsetRect(&etch, 1, 1);
                Frame(dc, etch, COLOR_BTNHIGHLIGHT);
                line.right -= 1;
                line.bottom -= 1;
                Frame(dc, line, COLOR_BTNSHADOW);
                if (!text.empty()) {
                    int width = static_cast<int>(StripAccessMarks(text).size()) * kCharWidth;
                    RECT cap{all.left + 8, all.top, all.left + 8 + width + 4,
                             all.top + kLineHeight};
                    FillRect(dc, &cap, face);
                    cap.left += 2;
                    Text(dc, text, cap, DT_LEFT | DT_SINGLELINE, ink);
                }
                return;
            }
            case BS_PUSHBUTTON:
            case BS_DEFPUSHBUTTON: {
                RECT face = all;
                // The default button (the one Enter presses) has a black outline.
                bool isDefault = kind == BS_DEFPUSHBUTTON;
                if (isDefault) {
                    Frame(dc, face, COLOR_WINDOWFRAME);
                    InflateRect(&face, -1, -1);
                }
                if (pushed_) {
                    Frame(dc, face, COLOR_BTNSHADOW);
                } else {
                    Edge(dc, face, true);
                }
                RECT label = face;
                if (pushed_) OffsetRect(&label, 1, 1);
                Text(dc, text, label, DT_CENTER | DT_VCENTER | DT_SINGLELINE, ink);
                if (focused) {
                    RECT mark = face;
                    InflateRect(&mark, -3, -3);
                    FocusMark(dc, mark);
                }
                return;
            }
            default: {
                // Check boxes and radio buttons: the box, then the caption.
                bool radio = kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
                constexpr int kBox = 13;
                bool leftText = HasStyle(h, BS_LEFTTEXT);
                int boxLeft = leftText ? all.right - kBox : all.left;
                int boxTop = all.top + (all.bottom - all.top - kBox) / 2;
                RECT box{boxLeft, boxTop, boxLeft + kBox, boxTop + kBox};
                COLORREF mark = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
                if (radio) {
                    Disc(dc, box, GetSysColor(pushed_ || !enabled ? COLOR_BTNFACE : COLOR_WINDOW),
                         false);
                    Disc(dc, box, GetSysColor(COLOR_BTNSHADOW), true);
                    if (check_ == BST_CHECKED) {
                        RECT dot = box;
                        InflateRect(&dot, -4, -4);
                        Disc(dc, dot, mark, false);
                    }
                } else {
                    Fill(dc, box,
                         pushed_ || !enabled || check_ == BST_INDETERMINATE ? COLOR_BTNFACE
                                                                            : COLOR_WINDOW);
                    Edge(dc, box, false);
                    if (check_ != BST_UNCHECKED)
                        Tick(dc, box,
                             check_ == BST_INDETERMINATE ? GetSysColor(COLOR_GRAYTEXT) : mark);
                }
                RECT label = all;
                if (leftText) {
                    label.right = box.left - 4;
                } else {
                    label.left = box.right + 4;
                }
                Text(dc, text, label, DT_LEFT | DT_VCENTER | DT_SINGLELINE, ink);
                if (focused && !text.empty()) {
                    int width = static_cast<int>(StripAccessMarks(text).size()) * kCharWidth;
                    int top = all.top + (all.bottom - all.top - kLineHeight) / 2;
                    RECT around{label.left - 1, top - 1,
                                std::min(label.left + width + 1, all.right), top + kLineHeight + 1};
                    FocusMark(dc, around);
                }
                return;
            }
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
            case WM_NCHITTEST:
                // A text that takes no clicks lets the mouse through to its
                // window (a window dragged by its face is dragged by its texts).
                return HasStyle(h, SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
            case WM_LBUTTONDOWN:
                return 0;
            case WM_LBUTTONUP:
                if (HasStyle(h, SS_NOTIFY)) NotifyParent(h, 0);  // STN_CLICKED
                return 0;
            default:
                return DefWindowProc(h, msg, w, l);
        }
    }
    UINT ColorMessage(HWND) const override { return WM_CTLCOLORSTATIC; }
    void Paint(HWND h, HDC dc, const RECT& all) override {
        DWORD style = StyleOf(h);
        DWORD kind = style & SS_TYPEMASK;
        if (kind == SS_BLACKFRAME) {
            Frame(dc, all, COLOR_WINDOWFRAME);
            return;
        }
        RECT r = all;
        if (style & SS_SUNKEN) {
            Edge(dc, r, false);
            InflateRect(&r, -2, -2);
        }
        if (kind == SS_ICON) return;
        UINT format = kind == SS_CENTER           ? DT_CENTER | DT_WORDBREAK
                      : kind == SS_RIGHT          ? DT_RIGHT | DT_WORDBREAK
                      : kind == SS_LEFTNOWORDWRAP ? DT_LEFT | DT_SINGLELINE
                                                  : DT_LEFT | DT_WORDBREAK;
        if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
        Text(dc, plat::WindowText(h), r, format | DT_EXPANDTABS,
             IsWindowEnabled(h) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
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
            case SBM_SETSCROLLINFO:
                return SetInfo(reinterpret_cast<const SCROLLINFO*>(l));
            case SBM_GETSCROLLINFO:
                return GetInfo(reinterpret_cast<SCROLLINFO*>(l));
            case WM_KEYDOWN:
                KeyDown(h, w);
                return 0;
            default:
                return DefWindowProc(h, msg, w, l);
        }
    }

    void Paint(HWND h, HDC dc, const RECT& all) override {
        bool vertical = HasStyle(h, SBS_VERT);
        Fill(dc, all, COLOR_SCROLLBAR);
        int length = vertical ? all.bottom - all.top : all.right - all.left;
        int thick = vertical ? all.right - all.left : all.bottom - all.top;
        int arrow = std::min(thick, length / 2);
        RECT first = all, last = all;
        if (vertical) {
            first.bottom = first.top + arrow;
            last.top = last.bottom - arrow;
        } else {
            first.right = first.left + arrow;
            last.left = last.right - arrow;
        }
        bool enabled = IsWindowEnabled(h) != FALSE;
        for (int i = 0; i < 2; ++i) {
            RECT& b = i == 0 ? first : last;
            Fill(dc, b, COLOR_BTNFACE);
            Edge(dc, b, true);
            bool off = !enabled || (arrows_ & (i == 0 ? ESB_DISABLE_LTUP : ESB_DISABLE_RTDN));
            Arrow(dc, b, vertical ? (i == 0 ? 1 : 0) : (i == 0 ? 2 : 3),
                  GetSysColor(off ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
        }
        // The thumb: as long as the page is of the range, where the position is.
        int track = length - 2 * arrow;
        int span = max_ - min_ + 1;
        if (!enabled || track < 8 || span <= 0) return;
        int thumb =
            page_ > 0 ? std::max(8, static_cast<int>(static_cast<long long>(track) * page_ / span))
                      : std::min(track, thick);
        thumb = std::min(thumb, track);
        int room = span - std::max<int>(1, static_cast<int>(page_));
        int at =
            room > 0
                ? static_cast<int>(static_cast<long long>(track - thumb) * (pos_ - min_) / room)
                : 0;
        RECT t = all;
        if (vertical) {
            t.top = all.top + arrow + at;
            t.bottom = t.top + thumb;
        } else {
            t.left = all.left + arrow + at;
            t.right = t.left + thumb;
        }
        Fill(dc, t, COLOR_BTNFACE);
        Edge(dc, t, true);
        if (GetFocus() == h) {
            RECT mark = t;
            InflateRect(&mark, -3, -3);
            FocusMark(dc, mark);
        }
    }

  private:
    // The keys a scroll bar answers: the arrows of its own direction and the
    // page and end keys, each the request it sends its parent.
    enum Direction { kEither, kVertical, kHorizontal };
    struct KeyRow {
        WPARAM key;
        Direction direction;
        WORD code;
    };
    static constexpr KeyRow kKeys[] = {
        {VK_UP, kVertical, SB_LINEUP},     {VK_LEFT, kHorizontal, SB_LINELEFT},
        {VK_DOWN, kVertical, SB_LINEDOWN}, {VK_RIGHT, kHorizontal, SB_LINERIGHT},
        {VK_PRIOR, kEither, SB_PAGEUP},    {VK_NEXT, kEither, SB_PAGEDOWN},
        {VK_HOME, kEither, SB_TOP},        {VK_END, kEither, SB_BOTTOM},
    };

    void KeyDown(HWND h, WPARAM vk) {
        const Direction mine = HasStyle(h, SBS_VERT) ? kVertical : kHorizontal;
        for (const KeyRow& row : kKeys) {
            if (row.key != vk || (row.direction != kEither && row.direction != mine)) continue;
            // A disabled arrow gives nothing that way.
            if (row.code == SB_LINEUP && (arrows_ & ESB_DISABLE_LTUP)) return;
            if (row.code == SB_LINEDOWN && (arrows_ & ESB_DISABLE_RTDN)) return;
            Scroll(h, row.code);
            return;
        }
    }

    LRESULT SetInfo(const SCROLLINFO* si) {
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

    LRESULT GetInfo(SCROLLINFO* si) const {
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

    void Paint(HWND, HDC dc, const RECT& all) override {
        Edge(dc, all, false);
        RECT inside = all;
        InflateRect(&inside, -2, -2);
        int span = high_ - low_;
        if (span <= 0 || inside.right <= inside.left) return;
        // Blocks of the highlight colour as far as the position goes.
        int width = static_cast<int>(static_cast<long long>(inside.right - inside.left) *
                                     (pos_ - low_) / span);
        int block = std::max(2, (inside.bottom - inside.top) * 2 / 3);
        for (int x = inside.left; x < inside.left + width; x += block + 2) {
            RECT b{x, inside.top + 1, std::min(x + block, inside.left + width), inside.bottom - 1};
            Fill(dc, b, COLOR_HIGHLIGHT);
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
