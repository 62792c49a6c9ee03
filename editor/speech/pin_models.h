// The braille display models as rows of one table: the bytes that frame a
// display line, how each cell goes on the wire, how the display is blanked,
// and which key decoder and key table read its keys.
#pragma once

#include <string_view>

#include "platform/core/types.h"

enum class PinCellKind {
    Raw,       // the cell value, dots 1-8 in bits 0-7
    CellZero,  // the cell value followed by a zero byte
    PinOrder,  // the cell value with its bits in the display's pin order
    Nabcc,     // one character of the NABCC table per cell
};

// What fills the rest of a line (and what blanks a line): per missing cell
// nothing, one zero byte or two.
enum class PinFill { None, Zero, ZeroPair };

// The protocol families of the key decoders.
enum class PinFamily { K1, K2, K3, K4, K5, K6, K7, K8, K9, K10 };

struct PinModel {
    int id;
    const char* name;  // as offered in the device settings; empty when not offered
    int cells;
    std::string_view header;
    PinCellKind kind;
    PinFill pad;
    PinFill blank;  // how Clear fills the line
    std::string_view trailer;
    PinFamily family;
    std::string_view keys;  // key bytes in navigation-index order; 0xFF marks an unused slot
};

inline constexpr int kPinModelCount = 36;
// Cells assumed for the models whose width the display does not tell.
inline constexpr int kPinDefaultCells = 40;

// The row of a model 1-36; null for any other number.
const PinModel* FindPinModel(int id);

// Navigation indices: the common language of the key decoders.
enum PinNav : int {
    kNavPanBack = 9,
    kNavPanForward = 11,
    kNavCount = 14,
};

// The virtual key of a navigation index (0 for the indices that send none),
// and whether Ctrl is held while it is sent.
struct PinNavKey {
    BYTE vk;
    bool ctrl;
};
PinNavKey PinNavigationKey(int index);

// The model's key table index of `byte`, or -1 when it is not a key.
int PinKeyIndex(std::string_view keys, BYTE byte);

// The default key table, which the packet decoders fall back on.
std::string_view PinDefaultKeys();
