// Pieces the engine's conversion paths share: the work files, the library
// error texts, braille by the kana-to-braille library without its line limit,
// and the new document the braille lines go into.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "converter/conditions.h"
#include "converter/engine.h"
#include "editor/doc/tenji_buffer.h"

class CWinFensilDll;
class CWinDurvinDll;

namespace lom {

// A work file of the converter's folder, made by name and written through a
// buffer; removed when dropped unless it was handed on.
class WorkFile {
  public:
    WorkFile() = default;
    ~WorkFile();
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;

    // Makes a free work name for the base and opens it for writing.
    bool Create(std::string_view base);
    const std::string& Path() const { return path_; }
    bool Write(std::string_view bytes);
    // Writes what is buffered; false when a write failed on the way.
    bool Flush();
    // Writes `bytes` at `offset` (after flushing).
    bool WriteAt(std::size_t offset, std::string_view bytes);
    // Reads the whole file back (after flushing).
    bool ReadAll(std::string* bytes);
    void Close();
    void Remove();
    // Gives the destination the work file's content: written beside the
    // destination and renamed over it, so a failure leaves the old file
    // whole. The work file is removed either way.
    bool ReplaceDestination(const std::string& destPath);

  private:
    std::string path_;
    int fd_ = -1;
    std::string buffer_;
    bool failed_ = false;
};

// The library error text of a binding's last error: "エラーコード:%d" with the
// library's message on a line of its own.
std::string FensilErrorText(CWinFensilDll& fensil);
std::string DurvinErrorText(CWinDurvinDll& durvin);

// Kana text to braille lines through the kana-to-braille library. The
// library makes at most maxLine lines at a time; a text that fills them is
// split at a blank or a mark and converted in parts, so that nothing is cut.
class BrailleMaker {
  public:
    explicit BrailleMaker(CWinFensilDll& fensil) : fensil_(fensil) {}
    // Asks the library its line size and count; false (with `error`) when
    // they give no buffer.
    bool Prepare(std::string& error);
    int LineBytes() const { return maxCol_; }
    // Appends the lines of `text` (each LineBytes() bytes: cells, an end mark
    // or none, zeros) to `lines`, and to `joins` the index of every line that
    // a split left open (its paragraph goes on in the next line). False with
    // `error` when the library failed.
    bool Convert(std::u16string_view text, const BrailleSettings& settings, std::string* lines,
                 std::vector<std::size_t>* joins, std::string& error);

  private:
    bool ConvertPart(std::u16string_view text, const BrailleSettings& settings, std::string* lines,
                     std::vector<std::size_t>* joins, std::string& error, int depth);

    CWinFensilDll& fensil_;
    int maxCol_ = 0;
    int maxLine_ = 0;
    std::vector<char> output_;
    std::vector<char16_t> input_;
};

// A document of the engine is never saved when it goes: closing a document
// that holds changes would otherwise write it over its own path (the source,
// or a destination whose save just failed).
struct DocumentDiscard {
    void operator()(CTenjiBuffer* doc) const;
};
using DocumentPtr = std::unique_ptr<CTenjiBuffer, DocumentDiscard>;

// The document the braille lines of a text source go into, laid out by the
// record for the destination index.
DocumentPtr NewTargetDocument(int destIndex, ConversionConditions& record, std::string& error);

// Puts the work file's braille lines (records of `lineBytes`) before the
// document's first data line, joins the lines a split left open with what
// follows them, and lays the pages out again. False with `error` when a line
// cannot be stored.
bool ReadBackLines(CTenjiBuffer& doc, const std::string& lines, int lineBytes,
                   const std::vector<std::size_t>& joins, std::string& error);

// How a saved document's pages are numbered from the record's first number.
enum class Renumbering {
    None,           // the numbers stay as they are
    PlainDigits,    // in digits as text
    BrailleDigits,  // in braille digit cells
};

// Saves the document as the destination: page numbers from the record's
// first number, the cursor on page 1, the Braille Lite block count, the
// destination's format. The writer replaces the destination only when the
// whole file is written.
bool SaveTargetDocument(CTenjiBuffer& doc, int destIndex, const std::string& destPath,
                        ConversionConditions& record, Renumbering renumber, std::string& error);

// Starts a run: the progress box opens and the running flag is set.
void StartRun(EngineHost& host);
// Ends it: the progress box goes, the running flag is read and reset; true
// when the user stopped the run.
bool EndRun(EngineHost& host);

// The first 32 bytes of a Shift-JIS text, cut at a whole character.
std::string ProgressHead(std::string_view text);
// UTF-16 text for the progress box.
std::string ProgressText(std::u16string_view text);
// Shift-JIS text as UTF-16; a character with no Unicode form becomes "〓".
std::u16string SjisToUtf16(std::string_view text);

// A file read byte by byte through a buffer.
class ByteReader {
  public:
    ByteReader() = default;
    ~ByteReader();
    ByteReader(const ByteReader&) = delete;
    ByteReader& operator=(const ByteReader&) = delete;
    bool Open(const std::string& path);  // program text
    // The next byte, -1 at the end of the file or on a read error.
    int Get();
    // Gives bytes back, to be read again before the file's next ones.
    void Unget(std::string_view bytes);
    bool Failed() const { return failed_; }
    long long Size() const;

  private:
    int fd_ = -1;
    std::string buffer_;
    std::size_t at_ = 0;
    std::string back_;  // bytes given back, read from the end
    bool failed_ = false;
};

// The three paths of RunConversion.
int ConvertKanjiTextSource(EngineHost& host, int destIndex, const std::string& sourcePath,
                           const std::string& destPath, ConversionConditions& record,
                           std::string& error);
int ConvertBrailleSource(EngineHost& host, int sourceIndex, const std::string& sourcePath,
                         int destIndex, const std::string& destPath, ConversionConditions& record,
                         std::string& error, int severalFiles);
int ConvertKanaTextSource(EngineHost& host, int destIndex, const std::string& sourcePath,
                          const std::string& destPath, ConversionConditions& record,
                          std::string& error);

}  // namespace lom
