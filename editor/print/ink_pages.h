// Ink printing's pages: which pages each print job of an ink print command
// prints (copies, one or both sides, page range), and what a page holds -
// braille cells as dot glyphs, text in the editor's text font, page header,
// line numbers and, in the preview, the binding holes of braille paper - as
// positioned items in device units, for the PDF renderer and the preview.
#pragma once

#include <string>
#include <vector>

#include "platform/core/types.h"

class CTenjiBuffer;

// One framework print job of the command.
struct InkPass {
    int phase = 0;               // 0 every page, 1 odd pages, 2 even pages
    bool askBackSide = false;    // the back-side prompt comes before it
    std::vector<unsigned> pages; // in print order
};

// The jobs of an ink print command: `sides` 0 one side, 1 fronts, 2 backs,
// 3 both (all front passes, then after a prompt each, all back passes).
std::vector<InkPass> PlanInkPasses(int sides, unsigned copies, unsigned from, unsigned to, unsigned total);

// The prompt before a back-side pass.
constexpr char kInkBackSideText[] = "裏面を印刷します。";
constexpr char kInkBackSideCaption[] = "準備確認";
constexpr char kInkBackSideSpoken[] = "ｳﾗﾒﾝｦ ｲﾝｻﾂｼﾏｽ｡  ｴﾝﾀｰﾃﾞ ｼﾞｯｺｰ  ｴｽｹｰﾌﾟﾃﾞ ｷｬﾝｾﾙ";

// The print methods' menu labels, spoken labels and display kinds.
struct InkMethod {
    const char* label;
    const char* spoken;
    int firstKind;
    int secondKind;  // -1 none
};
extern const InkMethod kInkMethods[6];

struct InkOptions {
    int method = 0;       // 0-5; the preview draws as 2
    int margin = 0;       // cells
    bool mirror = false;  // the concave display setting: mirrored and right-aligned
    bool preview = false;
    int dpi = 600;        // LOGPIXELSY of the reference surface
    int width = 4961;     // HORZRES (A4 at 600 dpi)
    int height = 7016;    // VERTRES
};

// Sizes of the job's units: the dot unit u, the text and braille fonts'
// heights and widths (device units).
struct InkMetrics {
    int u = 0;
    int textHeight = 0, textWidth = 0;
    int brailleHeight = 0, brailleWidth = 0;
};
InkMetrics InkJobMetrics(const InkOptions& options);

enum class InkItemKind {
    kText,         // a Shift-JIS character (or a run) in the text font, top-left at x, y
    kBraille,      // a six-dot cell in the braille font, top-left at x, y
    kBindingLine,  // dotted line from (x, y) to (x2, y2)
    kHole,         // grey circle in the box x, y - x2, y2
};

struct InkItem {
    InkItemKind kind = InkItemKind::kText;
    int x = 0, y = 0, x2 = 0, y2 = 0;
    std::string text;  // kText
    BYTE pattern = 0;  // kBraille: dots 1-6 in bits 0-5
};

struct InkPage {
    unsigned number = 0;
    InkMetrics metrics;
    std::vector<InkItem> items;
};

// Lays out page `page` of the document (the document's cursor is left on the
// page's first line). An empty page for a page the document does not have.
InkPage LayoutInkPage(CTenjiBuffer& doc, unsigned page, const InkOptions& options);
