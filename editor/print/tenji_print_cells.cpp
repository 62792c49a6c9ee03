// The cell protocol of the embosser that takes six-dot patterns: a sheet code,
// the cells, line ends and page ends with the printer's acknowledgement, and
// after each side the printer's list of embossing errors.
#include <cstring>

#include "editor/doc/tenji_buffer.h"
#include "editor/doc/tenji_line.h"
#include "editor/print/print_walk.h"
#include "editor/print/tenji_print_run.h"

namespace {

constexpr BYTE kAck = 0x06;
constexpr BYTE kCellLineEnd = 0xC0;
constexpr BYTE kCellPageEnd = 0x40;
constexpr BYTE kCellBlank = 0x80;
constexpr BYTE kReportEnd = 0xFF;
constexpr char kPrinting[] = "ｲﾝｻﾂﾁｭｰ";

}  // namespace

BYTE CTenjiPrintRun::SheetCode() const {
    const bool a4 = m_nPaperSize == 1;
    switch (m_nSideMode) {
    case 1:
    case 3:
        return a4 ? 186 : 187;
    case 4:
        return a4 ? 196 : 197;
    default:
        return a4 ? 170 : 171;
    }
}

std::string CTenjiPrintRun::CellLine(const LineNode* node, bool job) const {
    const TenjiLine* line = reinterpret_cast<const TenjiLine*>(node->record);
    std::string text;
    if (job) {
        const bool front = m_Run.currentPage % 2 == 1 || !DoubleSidedCells();
        const int blanks = LineIndent(*line) + (front ? m_Settings.filler : 0);
        text.assign(static_cast<std::size_t>(blanks), ' ');
    }
    for (std::size_t i = 0; i < kLineTextSize; ++i) {
        const BYTE b = line->text[i];
        if (b == kLineEnd || b == kPageEnd || b == 0) break;
        text += static_cast<char>(b);
    }
    if (job) {
        while (!text.empty() && text.back() == ' ') text.pop_back();
    }
    return m_Format.ConvertLine(text);
}

int CTenjiPrintRun::SendCellByte(BYTE byte) {
    if (!m_Port || !WriteOwnPort(&byte, 1)) return 1;
    m_Host.Sleep(1);
    if (byte != kCellPageEnd) {
        m_Host.DispatchOne();
        return m_bRunning ? 0 : 1;
    }
    // The printer answers a page end when it has embossed the page; only the
    // stop button ends this wait.
    for (;;) {
        m_Host.DispatchOne();
        if (!m_bRunning) return 1;
        m_Host.Sleep(1);
        if (m_Port->InQueue() > 0) {
            BYTE answer = 0;
            if (m_Port->ReadByte(&answer) == 1 && answer == kAck) return 0;
        }
    }
}

int CTenjiPrintRun::ReceiveByte(BYTE* byte) {
    for (;;) {
        m_Host.DispatchOne();
        if (!m_bRunning) return 1;
        m_Host.Sleep(1);
        if (m_Port->InQueue() > 0 && m_Port->ReadByte(byte) == 1) {
            const BYTE ack = kAck;
            if (!WriteOwnPort(&ack, 1)) return 1;
            return 0;
        }
    }
}

int CTenjiPrintRun::ReadErrorReport(std::vector<PrintErrorRecord>* list, bool back) {
    for (;;) {
        BYTE triplet[3];
        for (BYTE& b : triplet) {
            if (ReceiveByte(&b) != 0) return 0;
            if (b == kReportEnd) return 1;
        }
        PrintErrorRecord record;
        record.column = triplet[0] + 1;
        record.line = triplet[1] + 1 + (back ? 1 : 0);
        record.cell = triplet[2];
        list->push_back(record);
    }
}

int CTenjiPrintRun::ShowErrorReport(bool back, int page) {
    m_Host.SetStatus("受信中...");
    std::vector<PrintErrorRecord> errors;
    if (!ReadErrorReport(&errors, back)) return -1;
    if (m_pErrorList) {
        for (PrintErrorRecord e : errors) {
            e.page = page;
            m_pErrorList->push_back(e);
        }
    }
    if (errors.empty()) return 1;
    const bool doubleSided = DoubleSidedCells();
    const int side = doubleSided ? (back ? 2 : 1) : 0;
    if (errors.size() < kManyErrors) return m_Host.ReportErrors(side, errors) ? -2 : -1;
    PrintBox box;
    box.text = ManyErrorsText(doubleSided, back);
    box.caption = "警告";
    box.spoken = m_Host.ScreenReaderRuns() ? "" : "ﾀｸｻﾝﾉ ｴﾗｰｶﾞ ｱﾘﾏｼﾀ";
    box.display = "ﾀｸｻﾝﾉ ｴﾗｰｶﾞ ｱﾘﾏｼﾀ";
    return m_Host.Confirm(box) ? -2 : -1;
}

LRESULT CTenjiPrintRun::OnCellPrint() {
    if (m_bEnded) return 0;
    if (m_nProofMode) {
        if (ProofPrint()) FinishOk();
        else if (!m_bFailed) OnCancel();
        return 0;
    }
    auto stopped = [this] {
        if (m_bFailed) Fail();
        return 0;
    };
    const bool doubleSided = DoubleSidedCells();
    const unsigned b = static_cast<unsigned>(m_Run.linesPerPage);
    m_Host.SetStatus("送信待機中...");
    m_bReady = 0;
    m_bReady = 1;
    m_Host.SetStatus("印刷中...");
    if (SendCellByte(SheetCode())) return stopped();
    m_bSkippedFront = false;
    if (m_Run.currentPage % 2 == 0 && doubleSided) {
        if (SendCellByte(kCellPageEnd)) return stopped();
        m_bSkippedFront = true;
    }
    m_nPageState = -1;
    for (;;) {
        m_Host.DispatchOne();
        if (!m_bRunning) return stopped();
        while (!m_bReady) {
            if (!m_Host.DispatchOne()) m_Host.Sleep(1);
            if (!m_bRunning) return stopped();
        }
        LineNode* node = Cursor();
        const bool hasNext = node->next->IsData();
        const bool pageEnds = EndsPage(node, m_Run.currentLine, b);
        std::string cells = CellLine(node, true);
        if (!IsPageEndLine(node->record[0]) && hasNext && m_Run.currentLine < b) cells += static_cast<char>(kLineEnd);
        const bool printed = m_Run.currentPage >= m_nStartPage && m_Run.currentPage <= m_nEndPage;
        if (printed && !(m_Run.currentLine == 1 && m_Run.currentPage % 2 == 0 && doubleSided)) {
            for (char c : cells) {
                const BYTE cell = static_cast<BYTE>(c);
                BYTE out;
                if (cell == kLineEnd) out = kCellLineEnd;
                else if (cell == kPageEnd) continue;
                else if (IsCellCode(cell)) out = CellToPattern(cell);
                else out = kCellBlank;
                if (SendCellByte(out)) return stopped();
                m_nPageState = 0;
            }
        }
        if (!pageEnds && hasNext) {
            ++m_Run.currentLine;
            MoveTo(node->next);
            continue;
        }
        // The page ends: the printer acknowledges it, then reports its errors.
        int n = static_cast<int>(m_Run.currentPage);
        int steps = 0;
        if (m_Run.currentPage % 2 == 0 && doubleSided) steps = m_bSkippedFront ? 1 : 2;
        // The page state counts what was written: a stop while the printer
        // has not answered yet must not send the same page end again.
        m_nPageState = -1;
        if (SendCellByte(kCellPageEnd)) return stopped();
        ++m_Run.currentPage;
        if (!hasNext && m_Run.currentPage <= m_nEndPage) m_nEndPage = m_Run.currentPage - 1;
        if (!doubleSided) {
            m_nPageState = -2;
            if (SendCellByte(kCellPageEnd)) return stopped();
            steps = 1;
        }
        if (m_Run.currentPage > m_nEndPage && m_nEndPage % 2 == 1 && doubleSided) {
            m_nPageState = -2;
            if (SendCellByte(kCellPageEnd)) return stopped();
            steps = 1;
        }
        for (int step = 0; step < steps; ++step) {
            m_Host.SetStatus("受信待機中...");
            m_bReady = 0;
            const bool back = step == 0 ? m_bSkippedFront : true;
            const bool twoStepFront = steps == 2 && step == 0;
            const int result = ShowErrorReport(back, n);
            if (m_bEnded) return 0;
            if (result == -1) {
                if (twoStepFront) {
                    m_Host.SetStatus("送信待機中...");
                    SendCellByte('D');
                }
                OnCancel();
                return 0;
            }
            if (result == -2 && twoStepFront) {
                m_Host.SetStatus("送信待機中...");
                if (SendCellByte('U')) return stopped();
            }
            m_bReady = 1;
            m_Host.SetStatus("印刷中...");
            m_Host.Speak(kPrinting);
            if (!m_bDisplaySwitched) m_Host.ShowOnDisplay(kPrinting);
            ++n;
        }
        if (steps > 0) m_bSkippedFront = false;
        if (m_Run.currentPage > m_nEndPage || !hasNext) {
            FinishOk();
            return 0;
        }
        m_Run.currentLine = 1;
        MoveTo(node->next);
        if (steps > 0) m_Host.SetStatus("送信待機中...");
        if (!(doubleSided && m_Run.currentPage % 2 == 0)) {
            if (SendCellByte(SheetCode())) return stopped();
        }
        ShowCounters();
        m_Host.Beep();
    }
}

int CTenjiPrintRun::ProofPrint() {
    const bool doubleSided = DoubleSidedCells();
    const bool evenDouble = m_nProofPage % 2 == 0 && doubleSided;
    m_Host.SetStatus("送信待機中...");
    m_bReady = 1;
    m_Host.SetStatus("印刷中...");
    m_Host.Speak(kPrinting);
    if (!m_bDisplaySwitched) m_Host.ShowOnDisplay(kPrinting);
    auto send = [this](BYTE b) { return SendCellByte(b) == 0; };
    if (!send(SheetCode())) return 0;
    if (evenDouble && !send(kCellPageEnd)) return 0;
    const LineNode* node = Cursor();
    m_Run.currentPage = m_nProofPage;
    const std::string cells = CellLine(node, false) + static_cast<char>(kLineEnd);
    const unsigned rows = m_nProofLine > 0 ? m_nProofLine - 1 : 0;
    for (unsigned i = evenDouble && rows > 0 ? 1 : 0; i < rows; ++i)
        if (!send(kCellLineEnd)) return 0;
    const TenjiLine* line = reinterpret_cast<const TenjiLine*>(node->record);
    const unsigned blanks = static_cast<unsigned>(LineIndent(*line)) +
                            (evenDouble ? 0 : static_cast<unsigned>(m_Settings.filler)) + m_nProofColumn;
    for (unsigned i = 0; i < blanks; ++i)
        if (!send(kCellBlank)) return 0;
    BYTE cell = m_nProofColumn < cells.size() ? static_cast<BYTE>(cells[m_nProofColumn]) : kLineEnd;
    if (IsCellCode(cell)) cell = CellToPattern(cell);
    else if (cell != kPageEnd && cell != kLineEnd) cell = kCellBlank;
    if (cell != kPageEnd && cell != kLineEnd && !send(cell)) return 0;
    if (!send(kCellLineEnd)) return 0;
    m_nPageState = -1;
    if (!send(kCellPageEnd)) return 0;
    if (!doubleSided || m_nProofPage % 2 == 1) {
        m_nPageState = -2;
        if (!send(kCellPageEnd)) return 0;
    }
    m_Host.SetStatus("受信待機中...");
    m_bReady = 0;
    std::vector<PrintErrorRecord> discarded;
    if (!ReadErrorReport(&discarded, false)) return 0;
    m_bReady = 1;
    return 1;
}

void CTenjiPrintRun::CellStopEndPage() {
    if (!m_bReady || !m_Port) return;
    // The printer is owed the end of the page or sheet it was given.
    const bool single = !DoubleSidedCells();
    const bool odd = m_Run.currentPage % 2 == 1;
    if (m_nPageState == 0) {
        const BYTE end = kCellPageEnd;
        WriteOwnPort(&end, 1);
        m_nPageState = -1;
        if (single || odd) {
            WriteOwnPort(&end, 1);
            m_nPageState = -2;
        }
    } else if (m_nPageState == -1 && single) {
        const BYTE end = kCellPageEnd;
        WriteOwnPort(&end, 1);
        m_nPageState = -2;
    }
}
