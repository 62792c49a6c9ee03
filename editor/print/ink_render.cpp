#include "editor/print/ink_render.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include "platform/core/files.h"
#include "platform/core/sjis.h"
#include "platform/dev/raw_print.h"

namespace {

// A4 in points.
constexpr double kA4Width = 595.2756;
constexpr double kA4Height = 841.8898;

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

std::string BrailleGlyph(BYTE pattern) {
    // U+2800 + pattern as UTF-8 (three bytes: E2 A0..A3 80..BF).
    const unsigned code = 0x2800u + (pattern & 0x3F);
    std::string s;
    s += static_cast<char>(0xE0 | (code >> 12));
    s += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (code & 0x3F));
    return s;
}

void DrawPage(cairo_t* cr, const InkPage& page) {
    const InkMetrics& m = page.metrics;
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (const InkItem& item : page.items) {
        switch (item.kind) {
        case InkItemKind::kText:
        case InkItemKind::kBraille: {
            const bool braille = item.kind == InkItemKind::kBraille;
            cairo_select_font_face(cr, braille ? kInkBrailleFamily : kInkTextFamily, CAIRO_FONT_SLANT_NORMAL,
                                   braille ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
            cairo_set_font_size(cr, braille ? m.brailleHeight : m.textHeight);
            cairo_font_extents_t fe;
            cairo_font_extents(cr, &fe);
            std::string utf8;
            if (braille) {
                utf8 = BrailleGlyph(item.pattern);
            } else {
                auto converted = plat::Cp932ToUtf8(item.text);
                utf8 = converted ? *converted : std::string();
            }
            // Items are placed by their top-left corner, as on the printer.
            cairo_move_to(cr, item.x, item.y + fe.ascent);
            cairo_show_text(cr, utf8.c_str());
            break;
        }
        case InkItemKind::kBindingLine: {
            const double dash = m.u / 4.0;
            cairo_save(cr);
            cairo_set_dash(cr, &dash, 1, 0);
            cairo_set_line_width(cr, 1.0);
            cairo_move_to(cr, item.x, item.y);
            cairo_line_to(cr, item.x2, item.y2);
            cairo_stroke(cr);
            cairo_restore(cr);
            break;
        }
        case InkItemKind::kHole: {
            const double w = item.x2 - item.x, h = item.y2 - item.y;
            cairo_save(cr);
            cairo_translate(cr, item.x + w / 2, item.y + h / 2);
            cairo_scale(cr, w / 2, h / 2);
            cairo_arc(cr, 0, 0, 1, 0, 6.283185307179586);
            cairo_restore(cr);
            cairo_set_source_rgb(cr, 128 / 255.0, 128 / 255.0, 128 / 255.0);
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_stroke(cr);
            break;
        }
        }
    }
}

}  // namespace

std::string RenderInkPdf(const std::vector<InkPage>& pages, const InkOptions& options) {
    std::string pdf;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(Append, &pdf, kA4Width, kA4Height);
    cairo_t* cr = cairo_create(surface);
    // Device units of the layout to points.
    const double scale = kA4Width / options.width;
    for (const InkPage& page : pages) {
        cairo_save(cr);
        cairo_scale(cr, scale, scale);
        DrawPage(cr, page);
        cairo_restore(cr);
        cairo_show_page(cr);
    }
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const bool finished = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok && finished ? pdf : std::string();
}

bool SendInkPdf(const std::string& pdf, const std::string& printer, const std::string& title, std::string* error) {
    auto job = plat::OpenRawPrintJob(printer, title, plat::PrintFormat::kPdf, error);
    if (!job) return false;
    if (!job->Write(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size())) {
        job->Cancel();
        return false;
    }
    return job->Finish();
}

bool WriteInkPdf(const std::string& pdf, const std::string& path) {
    return plat::ReplaceFileWith(path, pdf);
}
