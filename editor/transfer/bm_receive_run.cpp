#include "editor/transfer/bm_receive_run.h"

#include <cstdio>

#include "editor/transfer/transfer_settings.h"
#include "platform/win/constants.h"

namespace {

constexpr BYTE kStx = 0x02;
constexpr BYTE kEtx = 0x03;
// How long the stop button waits for the port's worker to write the abort.
constexpr int kAbortWaits = 50;
constexpr DWORD kAbortWaitMs = 100;
// How long the end waits for the receive thread to take what is still coming.
constexpr int kDrainWaits = 50;

}  // namespace

CBmReceiveRun::~CBmReceiveRun() {
    m_Reader.Stop();
    if (m_bSerialOpen) m_Port.ClosePort();
}

void CBmReceiveRun::Cancel() {
    if (m_bEnded) return;
    m_bEnded = true;
    m_Host.StopTimer();
    m_Host.End(kTransferCancel);
}

void CBmReceiveRun::FinishOk() {
    if (m_bEnded) return;
    m_bEnded = true;
    m_Host.StopTimer();
    m_Host.End(kTransferOk);
}

void CBmReceiveRun::Fail(TransferText text, unsigned number) {
    if (m_bEnded) return;
    m_bBoxOpen = 1;
    m_Host.Notice(MakeTransferBox(text, m_Host.ScreenReaderRuns(), m_bSharedPort != 0, number));
    m_bBoxOpen = 0;
    m_Host.Reactivate();
    Cancel();
}

// ---- Start ---------------------------------------------------------------------

void CBmReceiveRun::OnInitDialog() {
    if (m_strPath.empty() || m_nPort == 0 || !m_File.OpenWrite(m_strPath)) {
        Cancel();
        return;
    }
    if (m_bFrames && m_bUseUtility) {
        m_Path = Path::kUtility;
        m_bOwnHandle = 1;
        if (!UtilityReceive()) m_bFrames = 0;
        return;
    }
    m_Path = m_bFrames ? Path::kFrames : m_bAscii ? Path::kAscii : Path::kStream;
    if (!OpenOwnPort()) return;
    m_Host.StartTimer(kTickMs);
    m_bTimer = true;
}

bool CBmReceiveRun::UtilityReceive() {
    const int code = KbdcSpeedCode(m_nSpeed);
    if (code == 0 || !m_Utility.Start(kKbdcDeviceName, static_cast<int>(m_nPort) - 1, code)) {
        Fail(TransferText::kUtilityStart);
        return false;
    }
    const int count = m_Utility.StartReceivingMode();
    if (count <= 0) {
        m_Utility.EndReceivingMode();
        m_Utility.End();
        Fail(TransferText::kNoPublished);
        return false;
    }
    CReceiveDocList list;
    for (int i = 0; i < count; ++i) {
        if (!m_Utility.GetTextHeader(i)) {
            m_Utility.EndReceivingMode();
            m_Utility.End();
            Fail(TransferText::kHeaderFailed);
            return false;
        }
        const KbdcHeaderInfo info = ReadKbdcHeader(m_Utility.Header());
        list.Add(MakeReceiveEntry(info.title, static_cast<unsigned>(info.pages),
                                  static_cast<unsigned>(info.lines),
                                  static_cast<unsigned>(info.cells), m_Converter));
    }
    m_Utility.EndReceivingMode();
    const int row = m_Host.ChooseDocument(list, m_bSharedPort != 0);
    if (row < 0) {
        m_Utility.End();
        Cancel();
        return true;
    }
    m_Utility.StartReceivingMode();
    const int result = m_Utility.GetTextData(row, m_Host.Window());
    bool written = false;
    if (result == 1) written = KeepBytes(m_Utility.Data());
    m_Utility.EndReceivingMode();
    m_Utility.End();
    if (result != 1) {
        Fail(TransferText::kFetchFailed);
        return false;
    }
    if (!written) {
        Fail(TransferText::kWriteFailed);
        return false;
    }
    m_Host.Post(WM_XFER_RECEIVED, 1, 0);
    return true;
}

bool CBmReceiveRun::OpenOwnPort() {
    // The frame protocol reads its own handle unless the settings ask for
    // the serial port class; ASCII braille always does, the plain stream
    // never.
    const bool own = m_Path == Path::kAscii || (m_Path == Path::kFrames && m_nSyncMode != 0);
    if (own) {
        m_bOwnHandle = 1;
        std::string text, spoken;
        const long baud = m_Path == Path::kAscii ? TransferBaud(3) : TransferBaud(m_nSpeed);
        m_OwnPort =
            OpenTransferPort(m_nPort, baud, 8, m_Path == Path::kAscii ? 1 : 0, &text, &spoken);
        if (!m_OwnPort) {
            m_Host.Notice(MakePortBox(text, spoken, m_Host.ScreenReaderRuns(), m_bSharedPort != 0));
            m_Host.Reactivate();
            Cancel();
            return false;
        }
        return true;
    }
    const int xon = m_Path == Path::kStream ? m_bXonXoff : 0;
    m_bSerialOpen = m_Port.InitPort(m_Host.Window(), m_nPort, TransferBaud(m_nSpeed), 'N', 8, 1,
                                    EV_RXCHAR | EV_CTS, xon, m_Host.Window()) != 0;
    if (!m_bSerialOpen || !m_Port.StartMonitoring()) {
        Fail(TransferText::kSerialInit);
        return false;
    }
    m_Port.m_nDirect = m_Path == Path::kFrames ? 6 : 1;
    m_Port.m_nSyncMode = 1;
    if (m_Path == Path::kFrames) Send(m_Session.Open());
    return true;
}

// ---- Writing to the device -----------------------------------------------------

bool CBmReceiveRun::WritePort(const std::string& bytes, bool noPump) {
    if (!m_OwnPort) return false;
    return WritePlainPort(*m_OwnPort, bytes, noPump, [this] {
        m_Host.DispatchOne();
        return !m_bAbort;
    });
}

void CBmReceiveRun::Send(const std::string& bytes, bool noPump) {
    if (bytes.empty()) return;
    if (m_bOwnHandle) {
        WritePort(bytes, noPump);
        return;
    }
    if (!m_bSerialOpen) return;
    m_Port.WriteString(bytes.data(), static_cast<int>(bytes.size()));
    // One buffer: the next write must not replace this one before it left.
    for (int i = 0; i < kAbortWaits && m_Port.IsWriteBusy(); ++i) {
        if (!noPump) m_Host.DispatchOne();
        m_Host.Sleep(10);
    }
}

// ---- Received bytes --------------------------------------------------------------

bool CBmReceiveRun::KeepBytes(std::string_view bytes) {
    if (!m_File.IsOpen() || !m_File.Write(bytes)) return false;
    m_bReceived = 1;
    m_nByteTotal += bytes.size();
    m_nBeepCount += bytes.size();
    for (; m_nBeepCount >= 1000; m_nBeepCount -= 1000) m_Host.Beep();
    return true;
}

bool CBmReceiveRun::InputWaiting() {
    if (m_bOwnHandle) return m_OwnPort && m_OwnPort->InQueue() > 0;
    return m_bSerialOpen && CSerialPort::GetInQueue(&m_Port) > 0;
}

void CBmReceiveRun::OnTimer(UINT id) {
    if (id != kTransferTimer || m_bEnded) return;
    if (m_bBoxOpen) {
        m_nSilentTicks = 0;
        return;
    }
    if (!m_Host.Visible()) return;
    if (m_bOwnHandle && m_OwnPort && !m_bStarted) {
        m_bStarted = true;
        m_ThreadParams.owner = m_Host.Window();
        m_ThreadParams.port = m_OwnPort.get();
        m_ThreadParams.value = static_cast<LPARAM>(m_nPort);
        m_ThreadParams.sync = m_Path == Path::kAscii ? 1 : (m_nSyncMode == 2 ? 1 : 0);
        m_Reader.Start(m_ThreadParams);
        if (m_Path == Path::kFrames) Send(m_Session.Open());
        return;
    }
    char text[48];
    std::snprintf(text, sizeof text, "%lu Bytes", m_nByteTotal);
    m_Host.SetStatus(text);
    if (InputWaiting()) {
        m_nSilentTicks = 0;
        return;
    }
    if (++m_nSilentTicks < kSilentTicks) return;
    m_nSilentTicks = 0;
    if (m_Path == Path::kFrames)
        Fail(TransferText::kNoAnswer);
    else if (m_bReceived)
        FinishOk();
}

LRESULT CBmReceiveRun::OnCommByte(WPARAM wParam) {
    if (m_bEnded) return 0;
    const BYTE byte = static_cast<BYTE>(wParam);
    m_nSilentTicks = 0;
    switch (m_Path) {
        case Path::kFrames: {
            std::string reply;
            std::vector<bm::ReceiveSession::Event> events;
            m_Session.Receive(std::string_view(reinterpret_cast<const char*>(&byte), 1), &reply,
                              &events);
            Send(reply);
            HandleEvents(events);
            break;
        }
        case Path::kAscii:
            ReceiveRawByte(byte);
            break;
        case Path::kStream:
            if (m_File.IsOpen() &&
                !KeepBytes(std::string_view(reinterpret_cast<const char*>(&byte), 1)))
                Fail(TransferText::kWriteFailed);
            break;
        case Path::kUtility:
            break;
    }
    return 0;
}

void CBmReceiveRun::AskNextHeader() {
    const unsigned next = static_cast<unsigned>(m_Headers.size());
    if (next < m_Session.Count()) {
        Send(m_Session.AskHeader(next));
        return;
    }
    m_Host.Post(WM_XFER_RECEIVED, 0, 0);
}

void CBmReceiveRun::HandleEvents(const std::vector<bm::ReceiveSession::Event>& events) {
    using Event = bm::ReceiveSession::Event;
    for (Event e : events) {
        switch (e) {
            case Event::kCount:
                if (m_Session.Count() == 0) return Fail(TransferText::kNothingToReceive);
                AskNextHeader();
                break;
            case Event::kHeader:
                m_Headers.push_back(m_Session.LastHeader());
                AskNextHeader();
                break;
            case Event::kHeaderRefused:
                return Fail(TransferText::kHeaderRefused, m_Session.Index() + 1);
            case Event::kDocumentRefused:
                return Fail(TransferText::kDocumentRefused, m_Session.Index() + 1);
            case Event::kDocumentDone:
                m_Host.Post(WM_XFER_RECEIVED, 1, 0);
                break;
            case Event::kDeviceAbort:
                return Fail(TransferText::kStopped);
            case Event::kInterrupted:
                return Fail(TransferText::kInterrupted);
            case Event::kCorrupt:
            case Event::kTooLarge:
                return Fail(TransferText::kBadData);
            case Event::kSinkFailed:
                return Fail(TransferText::kWriteFailed);
        }
    }
}

void CBmReceiveRun::ReceiveRawByte(BYTE byte) {
    if (m_RawFrame.size() >= kRawFrameLimit) {
        // A frame longer than a frame can be: what it held is lost, so the
        // document would be incomplete.
        m_RawFrame.clear();
        Fail(TransferText::kBadData);
        return;
    }
    // A frame begins at STX (its text holds none): what came before it is
    // no frame.
    if (byte == kStx) m_RawFrame.clear();
    m_RawFrame.push_back(static_cast<char>(byte));
    if (byte != kEtx) return;
    std::string frame;
    frame.swap(m_RawFrame);
    if (frame.size() < 3 || static_cast<BYTE>(frame[0]) != kStx || frame.compare(1, 2, "02") != 0)
        return;
    if (frame.size() > 6) {
        if (!KeepBytes(std::string_view(frame).substr(5, frame.size() - 6)))
            return Fail(TransferText::kWriteFailed);
        char text[48];
        std::snprintf(text, sizeof text, "%lu Bytes", m_nByteTotal);
        m_Host.SetStatus(text);
    }
    m_Host.Post(WM_XFER_RECEIVED, 1, 0);
}

LRESULT CBmReceiveRun::OnXferReceived(WPARAM wParam, LPARAM lParam) {
    if (wParam == 1) {
        if (lParam != 0)
            Cancel();
        else
            FinishOk();
        return 0;
    }
    if (m_Path == Path::kFrames && !m_bEnded) ShowList();
    return 0;
}

void CBmReceiveRun::ShowList() {
    CReceiveDocList list;
    for (const std::string& header : m_Headers) {
        const bm::HeaderFields f = bm::ReadHeaderFields(header);
        list.Add(MakeReceiveEntry(f.title, f.pageCount, f.lineCount, f.dataSize, m_Converter));
    }
    m_bBoxOpen = 1;
    const int row = m_Host.ChooseDocument(list, m_bSharedPort != 0);
    m_bBoxOpen = 0;
    if (row >= 0 && static_cast<std::size_t>(row) < list.Count()) {
        Send(m_Session.AskDocument(static_cast<unsigned>(row)));
        return;
    }
    m_Host.Post(WM_COMMAND, kReceiveStopButton, 0);
}

// ---- Stop and end ------------------------------------------------------------------

void CBmReceiveRun::OnStop() {
    m_bAbort = 1;
    if (m_Path == Path::kFrames) {
        const std::string abort = bm::Frame(bm::kReceiverAbort);
        if (m_bOwnHandle) {
            WritePort(abort, true);
        } else if (m_bSerialOpen) {
            m_Port.WriteString(abort.data(), static_cast<int>(abort.size()));
            for (int i = 0; i < kAbortWaits && m_Port.IsWriteBusy(); ++i)
                m_Host.Sleep(kAbortWaitMs);
        }
    }
    Cancel();
}

void CBmReceiveRun::OnDestroy() {
    if (m_bTimer) m_Host.StopTimer();
    m_bTimer = false;
    const std::string close = bm::Frame(bm::kCloseExchange);
    if (m_bOwnHandle && m_OwnPort) {
        if (m_Path == Path::kFrames) {
            WritePort(close, true);
            m_Host.Sleep(100);
        }
        for (int i = 0; i < kDrainWaits && m_Reader.Running() && m_OwnPort->InQueue() > 0; ++i)
            m_Host.Sleep(10);
        m_Reader.Stop();
        m_OwnPort.reset();
    } else if (m_bSerialOpen) {
        if (m_Path == Path::kFrames) {
            m_Port.WriteString(close.data(), static_cast<int>(close.size()));
            for (int i = 0; i < kAbortWaits && m_Port.IsWriteBusy(); ++i) m_Host.Sleep(10);
        }
        CSerialPort::ReadPending(&m_Port);
        m_Port.ClosePort();
        m_bSerialOpen = false;
    }
    m_bSharedPort = 0;
    m_File.Close();
}
