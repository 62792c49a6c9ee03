// One send of the external write's work file to a note-taker, as the send
// dialog runs it: the whole file through the note-taker utility library, or
// over a port of its own with the frame protocol, as numbered ASCII braille
// packets, or as a plain stream of chunks that the device paces with
// XON/XOFF; driven by the dialog's timer, the device's bytes, its private
// message and its stop button.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "editor/transfer/bm_sessions.h"
#include "editor/transfer/com_read_thread.h"
#include "editor/transfer/kbdc_util_dll.h"
#include "editor/transfer/serial_port.h"
#include "editor/transfer/transfer_run_host.h"
#include "editor/transfer/work_file.h"

// Painting the progress bar: the filled width of an area `width` pixels
// wide at `percent` (whole hundredths of the width first).
int ProgressFill(int width, unsigned percent);

// ASCII braille packets: data packets carry up to 3200 bytes and are numbered
// 001-998; "999" is the end packet alone, so a file of more than 998 full
// packets cannot go.
constexpr std::size_t kPacketData = 3200;
constexpr unsigned kLastDataPacket = 998;
constexpr unsigned kEndPacketNumber = 999;
constexpr std::size_t kMaxPacketBytes = kPacketData * kLastDataPacket;
std::string AsciiPacket(unsigned number, std::string_view data);

class CBmSendRun {
  public:
    explicit CBmSendRun(TransferRunHost& host) : m_Host(host) { m_Waits.fill(10); }
    ~CBmSendRun();
    CBmSendRun(const CBmSendRun&) = delete;
    CBmSendRun& operator=(const CBmSendRun&) = delete;

    // Set by the caller before the start.
    int m_bSharedPort = 0;
    int m_bRunning = 1;
    std::string m_strPath;
    unsigned m_nPort = 0;
    int m_nSpeed = 0;
    int m_nHandshake = 0;  // 0 hardware flow, 1 XON/XOFF
    int m_bFrames = 0;     // format 12
    int m_bAscii = 0;      // format 256
    // The note-taker format goes through the utility library; cleared, the
    // dialog speaks the frame protocol over its own port.
    int m_bUseUtility = 1;
    // 0: the serial port class; 1 and 2: a plain handle read by the receive
    // thread, which sends (2) or posts (1) each byte.
    int m_nSyncMode = 2;
    unsigned m_nChunk = 6;
    std::array<int, 10> m_Waits{};  // ms per chunk of the serial stream, by speed

    static constexpr UINT kFrameTickMs = 100;
    static constexpr UINT kStreamTickMs = 10;
    static constexpr int kSilentTicks = 70;
    static constexpr int kLineSilentTicks = 180;
    static constexpr std::size_t kResponseLimit = 4096;

    // ---- What the dialog forwards ----
    void OnInitDialog();
    void OnTimer(UINT id);
    LRESULT OnCommByte(WPARAM byte);
    LRESULT OnXferSend(WPARAM wParam, LPARAM lParam);
    // The stop button (button 2).
    void OnCancel();
    void OnDestroy();

    // ---- State, read by the dialog and tests ----
    unsigned Percent() const { return m_nPercent; }
    int State() const { return m_Session ? m_Session->state() : 0; }
    unsigned NextPacket() const { return m_nPacket; }
    std::size_t DroppedResponseBytes() const { return m_nDroppedResponse; }

  private:
    enum class Path { kUtility, kFrames, kAscii, kStream };

    void Fail(TransferText text);
    void Finish(int result);
    bool UtilitySend();
    bool OpenPort();
    void StartFrames();
    bool WritePort(const std::string& bytes, bool noPump);
    void SendFrame(const std::string& bytes);
    void ShowPercent();
    void OnFrameBytes(BYTE byte);
    void OnRawResponse(BYTE byte);
    void StreamTick();
    void SendBlocks();
    void StartReader(int sync);
    int Wait() const;

    TransferRunHost& m_Host;
    Path m_Path = Path::kStream;
    CKbdcUtilDll m_Utility;
    ComReadParams m_ThreadParams;
    CComReadThread m_Reader;
    int m_bOwnHandle = 0;
    std::unique_ptr<plat::SerialLine> m_OwnPort;
    unsigned m_nPercent = 0;
    CSerialPort m_Port;
    bool m_bSerialOpen = false;
    int m_bSending = 0;
    int m_nXon = 1;
    bool m_bTimer = false;
    WorkFile m_File;
    std::size_t m_nSent = 0;
    std::size_t m_nSize = 0;
    int m_nSilentTicks = 0;
    std::string m_Response;
    std::size_t m_nDroppedResponse = 0;
    int m_bBoxOpen = 0;
    int m_bStarted = 0;
    int m_bAbort = 0;
    unsigned m_nPacket = 1;
    unsigned m_nChunks = 0;
    std::unique_ptr<bm::SendSession> m_Session;
    bool m_bEnded = false;
};
