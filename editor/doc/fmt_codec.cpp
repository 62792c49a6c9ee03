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
    {kFmtKq, "KQ", 0},     {kFmtKq2, "KQ2", 0},   {kFmtKq1, "KQ1", 0},   {kFmtBse, "BSE", 512},
    {kFmtBes, "BES", 1025}, {kFmtBet, "BET", 513}, {kFmtNab, "NAB", 512}, {kFmtNb, "NB", 0},
    {kFmtTxn, "TXN", 0},   {kFmtKan, "KAN", 0},   {kFmtBlt, "BLT", 0},   {kFmtBlf, "BLF", 0},
    {kFmtBmt, "BMT", 128},
};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != static_cast<unsigned char>(b[i])) return false;
    return true;
}

}  // namespace

int DocFormatOfPath(std::string_view path) {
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
    for (char c : text) cells += static_cast<BYTE>(c) == kBlankCell ? 'A' : c;
    return cells;
}

FormatReadResult ReadDocFormat(std::string_view file, const FormatReadArgs& args) {
    switch (args.formatId) {
    case kFmtKq2: return ReadKq2(file, args);
    case kFmtKq1: return ReadKq1(file, args);
    case kFmtBse:
    case kFmtNab:
    case kFmtNb: return ReadPageImage(file, args);
    case kFmtBes:
    case kFmtBet: return ReadBes(file, args);
    case kFmtTxn:
    case kFmtBlt:
    case kFmtBlf: return ReadNabccText(file, args);
    case kFmtKan: return ReadKanaText(file, args);
    case kFmtBmt: return ReadBm(file, args);
    default: {
        FormatReadResult out;
        out.result = kFmtCannotOpen;
        return out;
    }
    }
}

FormatWriteResult WriteDocFormat(const FormatWriteArgs& args) {
    switch (args.formatId) {
    case kFmtKq2: return WriteKq2(args);
    case kFmtKq1: return WriteKq1(args);
    case kFmtBse:
    case kFmtNab:
    case kFmtNb: return WritePageImage(args);
    case kFmtBes:
    case kFmtBet: return WriteBes(args);
    case kFmtTxn:
    case kFmtKan:
    case kFmtBlt:
    case kFmtBlf: return WriteText(args);
    case kFmtBmt: return WriteBm(args);
    default: {
        FormatWriteResult out;
        out.result = kFmtCannotOpen;
        return out;
    }
    }
}
