// The transfer settings: format, port, speed, handshake, the serial stream's
// waits and chunk sizes by speed and the note-taker mode, as the
// application keeps them; and the rules of the settings dialog (its port
// rows, the format rows, what OK accepts, what each control says and shows).
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/transfer/transfer_texts.h"
#include "platform/core/types.h"

// The speed list: index 0-9.
constexpr std::array<long, 10> kTransferBauds = {9600,  14400,  19200,  38400,  56000,
                                                 57600, 115200, 230400, 460800, 921600};
// The baud rate of a speed index; 9600 for one outside the list.
long TransferBaud(int speedIndex);

// Format ids of a transfer.
constexpr int kFormatNoteTaker = 12;
constexpr int kFormatAsciiBraille = 256;

struct TransferSettings {
    TransferSettings();
    int formatId = 8;
    int port = 1;  // COM1-COM256
    int speedIndex = 0;
    int handshake = 0;                  // 0 hardware flow, 1 XON/XOFF
    std::array<int, 10> waits{};        // ms per chunk of the serial stream
    std::array<int, 10> sendBuffers{};  // chunk sizes
    int noteTakerMode = 2;              // 0-2; 2: the receive thread sends each byte

    int Wait() const;  // of the chosen speed

    // One line of the settings file's section "[Extend Document Setting]"
    // (keys in any case, a ";" comment after the value): true when the key
    // is one of the section's; a value out of range or of the wrong form is
    // ignored and the setting keeps its value.
    bool ReadLine(std::string_view key, std::string_view value);
    // The section as the settings file holds it, an empty line after it.
    std::string Section() const;
};

// ---- The settings dialog's rules ------------------------------------------------

// The format list's row of a format id, and back (the list shows only the
// note-taker row, so a confirmed dialog gives format 12).
int FormatRowOfId(int formatId);
int FormatIdOfRow(int row);
// The format's name by row: what the display shows and what is spoken.
const char* FormatDisplayName(int row);
const char* FormatSpokenName(int row);

// What the port list is built from.
struct TransferPortSources {
    std::vector<std::string> registryValues;  // data of the system's serial port entries, in order
    std::vector<unsigned> systemPorts;        // the ports found on this system (plat::ListComPorts)
    unsigned displayPort = 0;                 // the display driver's port, 1-based; 0 none
    std::function<bool(unsigned port)> portUsable;  // "COM<port>" opens for writing
};
// The sources of this system: the registry's entries, the devices found,
// and the display's port from the driver's answer to its port query.
TransferPortSources SystemPortSources(unsigned long displayAnswer);

// The rows of the port list: the registry's "COMn" entries (upper case);
// without any, the ports found on this system; without those, COM1-COM4
// that open, and the display's port among them untested.
std::vector<std::string> TransferPortRows(const TransferPortSources& sources);
// The row of "COM<port>", row 0 when it is not listed, -1 for an empty list.
int SelectTransferPortRow(const std::vector<std::string>& rows, int port);

// Which controls can be used for a format row.
struct TransferControlsEnabled {
    bool handshake = true;
    bool speed = true;
};
TransferControlsEnabled TransferControlsFor(int formatRow, int noteTakerMode);

// OK: the port's number in `port`, or the box that refuses it (the dialog
// then stays open with the port list focused). `voiced`: dialogs speak their
// own texts.
std::optional<TransferBox> CheckTransferOk(const std::vector<std::string>& rows, int selectedRow,
                                           bool voiced, int* port);

enum class TransferControl { kRun, kCancel, kFormat, kPort, kSpeed, kHandshake };
struct TransferFocusTexts {
    std::string spoken;
    std::string display;
};
// What the dialog says and shows for the focus. `moved`: the focus has just
// come to the control (else a selection changed); `first`: the dialog's first
// speech. `write`: the dialog runs for the external write.
TransferFocusTexts TransferFocus(TransferControl control, bool write, bool moved, bool first,
                                 int formatRow, const std::string& portText, int speedIndex,
                                 int handshake);

// The control a braille chord's letter focuses (F, C, S, H, any case); none
// for another letter (the dialog beeps).
std::optional<TransferControl> TransferAccessLetter(char letter);
