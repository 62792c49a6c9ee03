// Drawing: device contexts over off-screen 32-bit images, with pens, brushes,
// fonts by name and size (glyphs and metrics from the real font files), text
// in Shift-JIS, bitmaps and BitBlt, painting through WM_PAINT, and the image
// of a window as a person would see it.
//
// Every window has its own image of its client area; a window's DC (GetDC,
// BeginPaint) draws into it, and RenderWindow lays the images of a top-level
// window and its visible children over each other, children on top, with the
// caret, the menu bar and the open menus. Everything drawn is also recorded
// (text runs with font and colours, fills, lines, rectangles, blits) so that
// tests can read back what a window shows without looking at pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/win.h"

struct GdiDcTag;
using HDC = GdiDcTag*;
struct GdiFontTag;
using HFONT = GdiFontTag*;
struct GdiPenTag;
using HPEN = GdiPenTag*;
struct GdiBrushTag;
using HBRUSH = GdiBrushTag*;
struct GdiBitmapTag;
using HBITMAP = GdiBitmapTag*;
struct GdiRegionTag;
using HRGN = GdiRegionTag*;
using HGDIOBJ = void*;

// 0x00BBGGRR.
using COLORREF = DWORD;
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
           (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};

constexpr int LF_FACESIZE = 32;

struct LOGFONT {
    LONG lfHeight = 0;  // < 0: character height in pixels; > 0: cell height
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char lfFaceName[LF_FACESIZE] = {};  // Shift-JIS
};

struct TEXTMETRIC {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;  // a half-width character
    LONG tmMaxCharWidth = 0;  // a full-width character
    LONG tmWeight = 0;
    LONG tmOverhang = 0;
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
    BYTE tmPitchAndFamily = 0;
    BYTE tmCharSet = 0;
};

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE;
    RECT rcPaint;
};

// Font weights, character sets, pitch and family.
constexpr int FW_DONTCARE = 0;
constexpr int FW_THIN = 100;
constexpr int FW_LIGHT = 300;
constexpr int FW_NORMAL = 400;
constexpr int FW_MEDIUM = 500;
constexpr int FW_SEMIBOLD = 600;
constexpr int FW_BOLD = 700;
constexpr int FW_HEAVY = 900;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SYMBOL_CHARSET = 2;
constexpr BYTE SHIFTJIS_CHARSET = 128;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_NULL = 5;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;

// System colours.
constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_INACTIVECAPTION = 3;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;
constexpr int COLOR_3DFACE = COLOR_BTNFACE;
constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
constexpr int COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT;

// DrawText formats.
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_EXPANDTABS = 0x0040;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;

// ExtTextOut options.
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

// BitBlt raster operations.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// Objects.
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                 DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                 DWORD outPrecision, DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily,
                 const char* faceName);
HFONT CreateFontIndirect(const LOGFONT* logFont);
HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
HGDIOBJ GetStockObject(int index);
// Selecting gives back the object of the same kind that was selected. A
// bitmap can only go into a memory DC.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
// Stock objects are never deleted; an object still selected into a DC stays
// usable there until it is replaced.
BOOL DeleteObject(HGDIOBJ object);
// The LOGFONT of a font (size of LOGFONT), or the size of a bitmap as
// {width, height} in a SIZE.
int GetObject(HGDIOBJ object, int size, void* buffer);
COLORREF GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);

// Device contexts. GetDC(nullptr) gives a DC on no window, for measuring.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
// A device context for one ink printer's page: portrait or landscape
// (orientation 1 or 2) on paper 9 (A4), 72 dots to the inch, drawn on as a
// memory DC is until the print job takes the page. Null for an empty
// printer name, another paper or orientation. Whether the printer exists is
// the caller's to ask the print service.
HDC CreatePrinterDC(const char* device, int orientation, int paper);
// What GetDeviceCaps tells: the page's width and height in dots, and its
// dots per inch across and down (96 for screen and window DCs).
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
int GetDeviceCaps(HDC hdc, int index);
// Takes the window's invalid area (validating it), erases it unless
// WM_ERASEBKGND answers nonzero, and gives a DC clipped to it.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
HWND WindowFromDC(HDC hdc);

COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);

// Text: Shift-JIS bytes, drawn with the cell's top-left corner at (x, y).
BOOL TextOut(HDC hdc, int x, int y, const char* text, int length);
// `dx`, when given, holds the advance after each byte (a double-byte
// character moves by the sum of its two entries).
BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, const char* text,
                UINT length, const int* dx);
// `length` -1: up to the terminating zero. Returns the height of the text.
int DrawText(HDC hdc, const char* text, int length, RECT* rect, UINT format);
BOOL GetTextExtentPoint32(HDC hdc, const char* text, int length, SIZE* size);
// The same for UTF-16 text: the characters Shift-JIS has no code for, such
// as the braille patterns U+2800 + dots.
BOOL TextOutW(HDC hdc, int x, int y, const char16_t* text, int length);
BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, const char16_t* text,
                 UINT length, const int* dx);
BOOL GetTextExtentPoint32W(HDC hdc, const char16_t* text, int length, SIZE* size);
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* metrics);

// Regions: rectangles, with corners rounded by an ellipse of width x height.
// Deleted with DeleteObject, unless given to a window.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush);
// The one-pixel edge of the region inside it.
BOOL FrameRgn(HDC hdc, HRGN region, HBRUSH brush);
// The window shows only what lies inside the region (in its own
// coordinates), its children too; the window owns the region from then on.
// Null gives it its whole rectangle back.
int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw);

// Lines and shapes (right and bottom edges excluded, as everywhere).
BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous);
BOOL LineTo(HDC hdc, int x, int y);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC hdc, const RECT* rect);
BOOL SetPixel(HDC hdc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC hdc, int x, int y);
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY,
            DWORD rop);

namespace plat::gdi {

// An image: 0x00RRGGBB pixels, row by row.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    COLORREF ColorAt(int x, int y) const;
};

// One recorded drawing operation, in the client coordinates of the DC.
struct DrawOp {
    enum class Kind { Text, Fill, Frame, Invert, Line, Rectangle, Pixel, Blit };
    Kind kind = Kind::Text;
    RECT rect;          // the area touched (Text: the text's cell box)
    POINT from, to;     // Line
    std::string text;   // Text: Shift-JIS, without the '&' marks of DrawText
    std::u16string wide;  // Text drawn as UTF-16 (its Shift-JIS form, if any, in `text`)
    int underline = -1;  // Text: byte offset of the character marked with '&'
    std::string face;   // Text: the face name asked for
    int height = 0;     // Text: the font's cell height in pixels
    int weight = 0;
    bool italic = false;
    COLORREF color = 0;     // text colour, brush colour, pen colour
    COLORREF back = 0;      // background colour
    bool opaque = false;    // Text: the background was filled
    int penStyle = PS_SOLID;
    int penWidth = 1;
    bool hollow = false;    // Rectangle, Fill: drawn with the null brush
    DWORD rop = 0;          // Blit: the raster operation
};

// What was drawn into a window since its last full repaint (a paint whose
// area is the whole client area starts the list afresh), or into the bitmap
// selected in a memory DC. A BitBlt from a memory DC carries the source's
// text runs over to the destination, moved to where they land.
std::vector<DrawOp> Drawn(HWND hwnd);
std::vector<DrawOp> Drawn(HDC hdc);
void ForgetDrawn(HWND hwnd);
// The texts of the recorded text runs in drawing order, of the window and
// (with `children`) its visible descendants.
std::vector<std::string> DrawnTexts(HWND hwnd, bool children = true);
// The printer a printer DC was made for; empty for any other DC.
std::string PrinterOf(HDC hdc);

// The brush a window's background is erased with (default: COLOR_WINDOW).
void SetWindowBackground(HWND hwnd, HBRUSH brush);

// The window's own client image as painted so far.
Image WindowImage(HWND hwnd);
// A top-level window with its visible children over it and the caret.
// The image covers the whole window: its menu bar along the top, when it
// has one, and its client area below.
Image RenderWindow(HWND hwnd);
// The same with the visible top-level windows it owns (dialogs, the popups
// of an open menu) laid over it at their places.
Image RenderWithPopups(HWND hwnd);
// The image of a memory DC's bitmap.
Image DcImage(HDC hdc);

// Writes the image as a PNG file; false (with the reason in `error`) when it
// cannot be written.
bool SavePng(const Image& image, const std::string& path, std::string* error = nullptr);

// The font file a face name resolves to (empty when none is installed).
std::string FontFileFor(const std::string& face);

}  // namespace plat::gdi
