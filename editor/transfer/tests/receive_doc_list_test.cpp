// The received-document list: titles read as full-width kana, entries that
// never outgrow their 128-byte texts, the stored form, and the list
// dialog's rules.
#include "editor/transfer/receive_doc_list.h"

#include <gtest/gtest.h>

#include "editor/doc/device_cell.h"
#include "editor/transfer/tests/transfer_run_fixture.h"

namespace {

TEST(ToFullWidth, HalfWidthKanaAndMarksBecomeFullWidth) {
    struct Case {
        const char* half;
        const char* full;
    } cases[] = {
        {"ｱｲｳ", "アイウ"},        {"ｶﾞｷﾞﾄﾞ", "ガギド"},
        {"ﾊﾟﾋﾟﾎﾟﾊﾞ", "パピポバ"}, {"ｳﾞ", "ヴ"},
        {"ｱﾞ", "ア゛"},  // a mark that joins nothing stays a mark
        {"ﾅﾟ", "ナ゜"},           {"｡｢｣､･ｰ", "。「」、・ー"},
        {"a b", "a　b"},          {"漢ｱ", "漢ア"},  // two-byte characters pass unchanged
    };
    for (const Case& c : cases) EXPECT_EQ(ToFullWidth(c.half), c.full) << c.half;
}

TEST(ReceiveDocEntry, TitlesAndNumbers) {
    FakeConverter converter;
    const ReceiveDocEntry e =
        MakeReceiveEntry(std::string("\x10\x80\x77", 3), 3, 22, 32, converter);
    EXPECT_STREQ(e.list, "ア　ア 3頁 22行 32マス");
    EXPECT_EQ(std::string(e.title), std::string("\x81\x20\xFF"));
    EXPECT_STREQ(e.display, "\x81\x20\xFF 3ﾍﾟｰｼﾞ  22ｷﾞｮｰ  32ﾏｽ");
    EXPECT_EQ(converter.sessions, 1);
    // A title of blanks lists as full-width blanks.
    EXPECT_STREQ(MakeReceiveEntry("\x80\x80", 1, 1, 1, converter).list, "　　 1頁 1行 1マス");
}

TEST(ReceiveDocEntry, ALongTitleNeverOverrunsItsText) {
    // 64 cells read as 64 kana: 128 bytes full-width before the numbers.
    FakeConverter converter;
    const std::string title(64, '\x11');
    const ReceiveDocEntry e = MakeReceiveEntry(title, 65535, 65535, 4294967295u, converter);
    const std::string list = e.list;
    const std::string tail = " 65535頁 65535行 4294967295マス";
    ASSERT_LE(list.size(), 127u);
    EXPECT_EQ(list.substr(list.size() - tail.size()), tail);
    // Cut at a character: the title before the numbers is whole "ア"s.
    const std::string title_part = list.substr(0, list.size() - tail.size());
    EXPECT_EQ(title_part.size() % 2, 0u);
    for (std::size_t i = 0; i < title_part.size(); i += 2) EXPECT_EQ(title_part.substr(i, 2), "ア");
    const std::string display = e.display;
    EXPECT_LE(display.size(), 127u);
    EXPECT_EQ(display.substr(display.size() - 12),
              "4294967295"
              "ﾏｽ");
    EXPECT_EQ(e.list[127], '\0');
    EXPECT_EQ(e.display[127], '\0');
}

TEST(CReceiveDocList, StoredFormRoundTripsAndRefusesOtherBytes) {
    FakeConverter converter;
    CReceiveDocList list;
    list.Add(MakeReceiveEntry("\x10", 1, 2, 3, converter));
    list.Add(MakeReceiveEntry("\x20\x30", 4, 5, 6, converter));
    const std::string stored = list.Serialize();
    ASSERT_EQ(stored.size(), 4 + 2 * 384u);
    EXPECT_EQ(stored.substr(0, 4), std::string("\x02\0\0\0", 4));
    CReceiveDocList back;
    ASSERT_TRUE(back.Deserialize(stored));
    ASSERT_EQ(back.Count(), 2u);
    EXPECT_STREQ(back.At(1).display, list.At(1).display);
    for (const std::string& bad : {std::string("\x02\0\0", 3), stored.substr(0, stored.size() - 1),
                                   std::string("\x05\0\0\0", 4) + stored.substr(4)}) {
        EXPECT_FALSE(back.Deserialize(bad));
        EXPECT_EQ(back.Count(), 2u);
    }
}

TEST(ReceiveListDialog, FocusSpaceOkAndRouting) {
    FakeConverter converter;
    CReceiveDocList list;
    list.Add(MakeReceiveEntry("\x10\x20", 1, 2, 3, converter));
    ReceiveListTexts t = ReceiveListFocusTexts(list, ReceiveListFocus::kList, 0, true);
    EXPECT_EQ(t.spoken, "ｼﾞｭｼﾝ ﾌﾞﾝｼｮ ｲﾁﾗﾝ  l  ");
    EXPECT_EQ(t.cells, list.At(0).title);
    EXPECT_EQ(t.display, list.At(0).display);
    EXPECT_EQ(ReceiveListFocusTexts(list, ReceiveListFocus::kList, -1, false).display, "ｾﾝﾀｸ ﾅｼ");
    EXPECT_EQ(ReceiveListFocusTexts(list, ReceiveListFocus::kList, 4, false).spoken, "ﾌﾒｲ");
    EXPECT_EQ(ReceiveListFocusTexts(list, ReceiveListFocus::kOk, 0, false).display, "ｵｰｹｰ");
    EXPECT_EQ(ReceiveListFocusTexts(list, ReceiveListFocus::kCancel, 0, false).spoken, "ｷｬﾝｾﾙ");

    bool beep = false;
    EXPECT_EQ(ReceiveListSpace(0, 1, &beep), 0);  // one entry: Space beeps
    EXPECT_TRUE(beep);
    EXPECT_EQ(ReceiveListSpace(0, 3, &beep), 1);
    EXPECT_FALSE(beep);

    EXPECT_FALSE(ReceiveListCheckOk(0, false, false));
    std::optional<TransferBox> box = ReceiveListCheckOk(-1, false, false);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, "受信する文書を選択してください。");
    EXPECT_EQ(box->spoken, "ｼﾞｭｼﾝ ｽﾙ ﾌﾞﾝｼｮｦ ｾﾝﾀｸ ｼﾃ ｸﾀﾞｻｲ");
    EXPECT_EQ(ReceiveListCheckOk(-1, true, true)->spoken, "");

    std::string display;
    int cursor = -1;
    ASSERT_TRUE(ReceiveListRouting(list, 0, 3, &display, &cursor));
    EXPECT_EQ(display, std::string("ｼﾞｭｼﾝ ﾌﾞﾝｼｮ ｲﾁﾗﾝ  l  ") + list.At(0).display);
    EXPECT_EQ(cursor, 3);
    EXPECT_FALSE(ReceiveListRouting(list, 0, 200, &display, &cursor));
}

}  // namespace
