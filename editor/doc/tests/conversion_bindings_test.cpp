// The bindings of the three conversion libraries: finding the file, binding
// the exports, errors of their own and forwarding, with the real Fensil
// module and small stand-ins for the other two.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "editor/doc/library_file.h"
#include "editor/doc/win_durvin_dll.h"
#include "editor/doc/win_fensil_dll.h"
#include "editor/doc/win_ravkel_dll.h"
#include "libs/fensil/tests/fixtures.h"
#include "platform/core/files.h"

namespace {

// Each test gets empty shared and program folders of its own.
class BindingTest : public ::testing::Test {
protected:
    // The variable is set before the shared folder's path is asked for, so every test looks in its
    // own fresh folder. mkdir makes one level at a time, which is why the qor folder comes before
    // the shared one.
    void SetUp() override {
        // Tests run side by side: each takes a data folder of its own.
        const char* home = std::getenv("XDG_DATA_HOME");
        // getenv gives null for an unset variable and std::string cannot be built from null, so
        // that case is kept as an empty string. The copy is taken before setenv, which may
        // invalidate the pointer.
        savedHome = home ? home : "";
        ::setenv("XDG_DATA_HOME", fensil_test::FreshFolder("data").c_str(), 1);
        shared = doc::SharedDictionaryFolder();
        ::mkdir(plat::JoinPath(plat::DataFolder(), "qor").c_str(), 0700);
        ::mkdir(shared.c_str(), 0700);
        program = fensil_test::FreshFolder("program");
        plat::SetProgramFolder(program);
    }
    void TearDown() override {
        plat::SetProgramFolder("");
        ::setenv("XDG_DATA_HOME", savedHome.c_str(), 1);
        // These are the names the tests put into the shared folder, both spellings of fensil.so
        // included because file names may differ by case alone. A name that was not placed makes
        // remove fail, which is ignored.
        for (const char* name : {"fensil.so", "FENSIL.SO", "Durvin.so", "ravkel.so", "tf.dat", "bzen.dat"}) {
            std::remove(plat::JoinPath(shared, name).c_str());
        }
    }
    void Place(const char* from, const std::string& folder, const char* name) {
        // A failed copy ends this helper but not the test that called it, so a load failure
        // further down may have its cause here.
        ASSERT_TRUE(fensil_test::CopyFile(from, plat::JoinPath(folder, name)));
    }

    std::string shared, program, savedHome;
};

TEST_F(BindingTest, FensilMissingEverywhere) {
    CWinFensilDll dll;
    // Before any load the last error is -1, so a binding that was not yet asked to load can be
    // told from one that failed.
    EXPECT_EQ(dll.GetLastError(), -1);
    EXPECT_FALSE(dll.LoadAndInit());
    EXPECT_EQ(dll.GetLastError(), kFensilDllNotLoaded);
    const char* text = "Fensil.DLLの読み込みに失敗しました";
    // A null buffer asks for the size in bytes, terminator included: 10 ASCII letters and 12
    // characters of three UTF-8 bytes give 46, plus 1 makes 47. With a buffer the call returns 1
    // and fills in the text.
    EXPECT_EQ(dll.GetErrorMessage(64, nullptr, 0), static_cast<int>(std::strlen(text) + 1));
    char out[64];
    ASSERT_EQ(dll.GetErrorMessage(64, out, sizeof out), 1);
    EXPECT_STREQ(out, text);
    EXPECT_EQ(dll.GetMaxCol(), -1);
    // A call into nothing reports the failure, never success (0).
    EXPECT_EQ(dll.GetBrailleBuffer(out, sizeof out, 0), kFensilDllNotLoaded);
    // The arguments are null, so the binding must notice the missing library before it touches
    // them.
    EXPECT_EQ(dll.KanaToBraille(nullptr, nullptr, 0, nullptr), kFensilDllNotLoaded);
    EXPECT_EQ(dll.GetLastError(), kFensilDllNotLoaded);
    std::string folder;
    EXPECT_FALSE(dll.GetModuleFolder(folder));
}

TEST_F(BindingTest, FensilFromTheSharedFolderConverts) {
    // The tables have to lie beside the module: without them the library's init fails, as the
    // fallback test below shows.
    fensil_test::WriteTables(shared);
    Place(FENSIL_MODULE, shared, "FENSIL.SO");  // found without regard to case
    CWinFensilDll dll;
    ASSERT_TRUE(dll.LoadAndInit()) << dll.GetLastError();
    EXPECT_EQ(dll.GetLastError(), 0);
    std::string folder;
    ASSERT_TRUE(dll.GetModuleFolder(folder));
    EXPECT_EQ(folder, shared);
    EXPECT_EQ(dll.GetMaxCol(), 64);
    EXPECT_EQ(dll.GetMaxLine(), 64);
    BrailleSettings settings;
    settings.nLineCells = 32;
    // Replacing three units by three keeps the length at 4096, so the two kana and the line feed
    // are followed by zeros that end the text.
    std::u16string kana(4096, u'\0');
    kana.replace(0, 3, u"ｱｲ\n");
    int lines = 0;
    ASSERT_EQ(dll.KanaToBraille(kana.data(), &settings, sizeof settings, &lines), 0);
    ASSERT_EQ(lines, 1);
    char out[64];
    ASSERT_EQ(dll.GetBrailleBuffer(out, sizeof out, -2), 0);
    // The two kana become 0x81 and 0x83, and the line feed comes back as 0x0D.
    EXPECT_EQ(std::string(out), "\x81\x83\x0D");
}

TEST_F(BindingTest, FensilInAFolderOthersCanWriteIsNotLoaded) {
    fensil_test::WriteTables(shared);
    Place(FENSIL_MODULE, shared, "fensil.so");
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);  // as a folder in the shared temporary folder
    CWinFensilDll dll;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(dll.LoadAndInit());
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(dll.GetLastError(), kFensilDllNotLoaded);
    EXPECT_NE(said.find(plat::JoinPath(shared, "fensil.so")), std::string::npos) << said;
    EXPECT_NE(said.find("can be changed by other users"), std::string::npos) << said;
    ASSERT_EQ(::chmod(shared.c_str(), 0700), 0);
    // The same object loads once the folder is private again, which shows that the folder's mode
    // was the sole obstacle and that a refused load can be repeated.
    EXPECT_TRUE(dll.LoadAndInit()) << dll.GetLastError();
}

TEST_F(BindingTest, FensilFallsBackToTheProgramFolderAndReloads) {
    Place(FENSIL_MODULE, program, "Fensil.so");
    CWinFensilDll dll;
    EXPECT_FALSE(dll.LoadAndInit()) << "no tables beside it";
    // Code 2 comes from the library and is passed on unchanged, unlike the binding's own codes for
    // a missing file or export.
    EXPECT_EQ(dll.GetLastError(), 2) << "the library's own init error";
    std::string folder;
    ASSERT_TRUE(dll.GetModuleFolder(folder)) << "a failed init leaves the library loaded";
    EXPECT_EQ(folder, program);
    char out[128];
    ASSERT_EQ(dll.GetErrorMessage(2, out, sizeof out), 1);
    EXPECT_STREQ(out, "TF.DATの読み込みに失敗しました");

    // The copy in the program folder is still there, so the second load also shows that the shared
    // folder is preferred when both hold the module.
    fensil_test::WriteTables(shared);
    Place(FENSIL_MODULE, shared, "fensil.so");
    ASSERT_TRUE(dll.LoadAndInit()) << "loading again frees the first library";
    ASSERT_TRUE(dll.GetModuleFolder(folder));
    EXPECT_EQ(folder, shared);
}

TEST_F(BindingTest, FensilWithoutItsExports) {
    Place(FAKE_RAVKEL, shared, "fensil.so");
    CWinFensilDll dll;
    EXPECT_FALSE(dll.Load());
    EXPECT_EQ(dll.GetLastError(), kFensilDllNoExport);
    std::string folder;
    EXPECT_FALSE(dll.GetModuleFolder(folder)) << "freed again";
}

TEST_F(BindingTest, DurvinOnlyFromTheSharedFolder) {
    // Fensil would be found here; Durvin is not looked for in the program folder.
    Place(FAKE_DURVIN, program, "Durvin.so");
    CWinDurvinDll dll;
    EXPECT_FALSE(dll.LoadAndInit());
    EXPECT_EQ(dll.GetLastError(), kDurvinDllNotLoaded);
    const char* text = "Durvin.DLLの読み込みに失敗しました";
    EXPECT_EQ(dll.GetErrorMessage(512, nullptr, 0), static_cast<int>(std::strlen(text) + 1));
    char out[16];
    BrailleSettings settings;
    // 512 is the code whose text was fetched above, so a failed conversion's result can go
    // straight to GetErrorMessage.
    EXPECT_EQ(dll.TavToKana(reinterpret_cast<const unsigned char*>("\x81"), out, &settings), 512);
    EXPECT_EQ(dll.GetRavkelInfo(&settings), -1);
}

TEST_F(BindingTest, DurvinForwardsAndCarriesTheEnglishState) {
    Place(FAKE_DURVIN, shared, "Durvin.so");
    ::mkdir(plat::JoinPath(plat::DataFolder(), "log").c_str(), 0700);
    CWinDurvinDll dll;
    ASSERT_TRUE(dll.LoadAndInit());
    char out[16];
    BrailleSettings settings;
    EXPECT_EQ(dll.TavToKana(reinterpret_cast<const unsigned char*>("\x81"), out, &settings), 0);
    EXPECT_STREQ(out, "A");
    EXPECT_EQ(dll.KanaToKanji("ｶﾅ", out, &settings), 0);
    EXPECT_STREQ(out, "ｶﾅ");
    EXPECT_EQ(dll.GetRavkelInfo(&settings), 0);
    EXPECT_EQ(settings.nEnglishMode, 5);
    EXPECT_EQ(settings.nStartLanguage, 1);
    EXPECT_EQ(dll.GetErrorMessage(7, nullptr, 0), 5) << "other codes are the library's";
    auto log = plat::ReadFile(plat::JoinPath(plat::JoinPath(plat::DataFolder(), "log"), "log3.txt"));
    ASSERT_TRUE(log.has_value());
    EXPECT_NE(log->find("szDllName " + plat::JoinPath(shared, "Durvin.so") + "\nLoad ok\n"), std::string::npos);
}

TEST_F(BindingTest, DurvinOlderLibraryAndMissingExports) {
    {
        Place(FAKE_DURVIN_OLD, shared, "Durvin.so");
        CWinDurvinDll dll;
        ASSERT_TRUE(dll.LoadAndInit()) << "the state export is optional";
        BrailleSettings settings;
        EXPECT_EQ(dll.GetRavkelInfo(&settings), -1);
    }  // freed before its file is replaced
    std::remove(plat::JoinPath(shared, "Durvin.so").c_str());

    Place(FAKE_RAVKEL, shared, "Durvin.so");
    CWinDurvinDll other;
    EXPECT_FALSE(other.Load());
    EXPECT_EQ(other.GetLastError(), kDurvinDllNoExport);
}

TEST_F(BindingTest, RavkelLoadsInitsAndReads) {
    CWinRavkelDll missing;
    EXPECT_EQ(missing.GetLastError(), 0);
    EXPECT_EQ(missing.LoadAndInit(), kRavkelDllLoadFailed);
    EXPECT_EQ(missing.GetLastError(), kRavkelDllNotLoaded);
    RavkelParams params;
    EXPECT_EQ(missing.KanjiToKana(&params), 1);

    Place(FAKE_RAVKEL, program, "Ravkel.so");
    CWinRavkelDll dll;
    ASSERT_EQ(dll.LoadAndInit(), 0);
    params.text = u"漢字";
    params.mode = kRavkelReadingOnly;
    EXPECT_EQ(dll.KanjiToKana(&params), 0) << "the library's own result is not used";
    ASSERT_NE(params.reading, nullptr);
    // The reading points into static storage of the loaded module, so it has to be read while dll
    // is alive.
    EXPECT_TRUE(std::u16string(params.reading) == u"ｶﾝｼﾞ");
    ASSERT_NE(params.cells, nullptr) << "the binding's scratch area stands in";
    EXPECT_EQ(params.cells[0], 0x81);
}

TEST(LibraryFile, RelativePathsAreNeverLoaded) {
    EXPECT_EQ(doc::LoadLibraryFile("Fensil.so"), nullptr);
    // The system loader could find this bare name on its own search path, so the null result shows
    // that no such search takes place.
    EXPECT_EQ(doc::LoadLibraryFile("libc.so.6"), nullptr);
    EXPECT_EQ(doc::FindLibraryFile("relative", "Fensil.so"), "");
}

}  // namespace
