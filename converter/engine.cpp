// The engine's entry and the pieces its paths share.
#include "converter/engine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "converter/engine_parts.h"
#include "converter/layout_ops.h"
#include "converter/lom_formats.h"
#include "converter/lom_services.h"
#include "converter/work_files.h"
#include "editor/doc/buffer_lines.h"
#include "editor/doc/win_durvin_dll.h"
#include "editor/doc/win_fensil_dll.h"
#include "platform/core/files.h"
#include "platform/core/sjis.h"
#include "platform/win/message.h"

namespace lom {

// ---- The host's defaults --------------------------------------------------------------

void EngineHost::SetProgressTexts(const std::string&, const std::string&, bool) {}

// Handles at most one waiting message and returns at once when there is none, so a long conversion
// can call it repeatedly without stalling.
void EngineHost::PumpMessage() {
    MSG msg{};
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) return;
    // True from PreTranslate means the host has dealt with the message, so it is not dispatched a
    // second time.
    if (PreTranslate(&msg)) return;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
}

bool EngineHost::PreTranslate(MSG*) { return false; }

bool EngineHost::PlayWave(int index, bool wait) { return PlayWaveResource(index, wait); }

// The default host just collects the texts in order. A host with a window can override this to
// show them.
void EngineHost::Notice(const std::string& text) { notices.push_back(text); }

// ---- Work files ----------------------------------------------------------------------

namespace {
constexpr std::size_t kWriteBuffer = 1 << 16;
}  // namespace

// The work file goes with its object, so an early return in a conversion leaves nothing behind.
// After ReplaceDestination there is no path left and this does nothing.
WorkFile::~WorkFile() { Remove(); }

bool WorkFile::Create(std::string_view base) {
    // Any earlier file of this object is dropped first, so one object can serve several
    // conversions in turn.
    Remove();
    if (!MakeWorkFileName(base, &path_)) return false;
    // There is no O_CREAT, so the file must already exist when MakeWorkFileName returns.
    // O_NOFOLLOW makes the open fail if the name has become a symbolic link.
    fd_ = ::open(NativePath(path_).c_str(), O_RDWR | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0) {
        ::unlink(NativePath(path_).c_str());
        // With the path cleared, a later Remove does not unlink that name again.
        path_.clear();
        return false;
    }
    failed_ = false;
    return true;
}

// True means the bytes were accepted, not that they are on disk, since they may wait in the buffer
// until 65536 have gathered. A write error can therefore show up in a later call, and the final
// Flush or ReplaceDestination gives the real outcome.
bool WorkFile::Write(std::string_view bytes) {
    if (fd_ < 0 || failed_) return false;
    buffer_.append(bytes);
    if (buffer_.size() >= kWriteBuffer) return Flush();
    return true;
}

bool WorkFile::Flush() {
    if (fd_ < 0) return false;
    if (!buffer_.empty() && !failed_) {
        // A failure sticks until the next Create. Once some bytes are lost the file has a gap, so
        // later writes are refused rather than added after it.
        if (!plat::WriteAll(fd_, buffer_.data(), buffer_.size())) failed_ = true;
    }
    // The buffer is emptied after a failure too, as its bytes could no longer land in their proper
    // place.
    buffer_.clear();
    return !failed_;
}

bool WorkFile::WriteAt(std::size_t offset, std::string_view bytes) {
    // The flush comes first because the bytes to overwrite may still be in the buffer. Written
    // afterwards, they would undo the change.
    if (!Flush()) return false;
    // pwrite does not move the file position, so the next buffered write still goes to the end. A
    // short write counts as a failure.
    if (::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset)) !=
        static_cast<ssize_t>(bytes.size()))
        failed_ = true;
    return !failed_;
}

bool WorkFile::ReadAll(std::string* bytes) {
    if (!Flush()) return false;
    // Reads through the path and not the open descriptor, which leaves the write position where it
    // was. The descriptor must still be open, because Flush fails without one.
    std::optional<std::string> whole = plat::ReadFile(NativePath(path_));
    if (!whole) return false;
    *bytes = std::move(*whole);
    return true;
}

// Only the descriptor is closed. The path stays, so the file remains on disk until Remove or the
// destructor, and a failed last flush is still recorded.
void WorkFile::Close() {
    Flush();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void WorkFile::Remove() {
    // Waiting bytes are thrown away, not written, since the file is deleted just below.
    buffer_.clear();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!path_.empty()) ::unlink(NativePath(path_).c_str());
    path_.clear();
}

// Copies the finished work file over the destination and removes the work file whether or not that
// worked. It can therefore be called once for each Create, and a false result cannot be retried
// with the same file.
bool WorkFile::ReplaceDestination(const std::string& destPath) {
    bool ok = Flush();
    if (ok) {
        ok = plat::ReplaceFile(NativePath(destPath), [&](int out) {
            // Writing left the position at the end, so the copy has to start by going back to the
            // beginning.
            if (::lseek(fd_, 0, SEEK_SET) != 0) return false;
            char block[1 << 16];
            for (;;) {
                ssize_t n = ::read(fd_, block, sizeof block);
                if (n < 0) return false;
                if (n == 0) return true;
                if (!plat::WriteAll(out, block, static_cast<std::size_t>(n))) return false;
            }
        });
    }
    Remove();
    return ok;
}

// ---- Library error texts -----------------------------------------------------------------

namespace {

template <typename Binding>
std::string BindingErrorText(Binding& binding) {
    // The code is fetched before any other call on the binding, so it belongs to the failure being
    // reported.
    const int code = binding.GetLastError();
    std::string message;
    // The first call has no buffer and asks for the length alone. The second gets a buffer one
    // byte longer than the size it is told, so the text is still ended by a zero if the library
    // fills all of it.
    const int length = binding.GetErrorMessage(code, nullptr, 0);
    if (length > 0) {
        std::vector<char> text(static_cast<std::size_t>(length) + 1, '\0');
        if (binding.GetErrorMessage(code, text.data(), static_cast<unsigned>(length)) > 0)
            message = text.data();
    }
    char head[64];
    std::snprintf(head, sizeof head, "エラーコード:%d", code);
    // The line break appears only when there is a message to follow it. Without one the text is
    // the code alone.
    return std::string(head) + (message.empty() ? "" : "\n") + message;
}

}  // namespace

std::string FensilErrorText(CWinFensilDll& fensil) {
    std::string text = BindingErrorText(fensil);
    // The library's name is put in front unless its own message already contains it, so the user
    // sees it once.
    if (text.find("Fensil.DLL") == std::string::npos) text = "Fensil.DLLのエラー\n" + text;
    return text;
}

std::string DurvinErrorText(CWinDurvinDll& durvin) { return BindingErrorText(durvin); }

// ---- Braille lines without the library's line limit ----------------------------------------

namespace {

bool IsEndMark(char c) {
    // Where char is signed, 0x80 and 0xC0 would be negative and match neither constant. The cast
    // to a byte avoids that.
    const auto b = static_cast<BYTE>(c);
    return b == 0x0D || b == 0x0C || b == 0x80 || b == 0xC0;
}

// Where a text too long for one call is parted: just after the blank or
// mark nearest its middle, else at the middle, never inside a voiced kana
// or a surrogate pair.
std::size_t SplitPoint(std::u16string_view text) {
    // The caller passes at least two units. For ten units the middle is 5, and the search tries
    // index 5, then 4, 6, 3 and so on outwards. A blank at index 4 gives 5 and a blank at index 6
    // gives 7, so the blank stays with the first part.
    const std::size_t mid = text.size() / 2;
    auto breaks = [&](std::size_t i) {
        char16_t c = text[i];
        return c == u' ' || c == u'\u3000' || c == u'｡' || c == u'､' || c == u'。' || c == u'、' ||
               c == u'\n';
    };
    for (std::size_t d = 0; d < mid; ++d) {
        // The last unit is left out of the search, because a split after it would leave the second
        // part empty.
        if (mid + d < text.size() - 1 && breaks(mid + d)) return mid + d + 1;
        if (mid - d >= 1 && breaks(mid - d - 1)) return mid - d;
    }
    // No blank or mark was found. The split starts at the middle and moves right past sound marks
    // and trailing surrogates, which belong to the unit before them. It can reach the end of the
    // text, and ConvertPart checks for that.
    std::size_t at = std::max<std::size_t>(mid, 1);
    while (at < text.size() &&
           (text[at] == u'ﾞ' || text[at] == u'ﾟ' || (text[at] >= 0xDC00 && text[at] <= 0xDFFF)))
        ++at;
    return at;
}

}  // namespace

// Must succeed before Convert is called, as the line width and the output buffer set here are used
// there without another check. The limits also keep the buffer to at most 4096 * 4096 bytes.
bool BrailleMaker::Prepare(std::string& error) {
    maxCol_ = fensil_.GetMaxCol();
    maxLine_ = fensil_.GetMaxLine();
    if (maxCol_ < 1 || maxLine_ < 1 || maxCol_ > 4096 || maxLine_ > 4096) {
        error = "変換バッファの設定に失敗しました";
        return false;
    }
    output_.assign(static_cast<std::size_t>(maxCol_) * static_cast<std::size_t>(maxLine_), '\0');
    return true;
}

bool BrailleMaker::Convert(std::u16string_view text, const BrailleSettings& settings,
                           std::string* lines, std::vector<std::size_t>* joins,
                           std::string& error) {
    // New lines are added after those already in the caller's string, which is not cleared, and
    // the join numbers count from its start. The joins pointer may be null, the lines pointer may
    // not.
    return ConvertPart(text, settings, lines, joins, error, 0);
}

bool BrailleMaker::ConvertPart(std::u16string_view text, const BrailleSettings& settings,
                               std::string* lines, std::vector<std::size_t>* joins,
                               std::string& error, int depth) {
    // The input buffer is shared by all depths of the recursion. That works because each call
    // fills it anew and the text view points to the caller's memory, not into this buffer.
    input_.assign(text.begin(), text.end());
    input_.push_back(0);
    // The library receives a pointer it could write through. A fresh copy makes both parts of a
    // split text start from the same settings.
    BrailleSettings copy = settings;
    int made = 0;
    if (fensil_.KanaToBraille(input_.data(), &copy, kBrailleSettingsSize, &made) != 0) {
        error = "点字変換エラーが発生しました";
        return false;
    }
    // A full buffer may have lost the text's end: the text goes in two parts.
    if (made >= maxLine_ && text.size() > 1 && depth < 32) {
        // A result that exactly fills the buffer looks the same as one that was cut off, so with a
        // limit of 100 lines a count of 100 is split and 99 is kept. The depth limit ends the
        // recursion, and a single unit is not split further.
        const std::size_t at = SplitPoint(text);
        if (at > 0 && at < text.size()) {
            // The first part must be finished before the second starts, since both append to the
            // same string and the order of the lines is the order of the text.
            if (!ConvertPart(text.substr(0, at), settings, lines, joins, error, depth + 1))
                return false;
            const std::size_t last = lines->size() / static_cast<std::size_t>(maxCol_);
            if (last > 0) {
                const char* line = lines->data() + (last - 1) * static_cast<std::size_t>(maxCol_);
                const char* end = std::find(line, line + maxCol_, '\0');
                // A last line without an end mark means the split fell inside a paragraph. Its
                // number is noted so that ReadBackLines can close the break there. The numbers
                // never go down, and that function depends on it.
                if (std::find_if(line, end, IsEndMark) == end && joins) joins->push_back(last - 1);
            }
            return ConvertPart(text.substr(at), settings, lines, joins, error, depth + 1);
        }
    }
    // A negative count becomes 0, and one above the limit is cut to the number of lines the output
    // buffer has room for.
    made = std::clamp(made, 0, maxLine_);
    // Cells left from an earlier call would otherwise show up behind shorter lines of this one.
    std::fill(output_.begin(), output_.end(), '\0');
    if (made > 0 &&
        fensil_.GetBrailleBuffer(output_.data(), static_cast<unsigned>(output_.size()), -2) != 0) {
        error = "点字変換バッファの取得に失敗しました";
        return false;
    }
    // Lines are stored at the full width with zeros after the cells, so line n starts at n *
    // maxCol_. The split above and ReadBackLines both find lines that way.
    lines->append(output_.data(),
                  static_cast<std::size_t>(made) * static_cast<std::size_t>(maxCol_));
    return true;
}

// ---- The target document -------------------------------------------------------------------

void DocumentDiscard::operator()(CTenjiBuffer* doc) const {
    if (!doc) return;
    // The flag is cleared first so that the document is destroyed as an unmodified one. Its
    // content is either saved already or given up.
    doc->m_nModified = 0;
    delete doc;
}

DocumentPtr NewTargetDocument(int destIndex, ConversionConditions& record, std::string& error) {
    DocumentPtr doc(new CTenjiBuffer);
    if (!doc->Attach(nullptr, nullptr)) {
        error = "ドキュメントクラスの初期化に失敗しました。";
        return nullptr;
    }
    // These values apply to any destination that is not a braille document. The layout chosen by
    // the user is used for braille documents alone.
    TenjiSettings s;
    s.maxCol = 32;
    s.maxLine = 18;
    s.pageLine = 1;
    s.wordWrap = 1;
    s.inputFamily = 0;
    s.inputChars = 0;
    if (FormatFamily(destIndex) == kFamilyBrailleDoc) {
        // A layout no document can hold is brought into its range.
        s.maxCol = record.Cells() != 0
                       ? std::clamp<int>(record.Cells(), 1, static_cast<int>(kMaxLineCells))
                       : 32;
        // A line count of 0 means none was chosen and gives 18. Other values are pulled into
        // range, so -5 becomes 1.
        s.maxLine = record.Lines() != 0 ? std::clamp<int>(record.Lines(), 1, kMaxPageLines) : 18;
        s.pageLine = record.PageNumbers() == 1 ? 1 : 0;
        if (destIndex == kIndexKq || destIndex == kIndexKq2)
            s.inputChars = std::clamp<int>(record.CharForm(), 0, 2);
        // Without a fold face the rows are not copied, even if the record still holds some from an
        // earlier choice.
        if (record.foldFace != 0) {
            s.revAttr = std::clamp<int>(record.foldFace, 1, 3);
            std::memcpy(s.revMap, record.foldRows, sizeof s.revMap);
        }
    }
    doc->ApplySettings(s, true);
    // The new text consists of one empty line, which ReadBackLines uses as its place to insert and
    // then removes.
    if (!doc->NewText("")) {
        error = "ドキュメントクラスの構築に失敗しました。";
        return nullptr;
    }
    return doc;
}

namespace {

// A Fensil line as a document line: its cells and end mark, trailing blanks
// given up when the record cannot hold them; cells beyond a record go on
// into a line of their own.
std::vector<TenjiLine> DocumentLines(const char* bytes, int size) {
    std::string text;
    // A record ends at its width, at the first zero or after an end mark, whichever comes first.
    // Anything behind an end mark is ignored.
    for (int i = 0; i < size && bytes[i]; ++i) {
        text += bytes[i];
        if (bytes[i] == 0x0D || bytes[i] == 0x0C) break;
    }
    const bool ended = !text.empty() && (text.back() == 0x0D || text.back() == 0x0C);
    const char end = ended ? text.back() : 0;
    // The mark is taken off so that trimming and cutting deal with cells alone, and it is put back
    // on the last piece.
    if (ended) text.pop_back();
    // Blanks are dropped only while the line is too long. A line that fits keeps its trailing
    // blanks.
    while (text.size() > kMaxLineCells && text.back() == static_cast<char>(kBlankCell))
        text.pop_back();
    std::vector<TenjiLine> out;
    // The body runs at least once, so a line holding nothing but an end mark still becomes a
    // document line.
    do {
        TenjiLine line{};
        const std::size_t n = std::min(text.size(), kMaxLineCells);
        std::memcpy(line.text, text.data(), n);
        text.erase(0, n);
        // Only the last piece gets the mark. The earlier ones stay open, so the paragraph runs on
        // through them.
        if (text.empty() && ended) line.text[n] = static_cast<BYTE>(end);
        SyncPageEnd(line);
        out.push_back(line);
    } while (!text.empty());
    return out;
}

}  // namespace

// lineBytes must be the line width the lines were made with, and not 0. The joins are line numbers
// in that same string, in rising order.
bool ReadBackLines(CTenjiBuffer& doc, const std::string& lines, int lineBytes,
                   const std::vector<std::size_t>& joins, std::string& error) {
    CLineList& list = doc.m_Lines;
    list.Top();
    LineNode* first = list.GetCursor();
    if (doc.PageLinesOn() && IsPageNumberLine(first->flags) && first->next->IsData())
        first = first->next;
    LineNode* placeholder = first;
    // The cursor goes in front of the empty line, and so behind a page number line if there is
    // one. The loop counts on InsertAfter leaving the cursor on the line it added, which keeps the
    // lines in order.
    list.SetCursor(first->prev);
    std::vector<LineNode*> joinNodes;
    std::size_t nextJoin = 0;
    const std::size_t count = lines.size() / static_cast<std::size_t>(lineBytes);
    int inserted = 0;
    for (std::size_t r = 0; r < count; ++r) {
        const char* record = lines.data() + r * static_cast<std::size_t>(lineBytes);
        // A record with neither cells nor end mark is padding and gives no line. Its number still
        // counts, so the joins keep matching.
        if (record[0] == 0) continue;
        for (TenjiLine& line : DocumentLines(record, lineBytes)) {
            if (!list.InsertAfter(&line)) {
                error = "編集バッファの取得に失敗しました。";
                return false;
            }
            ++inserted;
        }
        while (nextJoin < joins.size() && joins[nextJoin] < r) ++nextJoin;
        // When a record became several document lines, the cursor is on the last of them, which is
        // the one that meets the next part.
        if (nextJoin < joins.size() && joins[nextJoin] == r) joinNodes.push_back(list.GetCursor());
    }
    // The new document's empty line is not part of the text.
    if (inserted > 0 && placeholder->IsData() && ScanLineEnd(RecordOf(placeholder)) == 0) {
        list.SetCursor(placeholder);
        list.Delete();
    }
    // A paragraph the library made in parts goes on across the join.
    const int keep = doc.m_nKeepPageLine;
    // Working from the last join to the first means the lines a rewrap can merge or move lie
    // behind the joins still to be done.
    for (auto it = joinNodes.rbegin(); it != joinNodes.rend(); ++it) {
        // Set again before every call, so it does not matter whether RewrapLines changes it. The
        // document's own value returns after the loop.
        doc.m_nKeepPageLine = 1;
        doc.RewrapLines(*it, *it);
    }
    doc.m_nKeepPageLine = keep;
    // Pages are laid out once, after all line changes, since each rewrap can shift the lines below
    // it.
    RepageDocument(&doc, true);
    return true;
}

bool SaveTargetDocument(CTenjiBuffer& doc, int destIndex, const std::string& destPath,
                        ConversionConditions& record, Renumbering renumber, std::string& error) {
    // Renumbering comes before the cursor is placed and the file written, so the saved pages carry
    // the new numbers.
    if (renumber != Renumbering::None)
        RenumberPages(&doc, &record, renumber == Renumbering::BrailleDigits);
    // The cursor on page 1, below its page-number line.
    doc.m_Lines.Top();
    doc.m_nPage = 1;
    doc.m_nLine = 1;
    doc.m_nCell = 0;
    // The line number becomes 2 only if Next really moved the cursor, which keeps the stored
    // number and the list cursor in agreement.
    if (doc.PageLinesOn() && IsPageNumberLine(doc.m_Lines.GetCursor()->flags) && doc.m_Lines.Next())
        doc.m_nLine = 2;
    doc.ReadCursorLine();
    // The count goes back to the caller through the record and is set for the two Braille Lite
    // formats alone. Other destinations leave the field as it was.
    if (destIndex == kIndexBrailleLite || destIndex == kIndexFormattedBrailleLite)
        record.blockCount = static_cast<std::uint16_t>(BrailleLiteBlockCount(&doc));
    if (!doc.SaveFile(destPath, nullptr, GetEngineFormatID(destIndex))) {
        error = destPath + "の書き込みに失敗しました。";
        // The document's own account of the failure, if it has one, follows on a second line.
        if (!doc.WriteFailureText().empty()) error += "\n" + doc.WriteFailureText();
        return false;
    }
    return true;
}

// ---- Runs ----

void StartRun(EngineHost& host) {
    host.OpenProgress();
    // The flag stays 1 while the conversion may go on. Clearing it during the run is how a stop is
    // requested, and EndRun reads it for that.
    host.m_bRunning = 1;
}

bool EndRun(EngineHost& host) {
    host.CloseProgress();
    // Read before the reset below, which would make every run look stopped. True means the run was
    // broken off, false that it ran to its end.
    const bool stopped = !host.m_bRunning;
    host.m_bRunning = 0;
    return stopped;
}

// ---- Texts ------------------------------------------------------------------------------

std::string ProgressHead(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && n < 32) {
        // A two-byte character is taken whole or not at all. After 31 single bytes a two-byte
        // character no longer fits, and the result has 31 bytes. A lead byte at the very end of
        // the text is dropped.
        const std::size_t len = plat::IsSjisLeadByte(static_cast<unsigned char>(text[n])) ? 2 : 1;
        if (n + len > 32 || n + len > text.size()) break;
        n += len;
    }
    return std::string(text.substr(0, n));
}

std::string ProgressText(std::u16string_view text) {
    // The whole text is tried first. If that fails, units are converted one by one and those
    // without an equivalent become a question mark, so one odd character does not cost the entire
    // progress line.
    if (auto sjis = plat::Utf16ToCp932(text)) return *sjis;
    std::string out;
    for (char16_t c : text) out += plat::Utf16ToCp932(std::u16string_view(&c, 1)).value_or("?");
    return out;
}

std::u16string SjisToUtf16(std::string_view text) {
    if (auto whole = plat::Cp932ToUtf16(text)) return *whole;
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        // A lead byte takes the next byte with it, so a bad pair gives one substitute mark for two
        // bytes. A lead byte with nothing after it is tried on its own.
        const std::size_t n =
            plat::IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2
                                                                                             : 1;
        if (auto one = plat::Cp932ToUtf16(text.substr(i, n)))
            out += *one;
        else
            out += u'〓';
        i += n;
    }
    return out;
}

// ---- Byte reader ------------------------------------------------------------------------

ByteReader::~ByteReader() {
    if (fd_ >= 0) ::close(fd_);
}

bool ByteReader::Open(const std::string& path) {
    fd_ = ::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    return fd_ >= 0;
}

// Bytes that were pushed back come first, then the buffer, then the file. The result is 0 to 255,
// or -1 for the end of the file and for a read error alike.
int ByteReader::Get() {
    if (!back_.empty()) {
        const auto b = static_cast<unsigned char>(back_.back());
        back_.pop_back();
        return b;
    }
    if (at_ >= buffer_.size()) {
        if (fd_ < 0 || failed_) return -1;
        buffer_.resize(1 << 16);
        ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
        // After an error no further read is tried, while bytes pushed back can still be fetched.
        if (n < 0) failed_ = true;
        buffer_.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        at_ = 0;
        if (buffer_.empty()) return -1;
    }
    return static_cast<unsigned char>(buffer_[at_++]);
}

// Kept in reverse as a stack, so "ab" comes out again as a, then b. A later push is read before an
// earlier one: after "ab" and then "c" the order is c, a, b.
void ByteReader::Unget(std::string_view bytes) { back_.append(bytes.rbegin(), bytes.rend()); }

// The size of the whole file, however much has been read, or -1 when none is open.
long long ByteReader::Size() const {
    struct stat st {};
    return fd_ >= 0 && ::fstat(fd_, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// ---- Entry ----------------------------------------------------------------------------------

int RunConversion(EngineHost& host, int sourceIndex, const std::string& sourcePath, int destIndex,
                  const std::string& destPath, ConversionConditions* record, std::string& error,
                  int severalFiles) {
    const int from = FormatFamily(sourceIndex), to = FormatFamily(destIndex);
    // Checked before any path is chosen, because the record is passed on by reference and the
    // families pick the case below.
    if (from < 0 || to < 0 || sourcePath.empty() || destPath.empty() || !record) {
        error = "変換パラメータエラーです。";
        return 0;
    }
    // The source family alone picks the path, and the destination is sorted out inside it. The
    // number of files matters only to the braille path.
    switch (from) {
        case kFamilyKanjiText:
            return ConvertKanjiTextSource(host, destIndex, sourcePath, destPath, *record, error);
        case kFamilyBrailleDoc:
        case kFamilyBrailleText:
            return ConvertBrailleSource(host, sourceIndex, sourcePath, destIndex, destPath, *record,
                                        error, severalFiles);
        case kFamilyKanaText:
            return ConvertKanaTextSource(host, destIndex, sourcePath, destPath, *record, error);
        default:
            error = "データ変換に失敗しました。";
            return 0;
    }
}

bool HasDurvinRavkelInfo() {
    // The library is loaded just for this question through a local binding. False can mean that it
    // lacks the information or that it could not be loaded.
    CWinDurvinDll durvin;
    return durvin.Load() && durvin.HasRavkelInfo();
}

}  // namespace lom
