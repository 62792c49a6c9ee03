// The embosser models a braille print job can drive: one constant row each,
// with the fixed byte strings of the model and the bits that pick the rules
// its protocol family applies.
#pragma once

#include <string_view>

#include "platform/core/types.h"

constexpr int kEmbossModelCount = 30;

// The protocol families; the byte generator has code per family, not per model.
enum class EmbossFamily {
    kPlain,         // printer characters, form feed between pages
    kIndexed,       // line end on every line, pages padded with line ends
    kBpw32,         // model 10: page-length commands and its own back-page rule
    kCellCommand,   // model 14: one command a cell
    kDog,           // models 26-28: framed pages and length-prefixed lines
    kCellProtocol,  // model 29: its own cell protocol, only the line conversion here
};

// How a converted cell becomes a printer byte.
enum class EmbossCellKind {
    kNabcc,       // the converter's NABCC table
    kOwnTable,    // the model's own character table
    kCellCommand, // the six-dot pattern inside a cell command
};

// Capability bits of a row.
enum : unsigned {
    kEmKanaPrint = 1u << 0,        // can print kana in ink instead of braille
    kEmEsaPages = 1u << 1,         // page-length escapes around back pages
    kEmShortBackSkip = 1u << 2,    // first line of even pages dropped at 18 lines or less
    kEmBlankEmptyLine = 1u << 3,   // an empty line carries one blank
    kEmFullLastLine = 1u << 4,     // the last line of a page keeps its line end
    kEmNoFormFeed = 1u << 5,       // pages are ended by line ends alone
    kEmPadPage = 1u << 6,          // a short page is filled with line ends before its form feed
    kEmDogKanaBlock = 1u << 7,     // sends an ink block of the page before it
    kEmFoldAsDashes = 1u << 8,     // a kana job prints a fold line as a row of dashes
    kEmKanaBackSkip = 1u << 9,     // a kana job drops the first line of back pages
};

struct EmbossModel {
    int id;
    const char* name;          // as the print dialog shows it
    EmbossFamily family;
    EmbossCellKind cellKind;
    std::string_view init;     // fixed initialisation; models with conditions build theirs
    std::string_view end;      // end-of-job sequence
    std::string_view backStart; // page-start commands of back pages
    unsigned caps;
};

// The row of a model id, or null outside 0-29.
const EmbossModel* FindEmbossModel(int id);

// The model's own character of six-dot pattern p (1-63); 0 outside.
BYTE OwnTableChar(int pattern);

// Whether the option menu offers the choice of side for this model and page
// length (kanaPrint: the setting that prints kana in ink).
int TpChk(int model, int linesPerPage, bool kanaPrint);
