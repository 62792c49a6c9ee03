// Objects, device contexts and the drawing operations.
#include <algorithm>
#include <cstring>

#include "platform/core/sjis.h"
#include "platform/gdi/internal.h"

using namespace plat::gdi_internal;

namespace plat::gdi_internal {

State& St() {
    // Never destroyed: windows may still paint while statics go away.
    static State* s = new State;
    return *s;
}

void Surface::Resize(int w, int h, std::uint32_t fill) {
    w = std::max(w, 0);
    h = std::max(h, 0);
    std::vector<std::uint32_t> n(static_cast<size_t>(w) * h, fill);
    for (int y = 0; y < std::min(h, height); ++y)
        for (int x = 0; x < std::min(w, width); ++x)
            n[static_cast<size_t>(y) * w + x] = px[static_cast<size_t>(y) * width + x];
    px.swap(n);
    width = w;
    height = h;
}

bool InRegion(const Object& region, int x, int y) {
    const RECT& b = region.box;
    if (x < b.left || x >= b.right || y < b.top || y >= b.bottom) return false;
    if (region.cornerW <= 0 || region.cornerH <= 0) return true;
    // In a corner square, the pixel's middle must lie within the corner's
    // ellipse.
    double a = region.cornerW / 2.0, e = region.cornerH / 2.0;
    double px = x + 0.5, py = y + 0.5;
    double cx = px < b.left + a ? b.left + a : px > b.right - a ? b.right - a : px;
    double cy = py < b.top + e ? b.top + e : py > b.bottom - e ? b.bottom - e : py;
    double dx = (px - cx) / a, dy = (py - cy) / e;
    return dx * dx + dy * dy <= 1.0;
}

void FillPx(Surface& s, const RECT& clip, RECT r, std::uint32_t color) {
    int l = std::max<int>({r.left, clip.left, 0});
    int t = std::max<int>({r.top, clip.top, 0});
    int rt = std::min<int>({r.right, clip.right, s.width});
    int b = std::min<int>({r.bottom, clip.bottom, s.height});
    // Wholly outside the clip or the image: nothing to touch.
    if (rt <= l || b <= t) return;
    for (int y = t; y < b; ++y)
        std::fill(s.px.begin() + static_cast<long>(y) * s.width + l,
                  s.px.begin() + static_cast<long>(y) * s.width + rt, color);
}

void InvertPx(Surface& s, const RECT& clip, RECT r) {
    int l = std::max<int>({r.left, clip.left, 0});
    int t = std::max<int>({r.top, clip.top, 0});
    int rt = std::min<int>({r.right, clip.right, s.width});
    int b = std::min<int>({r.bottom, clip.bottom, s.height});
    // Wholly outside the clip or the image: nothing to touch.
    if (rt <= l || b <= t) return;
    for (int y = t; y < b; ++y)
        for (int x = l; x < rt; ++x) s.px[static_cast<size_t>(y) * s.width + x] ^= 0xFFFFFF;
}

}  // namespace plat::gdi_internal

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

std::shared_ptr<Object> MakeStock(Object::Kind kind, COLORREF color, bool null) {
    auto o = std::make_shared<Object>();
    o->kind = kind;
    o->stock = true;
    o->color = color;
    o->null = null;
    return o;
}

std::shared_ptr<Object> MakeStockFont(const char* face, int height, bool fixed) {
    auto o = std::make_shared<Object>();
    o->kind = Object::Kind::Font;
    o->stock = true;
    o->font.lfHeight = -height;
    o->font.lfWeight = FW_NORMAL;
    o->font.lfCharSet = SHIFTJIS_CHARSET;
    o->font.lfPitchAndFamily = fixed ? FIXED_PITCH : VARIABLE_PITCH;
    std::strncpy(o->font.lfFaceName, face, LF_FACESIZE - 1);
    return o;
}

// Stock objects sit at handles 1..31, system colour brushes at 0x100 + index.
constexpr std::uintptr_t kStockBase = 0x1000;
constexpr std::uintptr_t kSysBrushBase = 0x1100;
constexpr int kSysColors = 31;

COLORREF SysColor(int index) {
    switch (index) {
    case COLOR_SCROLLBAR: return RGB(200, 200, 200);
    case COLOR_BACKGROUND: return RGB(0, 128, 128);
    case COLOR_ACTIVECAPTION: return RGB(0, 0, 128);
    case COLOR_INACTIVECAPTION: return RGB(128, 128, 128);
    case COLOR_MENU: return RGB(212, 208, 200);
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME: return RGB(0, 0, 0);
    case COLOR_MENUTEXT: return RGB(0, 0, 0);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_CAPTIONTEXT: return RGB(255, 255, 255);
    case COLOR_HIGHLIGHT: return RGB(10, 36, 106);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(212, 208, 200);
    case COLOR_BTNSHADOW: return RGB(128, 128, 128);
    case COLOR_GRAYTEXT: return RGB(128, 128, 128);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_INACTIVECAPTIONTEXT: return RGB(212, 208, 200);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW: return RGB(64, 64, 64);
    case COLOR_3DLIGHT: return RGB(212, 208, 200);
    case COLOR_INFOTEXT: return RGB(0, 0, 0);
    case COLOR_INFOBK: return RGB(255, 255, 225);
    default: return RGB(192, 192, 192);
    }
}

// "ＭＳ ゴシック", the face the programs' default text uses.
constexpr const char kDefaultFace[] = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";
constexpr const char kDefaultPFace[] = "\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";

void EnsureStock() {
    State& s = St();
    if (s.objects.count(kStockBase)) return;
    using K = Object::Kind;
    s.objects[kStockBase + WHITE_BRUSH] = MakeStock(K::Brush, RGB(255, 255, 255), false);
    s.objects[kStockBase + LTGRAY_BRUSH] = MakeStock(K::Brush, RGB(192, 192, 192), false);
    s.objects[kStockBase + GRAY_BRUSH] = MakeStock(K::Brush, RGB(128, 128, 128), false);
    s.objects[kStockBase + DKGRAY_BRUSH] = MakeStock(K::Brush, RGB(64, 64, 64), false);
    s.objects[kStockBase + BLACK_BRUSH] = MakeStock(K::Brush, RGB(0, 0, 0), false);
    s.objects[kStockBase + NULL_BRUSH] = MakeStock(K::Brush, 0, true);
    s.objects[kStockBase + WHITE_PEN] = MakeStock(K::Pen, RGB(255, 255, 255), false);
    s.objects[kStockBase + BLACK_PEN] = MakeStock(K::Pen, RGB(0, 0, 0), false);
    s.objects[kStockBase + NULL_PEN] = MakeStock(K::Pen, 0, true);
    s.objects[kStockBase + OEM_FIXED_FONT] = MakeStockFont(kDefaultFace, 12, true);
    s.objects[kStockBase + ANSI_FIXED_FONT] = MakeStockFont(kDefaultFace, 12, true);
    s.objects[kStockBase + ANSI_VAR_FONT] = MakeStockFont(kDefaultPFace, 12, false);
    s.objects[kStockBase + SYSTEM_FONT] = MakeStockFont(kDefaultFace, 16, true);
    s.objects[kStockBase + DEFAULT_GUI_FONT] = MakeStockFont(kDefaultPFace, 12, false);
    for (int i = 0; i < kSysColors; ++i)
        s.objects[kSysBrushBase + i] = MakeStock(K::Brush, SysColor(i), false);
}

std::shared_ptr<Object> Obj(HGDIOBJ h) {
    EnsureStock();
    auto it = St().objects.find(reinterpret_cast<std::uintptr_t>(h));
    return it == St().objects.end() ? nullptr : it->second;
}

std::shared_ptr<Object> Stock(int index) { return Obj(reinterpret_cast<HGDIOBJ>(kStockBase + index)); }

HGDIOBJ Add(std::shared_ptr<Object> o) {
    State& s = St();
    s.lastHandle += 4;
    s.objects[s.lastHandle] = std::move(o);
    return reinterpret_cast<HGDIOBJ>(s.lastHandle);
}

// The handle an object is known by (the last one, for an object no longer in
// the table, is lost: such an object is handed back as null).
HGDIOBJ HandleOf(const std::shared_ptr<Object>& o) {
    if (!o) return nullptr;
    for (auto& [h, obj] : St().objects)
        if (obj == o) return reinterpret_cast<HGDIOBJ>(h);
    return nullptr;
}

Dc* DcOf(HDC h) {
    auto it = St().dcs.find(reinterpret_cast<std::uintptr_t>(h));
    return it == St().dcs.end() ? nullptr : it->second.get();
}

HDC AddDc(std::unique_ptr<Dc> dc) {
    EnsureStock();
    dc->font = Stock(SYSTEM_FONT);
    dc->pen = Stock(BLACK_PEN);
    dc->brush = Stock(WHITE_BRUSH);
    State& s = St();
    s.lastHandle += 4;
    s.dcs[s.lastHandle] = std::move(dc);
    return reinterpret_cast<HDC>(s.lastHandle);
}

COLORREF BackgroundOf(HWND hwnd) {
    auto it = St().backgrounds.find(hwnd);
    return it == St().backgrounds.end() ? SysColor(COLOR_WINDOW) : it->second;
}

// The window's image at the size of its client area now.
std::shared_ptr<Surface> WindowSurface(HWND hwnd) {
    State& s = St();
    // Handles are never reused: images of windows that are gone can go.
    for (auto it = s.windows.begin(); it != s.windows.end();) {
        if (!IsWindow(it->first)) {
            s.backgrounds.erase(it->first);
            s.shapes.erase(it->first);
            it = s.windows.erase(it);
        } else {
            ++it;
        }
    }
    RECT rc;
    GetClientRect(hwnd, &rc);
    auto& surf = s.windows[hwnd];
    if (!surf) surf = std::make_shared<Surface>();
    if (surf->width != rc.right || surf->height != rc.bottom)
        surf->Resize(rc.right, rc.bottom, Px(BackgroundOf(hwnd)));
    return surf;
}

bool Covers(const DrawOp& op) {
    switch (op.kind) {
    case DrawOp::Kind::Fill:
    case DrawOp::Kind::Rectangle: return !op.hollow;
    case DrawOp::Kind::Text: return op.opaque;
    case DrawOp::Kind::Blit:
        return op.rop == SRCCOPY || op.rop == PATCOPY || op.rop == BLACKNESS ||
               op.rop == WHITENESS;
    default: return false;
    }
}

bool Inside(const RECT& in, const RECT& out) {
    return in.left >= out.left && in.top >= out.top && in.right <= out.right &&
           in.bottom <= out.bottom;
}

// The record keeps what can still be seen: an opaque operation drops the
// ones it paints over entirely, so a window drawn again and again through
// GetDC does not pile up records, and its texts read as they show.
void Record(Dc& dc, DrawOp op) {
    std::vector<DrawOp>& ops = dc.target->ops;
    if (Covers(op)) {
        RECT area;
        IntersectRect(&area, &op.rect, &dc.clip);
        ops.erase(std::remove_if(ops.begin(), ops.end(),
                                 [&](const DrawOp& old) {
                                     return !IsRectEmpty(&old.rect) && Inside(old.rect, area);
                                 }),
                  ops.end());
    }
    // A bound for drawing that never covers itself.
    constexpr size_t kMaxOps = 20000;
    if (ops.size() >= kMaxOps) ops.erase(ops.begin(), ops.begin() + kMaxOps / 2);
    ops.push_back(std::move(op));
}

int TextWidth(const LOGFONT& lf, const std::vector<TextChar>& chars) {
    int w = 0;
    for (const TextChar& c : chars) w += Advance(lf, c.u);
    return w;
}

int TextWidth(const LOGFONT& lf, const char* text, int length) {
    return TextWidth(lf, SplitSjis(text, length));
}

// Draws a run at (x, y) with per-unit advances when given; returns its width.
int DrawRun(Dc& dc, int x, int y, const std::vector<TextChar>& chars, const int* dx,
            int underline, const RECT& clip) {
    const LOGFONT& lf = dc.font->font;
    FontMetrics m = Metrics(lf);
    std::vector<int> adv;
    int width = 0;
    for (const TextChar& c : chars) {
        int a = 0;
        if (dx) {
            for (int i = 0; i < c.units; ++i) a += dx[c.offset + i];
        } else {
            a = Advance(lf, c.u);
        }
        adv.push_back(a);
        width += a;
    }
    Surface& s = *dc.target;
    if (dc.bkMode == OPAQUE)
        FillPx(s, clip, RECT{x, y, x + width, y + m.height}, Px(dc.back));
    int pen = x;
    int lineY = y + m.ascent + std::max(1, m.descent / 3);
    for (size_t i = 0; i < chars.size(); ++i) {
        DrawGlyph(s, clip, lf, chars[i].u, pen, y, dc.text);
        bool under = lf.lfUnderline || chars[i].offset == underline;
        if (under) FillPx(s, clip, RECT{pen, lineY, pen + adv[i], lineY + 1}, Px(dc.text));
        pen += adv[i];
    }
    if (lf.lfStrikeOut) {
        int sy = y + m.ascent * 2 / 3;
        FillPx(s, clip, RECT{x, sy, x + width, sy + 1}, Px(dc.text));
    }
    return width;
}

int DrawRun(Dc& dc, int x, int y, const char* text, int length, const int* dx, int underline,
            const RECT& clip) {
    return DrawRun(dc, x, y, SplitSjis(text, length), dx, underline, clip);
}

DrawOp TextOp(const Dc& dc, int x, int y, const char* text, int length, int width,
              int underline) {
    FontMetrics m = Metrics(dc.font->font);
    DrawOp op;
    op.kind = DrawOp::Kind::Text;
    op.rect = RECT{x, y, x + width, y + m.height};
    op.text.assign(text, static_cast<size_t>(std::max(length, 0)));
    op.underline = underline;
    op.face = dc.font->font.lfFaceName;
    op.height = m.height;
    op.weight = dc.font->font.lfWeight;
    op.italic = dc.font->font.lfItalic != 0;
    op.color = dc.text;
    op.back = dc.back;
    op.opaque = dc.bkMode == OPAQUE;
    return op;
}

bool PenOn(const Object& pen, int step) {
    switch (pen.penStyle) {
    case PS_DOT: return (step / 3) % 2 == 0;
    case PS_DASH: return step % 24 < 18;
    default: return true;
    }
}

// A line from `a` to `b`, the end point left out, with the pen's style.
void DrawLine(Dc& dc, POINT a, POINT b) {
    const Object& pen = *dc.pen;
    if (pen.null || pen.penStyle == PS_NULL) return;
    int w = std::max(1, pen.penWidth);
    int dxl = std::abs(b.x - a.x), dyl = -std::abs(b.y - a.y);
    int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int err = dxl + dyl;
    int x = a.x, y = a.y, step = 0;
    bool styled = pen.penStyle == PS_DOT || pen.penStyle == PS_DASH;
    while (!(x == b.x && y == b.y)) {
        bool on = PenOn(pen, step);
        if (on || (styled && dc.bkMode == OPAQUE)) {
            std::uint32_t c = Px(on ? pen.color : dc.back);
            FillPx(*dc.target, dc.clip, RECT{x - (w - 1) / 2, y - (w - 1) / 2, x + w / 2 + 1, y + w / 2 + 1}, c);
        }
        ++step;
        int e2 = 2 * err;
        if (e2 >= dyl) {
            err += dyl;
            x += sx;
        }
        if (e2 <= dxl) {
            err += dxl;
            y += sy;
        }
    }
}

RECT Clipped(const Dc& dc, const RECT& r) {
    RECT out;
    IntersectRect(&out, &r, &dc.clip);
    return out;
}

}  // namespace

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                 DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                 DWORD outPrecision, DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily,
                 const char* faceName) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic != 0);
    lf.lfUnderline = static_cast<BYTE>(underline != 0);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    if (faceName) std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

HFONT CreateFontIndirect(const LOGFONT* logFont) {
    if (!logFont) return nullptr;
    Lock lk(St().mu);
    auto o = std::make_shared<Object>();
    o->kind = Object::Kind::Font;
    o->font = *logFont;
    o->font.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(Add(std::move(o)));
}

HPEN CreatePen(int style, int width, COLORREF color) {
    Lock lk(St().mu);
    auto o = std::make_shared<Object>();
    o->kind = Object::Kind::Pen;
    o->penStyle = style;
    o->penWidth = std::max(1, width);
    o->color = color;
    o->null = style == PS_NULL;
    return static_cast<HPEN>(Add(std::move(o)));
}

HBRUSH CreateSolidBrush(COLORREF color) {
    Lock lk(St().mu);
    auto o = std::make_shared<Object>();
    o->kind = Object::Kind::Brush;
    o->color = color;
    return static_cast<HBRUSH>(Add(std::move(o)));
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
    if (width < 0 || height < 0 || static_cast<long long>(width) * height > (1LL << 26))
        return nullptr;
    Lock lk(St().mu);
    auto o = std::make_shared<Object>();
    o->kind = Object::Kind::Bitmap;
    o->bitmap = std::make_shared<Surface>();
    o->bitmap->Resize(width, height, 0);
    return static_cast<HBITMAP>(Add(std::move(o)));
}

HGDIOBJ GetStockObject(int index) {
    Lock lk(St().mu);
    EnsureStock();
    auto h = reinterpret_cast<HGDIOBJ>(kStockBase + index);
    return St().objects.count(kStockBase + index) ? h : nullptr;
}

COLORREF GetSysColor(int index) { return SysColor(index); }

HBRUSH GetSysColorBrush(int index) {
    if (index < 0 || index >= kSysColors) return nullptr;
    Lock lk(St().mu);
    EnsureStock();
    return reinterpret_cast<HBRUSH>(kSysBrushBase + index);
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    Lock lk(St().mu);
    Dc* dc = DcOf(hdc);
    auto o = Obj(object);
    if (!dc || !o) return nullptr;
    std::shared_ptr<Object>* slot = nullptr;
    switch (o->kind) {
    case Object::Kind::Font: slot = &dc->font; break;
    case Object::Kind::Pen: slot = &dc->pen; break;
    case Object::Kind::Brush: slot = &dc->brush; break;
    case Object::Kind::Bitmap:
        if (dc->kind != Dc::Kind::Memory) return nullptr;
        slot = &dc->bitmap;
        break;
    case Object::Kind::Region:
        return nullptr;
    }
    HGDIOBJ old = HandleOf(*slot);
    *slot = o;
    if (o->kind == Object::Kind::Bitmap) {
        dc->target = o->bitmap;
        dc->clip = RECT{0, 0, o->bitmap->width, o->bitmap->height};
    }
    return old;
}

BOOL DeleteObject(HGDIOBJ object) {
    Lock lk(St().mu);
    auto o = Obj(object);
    if (!o || o->stock) return FALSE;
    St().objects.erase(reinterpret_cast<std::uintptr_t>(object));
    return TRUE;
}

int GetObject(HGDIOBJ object, int size, void* buffer) {
    Lock lk(St().mu);
    auto o = Obj(object);
    if (!o) return 0;
    if (o->kind == Object::Kind::Font) {
        if (!buffer) return sizeof(LOGFONT);
        if (size < static_cast<int>(sizeof(LOGFONT))) return 0;
        std::memcpy(buffer, &o->font, sizeof(LOGFONT));
        return sizeof(LOGFONT);
    }
    if (o->kind == Object::Kind::Bitmap) {
        if (!buffer) return sizeof(SIZE);
        if (size < static_cast<int>(sizeof(SIZE))) return 0;
        SIZE sz{o->bitmap->width, o->bitmap->height};
        std::memcpy(buffer, &sz, sizeof(SIZE));
        return sizeof(SIZE);
    }
    return 0;
}

HDC GetDC(HWND hwnd) {
    Lock lk(St().mu);
    auto dc = std::make_unique<Dc>();
    if (!hwnd) {
        dc->kind = Dc::Kind::Screen;
        dc->target = std::make_shared<Surface>();
        dc->target->Resize(1, 1, 0xFFFFFF);
    } else {
        if (!IsWindow(hwnd)) return nullptr;
        dc->kind = Dc::Kind::Window;
        dc->hwnd = hwnd;
        dc->target = WindowSurface(hwnd);
    }
    dc->clip = RECT{0, 0, dc->target->width, dc->target->height};
    return AddDc(std::move(dc));
}

int ReleaseDC(HWND, HDC hdc) {
    Lock lk(St().mu);
    Dc* dc = DcOf(hdc);
    if (!dc || dc->kind == Dc::Kind::Memory) return 0;
    St().dcs.erase(reinterpret_cast<std::uintptr_t>(hdc));
    return 1;
}

HDC CreateCompatibleDC(HDC) {
    Lock lk(St().mu);
    auto dc = std::make_unique<Dc>();
    dc->kind = Dc::Kind::Memory;
    // A new memory DC holds a one-pixel bitmap until one is selected.
    dc->target = std::make_shared<Surface>();
    dc->target->Resize(1, 1, 0);
    dc->clip = RECT{0, 0, 1, 1};
    return AddDc(std::move(dc));
}

HDC CreatePrinterDC(const char* device, int orientation, int paper) {
    if (!device || !*device || paper != 9 || (orientation != 1 && orientation != 2)) return nullptr;
    constexpr int kDpi = 72;
    // A4 is 210 x 297 mm: 595 x 842 dots at 72 to the inch.
    const int shortSide = 595, longSide = 842;
    Lock lk(St().mu);
    auto dc = std::make_unique<Dc>();
    dc->kind = Dc::Kind::Printer;
    dc->device = device;
    dc->dpi = kDpi;
    dc->target = std::make_shared<Surface>();
    const int w = orientation == 1 ? shortSide : longSide, h = orientation == 1 ? longSide : shortSide;
    dc->target->Resize(w, h, 0xFFFFFF);
    dc->clip = RECT{0, 0, w, h};
    return AddDc(std::move(dc));
}

int GetDeviceCaps(HDC hdc, int index) {
    Lock lk(St().mu);
    Dc* dc = DcOf(hdc);
    if (!dc) return 0;
    const int dpi = dc->kind == Dc::Kind::Printer ? dc->dpi : 96;
    switch (index) {
    case HORZRES: return dc->target ? dc->target->width : 0;
    case VERTRES: return dc->target ? dc->target->height : 0;
    case LOGPIXELSX:
    case LOGPIXELSY: return dpi;
    default: return 0;
    }
}

BOOL DeleteDC(HDC hdc) {
    Lock lk(St().mu);
    if (!DcOf(hdc)) return FALSE;
    St().dcs.erase(reinterpret_cast<std::uintptr_t>(hdc));
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    RECT area;
    bool erase = false;
    if (!paint || !plat::TakeUpdate(hwnd, &area, &erase)) return nullptr;
    HDC hdc = nullptr;
    {
        Lock lk(St().mu);
        auto dc = std::make_unique<Dc>();
        dc->kind = Dc::Kind::Paint;
        dc->hwnd = hwnd;
        dc->target = WindowSurface(hwnd);
        dc->clip = area;
        if (area.left <= 0 && area.top <= 0 && area.right >= dc->target->width &&
            area.bottom >= dc->target->height)
            dc->target->ops.clear();
        hdc = AddDc(std::move(dc));
    }
    paint->hdc = hdc;
    paint->rcPaint = area;
    paint->fErase = FALSE;
    if (erase && !IsRectEmpty(&area) && SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) == 0) {
        // Nobody erased: the window's background brush does, as the default
        // handling would.
        Lock lk(St().mu);
        if (Dc* dc = DcOf(hdc)) FillPx(*dc->target, dc->clip, area, Px(BackgroundOf(hwnd)));
    }
    return hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
    if (!paint) return FALSE;
    return DeleteDC(paint->hdc);
}

HWND WindowFromDC(HDC hdc) {
    Lock lk(St().mu);
    Dc* dc = DcOf(hdc);
    return dc ? dc->hwnd : nullptr;
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
    Lock lk(St().mu);
    Dc* dc = DcOf(hdc);
    if (!dc) return CLR_INVALID;
    std::swap(dc->text, color);
    return color;
}

COLORREF GetTextColor(HDC hdc) {
    Lock lk(St().mu);
    Dc* dc = DcOf(hdc);
    return dc ? dc->text : CLR_INVALID;
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
    Lock lk(St().mu);
    Dc* dc = DcOf(hdc);
    if (!dc) return CLR_INVALID;
    std::swap(dc->back, color);
    return color;
}

COLORREF GetBkColor(HDC hdc) {
    Lock lk(St().mu);
    Dc* dc = DcOf(hdc);
    return dc ? dc->back : CLR_INVALID;
}

int SetBkMode(HDC hdc, int mode) {
    Lock lk(St().mu);
    Dc* dc = DcOf(hdc);
    if (!dc || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
    std::swap(dc->bkMode, mode);
    return mode;
}

int GetBkMode(HDC hdc) {
    Lock lk(St().mu);
    Dc* dc = DcOf(hdc);
    return dc ? dc->bkMode : 0;
}

BOOL TextOut(HDC hdc, int x, int y, const char* text, int length) {
    return ExtTextOut(hdc, x, y, 0, nullptr, text, static_cast<UINT>(std::max(length, 0)), nullptr);
}

namespace {

// ExtTextOut for either kind of text; `op` carries the text as recorded.
BOOL TextCall(HDC hdc, int x, int y, UINT options, const RECT* rect,
              const std::vector<TextChar>& chars, const int* dx, DrawOp op) {
    Dc* dc = DcOf(hdc);
    if (!dc) return FALSE;
    RECT clip = dc->clip;
    if (rect && (options & ETO_CLIPPED)) clip = Clipped(*dc, *rect);
    if (rect && (options & ETO_OPAQUE)) {
        FillPx(*dc->target, dc->clip, *rect, Px(dc->back));
        DrawOp fill;
        fill.kind = DrawOp::Kind::Fill;
        fill.rect = *rect;
        fill.color = dc->back;
        Record(*dc, fill);
    }
    int width = DrawRun(*dc, x, y, chars, dx, -1, clip);
    if (!chars.empty()) {
        op.rect.right = op.rect.left + width;
        Record(*dc, std::move(op));
    }
    return TRUE;
}

}  // namespace

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, const char* text,
                UINT length, const int* dx) {
    Lock lk(St().mu);
    Dc* dc = DcOf(hdc);
    if (!dc || (length > 0 && !text)) return FALSE;
    int len = static_cast<int>(length);
    DrawOp op = TextOp(*dc, x, y, text, len, 0, -1);
    return TextCall(hdc, x, y, options, rect, SplitSjis(text, len), dx, std::move(op));
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, const char16_t* text,
                 UINT length, const int* dx) {
    Lock lk(St().mu);
    Dc* dc = DcOf(hdc);
    if (!dc || (length > 0 && !text)) return FALSE;
    int len = static_cast<int>(length);
    std::u16string wide(text ? text : u"", static_cast<size_t>(len));
    DrawOp op = TextOp(*dc, x, y, "", 0, 0, -1);
    op.wide = wide;
    if (auto sjis = plat::Utf16ToCp932(wide)) op.text = *sjis;
    return TextCall(hdc, x, y, options, rect, SplitWide(text, len), dx, std::move(op));
}

BOOL TextOutW(HDC hdc, int x, int y, const char16_t* text, int length) {
    return ExtTextOutW(hdc, x, y, 0, nullptr, text, static_cast<UINT>(std::max(length, 0)),
                       nullptr);
}

BOOL GetTextExtentPoint32W(HDC hdc, const char16_t* text, int length, SIZE* size) {
    if (!size) return FALSE;
    Lock lk(St().mu);
    Dc* dc = DcOf(hdc);
    if (!dc) return FALSE;
    size->cx = TextWidth(dc->font->font, SplitWide(text, std::max(length, 0)));
    size->cy = Metrics(dc->font->font).height;
    return TRUE;
}

namespace {

struct Line {
    std::string text;
    int underline = -1;
};

// Takes the '&' marks out: "&&" is one '&', "&x" marks x.
std::string StripPrefix(const std::string& in, int* underline) {
    std::string out;
    *underline = -1;
    for (size_t i = 0; i < in.size(); ++i) {
        auto b = static_cast<unsigned char>(in[i]);
        if (plat::IsSjisLeadByte(b) && i + 1 < in.size()) {
            out += in.substr(i, 2);
            ++i;
            continue;
        }
        if (in[i] == '&' && i + 1 < in.size()) {
            ++i;
            if (in[i] != '&') *underline = static_cast<int>(out.size());
            auto c = static_cast<unsigned char>(in[i]);
            if (plat::IsSjisLeadByte(c) && i + 1 < in.size()) {
                out += in.substr(i, 2);
                ++i;
            } else {
                out += in[i];
            }
            continue;
        }
        out += in[i];
    }
    return out;
}

std::string ExpandTabs(const std::string& in) {
    std::string out;
    for (char c : in) {
        if (c == '\t') {
            do out += ' ';
            while (out.size() % 8 != 0);
        } else {
            out += c;
        }
    }
    return out;
}

// Breaks one paragraph into lines no wider than `width`: after the last
// blank that fits, else before the first character that does not.
void Wrap(const LOGFONT& lf, const std::string& para, int width, std::vector<std::string>* out) {
    auto chars = SplitSjis(para.data(), static_cast<int>(para.size()));
    size_t start = 0;  // index into chars
    while (start < chars.size()) {
        int w = 0;
        size_t i = start;
        size_t lastBlank = SIZE_MAX;
        for (; i < chars.size(); ++i) {
            int a = Advance(lf, chars[i].u);
            if (w + a > width && i > start) break;
            if (chars[i].u == U' ') lastBlank = i;
            w += a;
        }
        size_t end = i;
        size_t next = i;
        if (i < chars.size() && chars[i].u == U' ') {
            next = i + 1;
        } else if (i < chars.size() && lastBlank != SIZE_MAX && lastBlank > start) {
            end = lastBlank;
            next = lastBlank + 1;
        }
        int from = chars[start].offset;
        int to = end < chars.size() ? chars[end].offset : static_cast<int>(para.size());
        out->push_back(para.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
        start = next;
        while (start < chars.size() && chars[start].u == U' ' && start != i) ++start;
    }
    if (chars.empty()) out->push_back(std::string());
}

}  // namespace

int DrawText(HDC hdc, const char* text, int length, RECT* rect, UINT format) {
    if (!rect) return 0;
    Lock lk(St().mu);
    Dc* dc = DcOf(hdc);
    if (!dc) return 0;
    std::string all = text ? (length < 0 ? std::string(text) : std::string(text, static_cast<size_t>(length)))
                           : std::string();
    if (format & DT_EXPANDTABS) all = ExpandTabs(all);
    const LOGFONT& lf = dc->font->font;
    FontMetrics m = Metrics(lf);

    // Lines with their '&' marks taken out.
    std::vector<Line> lines;
    auto addLines = [&](const std::string& para) {
        int u = -1;
        std::string plain = (format & DT_NOPREFIX) ? para : StripPrefix(para, &u);
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
            std::vector<std::string> parts;
            Wrap(lf, plain, rect->right - rect->left, &parts);
            int at = 0;
            for (auto& p : parts) {
                Line l{p, -1};
                size_t pos = plain.find(p, static_cast<size_t>(at));
                if (u >= 0 && pos != std::string::npos && u >= static_cast<int>(pos) &&
                    u < static_cast<int>(pos + p.size()))
                    l.underline = u - static_cast<int>(pos);
                if (pos != std::string::npos) at = static_cast<int>(pos + p.size());
                lines.push_back(l);
            }
        } else {
            lines.push_back(Line{plain, u});
        }
    };
    if (format & DT_SINGLELINE) {
        std::string one;
        for (char c : all)
            if (c != '\r' && c != '\n') one += c;
        addLines(one);
    } else {
        size_t from = 0;
        while (true) {
            size_t nl = plat::SjisFind(all, '\n', from);
            if (nl == std::string::npos) {
                addLines(all.substr(from));
                break;
            }
            std::string para = all.substr(from, nl - from);
            if (!para.empty() && para.back() == '\r') para.pop_back();
            addLines(para);
            from = nl + 1;
        }
    }

    int height = m.height * static_cast<int>(lines.size());
    int widest = 0;
    std::vector<int> widths;
    for (auto& l : lines) {
        widths.push_back(TextWidth(lf, l.text.data(), static_cast<int>(l.text.size())));
        widest = std::max(widest, widths.back());
    }
    if (format & DT_CALCRECT) {
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }
    int y = rect->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) y = rect->top + (rect->bottom - rect->top - m.height) / 2;
        else if (format & DT_BOTTOM) y = rect->bottom - m.height;
    }
    RECT clip = (format & DT_NOCLIP) ? dc->clip : Clipped(*dc, *rect);
    for (size_t i = 0; i < lines.size(); ++i) {
        int x = rect->left;
        if (format & DT_CENTER) x = rect->left + (rect->right - rect->left - widths[i]) / 2;
        else if (format & DT_RIGHT) x = rect->right - widths[i];
        const Line& l = lines[i];
        int n = static_cast<int>(l.text.size());
        DrawRun(*dc, x, y, l.text.data(), n, nullptr, l.underline, clip);
        if (n > 0) Record(*dc, TextOp(*dc, x, y, l.text.data(), n, widths[i], l.underline));
        y += m.height;
    }
    return height;
}

BOOL GetTextExtentPoint32(HDC hdc, const char* text, int length, SIZE* size) {
    if (!size) return FALSE;
    Lock lk(St().mu);
    Dc* dc = DcOf(hdc);
    if (!dc) return FALSE;
    size->cx = TextWidth(dc->font->font, text, std::max(length, 0));
    size->cy = Metrics(dc->font->font).height;
    return TRUE;
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm) {
    if (!tm) return FALSE;
    Lock lk(St().mu);
    Dc* dc = DcOf(hdc);
    if (!dc) return FALSE;
    const LOGFONT& lf = dc->font->font;
    FontMetrics m = Metrics(lf);
    *tm = TEXTMETRIC{};
    tm->tmHeight = m.height;
    tm->tmAscent = m.ascent;
    tm->tmDescent = m.descent;
    tm->tmInternalLeading = std::max(0, m.height - m.em);
    tm->tmAveCharWidth = m.half;
    tm->tmMaxCharWidth = m.full;
    tm->tmWeight = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
    tm->tmItalic = lf.lfItalic;
    tm->tmUnderlined = lf.lfUnderline;
    tm->tmStruckOut = lf.lfStrikeOut;
    tm->tmPitchAndFamily = lf.lfPitchAndFamily;
    tm->tmCharSet = SHIFTJIS_CHARSET;
    return TRUE;
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous) {
    Lock lk(St().mu);
    Dc* dc = DcOf(hdc);
    if (!dc) return FALSE;
    if (previous) *previous = dc->pos;
    dc->pos = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
    Lock lk(St().mu);
    Dc* dc = DcOf(hdc);
    if (!dc) return FALSE;
    POINT to{x, y};
    DrawLine(*dc, dc->pos, to);
    DrawOp op;
    op.kind = DrawOp::Kind::Line;
    op.from = dc->pos;
    op.to = to;
    op.rect = RECT{std::min(dc->pos.x, to.x), std::min(dc->pos.y, to.y),
                   std::max(dc->pos.x, to.x) + 1, std::max(dc->pos.y, to.y) + 1};
    op.color = dc->pen->color;
    op.penStyle = dc->pen->null ? PS_NULL : dc->pen->penStyle;
    op.penWidth = dc->pen->penWidth;
    op.back = dc->back;
    Record(*dc, op);
    dc->pos = to;
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    Lock lk(St().mu);
    Dc* dc = DcOf(hdc);
    if (!dc) return FALSE;
    RECT r{left, top, right, bottom};
    bool pen = !dc->pen->null && dc->pen->penStyle != PS_NULL;
    if (!dc->brush->null) {
        RECT inner = r;
        if (pen) InflateRect(&inner, -1, -1);
        FillPx(*dc->target, dc->clip, inner, Px(dc->brush->color));
    }
    if (pen && right > left && bottom > top) {
        POINT save = dc->pos;
        DrawLine(*dc, POINT{left, top}, POINT{right - 1, top});
        DrawLine(*dc, POINT{right - 1, top}, POINT{right - 1, bottom - 1});
        DrawLine(*dc, POINT{right - 1, bottom - 1}, POINT{left, bottom - 1});
        DrawLine(*dc, POINT{left, bottom - 1}, POINT{left, top});
        dc->pos = save;
    }
    DrawOp op;
    op.kind = DrawOp::Kind::Rectangle;
    op.rect = r;
    op.color = dc->pen->color;
    op.penStyle = pen ? dc->pen->penStyle : PS_NULL;
    op.penWidth = dc->pen->penWidth;
    op.back = dc->brush->color;
    op.hollow = dc->brush->null;
    Record(*dc, op);
    return TRUE;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    if (!rect) return 0;
    Lock lk(St().mu);
    Dc* dc = DcOf(hdc);
    auto b = Obj(brush);
    if (!dc || !b || b->kind != Object::Kind::Brush) return 0;
    if (!b->null) FillPx(*dc->target, dc->clip, *rect, Px(b->color));
    DrawOp op;
    op.kind = DrawOp::Kind::Fill;
    op.rect = *rect;
    op.color = b->color;
    op.hollow = b->null;
    Record(*dc, op);
    return 1;
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    return CreateRoundRectRgn(left, top, right, bottom, 0, 0);
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height) {
    Lock lk(St().mu);
    auto o = std::make_shared<Object>();
    o->kind = Object::Kind::Region;
    o->box = RECT{left, top, std::max(left, right), std::max(top, bottom)};
    o->cornerW = std::clamp(width, 0, o->box.right - o->box.left);
    o->cornerH = std::clamp(height, 0, o->box.bottom - o->box.top);
    return reinterpret_cast<HRGN>(Add(std::move(o)));
}

BOOL PtInRegion(HRGN region, int x, int y) {
    Lock lk(St().mu);
    auto r = Obj(region);
    return r && r->kind == Object::Kind::Region && InRegion(*r, x, y) ? TRUE : FALSE;
}

namespace {

// Paints the pixels of a region, or only those on its edge (a pixel inside
// with a neighbour outside), in the brush's colour.
BOOL PaintRegion(HDC hdc, HRGN region, HBRUSH brush, bool edgeOnly) {
    Lock lk(St().mu);
    Dc* dc = DcOf(hdc);
    auto r = Obj(region);
    auto b = Obj(brush);
    if (!dc || !r || r->kind != Object::Kind::Region || !b || b->kind != Object::Kind::Brush) return FALSE;
    if (!b->null) {
        std::uint32_t c = Px(b->color);
        for (int y = r->box.top; y < r->box.bottom; ++y)
            for (int x = r->box.left; x < r->box.right; ++x) {
                if (!InRegion(*r, x, y)) continue;
                if (edgeOnly && InRegion(*r, x - 1, y) && InRegion(*r, x + 1, y) && InRegion(*r, x, y - 1) &&
                    InRegion(*r, x, y + 1))
                    continue;
                FillPx(*dc->target, dc->clip, RECT{x, y, x + 1, y + 1}, c);
            }
    }
    DrawOp op;
    op.kind = edgeOnly ? DrawOp::Kind::Frame : DrawOp::Kind::Fill;
    op.rect = r->box;
    op.color = b->color;
    op.hollow = b->null;
    Record(*dc, op);
    return TRUE;
}

}  // namespace

BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush) { return PaintRegion(hdc, region, brush, false); }

BOOL FrameRgn(HDC hdc, HRGN region, HBRUSH brush) { return PaintRegion(hdc, region, brush, true); }

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    if (!rect) return 0;
    Lock lk(St().mu);
    Dc* dc = DcOf(hdc);
    auto b = Obj(brush);
    if (!dc || !b || b->kind != Object::Kind::Brush) return 0;
    const RECT& r = *rect;
    if (!b->null && r.right > r.left && r.bottom > r.top) {
        std::uint32_t c = Px(b->color);
        FillPx(*dc->target, dc->clip, RECT{r.left, r.top, r.right, r.top + 1}, c);
        FillPx(*dc->target, dc->clip, RECT{r.left, r.bottom - 1, r.right, r.bottom}, c);
        FillPx(*dc->target, dc->clip, RECT{r.left, r.top, r.left + 1, r.bottom}, c);
        FillPx(*dc->target, dc->clip, RECT{r.right - 1, r.top, r.right, r.bottom}, c);
    }
    DrawOp op;
    op.kind = DrawOp::Kind::Frame;
    op.rect = r;
    op.color = b->color;
    Record(*dc, op);
    return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
    if (!rect) return FALSE;
    Lock lk(St().mu);
    Dc* dc = DcOf(hdc);
    if (!dc) return FALSE;
    InvertPx(*dc->target, dc->clip, *rect);
    DrawOp op;
    op.kind = DrawOp::Kind::Invert;
    op.rect = *rect;
    Record(*dc, op);
    return TRUE;
}

BOOL SetPixel(HDC hdc, int x, int y, COLORREF color) {
    Lock lk(St().mu);
    Dc* dc = DcOf(hdc);
    if (!dc) return FALSE;
    FillPx(*dc->target, dc->clip, RECT{x, y, x + 1, y + 1}, Px(color));
    DrawOp op;
    op.kind = DrawOp::Kind::Pixel;
    op.rect = RECT{x, y, x + 1, y + 1};
    op.color = color;
    Record(*dc, op);
    return TRUE;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    Lock lk(St().mu);
    Dc* dc = DcOf(hdc);
    if (!dc) return CLR_INVALID;
    const Surface& s = *dc->target;
    POINT p{x, y};
    if (x < 0 || y < 0 || x >= s.width || y >= s.height || !PtInRect(&dc->clip, p))
        return CLR_INVALID;
    return Ref(s.px[static_cast<size_t>(y) * s.width + x]);
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY,
            DWORD rop) {
    Lock lk(St().mu);
    Dc* d = DcOf(dst);
    if (!d) return FALSE;
    Dc* s = DcOf(src);
    bool needsSource = rop == SRCCOPY || rop == SRCINVERT;
    if (needsSource && !s) return FALSE;
    // Source and destination may be one image: then the source is a copy.
    Surface copy;
    const Surface* src_ = needsSource ? s->target.get() : &copy;
    if (needsSource && s->target == d->target) {
        copy = *s->target;
        src_ = &copy;
    }
    const Surface& from = *src_;
    Surface& to = *d->target;
    RECT area = Clipped(*d, RECT{x, y, x + width, y + height});
    for (int py = area.top; py < area.bottom; ++py) {
        for (int px = area.left; px < area.right; ++px) {
            std::uint32_t& out = to.px[static_cast<size_t>(py) * to.width + px];
            std::uint32_t in = 0;
            if (needsSource) {
                int sx = srcX + (px - x), sy = srcY + (py - y);
                if (sx < 0 || sy < 0 || sx >= from.width || sy >= from.height) continue;
                in = from.px[static_cast<size_t>(sy) * from.width + sx];
            }
            switch (rop) {
            case SRCCOPY: out = in; break;
            case SRCINVERT: out ^= in; break;
            case DSTINVERT: out ^= 0xFFFFFF; break;
            case PATCOPY: out = d->brush->null ? out : Px(d->brush->color); break;
            case BLACKNESS: out = 0; break;
            case WHITENESS: out = 0xFFFFFF; break;
            default: out = in; break;
            }
        }
    }
    DrawOp op;
    op.kind = DrawOp::Kind::Blit;
    op.rect = RECT{x, y, x + width, y + height};
    op.from = POINT{srcX, srcY};
    op.rop = rop;
    Record(*d, op);
    // The texts drawn into the source travel with the pixels.
    if (needsSource && s->target != d->target) {
        RECT srcArea{srcX, srcY, srcX + width, srcY + height};
        for (const DrawOp& t : from.ops) {
            if (t.kind != DrawOp::Kind::Text) continue;
            RECT inter;
            if (!IntersectRect(&inter, &t.rect, &srcArea)) continue;
            DrawOp moved = t;
            OffsetRect(&moved.rect, x - srcX, y - srcY);
            Record(*d, moved);
        }
    }
    return TRUE;
}

namespace plat::gdi {

std::string PrinterOf(HDC hdc) {
    Lock lk(St().mu);
    Dc* dc = DcOf(hdc);
    return dc && dc->kind == Dc::Kind::Printer ? dc->device : std::string();
}

}  // namespace plat::gdi
