// Tab stops with their file KQ.TAB, the page-number kind of the first line of
// every page, and fold lines (rows of dots 2-5 used as folding guides).
#include <cstring>

#include "editor/doc/buffer_lines.h"
#include "editor/doc/tenji_buffer.h"
#include "platform/core/files.h"

namespace {

constexpr std::size_t kTabMapSize = 10;
constexpr int kTabColumns = 80;
// A stop every four cells: cells 3, 7, 11, ... 71 (counted from 0).
constexpr BYTE kDefaultTabMap[kTabMapSize] = {0x88, 0x88, 0x88, 0x88, 0x88,
                                              0x88, 0x88, 0x88, 0x88, 0x00};
constexpr BYTE kFoldFlags = kKindPageNumber | kFoldMarker;

}  // namespace

// ---- Tab stops -------------------------------------------------------------

int CTenjiBuffer::SetTab(int mode, int column) {
    if (column <= 0 || column > kTabColumns) return 0;
    if (mode < 0) return m_Format.IsTabStop(column) ? 1 : 0;
    if (mode > 1) return 0;
    m_Format.SetTabStop(column, mode == 1 ? true : !m_Format.IsTabStop(column));
    return 1;
}

int CTenjiBuffer::NextTabStop(int cell) const {
    for (int s = cell < 0 ? 0 : cell; s <= CellsPerLine() && s < kTabColumns; ++s)
        if (m_Format.IsTabStop(s + 1)) return s;
    return 0;
}

std::string CTenjiBuffer::TabFilePath() {
    return plat::JoinPath(plat::DataFolder(), "qor/tav/KQ.TAB");
}

void CTenjiBuffer::LoadSaveTabFile(int mode) {
    std::string path = TabFilePath();
    if (mode == 0) {
        auto data = plat::ReadFile(path);
        if (data && data->size() >= kTabMapSize) {
            std::memcpy(m_Format.tabStops, data->data(), kTabMapSize);
            return;
        }
        std::memcpy(m_Format.tabStops, kDefaultTabMap, kTabMapSize);
        // A file that exists but is short is left for the user to look at;
        // only a missing one is written with the default.
        if (!data) plat::ReplaceFileWith(path, {reinterpret_cast<const char*>(kDefaultTabMap), kTabMapSize});
    } else if (mode == 1) {
        plat::ReplaceFileWith(path, {reinterpret_cast<const char*>(m_Format.tabStops), kTabMapSize});
    }
}

// ---- Page-number kind --------------------------------------------------------

void CTenjiBuffer::DemotePageNumberLines() {
    if (!HasLines()) return;
    for (int ok = m_Lines.Top(); ok; ok = m_Lines.Next()) {
        if (!IsPageNumberLine(m_Lines.GetCursor()->flags)) continue;
        TenjiLine line;
        m_Lines.Read(&line);
        line.flags &= 0x0F;
        m_Lines.Write(&line);
    }
    m_Lines.Top();
    ReadCursorLine();
}

void CTenjiBuffer::MarkPageNumberLines() {
    if (!HasLines()) return;
    m_Lines.Top();
    LineNode* first = m_Lines.GetCursor();
    if (first->next->kind == 'E' && ::ScanLineEnd(RecordOf(first)) == 0) {
        TenjiLine saved = m_Line;
        MakePageLine(1);
        SyncPageBreakFlag();
        m_Lines.SetCursor(m_Lines.LineStart());
        m_Lines.InsertAfter(&m_Line);
        m_Line = saved;
        m_Lines.Top();
        ReadCursorLine();
        return;
    }
    int count = 1;
    for (int ok = 1; ok; ok = m_Lines.Next()) {
        TenjiLine line;
        m_Lines.Read(&line);
        if (count == 1) {
            line.flags |= kKindPageNumber;
            SyncPageEnd(line);
            m_Lines.Write(&line);
        }
        if (count >= LinesPerPage() || (line.flags & kKindMask) == kKindPageEnd)
            count = 1;
        else
            ++count;
    }
    m_Lines.Top();
    ReadCursorLine();
}

// ---- Fold lines ----------------------------------------------------------------

void CTenjiBuffer::RemoveFoldLines() {
    if (!HasLines()) return;
    m_Lines.Top();
    for (;;) {
        LineNode* node = m_Lines.GetCursor();
        if (node->IsData() && IsFoldLine(node->flags)) {
            m_Lines.Delete();  // the cursor steps back; the next line follows it
            if (!m_Lines.GetCursor()->IsData() && !HasLines()) break;
        }
        if (!m_Lines.Next()) break;
    }
    if (!HasLines()) {
        // A document of nothing but fold lines keeps one empty line.
        TenjiLine empty{};
        m_Lines.SetCursor(m_Lines.LineStart());
        m_Lines.InsertAfter(&empty);
    }
    m_Lines.Top();
    ReadCursorLine();
}

void CTenjiBuffer::InsertFoldLines() {
    if (!HasLines()) return;
    m_Lines.SetCursor(m_Lines.LineStart());
    int page = 1;
    int row = 0;   // index into the fold rows
    int line = 0;  // number of the cursor line in its page; 0 before the page's first line
    for (;;) {
        // A fold row r puts its fold line at line r of the page, so the line is
        // inserted after line r - 1.
        bool pageEnds = false;
        if (row < 10 && m_Format.foldRows[row] != 0 && m_Format.foldRows[row] == line + 1) {
            ++row;
            if (InsertFoldLine(page)) {
                ++line;
                pageEnds = line >= LinesPerPage();
            }
        }
        if (!pageEnds) {
            if (!m_Lines.Next()) break;
            ++line;
            pageEnds = line >= LinesPerPage() || IsPageEndLine(m_Lines.GetCursor()->flags);
        }
        if (pageEnds) {
            ++page;
            line = 0;
            row = 0;
        }
    }
    m_Lines.Top();
    ReadCursorLine();
}

int CTenjiBuffer::InsertFoldLine(int page) {
    LineNode* cursor = m_Lines.GetCursor();
    BYTE flags = cursor->IsData() ? cursor->flags : 0;
    if ((flags >= 0x40 && flags <= 0x5F) || (flags >= 0x20 && flags <= 0x3F)) return 0;
    // Double-sided printing folds only the even pages.
    if ((m_Format.printSides & 0x80) && page % 2 == 1) return 0;
    TenjiLine saved = m_Line;
    MakeFoldLine(0);
    SyncPageBreakFlag();
    int ok = m_Lines.InsertAfter(&m_Line);
    m_Line = saved;
    return ok ? 1 : 0;
}

void CTenjiBuffer::MakeFoldLine(int empty) {
    BYTE align = m_Line.flags & kAlignMask;
    m_Line = TenjiLine{};
    m_Line.flags = static_cast<BYTE>(align | kFoldFlags);
    int cells = empty ? 0 : CellsPerLine();
    if (cells > static_cast<int>(kMaxLineCells)) cells = static_cast<int>(kMaxLineCells);
    std::memset(m_Line.text, kFoldCell, cells);
    m_Line.text[cells] = kLineEnd;
}
