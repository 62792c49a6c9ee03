// The serial transfer's debug log: what was opened and every block written.
// It holds the user's documents, so it is written only while the
// application's debug switch is on, into the user's own data folder, readable
// by the user alone.
#pragma once

#include <string>
#include <string_view>

// The application sets this from its debug switch; off until then.
void SetTransferLog(bool on);
bool TransferLogOn();
// "$XDG_DATA_HOME/qor/tav/transfer.log".
std::string TransferLogPath();
// Appends a line while the log is on.
void TransferLog(std::string_view line);
// Bytes as hexadecimal pairs ("FF FF 40 00"), so that no byte of a document
// can end a line or reach a terminal as a control.
std::string HexBytes(std::string_view bytes);
