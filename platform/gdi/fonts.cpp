// Fonts from the installed font files through SDL_ttf. A face name resolves
// to one of the IPA fonts (the Japanese faces) or DejaVu; a character the
// face lacks (the braille patterns) comes from DejaVu Sans, aligned on the
// same baseline. Without any font file, metrics fall back to fixed cells so
// that nothing fails, and characters are drawn as boxes.
#include <SDL2/SDL_ttf.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "platform/core/sjis.h"
#include "platform/gdi/internal.h"

namespace plat::gdi_internal {

namespace {

// Face names as the programs write them (Shift-JIS).
constexpr const char kMincho[] = "\x96\xbe\x92\xa9";           // 明朝
// The second byte, 6F, is also ASCII "o", so this pair has to be searched for in a face name that
// has not been lowercased.
constexpr const char kFullP[] = "\x82\x6f";                    // Ｐ
constexpr const char kGothic[] = "\x83\x53\x83\x56\x83\x62\x83\x4e";  // ゴシック

// Searched in this order, so where a file exists in both an opentype and a truetype directory, the
// opentype one wins.
const char* const kFontDirs[] = {
    "/usr/share/fonts/opentype/ipafont-gothic/",
    "/usr/share/fonts/opentype/ipafont-mincho/",
    "/usr/share/fonts/truetype/dejavu/",
    "/usr/share/fonts/truetype/ipafont-gothic/",
    "/usr/share/fonts/truetype/ipafont-mincho/",
};

// Returns the first readable match, or an empty string when no directory has the file. Open turns
// that empty string into a null font.
std::string FindFile(const std::string& name) {
    for (const char* dir : kFontDirs) {
        std::string path = std::string(dir) + name;
        if (access(path.c_str(), R_OK) == 0) return path;
    }
    return {};
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool Has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// Lowercasing works byte by byte and also alters Shift-JIS trail bytes: 82 4F would become 82 6F
// and pass for kFullP. The Japanese needles are therefore matched against the untouched face and
// the ASCII ones against the lowercased copy. A face that matches nothing gets ipag.ttf.
std::string FileNameFor(const std::string& face) {
    std::string low = Lower(face);
    // Tested before the mincho names, because "DejaVu Serif" also contains "serif" and would
    // otherwise resolve to a Japanese font.
    if (Has(low, "dejavu")) {
        if (Has(low, "mono")) return "DejaVuSansMono.ttf";
        if (Has(low, "serif")) return "DejaVuSerif.ttf";
        return "DejaVuSans.ttf";
    }
    bool mincho = Has(face, kMincho) || Has(low, "mincho") || Has(low, "serif") ||
                  Has(low, "times") || Has(low, "roman");
    // "MS PGothic", "ＭＳ Ｐゴシック", "MS UI Gothic": the proportional faces.
    bool proportional = Has(face, kFullP) || Has(low, "pgothic") || Has(low, "pmincho") ||
                        Has(low, "ui gothic") || Has(low, "p gothic");
    (void)kGothic;
    if (mincho) return proportional ? "ipamp.ttf" : "ipam.ttf";
    return proportional ? "ipagp.ttf" : "ipag.ttf";
}

struct OpenFont {
    TTF_Font* font = nullptr;
    int em = 0;
};

// A null main means that neither the chosen font nor DejaVu Sans could be opened; callers then use
// only the metrics in m.
struct Resolved {
    TTF_Font* main = nullptr;
    TTF_Font* fallback = nullptr;
    FontMetrics m;
    int fallbackShift = 0;  // fallback glyphs move down by this to share the baseline
};

struct Coverage {
    int x = 0;  // from the pen position
    int w = 0;
    int h = 0;
    std::vector<std::uint8_t> alpha;
};

// Entries are never erased and fonts are never closed. Resolve and GlyphOf rely on this: they
// return references into the std::map members, which later insertions leave valid, and glyphs is
// keyed by the font pointer. The exported functions that reach the cache hold the St().mu lock.
struct FontCache {
    bool tried = false;
    bool ok = false;
    std::map<std::string, std::string> files;                 // face -> file
    std::map<std::pair<std::string, int>, TTF_Font*> opened;  // file+size+style
    std::map<std::string, Resolved> resolved;                 // LOGFONT key
    std::unordered_map<unsigned, char32_t> unicode;
    std::map<std::tuple<TTF_Font*, char32_t>, Coverage> glyphs;
};

FontCache& Cache() {
    static FontCache* c = new FontCache;
    return *c;
}

bool Ready() {
    FontCache& c = Cache();
    if (!c.tried) {
        // Set before the attempt, so a failed initialisation is remembered and not repeated for
        // every string drawn.
        c.tried = true;
        c.ok = TTF_WasInit() || TTF_Init() == 0;
    }
    return c.ok;
}

TTF_Font* Open(const std::string& file, int em, int style) {
    if (file.empty() || !Ready()) return nullptr;
    // The style belongs to the key because it is set on the TTF_Font itself; a handle shared
    // between regular and bold would change under its other user.
    auto key = std::make_pair(file + "#" + std::to_string(style), em);
    auto it = Cache().opened.find(key);
    if (it != Cache().opened.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(file.c_str(), em);
    if (f) {
        TTF_SetFontStyle(f, style);
        TTF_SetFontHinting(f, TTF_HINTING_NORMAL);
    }
    // A null result is stored too, so a file that fails to open is tried once per size and style.
    Cache().opened[key] = f;
    return f;
}

int EmOf(const LOGFONT& lf, const std::string& file) {
    // A negative height gives the em size directly: -16 yields 16.
    if (lf.lfHeight < 0) return std::max<int>(1, -lf.lfHeight);
    if (lf.lfHeight == 0) return 12;
    // A positive height is the whole cell: find the size whose cell fits it.
    TTF_Font* probe = Open(file, lf.lfHeight, TTF_STYLE_NORMAL);
    if (!probe) return lf.lfHeight;
    int cell = TTF_FontHeight(probe);
    if (cell <= lf.lfHeight) return lf.lfHeight;
    // Scales down in proportion: for a height of 20 whose probe has a 24 pixel cell, 20 * 20 / 24
    // gives 16.
    return std::max<int>(1, lf.lfHeight * lf.lfHeight / cell);
}

// Must cover every LOGFONT field that Resolve reads, or two different fonts would share one entry.
// Weight is reduced to bold or not, so weights 400 and 500 share a result.
std::string KeyOf(const LOGFONT& lf) {
    return std::string(lf.lfFaceName) + "|" + std::to_string(lf.lfHeight) + "|" +
           std::to_string(lf.lfWeight >= FW_SEMIBOLD) + std::to_string(lf.lfItalic != 0);
}

const Resolved& Resolve(const LOGFONT& lf) {
    FontCache& c = Cache();
    std::string key = KeyOf(lf);
    auto it = c.resolved.find(key);
    if (it != c.resolved.end()) return it->second;
    Resolved r;
    std::string file = FindFile(FileNameFor(lf.lfFaceName));
    int em = EmOf(lf, file);
    int style = (lf.lfWeight >= FW_SEMIBOLD ? TTF_STYLE_BOLD : 0) |
                (lf.lfItalic ? TTF_STYLE_ITALIC : 0);
    r.main = Open(file, em, style);
    r.fallback = Open(FindFile("DejaVuSans.ttf"), em, style);
    // If the requested font is missing, DejaVu Sans becomes the main font and fallback is left
    // null. Later code needs to test only main to know whether anything can be drawn.
    if (!r.main) std::swap(r.main, r.fallback);
    r.m.em = em;
    if (r.main) {
        r.m.ascent = TTF_FontAscent(r.main);
        // SDL_ttf reports the descent as a negative number; it is stored as a positive distance
        // below the baseline.
        r.m.descent = -TTF_FontDescent(r.main);
        r.m.height = r.m.ascent + r.m.descent;
        int adv = 0;
        r.m.half = TTF_GlyphMetrics32(r.main, U'x', nullptr, nullptr, nullptr, nullptr, &adv) == 0
                       ? adv
                       : em / 2;
        // The provided check is needed because metrics can succeed for a missing character by
        // describing the font's placeholder glyph. Without it a font lacking kana would give that
        // placeholder's width as the full width.
        r.m.full = TTF_GlyphMetrics32(r.main, U'\u3042', nullptr, nullptr, nullptr, nullptr,
                                      &adv) == 0 &&
                           TTF_GlyphIsProvided32(r.main, U'\u3042')
                       ? adv
                       : em;
        // With a main ascent of 14 and a fallback ascent of 15 the shift is -1, so fallback glyphs
        // move up one pixel.
        if (r.fallback) r.fallbackShift = r.m.ascent - TTF_FontAscent(r.fallback);
    } else {
        // An em of 16 gives ascent 14, descent 2, half 8 and full 16. Full is twice half rather
        // than em, so an em of 13 gives 6 and 12 and two half cells still match one full cell.
        r.m.ascent = em - em / 8;
        r.m.descent = em / 8;
        r.m.height = em;
        r.m.half = std::max(1, em / 2);
        r.m.full = r.m.half * 2;
    }
    return c.resolved[key] = r;
}

// Takes a single byte, or a lead byte in the high half and a trail byte in the low half. Codes
// below 0x80 pass through unconverted. The caller must hold the lock, since results are cached.
char32_t ToUnicode(unsigned code) {
    if (code < 0x80) return code;
    FontCache& c = Cache();
    auto it = c.unicode.find(code);
    if (it != c.unicode.end()) return it->second;
    std::string bytes;
    if (code > 0xFF) bytes.push_back(static_cast<char>(code >> 8));
    bytes.push_back(static_cast<char>(code & 0xFF));
    char32_t u = 0xFFFD;
    // Anything that does not convert to exactly one UTF-16 unit stays U+FFFD, and that outcome is
    // cached as well.
    if (auto w = plat::Cp932ToUtf16(bytes); w && w->size() == 1) u = (*w)[0];
    return c.unicode[code] = u;
}

// The font that draws the character, and the baseline shift for it.
TTF_Font* FontFor(const Resolved& r, char32_t u, int* shift) {
    *shift = 0;
    if (!r.main) return nullptr;
    // Characters above U+FFFF go to the main font without a look at the fallback.
    if (u > 0xFFFF || TTF_GlyphIsProvided32(r.main, u)) return r.main;
    if (r.fallback && TTF_GlyphIsProvided32(r.fallback, u)) {
        *shift = r.fallbackShift;
        return r.fallback;
    }
    // Neither font has the character, so the main font's own placeholder is drawn.
    return r.main;
}

const Coverage& GlyphOf(TTF_Font* f, char32_t u) {
    auto key = std::make_tuple(f, u);
    FontCache& c = Cache();
    auto it = c.glyphs.find(key);
    if (it != c.glyphs.end()) return it->second;
    Coverage cov;
    int minx = 0;
    TTF_GlyphMetrics32(f, u, &minx, nullptr, nullptr, nullptr, nullptr);
    // Rendered in opaque white so that the alpha channel alone carries the coverage; DrawGlyph
    // applies the colour, and one cached glyph serves all colours.
    SDL_Surface* s = TTF_RenderGlyph32_Blended(f, u, SDL_Color{255, 255, 255, 255});
    if (s) {
        SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        if (conv) {
            SDL_LockSurface(conv);
            // Only a negative bearing moves the bitmap: with minx -2 its first column lands two
            // pixels left of the pen. A positive bearing leaves the offset at 0.
            cov.x = std::min(0, minx);
            cov.w = conv->w;
            cov.h = conv->h;
            cov.alpha.resize(static_cast<size_t>(cov.w) * cov.h);
            for (int y = 0; y < cov.h; ++y) {
                // Rows are stepped by pitch in bytes, since a surface row may be padded beyond its
                // width.
                const auto* row = reinterpret_cast<const std::uint32_t*>(
                    static_cast<const std::uint8_t*>(conv->pixels) + y * conv->pitch);
                for (int x = 0; x < cov.w; ++x)
                    cov.alpha[static_cast<size_t>(y) * cov.w + x] =
                        static_cast<std::uint8_t>(row[x] >> 24);
            }
            SDL_UnlockSurface(conv);
            SDL_FreeSurface(conv);
        }
    }
    // If rendering failed, the empty coverage is cached with zero width and height, and
    // DrawGlyph's loops then draw nothing.
    return c.glyphs[key] = std::move(cov);
}

// Full width unless a half-width form, as the fixed cells of a Japanese font.
bool IsFullWidth(char32_t u) { return u >= 0x1100 && !(u >= 0xFF61 && u <= 0xFF9F); }

}  // namespace

// Each entry keeps its byte offset and byte count, so positions can be mapped back to the source.
// The bytes 41 82 6F give "A" at 0 with length 1 and U+FF30 at 1 with length 2. The lock covers
// the cache in ToUnicode.
std::vector<TextChar> SplitSjis(const char* text, int length) {
    std::lock_guard<std::recursive_mutex> lk(St().mu);
    std::vector<TextChar> out;
    if (!text) return out;
    for (int i = 0; i < length;) {
        auto b = static_cast<unsigned char>(text[i]);
        // A lead byte that ends the text has no partner and is converted alone, which keeps the
        // read inside length.
        if (plat::IsSjisLeadByte(b) && i + 1 < length) {
            out.push_back({ToUnicode((b << 8) | static_cast<unsigned char>(text[i + 1])), i, 2});
            i += 2;
        } else {
            out.push_back({ToUnicode(b), i, 1});
            ++i;
        }
    }
    return out;
}

// Offsets and counts are in UTF-16 units. No lock is taken because nothing shared is touched.
std::vector<TextChar> SplitWide(const char16_t* text, int length) {
    std::vector<TextChar> out;
    if (!text) return out;
    for (int i = 0; i < length;) {
        char32_t u = text[i];
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < length && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            // D83D DE00 becomes 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. An unpaired surrogate
            // takes the other branch and is passed on unchanged.
            out.push_back({0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00), i, 2});
            i += 2;
        } else {
            out.push_back({u, i, 1});
            ++i;
        }
    }
    return out;
}

FontMetrics Metrics(const LOGFONT& lf) {
    std::lock_guard<std::recursive_mutex> lk(St().mu);
    return Resolve(lf).m;
}

// Picks the font through FontFor just as DrawGlyph does, so the measured width belongs to the
// glyph that is drawn.
int Advance(const LOGFONT& lf, char32_t u) {
    std::lock_guard<std::recursive_mutex> lk(St().mu);
    const Resolved& r = Resolve(lf);
    if (!r.main) return IsFullWidth(u) ? r.m.full : r.m.half;
    int shift = 0;
    TTF_Font* f = FontFor(r, u, &shift);
    int adv = 0;
    if (TTF_GlyphMetrics32(f, u, nullptr, nullptr, nullptr, nullptr, &adv) != 0)
        return IsFullWidth(u) ? r.m.full : r.m.half;
    return adv;
}

// The y argument is the top of the character cell, not the baseline. Drawing is limited to both
// clip and the surface.
void DrawGlyph(Surface& s, const RECT& clip, const LOGFONT& lf, char32_t u, int x, int y,
               COLORREF color) {
    std::lock_guard<std::recursive_mutex> lk(St().mu);
    const Resolved& r = Resolve(lf);
    std::uint32_t px = Px(color);
    if (u == U' ' || u == 0x3000 || u < 0x20) return;  // blanks and controls
    if (!r.main) {
        int w = IsFullWidth(u) ? r.m.full : r.m.half;
        // Inset by one pixel on each side so that neighbouring boxes do not touch: a 16 by 16 cell
        // at 0,0 gives a box from 1 to 15.
        RECT box{x + 1, y + 1, x + w - 1, y + r.m.height - 1};
        FillPx(s, clip, RECT{box.left, box.top, box.right, box.top + 1}, px);
        FillPx(s, clip, RECT{box.left, box.bottom - 1, box.right, box.bottom}, px);
        FillPx(s, clip, RECT{box.left, box.top, box.left + 1, box.bottom}, px);
        FillPx(s, clip, RECT{box.right - 1, box.top, box.right, box.bottom}, px);
        return;
    }
    int shift = 0;
    TTF_Font* f = FontFor(r, u, &shift);
    const Coverage& cov = GlyphOf(f, u);
    // Clamping to the clip, the surface and the glyph bitmap here is what keeps both array indexes
    // below in range, as the loops do no checks of their own.
    int left = std::max<int>({clip.left, 0, x + cov.x});
    int right = std::min<int>({clip.right, s.width, x + cov.x + cov.w});
    int top = std::max<int>({clip.top, 0, y + shift});
    int bottom = std::min<int>({clip.bottom, s.height, y + shift + cov.h});
    int cr = GetRValue(color), cg = GetGValue(color), cb = GetBValue(color);
    for (int py = top; py < bottom; ++py) {
        for (int pxl = left; pxl < right; ++pxl) {
            // Maps the destination pixel back into the bitmap by undoing the pen position, the
            // bearing and the baseline shift.
            int a = cov.alpha[static_cast<size_t>(py - y - shift) * cov.w + (pxl - x - cov.x)];
            if (a == 0) continue;
            std::uint32_t& d = s.px[static_cast<size_t>(py) * s.width + pxl];
            if (a == 255) {
                d = px;
                continue;
            }
            int dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
            // Moves each channel towards the text colour by a/255: from 0 to 200 with a = 128
            // gives 100. The difference can be negative, so the arithmetic has to stay signed.
            dr += (cr - dr) * a / 255;
            dg += (cg - dg) * a / 255;
            db += (cb - db) * a / 255;
            d = (static_cast<std::uint32_t>(dr) << 16) | (static_cast<std::uint32_t>(dg) << 8) |
                static_cast<std::uint32_t>(db);
        }
    }
}

}  // namespace plat::gdi_internal

namespace plat::gdi {

// Returns an empty string when the file is not installed. It bypasses the cache and does not open
// the font, so it needs no lock.
std::string FontFileFor(const std::string& face) { return gdi_internal::FindFile(gdi_internal::FileNameFor(face)); }

}  // namespace plat::gdi
