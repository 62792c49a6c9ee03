// Drawing of braille cell texts in the word dialogs' own fields: the text in
// the ordinary font with a placeholder for each cell, then each cell's glyph
// over its placeholder in the braille font.
#pragma once

#include <string>

#include "platform/afx/dc.h"

// Draws `text` (cell codes and characters) at (x, y); the glyphs go `glyphDx`
// pixels right of their placeholder and `glyphDy` below y.
void DrawBrailleText(CDC& dc, int x, int y, const std::string& text, int glyphDx, int glyphDy);
// The sunken frame around a field: black and grey outside its top and left
// edges, white below and right of it.
void DrawSunkenField(CDC& dc, const RECT& field);
