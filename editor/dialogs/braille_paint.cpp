#include "editor/dialogs/braille_paint.h"

#include "editor/app/tav_app.h"

void DrawBrailleText(CDC& dc, int x, int y, const std::string& text, int glyphDx, int glyphDy) {
    std::string shown;
    theApp.StrToDispStr(shown, text.c_str());
    dc.TextOut(x, y, shown);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    const int height = tm.tmHeight > 0 ? tm.tmHeight : 12;
    CFont braille;
    braille.CreateFont(height, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "点字フォント");
    // Walk the text and its display string together: every lead byte of the
    // text (a cell code) became the two-byte placeholder.
    std::size_t at = 0;
    for (unsigned char c : text) {
        if (CTavApp::IsLeadByte(c)) {
            const int before = dc.GetTextExtent(shown.data(), static_cast<int>(at)).cx;
            char glyph[2] = {static_cast<char>(0x82), static_cast<char>(0xA0 + (c & 0x3F))};
            CFont* old = dc.SelectObject(&braille);
            dc.TextOut(x + before - height / 8 + glyphDx, y + glyphDy, glyph, 2);
            dc.SelectObject(old);
        }
        at += 2;  // every byte of the text is two bytes of the display string
    }
}

void DrawSunkenField(CDC& dc, const RECT& f) {
    dc.FillSolidRect(&f, RGB(255, 255, 255));
    dc.FillSolidRect(f.left - 1, f.top - 1, f.right - f.left + 1, 1, RGB(0, 0, 0));
    dc.FillSolidRect(f.left - 1, f.top - 1, 1, f.bottom - f.top + 1, RGB(0, 0, 0));
    dc.FillSolidRect(f.left - 3, f.top - 3, f.right - f.left + 3, 2, RGB(128, 128, 128));
    dc.FillSolidRect(f.left - 3, f.top - 3, 2, f.bottom - f.top + 3, RGB(128, 128, 128));
    dc.FillSolidRect(f.left - 3, f.bottom, f.right - f.left + 4, 1, RGB(255, 255, 255));
    dc.FillSolidRect(f.right, f.top - 3, 1, f.bottom - f.top + 4, RGB(255, 255, 255));
}
