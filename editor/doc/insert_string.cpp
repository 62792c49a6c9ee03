// Inserting a stream of cells at the cursor: the stream is wrapped into lines
// of the document's width and joined with the text around it.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "editor/doc/buffer_lines.h"
#include "editor/doc/layout_lines.h"
#include "editor/doc/tenji_buffer.h"

namespace {

constexpr int kTextSize = static_cast<int>(kLineTextSize);

// Cuts a stream into lines of `width` cells: a line ends after an end mark or
// at the width, taking up to two blanks and an end mark that follow it; with
// word wrap a line that would split a word is cut after its last blank.
std::vector<std::string> WrapStream(const BYTE* text, int width, bool wordWrap) {
    std::vector<std::string> pieces;
    std::string line;
    std::size_t length = std::strlen(reinterpret_cast<const char*>(text));
    width = std::max(1, std::min(width, kTextSize - 1));
    for (std::size_t i = 0; i < length;) {
        BYTE b = text[i++];
        line += static_cast<char>(b);
        if (IsEndMark(b)) {
            pieces.push_back(line);
            line.clear();
            continue;
        }
        if (static_cast<int>(line.size()) < width) continue;
        for (int blanks = 0; blanks < 2 && i < length && text[i] == kBlankCell &&
                             static_cast<int>(line.size()) < kTextSize;
             ++blanks)
            line += static_cast<char>(text[i++]);
        if (i < length && IsEndMark(text[i]) && static_cast<int>(line.size()) < kTextSize) {
            line += static_cast<char>(text[i++]);
        } else if (wordWrap && i < length && text[i] != kBlankCell && line.back() != kBlankCell) {
            std::size_t blank = line.find_last_of(static_cast<char>(kBlankCell));
            if (blank != std::string::npos) {
                std::string rest = line.substr(blank + 1);
                line.erase(blank + 1);
                pieces.push_back(line);
                line = rest;
                continue;
            }
        }
        pieces.push_back(line);
        line.clear();
    }
    if (!line.empty()) pieces.push_back(line);
    return pieces;
}

}  // namespace

void CTenjiBuffer::InsertString(int c, const BYTE* text) {
    if (!HasLines() || !m_Lines.GetCursor()->IsData() || !text) return;
    ReadCursorLine();
    LineNode* cursor = m_Lines.GetCursor();
    LineNode* before = cursor->prev;
    const int cell = m_nCell;
    const bool wasTop = cursor == m_pViewTop;
    const int align = m_Line.flags & kAlignMask;
    const bool aligned = align != 0 && align != 4;
    const int savedKeep = m_nKeepPageLine;
    m_nKeepPageLine = 1;
    c = std::clamp(c, 0, UsedBytes(m_Line));

    LineNode* cut = nullptr;
    if (c > 0) {
        TenjiLine kept{};
        kept.flags = m_Line.flags;
        kept.attr = m_Line.attr;
        std::memcpy(kept.text, m_Line.text + c, kTextSize - c);
        std::memset(m_Line.text + c, 0, kTextSize - c);
        m_Line.text[std::min(c, kTextSize - 1)] = kLineEnd;
        StoreCursorLine();
        if (aligned) {
            SetLineFormat(4);
            c = FindInText(m_Line, kLineEnd);
        }
        cut = cursor;
        SyncPageEnd(kept);
        if (!m_Lines.InsertAfter(&kept)) {
            // No room for the rest of the line: put it back and insert nothing.
            std::memcpy(m_Line.text + c, kept.text, kTextSize - c);
            StoreCursorLine();
            m_nKeepPageLine = savedKeep;
            return;
        }
        m_Lines.SetCursor(cut);
    } else {
        m_Lines.SetCursor(before);
    }

    // The inserted lines are ordinary lines with the working line's marks.
    TenjiLine model{};
    model.flags = static_cast<BYTE>(m_Line.flags & (kAlignMask | kHeadingBit));
    model.attr = m_Line.attr;
    LineNode* afterCut = m_Lines.GetCursor();
    std::vector<std::string> pieces = WrapStream(text, CellsPerLine() - LineIndent(m_Line), m_nWordWrap != 0);
    LineNode* lastPiece = nullptr;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        TenjiLine line = model;
        std::memcpy(line.text, pieces[i].data(), std::min<std::size_t>(pieces[i].size(), kTextSize));
        bool open = i + 1 == pieces.size() && !HasEndMark(line);
        if (open && UsedBytes(line) < kTextSize) line.text[UsedBytes(line)] = kLineEnd;
        if (open && aligned && (line.flags & kAlignMask) != 0 && (line.flags & kAlignMask) != 4)
            line.flags &= static_cast<BYTE>(~kAlignMask);
        SyncPageEnd(line);
        if (!m_Lines.InsertAfter(&line)) break;
        if (open) lastPiece = m_Lines.GetCursor();
    }
    LineNode* firstInserted = afterCut->next;
    if (lastPiece) {
        // The open end of the stream runs on into the line that follows it.
        const TenjiLine& piece = RecordOf(lastPiece);
        int end = FindInText(piece, kLineEnd);
        LineNode* following = lastPiece->next;
        bool join = following->IsData();
        if (join && aligned) {
            int nextAlign = following->flags & kAlignMask;
            join = nextAlign == 0 || nextAlign == 4;
        }
        if (join && end >= 0) {
            TenjiRange mark{lastPiece->prev, 0, 0, end, lastPiece, 0, 0, end};
            DeleteRange(&mark);
        }
    }
    if (cut) {
        TenjiRange mark{cut->prev, 0, 0, c, cut, 0, 0, c};
        DeleteRange(&mark);
        if (aligned) {
            m_Lines.SetCursor(cut);
            ReadCursorLine();
            SetLineFormat(align);
            if (cut->next == firstInserted && firstInserted->IsData()) SetLineFormat(0);
        }
    }
    LineNode* first = before->next;
    LineNode* second = first->IsData() ? first->next : nullptr;
    if (second && second->IsData() && !second->next->IsData() && UsedBytes(RecordOf(second)) == 0 &&
        !HasEndMark(RecordOf(first))) {
        m_Lines.SetCursor(second);
        m_Lines.Delete();
    }

    // The pages after the insertion are renumbered as they move.
    int savedAfter = m_nAfterInsert;
    m_nAfterInsert = 1;
    m_Lines.SetCursor(before->next->IsData() ? before->next : m_Lines.LineEnd()->prev);
    Reflow();
    m_nAfterInsert = savedAfter;
    m_nKeepPageLine = 0;

    LineNode* target = before->next->IsData() ? before->next : m_Lines.LineEnd()->prev;
    m_Lines.SetCursor(target);
    ReadCursorLine();
    m_nCell = std::min(cell, kTextSize - 1);
    if (wasTop) m_pViewTop = target;
    m_nModified = 1;
}
