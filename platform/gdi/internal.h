// State shared by the parts of the drawing module: objects, DCs, the images
// of the windows, and the fonts. Not for use outside platform/gdi.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

namespace plat::gdi_internal {

using plat::gdi::DrawOp;

// 0x00RRGGBB from COLORREF and back.
constexpr std::uint32_t Px(COLORREF c) {
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}
constexpr COLORREF Ref(std::uint32_t p) {
    return RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
}

// An image with the record of what was drawn into it.
struct Surface {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> px;
    std::vector<DrawOp> ops;
    void Resize(int w, int h, std::uint32_t fill);
};

struct Object {
    enum class Kind { Font, Pen, Brush, Bitmap, Region };
    Kind kind = Kind::Brush;
    bool stock = false;
    LOGFONT font;
    int penStyle = PS_SOLID;
    int penWidth = 1;
    COLORREF color = 0;
    bool null = false;  // the null pen or brush
    std::shared_ptr<Surface> bitmap;
    RECT box;           // Region: its bounding rectangle
    int cornerW = 0;    // Region: the corner ellipse (0: a plain rectangle)
    int cornerH = 0;
};

// Whether the pixel (x, y) lies inside a region object.
bool InRegion(const Object& region, int x, int y);

struct Dc {
    enum class Kind { Window, Paint, Memory, Screen, Printer };
    Kind kind = Kind::Window;
    HWND hwnd = nullptr;
    std::string device;  // Printer: the printer's name
    int dpi = 96;        // Printer: the page's dots per inch
    std::shared_ptr<Surface> target;
    RECT clip;  // in the target's coordinates
    std::shared_ptr<Object> font, pen, brush, bitmap;
    COLORREF text = RGB(0, 0, 0);
    COLORREF back = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    POINT pos;
};

struct State {
    std::recursive_mutex mu;
    std::uintptr_t lastHandle = 0x40000;
    std::map<std::uintptr_t, std::shared_ptr<Object>> objects;
    std::map<std::uintptr_t, std::unique_ptr<Dc>> dcs;
    std::map<HWND, std::shared_ptr<Surface>> windows;
    std::map<HWND, COLORREF> backgrounds;
    std::map<HWND, std::shared_ptr<Object>> shapes;  // window regions
};

State& St();

// Fonts: the face a LOGFONT resolves to, at its pixel size.
struct FontMetrics {
    int height = 0;  // cell: ascent + descent
    int ascent = 0;
    int descent = 0;
    int em = 0;
    int half = 0;  // advance of a half-width character
    int full = 0;  // advance of a full-width character
};
FontMetrics Metrics(const LOGFONT& lf);
// The advance of one character.
int Advance(const LOGFONT& lf, char32_t u);
// Draws one character with its cell's top-left at (x, y), clipped.
void DrawGlyph(Surface& s, const RECT& clip, const LOGFONT& lf, char32_t u, int x, int y,
               COLORREF color);
// The characters of a text: each one's Unicode value, its offset in the text
// (bytes of Shift-JIS, or UTF-16 units) and its length there.
struct TextChar {
    char32_t u;
    int offset;
    int units;
};
std::vector<TextChar> SplitSjis(const char* text, int length);
std::vector<TextChar> SplitWide(const char16_t* text, int length);

// Menus: a popup window of the menu loop painted as its menu stands now,
// and a window's menu bar laid into `out` with the window's corner at
// (ox, oy), within `clip`.
void PaintMenuWindow(HWND hwnd);
void DrawMenuBand(plat::gdi::Image& out, HWND hwnd, int ox, int oy, const RECT& clip);
// The caption band of a popup with a caption: its title on the caption's
// colour, active or not.
void DrawCaptionBand(plat::gdi::Image& out, HWND hwnd, int ox, int oy, const RECT& clip);

// Pixels.
void FillPx(Surface& s, const RECT& clip, RECT r, std::uint32_t color);
void InvertPx(Surface& s, const RECT& clip, RECT r);

}  // namespace plat::gdi_internal
