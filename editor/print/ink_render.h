// Draws ink print pages with cairo into a PDF document (A4 portrait), and
// hands it to a queue of the print service or writes it into a file.
#pragma once

#include <string>
#include <vector>

#include "editor/print/ink_pages.h"

// The PDF of the pages, laid out for `options` (its width, height and dpi
// give the device units of the items); empty when cairo fails.
std::string RenderInkPdf(const std::vector<InkPage>& pages, const InkOptions& options);

// Sends a PDF to the print service's queue (the full printer name, however
// long); false with `error` set when the queue does not take it.
bool SendInkPdf(const std::string& pdf, const std::string& printer, const std::string& title, std::string* error);

// Writes a PDF into a file (beside it first, then renamed over it).
bool WriteInkPdf(const std::string& pdf, const std::string& path);

// The font families the renderer draws with: the editor's text font and the
// braille patterns' font.
constexpr char kInkTextFamily[] = "IPAMincho";
constexpr char kInkBrailleFamily[] = "DejaVu Sans";
