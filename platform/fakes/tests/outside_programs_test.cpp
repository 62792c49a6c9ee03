#include "platform/fakes/outside_programs.h"

#include <gtest/gtest.h>

#include "platform/sys/module.h"

namespace {

TEST(FakeKtosTest, AnswersAsScriptedAndRecordsSets) {
    fakes::FakeKtos ktos;
    ktos.items = {{30, 2}};
    plat::HMODULE lib = plat::LoadSystemModule("KTOSUSR.DLL");
    ASSERT_NE(lib, nullptr);
    auto status = reinterpret_cast<int (*)()>(plat::GetModuleExport(lib, "KtosStatus"));
    auto get = reinterpret_cast<int (*)(int, int, int)>(plat::GetModuleExport(lib, "KtosGetStatus"));
    auto set = reinterpret_cast<int (*)(int, int, int)>(plat::GetModuleExport(lib, "KtosSetStatus"));
    ASSERT_TRUE(status && get && set);
    EXPECT_EQ(status(), 1);
    ktos.running = false;
    EXPECT_EQ(status(), 0);
    EXPECT_EQ(get(30, 0, 0), 2);
    EXPECT_EQ(get(40, 0, 0), 0);
    set(40, 1, 0);
    EXPECT_EQ(get(40, 0, 0), 1);
    EXPECT_EQ(ktos.sets, (std::vector<std::pair<int, int>>{{40, 1}}));
    plat::FreeModule(lib);
}

TEST(FakeKtosTest, MissingExportsAndLibraryGone) {
    {
        fakes::FakeKtos ktos(fakes::KtosExports{true, false, true});
        plat::HMODULE lib = plat::LoadSystemModule("KTOSUSR.DLL");
        ASSERT_NE(lib, nullptr);
        EXPECT_EQ(plat::GetModuleExport(lib, "KtosGetStatus"), nullptr);
        plat::FreeModule(lib);
    }
    EXPECT_EQ(plat::LoadSystemModule("KTOSUSR.DLL"), nullptr);
}

TEST(FakeMakerProgramTest, MutexLivesWithTheProgram) {
    {
        auto ostrel = fakes::FakeMakerProgram::Ostrel();
        EXPECT_TRUE(plat::NamedMutexExists("Palvot for Windows"));
        EXPECT_EQ(ostrel.Caption(), "Ostrel");
        ostrel.Stop();
        EXPECT_FALSE(plat::NamedMutexExists("Palvot for Windows"));
    }
    {
        auto tammok = fakes::FakeMakerProgram::Tammok();
        EXPECT_TRUE(plat::NamedMutexExists("Pelmira Qor"));
    }
    EXPECT_FALSE(plat::NamedMutexExists("Pelmira Qor"));
}

}  // namespace
