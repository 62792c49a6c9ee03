#include "editor/transfer/bm_send_run.h"

#include <cstdio>
#include <new>

#include "editor/transfer/transfer_log.h"
#include "editor/transfer/transfer_settings.h"

namespace {

constexpr BYTE kStx = 0x02;
constexpr BYTE kEtx = 0x03;
constexpr BYTE kXon = 0x11;
constexpr BYTE kXoff = 0x13;
// The largest work file the send reads into memory (the note-taker writer
// makes at most 8000 records of 1026 bytes).
constexpr std::size_t kMaxImage = 64u << 20;
constexpr int kAbortWaits = 50;
constexpr DWORD kAbortWaitMs = 100;
constexpr int kPieceWaits = 500;
constexpr DWORD kPieceWaitMs = 10;
// How long the end waits for the port's output to leave.
constexpr int kDrainWaits = 100;

std::string Caption(unsigned percent) {
    char text[48];
    std::snprintf(text, sizeof text, "文書転送 (%u%c)", percent, '%');
    return text;
}

}  // namespace

int ProgressFill(int width, unsigned percent) { return (width / 100) * static_cast<int>(percent); }

std::string AsciiPacket(unsigned number, std::string_view data) {
    char head[8];
    std::snprintf(head, sizeof head, "%c05%03u", kStx, number);
    std::string packet(head);
    packet.append(data);
    packet.push_back(static_cast<char>(kEtx));
    return packet;
}

CBmSendRun::~CBmSendRun() {
    m_Reader.Stop();
    if (m_bSerialOpen) m_Port.ClosePort();
}

int CBmSendRun::Wait() const {
    const int i = m_nSpeed >= 0 && m_nSpeed < 10 ? m_nSpeed : 0;
    return m_Waits[static_cast<std::size_t>(i)] > 0 ? m_Waits[static_cast<std::size_t>(i)] : 0;
}

void CBmSendRun::Finish(int result) {
    if (m_bEnded) return;
    m_bEnded = true;
    if (m_bTimer) m_Host.StopTimer();
    m_bTimer = false;
    m_Host.End(result);
}

void CBmSendRun::Fail(TransferText text) {
    m_bBoxOpen = 1;
    m_Host.Notice(MakeTransferBox(text, m_Host.ScreenReaderRuns(), m_bSharedPort != 0));
    m_bBoxOpen = 0;
    m_Host.Reactivate();
}

// ---- Start ---------------------------------------------------------------------

void CBmSendRun::OnInitDialog() {
    m_Host.SetCaption("文書転送");
    m_Host.SetStatus("準備中...");
    m_Host.SetProgress(0);
    const long long size = m_strPath.empty() || !m_File.OpenRead(m_strPath) ? -1 : m_File.Size();
    if (size <= 0) {
        Finish(kTransferCancel);
        return;
    }
    m_nSize = static_cast<std::size_t>(size);
    if (m_bFrames && m_bUseUtility) {
        m_Path = Path::kUtility;
        m_bOwnHandle = 1;
        UtilitySend();
        return;
    }
    m_Path = m_bFrames ? Path::kFrames : m_bAscii ? Path::kAscii : Path::kStream;
    if (m_Path == Path::kAscii) {
        m_nSpeed = 3;
        if (m_nSize > kMaxPacketBytes) {
            Fail(TransferText::kTooMuch);
            Finish(kTransferCancel);
            return;
        }
    }
    if (!OpenPort()) return;
    if (m_Path == Path::kFrames && !m_bOwnHandle) StartFrames();
    if (m_bEnded) return;
    m_Host.SetCaption(Caption(0));
    m_Host.SetStatus("転送中...");
    if (m_Path == Path::kAscii) {
        m_Host.SetStatus("転送開始待機中...");
        StartReader(1);
        return;
    }
    m_Host.StartTimer(m_Path == Path::kFrames ? kFrameTickMs : kStreamTickMs);
    m_bTimer = true;
}

bool CBmSendRun::UtilitySend() {
    const int code = KbdcSpeedCode(m_nSpeed);
    if (code == 0 || !m_Utility.Start(kKbdcDeviceName, static_cast<int>(m_nPort) - 1, code)) {
        m_Utility.End();
        Fail(TransferText::kUtilityStart);
        Finish(kTransferCancel);
        return false;
    }
    std::optional<std::string> image;
    TransferText failure = TransferText::kReadTransferData;
    try {
        image = m_File.ReadAll(kMaxImage);
    } catch (const std::bad_alloc&) {
        failure = TransferText::kNoMemory;
    }
    if (!image || image->empty()) {
        m_Utility.End();
        Fail(failure);
        Finish(kTransferCancel);
        return false;
    }
    if (!m_Utility.SendTextData(reinterpret_cast<const BYTE*>(image->data()),
                                static_cast<DWORD>(image->size()), m_Host.Window())) {
        m_Utility.End();
        Fail(TransferText::kSendFailed);
        Finish(kTransferCancel);
        return false;
    }
    m_Utility.End();
    m_Host.Post(WM_XFER_SEND, 1, 0);
    return true;
}

bool CBmSendRun::OpenPort() {
    const bool own = m_Path == Path::kAscii || (m_Path == Path::kFrames && m_nSyncMode != 0);
    if (own) {
        m_bOwnHandle = 1;
        std::string text, spoken;
        m_OwnPort = OpenTransferPort(m_nPort, TransferBaud(m_nSpeed), 8,
                                     m_Path == Path::kAscii ? 1 : 0, &text, &spoken);
        if (!m_OwnPort) {
            m_Host.Notice(MakePortBox(text, spoken, m_Host.ScreenReaderRuns(), m_bSharedPort != 0));
            m_Host.Reactivate();
            Finish(kTransferCancel);
            return false;
        }
        return true;
    }
    m_bSerialOpen = m_Port.InitPort(m_Host.Window(), m_nPort, TransferBaud(m_nSpeed), 'N', 8, 1,
                                    EV_RXCHAR | EV_CTS, m_nHandshake, m_Host.Window()) != 0;
    if (!m_bSerialOpen || !m_Port.StartMonitoring()) {
        Fail(TransferText::kSerialInit);
        Finish(kTransferCancel);
        return false;
    }
    m_Port.m_nDirect = m_nChunk;
    m_Port.m_nSyncMode = 1;
    return true;
}

void CBmSendRun::StartReader(int sync) {
    m_ThreadParams.owner = m_Host.Window();
    m_ThreadParams.port = m_OwnPort.get();
    m_ThreadParams.value = static_cast<LPARAM>(m_nPort);
    m_ThreadParams.sync = sync;
    m_Reader.Start(m_ThreadParams);
}

void CBmSendRun::StartFrames() {
    std::optional<std::string> image = m_File.ReadAll(kMaxImage);
    m_Session = std::make_unique<bm::SendSession>(image ? *image : std::string());
    const std::string start = m_Session->Start();
    if (m_Session->Finished()) {
        Fail(TransferText::kLineRead);
        Finish(kTransferCancel);
        return;
    }
    m_bStarted = 1;
    SendFrame(start);
}

// ---- Writing ---------------------------------------------------------------------

bool CBmSendRun::WritePort(const std::string& bytes, bool noPump) {
    if (!m_OwnPort) return false;
    return WritePlainPort(*m_OwnPort, bytes, noPump, [this] {
        m_Host.DispatchOne();
        return !m_bAbort;
    });
}

void CBmSendRun::SendFrame(const std::string& bytes) {
    if (bytes.empty()) return;
    m_bSending = 1;
    if (m_bOwnHandle) {
        WritePort(bytes, false);
    } else if (m_bSerialOpen) {
        // Through the port's one buffer, a chunk at a time.
        const std::size_t piece = m_nChunk ? m_nChunk : 6;
        for (std::size_t at = 0; at < bytes.size() && !m_bAbort; at += piece) {
            m_Host.DispatchOne();
            if (m_bAbort) break;
            const std::string chunk = bytes.substr(at, piece);
            m_Port.WriteString(chunk.data(), static_cast<int>(chunk.size()));
            for (int i = 0; i < kPieceWaits && m_Port.IsWriteBusy(); ++i)
                m_Host.Sleep(kPieceWaitMs);
        }
    }
    m_bSending = 0;
}

void CBmSendRun::ShowPercent() {
    m_Host.SetCaption(Caption(m_nPercent));
    m_Host.SetProgress(m_nPercent);
}

// ---- Timer ---------------------------------------------------------------------

void CBmSendRun::OnTimer(UINT id) {
    if (id != kTransferTimer || m_bEnded || !m_bRunning || !m_Host.Visible()) return;
    if (m_Path == Path::kFrames) {
        if (m_bOwnHandle && !m_bStarted) {
            StartReader(m_nSyncMode == 2 ? 1 : 0);
            StartFrames();
            return;
        }
        if (m_Session) m_nPercent = m_Session->Percent();
        ShowPercent();
        if (m_bBoxOpen || m_bSending) {
            m_nSilentTicks = 0;
            return;
        }
        const int limit = State() == bm::SendSession::kLines ? kLineSilentTicks : kSilentTicks;
        if (++m_nSilentTicks < limit) return;
        Fail(TransferText::kNoAnswer);
        m_bRunning = 0;
        Finish(kTransferCancel);
        return;
    }
    if (m_Path == Path::kStream && !m_bSending) StreamTick();
}

void CBmSendRun::StreamTick() {
    if (!m_nXon) {
        m_Host.DispatchOne();
        return;
    }
    m_bSending = 1;
    m_Host.DispatchOne();
    const std::size_t want = std::min<std::size_t>(m_nChunk ? m_nChunk : 6, m_nSize - m_nSent);
    std::optional<std::string> chunk = m_File.Read(want);
    if (!chunk) {
        m_bSending = 0;
        Fail(TransferText::kStreamRead);
        Finish(kTransferCancel);
        return;
    }
    if (chunk->empty()) {
        m_bSending = 0;
        Finish(kTransferOk);
        return;
    }
    m_Host.Sleep(static_cast<DWORD>(Wait() / 2));
    // The chunk goes out before the run can end: the last one completes
    // the file.
    bool handed = false;
    while (m_bRunning && !handed && !m_bEnded) {
        if (m_nXon) {
            m_Port.WriteString(chunk->data(), static_cast<int>(chunk->size()));
            for (int i = 0; i < kPieceWaits && m_Port.IsWriteBusy(); ++i)
                m_Host.Sleep(static_cast<DWORD>(Wait() / 2 + 1));
            handed = true;
        } else if (!m_Host.DispatchOne()) {
            m_Host.Sleep(1);
        }
    }
    if (!handed) {
        m_bSending = 0;
        return;
    }
    m_nSent += chunk->size();
    m_nPercent = m_nSize ? static_cast<unsigned>(m_nSent * 100 / m_nSize) : 100;
    ShowPercent();
    if (++m_nChunks % 100 == 0) m_Host.Beep();
    m_bSending = 0;
    if (m_nSent >= m_nSize) Finish(kTransferOk);
}

// ---- Device bytes ------------------------------------------------------------------

LRESULT CBmSendRun::OnCommByte(WPARAM wParam) {
    if (m_bEnded) return 0;
    const BYTE byte = static_cast<BYTE>(wParam);
    switch (m_Path) {
        case Path::kFrames:
            OnFrameBytes(byte);
            break;
        case Path::kAscii:
            OnRawResponse(byte);
            break;
        case Path::kStream:
            if (byte == kXoff) {
                m_nXon = 0;
                m_Host.SetStatus("待機中...");
            } else if (byte == kXon) {
                m_Host.Sleep(100);
                m_nXon = 1;
                m_Host.SetStatus("転送中...");
            }
            break;
        case Path::kUtility:
            break;
    }
    return 0;
}

void CBmSendRun::OnFrameBytes(BYTE byte) {
    if (!m_Session || m_Session->Finished()) return;
    m_nSilentTicks = 0;
    const int before = m_Session->state();
    std::string reply;
    m_Session->Receive(std::string_view(reinterpret_cast<const char*>(&byte), 1), &reply);
    if (before == bm::SendSession::kWaitDocument && m_Session->state() == bm::SendSession::kLines)
        m_Host.Beep();
    if (m_Session->LastReplyWasLine() && m_Session->LinesSent() % 50 == 0) m_Host.Beep();
    SendFrame(reply);
    using Outcome = bm::SendSession::Outcome;
    switch (m_Session->outcome()) {
        case Outcome::kRunning:
            return;
        case Outcome::kDone:
            m_nPercent = 100;
            ShowPercent();
            m_Host.Sleep(5000);
            m_Host.Post(WM_XFER_SEND, 1, 0);
            return;
        case Outcome::kRefusedDocument:
            Fail(TransferText::kNotReady);
            m_Host.Post(WM_XFER_SEND, 1, 1);
            return;
        case Outcome::kRefusedLine:
            Fail(TransferText::kLineRefused);
            m_Host.Post(WM_XFER_SEND, 1, 2);
            return;
        case Outcome::kBadRecord:
            Fail(TransferText::kLineRead);
            m_Host.Post(WM_XFER_SEND, 1, 2);
            return;
        case Outcome::kDeviceAbort:
            Fail(TransferText::kInterruptedSend);
            m_Host.Post(WM_XFER_SEND, 1, 2);
            return;
    }
}

void CBmSendRun::OnRawResponse(BYTE byte) {
    if (m_Response.size() >= kResponseLimit) {
        // Nothing of the document is in what the device says: a run of
        // bytes without an end is dropped, and the next frame read afresh.
        m_nDroppedResponse += m_Response.size();
        TransferLog("send: dropped a device answer of 4096 bytes without an end");
        m_Response.clear();
    }
    // A frame begins at STX: what came before it is no frame.
    if (byte == kStx && !m_Response.empty()) {
        m_nDroppedResponse += m_Response.size();
        m_Response.clear();
    }
    m_Response.push_back(static_cast<char>(byte));
    if (byte != kEtx) return;
    std::string frame;
    frame.swap(m_Response);
    const std::string stx(1, static_cast<char>(kStx));
    const std::string etx(1, static_cast<char>(kEtx));
    if (frame == stx + "97" + etx || frame == stx + "99" + etx) {
        m_Host.Post(WM_XFER_SEND, 1, m_bAbort);
    } else if (frame == stx + "0301AG" + etx && !m_bStarted) {
        m_bStarted = 1;
        m_Host.SetStatus("転送中...");
        WritePort(stx + "98" + etx, true);
        m_Host.Post(WM_XFER_SEND, 0, 0);
    }
}

LRESULT CBmSendRun::OnXferSend(WPARAM wParam, LPARAM lParam) {
    if (wParam == 0) {
        if (m_Path == Path::kAscii && !m_bEnded) SendBlocks();
        return 0;
    }
    if (lParam == 0)
        Finish(kTransferOk);
    else if (lParam == 2)
        OnCancel();
    else
        Finish(kTransferCancel);
    return 0;
}

void CBmSendRun::SendBlocks() {
    for (;;) {
        m_Host.DispatchOne();
        if (m_bAbort || m_bEnded) return;
        std::optional<std::string> data = m_File.Read(kPacketData);
        if (!data) {
            Fail(TransferText::kStreamRead);
            Finish(kTransferCancel);
            return;
        }
        m_nSent += data->size();
        m_nPercent = m_nSize ? static_cast<unsigned>(m_nSent * 100 / m_nSize) : 100;
        ShowPercent();
        if (!data->empty()) {
            WritePort(AsciiPacket(m_nPacket, *data), false);
            ++m_nPacket;
        }
        // Data packets stop at 998: "999" is the end packet's alone.
        if (m_nSent >= m_nSize || data->empty() || m_nPacket > kLastDataPacket) break;
    }
    if (m_bAbort || m_bEnded) return;
    m_Host.SetStatus("転送終了待機中...");
    WritePort(AsciiPacket(kEndPacketNumber, {}), false);
}

// ---- Stop and end ----------------------------------------------------------------

void CBmSendRun::OnCancel() {
    m_bRunning = 0;
    m_bSending = 0;
    if (m_Path == Path::kAscii && m_bAbort) {
        Finish(kTransferCancel);
        return;
    }
    m_bAbort = 1;
    if (!m_bStarted) {
        Finish(kTransferCancel);
        return;
    }
    if (m_Path == Path::kFrames) {
        const std::string abort = bm::Frame(bm::kSenderAbort);
        if (m_bOwnHandle) {
            WritePort(abort, true);
        } else if (m_bSerialOpen) {
            m_Port.WriteString(abort.data(), static_cast<int>(abort.size()));
            for (int i = 0; i < kAbortWaits && m_Port.IsWriteBusy(); ++i)
                m_Host.Sleep(kAbortWaitMs);
        }
        m_Host.Sleep(500);
        Finish(kTransferCancel);
    }
    // ASCII braille: the send sees the abort; the device's finishing frame
    // ends the dialog.
}

void CBmSendRun::OnDestroy() {
    m_bRunning = 0;
    m_bSending = 1;
    if (m_bTimer) m_Host.StopTimer();
    m_bTimer = false;
    if (m_OwnPort) {
        for (int i = 0; i < kDrainWaits && m_OwnPort->OutQueue() > 0; ++i) m_Host.Sleep(10);
        m_Reader.Stop();
        m_OwnPort.reset();
    } else if (m_bSerialOpen) {
        CSerialPort::ReadPending(&m_Port);
        m_Port.ClosePort();
        m_bSerialOpen = false;
    }
    m_bSharedPort = 0;
    m_File.Close();
}
