#include "editor/transfer/bm_frames.h"

#include <algorithm>

#include "platform/core/bytes.h"

namespace bm {

namespace {

struct CommandRow {
    char command;
    int length;         // the data length, or the longest for a line
    bool upTo;          // any length up to `length` (a line)
    bool emptyAllowed;  // 0 as well as `length`
};

// The data each command carries. A header frame may come empty (it is then
// not answered); every other length is fixed but the line's.
constexpr CommandRow kCommands[] = {
    {kDocumentFollows, 0, false, false},
    {kHeaderFrame, static_cast<int>(kHeaderSize), false, true},
    {kEndFrame, 0, false, false},
    {kLineFrame, static_cast<int>(kMaxFrameData), true, true},
    {kSenderAbort, 0, false, false},
    {kReceiverAbort, 0, false, false},
    {kOpenExchange, 0, false, false},
    {kAskHeader, 2, false, false},
    {kHeaderInfo, static_cast<int>(kInfoDataSize), false, false},
    {kAskDocument, 2, false, false},
    {kCloseExchange, 0, false, false},
};

const CommandRow* FindCommand(char command) {
    for (const CommandRow& row : kCommands)
        if (row.command == command) return &row;
    return nullptr;
}

}  // namespace

std::string Frame(char command, BYTE sub, std::string_view data) {
    std::string out(kFrameHead, '\0');
    BYTE* h = reinterpret_cast<BYTE*>(out.data());
    h[0] = kSync;
    h[1] = kSync;
    h[2] = static_cast<BYTE>(command);
    h[3] = sub;
    plat::PutU16(h + 4, static_cast<WORD>(data.size()));
    out.append(data);
    return out;
}

std::string IndexFrame(char command, unsigned index) {
    BYTE n[2];
    plat::PutU16(n, static_cast<WORD>(index));
    return Frame(command, 0, std::string_view(reinterpret_cast<const char*>(n), 2));
}

bool FrameReader::KnownCommand(char command) { return FindCommand(command) != nullptr; }

bool FrameReader::LengthFits(char command, int length) {
    const CommandRow* row = FindCommand(command);
    if (!row) return false;
    if (length == row->length || (length == 0 && row->emptyAllowed)) return true;
    return row->upTo && length >= 0 && length < row->length;
}

void FrameReader::Feed(BYTE byte, std::vector<Item>& out) { Take(byte, out); }

void FrameReader::Feed(std::string_view bytes, std::vector<Item>& out) {
    for (char c : bytes) Take(static_cast<BYTE>(c), out);
}

void FrameReader::DropFirst(std::vector<Item>& out) {
    if (!out.empty() && out.back().kind == Item::kBad) {
        ++out.back().dropped;
    } else {
        Item bad;
        bad.kind = Item::kBad;
        bad.dropped = 1;
        out.push_back(std::move(bad));
    }
    // The rest may be the start of a real frame: read it again.
    std::string rest = held_.substr(1);
    held_.clear();
    for (char c : rest) Take(static_cast<BYTE>(c), out);
}

void FrameReader::Take(BYTE byte, std::vector<Item>& out) {
    if (held_.empty()) {
        if (byte == kSync) {
            held_.push_back(static_cast<char>(byte));
            return;
        }
        Item loose;
        loose.byte = byte;
        out.push_back(std::move(loose));
        return;
    }
    held_.push_back(static_cast<char>(byte));
    const BYTE* h = reinterpret_cast<const BYTE*>(held_.data());
    const std::size_t n = held_.size();
    if (n == 2 && byte != kSync) {
        DropFirst(out);
        return;
    }
    if (n == 3 && !KnownCommand(static_cast<char>(byte))) {
        DropFirst(out);
        return;
    }
    if (n < kFrameHead) return;
    const char command = static_cast<char>(h[2]);
    const int length = plat::GetU16(h + 4);
    if (n == kFrameHead && !LengthFits(command, length)) {
        DropFirst(out);
        return;
    }
    if (n < kFrameHead + static_cast<std::size_t>(length)) return;
    Item frame;
    frame.kind = Item::kFrame;
    frame.command = command;
    frame.sub = h[3];
    frame.data = held_.substr(kFrameHead);
    held_.clear();
    out.push_back(std::move(frame));
}

HeaderFields ReadHeaderFields(std::string_view header) {
    HeaderFields f;
    std::string h(header.substr(0, kHeaderSize));
    h.resize(kHeaderSize, '\0');
    const BYTE* b = reinterpret_cast<const BYTE*>(h.data());
    const BYTE* title = b + kTitleAt;
    const BYTE* end = std::find(title, title + kTitleCells, 0);
    f.title.assign(reinterpret_cast<const char*>(title), static_cast<std::size_t>(end - title));
    f.linesPerPage = b[kLinesPerPageAt];
    f.cellsPerLine = b[kCellsPerLineAt];
    f.dataSize = plat::GetU32(b + kDataSizeAt);
    f.lineCount = plat::GetU16(b + kLineCountAt);
    f.pageCount = plat::GetU16(b + kPageCountAt);
    return f;
}

bool RecordReader::Next(LineRecord* record) {
    if (AtEnd()) return false;
    const std::size_t end = image_.find('\0', at_ + 1);
    if (end == std::string_view::npos) return false;
    record->lead = static_cast<BYTE>(image_[at_]);
    record->cells.assign(image_.substr(at_ + 1, end - at_ - 1));
    at_ = end + 1;
    return true;
}

bool LineFrame(const LineRecord& record, std::string* frame) {
    std::string data = record.cells;
    if (!data.empty() && data.back() == '#') data.push_back(static_cast<char>(0x80));
    if (data.size() > kMaxFrameData) return false;
    *frame = Frame(kLineFrame, record.lead, data);
    return true;
}

}  // namespace bm
