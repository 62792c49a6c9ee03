// Load and save entry points of the document buffer: the format by extension
// and the dispatch to the reader or writer of each format.
#include <glob.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "editor/doc/tenji_buffer.h"

namespace {

struct FormatRow {
    const char* extension;
    int id;
};

// Extensions compared without regard to case, on the whole extension. The
// recovery copy (id 13) has none.
constexpr FormatRow kFormats[] = {
    {"KQ", kFormatKq},   {"KQ2", kFormatKq2}, {"KQ1", kFormatKq1}, {"BSE", kFormatBse},
    {"BES", kFormatBes}, {"BET", kFormatBet}, {"NAB", kFormatNab}, {"NB", kFormatNb},
    {"TXN", kFormatTxn}, {"KAN", kFormatKan}, {"BLT", kFormatBlt}, {"BLF", kFormatBlf},
    {"BMT", kFormatBmt},
};

TenjiFormatIO* g_formatIO[kFormatCount] = {};

bool SameText(const std::string& a, const char* b) {
    std::size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

}  // namespace

void CTenjiBuffer::SetFormatIO(int formatId, TenjiFormatIO* io) {
    if (formatId > kFormatKq && formatId < kFormatRecovery) g_formatIO[formatId] = io;
}

int CTenjiBuffer::GetFormatID(const std::string& path) {
    std::size_t dot = path.rfind('.');
    if (dot == std::string::npos) return -1;
    std::string extension = path.substr(dot + 1);
    for (const FormatRow& row : kFormats)
        if (SameText(extension, row.extension)) return row.id;
    return -1;
}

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

int CTenjiBuffer::CallReader(const std::string& path, int mode, int formatId) {
    int arg = mode + 256 * formatId;
    if (formatId == kFormatKq || formatId == kFormatRecovery) return ReadKqFile(path, arg);
    TenjiFormatIO* io = g_formatIO[formatId];
    return io ? io->Read(*this, path, arg) : kKqCannotOpen;
}

int CTenjiBuffer::CallWriter(const std::string& path, const TenjiRange* range, int formatId) {
    int kind = range ? 3 : 2;
    if (formatId == kFormatKq || formatId == kFormatRecovery)
        return WriteKqFile(path, 256 * formatId + kind, range);
    TenjiFormatIO* io = g_formatIO[formatId];
    if (!io) return kKqCannotOpen;
    // The second and third native layouts and the page-image and BES writers
    // take the kind alone; the text writers take the format id with it.
    bool withId = formatId >= kFormatTxn && formatId <= kFormatBlf;
    return io->Write(*this, path, withId ? 256 * formatId + kind : kind, range);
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
    if (mode == 1) return result == kKqOk;
    if (result != kKqOk) {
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
    if (formatId < 0 || formatId >= kFormatCount) return 0;
    if (CallWriter(path, range, formatId) != kKqOk) return 0;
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
