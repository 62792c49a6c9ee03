// Reads arbitrary bytes as a file of one format (FUZZ_FORMAT_ID) through the
// document buffer, loaded and inserted: whatever the bytes, the buffer
// refuses or loads them, every line stays inside its record, the geometry a
// load takes stays within what a line holds, and a loaded document survives
// a walk and a save that reads back.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "editor/doc/buffer_lines.h"
#include "editor/doc/fmt_codec.h"
#include "editor/doc/tenji_buffer.h"
#include "editor/doc/fuzz/work_folder.h"
#include "platform/core/files.h"

namespace {

const std::string& WorkFolder() { return FuzzWorkFolder("fuzz_format_read"); }

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

void CheckLine(const TenjiLine& line) {
    WORD scan = ScanLineEnd(line);
    int count = scan & 0xFF;
    Check(count <= static_cast<int>(kLineTextSize));
    for (int i = count; i < static_cast<int>(kLineTextSize); ++i) Check(line.text[i] == 0);
    for (int i = 0; i + 1 < count; ++i) Check(line.text[i] != kLineEnd && line.text[i] != kPageEnd);
    Check(IsPageEndLine(line.flags) == ((scan & 0x200) != 0));
}

// Walks every line as the view would and checks where the cursor says it is.
void Walk(CTenjiBuffer& doc) {
    Check(doc.m_Lines.GetCursor()->IsData());
    std::string chars, cells;
    int page = 1, line = 1;
    for (int ok = doc.m_Lines.Top(); ok; ok = doc.m_Lines.Next()) {
        CheckLine(RecordOf(doc.m_Lines.GetCursor()));
        doc.ReadCursorLine();
        doc.GetDispString(&chars, &cells, false, 0);
        Check(doc.GetPageLineOf(doc.m_Lines.GetCursor(), &page, &line));
    }
}

std::string FileName(const char* stem) {
    return plat::JoinPath(WorkFolder(), std::string(stem) + "." + std::string(DocFormatExtension(FUZZ_FORMAT_ID)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The converter that takes cells as they are: no tables are needed.
    CTenjiBuffer::SetConverterFactory(&CTenjiBuffer::MakePlainConverter);
    const std::string input = FileName("in");
    const std::string saved = FileName("out");
    // A page-image file that was read is made read-only; the next input is
    // written over it.
    chmod(input.c_str(), 0600);
    if (!plat::ReplaceFileWith(input, {reinterpret_cast<const char*>(data), size})) return 0;

    CTenjiBuffer doc;
    Check(doc.Attach(nullptr, nullptr) == 1);
    if (doc.OpenFile(input, 0, -1) == 1) {
        Check(doc.m_nFormatID == FUZZ_FORMAT_ID);
        Check(doc.CellsPerLine() >= 1 && doc.CellsPerLine() <= static_cast<int>(kMaxLineCells));
        Check(doc.LinesPerPage() >= 1 && doc.LinesPerPage() <= 64);
        Walk(doc);
        chmod(saved.c_str(), 0600);
        // The note-taker's record limit may refuse the save; anything saved
        // must read back.
        if (doc.SaveFile(saved, nullptr, -1) == 1) {
            CTenjiBuffer again;
            Check(again.Attach(nullptr, nullptr) == 1);
            Check(again.OpenFile(saved, 0, -1) == 1);
            Walk(again);
        }
        doc.m_nModified = 0;
    } else {
        Check(doc.m_nFormatID == -1);
    }

    // The same bytes inserted into a new document.
    CTenjiBuffer host;
    Check(host.Attach(nullptr, nullptr) == 1);
    Check(host.NewDocument("") == 1);
    host.OpenFile(input, 1, -1);
    Walk(host);
    host.m_nModified = 0;
    return 0;
}
