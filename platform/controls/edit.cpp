// Edit fields, single and multi-line.
#include <algorithm>
#include <cctype>

#include "platform/controls/draw.h"
#include "platform/controls/edit_core.h"
#include "platform/core/sjis.h"

namespace plat::ctl::internal {

void EditCore::SetText(const std::string& text) {
    text_ = text;
    anchor_ = caret_ = 0;
    first = 0;
    pendingLead_ = -1;
}

void EditCore::SetSel(long start, long end) {
    if (start < 0) {
        anchor_ = caret_;
        return;
    }
    std::size_t len = text_.size();
    std::size_t s = std::min(static_cast<std::size_t>(start), len);
    std::size_t e = end < 0 ? len : std::min(static_cast<std::size_t>(end), len);
    anchor_ = CharStart(text_, s);
    caret_ = CharStart(text_, e);
}

void EditCore::SetLimit(std::size_t limit) { limit_ = limit == 0 ? 0x7FFFFFFE : limit; }

bool EditCore::ReplaceSel(const std::string& with, bool* cut) {
    std::size_t s = Start();
    std::size_t e = End();
    std::size_t room = limit_ > text_.size() - (e - s) ? limit_ - (text_.size() - (e - s)) : 0;
    std::string add = with;
    if (add.size() > room) {
        add = add.substr(0, CharStart(add, room));
        if (cut) *cut = true;
    }
    if (s == e && add.empty()) return false;
    text_.replace(s, e - s, add);
    anchor_ = caret_ = s + add.size();
    return true;
}

std::size_t EditCore::LineStart(std::size_t pos) const {
    if (!multiline) return 0;
    std::size_t nl = pos == 0 ? std::string::npos : text_.rfind('\n', pos - 1);
    return nl == std::string::npos ? 0 : nl + 1;
}

std::size_t EditCore::LineEnd(std::size_t pos) const {
    if (!multiline) return text_.size();
    std::size_t nl = text_.find('\r', pos);
    return nl == std::string::npos ? text_.size() : nl;
}

int EditCore::LineCount() const {
    if (!multiline) return 1;
    return 1 + static_cast<int>(std::count(text_.begin(), text_.end(), '\n'));
}

int EditCore::LineFromChar(std::size_t pos) const {
    if (!multiline) return 0;
    pos = std::min(pos, text_.size());
    return static_cast<int>(
        std::count(text_.begin(), text_.begin() + static_cast<long>(pos), '\n'));
}

std::size_t EditCore::LineIndex(int line) const {
    if (line < 0) return std::string::npos;
    std::size_t pos = 0;
    for (int i = 0; i < line; ++i) {
        std::size_t nl = multiline ? text_.find('\n', pos) : std::string::npos;
        if (nl == std::string::npos) return std::string::npos;
        pos = nl + 1;
    }
    return pos;
}

std::size_t EditCore::LineLength(int line) const {
    std::size_t at = LineIndex(line);
    return at == std::string::npos ? 0 : LineEnd(at) - at;
}

std::string EditCore::Line(int line) const {
    std::size_t at = LineIndex(line);
    return at == std::string::npos ? std::string() : text_.substr(at, LineEnd(at) - at);
}

void EditCore::ScrollCaret(int columns, int rows) {
    if (multiline) {
        std::size_t line = static_cast<std::size_t>(LineFromChar(caret_));
        std::size_t shown = static_cast<std::size_t>(std::max(rows, 1));
        if (line < first) first = line;
        if (line >= first + shown) first = line - shown + 1;
        return;
    }
    std::size_t shown = static_cast<std::size_t>(std::max(columns, 1));
    if (caret_ < first) first = caret_;
    if (caret_ > first + shown) first = CharStart(text_, caret_ - shown);
}

void EditCore::MoveCaret(std::size_t to, bool extend) {
    caret_ = CharStart(text_, std::min(to, text_.size()));
    if (!extend) anchor_ = caret_;
}

EditCore::Result EditCore::Key(BYTE vk, bool shift, bool ctrl) {
    Result r;
    r.handled = true;
    switch (vk) {
        case VK_LEFT:
            if (!shift && Start() != End())
                MoveCaret(Start(), false);
            else if (caret_ > 0 && multiline && text_[caret_ - 1] == '\n')
                MoveCaret(caret_ - 2, shift);
            else
                MoveCaret(PrevChar(text_, caret_), shift);
            break;
        case VK_RIGHT:
            if (!shift && Start() != End())
                MoveCaret(End(), false);
            else if (multiline && caret_ < text_.size() && text_[caret_] == '\r')
                MoveCaret(caret_ + 2, shift);
            else
                MoveCaret(NextChar(text_, caret_), shift);
            break;
        case VK_HOME:
            MoveCaret(ctrl ? 0 : LineStart(caret_), shift);
            break;
        case VK_END:
            MoveCaret(ctrl ? text_.size() : LineEnd(caret_), shift);
            break;
        case VK_UP:
        case VK_DOWN: {
            if (!multiline) {
                r.handled = false;
                break;
            }
            int line = LineFromChar(caret_);
            int target = vk == VK_UP ? line - 1 : line + 1;
            if (target < 0 || target >= LineCount()) break;
            std::size_t column = caret_ - LineStart(caret_);
            std::size_t at = LineIndex(target);
            MoveCaret(at + std::min(column, LineLength(target)), shift);
            break;
        }
        case VK_DELETE:
            if (readOnly) {
                r.refused = true;
                break;
            }
            if (Start() == End()) {
                if (caret_ >= text_.size()) break;
                std::size_t next =
                    multiline && text_[caret_] == '\r' ? caret_ + 2 : NextChar(text_, caret_);
                anchor_ = std::min(next, text_.size());
            }
            r.changed = ReplaceSel("");
            break;
        default:
            r.handled = false;
            break;
    }
    return r;
}

EditCore::Result EditCore::Char(unsigned ch) {
    Result r;
    ch &= 0xFF;
    if (pendingLead_ >= 0) {
        std::string both{static_cast<char>(pendingLead_), static_cast<char>(ch)};
        pendingLead_ = -1;
        r.handled = true;
        if (readOnly || numbersOnly) {
            r.refused = true;
            return r;
        }
        bool cut = false;
        r.changed = ReplaceSel(both, &cut);
        r.full = cut;
        r.refused = cut;
        return r;
    }
    if (ch == 8) {  // Backspace
        r.handled = true;
        if (readOnly) {
            r.refused = true;
            return r;
        }
        if (Start() == End()) {
            if (caret_ == 0) return r;
            std::size_t prev = multiline && caret_ >= 2 && text_[caret_ - 1] == '\n'
                                   ? caret_ - 2
                                   : PrevChar(text_, caret_);
            anchor_ = prev;
        }
        r.changed = ReplaceSel("");
        return r;
    }
    std::string add;
    if (ch == '\r') {
        if (!multiline) return r;
        add = "\r\n";
    } else if (ch == '\t') {
        if (!multiline) return r;
        add = "\t";
    } else if (ch < 0x20 || ch == 0x7F) {
        return r;
    } else if (plat::IsSjisLeadByte(static_cast<unsigned char>(ch))) {
        pendingLead_ = static_cast<int>(ch);
        r.handled = true;
        return r;
    } else {
        char c = static_cast<char>(ch);
        if (ch < 0x80 && letterCase > 0) c = static_cast<char>(std::toupper(ch));
        if (ch < 0x80 && letterCase < 0) c = static_cast<char>(std::tolower(ch));
        if (numbersOnly && (ch < '0' || ch > '9')) {
            r.handled = true;
            r.refused = true;
            return r;
        }
        add = std::string(1, c);
    }
    r.handled = true;
    if (readOnly) {
        r.refused = true;
        return r;
    }
    bool cut = false;
    r.changed = ReplaceSel(add, &cut);
    r.full = cut;
    r.refused = cut;
    return r;
}

void PaintEditText(HDC dc, const EditCore& core, const RECT& area, bool showSelection,
                   bool password, int ink) {
    HGDIOBJ old = SelectObject(dc, ControlFont());
    SetBkMode(dc, TRANSPARENT);
    std::size_t selStart = showSelection ? core.Start() : 0;
    std::size_t selEnd = showSelection ? core.End() : 0;
    int lines = core.multiline ? core.LineCount() : 1;
    int firstLine = core.multiline ? static_cast<int>(core.first) : 0;
    for (int line = firstLine; line < lines; ++line) {
        int y = area.top + (line - firstLine) * kLineHeight;
        if (y >= area.bottom) break;
        std::size_t begin = core.multiline ? core.LineIndex(line) : core.first;
        std::size_t end = core.multiline ? begin + core.LineLength(line) : core.Text().size();
        begin = std::min(begin, end);
        // Three runs: before, inside and after the selection.
        std::size_t cuts[4] = {begin, std::clamp(selStart, begin, end),
                               std::clamp(selEnd, begin, end), end};
        for (int run = 0; run < 3; ++run) {
            if (cuts[run + 1] <= cuts[run]) continue;
            std::string piece = password ? std::string(cuts[run + 1] - cuts[run], '*')
                                         : core.Text().substr(cuts[run], cuts[run + 1] - cuts[run]);
            int x = area.left + static_cast<int>(cuts[run] - begin) * kCharWidth;
            bool selected = run == 1;
            if (selected) {
                RECT back{x, y, x + static_cast<int>(piece.size()) * kCharWidth, y + kLineHeight};
                Fill(dc, back, COLOR_HIGHLIGHT);
            }
            SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : ink));
            TextOut(dc, x, y, piece.c_str(), static_cast<int>(piece.size()));
        }
    }
    SelectObject(dc, old);
}

namespace {

class Edit : public Control {
  public:
    LRESULT Handle(HWND h, UINT msg, WPARAM w, LPARAM l) override {
        if (!init_) {
            init_ = true;
            DWORD style = StyleOf(h);
            core_.multiline = (style & ES_MULTILINE) != 0;
            core_.readOnly = (style & ES_READONLY) != 0;
            core_.numbersOnly = (style & ES_NUMBER) != 0;
            core_.letterCase = (style & ES_UPPERCASE) ? 1 : (style & ES_LOWERCASE) ? -1 : 0;
            core_.SetText(plat::WindowText(h));
        }
        switch (msg) {
            case WM_CREATE:
                core_.SetText(plat::WindowText(h));
                return 0;
            case WM_GETDLGCODE: {
                LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
                const MSG* m = reinterpret_cast<const MSG*>(l);
                if (core_.multiline && m && m->message == WM_KEYDOWN && m->wParam == VK_RETURN &&
                    HasStyle(h, ES_WANTRETURN))
                    code |= DLGC_WANTALLKEYS;
                return code;
            }
            case WM_SETTEXT: {
                const char* t = reinterpret_cast<const char*>(l);
                core_.SetText(t ? t : "");
                modified_ = false;
                Store(h);
                NotifyParent(h, EN_UPDATE);
                NotifyParent(h, EN_CHANGE);
                return TRUE;
            }
            case EM_GETSEL: {
                auto s = static_cast<DWORD>(core_.Start());
                auto e = static_cast<DWORD>(core_.End());
                if (w) *reinterpret_cast<DWORD*>(w) = s;
                if (l) *reinterpret_cast<DWORD*>(l) = e;
                return MAKELPARAM(static_cast<WORD>(std::min<DWORD>(s, 0xFFFF)),
                                  static_cast<WORD>(std::min<DWORD>(e, 0xFFFF)));
            }
            case EM_SETSEL:
                core_.SetSel(static_cast<long>(static_cast<int>(w)),
                             static_cast<long>(static_cast<int>(l)));
                PlaceCaret(h);
                return 0;
            case EM_SCROLLCARET:
                Scroll(h);
                return TRUE;
            case EM_GETFIRSTVISIBLELINE:
                return static_cast<LRESULT>(core_.first);
            case EM_LINESCROLL:
                if (core_.multiline) {
                    long f = static_cast<long>(core_.first) + static_cast<long>(l);
                    core_.first = static_cast<std::size_t>(
                        std::clamp(f, 0L, static_cast<long>(core_.LineCount() - 1)));
                }
                return TRUE;
            case EM_GETMODIFY:
                return modified_ ? TRUE : FALSE;
            case EM_SETMODIFY:
                modified_ = w != 0;
                return 0;
            case EM_GETLINECOUNT:
                return core_.LineCount();
            case EM_LINEINDEX: {
                int line = static_cast<int>(w) == -1 ? core_.LineFromChar(core_.Caret())
                                                     : static_cast<int>(w);
                std::size_t at = core_.LineIndex(line);
                return at == std::string::npos ? -1 : static_cast<LRESULT>(at);
            }
            case EM_LINELENGTH: {
                if (static_cast<int>(w) == -1) return 0;
                return static_cast<LRESULT>(
                    core_.LineLength(core_.LineFromChar(static_cast<std::size_t>(w))));
            }
            case EM_LINEFROMCHAR: {
                std::size_t pos =
                    static_cast<int>(w) == -1 ? core_.Start() : static_cast<std::size_t>(w);
                return core_.LineFromChar(pos);
            }
            case EM_GETLINE: {
                // The buffer's first WORD gives its size; the line is not ended.
                char* buf = reinterpret_cast<char*>(l);
                if (!buf) return 0;
                WORD size = static_cast<WORD>(static_cast<unsigned char>(buf[0]) |
                                              (static_cast<unsigned char>(buf[1]) << 8));
                std::string line = core_.Line(core_.multiline ? static_cast<int>(w) : 0);
                std::size_t n = std::min<std::size_t>(line.size(), size);
                line.copy(buf, n);
                return static_cast<LRESULT>(n);
            }
            case EM_REPLACESEL: {
                const char* t = reinterpret_cast<const char*>(l);
                if (core_.ReplaceSel(t ? t : "")) Changed(h);
                PlaceCaret(h);
                return 0;
            }
            case EM_LIMITTEXT:
                core_.SetLimit(static_cast<std::size_t>(w));
                return 0;
            case EM_GETLIMITTEXT:
                return static_cast<LRESULT>(core_.Limit());
            case EM_SETREADONLY: {
                core_.readOnly = w != 0;
                DWORD style = StyleOf(h);
                SetWindowLong(
                    h, GWL_STYLE,
                    static_cast<LONG_PTR>(w ? (style | ES_READONLY) : (style & ~ES_READONLY)));
                return TRUE;
            }
            case EM_CANUNDO:
            case EM_UNDO:
            case EM_EMPTYUNDOBUFFER:
                return FALSE;
            case WM_KEYDOWN: {
                EditCore::Result r =
                    core_.Key(static_cast<BYTE>(w), KeyHeld(VK_SHIFT), KeyHeld(VK_CONTROL));
                if (r.refused) MessageBeep(0);
                if (r.changed) Changed(h);
                if (r.handled) Scroll(h);
                return 0;
            }
            case WM_CHAR: {
                EditCore::Result r = core_.Char(static_cast<unsigned>(w));
                if (r.full) NotifyParent(h, EN_MAXTEXT);
                if (r.refused) MessageBeep(0);
                if (r.changed) Changed(h);
                if (r.handled) Scroll(h);
                return 0;
            }
            case WM_SETFOCUS:
                CreateCaret(h, nullptr, 1, kLineHeight);
                PlaceCaret(h);
                ShowCaret(h);
                NotifyParent(h, EN_SETFOCUS);
                return 0;
            case WM_KILLFOCUS:
                DestroyCaret();
                NotifyParent(h, EN_KILLFOCUS);
                return 0;
            case WM_LBUTTONDOWN: {
                SetFocus(h);
                LONG x = static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(l)));
                LONG y = static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(l)));
                const RECT area = TextArea(h);
                x -= area.left;
                y -= area.top;
                std::size_t line =
                    core_.multiline
                        ? core_.first + static_cast<std::size_t>(std::max<LONG>(0, y) / kLineHeight)
                        : 0;
                int lineNo = std::min(static_cast<int>(line), core_.LineCount() - 1);
                std::size_t start = core_.LineIndex(lineNo);
                std::size_t column = (core_.multiline ? 0 : core_.first) +
                                     static_cast<std::size_t>(std::max<LONG>(0, x) / kCharWidth);
                std::size_t at = start + std::min(column, core_.LineLength(lineNo));
                core_.SetSel(static_cast<long>(at), static_cast<long>(at));
                PlaceCaret(h);
                return 0;
            }
            default:
                return DefWindowProc(h, msg, w, l);
        }
    }

  private:
    void Store(HWND h) { SetRecordText(h, core_.Text()); }
    void Changed(HWND h) {
        modified_ = true;
        Store(h);
        NotifyParent(h, EN_UPDATE);
        NotifyParent(h, EN_CHANGE);
    }
    void Paint(HWND h, HDC dc, const RECT& all) override {
        bool enabled = IsWindowEnabled(h) != FALSE;
        Fill(dc, all, enabled && !core_.readOnly ? COLOR_WINDOW : COLOR_BTNFACE);
        if (HasStyle(h, WS_BORDER)) Frame(dc, all, COLOR_BTNSHADOW);
        bool showSelection = GetFocus() == h || HasStyle(h, ES_NOHIDESEL);
        PaintEditText(dc, core_, TextArea(h), showSelection, HasStyle(h, ES_PASSWORD),
                      enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    }
    // Where the text lies: inside the border with a margin, so that the
    // caret at the start is not lost on the frame; a single line in the
    // middle of the field's height.
    RECT TextArea(HWND h) const {
        RECT r{};
        GetClientRect(h, &r);
        if (!HasStyle(h, WS_BORDER)) return r;
        r.left += 2;
        r.right = std::max(r.left, r.right - 2);
        r.top += core_.multiline ? 1 : std::max<LONG>(1, (r.bottom - kLineHeight) / 2);
        return r;
    }
    void Scroll(HWND h) {
        const RECT r = TextArea(h);
        core_.ScrollCaret(std::max<LONG>(1, (r.right - r.left) / kCharWidth) - 1,
                          std::max<LONG>(1, (r.bottom - r.top) / kLineHeight));
        PlaceCaret(h);
    }
    void PlaceCaret(HWND h) {
        if (GetFocus() != h) return;
        std::size_t caret = core_.Caret();
        int line = core_.LineFromChar(caret);
        std::size_t column = caret - core_.LineIndex(line);
        const RECT area = TextArea(h);
        if (core_.multiline) {
            SetCaretPos(area.left + static_cast<int>(column) * kCharWidth,
                        area.top + (line - static_cast<int>(core_.first)) * kLineHeight);
        } else {
            SetCaretPos(
                area.left + static_cast<int>(caret - std::min(caret, core_.first)) * kCharWidth,
                area.top);
        }
    }

    EditCore core_;
    bool init_ = false;
    bool modified_ = false;
};

}  // namespace

WindowProc EditProc() { return Bind<Edit>(); }

}  // namespace plat::ctl::internal
