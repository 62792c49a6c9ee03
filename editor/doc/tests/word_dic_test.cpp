/*
 * Exercises CWordDic, a fixed-size dictionary file that keeps words and sentences in numbered
 * slots behind a table of offsets. The tests drive it through Create or Open, the setters and
 * Close, and compare what the getters return with the raw bytes on disk. Setters reach the disk at
 * once, while reads may come from a cache, so some tests change the file between calls to show
 * where an answer came from. Expected offsets are written as plain numbers, so a change of the
 * file layout fails here instead of moving along with the code under test.
 */
#include "editor/doc/word_dic.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/bytes.h"
#include "platform/core/files.h"

namespace {

using L = WordDicLayout;

// Gives each test a folder named after it and a dictionary that starts closed. The file helpers
// bypass dic_, so they see and change what is on disk, not what it has cached.
class WordDicTest : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = plat::JoinPath(plat::TempFolder(), std::string("word_dic_") + info->name());
        mkdir(dir_.c_str(), 0700);
        path_ = plat::JoinPath(dir_, "kq.dic");
        // A file left by an earlier run would let Open succeed where a test expects it to be
        // missing.
        unlink(path_.c_str());
    }

    // An unreadable file comes back as an empty string, which fails any comparison with a
    // full-size dictionary.
    std::string Bytes() const { return plat::ReadFile(path_).value_or(""); }
    // The file must hold at least (i + 1) * 4 bytes, as nothing is checked here. Words come first
    // in the table: word p,e has index p * 44 + e, sentence g,e has 264 + g * 44 + e.
    DWORD TableEntry(const std::string& file, int i) const {
        return plat::GetU32(reinterpret_cast<const BYTE*>(file.data()) + i * 4);
    }
    // Changes the file behind the dictionary's back.
    void Poke(std::size_t offset, std::string_view bytes) const {
        int fd = open(path_.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        // Writing in place keeps the file's length, which Open requires to be exact.
        ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)),
                  static_cast<ssize_t>(bytes.size()));
        close(fd);
    }
    void WriteRaw(const std::string& contents) const { ASSERT_TRUE(plat::ReplaceFileWith(path_, contents)); }

    std::string dir_;
    std::string path_;
    CWordDic dic_;
};

TEST_F(WordDicTest, NewFileIsAllZerosAndEveryEntryEmpty) {
    ASSERT_TRUE(dic_.Create(path_));
    EXPECT_EQ(dic_.GetState(), CWordDic::kOpen);
    // The size is 352 table entries of 4 bytes (1408), 264 words of 64 bytes (16896) and 88
    // sentences of 1024 bytes (90112).
    EXPECT_EQ(Bytes(), std::string(108416, '\0'));
    for (int page = 0; page < 6; ++page)
        for (int entry = 0; entry < 44; ++entry) {
            EXPECT_STREQ(dic_.GetWord(page, entry), "");
            EXPECT_EQ(dic_.GetWordOffset(page, entry), 0u);
        }
    for (int group = 0; group < 2; ++group)
        for (int entry = 0; entry < 44; ++entry) EXPECT_STREQ(dic_.GetSentence(group, entry), "");
}

TEST_F(WordDicTest, WordGoesToItsFixedSlotWithItsTableEntry) {
    ASSERT_TRUE(dic_.Create(path_));
    ASSERT_TRUE(dic_.SetWord(5, 43, "\x91\x92\x93"));
    EXPECT_EQ(dic_.GetState(), CWordDic::kChanged);
    // Index 5 * 44 + 43 = 263, so the slot is at 1408 + 263 * 64 = 18240, the last one before the
    // sentences start at 18304.
    EXPECT_EQ(dic_.GetWordOffset(5, 43), 18240u);
    // Already on disk before the close: slot and table entry together.
    std::string file = Bytes();
    EXPECT_EQ(file.substr(18240, 4), std::string("\x91\x92\x93\0", 4));
    EXPECT_EQ(TableEntry(file, 263), 18240u);
    for (int i = 0; i < 263; ++i) ASSERT_EQ(TableEntry(file, i), 0u) << i;
    dic_.Close();
    EXPECT_EQ(dic_.GetState(), CWordDic::kClosed);
    EXPECT_EQ(Bytes().size(), 108416u);
    EXPECT_EQ(TableEntry(Bytes(), 263), 18240u);
}

TEST_F(WordDicTest, SentenceIsSpreadOverEvenOffsets) {
    ASSERT_TRUE(dic_.Create(path_));
    ASSERT_TRUE(dic_.SetSentence(1, 0, "ab"));
    const std::size_t slot = 18304 + 44 * 1024;
    EXPECT_EQ(dic_.GetSentenceOffset(1, 0), slot);
    std::string file = Bytes();
    // Each character takes two bytes, the second being zero, and a zero pair ends the sentence.
    EXPECT_EQ(file.substr(slot, 6), std::string("a\0b\0\0\0", 6));
    EXPECT_EQ(TableEntry(file, 308), slot);
    dic_.Close();
    ASSERT_TRUE(dic_.Open(path_));
    EXPECT_STREQ(dic_.GetSentence(1, 0), "ab");
}

TEST_F(WordDicTest, EntriesSurviveCloseAndReopen) {
    // With no zero in the slot, the reader has to end the string itself after 64 bytes.
    const std::string word64(64, '\xE5');          // fills the slot, no zero after it
    const std::string sentence511(511, '\x81');    // the longest sentence
    ASSERT_TRUE(dic_.Create(path_));
    ASSERT_TRUE(dic_.SetWord(0, 0, "\xB1\xB2"));
    ASSERT_TRUE(dic_.SetWord(2, 17, word64));
    ASSERT_TRUE(dic_.SetWord(3, 1, word64 + "extra"));  // keeps its first 64 bytes
    ASSERT_TRUE(dic_.SetSentence(0, 43, sentence511));
    ASSERT_TRUE(dic_.SetWord(0, 0, "\xB3"));  // replaces the longer word entirely
    dic_.Close();

    CWordDic again;
    ASSERT_TRUE(again.Open(path_));
    EXPECT_STREQ(again.GetWord(0, 0), "\xB3");
    EXPECT_EQ(std::string(again.GetWord(2, 17)), word64);
    EXPECT_EQ(std::string(again.GetWord(3, 1)), word64);
    EXPECT_EQ(std::string(again.GetSentence(0, 43)), sentence511);
    EXPECT_STREQ(again.GetWord(0, 1), "");
}

TEST_F(WordDicTest, RegisteredEntriesSurviveACrashBeforeClose) {
    ASSERT_TRUE(dic_.Create(path_));
    ASSERT_TRUE(dic_.SetWord(1, 2, "word"));
    ASSERT_TRUE(dic_.SetSentence(0, 5, "sentence"));
    // A second reader sees the file as a crash would leave it.
    CWordDic reader;
    ASSERT_TRUE(reader.Open(path_));
    EXPECT_STREQ(reader.GetWord(1, 2), "word");
    EXPECT_STREQ(reader.GetSentence(0, 5), "sentence");
}

TEST_F(WordDicTest, OutOfRangeSlotsAreRefusedAndReadEmpty) {
    ASSERT_TRUE(dic_.Create(path_));
    // Without a check on each number, some of these would land on another entry: word 0,44 has the
    // same index as word 1,0, and word 6,0 has index 264, the first sentence's.
    const struct {
        int page, entry;
    } bad[] = {{6, 0}, {-1, 0}, {0, 44}, {0, -1}, {100, 100}};
    for (auto b : bad) {
        SCOPED_TRACE(testing::Message() << b.page << "," << b.entry);
        EXPECT_FALSE(dic_.SetWord(b.page, b.entry, "x"));
        EXPECT_STREQ(dic_.GetWord(b.page, b.entry), "");
        EXPECT_EQ(dic_.GetWordOffset(b.page, b.entry), 0u);
    }
    for (auto b : {std::pair{2, 0}, std::pair{-1, 0}, std::pair{0, 44}}) {
        EXPECT_FALSE(dic_.SetSentence(b.first, b.second, "x"));
        EXPECT_STREQ(dic_.GetSentence(b.first, b.second), "");
        EXPECT_EQ(dic_.GetSentenceOffset(b.first, b.second), 0u);
    }
    // 512 characters at two bytes each fill all 1024 bytes. Unlike an overlong word, which is cut
    // to 64 bytes, the sentence is refused whole.
    EXPECT_FALSE(dic_.SetSentence(0, 0, std::string(512, 'a')));  // no room for its end
    // A refused write must not mark the dictionary as changed either.
    EXPECT_EQ(dic_.GetState(), CWordDic::kOpen);
    EXPECT_EQ(Bytes(), std::string(108416, '\0'));
    EXPECT_FALSE(CWordDic::IsValidEntry(44));
    EXPECT_TRUE(CWordDic::IsValidEntry(43));
}

TEST_F(WordDicTest, InvalidReadDoesNotSpoilTheCache) {
    ASSERT_TRUE(dic_.Create(path_));
    ASSERT_TRUE(dic_.SetWord(0, 3, "kept"));
    ASSERT_TRUE(dic_.SetSentence(1, 3, "kept too"));
    EXPECT_STREQ(dic_.GetWord(0, 3), "kept");
    // The refused read returns an empty string but must not overwrite or relabel the cached entry,
    // or the next read of 0,3 would come back empty.
    EXPECT_STREQ(dic_.GetWord(6, 3), "");
    EXPECT_STREQ(dic_.GetWord(0, 3), "kept");
    EXPECT_STREQ(dic_.GetSentence(1, 3), "kept too");
    EXPECT_STREQ(dic_.GetSentence(2, 3), "");
    EXPECT_STREQ(dic_.GetSentence(1, 3), "kept too");
}

TEST_F(WordDicTest, SameSlotTwiceReadsTheFileOnce) {
    ASSERT_TRUE(dic_.Create(path_));
    ASSERT_TRUE(dic_.SetWord(0, 0, "old"));
    ASSERT_TRUE(dic_.SetWord(0, 1, "other"));
    EXPECT_STREQ(dic_.GetWord(0, 0), "old");
    Poke(1408, std::string("new", 3));
    EXPECT_STREQ(dic_.GetWord(0, 0), "old");  // cached
    // Reading a different word displaces the cached one, which is what forces the next read of 0,0
    // back to the disk.
    EXPECT_STREQ(dic_.GetWord(0, 1), "other");
    EXPECT_STREQ(dic_.GetWord(0, 0), "new");  // read again
}

TEST_F(WordDicTest, CloseAfterOnlyReadsLeavesTheTable) {
    ASSERT_TRUE(dic_.Create(path_));
    ASSERT_TRUE(dic_.SetWord(0, 0, "w"));
    dic_.Close();
    ASSERT_TRUE(dic_.Open(path_));
    EXPECT_STREQ(dic_.GetWord(0, 0), "w");
    Poke(0, std::string(4, '\0'));  // a table write at close would restore it
    dic_.Close();
    EXPECT_EQ(TableEntry(Bytes(), 0), 0u);
}

TEST_F(WordDicTest, OpenRefusesAnythingButADictionary) {
    ASSERT_FALSE(dic_.Open(path_)) << "missing file";
    EXPECT_FALSE(dic_.Open(dir_)) << "folder";
    // An empty file, a table without slots, and one byte too few or too many: only the exact size
    // is accepted.
    for (std::size_t size : {std::size_t{0}, std::size_t{1408}, std::size_t{108415}, std::size_t{108417}}) {
        WriteRaw(std::string(size, '\0'));
        EXPECT_FALSE(dic_.Open(path_)) << size;
        EXPECT_EQ(dic_.GetState(), CWordDic::kClosed);
        EXPECT_FALSE(dic_.SetWord(0, 0, "x"));
        EXPECT_EQ(Bytes().size(), size);  // a refused file is left alone
    }
    EXPECT_FALSE(dic_.Create(plat::JoinPath(dir_, "no/such/folder/kq.dic")));
    EXPECT_EQ(dic_.GetState(), CWordDic::kClosed);
}

TEST_F(WordDicTest, DamagedContentsStayInsideTheirSlots) {
    std::string file(108416, '\0');
    BYTE* p = reinterpret_cast<BYTE*>(file.data());
    // Slot positions are computed from page and entry, so the bad offsets stored here must not
    // steer any read. Word 0,1 is still found at 1408 + 64 = 1472 although its table entry says
    // 17.
    plat::PutU32(p + 0 * 4, 0xFFFFFFF0u);  // offset past the end
    plat::PutU32(p + 1 * 4, 17);           // offset into the table
    plat::PutU32(p + 2 * 4, 1408);         // another slot's offset
    std::memset(p + 1408, 'A', 64);        // word 0,0: 64 bytes, no zero
    std::memset(p + 1408 + 64, 'B', 64);
    std::memset(p + 1408 + 128, 'C', 3);
    plat::PutU32(p + 264 * 4, 1);
    std::memset(p + 18304, 'S', 1024);     // sentence 0,0: no zero anywhere
    WriteRaw(file);

    ASSERT_TRUE(dic_.Open(path_));
    EXPECT_EQ(dic_.GetWordOffset(0, 0), 1408u);
    EXPECT_EQ(dic_.GetWordOffset(0, 1), 1472u);
    EXPECT_EQ(std::string(dic_.GetWord(0, 0)), std::string(64, 'A'));
    EXPECT_EQ(std::string(dic_.GetWord(0, 1)), std::string(64, 'B'));
    EXPECT_STREQ(dic_.GetWord(0, 2), "CCC");
    // Reading stops at the slot's 512 characters, one more than SetSentence accepts, since a
    // damaged slot may lack the closing zero pair.
    EXPECT_EQ(std::string(dic_.GetSentence(0, 0)), std::string(512, 'S'));
    // Writing over a damaged slot repairs it.
    ASSERT_TRUE(dic_.SetSentence(0, 0, "ok"));
    dic_.Close();
    ASSERT_TRUE(dic_.Open(path_));
    EXPECT_STREQ(dic_.GetSentence(0, 0), "ok");
}

TEST_F(WordDicTest, ClosedDictionaryReadsEmptyAndRefusesWrites) {
    EXPECT_FALSE(dic_.SetWord(0, 0, "x"));
    EXPECT_FALSE(dic_.SetSentence(0, 0, "x"));
    EXPECT_STREQ(dic_.GetWord(0, 0), "");
    ASSERT_TRUE(dic_.Create(path_));
    ASSERT_TRUE(dic_.SetWord(0, 0, "w"));
    EXPECT_STREQ(dic_.GetWord(0, 0), "w");
    dic_.Close();
    EXPECT_STREQ(dic_.GetWord(0, 0), "");  // the cache went with the file
    EXPECT_EQ(dic_.GetWordOffset(0, 0), 0u);
    dic_.Reset();
    EXPECT_EQ(dic_.GetState(), CWordDic::kClosed);
}

TEST_F(WordDicTest, OpeningAnotherFileClosesTheFirstWithItsTable) {
    std::string second = plat::JoinPath(dir_, "second.dic");
    ASSERT_TRUE(dic_.Create(path_));
    ASSERT_TRUE(dic_.SetWord(4, 4, "first"));
    // Create on an open dictionary has to finish with the first file and drop its cached entries
    // before the new one is used.
    ASSERT_TRUE(dic_.Create(second));
    EXPECT_STREQ(dic_.GetWord(4, 4), "");
    ASSERT_TRUE(dic_.Open(path_));
    EXPECT_STREQ(dic_.GetWord(4, 4), "first");
    // Create replaces a file that is not a dictionary.
    WriteRaw("not a dictionary");
    dic_.Close();
    ASSERT_TRUE(dic_.Create(path_));
    EXPECT_EQ(Bytes(), std::string(108416, '\0'));
    // SetUp removes just kq.dic, so this file would otherwise stay for the next run.
    unlink(second.c_str());
}

}  // namespace
