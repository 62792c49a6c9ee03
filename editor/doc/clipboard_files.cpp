// The internal clipboard files: a copied range kept in the settings folder, as
// a stream of cells (text and areas) or as whole line images (lines, pages),
// and pasted back at the cursor.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "editor/doc/buffer_lines.h"
#include "editor/doc/layout_lines.h"
#include "editor/doc/range_state.h"
#include "editor/doc/tenji_buffer.h"
#include "platform/core/files.h"

namespace {

// Copying builds a ten-byte header and the body in memory and writes them in one go; pasting reads
// the whole file back and checks it before the buffer is touched. The unit in RangeState() decides
// how a range is copied and which file a text paste opens, while the unit byte in the header
// decides how the contents are pasted. When the two disagree, the text and line routines pass the
// job to each other. A line paste ends by storing the file's unit in RangeState().
constexpr std::size_t kHeaderSize = 10;
constexpr char kSignature[4] = {'T', 'A', 'V', '\0'};
constexpr int kTextSize = static_cast<int>(kLineTextSize);

// Bytes 0-3 hold the signature, 4-7 stay zero, 8 is the unit and 9 the cells per line at copy
// time, 0 for text.
std::string Header(int unit, int cells) {
    std::string h(kHeaderSize, '\0');
    std::memcpy(h.data(), kSignature, sizeof kSignature);
    h[8] = static_cast<char>(unit);
    h[9] = static_cast<char>(cells);
    return h;
}

bool SignatureMatches(const std::string& data) {
    // The size test comes first; it also lets callers index bytes 8 and 9 after a match.
    return data.size() >= kHeaderSize && std::memcmp(data.data(), kSignature, sizeof kSignature) == 0;
}

// The file is replaced at once; a failed write leaves no clipboard file, so
// that a later paste cannot bring back an older copy. A copy is a scratch
// file: it is not synced to the disk.
bool WriteClip(const std::string& path, const std::string& contents) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    // fclose stands before the && so that the file is closed even after a short write, and a
    // failed final flush counts as an error.
    ok = std::fclose(file) == 0 && ok;
    if (!ok) std::remove(path.c_str());
    return ok;
}

std::optional<std::string> ReadClip(const std::string& path) { return plat::ReadFile(path); }

void DeleteClip(const std::string& path) { std::remove(path.c_str()); }

// One hand-over between text and line pasting is enough: each file says what
// it holds, and two files that send each other back would never end.
bool PasteText(CTenjiBuffer& b, bool handedOver);
bool PasteLines(CTenjiBuffer& b, bool handedOver);

bool PasteText(CTenjiBuffer& b, bool handedOver) {
    std::string path = CTenjiBuffer::ClipFilePath(RangeState().unit == kRangeArea);
    auto data = ReadClip(path);
    if (!data) return false;
    // A header without any cells counts as unusable here, hence <= and not <.
    if (data->size() <= kHeaderSize || !SignatureMatches(*data)) {
        DeleteClip(path);
        return false;
    }
    if ((*data)[8] != kRangeText) return handedOver ? false : PasteLines(b, true);
    if (!b.HasLines() || !b.m_Lines.GetCursor()->IsData()) return false;
    std::string body = data->substr(kHeaderSize);
    body.append(2, '\0');
    b.ReadCursorLine();
    // With 5 cells and the cursor at cell 8, cells 5-7 become blanks and the end byte moves from 5
    // to 8. The cap keeps that byte inside the text.
    if (b.m_nCell > b.m_nLineLen) {
        // Blanks up to the cursor cell; the end mark moves there.
        int length = b.m_nLineLen;
        BYTE end = b.m_Line.text[length];
        int cell = std::min(b.m_nCell, kTextSize - 1);
        for (int i = length; i < cell; ++i) b.m_Line.text[i] = kBlankCell;
        b.m_Line.text[cell] = end;
        b.StoreCursorLine();
        b.m_nLineLen = LineLength(b.m_Line);
        b.m_nCell = cell;
    }
    b.InsertString(b.m_nCell, reinterpret_cast<const BYTE*>(body.c_str()));
    return true;
}

bool PasteLines(CTenjiBuffer& b, bool handedOver) {
    std::string path = CTenjiBuffer::ClipFilePath(false);
    auto data = ReadClip(path);
    if (!data || data->size() < kHeaderSize) return false;
    int unit = static_cast<BYTE>((*data)[8]);
    if (unit == kRangeText) return handedOver ? false : PasteText(b, true);
    if (unit != kRangeLines && unit != kRangePages) return false;
    if (!SignatureMatches(*data)) {
        DeleteClip(path);
        return false;
    }
    // Whole records only: a cut-off tail is ignored.
    std::size_t count = (data->size() - kHeaderSize) / kLineSize;
    if (count == 0 || !b.HasLines()) return false;
    LineNode* cursor = b.m_Lines.GetCursor();
    if (!cursor->IsData()) return false;
    // Inserting after the previous node puts the pasted lines above the cursor line; `before` may
    // be the start sentinel.
    LineNode* before = cursor->prev;
    bool wasTop = cursor == b.m_pViewTop;
    b.m_Lines.SetCursor(before);
    for (std::size_t i = 0; i < count; ++i) {
        TenjiLine line{};
        std::memcpy(&line, data->data() + kHeaderSize + i * kLineSize, kLineSize);
        SyncPageEnd(line);
        // When the store refuses a line, those already inserted are deleted again; the loop relies
        // on Delete stepping back towards `before`.
        if (!b.m_Lines.InsertAfter(&line)) {
            for (LineNode* n = b.m_Lines.GetCursor(); n != before; n = b.m_Lines.GetCursor())
                b.m_Lines.Delete();
            b.m_Lines.SetCursor(cursor);
            b.ReadCursorLine();
            return false;
        }
    }
    LineNode* last = b.m_Lines.GetCursor();
    TenjiLine tail;
    b.m_Lines.Read(&tail);
    WORD scan = ::ScanLineEnd(tail);
    // The high byte of the scan is zero when the line has no end mark, and the low byte is then
    // the first free position: 12 cells put the mark at text[12]. Without it the last pasted
    // paragraph would run on into the old cursor line. A full line has no room and stays as it is.
    if ((scan >> 8) == 0 && (scan & 0xFF) < kTextSize) {
        tail.text[scan & 0xFF] = kLineEnd;
        SyncPageEnd(tail);
        b.m_Lines.Write(&tail);
    }
    // Ten copied lines on a 22-line page need a break of their own, or the following text would
    // join that page; with 22 or more the line count ends it.
    if (unit == kRangePages && static_cast<int>(count) < b.LinesPerPage() && !IsPageEndLine(last->flags)) {
        TenjiLine pageBreak{};
        pageBreak.text[0] = kPageEnd;
        SyncPageEnd(pageBreak);
        if (b.m_Lines.InsertAfter(&pageBreak)) last = b.m_Lines.GetCursor();
    }
    // Lines copied at another width, say 32 cells into a 40-cell document, are wrapped anew; byte
    // 9 is read unsigned to match the width.
    if (static_cast<BYTE>((*data)[9]) != b.CellsPerLine()) b.RewrapLineRun(before, last);

    int savedAfter = b.m_nAfterInsert;
    int savedKeep = b.m_nKeepPageLine;
    b.m_nAfterInsert = 1;
    b.m_nKeepPageLine = unit == kRangeLines ? 1 : 0;
    b.m_Lines.SetCursor(before->next);
    b.Reflow();
    b.m_nAfterInsert = savedAfter;
    b.m_nKeepPageLine = savedKeep;

    // Fetched again through `before`, as the reflow may have replaced the first pasted line.
    LineNode* first = before->next;
    if (!first->IsData()) first = b.m_Lines.LineEnd()->prev;
    b.m_Lines.SetCursor(first);
    b.ReadCursorLine();
    RangeState().unit = unit;
    // The paste went in above the old top line, so the view must move up to show it.
    if (wasTop) b.m_pViewTop = first;
    return true;
}

}  // namespace

std::string CTenjiBuffer::ClipFilePath(bool area) {
    return plat::JoinPath(plat::DataFolder(), area ? "qor/tav/TAVAREA.CLP" : "qor/tav/TAV.CLP");
}

// Looks at the main file only, never the area file; 0 means missing or unrecognised.
int CTenjiBuffer::GetClipUnit() {
    auto data = ReadClip(ClipFilePath(false));
    if (!data || !SignatureMatches(*data)) return 0;
    return static_cast<BYTE>((*data)[8]);
}

bool CTenjiBuffer::CopyTextToClip(const TenjiRange& range) {
    int unit = RangeState().unit;
    if (unit == kRangeLines || unit == kRangePages) return CopyLinesToClip(range);
    if (unit != kRangeText && unit != kRangeArea) return false;
    if (!range.startBefore || !range.endNode || !HasLines()) return false;
    LineNode* node = range.startBefore->next;
    if (!node->IsData()) return false;
    // Areas are also marked as text, which is what lets PasteText accept the area file.
    std::string out = Header(kRangeText, 0);
    int cell = range.startCell;
    // The start cell belongs to the line skipped here, so copying begins at cell 0 of the next
    // one.
    while (IsPageNumberKind(node->flags) && node != range.endNode && node->next->IsData()) {
        node = node->next;
        cell = 0;
    }
    for (;;) {
        const TenjiLine& line = RecordOf(node);
        int used = UsedBytes(line);
        bool last = node == range.endNode;
        for (int i = std::max(cell, 0); i < used; ++i) {
            out += static_cast<char>(line.text[i]);
            // The end cell is included: cells 3 to 5 of one line give three bytes.
            if (last && i >= range.endCell) break;
        }
        if (last || !node->next->IsData()) break;
        node = node->next;
        while (IsPageNumberKind(node->flags) && node != range.endNode && node->next->IsData()) node = node->next;
        cell = 0;
    }
    return WriteClip(ClipFilePath(unit == kRangeArea), out);
}

bool CTenjiBuffer::CopyLinesToClip(const TenjiRange& range) {
    int unit = RangeState().unit;
    // The two copy routines cannot call each other endlessly, since each passes on only units the
    // other does not pass back.
    if (unit != kRangeLines && unit != kRangePages) return unit == kRangeNone ? false : CopyTextToClip(range);
    if (!range.startBefore || !range.endNode || !HasLines()) return false;
    LineNode* node = range.startBefore->next;
    if (!node->IsData()) return false;
    std::string out = Header(unit, CellsPerLine());
    for (;; node = node->next) {
        // Page-number lines travel with whole pages but not with single lines; fold lines are left
        // out of both.
        bool skip = IsFoldLine(node->flags) || (unit == kRangeLines && IsPageNumberLine(node->flags));
        // The raw record is the file format, so a change to the layout of TenjiLine makes existing
        // clipboard files unreadable.
        if (!skip) out.append(reinterpret_cast<const char*>(node->record), kLineSize);
        if (node == range.endNode || !node->next->IsData()) break;
    }
    return WriteClip(ClipFilePath(false), out);
}

bool CTenjiBuffer::PasteTextFromClip() { return PasteText(*this, false); }

bool CTenjiBuffer::PasteLinesFromClip() { return PasteLines(*this, false); }
