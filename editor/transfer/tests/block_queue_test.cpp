#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "editor/transfer/block_queue.h"

namespace {

std::string PopString(CBlockQueue& q) {
    BYTE buf[64];
    DWORD len = 999;
    if (!q.Pop(buf, sizeof buf, &len)) return "<none>";
    return std::string(reinterpret_cast<char*>(buf), len);
}

BOOL PushString(CBlockQueue& q, const std::string& s) {
    return q.Push(reinterpret_cast<const BYTE*>(s.data()), static_cast<DWORD>(s.size()));
}

TEST(BlockQueue, BlocksLeaveInOrderAsCopies) {
    CBlockQueue q;
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_EQ(q.HeadSize(), 0u);
    std::string first = "first";
    ASSERT_TRUE(PushString(q, first));
    ASSERT_TRUE(PushString(q, ""));
    ASSERT_TRUE(PushString(q, std::string("a\0b", 3)));
    first[0] = 'X';  // the queue holds its own copy
    EXPECT_FALSE(q.IsEmpty());
    EXPECT_EQ(q.HeadSize(), 5u);
    EXPECT_EQ(PopString(q), "first");
    EXPECT_EQ(q.HeadSize(), 0u);
    EXPECT_EQ(PopString(q), "");
    EXPECT_EQ(PopString(q), std::string("a\0b", 3));
    EXPECT_EQ(PopString(q), "<none>");
    EXPECT_TRUE(q.IsEmpty());
    // The tail is right again after the queue ran empty.
    ASSERT_TRUE(PushString(q, "again"));
    EXPECT_EQ(PopString(q), "again");
}

TEST(BlockQueue, PopLeavesABlockTooLargeForTheBuffer) {
    CBlockQueue q;
    ASSERT_TRUE(PushString(q, "0123456789"));
    BYTE small[4] = {};
    DWORD len = 0;
    EXPECT_FALSE(q.Pop(small, sizeof small, &len));
    EXPECT_EQ(q.HeadSize(), 10u);
    std::vector<BYTE> block;
    ASSERT_TRUE(q.TakeHead(&block));
    EXPECT_EQ(std::string(block.begin(), block.end()), "0123456789");
    EXPECT_FALSE(q.TakeHead(&block));
}

TEST(BlockQueue, ClearedQueueTakesNothing) {
    CBlockQueue q;
    ASSERT_TRUE(PushString(q, "a"));
    ASSERT_TRUE(PushString(q, "b"));
    q.Clear();
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_EQ(q.HeadSize(), 0u);
    EXPECT_FALSE(PushString(q, "c"));
    EXPECT_EQ(PopString(q), "<none>");
    q.Clear();  // twice is harmless
}

TEST(BlockQueue, ProducerAndConsumerThreadsKeepOrder) {
    CBlockQueue q;
    constexpr int kBlocks = 2000;
    std::thread producer([&] {
        for (int i = 0; i < kBlocks; ++i) {
            std::string s = std::to_string(i);
            ASSERT_TRUE(PushString(q, s));
        }
    });
    std::vector<int> seen;
    while (static_cast<int>(seen.size()) < kBlocks) {
        std::vector<BYTE> block;
        if (q.TakeHead(&block))
            seen.push_back(std::stoi(std::string(block.begin(), block.end())));
        else
            std::this_thread::yield();
    }
    producer.join();
    for (int i = 0; i < kBlocks; ++i) ASSERT_EQ(seen[i], i);
    EXPECT_TRUE(q.IsEmpty());
}

}  // namespace
