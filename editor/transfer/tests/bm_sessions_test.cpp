// Both sides of a document exchange as the computer runs them, fed the
// device's answers and frames directly.
#include "editor/transfer/bm_sessions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using bm::ReceiveSession;
using bm::SendSession;
using Event = ReceiveSession::Event;

std::string BytesOf(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s.push_back(static_cast<char>(b));
    return s;
}
const std::string kYes = BytesOf({0x01});
const std::string kNo = BytesOf({0x00});

std::string Header(char fill) { return std::string(bm::kHeaderSize, fill); }

// A work file: header, then records.
std::string Image(const std::vector<std::pair<int, std::string>>& records) {
    std::string image = Header('\x05');
    for (const auto& [lead, cells] : records) {
        image.push_back(static_cast<char>(lead));
        image += cells;
        image.push_back('\0');
    }
    return image;
}

TEST(SendSession, SendsHeaderLinesAndEndOneAnswerAtATime) {
    const std::string image = Image({{0, BytesOf({0x10, 0x20})}, {1, ""}, {2, BytesOf({0x11, '#'})}});
    SendSession s(image);
    EXPECT_EQ(s.Start(), bm::Frame('@'));
    EXPECT_EQ(s.state(), SendSession::kWaitDocument);
    std::string out;
    s.Receive(kYes, &out);
    EXPECT_EQ(out, bm::Frame('A', 0, Header('\x05')));
    EXPECT_EQ(s.state(), SendSession::kLines);
    EXPECT_EQ(s.Remaining(), image.size() - 128);

    const std::string lines[] = {bm::Frame('C', 0, BytesOf({0x10, 0x20})), bm::Frame('C', 1, ""),
                                 bm::Frame('C', 2, BytesOf({0x11, '#', 0x80}))};
    for (const std::string& line : lines) {
        out.clear();
        // Noise and a stray frame between answers change nothing.
        s.Receive(BytesOf({0x55, 0xFF}) + bm::Frame('B') + kYes, &out);
        EXPECT_EQ(out, line);
        EXPECT_TRUE(s.LastReplyWasLine());
    }
    // The '#' line went out one cell longer; the count fell by what the file held.
    EXPECT_EQ(s.Remaining(), 0u);
    EXPECT_EQ(s.Percent(), 100u);
    EXPECT_FALSE(s.Finished());
    out.clear();
    s.Receive(kYes, &out);
    EXPECT_EQ(out, bm::Frame('B'));
    EXPECT_EQ(s.outcome(), SendSession::Outcome::kDone);
    EXPECT_EQ(s.LinesSent(), 3);
    out.clear();
    s.Receive(kYes, &out);  // nothing after the end
    EXPECT_TRUE(out.empty());
}

TEST(SendSession, WhatEndsASend) {
    struct Case {
        const char* what;
        std::string image;
        std::vector<std::string> answers;
        SendSession::Outcome outcome;
    } cases[] = {
        {"header only: '@', 'A', 'B'", Header('\0'), {kYes, kYes}, SendSession::Outcome::kDone},
        {"no room for a document",
         Image({{0, "a"}}),
         {kNo},
         SendSession::Outcome::kRefusedDocument},
        {"a line refused", Image({{0, "a"}}), {kYes, kNo}, SendSession::Outcome::kRefusedLine},
        {"the device gives up",
         Image({{0, "a"}}),
         {kYes, bm::Frame('E')},
         SendSession::Outcome::kDeviceAbort},
        {"a cut work file",
         Header('\0') + BytesOf({0, 0x10}),
         {kYes, kYes},
         SendSession::Outcome::kBadRecord},
        {"a line too long for a frame",
         Image({{0, std::string(3000, '\x11')}}),
         {kYes, kYes},
         SendSession::Outcome::kBadRecord},
        {"shorter than a header", std::string(20, '\0'), {}, SendSession::Outcome::kBadRecord},
    };
    for (const Case& c : cases) {
        SendSession s(c.image);
        s.Start();
        std::string out;
        for (const std::string& a : c.answers) s.Receive(a, &out);
        EXPECT_EQ(s.outcome(), c.outcome) << c.what;
    }
}

struct Received {
    std::string file;
    bool fail = false;
    ReceiveSession session{[this](std::string_view b) {
        if (fail) return false;
        file.append(b);
        return true;
    }};
    std::string reply;
    std::vector<Event> events;
    void Feed(const std::string& bytes) { session.Receive(bytes, &reply, &events); }
};

std::string Info(unsigned index, char fill) {
    std::string data = BytesOf({static_cast<int>(index & 0xFF), static_cast<int>(index >> 8)});
    data += std::string(bm::kInfoHeaderBytes, fill);
    return bm::Frame('I', 0, data);
}

TEST(ReceiveSession, CountHeadersAndADocument) {
    Received r;
    EXPECT_EQ(r.session.Open(), bm::Frame('!'));
    r.Feed(BytesOf({0x02}));
    EXPECT_TRUE(r.events.empty());
    r.Feed(BytesOf({0x01}));
    ASSERT_EQ(r.events, std::vector<Event>{Event::kCount});
    EXPECT_EQ(r.session.Count(), 0x0102u);

    r.events.clear();
    EXPECT_EQ(r.session.AskHeader(1), bm::IndexFrame('H', 1));
    r.Feed(kYes + Info(1, '\x33'));
    ASSERT_EQ(r.events, std::vector<Event>{Event::kHeader});
    EXPECT_EQ(r.session.LastHeader(), std::string(126, '\x33') + BytesOf({0, 0}));

    r.events.clear();
    EXPECT_EQ(r.session.AskDocument(1), bm::IndexFrame('J', 1));
    // The device's whole document in one piece: each step is answered.
    r.Feed(kYes + bm::Frame('@') + bm::Frame('A', 0, Header('\x07')) +
           bm::Frame('C', 0, BytesOf({0x10, 0x12})) + bm::Frame('C', 1, "") + BytesOf({0x44}) +
           bm::Frame('C', 0x80, BytesOf({0x77})) + bm::Frame('B'));
    ASSERT_EQ(r.events, std::vector<Event>{Event::kDocumentDone});
    EXPECT_EQ(r.reply, BytesOf({1, 1, 1, 1, 1}));
    EXPECT_EQ(r.file, Header('\x07') + BytesOf({0, 0x10, 0x12, 0}) + BytesOf({1, 0}) + BytesOf({0x80, 0x77, 0}));
    EXPECT_EQ(r.session.Close(), bm::Frame(')'));
}

TEST(ReceiveSession, AnEmptyHeaderFrameIsNotAnswered) {
    Received r;
    r.session.AskDocument(0);
    r.Feed(kYes + bm::Frame('@') + bm::Frame('A'));
    EXPECT_EQ(r.reply, kYes);
    EXPECT_TRUE(r.file.empty());
}

TEST(ReceiveSession, WhatEndsAReceive) {
    struct Case {
        const char* what;
        bool document;  // else a header is asked for
        std::string stream;
        bool sinkFails;
        Event event;
    } cases[] = {
        {"header refused", false, kNo, false, Event::kHeaderRefused},
        {"document refused", true, kNo, false, Event::kDocumentRefused},
        {"device aborts while asked", false, kYes + bm::Frame('D'), false, Event::kInterrupted},
        {"device aborts the document", true, kYes + bm::Frame('@') + bm::Frame('D'), false,
         Event::kDeviceAbort},
        {"a broken frame in the document", true,
         kYes + bm::Frame('@') + BytesOf({0xFF, 0xFF, 'C', 0, 0xFF, 0xFF}), false, Event::kCorrupt},
        {"a broken header frame", false, kYes + BytesOf({0xFF, 0xFF, 'I', 0, 3, 0}), false,
         Event::kCorrupt},
        {"the document cannot be kept", true, kYes + bm::Frame('A', 0, Header('\0')), true,
         Event::kSinkFailed},
    };
    for (const Case& c : cases) {
        Received r;
        r.fail = c.sinkFails;
        c.document ? r.session.AskDocument(0) : r.session.AskHeader(0);
        r.Feed(c.stream + bm::Frame('B'));
        EXPECT_EQ(r.events, std::vector<Event>{c.event}) << c.what;
    }
}

TEST(ReceiveSession, ADocumentBeyondTheLimitIsRefused) {
    Received r;
    r.session.AskDocument(0);
    r.Feed(kYes);
    const std::string line = bm::Frame('C', 0, std::string(bm::kMaxFrameData, '\x11'));
    for (std::size_t lines = 0;
         r.events.empty() && lines <= bm::kMaxDocument / bm::kMaxFrameData + 1; ++lines)
        r.Feed(line);
    EXPECT_EQ(r.events, std::vector<Event>{Event::kTooLarge});
    EXPECT_LE(r.file.size(), bm::kMaxDocument);
}

}  // namespace
