// One braille print job: opens the output the settings name (a serial port,
// the print service's queue, the USB driver, a parallel port), walks the
// document page by page and line by line, lets the embosser model's formats
// turn each line into printer bytes and sends them, following the printer's
// flow control, the turn of the paper between front and back, copies, the
// page range and the stop button. The print dialog drives it: its 10 ms
// timer, its private step messages, the serial port's bytes, OK and stop.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/print/emboss_format.h"
#include "editor/print/fup_drv_dll.h"
#include "editor/print/print_errors.h"
#include "editor/print/printer_settings.h"
#include "editor/transfer/serial_port.h"
#include "platform/dev/raw_print.h"
#include "platform/win/types.h"

class CTenjiBuffer;
struct LineNode;

// Messages of the print dialog.
constexpr UINT WM_TPRINT_USB = 0x8065;
constexpr UINT WM_TPRINT_QUEUED = 0x8066;
constexpr UINT WM_TPRINT_CELLS = 0x8067;
constexpr UINT kTPrintTimer = 100;
constexpr UINT kTPrintTimerMs = 10;

// Dialog results.
constexpr int kPrintOk = 1;
constexpr int kPrintCancel = 2;

// A message box of the job: its text, caption, what is spoken while it is up
// (empty when an outside screen reader speaks) and what the braille display
// shows.
struct PrintBox {
    std::string text;
    std::string caption;
    std::string spoken;
    std::string display;
};

// What the run needs of the dialog that drives it and of the editor around.
class PrintRunHost {
public:
    virtual ~PrintRunHost() = default;
    virtual HWND Window() = 0;
    virtual void Post(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual void StartTimer() = 0;
    virtual void StopTimer() = 0;
    // Takes one waiting window message through the dialog's key
    // pre-translation and dispatches it; false when none waited.
    virtual bool DispatchOne() = 0;
    virtual void Sleep(DWORD ms) = 0;
    virtual void SetStatus(const std::string& text) = 0;
    virtual void SetCounters(const std::string& page, const std::string& copy) = 0;
    virtual void ShowModel(const std::string& name) = 0;
    virtual void Speak(const std::string& text) = 0;  // a text that must be heard
    virtual void ShowOnDisplay(const std::string& text) = 0;
    virtual void Beep() = 0;  // the notice sound, not waited for
    virtual bool DialogVoices() = 0;
    virtual bool ScreenReaderRuns() = 0;
    // OK and Cancel; true for OK.
    virtual bool Confirm(const PrintBox& box) = 0;
    // OK only (information or error).
    virtual void Notice(const PrintBox& box, bool error) = 0;
    // The report of a side's errors (fewer than the many-errors count): OK
    // goes on with the next page.
    virtual bool ReportErrors(int side, const std::vector<PrintErrorRecord>& errors) = 0;
    // The serial port number of the braille display when its driver runs,
    // else 0; and lending the port to the job (true) or taking it back.
    virtual int DisplayPort() = 0;
    virtual void SuspendDisplay(bool release) = 0;
    // Ends the dialog; the dialog then calls OnDestroy.
    virtual void End(int result) = 0;
    // The PC family: false on a PC-98.
    virtual bool AtFamilyPc() { return true; }
};

// One queued piece of output.
struct PrintRecord {
    DWORD length = 0;
    DWORD page = 0;
    DWORD copy = 0;
    BYTE data[2048] = {};
};
static_assert(sizeof(PrintRecord) == 12 + 2048);

// What the print command says after a job that did not end with OK.
constexpr char kPrintStoppedText[] = "印刷を中止しました";
constexpr char kPrintStoppedCaption[] = "点字印刷";
constexpr char kPrintStoppedSpoken[] = "ｲﾝｻﾂｦ ﾁｭｰｼｼﾏｼﾀ";

// The texts of a USB driver result; both empty for 0.
void GetUsbErrorText(DWORD code, std::string* text, std::string* spoken);
void GetOpenErrorText(DWORD code, std::string* text, std::string* spoken, bool device);

class CTenjiPrintRun : public EmbossOutput {
public:
    CTenjiPrintRun(PrintRunHost& host, const BraillePrinterSettings& settings, TenjiTextConverter* converter);
    ~CTenjiPrintRun() override;
    CTenjiPrintRun(const CTenjiPrintRun&) = delete;
    CTenjiPrintRun& operator=(const CTenjiPrintRun&) = delete;

    // Set by the caller before the start.
    CTenjiBuffer* m_pBuffer = nullptr;
    unsigned m_nStartPage = 1;
    unsigned m_nEndPage = 0xFFFF;
    unsigned m_nCopies = 1;
    unsigned m_nSideMode = 0;
    unsigned m_nPaperSize = 0;  // cell protocol: 0 B5, 1 A4
    int m_bRunning = 1;
    // Cell protocol: the job's error list (null: none kept), and the proof
    // print of the cell at the cursor.
    PrintErrorList* m_pErrorList = nullptr;
    int m_nProofMode = 0;
    unsigned m_nProofPage = 1, m_nProofLine = 1, m_nProofColumn = 0;

    // ---- What the dialog forwards ----
    void OnInitDialog();
    void OnTimer(UINT id);
    LRESULT OnSerialFlow(WPARAM byte);
    LRESULT OnUsbStep(WPARAM code, LPARAM value);
    LRESULT OnQueuedPrint();
    LRESULT OnCellPrint();
    void OnCancel();
    void OnDestroy();

    // ---- Output of the model formats ----
    void Output(const BYTE* data, int length) override;
    bool WaitRecordReady() override;
    void Pause(int ms) override;

    // ---- State, read by the dialog and tests ----
    unsigned CurrentPage() const { return m_Run.currentPage; }
    unsigned CurrentCopy() const { return m_nCurrentCopy; }
    unsigned WorkingSide() const { return static_cast<unsigned>(m_Run.workingSide); }
    DWORD PortWord() const { return m_dwPort; }
    bool Ready() const { return m_bReady != 0; }
    int PageState() const { return m_nPageState; }
    const std::vector<PrintRecord>& Records() const { return m_Records; }
    int PendingUsbAction() const { return m_nUsbAction; }
    const std::string& PageCounter() const { return m_strPage; }
    const std::string& CopyCounter() const { return m_strCopy; }
    // How long the run waits for the USB driver to become idle when it ends.
    static constexpr int kUsbIdlePolls = 128;

private:
    enum class Kind { kNone, kCells, kUsb, kSpooler, kQueuedSerial, kDirectSerial };

    const EmbossModel& Model() const;
    bool IsDog() const { return m_Settings.model >= 26 && m_Settings.model <= 28; }
    bool Queued() const { return (m_dwPort & kPortQueued) != 0; }
    bool Spooler() const { return m_Kind == Kind::kSpooler; }
    void ErrorBox(const std::string& text, const std::string& spoken, bool usb = false);
    void FinishOk();
    void Stop();
    // Opening.
    bool OpenPortHandle(std::string* text, std::string* spoken);
    bool OpenSpooler();
    bool SwitchFromDisplay();
    // The walk.
    void RewindToStartPage();
    bool PagePrinted(unsigned page) const;
    bool LastPageFlag(unsigned nextPage) const;
    bool BlankBackPage() const;
    void ShowCounters();
    LineNode* Cursor() const;
    void MoveTo(LineNode* node);
    void PrintStep();
    // One line of the walk, shared by the direct, queued and USB drivers:
    // prints the cursor line where its page is printed, then moves on.
    // Answers what happened.
    enum class LineResult { kLine, kPageEnded, kDocumentEnd };
    LineResult WalkLine(bool* printed);
    // After a page: next page, copy, back pass or the end. Answers false
    // when the job ended or stopped.
    enum class After { kGoOn, kNextCopy, kBackPass, kDone };
    After NextPage(bool documentEnd, bool sound);
    void Fail();
    bool BackPassPrompt();
    void SendEnd();
    void SendInit();
    // Direct serial output.
    void SerialOutput(const BYTE* data, int length);
    bool WaitWhile(bool (CTenjiPrintRun::*busy)(), DWORD pause);
    bool SerialWriteBusy();
    bool SerialReadBusy();
    // Queued output.
    bool WriteQueuedRecords();
    bool WriteQueuedRecordsUsb();
    bool WriteOwnPort(const BYTE* data, std::size_t length);
    // USB output.
    void UsbReset();
    bool UsbIdleWait();
    void UsbWrite(const BYTE* data, DWORD length);
    void UsbCollect(const BYTE* data, int length);
    bool UsbFlush();
    void UsbPrintStep();
    // Cell protocol.
    int SendCellByte(BYTE byte);
    int ReceiveByte(BYTE* byte);
    int ReadErrorReport(std::vector<PrintErrorRecord>* list, bool back);
    int ShowErrorReport(bool back, int page);
    int ProofPrint();
    bool DoubleSidedCells() const { return m_nSideMode == 0 || m_nSideMode == 1; }
    BYTE SheetCode() const;
    std::string CellLine(const LineNode* node, bool withMargin) const;
    void CellStopEndPage();

    PrintRunHost& m_Host;
    BraillePrinterSettings m_Settings;
    TenjiTextConverter* m_pConverter;
    EmbossRunState m_Run;
    CEmbossFormat m_Format;
    Kind m_Kind = Kind::kNone;
    DWORD m_dwPort = 1;
    unsigned m_nCurrentCopy = 1;
    int m_nPageState = -1;
    int m_bOutputOpen = 0;
    int m_nUsbAction = 0;
    int m_bStepBusy = 0;
    int m_bReady = 1;
    int m_bTimer = 0;
    int m_bDisplaySwitched = 0;
    int m_bEndSent = 0;
    int m_bFailed = 0;
    int m_bEnded = 0;
    std::string m_strPage, m_strCopy;
    std::vector<PrintRecord> m_Records;
    CFupDrvDll m_Usb;
    std::unique_ptr<plat::SerialLine> m_Port;
    std::unique_ptr<plat::RawPrintJob> m_Spool;
    std::unique_ptr<CSerialPort> m_Serial;
    BYTE m_UsbBuffer[8192] = {};
    DWORD m_nUsbLength = 0;
    DWORD m_nUsbRetries = 0;
    bool m_bSkippedFront = false;  // cell protocol: the sheet's front was left out
    std::string m_UsbPending;      // what one USB step writes, in one piece
    bool m_bUsbWrote = false;
};
