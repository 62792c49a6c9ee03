// The message boxes of the transfer dialogs: each failure's text, caption,
// spoken text and braille-display text, in one table.
#pragma once

#include <string>

// One box as the dialog shows it. The spoken text is empty while an outside
// screen reader speaks, the display text while the display's port is lent
// to the transfer.
struct TransferBox {
    std::string text;
    std::string caption;
    std::string spoken;
    std::string display;
    bool warning = false;  // the warning icon, else the error icon
};

enum class TransferText {
    kUtilityStart,      // the utility did not start
    kNoPublished,       // the device publishes no document (utility)
    kHeaderFailed,      // a header could not be fetched (utility)
    kFetchFailed,       // the document could not be fetched (utility)
    kNoAnswer,          // the device stayed silent
    kNothingToReceive,  // the device holds no document (frames)
    kHeaderRefused,     // "%u" the document's number
    kDocumentRefused,   // "%u" the document's number
    kStopped,           // the transfer was stopped (by the device or the stop button)
    kInterrupted,       // the device broke off the exchange (receive)
    kInterruptedSend,   // the device broke off the exchange (send)
    kNoMemory,
    kReadTransferData,  // the work file could not be read (utility send)
    kSendFailed,        // the utility did not take the document
    kSerialInit,        // the serial port could not be set up
    kStreamRead,        // the work file could not be read (serial stream)
    kNotReady,          // the device cannot take a document
    kLineRead,          // a line of the work file could not be read
    kLineRefused,       // the device refused a line
    kTooMuch,           // more than the packets can carry
    kBadData,           // what came in was broken or too long: nothing of it is kept
    kWriteFailed,       // what came in could not be written to the work file
};

// The box for a text; `number` fills the texts that name a document.
// `screenReader` empties the spoken text, `sharedPort` the display text.
TransferBox MakeTransferBox(TransferText which, bool screenReader, bool sharedPort,
                            unsigned number = 0);

// A box from a text pair that a port opening returned: the display text is
// the spoken text after "ｴﾗｰ  ".
TransferBox MakePortBox(const std::string& text, const std::string& spoken, bool screenReader,
                        bool sharedPort);
