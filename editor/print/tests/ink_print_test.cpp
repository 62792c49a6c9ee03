// Ink printing: the jobs of a command, the page layout's units, and the PDF
// pages rendered back with pdftoppm to see the braille and text rows where
// they belong; the PDF through a private cupsd's queue.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "editor/print/ink_render.h"
#include "editor/print/tests/emboss_fixture.h"
#include "editor/print/tests/private_cupsd.h"
#include "platform/dev/raw_print.h"

namespace {

// cairo and fontconfig keep their font caches for the life of the process; they are given
// back at the end so that the leak checker sees only what the tests own.
class CairoCaches : public ::testing::Environment {
public:
    void TearDown() override {
        cairo_debug_reset_static_data();
        FcFini();
    }
};
[[maybe_unused]] ::testing::Environment* const kCairoCaches = ::testing::AddGlobalTestEnvironment(new CairoCaches);

TEST(InkPasses, CopiesSidesAndRange) {
    struct Case {
        int sides;
        unsigned copies, from, to, total;
        std::vector<std::vector<unsigned>> pages;
        std::vector<bool> prompts;
    };
    const Case cases[] = {
        // Both sides, two copies: fronts twice, then each back after a prompt.
        {3, 2, 1, 3, 3, {{1, 3}, {1, 3}, {2}, {2}}, {false, false, true, true}},
        {1, 1, 2, 5, 5, {{3, 5}}, {false}},
        {2, 1, 1, 5, 5, {{2, 4}}, {false}},
        // Both sides of a one-page document is one plain pass.
        {3, 1, 1, 1, 1, {{1}}, {false}},
        {0, 2, 2, 3, 9, {{2, 3}, {2, 3}}, {false, false}},
        // A range past the document ends with it.
        {0, 1, 2, 0xFFFF, 3, {{2, 3}}, {false}},
    };
    for (const Case& c : cases) {
        const auto passes = PlanInkPasses(c.sides, c.copies, c.from, c.to, c.total);
        ASSERT_EQ(passes.size(), c.pages.size()) << "sides " << c.sides;
        for (std::size_t i = 0; i < passes.size(); ++i) {
            EXPECT_EQ(passes[i].pages, c.pages[i]) << "sides " << c.sides << " pass " << i;
            EXPECT_EQ(passes[i].askBackSide, c.prompts[i]) << "sides " << c.sides << " pass " << i;
        }
    }
}

TEST(InkPasses, UnitsFollowThePrinterResolution) {
    InkOptions o;
    o.dpi = 600;
    InkMetrics m = InkJobMetrics(o);
    EXPECT_EQ(m.u, 96);
    EXPECT_EQ(m.brailleWidth, 48);
    o.method = 2;
    m = InkJobMetrics(o);
    EXPECT_EQ(m.u, 176);
    EXPECT_EQ(m.brailleWidth, (5 * 176) / 12);
    o.method = 0;
    o.preview = true;  // the preview draws real-size braille
    EXPECT_EQ(InkJobMetrics(o).u, 176);
}

// A greyscale page image as pdftoppm writes it (P5).
struct Gray {
    int width = 0, height = 0;
    std::string pixels;
    bool Ink(int x0, int y0, int x1, int y1) const {
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(width, x1); ++x)
                if (static_cast<unsigned char>(pixels[static_cast<std::size_t>(y * width + x)]) < 128) return true;
        return false;
    }
};

bool Rasterise(const std::string& pdf, int page, int dpi, Gray* out, std::string* why) {
    if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) {
        *why = "pdftoppm is not installed (poppler-utils)";
        return false;
    }
    const std::string dir = plat::TempFolder();
    const std::string in = dir + "/ink.pdf", base = dir + "/ink";
    std::ofstream(in, std::ios::binary) << pdf;
    const std::string command = "pdftoppm -r " + std::to_string(dpi) + " -gray -f " + std::to_string(page) + " -l " +
                                std::to_string(page) + " -singlefile '" + in + "' '" + base + "'";
    if (std::system(command.c_str()) != 0) {
        *why = "pdftoppm failed";
        return false;
    }
    std::ifstream img(base + ".pgm", std::ios::binary);
    std::string magic;
    int maxval = 0;
    img >> magic >> out->width >> out->height >> maxval;
    img.get();
    out->pixels.assign(std::istreambuf_iterator<char>(img), std::istreambuf_iterator<char>());
    return magic == "P5" && out->pixels.size() == static_cast<std::size_t>(out->width * out->height);
}

class InkPrintTest : public EmbossTest {};

TEST_F(InkPrintTest, PdfPagesShowTheRowsWhereTheyBelong) {
    LoadGolden();
    doc.m_Lines.Top();
    InkOptions o;  // method 0 at 600 dpi: u 96, pitch 240, cells 112 apart
    std::vector<InkPage> pages = {LayoutInkPage(doc, 1, o), LayoutInkPage(doc, 2, o)};
    const std::string pdf = RenderInkPdf(pages, o);
    ASSERT_FALSE(pdf.empty());
    ASSERT_EQ(pdf.compare(0, 5, "%PDF-"), 0);

    Gray img;
    std::string why;
    constexpr int kDpi = 60;  // 600 device units are 60 pixels
    if (!Rasterise(pdf, 1, kDpi, &img, &why)) GTEST_SKIP() << why;
    auto px = [](int units) { return units / 10; };
    // Rows: the header at 2, lines 1-3 at 242, 482 and 722; each a text or
    // braille row of one unit (96) in height, nothing in between.
    const int tops[] = {2, 242, 482, 722};
    for (int top : tops) {
        EXPECT_TRUE(img.Ink(0, px(top), img.width, px(top + 96))) << "row at " << top;
        EXPECT_FALSE(img.Ink(0, px(top + 110), img.width, px(top + 230))) << "gap below " << top;
    }
    EXPECT_FALSE(img.Ink(0, px(722 + 240), img.width, img.height)) << "below the page's last line";
    // Line numbers stand at the left margin, the text three cells on: cells
    // start at 4 + 288 + 76 = 368 and follow each 112.
    for (int top : {242, 482, 722}) EXPECT_TRUE(img.Ink(px(4), px(top), px(4 + 96), px(top + 96)));
    // Line 1: three blanks, then its page number cells at 704 and 816.
    EXPECT_FALSE(img.Ink(px(368), px(242), px(700), px(242 + 96)));
    EXPECT_TRUE(img.Ink(px(704), px(242), px(704 + 96), px(242 + 96)));
    // Line 3: six cells from 368 on, none beyond its last cell and end mark.
    for (int cell = 0; cell < 6; ++cell)
        EXPECT_TRUE(img.Ink(px(368 + cell * 112), px(722), px(368 + cell * 112 + 100), px(722 + 96))) << cell;
    EXPECT_FALSE(img.Ink(px(368 + 8 * 112), px(722), img.width, px(722 + 96)));
}

TEST_F(InkPrintTest, BrailleCellsAreDotGlyphs) {
    // One full cell and one cell of dot 1: the full cell holds six dots, the
    // other a single dot in its top left.
    Load({Line("\xFF\x81\r")}, 6, 3);
    InkOptions o;
    o.method = 2;  // real size, braille only
    std::vector<InkPage> pages = {LayoutInkPage(doc, 1, o)};
    ASSERT_EQ(pages[0].items.size(), 2u);
    EXPECT_EQ(pages[0].items[0].kind, InkItemKind::kBraille);
    EXPECT_EQ(pages[0].items[0].pattern, 0x3F);
    EXPECT_EQ(pages[0].items[1].pattern, 0x01);
    Gray img;
    std::string why;
    if (!Rasterise(RenderInkPdf(pages, o), 1, 150, &img, &why)) GTEST_SKIP() << why;
    // Blobs of ink in the first cell's box and in the second's.
    const InkItem& full = pages[0].items[0];
    const InkItem& one = pages[0].items[1];
    const int u = pages[0].metrics.u;
    auto px = [](int units) { return units / 4; };  // 600 units to 150 pixels
    auto count = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += img.Ink(x, y, x + 1, y + 1);
        return n;
    };
    const int fullInk = count(px(full.x), px(full.y), px(full.x + u), px(full.y + u));
    const int oneInk = count(px(one.x), px(one.y), px(one.x + u), px(one.y + u));
    EXPECT_GT(oneInk, 0);
    EXPECT_GT(fullInk, 4 * oneInk);
}

TEST_F(InkPrintTest, PreviewPagesCarryTheBindingHoles) {
    LoadGolden();
    InkOptions o;
    o.preview = true;
    InkPage page = LayoutInkPage(doc, 1, o);
    int holes = 0, lines = 0;
    for (const InkItem& item : page.items) {
        holes += item.kind == InkItemKind::kHole;
        lines += item.kind == InkItemKind::kBindingLine;
        EXPECT_NE(item.kind, InkItemKind::kText);  // real-size braille only
    }
    EXPECT_EQ(holes, 40);
    EXPECT_EQ(lines, 1);
}

TEST_F(InkPrintTest, PdfGoesToAQueueWithALongName) {
    LoadGolden();
    InkOptions o;
    const std::string pdf = RenderInkPdf({LayoutInkPage(doc, 1, o)}, o);
    const std::string file = plat::TempFolder() + "/out.pdf";
    ASSERT_TRUE(WriteInkPdf(pdf, file));
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), pdf);

    PrivateCupsd cupsd;
    std::string why;
    if (!cupsd.Start(&why)) GTEST_SKIP() << "no private print service: " << why;
    plat::SetPrintServer(cupsd.Server());
    // A name longer than 31 characters reaches its queue whole.
    const std::string name = "Ink_printer_with_a_rather_long_queue_name";
    ASSERT_TRUE(cupsd.AddRawQueue(name));
    EXPECT_TRUE(SendInkPdf(pdf, name, "tav", &why)) << why;
    const auto jobs = cupsd.Jobs(name, 1);
    plat::SetPrintServer("");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0], pdf);
}

}  // namespace
