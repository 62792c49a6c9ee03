#include "platform/sys/clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace plat;

HGLOBAL TextBlock(const std::string& s) {
    HGLOBAL b = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, s.size() + 1);
    std::memcpy(GlobalLock(b), s.data(), s.size());
    GlobalUnlock(b);
    return b;
}

std::string ReadText(HGLOBAL b) { return static_cast<const char*>(GlobalLock(b)); }

std::u16string ReadUnicode(HGLOBAL b) { return static_cast<const char16_t*>(GlobalLock(b)); }

class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override { ResetClipboard(); }
    void TearDown() override { ResetClipboard(); }
    HWND a = reinterpret_cast<HWND>(0x100);
    HWND b = reinterpret_cast<HWND>(0x200);
};

TEST_F(ClipboardTest, TextAndUnicodeTextAreMadeFromEachOther) {
    ASSERT_TRUE(OpenClipboard(a));
    ASSERT_TRUE(EmptyClipboard());
    const std::string text = "点字 abc";  // Shift-JIS in the program
    ASSERT_NE(SetClipboardData(CF_TEXT, TextBlock(text)), nullptr);
    CloseClipboard();

    ASSERT_TRUE(OpenClipboard(b));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    HGLOBAL u = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(ReadUnicode(u), u"点字 abc");
    // Unicode text put in replaces the text; the text is made from it.
    EmptyClipboard();
    std::u16string w = u"墨字";
    HGLOBAL ub = GlobalAlloc(GMEM_ZEROINIT, (w.size() + 1) * 2);
    std::memcpy(GlobalLock(ub), w.data(), w.size() * 2);
    SetClipboardData(CF_UNICODETEXT, ub);
    HGLOBAL t = GetClipboardData(CF_TEXT);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(ReadText(t), "墨字");
    CloseClipboard();
}

TEST_F(ClipboardTest, OneOwnerAtATimeAndNothingWithoutOpening) {
    EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr);
    ASSERT_TRUE(OpenClipboard(a));
    EXPECT_FALSE(OpenClipboard(b));
    SetClipboardData(CF_TEXT, TextBlock("x"));
    CloseClipboard();
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);  // not open
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    ASSERT_TRUE(OpenClipboard(b));
    EmptyClipboard();
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
    CloseClipboard();
}

// A block without its terminating zero is read no further than its end.
TEST_F(ClipboardTest, UnterminatedTextStaysInsideItsBlock) {
    ASSERT_TRUE(OpenClipboard(a));
    HGLOBAL blk = GlobalAlloc(GMEM_MOVEABLE, 3);
    std::memcpy(GlobalLock(blk), "abc", 3);
    SetClipboardData(CF_TEXT, blk);
    HGLOBAL u = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(ReadUnicode(u), u"abc");
    CloseClipboard();
}

TEST_F(ClipboardTest, ALinkedDesktopClipboardIsTakenInAndGivenTheProgramsText) {
    std::optional<std::u16string> desktop;  // what the desktop offers once
    std::vector<std::u16string> pushed;
    SetClipboardLink({[&] {
                          std::optional<std::u16string> now = std::exchange(desktop, std::nullopt);
                          return now ? DesktopText{DesktopText::kText, *now} : DesktopText{};
                      },
                      [&](const std::u16string& t) { pushed.push_back(t); }});

    // The desktop's new text replaces what the clipboard held.
    ASSERT_TRUE(OpenClipboard(a));
    EmptyClipboard();
    SetClipboardData(CF_TEXT, TextBlock("old"));
    CloseClipboard();
    ASSERT_EQ(pushed, (std::vector<std::u16string>{u"old"}));
    desktop = u"私は";
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    ASSERT_TRUE(OpenClipboard(b));
    EXPECT_EQ(ReadUnicode(GetClipboardData(CF_UNICODETEXT)), u"私は");
    EXPECT_EQ(ReadText(GetClipboardData(CF_TEXT)), "私は");
    CloseClipboard();
    // Reading it hands nothing back; nothing new keeps what is there.
    EXPECT_EQ(pushed.size(), 1u);
    ASSERT_TRUE(OpenClipboard(b));
    EXPECT_EQ(ReadUnicode(GetClipboardData(CF_UNICODETEXT)), u"私は");
    CloseClipboard();
    SetClipboardLink({});
}

// The desktop's text could not be taken in, or it has none: the clipboard's
// earlier text is gone rather than pasted in its place, and why stays known
// until the clipboard gets something.
TEST_F(ClipboardTest, WhatTheDesktopCouldNotGiveLeavesNothingBehind) {
    DesktopText next;
    SetClipboardLink({[&] { return std::exchange(next, DesktopText{}); }, [](const std::u16string&) {}});
    struct Case {
        DesktopText::State state;
        DesktopText::State problem;
    } cases[] = {{DesktopText::kUnreadable, DesktopText::kUnreadable},
                 {DesktopText::kTooLarge, DesktopText::kTooLarge},
                 {DesktopText::kNoText, DesktopText::kUnchanged}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        next = {DesktopText::kText, u"前の文"};
        ASSERT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
        next = {c.state, {}};
        EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
        EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
        EXPECT_EQ(DesktopTextProblem(), c.problem);
        ASSERT_TRUE(OpenClipboard(a));
        EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
        EXPECT_EQ(DesktopTextProblem(), c.problem);  // nothing new meanwhile
        EmptyClipboard();
        SetClipboardData(CF_TEXT, TextBlock("new"));
        EXPECT_EQ(DesktopTextProblem(), DesktopText::kUnchanged);
        CloseClipboard();
    }
    SetClipboardLink({});
}

}  // namespace
