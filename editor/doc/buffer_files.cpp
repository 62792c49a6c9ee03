// Load and save entry points of the document buffer: the format by extension
// and the dispatch to the reader or writer of each format.
#include <glob.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "editor/doc/fmt_codec.h"
#include "editor/doc/tenji_buffer.h"

namespace {

TenjiFormatIO* g_formatIO[kFormatCount] = {};

}  // namespace

void CTenjiBuffer::SetFormatIO(int formatId, TenjiFormatIO* io) {
    if (formatId > kFormatKq && formatId < kFormatRecovery) g_formatIO[formatId] = io;
}

int CTenjiBuffer::GetFormatID(const std::string& path) { return DocFormatOfPath(path); }

bool CTenjiBuffer::FileExists(const std::string& path) {
    if (path.empty()) return false;
    std::string native = FileSystemPath(path);
    if (native.find_first_of("*?") == std::string::npos) {
        struct stat st;
        return stat(native.c_str(), &st) == 0;
    }
    glob_t found{};
    bool any = glob(native.c_str(), GLOB_NOSORT, nullptr, &found) == 0 && found.gl_pathc > 0;
    globfree(&found);
    return any;
}

// A reader or writer registered for a format takes the place of the
// built-in one (the converter program brings its own).
int CTenjiBuffer::CallReader(const std::string& path, int mode, int formatId) {
    int arg = mode + 256 * formatId;
    if (TenjiFormatIO* io = g_formatIO[formatId]) return io->Read(*this, path, arg);
    switch (formatId) {
    case kFormatKq:
    case kFormatRecovery: return ReadKqFile(path, arg);
    case kFormatKq2: return ReadKq2File(path, arg);
    case kFormatKq1: return ReadKq1File(path, arg);
    case kFormatBse:
    case kFormatNab:
    case kFormatNb: return ReadBseFile(path, arg);
    case kFormatBes:
    case kFormatBet: return ReadBesFile(path, arg);
    case kFormatTxn:
    case kFormatBlt:
    case kFormatBlf: return ReadNabccText(path, arg);
    case kFormatKan: return ReadKanaText(path, arg);
    case kFormatBmt: return ReadBmFile(path, arg);
    default: return kFmtCannotOpen;
    }
}

int CTenjiBuffer::CallWriter(const std::string& path, const TenjiRange* range, int formatId) {
    int kind = range ? 3 : 2;
    // Writers that serve several formats are told which one with the kind.
    int withId = 256 * formatId + kind;
    if (TenjiFormatIO* io = formatId < kFormatCount ? g_formatIO[formatId] : nullptr) {
        bool takesId = formatId >= kFormatTxn && formatId <= kFormatBlf;
        return io->Write(*this, path, takesId ? withId : kind, range);
    }
    switch (formatId) {
    case kFormatKq:
    case kFormatRecovery: return WriteKqFile(path, withId, range);
    case kFormatKq2: return WriteKq2File(path, kind, range);
    case kFormatKq1: return WriteKq1File(path, kind, range);
    case kFormatBse:
    case kFormatNab:
    case kFormatNb:
    case kFormatBrf: return WriteBseFile(path, withId, range);
    case kFormatBes:
    case kFormatBet: return WriteBesFile(path, withId, range);
    case kFormatTxn:
    case kFormatKan:
    case kFormatBlt:
    case kFormatBlf:
    case kFormatBrl: return WriteTextFile(path, withId, range);
    case kFormatBmt: return WriteBmFile(path, kind, range);
    default: return kFmtCannotOpen;
    }
}

int CTenjiBuffer::LoadFile(const std::string& path, int mode, int formatId) {
    if ((mode != 0 && mode != 1) || path.empty() || !m_nAttached || !FileExists(path)) return 0;
    if (formatId == -1) formatId = GetFormatID(path);
    if (formatId < 0 || formatId >= kFormatCount) return 0;
    if (mode == 0) {
        if (HasLines()) m_Lines.DeleteAll();
        m_pViewTop = nullptr;
        m_pTocPoint = nullptr;
    }
    int result = CallReader(path, mode, formatId);
    if (mode == 1) return result == kFmtOk;
    if (result != kFmtOk) {
        if (HasLines()) m_Lines.DeleteAll();
        m_nFormatID = -1;
        return 0;
    }
    m_nFormatID = formatId;
    m_Path = path;
    if (formatId >= kFormatKq2 && formatId <= kFormatBet && PageLinesOn()) TrimLoadedEnd();
    m_nPage = m_Format.cursorPage;
    m_nLine = m_Format.cursorLine;
    m_nCell = m_Format.cursorCell ? m_Format.cursorCell - 1 : 0;
    m_nUntitled = 0;
    return 1;
}

int CTenjiBuffer::OpenFile(const std::string& path, int mode, int formatId) {
    int result = LoadFile(path, mode, formatId);
    if (mode == 1 || !result) return result;
    return PlaceCursorAfterLoad();
}

// Puts the cursor where the file says it was left. A stored position beyond
// the document falls back to page 1; either way the cursor members end up
// describing the line the cursor is really on.
int CTenjiBuffer::PlaceCursorAfterLoad() {
    m_Lines.Top();
    m_pViewTop = m_Lines.GetCursor();
    if (m_Format.cursorLine == 1 && PageLinesOn()) m_Format.cursorLine = 2;
    int storedLine = std::max<int>(m_Format.cursorLine, 1);
    if (!MoveToPageLine(std::max<int>(m_Format.cursorPage, 1), storedLine, 1, 1)) {
        m_Lines.Top();
        m_Format.cursorPage = 1;
        MoveToPageLine(1, storedLine, 1, 1);
    }
    int page = 1, line = 1;
    GetPageLineOf(m_Lines.GetCursor(), &page, &line);
    m_nPage = page;
    m_nLine = line;
    m_Format.cursorPage = static_cast<WORD>(page);
    m_Format.cursorLine = static_cast<BYTE>(line);
    SetViewTop();
    ReadCursorLine();
    // A cursor cell from the file may lie anywhere; keep it inside the line.
    int limit = std::min<int>(CellsPerLine(), static_cast<int>(kMaxLineCells));
    m_nCell = std::clamp(m_nCell, 0, std::max(limit, 0));
    return 1;
}

int CTenjiBuffer::SaveFile(const std::string& path, const TenjiRange* range, int formatId) {
    if (path.empty() || !m_nAttached) return 0;
    if (formatId == -1) formatId = GetFormatID(path);
    if (formatId < 0 || formatId >= kWritableFormatCount) return 0;
    if (CallWriter(path, range, formatId) != kFmtOk) return 0;
    // A range written to another file leaves the document as it was: its own
    // file is still the one to save to, and its changes are still unsaved.
    if (!range) {
        m_nFormatID = formatId;
        m_Path = path;
        m_nModified = 0;
        m_nUntitled = 0;
    }
    return 1;
}
