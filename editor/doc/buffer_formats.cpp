// The document buffer's readers and writers of the foreign formats: the byte
// codecs turn files into lines and back; here the lines go into and out of the
// line store, with the page format, the kept header, page-number and fold
// lines, and the typed-character rules of kana text.
#include <algorithm>
#include <cstring>
#include <ctime>

#include "editor/doc/buffer_lines.h"
#include "editor/doc/editor_modes.h"
#include "editor/doc/fmt_codec.h"
#include "editor/doc/tenji_buffer.h"

static_assert(int{kFormatKq2} == int{kFormatKq2} && int{kFormatBmt} == int{kFormatBmt} &&
                  int{kFormatRecovery} == int{kFormatRecovery},
              "the buffer and the codecs number the formats alike");

namespace {

// The id a reader or writer serving several formats works with: the one it
// was given when it is one of its own, else the file's extension, else the
// first of its formats.
int IdOfFamily(int given, const std::string& path, std::initializer_list<int> family) {
    auto own = [&](int id) { return std::find(family.begin(), family.end(), id) != family.end(); };
    if (own(given)) return given;
    int byPath = DocFormatOfPath(path);
    return own(byPath) ? byPath : *family.begin();
}

int ModeWithId(int modeAndId, int id) { return (modeAndId & 0xFF) + 256 * id; }

}  // namespace

// ---- Readers -------------------------------------------------------------------

int CTenjiBuffer::ReadKq2File(const std::string& path, int modeAndId) {
    return ReadForeign(path, ModeWithId(modeAndId, kFormatKq2));
}

int CTenjiBuffer::ReadKq1File(const std::string& path, int modeAndId) {
    return ReadForeign(path, ModeWithId(modeAndId, kFormatKq1));
}

int CTenjiBuffer::ReadBseFile(const std::string& path, int modeAndId) {
    int id = IdOfFamily(modeAndId >> 8, path, {kFormatBse, kFormatNab, kFormatNb});
    return ReadForeign(path, ModeWithId(modeAndId, id));
}

int CTenjiBuffer::ReadBesFile(const std::string& path, int modeAndId) {
    int id = IdOfFamily(modeAndId >> 8, path, {kFormatBes, kFormatBet});
    return ReadForeign(path, ModeWithId(modeAndId, id));
}

int CTenjiBuffer::ReadNabccText(const std::string& path, int modeAndId) {
    int id = IdOfFamily(modeAndId >> 8, path, {kFormatTxn, kFormatBlt, kFormatBlf});
    return ReadForeign(path, ModeWithId(modeAndId, id));
}

int CTenjiBuffer::ReadBmFile(const std::string& path, int modeAndId) {
    return ReadForeign(path, ModeWithId(modeAndId, kFormatBmt));
}

// Kana text is read as if it were typed on the full keyboard in kana, so the
// typed-character rules put in the signs the braille needs; the user's own
// input settings come back afterwards.
int CTenjiBuffer::ReadKanaText(const std::string& path, int modeAndId) {
    const int family = m_nInputFamily, chars = m_nInputChars, insert = m_nInsertMode;
    const int quote = m_nQuoteOpen;
    m_nInputFamily = kFamilyFullKeyboard;
    m_nInputChars = 2;
    m_nInsertMode = 1;
    m_nQuoteOpen = 0;
    int result = ReadForeign(path, ModeWithId(modeAndId, kFormatKan));
    m_nInputFamily = family;
    m_nInputChars = chars;
    m_nInsertMode = insert;
    m_nQuoteOpen = quote;
    if ((modeAndId & 0xFF) == 0) m_nModified = 0;
    return result;
}

int CTenjiBuffer::ReadForeign(const std::string& path, int modeAndId) {
    const int mode = modeAndId & 0xFF;
    const int id = modeAndId >> 8;
    if (!m_nAttached || (mode != 0 && mode != 1)) return kFmtCannotOpen;

    FormatReadArgs args;
    args.formatId = id;
    args.mode = mode;
    args.defaultLines = m_nDefLines;
    args.defaultCells = m_nDefCells;
    args.brailleDigits = m_nInputChars == 0 && m_nInputFamily != kFamilyFullKeyboard;
    // A load starts from a page format made from the settings, which the
    // file's header may then change; the page-number lines built while
    // reading already take its width.
    if (mode == 0) m_Format = NewForeignFormat();
    args.format = m_Format;
    args.makePageLine = [this](TenjiLine& line, int page) { line = PageLineFor(page); };
    if (id == kFormatKan) {
        args.typedChar = [this](std::string& line, BYTE ch) {
            // The rules look a few bytes back; a window of the line's end
            // leaves them room to insert signs within one record.
            constexpr std::size_t kWindow = kLineTextSize - 6;
            std::size_t keep = line.size() > kWindow ? line.size() - kWindow : 0;
            const TenjiLine savedLine = m_Line;
            const int savedCell = m_nCell;
            m_Line = TenjiLine{};
            std::memcpy(m_Line.text, line.data() + keep, line.size() - keep);
            m_nCell = static_cast<int>(line.size() - keep);
            BYTE bytes[8] = {};
            BYTE marks[8] = {};
            int count = ConvertInputChar(ch, bytes, marks);
            std::string window(reinterpret_cast<const char*>(m_Line.text),
                               strnlen(reinterpret_cast<const char*>(m_Line.text), kLineTextSize));
            std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(std::max(m_nCell, 0)), window.size());
            window.insert(at, reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
            line.resize(keep);
            line += window;
            m_Line = savedLine;
            m_nCell = savedCell;
        };
        if (mode == 0) {
            args.foldLine = [this](int page, int line, BYTE previous, TenjiLine& fold) {
                // As a fold line put in by hand: never after a page-number,
                // fold or page-end line, and on odd pages of double-sided
                // print never at all.
                if (previous >= 0x20 && previous <= 0x5F) return false;
                if ((m_Format.printSides & 0x80) && page % 2 == 1) return false;
                bool atRow = false;
                for (BYTE row : m_Format.foldRows) {
                    if (!row) break;
                    if (row == line) atRow = true;
                }
                if (!atRow) return false;
                const TenjiLine saved = m_Line;
                m_Line = TenjiLine{};
                MakeFoldLine(0);
                fold = m_Line;
                m_Line = saved;
                return true;
            };
        }
    }

    FormatReadResult read = ReadFormatFile(FileSystemPath(path), args);
    if (read.result != kFmtOk) return read.result;

    if (mode == 0) m_Lines.SetCursor(m_Lines.LineStart());
    LineNode* before = m_Lines.GetCursor();
    const TenjiLine saved = m_Line;
    int result = kFmtOk;
    int added = 0;
    for (TenjiLine& line : read.lines) {
        if (!InsertAfterCursor(line)) {
            result = kFmtStoreFull;
            break;
        }
        ++added;
    }
    m_Line = saved;
    if (result != kFmtOk) return result;

    if (mode == 1) {
        if (!added) return result;
        // Kana text inserted in the middle of the document runs on into the
        // line after it, unless the file itself ended its last line.
        LineNode* last = m_Lines.GetCursor();
        if (read.endAdded && last->next->IsData() && LineLength(RecordOf(last)) > 0) {
            TenjiLine line;
            m_Lines.Read(&line);
            int mark = FindInText(line, kLineEnd);
            if (mark >= 0) {
                line.text[mark] = 0;
                SyncPageEnd(line);
                m_Lines.Write(&line);
            }
        }
        // Page images of the NABCC format keep their layout as it came.
        if (id != kFormatNab) FinishInsert(before, read.rewrap);
        else ReadCursorLine();
        return result;
    }

    m_Format = read.format;
    InitForeignHeader();
    m_KeptHeader = KeptHeader{};
    if (read.keepHeader) {
        std::size_t n = std::min<std::size_t>(read.keptHeader.size(), KeptHeader::kMaxBytes);
        m_KeptHeader.length = static_cast<WORD>(n);
        std::memcpy(m_KeptHeader.bytes, read.keptHeader.data(), n);
    }
    // The buffer expects at least one line: an empty file opens as one.
    if (!added) {
        TenjiLine empty{};
        m_Lines.SetCursor(m_Lines.LineStart());
        if (!m_Lines.InsertAfter(&empty)) return kFmtStoreFull;
    }
    m_Lines.Top();
    ReadCursorLine();
    return result;
}

// ---- Writers -------------------------------------------------------------------

int CTenjiBuffer::WriteKq2File(const std::string& path, int kind, const TenjiRange* range) {
    return WriteForeign(path, kFormatKq2, kind & 0xFF, range);
}

int CTenjiBuffer::WriteKq1File(const std::string& path, int kind, const TenjiRange* range) {
    return WriteForeign(path, kFormatKq1, kind & 0xFF, range);
}

int CTenjiBuffer::WriteBseFile(const std::string& path, int idAndKind, const TenjiRange* range) {
    int id = IdOfFamily(idAndKind >> 8, path, {kFormatBse, kFormatNab, kFormatNb, kFormatBrf});
    return WriteForeign(path, id, idAndKind & 0xFF, range);
}

int CTenjiBuffer::WriteBesFile(const std::string& path, int idAndKind, const TenjiRange* range) {
    int id = IdOfFamily(idAndKind >> 8, path, {kFormatBes, kFormatBet});
    return WriteForeign(path, id, idAndKind & 0xFF, range);
}

int CTenjiBuffer::WriteTextFile(const std::string& path, int idAndKind, const TenjiRange* range) {
    int id = IdOfFamily(idAndKind >> 8, path, {kFormatTxn, kFormatKan, kFormatBlt, kFormatBlf, kFormatBrl});
    return WriteForeign(path, id, idAndKind & 0xFF, range);
}

int CTenjiBuffer::WriteBmFile(const std::string& path, int kind, const TenjiRange* range) {
    return WriteForeign(path, kFormatBmt, kind & 0xFF, range);
}

int CTenjiBuffer::WriteForeign(const std::string& path, int formatId, int kind, const TenjiRange* range) {
    m_WriteFailure.clear();
    if (!m_nAttached || !HasLines()) return kFmtCannotOpen;
    const bool whole = !(kind == 3 && range);

    FormatWriteArgs args;
    args.formatId = formatId;
    args.range = !whole;
    if (whole) {
        for (LineNode* n = m_Lines.LineStart()->next; n->IsData(); n = n->next) args.lines.push_back(RecordOf(n));
    } else {
        if (!range->startBefore || !range->endNode || !range->endNode->IsData()) return kFmtCannotOpen;
        LineNode* n = range->startBefore->next;
        for (;; n = n->next) {
            if (!n->IsData()) return kFmtCannotOpen;  // the range's end does not follow its start
            args.lines.push_back(RecordOf(n));
            if (n == range->endNode) break;
        }
    }
    args.format = m_Format;
    args.cursorPage = m_nPage;
    // The header of the file the document came from goes back only into a
    // file of that same format holding the whole document.
    if (whole && formatId == m_nFormatID && m_KeptHeader.length)
        args.keptHeader.assign(reinterpret_cast<const char*>(m_KeptHeader.bytes), m_KeptHeader.length);
    args.path = path;
    std::time_t now = std::time(nullptr);
    localtime_r(&now, &args.time);
    if (TenjiTextConverter* converter = m_pConverter) {
        args.kana = [converter](std::string_view text, bool rules) {
            std::string cells;
            bool ok = rules ? converter->KanaToBrailleWithRules(text, &cells) : converter->KanaToBraille(text, &cells);
            return ok ? cells : CellsOnly(text, rules);
        };
        args.nabcc = converter->NabccTable();
    }

    FormatWriteResult written = WriteFormatFile(FileSystemPath(path), args);
    if (written.result != kFmtOk) {
        m_WriteFailure = written.reason;
        return written.result;
    }
    // Once written, the kept header has served; a range written elsewhere
    // leaves the document's own header alone.
    if (whole && written.clearKeptHeader) m_KeptHeader = KeptHeader{};
    return kFmtOk;
}
