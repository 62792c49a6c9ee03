// The images of windows laid together, the record read back, and PNG files.
#include <png.h>

#include <algorithm>

#include "platform/core/files.h"
#include "platform/gdi/internal.h"

using namespace plat::gdi_internal;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

std::shared_ptr<Surface> ExistingSurface(HWND hwnd) {
    auto it = St().windows.find(hwnd);
    return it == St().windows.end() ? nullptr : it->second;
}

COLORREF Background(HWND hwnd) {
    auto it = St().backgrounds.find(hwnd);
    return it == St().backgrounds.end() ? GetSysColor(COLOR_WINDOW) : it->second;
}

plat::gdi::Image Blank(int w, int h, COLORREF c) {
    plat::gdi::Image img;
    img.width = std::max(w, 0);
    img.height = std::max(h, 0);
    img.pixels.assign(static_cast<size_t>(img.width) * img.height, Px(c));
    return img;
}

// A window's region, placed in the image: pixels outside it are left as they
// were, for the window and its children.
struct Shape {
    const Object* region = nullptr;
    int ox = 0, oy = 0;
    bool Covers(int x, int y) const { return !region || InRegion(*region, x - ox, y - oy); }
};

// The height of the bands above the window's client area: its caption's and
// its menu bar's.
int Band(HWND hwnd) {
    RECT wr{}, rc{};
    if (!GetWindowRect(hwnd, &wr) || !GetClientRect(hwnd, &rc)) return 0;
    return std::max<int>(wr.bottom - wr.top - rc.bottom, 0);
}

// Copies the window's menu bar and its own image (or its background when it
// never painted) into `out` with its corner at (ox, oy), within `clip`, then
// its visible children over it: the first child is the topmost, so the last
// is laid first.
void Compose(plat::gdi::Image& out, HWND hwnd, int ox, int oy, RECT clip, Shape shape = {}) {
    if (!shape.region) {
        auto it = St().shapes.find(hwnd);
        if (it != St().shapes.end()) shape = Shape{it->second.get(), ox, oy};
    }
    if (plat::IsMenuWindow(hwnd)) PaintMenuWindow(hwnd);
    if (const int caption = plat::CaptionBandHeight(hwnd)) {
        DrawCaptionBand(out, hwnd, ox, oy, clip);
        oy += caption;
    }
    if (const int band = plat::MenuBarBandHeight(hwnd)) {
        DrawMenuBand(out, hwnd, ox, oy, clip);
        oy += band;
    }
    RECT rc;
    GetClientRect(hwnd, &rc);
    RECT mine{ox, oy, ox + rc.right, oy + rc.bottom};
    RECT area;
    if (!IntersectRect(&area, &mine, &clip)) return;
    auto surf = ExistingSurface(hwnd);
    std::uint32_t fill = Px(Background(hwnd));
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            int sx = x - ox, sy = y - oy;
            std::uint32_t v = fill;
            if (surf && sx < surf->width && sy < surf->height)
                v = surf->px[static_cast<size_t>(sy) * surf->width + sx];
            if (shape.Covers(x, y)) out.pixels[static_cast<size_t>(y) * out.width + x] = v;
        }
    }
    // The children from the lowest up; each where it lies in the client area.
    const std::vector<HWND> kids = plat::ChildrenTopFirst(hwnd);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        if ((GetWindowLong(*it, GWL_STYLE) & WS_VISIBLE) == 0) continue;
        RECT wr;
        GetWindowRect(*it, &wr);
        Compose(out, *it, ox + wr.left - origin.x, oy + wr.top - origin.y, area, shape);
    }
}

// The caret, inverted, when its window is visible in the tree of `root`.
void DrawCaret(plat::gdi::Image& out, HWND root, int ox, int oy) {
    plat::CaretState caret = plat::GetCaretState();
    if (!caret.visible || !caret.owner || !IsWindowVisible(caret.owner)) return;
    if (caret.owner != root && !IsChild(root, caret.owner)) return;
    // (ox, oy) is where the root's corner lies, above its menu bar.
    POINT o{0, 0}, r{0, 0};
    ClientToScreen(caret.owner, &o);
    ClientToScreen(root, &r);
    r.y -= Band(root);
    int x = ox + o.x - r.x + caret.pos.x;
    int y = oy + o.y - r.y + caret.pos.y;
    int w = std::max(1, caret.width);
    int h = std::max(1, caret.height);
    // Only within the caret window's own client area.
    RECT cr;
    GetClientRect(caret.owner, &cr);
    OffsetRect(&cr, ox + o.x - r.x, oy + o.y - r.y);
    RECT img{0, 0, out.width, out.height};
    IntersectRect(&cr, &cr, &img);
    RECT box{x, y, x + w, y + h};
    RECT area;
    if (!IntersectRect(&area, &box, &cr)) return;
    for (int py = area.top; py < area.bottom; ++py)
        for (int px = area.left; px < area.right; ++px)
            out.pixels[static_cast<size_t>(py) * out.width + px] ^= 0xFFFFFF;
}

void TextsOf(HWND hwnd, bool children, std::vector<std::string>* out) {
    if (auto surf = ExistingSurface(hwnd))
        for (const DrawOp& op : surf->ops)
            if (op.kind == DrawOp::Kind::Text) out->push_back(op.text);
    if (!children) return;
    for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (GetWindowLong(c, GWL_STYLE) & WS_VISIBLE) TextsOf(c, true, out);
}

bool OwnedBy(HWND w, HWND root) {
    for (HWND o = GetWindow(w, GW_OWNER); o; o = GetWindow(o, GW_OWNER))
        if (o == root) return true;
    return false;
}

}  // namespace

namespace plat::gdi {

COLORREF Image::ColorAt(int x, int y) const { return Ref(At(x, y)); }

std::vector<DrawOp> Drawn(HWND hwnd) {
    Lock lk(St().mu);
    auto surf = ExistingSurface(hwnd);
    return surf ? surf->ops : std::vector<DrawOp>{};
}

std::vector<DrawOp> Drawn(HDC hdc) {
    Lock lk(St().mu);
    auto it = St().dcs.find(reinterpret_cast<std::uintptr_t>(hdc));
    if (it == St().dcs.end()) return {};
    return it->second->target->ops;
}

void ForgetDrawn(HWND hwnd) {
    Lock lk(St().mu);
    if (auto surf = ExistingSurface(hwnd)) surf->ops.clear();
}

std::vector<std::string> DrawnTexts(HWND hwnd, bool children) {
    Lock lk(St().mu);
    std::vector<std::string> out;
    TextsOf(hwnd, children, &out);
    return out;
}

}  // namespace plat::gdi

int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw) {
    {
        Lock lk(St().mu);
        if (!IsWindow(hwnd)) return 0;
        if (!region) {
            St().shapes.erase(hwnd);
        } else {
            auto it = St().objects.find(reinterpret_cast<std::uintptr_t>(region));
            if (it == St().objects.end() || it->second->kind != Object::Kind::Region) return 0;
            // The window keeps the region; the handle is spent.
            St().shapes[hwnd] = it->second;
            St().objects.erase(it);
        }
    }
    if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
    return 1;
}

namespace plat::gdi {

void SetWindowBackground(HWND hwnd, HBRUSH brush) {
    Lock lk(St().mu);
    // A brush's colour, read through a one-pixel memory DC.
    HDC probe = CreateCompatibleDC(nullptr);
    RECT one{0, 0, 1, 1};
    FillRect(probe, &one, brush);
    COLORREF c = GetPixel(probe, 0, 0);
    DeleteDC(probe);
    if (c != CLR_INVALID) St().backgrounds[hwnd] = c;
}

Image WindowImage(HWND hwnd) {
    Lock lk(St().mu);
    RECT rc;
    if (!GetClientRect(hwnd, &rc)) return Image{};
    Image img = Blank(rc.right, rc.bottom, Background(hwnd));
    if (auto surf = ExistingSurface(hwnd))
        for (int y = 0; y < std::min(img.height, surf->height); ++y)
            for (int x = 0; x < std::min(img.width, surf->width); ++x)
                img.pixels[static_cast<size_t>(y) * img.width + x] =
                    surf->px[static_cast<size_t>(y) * surf->width + x];
    return img;
}

Image RenderWindow(HWND hwnd) {
    Lock lk(St().mu);
    RECT rc;
    if (!GetClientRect(hwnd, &rc)) return Image{};
    Image img = Blank(rc.right, rc.bottom + Band(hwnd), Background(hwnd));
    Compose(img, hwnd, 0, 0, RECT{0, 0, img.width, img.height});
    DrawCaret(img, hwnd, 0, 0);
    return img;
}

Image RenderWithPopups(HWND hwnd) {
    Lock lk(St().mu);
    Image img = RenderWindow(hwnd);
    RECT base;
    if (!GetWindowRect(hwnd, &base)) return img;
    for (HWND w = FindWindowEx(nullptr, nullptr, nullptr, nullptr); w;
         w = FindWindowEx(nullptr, w, nullptr, nullptr)) {
        if (w == hwnd || !IsWindowVisible(w) || !OwnedBy(w, hwnd)) continue;
        RECT wr;
        GetWindowRect(w, &wr);
        int ox = wr.left - base.left, oy = wr.top - base.top;
        Compose(img, w, ox, oy, RECT{0, 0, img.width, img.height});
        DrawCaret(img, w, ox, oy);
    }
    return img;
}

Image DcImage(HDC hdc) {
    Lock lk(St().mu);
    auto it = St().dcs.find(reinterpret_cast<std::uintptr_t>(hdc));
    if (it == St().dcs.end()) return Image{};
    const Surface& s = *it->second->target;
    Image img;
    img.width = s.width;
    img.height = s.height;
    img.pixels = s.px;
    return img;
}

bool SavePng(const Image& image, const std::string& path, std::string* error) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height) {
        if (error) *error = "empty image";
        return false;
    }
    std::vector<std::uint8_t> rgb(static_cast<size_t>(image.width) * image.height * 3);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        rgb[i * 3] = static_cast<std::uint8_t>(image.pixels[i] >> 16);
        rgb[i * 3 + 1] = static_cast<std::uint8_t>(image.pixels[i] >> 8);
        rgb[i * 3 + 2] = static_cast<std::uint8_t>(image.pixels[i]);
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, rgb.data(), 0, nullptr)) {
        if (error) *error = png.message;
        return false;
    }
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, rgb.data(), 0, nullptr)) {
        if (error) *error = png.message;
        return false;
    }
    bytes.resize(size);
    // Written beside the old file and renamed over it, so a failure keeps it.
    if (!plat::ReplaceFileWith(path, bytes)) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace plat::gdi
