// The kanji braille library's binding against a fake library, the folder
// rule, and kanji braille from the kanji braille files when it is absent.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "libs/ravkel/braille_layout.h"
#include "libs/ravkel/ravkel_app.h"
#include "libs/ravkel/tests/fixtures.h"
#include "libs/ravkel/velkor_link.h"
#include "platform/core/files.h"
#include "platform/sys/module.h"

namespace {

using ravkel::CVelkorLink;

// A fake library: what it was asked, what it answers.
struct FakeVelkor {
    static inline std::vector<std::string> calls;
    static inline int initAnswer = 1;
    static int Init() {
        calls.push_back("init");
        return initAnswer;
    }
    static void End() { calls.push_back("end"); }
    static int Detail(int kind, std::uint16_t c, char16_t* text) {
        calls.push_back("detail " + std::to_string(kind));
        if (c == u'山') std::u16string(u"ﾔﾏﾉ ｻﾝ\uFFFF(").copy(text, 8);
        return 0;
    }
    static int Braille(int dots, std::uint16_t c, std::uint8_t* cells) {
        calls.push_back("braille " + std::to_string(dots));
        if (c != u'山') return 0;  // nothing for other characters
        if (dots == 6) {
            cells[0] = 0x2B;
            cells[1] = 0x39;
        } else {
            cells[0] = 0x40 | 0x2B;  // dot 7 alone: exchanged with dot 8
            cells[1] = 0xC0 | 0x39;  // both: kept
            cells[2] = 0x80 | 0x01;
        }
        return 0;
    }
    static std::map<std::string, void*> Exports(const std::string& without = "") {
        std::map<std::string, void*> e = {
            {ravkel::kVelkorInit, reinterpret_cast<void*>(&Init)},
            {ravkel::kVelkorEnd, reinterpret_cast<void*>(&End)},
            {ravkel::kVelkorGetDetail, reinterpret_cast<void*>(&Detail)},
            {ravkel::kVelkorGetBraille, reinterpret_cast<void*>(&Braille)}};
        e.erase(without);
        return e;
    }
};

const std::string kHost = "/opt/Quillmere/";
const std::string kLibrary = kHost + "velkor.dll";

class VelkorLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeVelkor::calls.clear();
        FakeVelkor::initAnswer = 1;
    }
    void TearDown() override { plat::UnregisterFakeModule(kLibrary); }
};

TEST_F(VelkorLinkTest, LoadsBindsInitialisesAndEnds) {
    plat::RegisterFakeModule(kLibrary, FakeVelkor::Exports());
    {
        CVelkorLink link;
        EXPECT_EQ(link.LoadAndInit(kHost), 1);
        EXPECT_TRUE(link.Loaded());
        std::string cells;
        link.GetSixDot(u'山', cells);
        EXPECT_EQ(cells, std::string("\x2B\x39"));
        link.GetEightDot(u'山', cells);
        // single markers exchanged: dot 7 alone becomes dot 8 alone
        EXPECT_EQ(cells, std::string("\xAB\xF9\x41"));
        link.GetSixDot(u'川', cells);
        EXPECT_EQ(cells, std::string("\x40"));  // nothing: one blank cell
        std::u16string detail;
        link.GetDetail(u'山', detail);
        EXPECT_EQ(detail, u"ﾔﾏﾉ ｻﾝ\uFFFF(");
    }
    // freed with the link: ended first, then unloaded
    EXPECT_EQ(FakeVelkor::calls, (std::vector<std::string>{"init", "braille 6", "braille 8", "braille 6",
                                                            "detail 0", "end"}));
    EXPECT_EQ(plat::FakeModuleLoads(kLibrary), 1);
    EXPECT_EQ(plat::FakeModuleFrees(kLibrary), 1);
}

TEST_F(VelkorLinkTest, RefusesAMissingLibraryOrEntryPointOrAFailedStart) {
    CVelkorLink link;
    EXPECT_EQ(link.Load(kHost), 0);  // nothing there
    for (const char* missing : {ravkel::kVelkorInit, ravkel::kVelkorEnd, ravkel::kVelkorGetDetail,
                                ravkel::kVelkorGetBraille}) {
        plat::RegisterFakeModule(kLibrary, FakeVelkor::Exports(missing));
        EXPECT_EQ(link.Load(kHost), 0) << missing;
        EXPECT_FALSE(link.Loaded());
        EXPECT_EQ(plat::FakeModuleFrees(kLibrary), 1) << missing;
        plat::UnregisterFakeModule(kLibrary);
    }
    EXPECT_TRUE(FakeVelkor::calls.empty());  // never started, so never ended
    plat::RegisterFakeModule(kLibrary, FakeVelkor::Exports());
    FakeVelkor::initAnswer = 0;
    EXPECT_EQ(link.LoadAndInit(kHost), 0);
    // the library is mapped when its start fails; the caller unloads it
    ravkel_test::Fixture f;
    std::string folder = ravkel_test::WriteFixture("velkor_refused", f);
    ravkel::CRavkelApp app;
    EXPECT_EQ(app.Init(folder, kHost), 26);
    EXPECT_FALSE(app.Ready());
}

// The host folder: the display control library's when it is loaded, else
// the program's; only a kanji braille product's folder brings the library.
TEST_F(VelkorLinkTest, HostFolderRule) {
    EXPECT_EQ(ravkel::KanjiBrailleHostFolder("/usr/lib/tav/"), "/usr/lib/tav/");
    const std::string dorrat = "/opt/Quillmere/bin/Dorrat.dll";
    plat::RegisterFakeModule(dorrat, {});
    plat::HMODULE m = plat::LoadModule(dorrat);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(ravkel::KanjiBrailleHostFolder("/usr/lib/tav/"), "/opt/Quillmere/bin/");
    plat::FreeModule(m);
    plat::UnregisterFakeModule(dorrat);
    EXPECT_TRUE(ravkel::IsKanjiBrailleHost("/opt/Quillmere/bin/"));
    EXPECT_FALSE(ravkel::IsKanjiBrailleHost("/usr/lib/tav/"));
}

// A conversion call in a kanji braille mode: cells laid out as glyphs
// (a blank cell as ⠀), of one line.
std::u16string KanjiBraille(ravkel::CRavkelApp& app, const std::u16string& text, int mode,
                            int detail = 0) {
    std::vector<std::u16string> lines = ravkel_test::BrailleLines(app, text, {mode, 0, detail});
    return lines.empty() ? std::u16string() : lines[0];
}

// btf.dat of kana and digits, as the library's table lays it out.
std::string BrailleTable() {
    std::string t(3015, '\0');
    auto set = [&](int entry, const char* cells) { t.replace(entry * 3, std::strlen(cells), cells); };
    set(0xFF76 - 0xFEC0, "\x21");      // ｶ  dots 1 6
    set(0xFF85 - 0xFEC0, "\x05");      // ﾅ  dots 1 3
    set(0xFF72 - 0xFEC0, "\x03");      // ｲ  dots 1 2
    set(0xFF9E - 0xFEC0, "\x10");      // ﾞ  (never alone here)
    set(0xFF76 - 0xFEC0 + 360, "\x10\x21");  // ｶﾞ
    return t;
}

class KanjiBrailleTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = ravkel_test::WriteFixture("kanji_braille", ravkel_test::Fixture{});
        auto put = [&](const char* name, const std::string& bytes) {
            ravkel_test::WriteBytes(plat::JoinPath(folder, name), bytes);
        };
        // 山: two cells; 一 and 二 with the numeral sign, as the six-dot
        // source writes every numeral; 。 punctuation of the eight-dot file.
        put("6tenu.dat", ravkel_test::LineFile(u"山 ⠫⠹\n一 ⠐⠼⠁\n二 ⠐⠼⠃\n"));
        put("8tenu.dat", ravkel_test::LineFile(u"山 ⡫⢹\n。 ⠲\n"));
        put("btf.dat", BrailleTable());
        // narrow literals are Shift-JIS, as the table is
        put("KANJIYOM.TXT", "山  ｻﾝ  ﾔﾏ\n川  ｾﾝ\n");
        ASSERT_EQ(app.Init(folder, "/usr/lib/tav/"), 0);
    }
    std::string folder;
    ravkel::CRavkelApp app;
};

TEST_F(KanjiBrailleTest, SixDotKanjiFromTheFile) {
    struct Case { const char16_t* text; const char16_t* braille; };
    const Case cases[] = {
        {u"山", u"⠫⠹"},
        {u"山かな", u"⠫⠹⠡⠅"},      // kana after a kanji: kana braille
        {u"一二", u"⠐⠼⠁⠃"},        // the numeral sign before the first of a run only
        {u"川山", u"⠀⠫⠹"},          // not in the file: one blank cell
        {u"カナ", u"⠈⠴⠠⠤⠡⠅"},     // a katakana run at the start: 4 356, then the indicator 6 36 once
        {u"山カ", u"⠫⠹⠠⠤⠡"},       // in Japanese context: only the indicator
        {u"カ山", u"⠈⠴⠠⠤⠡⠆⠫⠹"},   // a kanji ends the katakana run with 23
    };
    for (const Case& c : cases) EXPECT_EQ(KanjiBraille(app, c.text, 1), c.braille) << (&c - cases);
}

TEST_F(KanjiBrailleTest, EightDotKanjiTakeTheFinalOrder) {
    // 山's cells 1246+7 and 1456+8 become, dot by dot, 2357+1 and 2578+4;
    // ｶ (dots 1 6) becomes dots 2 8.
    std::u16string got = KanjiBraille(app, u"山か", 2);
    ASSERT_EQ(got.size(), 3u);
    auto moved = [](unsigned p) {
        static constexpr int kTo[8] = {1, 2, 6, 4, 5, 7, 0, 3};
        unsigned out = 0;
        for (int b = 0; b < 8; ++b)
            if (p & (1u << b)) out |= 1u << kTo[b];
        return static_cast<char16_t>(0x2800 + out);
    };
    EXPECT_EQ(got[0], moved(0x6B));
    EXPECT_EQ(got[1], moved(0xB9));
    EXPECT_EQ(got[2], moved(0x21));
    // the katakana indicator of eight dots is 235
    std::u16string kata = KanjiBraille(app, u"山カ", 2);
    ASSERT_EQ(kata.size(), 4u);
    EXPECT_EQ(kata[2], moved(0x16));
}

TEST_F(KanjiBrailleTest, DetailReadingOfKanjiFromTheReadingTable) {
    // A kanji's detail is its explanation, ﾉ and its reading.
    EXPECT_EQ(app.KanjiDetail(u'山'), u"ﾔﾏﾉ ｻﾝ");
    EXPECT_EQ(app.KanjiDetail(u'川'), u"ｾﾝ");  // no explanation: the reading alone
    EXPECT_EQ(app.KanjiDetail(u'海'), u"");
    std::u16string reading, map;
    ravkel::MakeDetailReading(u"あ山川", reading, map,
                              [&](char16_t c) { return app.KanjiDetail(c); });
    EXPECT_EQ(reading, u"ﾋﾗｶﾞﾅ ｱ  ﾔﾏﾉ ｻﾝ  ｾﾝ");
}

// A host in the kanji braille product's folder: the library's cells and
// details, and no kanji braille file is needed.
TEST_F(VelkorLinkTest, AHostThatBringsTheLibraryGetsItsKanjiBraille) {
    plat::RegisterFakeModule(kLibrary, FakeVelkor::Exports());
    std::string folder = ravkel_test::WriteFixture("velkor_host", ravkel_test::Fixture{});
    std::filesystem::remove(plat::JoinPath(folder, "6tenu.dat"));
    std::filesystem::remove(plat::JoinPath(folder, "8tenu.dat"));
    ravkel::CRavkelApp app;
    ASSERT_EQ(app.Init(folder, kHost), 0);
    const std::u16string cells = u"⠫⠹";  // the library's cells
    EXPECT_EQ(KanjiBraille(app, u"山", 1), cells);
    EXPECT_EQ(app.KanjiDetail(u'山'), u"ﾔﾏﾉ ｻﾝ\uFFFF(");
    app.Close();
    EXPECT_EQ(FakeVelkor::calls.back(), "end");
}

// A host whose display control library was loaded from the kanji braille
// product's folder gets the kanji braille library from that folder, though
// the program itself lies elsewhere.
TEST_F(VelkorLinkTest, TheDisplayLibrarysFolderChoosesTheHost) {
    const std::string dorrat = kHost + "Dorrat.dll";
    plat::RegisterFakeModule(dorrat, {});
    plat::RegisterFakeModule(kLibrary, FakeVelkor::Exports());
    plat::HMODULE display = plat::LoadModule(dorrat);
    ASSERT_NE(display, nullptr);
    std::string folder = ravkel_test::WriteFixture("velkor_dorrat", ravkel_test::Fixture{});
    std::filesystem::remove(plat::JoinPath(folder, "6tenu.dat"));  // only the library can serve
    ravkel::CRavkelApp app;
    EXPECT_EQ(app.Init(folder, "/usr/lib/tav/"), 0);
    EXPECT_EQ(FakeVelkor::calls.front(), "init");
    app.Close();
    plat::FreeModule(display);
    plat::UnregisterFakeModule(dorrat);
    // Without it the program's folder decides: the kanji files are needed.
    EXPECT_EQ(app.Init(folder, "/usr/lib/tav/"), 15);
}

}  // namespace
