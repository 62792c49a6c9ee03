// What the document buffer needs from the rest of the editor: the settings it
// is created with, and narrow hooks for the converters, the layout engine and
// the readers and writers of the foreign formats. Every hook has a harmless
// default, so a buffer works on its own.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/types.h"

class CTenjiBuffer;
struct LineNode;
struct TenjiRange;

// Settings copied into a buffer when its document is created or opened; the
// document class fills it from the settings file and the chord translator.
struct TenjiSettings {
    int insertMode = 1;       // 1 insert, 0 overwrite
    int inputFamily = 0;      // 0 Perkins style, 1 light-brailler style, 2 full keyboard
    int inputChars = 1;       // InputCharMode: 0 braille, 1 kana braille, 2 kana
    int wordWrap = 1;         // WordLap
    int maxLine = 22;         // MaxLine: lines per page
    int maxCol = 32;          // MaxCol: cells per line
    int pageLine = 1;         // PageLine: page-number lines on
    int printerId = 0;        // TPrinterID
    int printerFiller = 0;    // TPrinterFiller
    int formAttr = 0;         // FormAttr: 0 single-sided, 1 interline, 2 interpoint
    int revAttr = 0;          // RevAttr as stored in the settings (fold side plus 1)
    int printerPort = 1;      // TPrinterPort
    BYTE revMap[10] = {};     // RevMap: rows of fold lines
};

// Text conversion for the display strings: kana-to-braille of the string
// converter and cell-to-kana of the chord translator.
class TenjiTextConverter {
public:
    virtual ~TenjiTextConverter() = default;
    // Braille cells of a line's text (kana, ASCII and cells mixed), with the
    // blank marker "A" for blanks. False when nothing could be converted.
    virtual bool KanaToBraille(std::string_view text, std::string* cells) = 0;
    // The same with the braille rules on (number, foreign-letter and capital
    // signs), for text that was not typed through the typed-character rules.
    virtual bool KanaToBrailleWithRules(std::string_view text, std::string* cells) {
        return KanaToBraille(text, cells);
    }
    // NABCC characters of cell patterns 1-63 (index pattern - 1); empty for
    // the standard table.
    virtual std::string NabccTable() const { return {}; }
    // A run of cell-to-kana conversions: Begin saves the translator's mode word
    // and sets kana braille (or small English letters), End restores it.
    virtual void BeginCellToKana(bool englishLetters) = 0;
    virtual std::string CellToKana(BYTE cell) = 0;
    virtual void EndCellToKana() = 0;
};

// The layout operations the buffer calls after inserts, indents and
// page-number changes. The default does nothing: lines stay as they are.
class TenjiLayoutEngine {
public:
    virtual ~TenjiLayoutEngine() = default;
    virtual void Reflow(CTenjiBuffer& buffer) = 0;
    // Rewraps the lines from `from` to `to` (both line-store nodes).
    virtual void RewrapLines(CTenjiBuffer& buffer, LineNode* from, LineNode* to) = 0;
    virtual void RebuildFoldLines(CTenjiBuffer& buffer) = 0;
    // Whether the line at the buffer's cursor reads as a heading by its form
    // (indentation at the start of a paragraph), besides its heading bit.
    virtual bool IsContentsHeading(CTenjiBuffer& buffer) = 0;
};

// The layout engine that restores the page rules; a buffer uses it unless
// given another.
TenjiLayoutEngine* DefaultLayoutEngine();

// Reader and writer of one foreign format. Results follow the native format:
// readers 1 read, 2 line store full, 4 bad header, -1 cannot open; writers 1
// written, 3 write error, -1 cannot create.
class TenjiFormatIO {
public:
    virtual ~TenjiFormatIO() = default;
    virtual int Read(CTenjiBuffer& buffer, const std::string& path, int modeAndId) = 0;
    virtual int Write(CTenjiBuffer& buffer, const std::string& path, int arg,
                      const TenjiRange* range) = 0;
};
