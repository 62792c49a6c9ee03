// The braille printer settings as the print run and the settings dialog use
// them: the port word, the speeds, the per-speed waits and chunk sizes, and
// the rules of the settings dialog (its output rows, the row of the current
// port, what OK accepts and what each list says when focused).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/types.h"

// The port word: 0 USB, 1-256 COMn, the top bit the printer driver (the low
// bits then hold the LPT number a settings file or a dialog row gave).
constexpr DWORD kPortUsb = 0;
constexpr DWORD kPortDriver = 0x80000000u;
// Added by the print run for output that is collected before it is written.
constexpr DWORD kPortQueued = 0x40000000u;

inline bool IsSerialPortWord(DWORD word) { return word >= 1 && word <= 256; }
inline bool IsDriverPortWord(DWORD word) { return (word & kPortDriver) != 0; }
inline unsigned PortNumber(DWORD word) { return word & 0xFFFF; }

constexpr int kSpeedCount = 15;
constexpr std::array<long, kSpeedCount> kBaudTable = {
    300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200, 230400, 460800, 921600};

// The baud rate of a speed number; the 9600 of the default for one outside
// the table.
long BaudOfSpeed(int speedId);

// The settings the print run reads (the application keeps them and writes
// them into the settings file).
struct BraillePrinterSettings {
    BraillePrinterSettings();

    int model = 0;
    std::string name;  // the print service's queue of driver output
    int filler = 0;
    DWORD port = 1;
    int speedId = 5;
    int dataLength = 0;  // 0 eight data bits, 1 seven
    bool kanaPrint = true;
    int paperWidth = 80;
    int paperHeight = 100;
    std::array<int, kSpeedCount> comWait{};
    std::array<int, kSpeedCount> sendBuffer{};
    bool useXFlow = false;
    int syncMode = 0;

    int Wait() const;        // of the chosen speed
    int SendBuffer() const;  // of the chosen speed, at least 1
    int DataBits() const { return dataLength == 1 ? 7 : 8; }
};

// Whether the model takes the paper size from the settings (the DOG models).
bool HasPaperSize(int model);

// Whether COM(index + 1) can be used: the braille display's own port counts
// as usable; else the device must open for writing. `displayPort` is the
// display driver's answer to its port query (the port number in the high
// word), 0 when no driver answers.
bool IsPortUsable(int index, DWORD displayAnswer);

// ---- The settings dialog's rules --------------------------------------------

struct PrinterOutputRow {
    std::string text;
    DWORD port = 0;
};

// What the output list is built from.
struct PrinterOutputSources {
    std::array<WORD, 3> lptBases{};         // the printer port's slots; 0 none
    std::vector<std::string> serialValues;  // data of the system's serial port entries
    DWORD displayAnswer = 0;                // the display driver's port query answer
    std::function<bool(int index)> portUsable;  // COM(index + 1) opens
    bool usbAvailable = false;              // the USB driver or the USB interface library is there
};

// The rows of the output list, in order.
std::vector<PrinterOutputRow> BuildOutputRows(const PrinterOutputSources& sources);

// The row to select for a port word, and the port word to keep (a word with
// no row takes row 1's). -1 when the list stays without a selection.
int SelectOutputRow(const std::vector<PrinterOutputRow>& rows, DWORD* port);

// Row of a paper width or height in tenths of an inch, and back.
inline int PaperWidthRow(int width) { return (width - 80) / 5; }
inline int PaperHeightRow(int height) { return (height - 100) / 5; }
inline int PaperWidthOfRow(int row) { return row * 5 + 80; }
inline int PaperHeightOfRow(int row) { return row * 5 + 100; }

// Why OK is refused: the box text, the spoken text, the display text.
struct SettingsRefusal {
    const char* text;
    const char* spoken;
    const char* display;
};

// The refusal of OK for the output row and model chosen; null when OK may
// store them.
const SettingsRefusal* CheckPrinterSettings(const std::vector<PrinterOutputRow>& rows, int outputRow, int model);

// The dialog's lists as its speech and display name them.
enum class PrinterSetControl { kOk, kCancel, kModel, kOutput, kSpeed, kDataBits, kWidth, kHeight };

// Speech modes: 1 opening, 2 model, 3 output, 4 speed, 5 data bits, 6 width,
// 7 height, 0 only the value.
struct FocusTexts {
    std::string spoken;
    std::string display;
};
// `rowText` is the selected row's text (empty: no selection); `port` the
// output row's port word.
FocusTexts PrinterSetFocusTexts(int speechMode, PrinterSetControl focus, const std::string& rowText, DWORD port,
                                int paperValue);

// The model list's rows (model 29 has none).
extern const char* const kPrinterModelRows[29];
extern const char* const kPaperWidthRows[5];
extern const char* const kPaperHeightRows[9];
