// The note-taker's frame protocol: frames (FF FF, command letter, sub byte,
// little-endian length, data) and single-byte answers, the reader that cuts a
// byte stream from either side into frames and loose bytes, and the layout of
// the note-taker work file the frames carry. The editor's transfer, its
// utility library and the converter all speak it through this one reader.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/types.h"

namespace bm {

constexpr BYTE kSync = 0xFF;
constexpr std::size_t kFrameHead = 6;  // FF FF, command, sub byte, length (u16)

// Single-byte answers, never framed.
constexpr BYTE kAccept = 0x01;
constexpr BYTE kRefuse = 0x00;

// Command letters.
constexpr char kDocumentFollows = '@';
constexpr char kHeaderFrame = 'A';
constexpr char kEndFrame = 'B';
constexpr char kLineFrame = 'C';
constexpr char kSenderAbort = 'D';    // PC while sending; device while the PC receives
constexpr char kReceiverAbort = 'E';  // PC while receiving; device while the PC sends
constexpr char kOpenExchange = '!';
constexpr char kAskHeader = 'H';
constexpr char kHeaderInfo = 'I';
constexpr char kAskDocument = 'J';
constexpr char kCloseExchange = ')';

// The work file: a 128-byte header, then one record per line (leading byte,
// the line's device cells, a 0x00 terminator).
constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kTitleAt = 2;
constexpr std::size_t kTitleCells = 64;
constexpr std::size_t kLinesPerPageAt = 82;
constexpr std::size_t kCellsPerLineAt = 83;
constexpr std::size_t kDataSizeAt = 86;   // u32
constexpr std::size_t kLineCountAt = 90;  // u16
constexpr std::size_t kPageCountAt = 92;  // u16

// The frame that carries a header asked for: the document index (u16), then
// the header's first 126 bytes; the receiver puts two zero bytes after them.
constexpr std::size_t kInfoDataSize = 128;
constexpr std::size_t kInfoHeaderBytes = kInfoDataSize - 2;

// Bounds. A frame being built or read holds at most 2048 bytes, so a line
// carries at most 2042 cells (the editor's writer makes at most 1025).
constexpr std::size_t kMaxFrame = 2048;
constexpr std::size_t kMaxFrameData = kMaxFrame - kFrameHead;
// A received document larger than this is refused rather than collected
// (the writer's limit is 8000 records of at most 1026 bytes).
constexpr std::size_t kMaxDocument = 16u << 20;

std::string Frame(char command, BYTE sub = 0, std::string_view data = {});
// 'H' or 'J' with a document index.
std::string IndexFrame(char command, unsigned index);

// What the reader cut from the stream.
struct Item {
    enum Kind {
        kByte,   // a byte outside any frame: an answer, part of a count, or noise
        kFrame,  // a whole frame
        kBad,    // bytes that began a frame and could not be one; dropped
    };
    Kind kind = kByte;
    BYTE byte = 0;            // kByte
    char command = 0;         // kFrame
    BYTE sub = 0;             // kFrame
    std::string data;         // kFrame
    std::size_t dropped = 0;  // kBad: how many bytes were dropped
};

// Cuts a stream into frames and loose bytes. Two 0xFF bytes begin a frame;
// a frame whose command letter is unknown or whose length is not one its
// command can have is dropped byte by byte until the stream lines up with a
// frame again, so nothing beyond that frame is lost; a held frame never
// grows past kMaxFrame bytes.
class FrameReader {
  public:
    // Appends what the byte completes to `out`.
    void Feed(BYTE byte, std::vector<Item>& out);
    void Feed(std::string_view bytes, std::vector<Item>& out);
    // Forgets a frame begun and not finished.
    void Reset() { held_.clear(); }
    // Bytes held of a frame not yet complete.
    std::size_t Held() const { return held_.size(); }

    static bool KnownCommand(char command);
    // Whether a frame of the command can carry `length` data bytes.
    static bool LengthFits(char command, int length);

  private:
    void Take(BYTE byte, std::vector<Item>& out);
    void DropFirst(std::vector<Item>& out);

    std::string held_;
};

// The fields of a work-file header the transfer shows.
struct HeaderFields {
    std::string title;  // device cells, up to the first zero, at most 64
    unsigned linesPerPage = 0;
    unsigned cellsPerLine = 0;
    unsigned dataSize = 0;
    unsigned lineCount = 0;
    unsigned pageCount = 0;
};
HeaderFields ReadHeaderFields(std::string_view header);

// One line record of a work file.
struct LineRecord {
    BYTE lead = 0;
    std::string cells;
};

// Reads the records after the header in turn.
class RecordReader {
  public:
    explicit RecordReader(std::string_view image)
        : image_(image), at_(image.size() < kHeaderSize ? image.size() : kHeaderSize) {}
    bool AtEnd() const { return at_ >= image_.size(); }
    // The next record; false when the image ends without the record's
    // terminator (a cut file).
    bool Next(LineRecord* record);
    // Bytes of records not yet read.
    std::size_t Remaining() const { return image_.size() - at_; }

  private:
    std::string_view image_;
    std::size_t at_;
};

// The frame that carries a record: the note-taker expects a blank cell after
// a line whose last cell is '#' (0x23).
// False when the line is longer than a frame can carry.
bool LineFrame(const LineRecord& record, std::string* frame);

}  // namespace bm
