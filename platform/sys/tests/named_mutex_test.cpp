#include "platform/sys/named_mutex.h"

#include <gtest/gtest.h>

namespace {

TEST(NamedMutexTest, NameExistsWhileSomeoneHoldsIt) {
    const std::string name = "Palvot for Windows";
    EXPECT_FALSE(plat::NamedMutexExists(name));
    plat::NamedMutex first;
    ASSERT_TRUE(first.Create(name));
    EXPECT_FALSE(first.AlreadyExisted());
    EXPECT_TRUE(plat::NamedMutexExists(name));
    EXPECT_FALSE(plat::NamedMutexExists("Palvot for windows"));  // names are exact

    plat::NamedMutex second;
    ASSERT_TRUE(second.Create(name));
    EXPECT_TRUE(second.AlreadyExisted());
    first.Close();
    EXPECT_TRUE(plat::NamedMutexExists(name));  // still held by the second
    plat::NamedMutex moved = std::move(second);
    EXPECT_TRUE(plat::NamedMutexExists(name));
    moved.Close();
    EXPECT_FALSE(plat::NamedMutexExists(name));
    EXPECT_FALSE(first.Create(""));
}

TEST(NamedMutexTest, ShiftJisNamesAreDistinct) {
    plat::NamedMutex a;
    ASSERT_TRUE(a.Create("表/..\\x"));  // any bytes make a safe lock name
    EXPECT_TRUE(plat::NamedMutexExists("表/..\\x"));
    EXPECT_FALSE(plat::NamedMutexExists("表"));
}

}  // namespace
