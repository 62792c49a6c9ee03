#include "editor/print/emboss_format.h"

#include "editor/doc/buffer_services.h"
#include "editor/doc/fmt_util.h"
#include "editor/doc/tenji_buffer.h"
#include "editor/doc/tenji_line.h"

namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

constexpr std::string_view kCrLf = "\r\n"sv;
constexpr std::string_view kFormFeed = "\x0C"sv;
constexpr std::string_view kBrailleMode = "\x1B\x41\x1B\x5A\x1B\x42"sv;
constexpr std::string_view kKanaMode = "\x1B\x58\x1B\x4A\x1B\x4F"sv;
constexpr std::string_view kDogKanaSetup =
    "\x1B\x40\x1C\x2E\x1B\x50\x1B\x20\x03\x1B\x6C\x0F\x1B\x51\x4C\x1B\x20\x00\x1C\x53\x00\x0D"sv;
// What the kana-capable models print for a fold line when they print kana.
constexpr int kFoldDashes = 30;

// Half-width kana of the voiced-kana codes 0x16-0x1F, two bytes each.
constexpr std::string_view kVoicedHalf = "ｽﾞｸﾞｳﾞｷﾞｼﾞﾁﾞﾃﾞﾄﾞﾋﾞﾋﾟ"sv;
// Checked only where literals are Shift-JIS (not in the clang library build).
static_assert(sizeof("ｽ") != 2 || kVoicedHalf.size() == 20);

bool IsKanaModel(int model) { return model == 4 || model == 23 || model == 25; }

}  // namespace

const EmbossModel& CEmbossFormat::Model() const {
    const EmbossModel* row = FindEmbossModel(m_Run.model);
    return row ? *row : *FindEmbossModel(0);
}

void CEmbossFormat::Send(std::string_view bytes) {
    if (bytes.empty()) return;
    m_Out.Output(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<int>(bytes.size()));
}

int CEmbossFormat::Bpw32LineRule() const {
    if (m_Run.model != 10) return 0;
    const int b = m_Run.linesPerPage;
    const int mode = m_Run.sideMode;
    if (b >= 22 && b <= 23 && mode == 3) return 1;
    if (b <= 18 && (mode == 2 || mode == 3 || mode == 4)) return 2;
    return 0;
}

// ---- Start and end of the job ------------------------------------------------

std::string CEmbossFormat::Bpw32Init() const {
    const int b = m_Run.linesPerPage;
    const bool back = m_Run.workingSide != 0;
    std::string s;
    if (!m_Run.spooler) s += "\x1B\x1B\x53\x46"sv;
    s += "\x1B\x1B\x4E"sv;
    std::string_view length;
    if (b >= 24 && b < 35) length = back ? "\x1B\x1B\x57\x44"sv : "\x1B\x1B\x57\x35"sv;
    else if (b >= 22 && b <= 23) length = back ? "\x1B\x1B\x57\x44"sv : "\x1B\x1B\x57\x33"sv;
    else if (b >= 19 && b <= 21) length = "\x1B\x1B\x57\x31"sv;
    else if (b <= 18 && m_Run.workingSide == 4) length = "\x1B\x1B\x57\x44"sv;
    else length = "\x1B\x1B\x57\x39"sv;
    s += length;
    return s;
}

std::string CEmbossFormat::DogSetup() const {
    const int model = m_Run.model;
    const bool kana = model == 28 && m_Run.kanaPrint;
    const int b = m_Run.linesPerPage;
    const int side = m_Run.workingSide;
    BYTE mode = 0;
    if (model == 27) {
        if (side == 2) mode = 1;
        else if (side == 4) mode = b <= 18 ? 3 : 4;
    } else if (kana) {
        mode = side == 2 ? 6 : 2;
    } else if (side == 2) {
        mode = 1;
    }
    // One byte each: the device takes nothing larger.
    std::string s = "\x01\x18"s;
    s += static_cast<char>(kana ? 0x16 : 0x00);
    s += "\x1B\x1B\x43"sv;
    s += static_cast<char>(m_Run.cellsPerLine);
    s += "\x1B\x1B\x48"sv;
    s += static_cast<char>(m_Run.paperWidth);
    s += "\x1B\x1B\x56"sv;
    s += static_cast<char>(m_Run.paperHeight);
    s += "\x1B\x1B\x49"sv;
    s += static_cast<char>(b <= 18 ? 0x02 : 0x00);
    s += "\x1B\x1B\x42\x02\x1B\x1B\x4D"sv;
    s += static_cast<char>(mode);
    if (kana) s += kDogKanaSetup;
    return s;
}

void CEmbossFormat::SendInitSequence() {
    const int b = m_Run.linesPerPage;
    const int c = m_Run.cellsPerLine;
    switch (m_Run.model) {
    case 1:
        Send((b > 22 || c > 26) ? "\x1B\x44\x31\x31"sv : "\x1B\x44\x31\x30"sv);
        break;
    case 2:
        Send("\x1B\x5D"sv);
        if (!(b > 20 && b < 35)) Send("\x1B\x32"sv);
        break;
    case 3:
    case 23:
    case 25:
        if (m_Run.model != 3 && m_Run.kanaPrint) {
            Send(kKanaMode);
            break;
        }
        Send(kBrailleMode);
        Send((b >= 19 && b < 35) ? "\x1B\x6C\x57"sv : "\x1B\x6C\x70"sv);
        break;
    case 4:
        if (m_Run.kanaPrint) {
            Send(kKanaMode);
            break;
        }
        Send(kBrailleMode);
        Send(b >= 19 ? "\x1B\x6C\x59"sv : "\x1B\x6C\x73"sv);
        break;
    case 5:
    case 6:
    case 7:
        Send("\x1B\x1B\x4E"sv);
        if (b <= 20) Send("\x1B\x1B\x46\x31\x34"sv);
        if (b >= 35) Send("\x1B\x1B\x46\x30\x37"sv);
        break;
    case 10:
        Send(Bpw32Init());
        break;
    case 14:
        Send(Model().init);
        // The AT-family printer port needs the embosser to settle after reset.
        if (m_Run.atFamilyPc && !m_Run.queued) m_Out.Pause(10);
        break;
    case 16:
        if (b <= 20 && (m_Run.workingSide == 0 || m_Run.workingSide == 1))
            Send("\x1B\x0B\x30\x1B\x36\x1B\x32\x1B\x1F\x46\x1B\x45\x1B\x42\r\n"sv);
        else if (m_Run.workingSide == 2)
            Send("\x1B\x0B\x30\x1B\x36\x1B\x32\x1B\x1F\x46\x1B\x45"sv);
        break;
    case 26:
    case 27:
    case 28:
        Send(DogSetup());
        break;
    default:
        Send(Model().init);
        break;
    }
}

void CEmbossFormat::SendEndSequence() { Send(Model().end); }

// ---- Lines -------------------------------------------------------------------

int CEmbossFormat::MarginBlanks() const {
    if (m_Run.filler == 1) return 1;
    if (m_Run.filler == 2) return (m_Run.workingSide == 0 || m_Run.workingSide == 1) ? 2 : 0;
    return 0;
}

std::string CEmbossFormat::LineText(const BYTE* record) {
    const TenjiLine* line = reinterpret_cast<const TenjiLine*>(record);
    std::string text(static_cast<std::size_t>(LineIndent(*line)), ' ');
    for (std::size_t i = 0; i < kLineTextSize; ++i) {
        BYTE b = line->text[i];
        if (b == kLineEnd || b == kPageEnd || b == 0) break;
        text += static_cast<char>(b);
    }
    return text;
}

std::string CEmbossFormat::ConvertLine(std::string_view text) const {
    std::string cells;
    // Without a working converter the line's own cells still print; kana
    // text then gives nothing rather than wrong dots.
    if (!m_pConverter || !m_pConverter->KanaToBraille(text, &cells)) cells.assign(text);
    if (cells.size() > text.size()) cells.resize(text.size());
    for (char& ch : cells)
        if (static_cast<BYTE>(ch) == 'A') ch = ' ';
    return cells;
}

void CEmbossFormat::PrintLine(std::string_view cells) {
    const int model = m_Run.model;
    const int b = m_Run.linesPerPage;
    const int mode = m_Run.sideMode;
    if (m_Run.workingSide == 2 && m_Run.currentLine == 1) return;
    if (FirstLineOfEvenPage()) {
        if (IsDogModel() && b <= 18 && (mode == 2 || mode == 3 || mode == 4)) return;
        if (model == 27 && b > 18 && mode == 4) return Send("\x02\r\n"sv);
        if (model == 10 && mode == 4) return Send(kCrLf);
        if (IsModel24()) return;
        if (model == 10) {
            int rule = Bpw32LineRule();
            if (rule == 1) return Send(kCrLf);
            if (rule == 2) return;
            if (b >= 22 && b <= 24 && m_Run.workingSide != 0) return Send(kCrLf);
        }
        if (Has(kEmShortBackSkip) && b <= 18) return;
    }

    std::string line(static_cast<std::size_t>(MarginBlanks()), ' ');
    const std::string table = m_pConverter ? m_pConverter->NabccTable() : std::string();
    bool hadCells = false;
    for (std::size_t i = 0; i < cells.size() && i < static_cast<std::size_t>(m_Run.cellsPerLine); ++i) {
        BYTE cell = static_cast<BYTE>(cells[i]);
        if (cell == 0) break;
        if (cell == kBlankCell) {
            line += ' ';
            hadCells = true;
        } else if (IsCellCode(cell)) {
            BYTE ch = Model().cellKind == EmbossCellKind::kOwnTable ? OwnTableChar(CellToPattern(cell))
                                                                     : CellToNabcc(cell, table);
            line += static_cast<char>(ch);
            hadCells = true;
        }
    }

    if (IsDogModel()) {
        line += kCrLf;
        Send(std::string(1, static_cast<char>(line.size())) + line);
        return;
    }
    if (m_Run.currentLine >= static_cast<unsigned>(b) && !Has(kEmFullLastLine)) return Send(line);
    if (!hadCells && Has(kEmBlankEmptyLine)) line += ' ';
    line += kCrLf;
    Send(line);
}

void CEmbossFormat::PrintKanaLine(std::string_view text) {
    if (Has(kEmKanaBackSkip) && m_Run.workingSide == 2 && m_Run.currentLine == 1) return;
    std::string line(static_cast<std::size_t>(m_Run.filler > 0 ? m_Run.filler : 0), ' ');
    for (std::size_t i = 0; i < text.size() && i < static_cast<std::size_t>(m_Run.cellsPerLine); ++i) {
        BYTE b = static_cast<BYTE>(text[i]);
        if (b == 0) break;
        if ((b >= 0x20 && b <= 0x7F) || (b >= 0xA0 && b <= 0xDF)) line += static_cast<char>(b);
        else if (b == 0xE6 || b == 0xF4) line += '"';  // the foreign-letter signs
        else if (b >= 0x16 && b <= 0x1F) line += kVoicedHalf.substr((b - 0x16) * 2, 2);
    }
    line += kCrLf;
    Send(line);
}

void CEmbossFormat::PrintCellCommandLine(std::string_view cells) {
    std::string line;
    auto command = [&line](BYTE x) {
        line += "\x1B\x41\x01"sv;
        line += static_cast<char>(x);
    };
    for (int i = 0; i < m_Run.filler; ++i) command(0x80);
    for (std::size_t i = 0; i < cells.size() && i < static_cast<std::size_t>(m_Run.cellsPerLine); ++i) {
        BYTE cell = static_cast<BYTE>(cells[i]);
        if (cell == 0) break;
        if (cell == kBlankCell) command(0x80);
        else if (IsCellCode(cell)) command(CellToPattern(cell));
    }
    line += "\xC0\r\n"sv;
    Send(line);
}

int CEmbossFormat::CountPageLines(const LineNode* from) const {
    int count = 0;
    for (const LineNode* n = from; n && n->IsData() && count < m_Run.linesPerPage; n = n->next) {
        ++count;
        if (IsPageEndLine(n->record[0])) break;
    }
    return count;
}

void CEmbossFormat::SendPageStart(CTenjiBuffer& doc) {
    const int model = m_Run.model;
    const bool back = m_Run.workingSide == 2;
    if (Has(kEmEsaPages)) {
        if (back || (m_Run.sideMode == 4 && m_Run.currentPage % 2 == 0)) Send(Model().backStart);
    } else if (back) {
        Send(Model().backStart);
    }
    if (!IsDogModel()) return;
    const LineNode* cursor = doc.m_Lines.GetCursor();
    if (model == 28 && m_Run.kanaPrint) SendKanaBlock(cursor);
    int count = CountPageLines(cursor);
    if (back || (m_Run.workingSide == 4 && m_Run.linesPerPage <= 18 && m_Run.currentPage % 2 == 0)) --count;
    if (count < 0) count = 0;
    std::string header = "\x02\x01"s;
    header += static_cast<char>(count);
    Send(header);
}

void CEmbossFormat::OutputLine(CTenjiBuffer& doc) {
    const LineNode* cursor = doc.m_Lines.GetCursor();
    if (!cursor || !cursor->IsData()) return;
    if (m_Run.model == 29) return;  // printed through its own cell protocol
    if (m_Run.currentLine == 1) SendPageStart(doc);

    const std::string text = LineText(cursor->record);
    if (IsKanaModel(m_Run.model) && m_Run.kanaPrint) {
        if (!IsFoldLine(cursor->record[0])) return PrintKanaLine(text);
        if (Has(kEmFoldAsDashes)) {
            std::string dashes;
            for (int i = 0; i < kFoldDashes; ++i) dashes += "ｰ";
            return PrintKanaLine(dashes);
        }
        Send(kBrailleMode);
        PrintLine(text);
        Send(kKanaMode);
        return;
    }
    const std::string cells = ConvertLine(text);
    if (Model().family == EmbossFamily::kCellCommand) PrintCellCommandLine(cells);
    else PrintLine(cells);
}

// ---- Page end ----------------------------------------------------------------

void CEmbossFormat::EndPage(int last) {
    const unsigned b = static_cast<unsigned>(m_Run.linesPerPage);
    const unsigned line = m_Run.currentLine;
    switch (Model().family) {
    case EmbossFamily::kCellProtocol:
        return;
    case EmbossFamily::kBpw32:
        if (line >= b) Send(kCrLf);
        Send(kFormFeed);
        break;
    case EmbossFamily::kCellCommand: {
        // The embosser feeds a fixed sheet of 25 lines.
        constexpr unsigned kSheetLines = 25;
        for (unsigned i = line; i < kSheetLines; ++i) Send("\xC0\r\n"sv);
        break;
    }
    case EmbossFamily::kIndexed:
        for (unsigned i = line; i < b; ++i) Send(kCrLf);
        break;
    case EmbossFamily::kDog:
        if (!last) Send(kFormFeed);
        break;
    default:
        if (Has(kEmPadPage)) {
            if (line + 2 == b) Send("\r\n\r\n"sv);
            else if (line < b) Send(kCrLf);
        }
        Send(kFormFeed);
        break;
    }
    if (last == 1) SendEndSequence();
}
