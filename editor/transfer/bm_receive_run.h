// One receive from a note-taker into the external read's work file, as the
// receive dialog runs it: through the note-taker utility library (list the
// published documents, let the user choose, fetch), or over a port of its
// own with the frame protocol, an ASCII braille frame or a plain byte
// stream, driven by the dialog's timer and the device's bytes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/transfer/bm_sessions.h"
#include "editor/transfer/com_read_thread.h"
#include "editor/transfer/kbdc_util_dll.h"
#include "editor/transfer/receive_doc_list.h"
#include "editor/transfer/serial_port.h"
#include "editor/transfer/transfer_run_host.h"
#include "editor/transfer/work_file.h"

class TenjiTextConverter;

class CBmReceiveRun {
  public:
    CBmReceiveRun(TransferRunHost& host, TenjiTextConverter& converter)
        : m_Host(host), m_Converter(converter) {}
    ~CBmReceiveRun();
    CBmReceiveRun(const CBmReceiveRun&) = delete;
    CBmReceiveRun& operator=(const CBmReceiveRun&) = delete;

    // Set by the caller before the start.
    int m_bSharedPort = 0;
    std::string m_strPath;
    unsigned m_nPort = 0;
    int m_nSpeed = 0;
    int m_bFrames = 0;  // format 12
    int m_bAscii = 0;   // format 256
    // The note-taker format goes through the utility library; cleared, the
    // dialog speaks the frame protocol over its own port.
    int m_bUseUtility = 1;
    // 0: the serial port class; 1 and 2: a plain handle read by the receive
    // thread, which sends (2) or posts (1) each byte.
    int m_nSyncMode = 2;
    int m_bXonXoff = 0;  // the plain stream's flow control
    // The timer's period, the implementer's choice: as the send dialog's.
    static constexpr UINT kTickMs = 100;
    static constexpr int kSilentTicks = 50;

    // ---- What the dialog forwards ----
    void OnInitDialog();
    void OnTimer(UINT id);
    LRESULT OnCommByte(WPARAM byte);
    LRESULT OnXferReceived(WPARAM wParam, LPARAM lParam);
    // The stop button (button 1).
    void OnStop();
    void OnDestroy();

    // ---- State, read by the dialog and tests ----
    int State() const { return m_Session.state(); }
    unsigned long ByteTotal() const { return m_nByteTotal; }
    const std::vector<std::string>& Headers() const { return m_Headers; }
    static constexpr std::size_t kRawFrameLimit = 4096;

  private:
    enum class Path { kUtility, kFrames, kAscii, kStream };

    void Fail(TransferText text, unsigned number = 0);
    void FinishOk();
    void Cancel();
    bool UtilityReceive();
    bool OpenOwnPort();
    void Send(const std::string& bytes, bool noPump = false);
    bool WritePort(const std::string& bytes, bool noPump);
    bool KeepBytes(std::string_view bytes);
    void HandleEvents(const std::vector<bm::ReceiveSession::Event>& events);
    void ShowList();
    void ReceiveRawByte(BYTE byte);
    void AskNextHeader();
    bool InputWaiting();

    TransferRunHost& m_Host;
    TenjiTextConverter& m_Converter;
    Path m_Path = Path::kUtility;
    CKbdcUtilDll m_Utility;
    ComReadParams m_ThreadParams;
    CComReadThread m_Reader;
    int m_bOwnHandle = 0;
    std::unique_ptr<plat::SerialLine> m_OwnPort;
    CSerialPort m_Port;
    bool m_bSerialOpen = false;
    WorkFile m_File;
    int m_nSilentTicks = 0;
    bool m_bTimer = false;
    int m_bReceived = 0;
    unsigned long m_nBeepCount = 0;
    unsigned long m_nByteTotal = 0;
    int m_bBoxOpen = 0;
    int m_bAbort = 0;
    std::string m_RawFrame;
    bm::ReceiveSession m_Session{[this](std::string_view bytes) { return KeepBytes(bytes); }};
    bool m_bStarted = false;  // own port: the first tick has run
    std::vector<std::string> m_Headers;
    bool m_bEnded = false;
};
