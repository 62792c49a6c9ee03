#include "editor/dialogs/braille_field.h"

#include <algorithm>

#include "editor/app/tav_app.h"
#include "platform/afx/dc.h"
#include "platform/win/win.h"

namespace {

bool IsPlaceholder(const std::string& s, std::size_t i) {
    return i + 1 < s.size() && static_cast<BYTE>(s[i]) == 0x81 && static_cast<BYTE>(s[i + 1]) == 0x7F;
}

}  // namespace

int BrailleFieldKey(const MSG& msg, BrailleField& field) {
    const UINT key = static_cast<UINT>(msg.wParam);
    std::string& text = *field.text;
    int& caret = *field.caret;
    switch (msg.message) {
    case WM_KEYDOWN:
        if (key == VK_RETURN || key == VK_ESCAPE) return 0;
        return theApp.OnDialogKeyDown(key, msg.lParam, text, caret, 1);
    case WM_KEYUP:
        if (key == VK_RETURN || key == VK_ESCAPE) return 0;
        return theApp.OnDialogKeyUp(key, msg.lParam, text, caret, 1);
    case WM_CHAR:
        if (key == 13 || key == 27) return 0;
        return theApp.OnDialogChar(key, text, caret, 1, 0);
    case WM_SYSKEYDOWN:
        if (key == VK_MENU) return 0;
        return theApp.OnDialogKeyDown(key, msg.lParam, text, caret, 1);
    case WM_SYSKEYUP:
        if (key == VK_MENU) return 0;
        return theApp.OnDialogKeyUp(key, msg.lParam, text, caret, 1);
    default: return 0;
    }
}

void DrawFieldFrame(CDC& dc, const RECT& r) {
    dc.FillSolidRect(&r, RGB(255, 255, 255));
    auto line = [&dc](COLORREF color, int x0, int y0, int x1, int y1) {
        CPen pen(PS_SOLID, 1, color);
        CPen* old = dc.SelectObject(&pen);
        dc.MoveTo(x0, y0);
        dc.LineTo(x1, y1);
        dc.SelectObject(old);
    };
    line(RGB(0, 0, 0), r.left - 1, r.top - 1, r.right, r.top - 1);
    line(RGB(0, 0, 0), r.left - 1, r.top - 1, r.left - 1, r.bottom);
    line(RGB(128, 128, 128), r.left - 2, r.top - 2, r.right + 1, r.top - 2);
    line(RGB(128, 128, 128), r.left - 2, r.top - 2, r.left - 2, r.bottom + 1);
    line(RGB(255, 255, 255), r.left - 1, r.bottom + 1, r.right + 2, r.bottom + 1);
    line(RGB(255, 255, 255), r.right + 2, r.top, r.right + 2, r.bottom + 1);
}

int ScrolledFirstCell(const RECT& rect, int cellWidth, int caret, int firstCell) {
    const int w = std::max(cellWidth, 1);
    if (rect.left + w * caret >= rect.right - rect.left) {
        firstCell = std::max(firstCell, std::max(0, (2 * rect.left - rect.right + w * caret + 3) / w));
    }
    // The rule above can leave the caret's cell just past a field that
    // starts near the dialog's edge: keep it inside.
    const int visible = std::max(1, static_cast<int>((rect.right - rect.left) / w));
    if (caret - firstCell >= visible) firstCell = caret - visible + 1;
    if (firstCell > caret) firstCell = caret;
    return std::max(firstCell, 0);
}

int DrawBrailleField(CDC& dc, BrailleField& field, int cellWidth, int textDy, int glyphDy) {
    const RECT& r = field.rect;
    const std::string& text = *field.text;
    const int caret = std::clamp(*field.caret, 0, static_cast<int>(text.size()));
    *field.firstCell = ScrolledFirstCell(r, cellWidth, caret, std::min(*field.firstCell, static_cast<int>(text.size())));
    const int first = *field.firstCell;
    std::string shown;
    theApp.StrToDispStr(shown, text.c_str() + first);
    // The placeholders are measured and drawn as full-width blanks; the
    // braille glyphs go over them.
    std::string plain = shown;
    for (std::size_t i = 0; i + 1 < plain.size(); i += 2) {
        if (IsPlaceholder(plain, i)) plain[i + 1] = static_cast<char>(0x40);
    }
    // Only what fits in the field is drawn (every character of a display
    // string is two bytes).
    std::size_t fits = 0;
    for (std::size_t next = 2; next <= plain.size(); next += 2) {
        if (r.left + dc.GetTextExtent(plain.c_str(), static_cast<int>(next)).cx > r.right) break;
        fits = next;
    }
    dc.SetBkMode(TRANSPARENT);
    if (fits) dc.TextOut(r.left, r.top + textDy, plain.c_str(), static_cast<int>(fits));
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    for (std::size_t o = 0; o + 1 < fits; o += 2) {
        if (!IsPlaceholder(shown, o)) continue;
        const BYTE cell = static_cast<BYTE>(text[first + o / 2]);
        const char16_t glyph = static_cast<char16_t>(0x2800 + (cell & 0x3F));
        const int x = r.left + dc.GetTextExtent(plain.c_str(), static_cast<int>(o)).cx - tm.tmHeight / 8;
        ::TextOutW(dc.m_hDC, x, r.top + glyphDy, &glyph, 1);
    }
    return r.left + (caret - first) * cellWidth;
}
