#include "editor/print/tenji_print_run.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "editor/doc/tenji_buffer.h"
#include "editor/doc/tenji_line.h"
#include "editor/print/print_walk.h"
#include "platform/dev/parallel_line.h"

namespace {

constexpr char kPrinting[] = "ｲﾝｻﾂﾁｭｰ";
// How long the end of a job waits for the serial port to send what it holds.
constexpr int kDrainPolls = 5000;

std::string Counter(unsigned a, unsigned b) {
    char text[32];
    std::snprintf(text, sizeof text, "%u / %u", a, b);
    return text;
}

}  // namespace

CTenjiPrintRun::CTenjiPrintRun(PrintRunHost& host, const BraillePrinterSettings& settings,
                               TenjiTextConverter* converter)
    : m_Host(host), m_Settings(settings), m_pConverter(converter), m_Format(m_Run, *this, converter) {}

CTenjiPrintRun::~CTenjiPrintRun() {
    if (m_Serial) m_Serial->ClosePort();
    if (m_Spool) m_Spool->Cancel();
}

const EmbossModel& CTenjiPrintRun::Model() const {
    const EmbossModel* row = FindEmbossModel(m_Settings.model);
    return row ? *row : *FindEmbossModel(0);
}

LineNode* CTenjiPrintRun::Cursor() const { return m_pBuffer->m_Lines.GetCursor(); }
void CTenjiPrintRun::MoveTo(LineNode* node) { m_pBuffer->m_Lines.SetCursor(node); }

// ---- Boxes and the end of the dialog ----------------------------------------

void CTenjiPrintRun::ErrorBox(const std::string& text, const std::string& spoken, bool usb) {
    PrintBox box;
    box.text = text;
    box.caption = "エラー";
    box.spoken = m_Host.ScreenReaderRuns() ? "" : spoken;
    if (!m_bDisplaySwitched) box.display = usb ? spoken : "ｴﾗｰ  " + spoken;
    m_Host.Notice(box, true);
}

void CTenjiPrintRun::FinishOk() {
    m_bStepBusy = 0;
    if (m_bEnded) return;
    m_bEnded = 1;
    m_Host.StopTimer();
    m_Host.End(kPrintOk);
}

void CTenjiPrintRun::OnCancel() {
    m_bRunning = 0;
    m_bStepBusy = 0;
    if (m_Kind == Kind::kCells) CellStopEndPage();
    if (m_bEnded) return;
    m_bEnded = 1;
    m_Host.StopTimer();
    m_Host.End(kPrintCancel);
}

// ---- Start ---------------------------------------------------------------------

bool CTenjiPrintRun::SwitchFromDisplay() {
    if (!IsSerialPortWord(m_dwPort) || m_Settings.model == 29) return true;
    const int display = m_Host.DisplayPort();
    if (display == 0 || static_cast<DWORD>(display) != m_dwPort) return true;
    PrintBox box;
    box.text = "プリンタに切り換えてエンターキーを押して下さい。";
    box.caption = "確認";
    box.spoken = m_Host.ScreenReaderRuns() ? "" : "ﾌﾟﾘﾝﾀﾆ ｷﾘｶｴﾃ ｴﾝﾀｰ ｷｰｵ ｵｼﾃ ｸﾀﾞｻｲ";
    box.display = "ﾌﾟﾘﾝﾀﾆ ｷﾘｶｴﾃ ｴﾝﾀｰ ｷｰｵ ｵｼﾃ ｸﾀﾞｻｲ";
    if (!m_Host.Confirm(box)) {
        OnCancel();
        return false;
    }
    m_bDisplaySwitched = 1;
    m_Host.SuspendDisplay(true);
    return true;
}

bool CTenjiPrintRun::OpenPortHandle(std::string* text, std::string* spoken) {
    const unsigned n = PortNumber(m_dwPort);
    if (IsDriverPortWord(m_dwPort)) {
        m_Port = plat::OpenLptPort(n);
    } else {
        m_Port = plat::OpenComPort(n);
    }
    if (!m_Port) {
        *text = "ポートの初期化に失敗しました";
        *spoken = "ﾎﾟｰﾄﾉ ｼｮｷｶﾆ ｼｯﾊﾟｲｼﾏｼﾀ";
        return false;
    }
    if (IsDriverPortWord(m_dwPort)) return true;
    plat::LineSettings line;
    line.baud = BaudOfSpeed(m_Settings.speedId);
    line.dataBits = m_Settings.DataBits();
    line.xonXoff = m_Settings.useXFlow;
    if (!m_Port->Configure(line)) {
        m_Port.reset();
        *text = "シリアルポートのパラメータ設定に失敗しました";
        *spoken = "ｼﾘｱﾙ ﾎﾟｰﾄﾉ ﾊﾟﾗﾒｰﾀ ｾｯﾃｲﾆ ｼｯﾊﾟｲ ｼﾏｼﾀ";
        return false;
    }
    return true;
}

bool CTenjiPrintRun::OpenSpooler() {
    const std::string name = m_Settings.name.empty() ? "Generic / Text Only" : m_Settings.name;
    m_Spool = plat::OpenRawPrintJob(name, "Untitled 1");
    return m_Spool != nullptr;
}

void CTenjiPrintRun::OnInitDialog() {
    if (!m_pBuffer || !m_pBuffer->HasLines() || !m_pBuffer->m_Lines.LineStart()->next->IsData()) {
        OnCancel();
        return;
    }
    m_Host.ShowModel(Model().name);
    m_dwPort = m_Settings.port;
    m_Run.model = m_Settings.model;
    m_Run.linesPerPage = m_pBuffer->LinesPerPage();
    m_Run.cellsPerLine = m_pBuffer->CellsPerLine();
    m_Run.sideMode = static_cast<int>(m_nSideMode);
    m_Run.paperWidth = m_Settings.paperWidth;
    m_Run.paperHeight = m_Settings.paperHeight;
    m_Run.kanaPrint = m_Settings.kanaPrint;
    m_Run.filler = m_Settings.filler;
    m_Run.atFamilyPc = m_Host.AtFamilyPc();
    m_strPage = m_strCopy = "(1/1)";
    // A range beyond the document ends with it: the last page is known
    // before it is printed (the framed models flag the job's last page).
    m_nEndPage = std::min(m_nEndPage, CountPages(*m_pBuffer));
    if (!SwitchFromDisplay()) return;

    std::string text, spoken;
    if (m_Settings.model == 29) {
        m_dwPort |= kPortQueued;
        m_bOutputOpen = 1;
        m_Kind = Kind::kCells;
        if (!OpenPortHandle(&text, &spoken)) {
            ErrorBox(text, spoken);
            FinishOk();
            return;
        }
    } else if (m_dwPort == kPortUsb) {
        if (m_Settings.model != 25) {
            OnCancel();
            return;
        }
        m_Kind = Kind::kUsb;
        DWORD code = m_Usb.Init() ? static_cast<DWORD>(m_Usb.Open(m_Host.Window(), WM_TPRINT_USB))
                                  : m_Usb.ErrorCode();
        GetUsbErrorText(code, &text, &spoken);
        if (!text.empty()) {
            ErrorBox(text, spoken, true);
            FinishOk();
            return;
        }
        if (m_Settings.syncMode == 1) m_dwPort |= kPortQueued;
    } else if (IsDriverPortWord(m_dwPort)) {
        m_Kind = Kind::kSpooler;
        if (!OpenSpooler()) {
            ErrorBox("プリンタドライバの初期化に失敗しました。", "ﾌﾟﾘﾝﾀ ﾄﾞﾗｲﾊﾞﾉ ｼｮｷｶﾆ ｼｯﾊﾟｲｼﾏｼﾀ");
            FinishOk();
            return;
        }
    } else if (IsSerialPortWord(m_dwPort) && (IsDog() || m_Settings.syncMode == 1)) {
        m_dwPort |= kPortQueued;
        m_Kind = Kind::kQueuedSerial;
        if (!OpenPortHandle(&text, &spoken)) {
            ErrorBox(text, spoken);
            FinishOk();
            return;
        }
        m_Host.Sleep(200);
    } else {
        m_Kind = Kind::kDirectSerial;
        m_Serial = std::make_unique<CSerialPort>();
        bool ok = IsSerialPortWord(m_dwPort) &&
                  m_Serial->InitPort(m_Host.Window(), PortNumber(m_dwPort), BaudOfSpeed(m_Settings.speedId), 'N',
                                     m_Settings.DataBits(), 1, EV_CTS | EV_RXCHAR, m_Settings.useXFlow ? 1 : 0,
                                     m_Host.Window());
        if (ok) {
            m_Host.Sleep(200);
            ok = m_Serial->StartMonitoring();
        }
        if (!ok) {
            ErrorBox("シリアルポートの初期化に失敗しました。", "ｼﾘｱﾙ ﾎﾟｰﾄﾉ ｼｮｷｶﾆ ｼｯﾊﾟｲｼﾏｼﾀ");
            FinishOk();
            return;
        }
        m_Serial->m_nDirect = static_cast<UINT>(m_Settings.SendBuffer());
        m_Serial->m_nSyncMode = 1;
        m_Host.Sleep(200);
    }

    m_Run.spooler = Spooler();
    m_Run.queued = Queued();
    m_Run.workingSide = static_cast<int>(m_nSideMode);
    if (m_Settings.model != 29) {
        if (m_nSideMode == 3) m_Run.workingSide = 1;
        if (!Spooler()) m_bOutputOpen = 1;
        if (m_dwPort != kPortUsb && !Queued()) SendInit();
        if (m_nSideMode == 2 && m_nStartPage % 2 == 1) ++m_nStartPage;
        if (m_nSideMode == 1 && m_nEndPage % 2 == 0) --m_nEndPage;
    }
    if (!m_nProofMode) {
        m_nCurrentCopy = 1;
        RewindToStartPage();
    }
    m_Host.Speak(kPrinting);
    if (!m_bDisplaySwitched) m_Host.ShowOnDisplay(kPrinting);
    m_bTimer = 1;
    m_Host.StartTimer();
}

void CTenjiPrintRun::SendInit() {
    m_bEndSent = 0;
    m_Format.SendInitSequence();
}

void CTenjiPrintRun::SendEnd() {
    if (m_bEndSent) return;
    m_bEndSent = 1;
    m_Format.SendEndSequence();
}

// ---- The walk --------------------------------------------------------------------

void CTenjiPrintRun::RewindToStartPage() {
    PagePlace at = FindPage(*m_pBuffer, m_nStartPage);
    m_Run.currentPage = at.page;
    m_Run.currentLine = at.line;
    MoveTo(at.node);
    ShowCounters();
}

void CTenjiPrintRun::ShowCounters() {
    m_strPage = Counter(m_Run.currentPage, m_nEndPage);
    m_strCopy = Counter(m_nCurrentCopy, m_nCopies);
    m_Host.SetCounters(m_strPage, m_strCopy);
}

bool CTenjiPrintRun::PagePrinted(unsigned page) const {
    // A page outside the range is never printed, also where the document
    // ends before the start page.
    if (page < m_nStartPage || page > m_nEndPage) return false;
    if (m_Format.Bpw32LineRule() != 0) return true;
    if (m_Run.workingSide == 1 && page % 2 == 0) return false;
    if (m_Run.workingSide == 2 && page % 2 == 1) return false;
    return true;
}

bool CTenjiPrintRun::LastPageFlag(unsigned nextPage) const {
    if (!IsDog()) return false;
    const bool lastCopy = m_nCurrentCopy + 1 > m_nCopies;
    if (nextPage > m_nEndPage && lastCopy) return true;
    return m_nSideMode == 3 && m_Run.workingSide == 1 && nextPage >= m_nEndPage && lastCopy;
}

bool CTenjiPrintRun::BlankBackPage() const {
    const int b = m_Run.linesPerPage;
    const int model = m_Settings.model;
    if (m_nEndPage % 2 == 0) return false;
    return m_Run.workingSide == 2 || m_nSideMode == 4 || m_Format.Bpw32LineRule() != 0 ||
           (model == 10 && b >= 22 && b <= 24 && m_nSideMode >= 2) ||
           (b <= 18 && (model == 11 || model == 21 || model == 22));
}

CTenjiPrintRun::LineResult CTenjiPrintRun::WalkLine(bool* printed) {
    LineNode* node = Cursor();
    const unsigned b = static_cast<unsigned>(m_Run.linesPerPage);
    *printed = PagePrinted(m_Run.currentPage);
    if (*printed) m_Format.OutputLine(*m_pBuffer);
    const bool hasNext = node->next->IsData();
    const bool pageEnds = EndsPage(node, m_Run.currentLine, b);
    if (pageEnds) {
        if (*printed) m_Format.EndPage(LastPageFlag(m_Run.currentPage + 1) ? 1 : 0);
        if (LastPageFlag(m_Run.currentPage + 1) && *printed) m_bEndSent = 1;
        m_Run.currentLine = 0;
    }
    if (hasNext) {
        ++m_Run.currentLine;
        MoveTo(node->next);
        return pageEnds ? LineResult::kPageEnded : LineResult::kLine;
    }
    // The document's last line: its page ends here, once.
    if (*printed && !pageEnds) {
        const bool last = IsDog() && m_nCurrentCopy + 1 > m_nCopies;
        m_Format.EndPage(last ? 1 : 0);
        if (last) m_bEndSent = 1;
    }
    return LineResult::kDocumentEnd;
}

CTenjiPrintRun::After CTenjiPrintRun::NextPage(bool documentEnd, bool sound) {
    if (documentEnd && m_Run.currentPage < m_nEndPage) m_nEndPage = m_Run.currentPage;
    ++m_Run.currentPage;
    if (m_Run.currentPage <= m_nEndPage) {
        if (PagePrinted(m_Run.currentPage)) {
            m_strPage = Counter(m_Run.currentPage, m_nEndPage);
            m_Host.SetCounters(m_strPage, m_strCopy);
            if (sound) m_Host.Beep();
        }
        return After::kGoOn;
    }
    if (BlankBackPage()) {
        m_Run.currentLine = 1;
        const bool last = IsDog() && m_nCurrentCopy + 1 > m_nCopies;
        if (IsDog()) {
            // The framed models need a page header even for a page without lines.
            if (m_Settings.model == 28 && m_Settings.kanaPrint) Output(reinterpret_cast<const BYTE*>("\x02\x00\x00"), 3);
            Output(reinterpret_cast<const BYTE*>("\x02\x01\x00"), 3);
        }
        m_Format.EndPage(last ? 1 : 0);
        if (last) m_bEndSent = 1;
    }
    ++m_nCurrentCopy;
    if (m_nCurrentCopy <= m_nCopies) {
        RewindToStartPage();
        return After::kNextCopy;
    }
    if (!(m_nSideMode == 3 && m_Run.workingSide == 1 && m_Format.Bpw32LineRule() == 0)) return After::kDone;
    return After::kBackPass;
}

bool CTenjiPrintRun::BackPassPrompt() {
    m_Run.workingSide = 2;
    m_nCurrentCopy = 1;
    RewindToStartPage();
    const std::string prompt = "ｳﾗﾒﾝｦ ｲﾝｻﾂｼﾏｽ｡  ｷﾘｶｴﾃ ｴﾝﾀｰ ｷｰｦ ｵｼﾃ ｸﾀﾞｻｲ";
    if (m_Host.DialogVoices()) m_Host.Speak(prompt);
    if (!m_bDisplaySwitched) m_Host.ShowOnDisplay(prompt);
    PrintBox box;
    box.text = "裏面を印刷します。エンターキーを押して下さい。";
    box.caption = "確認";
    box.spoken = m_Host.ScreenReaderRuns() || !m_Host.DialogVoices() ? "" : prompt;
    box.display = m_bDisplaySwitched ? "" : prompt;
    if (!m_Host.Confirm(box)) {
        OnCancel();
        return false;
    }
    m_Host.Speak(kPrinting);
    if (!m_bDisplaySwitched) m_Host.ShowOnDisplay(kPrinting);
    return true;
}

// ---- Timer and the direct step ----------------------------------------------------

void CTenjiPrintRun::OnTimer(UINT id) {
    if (id != kTPrintTimer || !m_bRunning || m_bEnded) return;
    if (m_Kind == Kind::kCells) {
        m_Host.StopTimer();
        m_Host.Post(WM_TPRINT_CELLS, 0, 0);
    } else if (m_Kind == Kind::kUsb && !Queued()) {
        m_Host.StopTimer();
        m_Host.Post(WM_TPRINT_USB, 11, 0);
    } else if (Queued()) {
        if (!m_bReady) return;
        m_Host.StopTimer();
        m_Host.Post(WM_TPRINT_QUEUED, 0, 0);
    } else if (m_Kind == Kind::kDirectSerial && !m_bReady) {
        m_Host.DispatchOne();
    } else if (!m_bStepBusy) {
        PrintStep();
    }
}

void CTenjiPrintRun::PrintStep() {
    // Busy before anything is dispatched, so that a tick handled meanwhile
    // does not start another step.
    m_bStepBusy = 1;
    if (m_Kind == Kind::kDirectSerial) {
        m_Host.DispatchOne();
        if (!m_bRunning || m_bEnded) return;
    }
    bool printed = false;
    LineResult r = WalkLine(&printed);
    while (Spooler() && r == LineResult::kLine && !m_bFailed) r = WalkLine(&printed);
    if (m_bFailed) return Fail();
    if (!m_bRunning || m_bEnded) return;
    if (r == LineResult::kLine) {
        m_bStepBusy = 0;
        return;
    }
    switch (NextPage(r == LineResult::kDocumentEnd, true)) {
    case After::kGoOn:
    case After::kNextCopy:
        break;
    case After::kDone:
        SendEnd();
        if (m_bFailed) return Fail();
        if (Spooler() && !m_Spool->Finish()) {
            m_Spool.reset();
            m_bFailed = 1;
            return Fail();
        }
        m_Spool.reset();
        return FinishOk();
    case After::kBackPass:
        if (IsDog()) SendEnd();
        if (Spooler()) {
            const bool taken = m_Spool->Finish();
            m_Spool.reset();
            if (!taken) {
                m_bFailed = 1;
                return Fail();
            }
        }
        if (!BackPassPrompt()) return;
        if (Spooler() && !OpenSpooler()) {
            ErrorBox("プリンタドライバの初期化に失敗しました。", "ﾌﾟﾘﾝﾀ ﾄﾞﾗｲﾊﾞﾉ ｼｮｷｶﾆ ｼｯﾊﾟｲｼﾏｼﾀ");
            return FinishOk();
        }
        if (IsDog()) SendInit();
        break;
    }
    m_bStepBusy = 0;
}

void CTenjiPrintRun::Fail() {
    // The bytes did not reach the printer: the job cannot go on.
    if (m_Spool) m_Spool->Cancel();
    m_Spool.reset();
    m_bRunning = 0;
    ErrorBox("プリンタへの出力に失敗しました。", "ﾌﾟﾘﾝﾀｴﾉ ｼｭﾂﾘｮｸﾆ ｼｯﾊﾟｲｼﾏｼﾀ");
    FinishOk();
}

// ---- Output ------------------------------------------------------------------------

void CTenjiPrintRun::Output(const BYTE* data, int length) {
    if (length < 0) length = static_cast<int>(std::strlen(reinterpret_cast<const char*>(data)));
    if (length == 0 || m_bFailed) return;
    if (Queued()) {
        for (int at = 0; at < length;) {
            PrintRecord record;
            const int n = std::min(length - at, static_cast<int>(sizeof record.data));
            record.length = static_cast<DWORD>(n);
            record.page = m_Run.currentPage;
            record.copy = m_nCurrentCopy;
            std::memcpy(record.data, data + at, static_cast<std::size_t>(n));
            m_Records.push_back(record);
            at += n;
        }
        return;
    }
    switch (m_Kind) {
    case Kind::kUsb:
        UsbCollect(data, length);
        break;
    case Kind::kSpooler:
        if (!m_Spool || !m_Spool->Write(data, static_cast<std::size_t>(length))) m_bFailed = 1;
        break;
    case Kind::kDirectSerial:
        SerialOutput(data, length);
        break;
    default:
        break;
    }
}

bool CTenjiPrintRun::WaitRecordReady() {
    // Before each record of an ink block the previous write must be done.
    while (m_bRunning && (!m_bReady || (m_Serial && m_Serial->IsWriteBusy()))) {
        if (!m_Host.DispatchOne()) m_Host.Sleep(1);
    }
    return m_bRunning != 0;
}

void CTenjiPrintRun::Pause(int ms) { m_Host.Sleep(static_cast<DWORD>(ms)); }

bool CTenjiPrintRun::SerialWriteBusy() { return m_Serial->IsWriteBusy() != 0; }
bool CTenjiPrintRun::SerialReadBusy() { return m_Serial->IsReadBusy() != 0; }

bool CTenjiPrintRun::WaitWhile(bool (CTenjiPrintRun::*busy)(), DWORD pause) {
    // Each round hands one waiting message on, so that the stop button and
    // the printer's flow control keep working while the port is busy.
    while ((this->*busy)()) {
        if (!m_Host.DispatchOne()) m_Host.Sleep(pause);
        if (!m_bRunning) return false;
    }
    return true;
}

void CTenjiPrintRun::SerialOutput(const BYTE* data, int length) {
    int wait = m_Settings.Wait();
    const int model = m_Settings.model;
    if (model == 4 || model == 23 || model == 25) wait += 5;
    const int chunk = m_Settings.SendBuffer();
    const DWORD half = static_cast<DWORD>(std::max(1, wait / 2));
    for (int at = 0; at < length;) {
        while (!m_bReady) {
            if (!m_Host.DispatchOne()) m_Host.Sleep(1);
            if (!m_bRunning) return;
        }
        // The port takes one buffer at a time: the next chunk waits until the
        // last one has left, whatever the wait setting.
        if (!WaitWhile(&CTenjiPrintRun::SerialWriteBusy, half)) return;
        const int n = std::min(chunk, length - at);
        m_Serial->WriteString(reinterpret_cast<const char*>(data + at), n);
        at += n;
        if (wait == 0) continue;
        if (!IsDog() && !WaitWhile(&CTenjiPrintRun::SerialWriteBusy, half)) return;
        COMSTAT status;
        if (CSerialPort::GetCommStatus(m_Serial.get(), &status) && status.cbInQue > 0) m_Serial->RequestRead();
        if (!IsDog() && !WaitWhile(&CTenjiPrintRun::SerialReadBusy, half)) return;
    }
}

LRESULT CTenjiPrintRun::OnSerialFlow(WPARAM byte) {
    if (byte == 0x13) {
        m_bReady = 0;
        m_Host.SetStatus("待機中...");
    } else if (byte == 0x11) {
        if (!Queued()) m_Host.Sleep(100);
        m_bReady = 1;
        m_Host.SetStatus("出力中...");
    }
    return 0;
}

// ---- Queued output ----------------------------------------------------------------------

LRESULT CTenjiPrintRun::OnQueuedPrint() {
    if (m_bEnded) return 0;
    m_bStepBusy = 1;
    m_Host.SetStatus("印刷準備中...");
    SendInit();
    for (;;) {
        m_Host.DispatchOne();
        if (!m_bRunning || m_bEnded) {
            m_bStepBusy = 0;
            return 0;
        }
        while (!m_bReady) {
            if (!m_Host.DispatchOne()) m_Host.Sleep(1);
            if (!m_bRunning) return 0;
        }
        bool printed = false;
        const LineResult r = WalkLine(&printed);
        if (r == LineResult::kLine) continue;
        const After after = NextPage(r == LineResult::kDocumentEnd, false);
        if (after == After::kGoOn || after == After::kNextCopy) continue;
        SendEnd();
        if (!WriteQueuedRecords()) {
            m_bStepBusy = 0;
            return 0;
        }
        m_Records.clear();
        if (after == After::kDone) {
            FinishOk();
            return 0;
        }
        if (!BackPassPrompt()) return 0;
        if (IsDog()) SendInit();
    }
}

bool CTenjiPrintRun::WriteOwnPort(const BYTE* data, std::size_t length) {
    std::size_t at = 0;
    while (at < length) {
        // A short bound per write: a paused printer lets the loop hand on
        // messages (the stop button) between tries.
        const int n = m_Port->Write(data + at, static_cast<int>(length - at), 100);
        if (n < 0) {
            m_bFailed = 1;
            return false;
        }
        at += static_cast<std::size_t>(n);
        if (at < length) {
            m_Host.DispatchOne();
            if (!m_bRunning) return false;
        }
    }
    return true;
}

bool CTenjiPrintRun::WriteQueuedRecords() {
    if (PortNumber(m_dwPort) == 0) return WriteQueuedRecordsUsb();
    if (m_Records.empty()) return false;
    m_Host.SetStatus("印刷中...");
    m_strCopy = Counter(static_cast<unsigned>(-1), m_nCopies);
    m_Host.SetCounters(m_strPage, m_strCopy);
    DWORD shownPage = 0, shownCopy = static_cast<DWORD>(-1);
    for (const PrintRecord& record : m_Records) {
        if (record.copy != shownCopy) {
            shownCopy = record.copy;
            shownPage = record.page;
            m_strPage = Counter(record.page, m_nEndPage);
            m_strCopy = Counter(record.copy, m_nCopies);
            m_Host.SetCounters(m_strPage, m_strCopy);
            m_Host.Beep();
        } else if (record.page != shownPage) {
            shownPage = record.page;
            m_strPage = Counter(record.page, m_nEndPage);
            m_Host.SetCounters(m_strPage, m_strCopy);
            m_Host.Beep();
        }
        if (!WriteOwnPort(record.data, record.length)) {
            if (m_bFailed) Fail();
            return false;
        }
    }
    return true;
}

// ---- End ----------------------------------------------------------------------------

void CTenjiPrintRun::OnDestroy() {
    m_bStepBusy = 1;
    if (m_bTimer) m_Host.StopTimer();
    m_bTimer = 0;
    if (m_bOutputOpen) {
        switch (m_Kind) {
        case Kind::kCells:
            m_Port.reset();
            break;
        case Kind::kUsb: {
            // The driver gets a bounded time to finish what it sends.
            for (int i = 0; i < kUsbIdlePolls && m_Usb.IsBusy() != 0; ++i) m_Host.Sleep(30);
            m_Usb.Close();
            break;
        }
        case Kind::kDirectSerial:
            if (m_Serial) {
                const bool wasRunning = m_bRunning != 0;
                // The end sequence goes out also after a stop, and also when
                // the printer had paused the job: the port takes it.
                m_bRunning = 1;
                m_bReady = 1;
                if (!m_bFailed) SendEnd();
                for (int i = 0; i < kDrainPolls && m_Serial->IsWriteBusy(); ++i) m_Host.Sleep(1);
                m_bRunning = wasRunning ? 1 : 0;
                m_Serial->ClosePort();
            }
            break;
        case Kind::kQueuedSerial:
            if (m_Port) {
                for (int i = 0; i < kDrainPolls && m_Port->OutQueue() > 0; ++i) m_Host.Sleep(1);
                m_Port.reset();
            }
            break;
        default:
            break;
        }
    }
    if (m_Spool) {
        // A job stopped before its end is dropped, not printed in part.
        m_Spool->Cancel();
        m_Spool.reset();
    }
    if (m_bDisplaySwitched) {
        PrintBox box;
        box.text = "点字ディスプレイに切り替えてエンターキーを押して下さい。";
        box.caption = "確認";
        box.spoken = m_Host.ScreenReaderRuns() ? "" : "ﾃﾝｼﾞ ﾃﾞｨｽﾌﾟﾚｲﾆ ｷﾘｶｴﾃ､ ｴﾝﾀｰ ｷｰｵ ｵｼﾃ ｸﾀﾞｻｲ";
        m_Host.Notice(box, false);
        m_Host.SuspendDisplay(false);
        m_bDisplaySwitched = 0;
    }
    m_Records.clear();
}
