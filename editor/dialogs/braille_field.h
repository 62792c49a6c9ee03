// The one-line braille string field of the find and replace dialogs: a
// string of braille cells (and whatever else the shared dialog-editing
// routines insert) with a caret, drawn by its dialog as braille glyphs in a
// sunken white box and scrolled so that the caret's cell stays in view.
#pragma once

#include <string>

#include "platform/win/types.h"

class CDC;

struct BrailleField {
    std::string* text = nullptr;  // the dialog's member
    int* caret = nullptr;         // byte index, 0..length
    int* firstCell = nullptr;     // first cell shown
    RECT rect{};                  // client rectangle, one cell high
};

// Runs one key message of the focused field through the shared editing
// routines in their braille mode. Returns their code: bits 0-3 consumed,
// bits 8-11 text or caret changed; 0 for messages the field leaves alone
// (Enter, Escape, Alt alone, other messages).
int BrailleFieldKey(const MSG& msg, BrailleField& field);

// Fills the rectangle white and frames it as a sunken box.
void DrawFieldFrame(CDC& dc, const RECT& rect);

// Draws the field's text from its first shown cell, scrolling first so that
// the caret's cell is visible; `textDy` and `glyphDy` move the text and the
// braille glyphs down from the field's top. Returns the caret's x.
int DrawBrailleField(CDC& dc, BrailleField& field, int cellWidth, int textDy, int glyphDy);

// The first shown cell after the scroll rule for a caret.
int ScrolledFirstCell(const RECT& rect, int cellWidth, int caret, int firstCell);
