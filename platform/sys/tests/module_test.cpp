#include "platform/sys/module.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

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

TEST(ModuleTest, LibraryOthersCouldHavePlantedIsRefusedWithAReason) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(plat::TempFolder()) / "planted";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path copy = folder / "sys_test_module.so";
    fs::copy_file(TEST_MODULE_PATH, copy);
    ASSERT_EQ(chmod(copy.c_str(), 0755), 0);

    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);  // anyone could have put it there
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(plat::LoadModule(copy.string()), nullptr);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(copy.string()), std::string::npos) << said;
    EXPECT_NE(said.find("can be changed by other users"), std::string::npos) << said;

    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    plat::HMODULE m = plat::LoadModule(copy.string());
    ASSERT_NE(m, nullptr);
    EXPECT_NE(plat::GetModuleExport(m, "TestModuleAnswer"), nullptr);
    EXPECT_TRUE(plat::FreeModule(m));
    fs::remove_all(folder);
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
