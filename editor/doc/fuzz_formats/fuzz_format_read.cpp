// Reads arbitrary bytes as a document of one format (FUZZ_FORMAT_ID), loaded
// and inserted: whatever the bytes, every line stays inside its record, the
// geometry a load takes stays within what a line holds, and what was read
// can be written again and read back.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "editor/doc/fmt_codec.h"
#include "editor/doc/fmt_util.h"

namespace {

void Check(bool ok) {
    if (!ok) abort();
}

void CheckLines(const std::vector<TenjiLine>& lines) {
    for (const TenjiLine& line : lines) {
        WORD scan = ScanLineEnd(line);
        int count = scan & 0xFF;
        Check(count <= static_cast<int>(kLineTextSize));
        for (int i = count; i < static_cast<int>(kLineTextSize); ++i) Check(line.text[i] == 0);
        for (int i = 0; i + 1 < count; ++i) Check(line.text[i] != kLineEnd && line.text[i] != kPageEnd);
        Check(IsPageEndLine(line.flags) == ((scan & 0x200) != 0));
    }
}

FormatReadResult Read(std::string_view file, int mode) {
    FormatReadArgs args;
    args.formatId = FUZZ_FORMAT_ID;
    args.mode = mode;
    args.format.cellsPerLine = 32;
    args.format.linesPerPage = 22;
    args.format.SetTabStop(5, true);
    args.format.SetTabStop(40, true);
    return ReadDocFormat(file, args);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view file(reinterpret_cast<const char*>(data), size);
    FormatReadResult inserted = Read(file, 1);
    CheckLines(inserted.lines);
    FormatReadResult loaded = Read(file, 0);
    CheckLines(loaded.lines);
    if (loaded.result != kFmtOk) return 0;
    Check(loaded.format.cellsPerLine >= 1 && loaded.format.cellsPerLine <= kMaxLineCells);
    Check(loaded.format.linesPerPage >= 1 && loaded.format.linesPerPage <= 64);
    if (loaded.keepHeader) Check(loaded.keptHeader.size() == KeptHeaderSize(FUZZ_FORMAT_ID));

    FormatWriteArgs write;
    write.formatId = FUZZ_FORMAT_ID;
    write.lines = loaded.lines;
    write.format = loaded.format;
    write.keptHeader = loaded.keptHeader;
    write.path = "/fuzz/title.x";
    FormatWriteResult written = WriteDocFormat(write);
    Check(written.result == kFmtOk || written.result == kFmtLimit);
    if (written.result == kFmtOk) {
        FormatReadResult again = Read(written.bytes, 0);
        Check(again.result == kFmtOk);
        CheckLines(again.lines);
    }
    return 0;
}
