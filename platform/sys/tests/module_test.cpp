#include "platform/sys/module.h"

#include <gtest/gtest.h>

#include "platform/core/files.h"

namespace {

int FakeStatus() { return 7; }

TEST(ModuleTest, RealLibraryLoadsOnlyByAbsolutePath) {
    EXPECT_EQ(plat::LoadModule("sys_test_module.so"), nullptr);
    EXPECT_EQ(plat::LoadModule("./sys_test_module.so"), nullptr);
    plat::HMODULE m = plat::LoadModule(TEST_MODULE_PATH);
    ASSERT_NE(m, nullptr);
    auto fn = reinterpret_cast<int (*)()>(plat::GetModuleExport(m, "TestModuleAnswer"));
    ASSERT_NE(fn, nullptr);
    EXPECT_EQ(fn(), 42);
    EXPECT_EQ(plat::GetModuleExport(m, "Missing"), nullptr);
    EXPECT_EQ(plat::FindLoadedModule("SYS_TEST_MODULE.SO"), m);
    EXPECT_EQ(plat::ModulePath(m), TEST_MODULE_PATH);
    EXPECT_TRUE(plat::FreeModule(m));
    EXPECT_EQ(plat::FindLoadedModule("sys_test_module.so"), nullptr);
}

TEST(ModuleTest, FakeCountsReferencesAndMatchesFileNameCase) {
    const std::string path = plat::JoinPath(plat::SystemFolder(), "KTOSUSR.DLL");
    plat::RegisterFakeModule(path, {{"KtosStatus", reinterpret_cast<void*>(&FakeStatus)}});
    plat::HMODULE a = plat::LoadSystemModule("ktosusr.dll");
    ASSERT_NE(a, nullptr);
    plat::HMODULE b = plat::LoadModule(path);
    EXPECT_EQ(a, b);
    EXPECT_EQ(plat::FakeModuleLoads(path), 2);
    auto fn = reinterpret_cast<int (*)()>(plat::GetModuleExport(a, "KtosStatus"));
    ASSERT_NE(fn, nullptr);
    EXPECT_EQ(fn(), 7);
    EXPECT_TRUE(plat::FreeModule(a));
    EXPECT_NE(plat::FindLoadedModule("KTOSUSR.DLL"), nullptr);  // one reference left
    EXPECT_TRUE(plat::FreeModule(b));
    EXPECT_EQ(plat::FindLoadedModule("KTOSUSR.DLL"), nullptr);
    EXPECT_FALSE(plat::FreeModule(b));
    EXPECT_EQ(plat::FakeModuleFrees(path), 2);
    plat::UnregisterFakeModule(path);
    EXPECT_EQ(plat::LoadSystemModule("KTOSUSR.DLL"), nullptr);
}

TEST(ModuleTest, SystemLoadTakesBareFileNamesOnly) {
    const std::string path = plat::JoinPath(plat::SystemFolder(), "X.DLL");
    plat::RegisterFakeModule(path, {});
    for (const char* bad : {"", ".", "..", "../X.DLL", "sub/X.DLL", "..\\X.DLL", "/usr/lib/qor/system/X.DLL"}) {
        EXPECT_EQ(plat::LoadSystemModule(bad), nullptr) << bad;
    }
    plat::HMODULE m = plat::LoadSystemModule("X.DLL");
    EXPECT_NE(m, nullptr);
    plat::FreeModule(m);
    plat::UnregisterFakeModule(path);
}

}  // namespace
