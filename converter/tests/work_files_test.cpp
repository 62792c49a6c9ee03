// The converter's work files, the clipboard moved into them and back, the
// small operations on the document core, and the application services the
// engine and the dictionaries use.
#include "converter/work_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "converter/lom_services.h"
#include "editor/doc/br_str.h"
#include "editor/doc/line_list.h"
#include "platform/core/files.h"
#include "platform/sys/clipboard.h"
#include "platform/sys/named_mutex.h"
#include "platform/sys/sound.h"
#include "platform/win/win.h"

namespace lom_test {
namespace {

namespace fs = std::filesystem;
using namespace lom;

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Name(const std::string& path) { return fs::path(path).filename().string(); }

TEST(WorkFiles, NamesAreNumberedAndMadeForTheUserAlone) {
    std::string first, second, third;
    ASSERT_EQ(MakeWorkFileName("LOM$FENSIL", &first), 1);
    EXPECT_EQ(Name(first), "LOM$FENSIL.000");
    ASSERT_EQ(MakeWorkFileName("LOM$FENSIL", &second), 1);
    EXPECT_EQ(Name(second), "LOM$FENSIL.001") << "a name in use is never taken again";
    ASSERT_EQ(MakeWorkFileName("LOM$C", &third, "kan"), 1);
    EXPECT_EQ(Name(third), "LOM$C000.kan");
    struct stat st {};
    ASSERT_EQ(::stat(first.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600);
    // A link planted under the next name is passed over, not followed.
    fs::create_symlink("/tmp/elsewhere", fs::path(LomFolder()) / "LOM$ATOK.000");
    std::string atok;
    ASSERT_EQ(MakeWorkFileName("LOM$ATOK", &atok), 1);
    EXPECT_EQ(Name(atok), "LOM$ATOK.001");
    EXPECT_EQ(MakeWorkFileName("", &atok), 0);
    EXPECT_EQ(MakeWorkFileName("LOM$X", nullptr), 0);
    DeleteWorkFiles();
}

TEST(WorkFiles, AllThousandNamesTakenGiveNone) {
    ASSERT_TRUE(EnsureLomFolder());
    for (int i = 0; i < 1000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "LOM$FULL.%03d", i);
        std::ofstream(fs::path(LomFolder()) / name) << "";
    }
    std::string path;
    EXPECT_EQ(MakeWorkFileName("LOM$FULL", &path), 0);
    DeleteWorkFiles();
}

TEST(WorkFiles, StartUpRemovesLeftoverFilesButNotFolders) {
    ASSERT_TRUE(EnsureLomFolder());
    const fs::path folder = LomFolder();
    std::ofstream(folder / "LOM$ATOK.003") << "left";
    std::ofstream(folder / "keep.txt") << "mine";
    fs::create_directory(folder / "LOM$DIR");
    DeleteWorkFiles();
    EXPECT_FALSE(fs::exists(folder / "LOM$ATOK.003"));
    EXPECT_TRUE(fs::exists(folder / "keep.txt"));
    EXPECT_TRUE(fs::is_directory(folder / "LOM$DIR"));
}

class ClipboardWork : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::ResetClipboard();
        ASSERT_EQ(MakeWorkFileName("LOM$C", &path_, "txt"), 1);
    }
    void TearDown() override {
        plat::ResetClipboard();
        DeleteWorkFiles();
    }
    void Put(UINT format, const std::string& bytes) {
        ASSERT_TRUE(plat::OpenClipboard(nullptr));
        plat::EmptyClipboard();
        plat::HGLOBAL h =
            plat::GlobalAlloc(plat::GMEM_MOVEABLE | plat::GMEM_ZEROINIT, bytes.size() + 2);
        std::memcpy(plat::GlobalLock(h), bytes.data(), bytes.size());
        plat::SetClipboardData(format, h);
        plat::CloseClipboard();
    }
    std::string Get(UINT format) {
        std::string out;
        if (!plat::OpenClipboard(nullptr)) return out;
        if (plat::HGLOBAL h = plat::GetClipboardData(format)) {
            const char* p = static_cast<const char*>(plat::GlobalLock(h));
            std::size_t n = plat::GlobalSize(h);
            out.assign(p, n);
        }
        plat::CloseClipboard();
        return out;
    }
    std::string path_;
    std::string error_;
};

TEST_F(ClipboardWork, TextGoesIntoWorkFilesInBothForms) {
    Put(CF_UNICODETEXT, std::string("A\0B\0", 4));
    ASSERT_EQ(GetClipboardDataToFile(nullptr, path_, error_), 1) << error_;
    EXPECT_EQ(Read(path_), std::string("\xFF\xFE"
                                       "A\0B\0",
                                       6));
    ASSERT_EQ(GetClipboardDataToFile2(nullptr, path_, error_), 1) << error_;
    EXPECT_EQ(Read(path_), "AB") << "the Shift-JIS text, without a mark";
}

TEST_F(ClipboardWork, AClipboardWithoutTextLeavesNoWorkFile) {
    Put(2 /* a bitmap */, "BM");
    EXPECT_EQ(GetClipboardDataToFile(nullptr, path_, error_), 0);
    EXPECT_EQ(error_, "クリップボードにデータがないか、テキストデータではありません。");
    EXPECT_FALSE(fs::exists(path_));
}

TEST_F(ClipboardWork, WorkFilesGoOntoTheClipboardByTheirMark) {
    std::ofstream(path_, std::ios::binary) << std::string(
        "\xFF\xFE"
        "C\0",
        4);
    ASSERT_EQ(PutClipboardFromFile(nullptr, path_, error_), 1) << error_;
    EXPECT_EQ(Get(CF_UNICODETEXT).substr(0, 4), std::string("C\0\0\0", 4));
    std::ofstream(path_, std::ios::binary) << "kana";
    ASSERT_EQ(PutClipboardFromFile(nullptr, path_, error_), 1) << error_;
    EXPECT_EQ(Get(CF_TEXT).substr(0, 5), std::string("kana\0", 5));
    // Only the mark: nothing to put there.
    std::ofstream(path_, std::ios::binary) << "\xFF\xFE";
    EXPECT_EQ(PutClipboardFromFile(nullptr, path_, error_), 0);
    EXPECT_EQ(error_, "変換結果のデータがありません");
    EXPECT_EQ(PutClipboardFromFile(nullptr, path_ + ".none", error_), 0);
    EXPECT_EQ(error_, "クリップボード出力作業ファイルのオープンに失敗しました");
}

TEST(SmallOperations, LineStoreRecords) {
    CLineList list;
    ASSERT_TRUE(list.Init(8));
    const char one[8] = "one", two[8] = "two";
    ASSERT_TRUE(list.Append(one));
    ASSERT_TRUE(list.Append(two));
    list.Top();
    list.SetFlags(0x40);
    EXPECT_TRUE(FillCurrent(list, 'x'));
    char got[8];
    list.Read(got);
    EXPECT_EQ(std::string(got, 8), std::string(8, 'x'));
    EXPECT_EQ(list.GetCursor()->flags, 0);
    const char three[8] = "three";
    EXPECT_TRUE(NextAndWrite(list, three));
    list.Read(got);
    EXPECT_STREQ(got, "three");
    EXPECT_FALSE(NextAndWrite(list, one)) << "no line after the last";
}

TEST(SmallOperations, TextToNabccAndSefarinPath) {
    plat::SetProgramFolder(TAV_STAGE_DIR);
    CBrStr converter;
    ASSERT_TRUE(converter.Init());
    std::string nabcc;
    // ｱｲ ｳ: ⠁⠃ ⠉ in NABCC.
    TextToNabcc(converter, "\xB1\xB2 \xB3", &nabcc);
    EXPECT_EQ(nabcc, "AB C");
    plat::SetProgramFolder("");
    std::string path;
    EXPECT_GT(GetSefarinPath(&path), 0);
    EXPECT_EQ(fs::path(path).filename(), "converter_tests")
        << "without the module, the program itself";
}

TEST(SmallOperations, TheThreeConstantOperationsAnswerMinusOne) {
    for (std::int32_t value : {0, 1, -1, INT32_MAX, INT32_MIN}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(ConstantOperation1(value), -1);
        EXPECT_EQ(ConstantOperation2(value), -1);
        EXPECT_EQ(ConstantOperation3(value), -1);
    }
}

TEST(LomServices, SoundsByIndex) {
    plat::RegisterSoundResource(158, plat::Tone(440, 10));
    plat::RegisterSoundResource(160, plat::Tone(1000, 10));
    plat::RegisterSoundResource(161, plat::Tone(1320, 10));
    plat::RegisterSoundResource(162, plat::Tone(660, 10));
    plat::ClearPlayedSounds();
    for (int index : {0, 1, 2, 3, 4}) EXPECT_TRUE(PlayWaveResource(index, index == 1));
    EXPECT_FALSE(PlayWaveResource(5, false));
    EXPECT_FALSE(PlayWaveResource(255, false));
    EXPECT_TRUE(PlayWaveResource(256, false));
    std::vector<int> played;
    for (const plat::SoundPlay& p : plat::PlayedSounds()) played.push_back(p.resource);
    EXPECT_EQ(played, (std::vector<int>{160, 158, 161, 162, 161}));
    EXPECT_TRUE(plat::PlayedSounds()[1].wait);
}

TEST(LomServices, ReplacingAFileKeepsABackup) {
    const fs::path dir = fs::path(plat::TempFolder()) / "replace";
    fs::create_directories(dir);
    std::ofstream(dir / "new") << "new content";
    std::ofstream(dir / "dic.txt") << "old content";
    ASSERT_TRUE(ReplaceFileWithBackup((dir / "new").string(), (dir / "dic.txt").string()));
    EXPECT_EQ(Read((dir / "dic.txt").string()), "new content");
    EXPECT_EQ(Read((dir / "dic.OLD").string()), "old content");
    std::ofstream(dir / "dic") << "plain";
    ASSERT_TRUE(ReplaceFileWithBackup((dir / "new").string(), (dir / "dic").string()));
    EXPECT_EQ(Read((dir / "dic.OLD").string()), "plain");
    // A first file has nothing to keep and is simply made.
    ASSERT_TRUE(ReplaceFileWithBackup((dir / "new").string(), (dir / "first.dic").string()));
    EXPECT_EQ(Read((dir / "first.dic").string()), "new content");
    EXPECT_FALSE(ReplaceFileWithBackup((dir / "missing").string(), (dir / "dic").string()));
}

TEST(LomServices, FilesFoldersAndBytes) {
    EXPECT_FALSE(IsFolderExist(""));
    EXPECT_TRUE(IsFolderExist(plat::TempFolder()));
    EXPECT_FALSE(IsFileExist(plat::TempFolder()));
    std::string folder;
    GetModuleFolder(&folder);
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(FindSingleByteChar("\x82\xA0\x82\xA2"
                                 "a"),
              4);
    EXPECT_EQ(FindSingleByteChar("\x82\xA0"), -1);
    EXPECT_EQ(FindSingleByteChar("\x82"), -1) << "a lone lead byte ends the text";
    EXPECT_EQ(GetDisplayPort(), 0) << "no display driver runs";
}

// A maker's program as the replacement sees it: its mutex, its window, the
// version it answers, and the pause and resume requests it was sent.
class MakerProgram {
  public:
    MakerProgram(const char* mutex, const char* caption, UINT control, WPARAM versionWord)
        : control_(control), versionWord_(versionWord) {
        mutex_.Create(mutex);
        window_ = CreateWindowEx(0, "#32770", caption, 0, 0, 0, 10, 10, nullptr, 0,
                                 [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                                     if (m == control_ && w == versionWord_)
                                         return static_cast<LRESULT>(version);
                                     if (m == 0x709 && control_ == 0x706)
                                         return static_cast<LRESULT>(version);
                                     if (m == control_ && w == 0x1000) {
                                         requests.push_back(static_cast<int>(l));
                                         return 0x1000;
                                     }
                                     return DefWindowProc(h, m, w, l);
                                 });
    }
    ~MakerProgram() { DestroyWindow(window_); }
    unsigned long version = 0;
    std::vector<int> requests;  // 0 pause, 1 resume

  private:
    UINT control_;
    WPARAM versionWord_;
    plat::NamedMutex mutex_;
    HWND window_ = nullptr;
};

TEST(LomServices, TheMakersProgramsArePausedAroundTheReplacementFromTheirVersions) {
    plat::ResetWindowSystem();
    const fs::path dir = fs::path(plat::TempFolder()) / "pause";
    fs::create_directories(dir);
    std::ofstream(dir / "new") << "new";
    struct Case {
        unsigned long speech;  // major << 16 | minor
        unsigned long driver;
        bool speechPaused;
        bool driverPaused;
    };
    const Case cases[] = {
        {0x00010003, 0x00020031, false, false},  // speech 1.3, driver 2.49
        {0x00010004, 0x00020032, true, true},    // speech 1.4, driver 2.50
        {0x00020000, 0x00030000, true, true},    // 2.0 and 3.0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.speech << " " << c.driver);
        MakerProgram speech("Sorvell by QOR", "Sorvell", 0x5955, 3);
        MakerProgram driver("Pelmira Qor", "Tammok", 0x706, 0xFFFF);
        speech.version = c.speech;
        driver.version = c.driver;
        ASSERT_TRUE(ReplaceFileWithBackup((dir / "new").string(), (dir / "target.dic").string()));
        const std::vector<int> pausedAndResumed = {0, 1}, untouched;
        EXPECT_EQ(speech.requests, c.speechPaused ? pausedAndResumed : untouched);
        EXPECT_EQ(driver.requests, c.driverPaused ? pausedAndResumed : untouched);
    }
    plat::ResetWindowSystem();
}

}  // namespace
}  // namespace lom_test
