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

// The keys an edit field answers. Shift extends the selection with every
// move; a row with kCtrlHeld serves only while Ctrl is down, so it stands
// before the row for the same key without it.
const EditCore::KeyBinding EditCore::kKeyBindings[] = {
    {VK_LEFT, 0, &EditCore::CharLeft},
    {VK_RIGHT, 0, &EditCore::CharRight},
    {VK_HOME, kCtrlHeld, &EditCore::ToTextStart},
    {VK_HOME, 0, &EditCore::ToLineStart},
    {VK_END, kCtrlHeld, &EditCore::ToTextEnd},
    {VK_END, 0, &EditCore::ToLineEnd},
    {VK_UP, 0, &EditCore::LineUp},
    {VK_DOWN, 0, &EditCore::LineDown},
    {VK_DELETE, 0, &EditCore::DeleteNext},
};

EditCore::Result EditCore::Key(BYTE vk, bool shift, bool ctrl) {
    const unsigned held = ctrl ? kCtrlHeld : 0;
    Result r;
    for (const KeyBinding& b : kKeyBindings) {
        if (b.key != vk || (held & b.state) != b.state) continue;
        r.handled = true;
        (this->*b.function)(shift, r);
        break;
    }
    return r;
}

// A line break (CR LF) is passed over whole.
void EditCore::CharLeft(bool extend, Result&) {
    if (!extend && Start() != End())
        MoveCaret(Start(), false);
    else if (caret_ > 0 && multiline && text_[caret_ - 1] == '\n')
        MoveCaret(caret_ - 2, extend);
    else
        MoveCaret(PrevChar(text_, caret_), extend);
}

void EditCore::CharRight(bool extend, Result&) {
    if (!extend && Start() != End())
        MoveCaret(End(), false);
    else if (multiline && caret_ < text_.size() && text_[caret_] == '\r')
        MoveCaret(caret_ + 2, extend);
    else
        MoveCaret(NextChar(text_, caret_), extend);
}

void EditCore::ToTextStart(bool extend, Result&) { MoveCaret(0, extend); }
void EditCore::ToLineStart(bool extend, Result&) { MoveCaret(LineStart(caret_), extend); }
void EditCore::ToTextEnd(bool extend, Result&) { MoveCaret(text_.size(), extend); }
void EditCore::ToLineEnd(bool extend, Result&) { MoveCaret(LineEnd(caret_), extend); }
void EditCore::LineUp(bool extend, Result& r) { MoveLines(-1, extend, r); }
void EditCore::LineDown(bool extend, Result& r) { MoveLines(+1, extend, r); }

// To the same column of the line above or below, or that line's end when it
// is shorter; a single line leaves the arrows to the dialog.
void EditCore::MoveLines(int step, bool extend, Result& r) {
    if (!multiline) {
        r.handled = false;
        return;
    }
    int target = LineFromChar(caret_) + step;
    if (target < 0 || target >= LineCount()) return;
    std::size_t column = caret_ - LineStart(caret_);
    std::size_t at = LineIndex(target);
    MoveCaret(at + std::min(column, LineLength(target)), extend);
}

// The selection, or else the character (or line break) after the caret.
void EditCore::DeleteNext(bool, Result& r) {
    if (readOnly) {
        r.refused = true;
        return;
    }
    if (Start() == End()) {
        if (caret_ >= text_.size()) return;
        std::size_t next =
            multiline && text_[caret_] == '\r' ? caret_ + 2 : NextChar(text_, caret_);
        anchor_ = std::min(next, text_.size());
    }
    r.changed = ReplaceSel("");
}

// The selection, or else the character (or line break) before the caret.
void EditCore::DeleteBack(Result& r) {
    r.handled = true;
    if (readOnly) {
        r.refused = true;
        return;
    }
    if (Start() == End()) {
        if (caret_ == 0) return;
        std::size_t prev = multiline && caret_ >= 2 && text_[caret_ - 1] == '\n'
                               ? caret_ - 2
                               : PrevChar(text_, caret_);
        anchor_ = prev;
    }
    r.changed = ReplaceSel("");
}

// Typed text in place of the selection, cut at the limit with a beep.
void EditCore::Type(const std::string& add, Result& r) {
    r.handled = true;
    if (readOnly) {
        r.refused = true;
        return;
    }
    bool cut = false;
    r.changed = ReplaceSel(add, &cut);
    r.full = cut;
    r.refused = cut;
}

EditCore::Result EditCore::Char(unsigned ch) {
    Result r;
    ch &= 0xFF;
    if (pendingLead_ >= 0) {
        std::string both{static_cast<char>(pendingLead_), static_cast<char>(ch)};
        pendingLead_ = -1;
        if (numbersOnly) {
            r.handled = true;
            r.refused = true;
            return r;
        }
        Type(both, r);
        return r;
    }
    if (ch == 8) {  // Backspace
        DeleteBack(r);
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
        // The first byte waits for the second.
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
    Type(add, r);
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
        if (!init_) Init(h);
        switch (msg) {
            case WM_CREATE:
                core_.SetText(plat::WindowText(h));
                return 0;
            case WM_GETDLGCODE:
                return DialogCode(h, reinterpret_cast<const MSG*>(l));
            case WM_SETTEXT:
                SetText(h, reinterpret_cast<const char*>(l));
                return TRUE;
            case EM_GETSEL:
                return GetSel(reinterpret_cast<DWORD*>(w), reinterpret_cast<DWORD*>(l));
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
                ScrollLines(static_cast<long>(l));
                return TRUE;
            case EM_GETMODIFY:
                return modified_ ? TRUE : FALSE;
            case EM_SETMODIFY:
                modified_ = w != 0;
                return 0;
            case EM_GETLINECOUNT:
                return core_.LineCount();
            case EM_LINEINDEX:
                return LineIndex(static_cast<int>(w));
            case EM_LINELENGTH:
                return LineLength(w);
            case EM_LINEFROMCHAR:
                return LineFromChar(w);
            case EM_GETLINE:
                return GetLine(static_cast<int>(w), reinterpret_cast<char*>(l));
            case EM_REPLACESEL:
                ReplaceSel(h, reinterpret_cast<const char*>(l));
                return 0;
            case EM_LIMITTEXT:
                core_.SetLimit(static_cast<std::size_t>(w));
                return 0;
            case EM_GETLIMITTEXT:
                return static_cast<LRESULT>(core_.Limit());
            case EM_SETREADONLY:
                SetReadOnly(h, w != 0);
                return TRUE;
            case EM_CANUNDO:
            case EM_UNDO:
            case EM_EMPTYUNDOBUFFER:
                return FALSE;
            case WM_KEYDOWN:
                KeyDown(h, static_cast<BYTE>(w));
                return 0;
            case WM_CHAR:
                Char(h, static_cast<unsigned>(w));
                return 0;
            case WM_SETFOCUS:
                GotFocus(h);
                return 0;
            case WM_KILLFOCUS:
                DestroyCaret();
                NotifyParent(h, EN_KILLFOCUS);
                return 0;
            case WM_LBUTTONDOWN:
                Click(h, l);
                return 0;
            default:
                return DefWindowProc(h, msg, w, l);
        }
    }

  private:
    // The field takes its kind from its style with the first message.
    void Init(HWND h) {
        init_ = true;
        DWORD style = StyleOf(h);
        core_.multiline = (style & ES_MULTILINE) != 0;
        core_.readOnly = (style & ES_READONLY) != 0;
        core_.numbersOnly = (style & ES_NUMBER) != 0;
        core_.letterCase = (style & ES_UPPERCASE) ? 1 : (style & ES_LOWERCASE) ? -1 : 0;
        core_.SetText(plat::WindowText(h));
    }

    // A multi-line field with ES_WANTRETURN keeps Enter from the dialog.
    LRESULT DialogCode(HWND h, const MSG* m) const {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        if (core_.multiline && m && m->message == WM_KEYDOWN && m->wParam == VK_RETURN &&
            HasStyle(h, ES_WANTRETURN))
            code |= DLGC_WANTALLKEYS;
        return code;
    }

    // A text set from outside is not a change by the user.
    void SetText(HWND h, const char* t) {
        core_.SetText(t ? t : "");
        modified_ = false;
        Store(h);
        NotifyParent(h, EN_UPDATE);
        NotifyParent(h, EN_CHANGE);
    }

    // Both ends in full through the pointers; packed into words, cut at
    // 0xFFFF, as the result.
    LRESULT GetSel(DWORD* start, DWORD* end) const {
        auto s = static_cast<DWORD>(core_.Start());
        auto e = static_cast<DWORD>(core_.End());
        if (start) *start = s;
        if (end) *end = e;
        return MAKELPARAM(static_cast<WORD>(std::min<DWORD>(s, 0xFFFF)),
                          static_cast<WORD>(std::min<DWORD>(e, 0xFFFF)));
    }

    void ScrollLines(long lines) {
        if (!core_.multiline) return;
        long f = static_cast<long>(core_.first) + lines;
        core_.first =
            static_cast<std::size_t>(std::clamp(f, 0L, static_cast<long>(core_.LineCount() - 1)));
    }

    // Line -1 is the caret's line.
    LRESULT LineIndex(int line) const {
        if (line == -1) line = core_.LineFromChar(core_.Caret());
        std::size_t at = core_.LineIndex(line);
        return at == std::string::npos ? -1 : static_cast<LRESULT>(at);
    }

    // The length of the line holding character `pos`.
    LRESULT LineLength(WPARAM pos) const {
        if (static_cast<int>(pos) == -1) return 0;
        return static_cast<LRESULT>(
            core_.LineLength(core_.LineFromChar(static_cast<std::size_t>(pos))));
    }

    // Character -1 is the selection's start.
    LRESULT LineFromChar(WPARAM pos) const {
        std::size_t at =
            static_cast<int>(pos) == -1 ? core_.Start() : static_cast<std::size_t>(pos);
        return core_.LineFromChar(at);
    }

    // The buffer's first WORD gives its size; the line is not ended.
    LRESULT GetLine(int line, char* buf) const {
        if (!buf) return 0;
        WORD size = static_cast<WORD>(static_cast<unsigned char>(buf[0]) |
                                      (static_cast<unsigned char>(buf[1]) << 8));
        std::string text = core_.Line(core_.multiline ? line : 0);
        std::size_t n = std::min<std::size_t>(text.size(), size);
        text.copy(buf, n);
        return static_cast<LRESULT>(n);
    }

    void ReplaceSel(HWND h, const char* t) {
        if (core_.ReplaceSel(t ? t : "")) Changed(h);
        PlaceCaret(h);
    }

    void SetReadOnly(HWND h, bool on) {
        core_.readOnly = on;
        DWORD style = StyleOf(h);
        SetWindowLong(h, GWL_STYLE,
                      static_cast<LONG_PTR>(on ? (style | ES_READONLY) : (style & ~ES_READONLY)));
    }

    void KeyDown(HWND h, BYTE vk) {
        EditCore::Result r = core_.Key(vk, KeyHeld(VK_SHIFT), KeyHeld(VK_CONTROL));
        if (r.refused) MessageBeep(0);
        if (r.changed) Changed(h);
        if (r.handled) Scroll(h);
    }

    void Char(HWND h, unsigned ch) {
        EditCore::Result r = core_.Char(ch);
        if (r.full) NotifyParent(h, EN_MAXTEXT);
        if (r.refused) MessageBeep(0);
        if (r.changed) Changed(h);
        if (r.handled) Scroll(h);
    }

    void GotFocus(HWND h) {
        CreateCaret(h, nullptr, 1, kLineHeight);
        PlaceCaret(h);
        ShowCaret(h);
        NotifyParent(h, EN_SETFOCUS);
    }

    // A press puts the caret at the character under the pointer, or at the
    // end of a line the pointer is past.
    void Click(HWND h, LPARAM l) {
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
    }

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
