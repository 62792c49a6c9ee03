// The computer's side of the frame protocol, request by request, against a
// scripted note-taker on a pseudo-terminal: whole documents both ways, and
// every way the exchange can break ending in a failure, never in part of a
// document.
#include "editor/transfer/kbdcutil/note_taker_link.h"

#include <gtest/gtest.h>

#include "editor/transfer/tests/note_taker_documents.h"
#include "editor/transfer/tests/scripted_note_taker.h"

namespace {

using transfer_test::NoteTakerDocument;

constexpr unsigned kPort = 21;
// Short ticks: a silent device is given up after 100 ms here.
constexpr NoteTakerLink::Timing kQuick{5, 20, 40};

class NoteTakerLinkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(device.IsOpen());
        plat::SetComDevice(kPort, device.Path());
        device.documents = {NoteTakerDocument("\x11\x80\x33", 2, 5),
                            NoteTakerDocument("\x10", 4, 22, 7)};
    }
    void TearDown() override {
        link.Close();
        device.Stop();
        plat::SetComDevice(kPort, "");
    }
    void Open() {
        device.Start();
        ASSERT_TRUE(link.Open(kPort, 9600)) << link.Failure();
    }

    ScriptedNoteTaker device;
    NoteTakerLink link{kQuick};
};

TEST_F(NoteTakerLinkTest, ListsAndFetchesDocumentsWhole) {
    device.pieceSize = 7;  // frames arrive in pieces
    Open();
    EXPECT_EQ(link.OpenExchange(), 2);
    std::string header;
    ASSERT_TRUE(link.Header(1, &header));
    bm::HeaderFields fields = bm::ReadHeaderFields(header);
    EXPECT_EQ(fields.title, "\x10");
    EXPECT_EQ(fields.pageCount, 4u);
    EXPECT_EQ(fields.lineCount, 88u);
    EXPECT_EQ(header.substr(0, 126), device.documents[1].substr(0, 126));
    link.CloseExchange();

    EXPECT_EQ(link.OpenExchange(), 2);
    std::string file;
    ASSERT_TRUE(link.Document(1, &file)) << link.Failure();
    EXPECT_EQ(file, device.documents[1]);
    ASSERT_TRUE(link.Document(0, &file)) << link.Failure();
    EXPECT_EQ(file, device.documents[0]);
    link.CloseExchange();
    ASSERT_TRUE(device.WaitFor([&] { return device.Count(")") == 2; }));
    EXPECT_EQ(device.Requests(), (std::vector<std::string>{"!", "H1", ")", "!", "J1", "J0", ")"}));
}

TEST_F(NoteTakerLinkTest, SendsADocumentWhole) {
    Open();
    const std::string image = NoteTakerDocument("\x21\x22", 3, 22, 3);
    ASSERT_TRUE(link.Send(image)) << link.Failure();
    ASSERT_TRUE(device.WaitFor([&] { return device.Stored().size() == 1; }));
    EXPECT_EQ(device.Stored()[0], image);
    EXPECT_EQ(device.Count("C"), 66);
}

TEST_F(NoteTakerLinkTest, AReceiveThatBreaksGivesNoDocument) {
    struct Case {
        const char* what;
        ScriptedNoteTaker::Faults faults;
    } cases[] = {
        {"silent from line 30 on", {.silentAt = 30}},
        {"line broken at line 12", {.hangUpAt = 12}},
        {"line 40 arrives broken", {.corruptAt = 40}},
        {"the device aborts at line 5", {.abortAt = 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedNoteTaker fresh;
        ASSERT_TRUE(fresh.IsOpen());
        fresh.documents = device.documents;
        fresh.faults = c.faults;
        plat::SetComDevice(kPort, fresh.Path());
        fresh.Start();
        NoteTakerLink own(kQuick);
        ASSERT_TRUE(own.Open(kPort, 9600));
        ASSERT_EQ(own.OpenExchange(), 2);
        std::string file = "untouched";
        EXPECT_FALSE(own.Document(1, &file));
        EXPECT_EQ(file, "untouched");
        EXPECT_FALSE(own.Failure().empty());
        own.Close();
        fresh.Stop();
    }
}

TEST_F(NoteTakerLinkTest, NoiseBetweenFramesLosesNothing) {
    device.faults.noise = true;
    device.pieceSize = 3;
    Open();
    ASSERT_EQ(link.OpenExchange(), 2);
    std::string file;
    ASSERT_TRUE(link.Document(1, &file)) << link.Failure();
    EXPECT_EQ(file, device.documents[1]);
}

TEST_F(NoteTakerLinkTest, ASendThatBreaksIsToldToTheDevice) {
    const std::string image = NoteTakerDocument("\x21", 2, 10);
    struct Case {
        const char* what;
        ScriptedNoteTaker::Faults faults;
        bool abortSent;  // the computer sent 'D'
    } cases[] = {
        {"no room for the document", {.refuseDocument = true}, false},
        {"line 3 refused", {.refuseLine = 3}, true},
        {"the device gives up at line 7", {.abortAt = 7}, true},
        {"silent from line 4 on", {.silentAt = 4}, true},
        {"line broken at line 9", {.hangUpAt = 9}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedNoteTaker fresh;
        ASSERT_TRUE(fresh.IsOpen());
        fresh.faults = c.faults;
        plat::SetComDevice(kPort, fresh.Path());
        fresh.Start();
        NoteTakerLink own(kQuick);
        ASSERT_TRUE(own.Open(kPort, 9600));
        EXPECT_FALSE(own.Send(image));
        if (c.abortSent) {
            EXPECT_TRUE(fresh.WaitFor([&] { return fresh.Count("D") == 1; }));
        }
        EXPECT_TRUE(fresh.Stored().empty());
        own.Close();
        fresh.Stop();
    }
}

TEST_F(NoteTakerLinkTest, ASilentDeviceListsNothing) {
    device.faults.silentToOpen = true;
    Open();
    EXPECT_EQ(link.OpenExchange(), -1);
    EXPECT_FALSE(link.ExchangeOpen());
    NoteTakerLink nowhere(kQuick);
    EXPECT_FALSE(nowhere.Open(4000, 9600));
}

}  // namespace
