// The external read and write of the editor view, without the view: the
// settings asked before every transfer, the work file (made in the user's
// private folder under a name of its own that keeps the format's extension,
// deleted on every way out), the braille display that shares the transfer's
// port, the confirmations, the document written to the work file (its own
// path, format and unsaved changes left as they were), the title in a
// note-taker work file, and the receive and send dialogs. The view supplies
// the dialogs, boxes, speech and display through ExternalTransferHost.
#pragma once

#include <array>
#include <string>

#include "editor/transfer/transfer_settings.h"
#include "editor/transfer/transfer_texts.h"

class CTenjiBuffer;
class TenjiTextConverter;
struct TenjiRange;
class CBmReceiveRun;
class CBmSendRun;

// The work file's extension of a format id; empty for an id no transfer has.
std::string TransferExtension(int formatId);

// Display models that are the note-taker themselves.
bool DisplayIsNoteTaker(int model);

// Whether the braille display uses the transfer's port, and whether the
// confirmation and the switch-back prompt are left out (the display is the
// note-taker and the format is its own).
struct DisplayShare {
    bool shared = false;
    bool skipPrompts = false;
};
DisplayShare DecideDisplayShare(bool driverFound, int model, int displayPort, int transferPort,
                                int formatId);

// What the receive dialog is started with.
struct ReceiveRequest {
    std::string path;
    unsigned port = 1;
    int speed = 0;
    bool frames = false;
    bool ascii = false;
    bool shared = false;
    int syncMode = 2;
    int xonXoff = 0;
    void Apply(CBmReceiveRun& run) const;
};

// What the send dialog is started with.
struct SendRequest {
    std::string path;
    unsigned port = 1;
    int speed = 0;
    int handshake = 0;
    bool frames = false;
    bool ascii = false;
    bool shared = false;
    int syncMode = 2;
    std::array<int, 10> waits{};
    void Apply(CBmSendRun& run) const;
};

// What the external read and write need of the view and the editor.
class ExternalTransferHost {
  public:
    virtual ~ExternalTransferHost() = default;
    // The settings dialog, 0 read or 1 write; false when cancelled.
    virtual bool EditSettings(TransferSettings& settings, int mode) = 0;
    virtual bool DialogVoices() = 0;
    // A box with OK and Cancel (information icon); true for OK.
    virtual bool Confirm(const TransferBox& box) = 0;
    // A box with OK.
    virtual void Notice(const TransferBox& box, bool error) = 0;
    virtual void StopSpeech() = 0;
    virtual void Speak(const std::string& text) = 0;
    // The braille display's driver: false when it does not run, else its
    // display model and the display's port (0 none).
    virtual bool QueryDisplay(int* model, int* port) = 0;
    // Lends the display's port to the transfer (true) or gives it back.
    virtual void SuspendDisplay(bool release) = 0;
    // Run the receive and send dialogs modally; kTransferOk or kTransferCancel.
    virtual int RunReceive(const ReceiveRequest& request) = 0;
    virtual int RunSend(const SendRequest& request) = 0;
    // Opens the received work file as a new document titled "外部%u".
    virtual bool OpenReceived(const std::string& path) = 0;
    virtual void SetTransferFlag(bool on) = 0;
    virtual void SetNestedDialog(bool on) = 0;
    // The find dialog in its document-name mode: edits `text` (kana, or the
    // cells themselves); false when cancelled.
    virtual bool EditTitle(std::string* text) = 0;
    // Whether the title is edited as kana (the input characters are not
    // braille, or the chord translator reads cells as kana).
    virtual bool TitleAsKana() = 0;
    virtual TenjiTextConverter& Converter() = 0;
    virtual void FocusMainWindow() = 0;
};

// ---- The title in a note-taker work file ---------------------------------------

// The title (device cells, up to 64) of the note-taker file at `path`;
// empty when the file has no header to read.
std::string ReadNoteTakerTitle(const std::string& path);

// The text the title is edited as: kana read with the chord translator's
// kana reading, or the editor's cells themselves.
std::string TitleEditText(const std::string& deviceTitle, bool asKana,
                          TenjiTextConverter& converter);

// Device cells of an edited title (kana or cells), at most 64, zero-padded
// to 64: the converter's blank becomes the device blank, and no byte of the
// title is 0x00 before its end.
std::string TitleDeviceBytes(const std::string& edited, TenjiTextConverter& converter);

// Edits the title of the work file: reads its header, lets the user edit
// the title, writes it back. False, with the box's text and spoken text, on
// failure or cancel.
bool EditTransferHeader(ExternalTransferHost& host, const std::string& path,
                        const std::string& deviceTitle, std::string* message, std::string* spoken);

// Whether an ASCII braille work file of `size` bytes can go: some data, and
// no more than data packets 001-998 carry ("999" is the end packet).
bool AsciiWorkFileFits(long long size);

// ---- The commands ----------------------------------------------------------------

// The external write's range menu and prompt.
std::string ExternalWriteRangePrompt(int page, int line);
constexpr char kExternalWriteRangeSpoken[] = "ｶﾞｲﾌﾞ ｶｷｺﾐ ﾊﾝｲ ﾄﾞｺﾏﾃﾞ?";

class CExternalTransfer {
  public:
    explicit CExternalTransfer(ExternalTransferHost& host) : m_Host(host) {}

    // The external read: settings, the receive dialog, the received document
    // opened. `settings` are the application's, updated when confirmed.
    // Returns the dialog's result (kTransferOk, kTransferCancel), 0 when the
    // settings were cancelled.
    int ExternalRead(TransferSettings& settings);

    // The external write of `range` of `doc` (null: nothing). `rangeOperation`
    // when a marked range of the range operation is written (a page-wise
    // format then widens it to whole pages). Returns as ExternalRead.
    int ExternalWrite(CTenjiBuffer& doc, TenjiRange* range, TransferSettings& settings,
                      bool rangeOperation);

    // The path of the work file of the last command (deleted by then).
    const std::string& LastWorkFile() const { return m_LastWorkFile; }

  private:
    void ErrorBox(const char* text, const char* spoken);
    // The confirmation of the start (left out when the display is the
    // note-taker); true to go on.
    bool ConfirmStart(const DisplayShare& share, const std::string& note,
                      const std::string& spokenNote);
    void SwitchBack(const DisplayShare& share);
    DisplayShare Share(const TransferSettings& settings);
    bool PrepareWrite(CTenjiBuffer& doc, TenjiRange* range, const TransferSettings& settings,
                      const std::string& path, std::string* note, std::string* spokenNote);

    ExternalTransferHost& m_Host;
    std::string m_LastWorkFile;
    bool m_Writing = false;
};
