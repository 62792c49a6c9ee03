// The native document file: a 256-byte header holding the page format and the
// stored cursor, then every line as its record image cut to the words in use.
//
// A line record is a 16-bit word count n (1-24) and the first 2n bytes of the
// line (flags, attributes, text up to and including its end mark, rounded up
// to whole words; an empty line is written whole). A document whose last line
// has an end mark is followed by an end record: the count 256 and 48 zero
// bytes, read back as an empty last line.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "editor/doc/buffer_lines.h"
#include "editor/doc/tenji_buffer.h"
#include "platform/core/bytes.h"
#include "platform/core/files.h"

namespace {

constexpr std::size_t kHeaderSize = 256;
constexpr int kMaxRecordWords = static_cast<int>(kLineSize / 2);  // 24
constexpr int kEndRecordWords = 256;

BYTE TagOf(int formatId) { return formatId == kFormatRecovery ? kRecoveryFormatTag : kNativeFormatTag; }

// Words of a line's record: the prefix and the text through its end mark.
int RecordWords(const TenjiLine& line) {
    int used = ::ScanLineEnd(line) & 0xFF;
    if (used == 0) used = static_cast<int>(kLineTextSize);
    return used % 2 ? (used + 1) / 2 + 1 : used / 2 + 1;
}

bool GeometryIsSound(const PageFormatBlock& format) {
    return format.cellsPerLine >= 1 && format.cellsPerLine <= kMaxLineCells &&
           format.linesPerPage >= 1 && format.linesPerPage <= kMaxPageLines;
}

void PutWord(std::string& out, int value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

}  // namespace

// ---- Reading -----------------------------------------------------------------

// The whole file in one read of its size (a file that grows meanwhile is read
// on to its end); nullopt when it cannot be read.
static std::optional<std::string> ReadWholeFile(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat status;
    std::string data;
    if (fstat(fd, &status) == 0 && status.st_size > 0) data.resize(static_cast<std::size_t>(status.st_size));
    std::size_t got = 0;
    for (;;) {
        if (got == data.size()) data.resize(data.size() + 65536);
        ssize_t n = read(fd, data.data() + got, data.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    data.resize(got);
    return data;
}

int CTenjiBuffer::ReadKqFile(const std::string& path, int modeAndId) {
    auto data = ReadWholeFile(FileSystemPath(path));
    if (!data) return kFmtCannotOpen;
    return ReadKqImage(reinterpret_cast<const BYTE*>(data->data()), data->size(), modeAndId);
}

int CTenjiBuffer::ReadKqImage(const BYTE* data, std::size_t size, int modeAndId) {
    int mode = modeAndId & 0xFF;
    int formatId = modeAndId >> 8;
    if (formatId != kFormatKq && formatId != kFormatRecovery) return kFmtBadHeader;
    if (size < kHeaderSize || data[9] != TagOf(formatId)) return kFmtBadHeader;
    PageFormatBlock header;
    header.Read(data);
    // Every walk divides by these and every line holds at most 45 cells: a
    // header outside them is not a document of ours.
    if (!GeometryIsSound(header)) return kFmtBadHeader;
    if (!m_nAttached) return kFmtCannotOpen;

    bool rewrap = false;
    if (mode == 0) {
        m_Format = header;
        m_Lines.SetCursor(m_Lines.LineStart());
    } else {
        rewrap = header.cellsPerLine != m_Format.cellsPerLine;
    }
    LineNode* before = m_Lines.GetCursor();
    TenjiLine saved = m_Line;
    int result = kFmtOk;
    int added = 0;
    std::size_t pos = kHeaderSize;
    while (pos + 2 <= size) {
        int words = static_cast<int16_t>(plat::GetU16(data + pos));
        pos += 2;
        TenjiLine line{};
        bool last = words > 46;
        int bytes = last ? static_cast<int>(kLineSize) : 2 * words;
        if (!last && (words < 0 || words > kMaxRecordWords)) {
            result = kFmtBadHeader;  // a record that cannot fit a line: the file is corrupt
            break;
        }
        if (bytes == 0 || pos + bytes > size) break;
        std::memcpy(&line, data + pos, bytes);
        pos += bytes;
        SyncPageEnd(line);
        if (!last && mode == 1 && !PageLinesOn() && IsPageNumberLine(line.flags)) continue;
        if (!m_Lines.InsertAfter(&line)) {
            result = kFmtStoreFull;
            break;
        }
        ++added;
        if (last) break;
    }
    m_Line = saved;
    if (result != kFmtOk) return result;

    if (mode == 1) {
        if (added) FinishInsert(before, rewrap);
        return result;
    }
    // The buffer expects at least one line: a file with a header and no line
    // record opens as one empty line.
    if (!added) {
        TenjiLine empty{};
        if (!m_Lines.InsertAfter(&empty)) return kFmtStoreFull;
    }
    m_Lines.Top();
    if (IsPageNumberLine(m_Lines.GetCursor()->flags)) {
        m_Lines.Next();
    } else if (PageLinesOn()) {
        TenjiLine pageLine{};
        pageLine.flags = kKindPageNumber;
        pageLine.text[0] = kLineEnd;
        m_Lines.SetCursor(m_Lines.LineStart());
        if (!m_Lines.InsertAfter(&pageLine)) return kFmtStoreFull;
        if (m_Format.cursorPage == 1 && m_Format.cursorLine == 1) m_Format.cursorLine = 2;
        m_Lines.Next();
    }
    return result;
}

// ---- Writing -----------------------------------------------------------------

int CTenjiBuffer::WriteKqFile(const std::string& path, int idAndKind, const TenjiRange* range) {
    int formatId = idAndKind >> 8;
    int kind = idAndKind & 0xFF;
    if (formatId != kFormatKq && formatId != kFormatRecovery) return kFmtCannotOpen;
    if (!HasLines()) return kFmtCannotOpen;
    bool whole = !(kind == 3 && range);

    PageFormatBlock header = m_Format;
    header.formatTag = TagOf(formatId);
    LineNode* start;
    LineNode* end;
    int lineInPage, lineCount;
    if (whole) {
        header.cursorPage = static_cast<WORD>(m_nPage);
        header.cursorLine = static_cast<BYTE>(m_nLine);
        header.cursorCell = static_cast<BYTE>(m_nCell + 1);
        start = m_Lines.LineStart()->next;
        end = m_Lines.LineEnd()->prev;
        // A trailing page-number line with an empty line after it is what the
        // editor keeps ready for typing, not part of the document.
        LineNode* pageLine = end->prev;
        if (::ScanLineEnd(RecordOf(end)) == 0 && pageLine->IsData() &&
            IsPageNumberLine(pageLine->flags) && pageLine->prev->IsData())
            end = pageLine->prev;
        lineInPage = 1;
        lineCount = 0;
    } else {
        if (!range->startBefore || !range->endNode || !range->endNode->IsData()) return kFmtCannotOpen;
        header.cursorPage = 1;
        header.cursorLine = static_cast<BYTE>(PageLinesOn() ? 2 : 1);
        header.cursorCell = static_cast<BYTE>(range->startCell + 1);
        start = range->startBefore->next;
        end = range->endNode;
        lineInPage = lineCount = range->startLine;
    }
    if (!start->IsData()) return kFmtCannotOpen;

    int pages = 1;
    for (LineNode* n = start; n != end;) {
        if (PageEndsAfter(n, lineInPage)) {
            ++pages;
            lineInPage = 0;
        }
        n = n->next;
        if (!n->IsData()) return kFmtCannotOpen;  // the range's end does not follow its start
        ++lineInPage;
        ++lineCount;
    }
    const TenjiLine& endLine = RecordOf(end);
    if (pages > 1 && lineInPage == 1 && !PageLinesOn() && ::ScanLineEnd(endLine) == 0) --pages;
    bool endRecord = (::ScanLineEnd(endLine) >> 8) != 0;
    if (endRecord) ++lineCount;
    header.pageCount = static_cast<WORD>(pages);
    header.lineCount = static_cast<WORD>(lineCount);

    std::string image(kHeaderSize, '\0');
    // The image is built in one piece: a record is at most a count and a line.
    image.reserve(kHeaderSize + (static_cast<std::size_t>(lineCount) + 2) * (2 + kLineSize));
    header.Write(reinterpret_cast<BYTE*>(image.data()));
    for (LineNode* n = start;; n = n->next) {
        int words = RecordWords(RecordOf(n));
        PutWord(image, words);
        image.append(reinterpret_cast<const char*>(n->record), 2 * words);
        if (n == end) break;
    }
    if (endRecord) {
        PutWord(image, kEndRecordWords);
        image.append(kLineSize, '\0');
    }

    bool created = false;
    bool ok = plat::ReplaceFile(FileSystemPath(path), [&](int fd) {
        created = true;
        return plat::WriteAll(fd, image.data(), image.size());
    });
    if (!created) return kFmtCannotOpen;
    if (!ok) return kFmtWriteError;
    if (whole) m_Format = header;
    return kFmtOk;
}

// ---- The stored cursor -------------------------------------------------------

int CTenjiBuffer::UpdateCursorInFile() {
    if (m_Path.empty() || !m_nAttached || m_nUntitled || !FileExists(m_Path)) return 0;
    if (m_nFormatID != kFormatKq && m_nFormatID != kFormatKq2 && m_nFormatID != kFormatRecovery)
        return 1;
    std::string native = FileSystemPath(m_Path);
    struct stat status;
    if (stat(native.c_str(), &status) != 0) return 0;
    int fd = open(native.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return 0;
    // Only a file that still is the document's own kind is patched; anything
    // else put under its name meanwhile is left alone.
    BYTE head[kPageFormatSize];
    bool ok = pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head);
    if (ok && m_nFormatID == kFormatKq2) {
        ok = head[9] == 0;
        BYTE page[2];
        plat::PutU16(page, static_cast<WORD>(std::max(m_nPage - 1, 0)));
        ok = ok && pwrite(fd, page, 2, 2) == 2;
    } else if (ok) {
        ok = head[9] == TagOf(m_nFormatID);
        m_Format.cursorPage = static_cast<WORD>(m_nPage);
        m_Format.cursorCell = static_cast<BYTE>(m_nCell + 1);
        m_Format.cursorLine = static_cast<BYTE>(m_nLine);
        BYTE bytes[kPageFormatSize];
        m_Format.Write(bytes);
        ok = ok && pwrite(fd, bytes + 2, 8, 2) == 8;
    }
    // The file keeps its times: only where it was left has changed.
    if (ok && m_Path[0] != '\\') {
        struct timespec times[2] = {status.st_atim, status.st_mtim};
        futimens(fd, times);
    }
    if (close(fd) != 0) ok = false;
    return ok ? 1 : 0;
}
