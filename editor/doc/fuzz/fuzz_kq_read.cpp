// Any bytes as a native document: the reader must refuse or load them, and a
// loaded document must survive every walk, the display strings and a save
// that reads back.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "editor/doc/tenji_buffer.h"
#include "editor/doc/fuzz/work_folder.h"
#include "platform/core/files.h"

namespace {

const std::string& WorkFolder() { return FuzzWorkFolder("fuzz_kq_read"); }

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

void Exercise(CTenjiBuffer& doc, const std::string& saved) {
    doc.m_nViewRows = 5;
    std::string chars, cells;
    int page = 1, line = 1;
    for (int ok = doc.m_Lines.Top(); ok; ok = doc.m_Lines.Next()) {
        doc.ReadCursorLine();
        doc.GetDispString(&chars, &cells, false, 0);
        doc.GetDispString(&chars, &cells, true, 0);
        doc.GetPageNumber();
        doc.GetPageNumberPos();
        Check(doc.GetPageLineOf(doc.m_Lines.GetCursor(), &page, &line));
        doc.m_nPage = page;
        doc.m_nLine = line;
        doc.SetViewTop();
    }
    PageLinePos at;
    doc.FindPrevMark(0, page, line, &at);
    doc.m_Lines.Top();
    doc.FindNextMark(1, 1, 1, &at);
    doc.FindPageNumber();
    doc.m_Lines.Bottom();
    doc.MoveBackToPageLine(1, 2, page, line);
    Check(doc.SaveFile(saved, nullptr, -1) == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = plat::JoinPath(WorkFolder(), "in.kq");
    const std::string saved = plat::JoinPath(WorkFolder(), "out.kq");
    if (!plat::ReplaceFileWith(input, {reinterpret_cast<const char*>(data), size})) return 0;

    // The native format holds cells as they are: no converter tables needed.
    CTenjiBuffer::SetConverterFactory(&CTenjiBuffer::MakePlainConverter);
    CTenjiBuffer doc;
    Check(doc.Attach(nullptr, nullptr) == 1);
    if (doc.OpenFile(input, 0, -1) == 1) {
        Exercise(doc, saved);
        CTenjiBuffer again;
        Check(again.Attach(nullptr, nullptr) == 1);
        Check(again.OpenFile(saved, 0, -1) == 1);
    }

    // The same bytes inserted into a new document.
    CTenjiBuffer host;
    Check(host.Attach(nullptr, nullptr) == 1);
    Check(host.NewDocument("") == 1);
    host.OpenFile(input, 1, -1);
    Exercise(host, saved);
    host.m_nModified = 0;
    return 0;
}
