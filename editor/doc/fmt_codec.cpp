/*
 * Maps extensions to format ids and hands each read or write to the codec of its family. One table
 * answers the lookups by extension and by id, and two switches choose the reader and the writer.
 * The two differ: BRF and BRL have a writer but neither a reader nor a table row, so
 * DocFormatOfPath never yields them. An id without a codec, KQ included, gives kFmtCannotOpen with
 * no lines or bytes.
 */
#include "editor/doc/fmt_codec.h"

#include <cctype>

#include "editor/doc/fmt_util.h"

namespace {

struct FormatRow {
    int id;
    std::string_view extension;
    std::size_t keptHeader;  // bytes of the file's header its writer puts back
};

// Formats chosen by extension; id 0 is the native format, id 13 (the native
// recovery copy) has no extension.
constexpr FormatRow kFormats[] = {
    {kFormatKq, "KQ", 0},     {kFormatKq2, "KQ2", 0},   {kFormatKq1, "KQ1", 0},   {kFormatBse, "BSE", 512},
    {kFormatBes, "BES", 1025}, {kFormatBet, "BET", 513}, {kFormatNab, "NAB", 512}, {kFormatNb, "NB", 0},
    {kFormatTxn, "TXN", 0},   {kFormatKan, "KAN", 0},   {kFormatBlt, "BLT", 0},   {kFormatBlf, "BLF", 0},
    {kFormatBmt, "BMT", 128},
};

// Folds only `a`, so `b` must already be in capitals, as the table's extensions are; a lower-case
// row would never match. The unsigned char cast keeps bytes above 0x7F within the range toupper
// accepts.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != static_cast<unsigned char>(b[i])) return false;
    return true;
}

}  // namespace

int DocFormatOfPath(std::string_view path) {
    // The last dot counts: "a.kq1.bes" gives "bes" and so BES. A dot in a folder name leaves a
    // slash in the extension, and a final dot leaves it empty; neither matches a row.
    std::size_t dot = path.find_last_of('.');
    if (dot == std::string_view::npos) return -1;
    std::string_view extension = path.substr(dot + 1);
    for (const FormatRow& row : kFormats)
        if (SameIgnoringCase(extension, row.extension)) return row.id;
    return -1;
}

std::string_view DocFormatExtension(int formatId) {
    for (const FormatRow& row : kFormats)
        if (row.id == formatId) return row.extension;
    return {};
}

std::size_t KeptHeaderSize(int formatId) {
    for (const FormatRow& row : kFormats)
        if (row.id == formatId) return row.keptHeader;
    return 0;
}

std::string CellsOnly(std::string_view text, bool) {
    std::string cells;
    // One byte out for each byte in, so columns hold; WriteKq1 and WriteText turn the 'A' back
    // into a blank.
    for (char c : text) cells += static_cast<BYTE>(c) == kBlankCell ? 'A' : c;
    return cells;
}

FormatReadResult ReadDocFormat(std::string_view file, const FormatReadArgs& args) {
    switch (args.formatId) {
    case kFormatKq2: return ReadKq2(file, args);
    case kFormatKq1: return ReadKq1(file, args);
    case kFormatBse:
    case kFormatNab:
    case kFormatNb: return ReadPageImage(file, args);
    case kFormatBes:
    case kFormatBet: return ReadBes(file, args);
    case kFormatTxn:
    case kFormatBlt:
    case kFormatBlf: return ReadNabccText(file, args);
    case kFormatKan: return ReadKanaText(file, args);
    case kFormatBmt: return ReadBm(file, args);
    default: {
        FormatReadResult out;
        out.result = kFmtCannotOpen;
        return out;
    }
    }
}

FormatWriteResult WriteDocFormat(const FormatWriteArgs& args) {
    switch (args.formatId) {
    case kFormatKq2: return WriteKq2(args);
    case kFormatKq1: return WriteKq1(args);
    case kFormatBse:
    case kFormatNab:
    case kFormatNb:
    case kFormatBrf: return WritePageImage(args);
    case kFormatBes:
    case kFormatBet: return WriteBes(args);
    case kFormatTxn:
    case kFormatKan:
    case kFormatBlt:
    case kFormatBlf:
    case kFormatBrl: return WriteText(args);
    case kFormatBmt: return WriteBm(args);
    default: {
        FormatWriteResult out;
        out.result = kFmtCannotOpen;
        return out;
    }
    }
}
