// The frame reader of the note-taker protocol, fed whole, byte by byte, in
// odd pieces, joined with answers, and with noise and broken frames.
#include "editor/transfer/bm_frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using bm::Item;

std::string B(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s.push_back(static_cast<char>(b));
    return s;
}

// What the reader makes of a stream, written as text: "C(2)[..]" a frame
// with its sub byte and data length, "#01" a loose byte, "x3" three bytes
// dropped.
std::string Show(const std::vector<Item>& items) {
    std::string out;
    char piece[64];
    for (const Item& i : items) {
        if (!out.empty()) out += ' ';
        switch (i.kind) {
            case Item::kFrame:
                std::snprintf(piece, sizeof piece, "%c(%d)[%zu]", i.command, i.sub, i.data.size());
                break;
            case Item::kByte:
                std::snprintf(piece, sizeof piece, "#%02X", i.byte);
                break;
            case Item::kBad:
                std::snprintf(piece, sizeof piece, "x%zu", i.dropped);
                break;
        }
        out += piece;
    }
    return out;
}

std::string ReadInPieces(const std::string& stream, std::size_t piece) {
    bm::FrameReader reader;
    std::vector<Item> items;
    for (std::size_t at = 0; at < stream.size(); at += piece)
        reader.Feed(std::string_view(stream).substr(at, piece), items);
    EXPECT_EQ(reader.Held(), 0u) << "a frame left half read";
    return Show(items);
}

const std::string kLine = bm::Frame('C', 0x02, B({0x10, 0x23, 0xFF, 0x80}));
const std::string kHeader = bm::Frame('A', 0, std::string(128, '\x11'));

TEST(FrameReader, WholeSplitAndJoinedStreamsGiveTheSameFrames) {
    // Answers, a count, frames with 0xFF and 0x00 in their data, an empty
    // frame: one stream, cut every way.
    const std::string stream = B({0x01}) + kHeader + B({0x03, 0x00}) + kLine + bm::Frame('B') +
                               bm::IndexFrame('J', 258) + B({0x00});
    const std::string expected = "#01 A(0)[128] #03 #00 C(2)[4] B(0)[0] J(0)[2] #00";
    for (std::size_t piece : {stream.size(), std::size_t{1}, std::size_t{2}, std::size_t{5},
                              std::size_t{7}, std::size_t{133}}) {
        EXPECT_EQ(ReadInPieces(stream, piece), expected) << "pieces of " << piece;
    }
    std::vector<Item> items;
    bm::FrameReader reader;
    reader.Feed(bm::IndexFrame('H', 0x1234), items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].data, B({0x34, 0x12}));
}

TEST(FrameReader, BrokenFramesAreDroppedAndTheStreamLinesUpAgain) {
    struct Case {
        const char* what;
        std::string stream;
        const char* expected;
    } cases[] = {
        {"noise before a frame", B({0x55, 0xFF, 0x07}) + kLine, "#55 x1 #07 C(2)[4]"},
        {"a lone 0xFF just before a frame", B({0xFF}) + kLine, "x1 C(2)[4]"},
        {"three 0xFF before a frame", B({0xFF, 0xFF, 0xFF}) + kLine, "x3 C(2)[4]"},
        {"unknown command letter", B({0xFF, 0xFF, 'Z', 0, 0, 0}) + kLine,
         "x2 #5A #00 #00 #00 C(2)[4]"},
        {"a header frame of the wrong length", B({0xFF, 0xFF, 'A', 0, 5, 0}) + bm::Frame('B'),
         "x2 #41 #00 #05 #00 B(0)[0]"},
        {"a line longer than a frame can be", B({0xFF, 0xFF, 'C', 0, 0xFF, 0x7F, 0x10}) + kLine,
         "x2 #43 #00 x1 #7F #10 C(2)[4]"},
        {"a request with a short index", B({0xFF, 0xFF, 'J', 0, 1, 0, 7}) + bm::Frame(')'),
         "x2 #4A #00 #01 #00 #07 )(0)[0]"},
        {"a frame cut by the start of the next", B({0xFF, 0xFF}) + kLine, "x2 C(2)[4]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadInPieces(c.stream, 1), c.expected) << c.what;
        EXPECT_EQ(ReadInPieces(c.stream, c.stream.size()), c.expected) << c.what << ", whole";
    }
}

TEST(FrameReader, NothingHeldGrowsPastAFrame) {
    // Endless noise, and endless frame starts, never make the reader hold
    // more than one frame's head.
    bm::FrameReader reader;
    std::vector<Item> items;
    for (int i = 0; i < 100000; ++i) {
        reader.Feed(static_cast<BYTE>(i % 3 == 0 ? 0x41 : 0xFF), items);
        ASSERT_LE(reader.Held(), bm::kFrameHead);
    }
    // The largest line there can be is read whole.
    const std::string longest = bm::Frame('C', 0, std::string(bm::kMaxFrameData, '\x11'));
    ASSERT_EQ(longest.size(), bm::kMaxFrame);
    items.clear();
    reader.Reset();
    reader.Feed(longest, items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].data.size(), bm::kMaxFrameData);
}

TEST(WorkFileRecords, RecordsAndTheirFrames) {
    std::string image(bm::kHeaderSize, '\0');
    image += B({0x00, 0x10, 0x20, 0x00});  // attribute 0, two cells
    image += B({0x01, 0x00});              // an empty line that ends a page
    image += B({0x00, 0x11, 0x23, 0x00});  // ends with '#'
    image += B({0x80, 0x12});              // cut: no terminator
    bm::RecordReader reader(image);
    bm::LineRecord r;
    std::string frame;
    ASSERT_TRUE(reader.Next(&r));
    EXPECT_EQ(r.lead, 0);
    EXPECT_EQ(r.cells, B({0x10, 0x20}));
    ASSERT_TRUE(reader.Next(&r));
    EXPECT_EQ(r.lead, 1);
    EXPECT_TRUE(r.cells.empty());
    ASSERT_TRUE(bm::LineFrame(r, &frame));
    EXPECT_EQ(frame, B({0xFF, 0xFF, 'C', 0x01, 0, 0}));
    ASSERT_TRUE(reader.Next(&r));
    ASSERT_TRUE(bm::LineFrame(r, &frame));
    EXPECT_EQ(frame, B({0xFF, 0xFF, 'C', 0x00, 3, 0, 0x11, 0x23, 0x80}));
    EXPECT_FALSE(reader.Next(&r));

    r.cells.assign(bm::kMaxFrameData + 1, '\x11');
    EXPECT_FALSE(bm::LineFrame(r, &frame));
}

}  // namespace
