#include "platform/sys/global_memory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(GlobalMemory, BlocksKnowTheirSizeAndStartZeroed) {
    plat::HGLOBAL block = plat::GlobalAlloc(plat::GMEM_MOVEABLE, 5);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(plat::GlobalSize(block), 5u);
    auto* bytes = static_cast<BYTE*>(plat::GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::memcmp(bytes, "\0\0\0\0\0", 5), 0);
    std::memcpy(bytes, "abcde", 5);
    EXPECT_EQ(plat::GlobalUnlock(block), 1);
    EXPECT_EQ(std::memcmp(plat::GlobalLock(block), "abcde", 5), 0);
    EXPECT_EQ(plat::GlobalFree(block), nullptr);
}

TEST(GlobalMemory, NullAndEmptyBlocksHaveNoBytes) {
    EXPECT_EQ(plat::GlobalSize(nullptr), 0u);
    EXPECT_EQ(plat::GlobalLock(nullptr), nullptr);
    EXPECT_EQ(plat::GlobalUnlock(nullptr), 0);
    EXPECT_EQ(plat::GlobalFree(nullptr), nullptr);
    plat::HGLOBAL empty = plat::GlobalAlloc(0, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(plat::GlobalSize(empty), 0u);
    EXPECT_EQ(plat::GlobalLock(empty), nullptr);
    plat::GlobalFree(empty);
}

}  // namespace
