#include "editor/doc/key_translator.h"

#include <gtest/gtest.h>

#include <set>

#include "editor/doc/tests/translator_fixture.h"
#include "platform/core/bytes.h"

namespace translator_test {
namespace {

using V = std::vector<std::string>;
const std::string kDots12 = "\x83";

struct ScriptCase {
    int method;
    DWORD mode;  // further mode bits
    const char* script;
    V expected;
};

class ChordTest : public TranslatorTest {
protected:
    void Check(const std::vector<ScriptCase>& cases) {
        for (const ScriptCase& c : cases) {
            CBrailleKeyTranslator::ResetChord();
            Start(c.method, c.mode);
            EXPECT_EQ(Run(c.script), c.expected) << "method " << c.method << ": " << c.script;
        }
    }
};

// The first release closes a chord whatever the order of presses and releases.
TEST_F(ChordTest, FirstReleaseClosesTheChord) {
    Check({
        {0, 0, "+F +D -F -D", {"", "", kDots12, ""}},
        {0, 0, "+F +D -D -F", {"", "", kDots12, ""}},
        {0, 0, "+D +F -F -D", {"", "", kDots12, ""}},
        {0, 0, "+D +F -D -F", {"", "", kDots12, ""}},
        // Dots 1-6 from both hands.
        {0, 0, "+F +D +S +J +K +L -L -K -J -S -D -F", {"", "", "", "", "", "", "\xFF", "", "", "", "", ""}},
        // A key pressed after a release starts a new chord.
        {0, 0, "+F -F +D -D", {"", "\x81", "", "\x82"}},
        // Light-brailler layout: O K M are dots 1-3, E F V dots 4-6.
        {3, 0, "+O +E -E -O", {"", "", "\x89", ""}},
        // The fixed dot keys of the pad give dots in every method.
        {3, 0, "+Pad7 +Pad4 -Pad4 -Pad7", {"", "", kDots12, ""}},
        {0, 0, "+Pad8 +Pad5 +Pad2 -Pad2 -Pad5 -Pad8", {"", "", "", "\xF8", "", ""}},
    });
}

TEST_F(ChordTest, SpacesAndLineEnds) {
    Check({
        {0, 0, "+Space -Space", {"", " "}},
        {0, 0, "+Muhenkan -Muhenkan", {"", " "}},
        {0, 0, "+Space +F -F -Space", {"", "", Cmd(1), ""}},          // space + dot 1: line end
        {0, 0, "+Space +F +D -Space -F -D", {"", "", "", Cmd(3), "", ""}},
        {0, 0, "+Pad0 +F +D -D -F -Pad0", {"", "", "", Cmd(3), "", ""}},
        // The zero-dot keys end the line; dots typed with them are dropped.
        {0, 0, "+A -A", {"", Cmd(1)}},
        {0, 0, "+F +; -F -;", {"", "", Cmd(1), ""}},
        {0, 0, "+Enter -Enter", {"", Cmd(1)}},
        // The second space key calls words: dot 1 is the kana "ｱ" (group 1,
        // entry 1); dots 2-3 is the NABCC digit 2 (group 2).
        {0, 0, "+Henkan +F -F -Henkan", {"", "", Word(1, 1), ""}},
        {0, 0, "+Henkan +F +D -F -D -Henkan", {"", "", "", Word(1, 2), "", ""}},
        {0, 0, "+Henkan +D +S -D -S -Henkan", {"", "", "", Word(2, 0), "", ""}},
        {0, 0, "+Henkan -Henkan", {"", " "}},
        // With space chords calling words the two space keys change roles.
        {0, tenji_mode::kSpaceCallsWord, "+Henkan +F +D -D -F -Henkan", {"", "", "", Cmd(3), "", ""}},
        {0, tenji_mode::kSpaceCallsWord, "+Henkan +F -F -Henkan", {"", "", Cmd(1), ""}},
        {0, tenji_mode::kSpaceCallsWord, "+Space +F -F -Space", {"", "", Word(1, 1), ""}},
    });
}

TEST_F(ChordTest, CommandAndCursorKeys) {
    Check({
        // Command keys act at their key-down and drop the dots typed before.
        {0, 0, "+U -U", {Cmd(18), ""}},
        {0, 0, "+F +U -F -U", {"", Cmd(18), "", ""}},
        {0, 0, "+Pad9 -Pad9 +Pad3 +Backspace +Delete", {Cmd(18), "", Cmd(36), Cmd(64), Cmd(16)}},
        {0, 0, "+R +Q +Y", {Cmd(21), Cmd(32), Cmd(65)}},
        // Held cursor keys give their code at the first release.
        {0, 0, "+G -G", {"", Cmd(2)}},
        {0, 0, "+H -H", {"", Cmd(8)}},
        {0, 0, "+G +H -H -G", {"", "", Cmd(29), ""}},
        {0, 0, "+G +Space -Space -G", {"", "", Cmd(21), ""}},
        {0, 0, "+Space +H -H -Space", {"", "", Cmd(57), ""}},
        {0, 0, "+G +F -F -G", {"", "", Cmd(2), ""}},
        {0, 0, "+Pad- -Pad-", {"", Cmd(8)}},
        {0, 0, "+Pad+ -Pad+", {"", Cmd(2)}},
        // Move-to-cell keys: function 19 is cell 1, function 29 cell 41.
        {0, 0, "+Z -Z +_ -_", {Cmd(0x80), "", Cmd(0xA8), ""}},
        {3, 0, "+1 +-", {Cmd(0x80), Cmd(0xA8)}},
        // Keys without a role give nothing.
        {0, 0, "+Pad6 -Pad6 +Kana -Kana", {"", "", "", ""}},
    });
}

TEST_F(ChordTest, OneHandHalves) {
    Check({
        // Right hand, Perkins style: J K L are dots 1-3 in the first half and
        // 4-6 in the second; the first release moves to the second half.
        {1, 0, "+J +K +L -J -K -L +J -J", {"", "", "", "", "", "", "", "\x8F"}},
        // The left-hand keys do nothing in right-hand input.
        {1, 0, "+F -F +J -J +F -F +K -K", {"", "", "", "", "", "", "", "\x91"}},
        // A zero-dot key closes an empty half.
        {1, 0, "+A -A +K -K", {"", "", "", "\x90"}},
        {1, 0, "+J -J +A -A", {"", "", "", "\x81"}},
        // Left hand, Perkins style: F D S.
        {2, 0, "+F -F +D -D", {"", "", "", "\x91"}},
        // Left hand on a light brailler: E F V are the left-hand keys.
        {5, 0, "+E +F -E -F +V -V", {"", "", "", "", "", "\xE3"}},
        {4, 0, "+O -O +M -M", {"", "", "", "\xE1"}},
    });
}

TEST_F(ChordTest, SwitchingKeysChangeTheHand) {
    Start(0);
    EXPECT_EQ(Run("+W -W"), V({"", ""}));
    EXPECT_EQ(tr_.m_Mode & (tenji_mode::kOneHand | tenji_mode::kLeftHand),
              tenji_mode::kOneHand | tenji_mode::kLeftHand);
    EXPECT_EQ(Run("+F -F +F -F"), V({"", "", "", "\x89"}));
    EXPECT_EQ(Run("+O"), V({""}));  // back to both hands
    EXPECT_EQ(tr_.m_Mode & tenji_mode::kOneHand, 0u);
    EXPECT_EQ(Run("-O +O -O"), V({"", "", ""}));
    EXPECT_EQ(tr_.m_Mode & (tenji_mode::kOneHand | tenji_mode::kLeftHand), tenji_mode::kOneHand);
    // A switch drops the chord being typed.
    tr_.m_Mode &= ~tenji_mode::kOneHand;
    EXPECT_EQ(Run("+F +O -F"), V({"", "", ""}));

    // With switching off the keys have no role.
    Start(0, tenji_mode::kNoHandSwitch);
    EXPECT_EQ(Run("+W -W +F -F"), V({"", "", "", "\x81"}));
    EXPECT_EQ(tr_.m_Mode & tenji_mode::kOneHand, 0u);
}

TEST_F(ChordTest, CharacterKindsAndNabcc) {
    Check({
        {0, tenji_mode::kKindKana, "+F -F +F +D -F -D", {"", "ｱ", "", "", "ｲ", ""}},
        {0, tenji_mode::kKindKana, "+A -A", {"", Cmd(1)}},
        {0, tenji_mode::kKindKanaBraille, "+Space -Space", {"", " "}},
        {0, tenji_mode::kNabcc, "+F -F +Space -Space +Enter -Enter", {"", "A", "", " ", "", Cmd(1)}},
    });
}

TEST_F(TranslatorTest, ResultOrChordStateIsSharedByEveryTranslator) {
    Start(0);
    CBrailleKeyTranslator other;
    ASSERT_TRUE(other.Init());
    other.m_Mode = tr_.m_Mode;
    other.RebuildKeyTable();
    TenjiKeyResult r;
    tr_.TranslateKeyMsg(Scan("F"), &r);
    other.TranslateKeyMsg(Scan("D"), &r);
    other.TranslateKeyMsg(Scan("D") + 0x80, &r);
    EXPECT_EQ(Describe(r), kDots12);
}

TEST_F(TranslatorTest, DisplayChords) {
    Start(0);
    struct Case {
        unsigned chord;
        std::string expected;
    } cases[] = {
        {0x40 | 0x03, Cmd(3)},    // space + dots 1-2
        {0x40 | 0x22, Cmd(64)},   // space + dots 2-6 is 64, not 34
        {0x80 | 0x06, Word(2, 0)},  // second space + dots 2-3: NABCC "2"
        {0x80 | 0x01, Word(1, 1)},
        {0x80 | 0x3F, ""},        // neither a digit nor a kana of the word pages
        {0x01, "\x81"},
        {0x40, " "},
        {0xC0, Cmd(1)},
    };
    for (const Case& c : cases) {
        TenjiKeyResult r;
        tr_.ChordToText(c.chord, &r);
        EXPECT_EQ(Describe(r), c.expected) << std::hex << c.chord;
    }
    // A display chord leaves the keyboard chord alone.
    TenjiKeyResult r;
    tr_.TranslateKeyMsg(Scan("F"), &r);
    tr_.ChordToText(0x02, &r);
    TenjiKeyResult r2;
    tr_.TranslateKeyMsg(Scan("F") + 0x80, &r2);
    EXPECT_EQ(Describe(r2), "\x81");
}

TEST_F(TranslatorTest, BrailleKeysAreTheScanCodesOfTheKeyTable) {
    Start(0);
    std::set<int> codes;
    for (int pos = 0; pos < kKeyPositions; ++pos) codes.insert(tr_.ScanCodeOf(pos));
    ASSERT_EQ(codes.size(), static_cast<std::size_t>(kKeyPositions));
    for (int code = 0; code < 0x80; ++code) {
        const bool expected = codes.count(code) > 0;
        EXPECT_EQ(tr_.IsBrailleKey(code), expected) << code;
        EXPECT_EQ(tr_.IsBrailleKey(code + 0x80), expected) << code;
    }
}

TEST_F(TranslatorTest, KeyboardFamilyPicksTheScanTable) {
    tr_.SetSpaceScanCode(0x34);
    ASSERT_TRUE(tr_.Init());
    EXPECT_EQ(tr_.ScanCodeOf(49), 0x34);
    EXPECT_EQ(tr_.ScanCodeOf(25), 0x1D);  // "A" on a PC-98 keyboard
    tr_.SetSpaceScanCode(0x39);
    ASSERT_TRUE(tr_.Init());
    EXPECT_EQ(tr_.ScanCodeOf(49), 0x39);
    EXPECT_EQ(tr_.ScanCodeOf(25), 0x1E);
}

TEST_F(TranslatorTest, InitFailsOnMissingOrShortTables) {
    struct Case {
        const char* file;
        bool remove;  // else cut short by one byte
        int error;
    } cases[] = {
        {"KAN.dat", true, CBrailleKeyTranslator::kErrNoFile},
        {"dosvkey.dat", true, CBrailleKeyTranslator::kErrNoFile},
        {"roomaji.dat", true, CBrailleKeyTranslator::kErrNoFile},
        {"nab.dat", true, CBrailleKeyTranslator::kErrNoFile},
        {"KAN.dat", false, CBrailleKeyTranslator::kErrShortFile},
        {"dosvkey.dat", false, CBrailleKeyTranslator::kErrShortFile},
        {"roomaji.dat", false, CBrailleKeyTranslator::kErrShortFile},
        {"nab.dat", false, CBrailleKeyTranslator::kErrShortFile},
    };
    for (const Case& c : cases) {
        fs::path path = dir_ / c.file;
        std::string saved = *plat::ReadFile(path.string());
        if (c.remove)
            fs::remove(path);
        else
            WriteBytes(path, saved.data(), saved.size() - 1);
        CBrailleKeyTranslator t;
        EXPECT_FALSE(t.Init()) << c.file;
        EXPECT_EQ(t.Error(), c.error) << c.file;
        WriteBytes(path, saved.data(), saved.size());
        EXPECT_TRUE(t.Init()) << c.file;
    }
}

// ---- Key map ------------------------------------------------------------------

class KeyMapTest : public TranslatorTest {
protected:
    std::string MapFile(const std::int32_t* positions, const BYTE* header = kKeyMapHeader) {
        std::string bytes(kKeyMapFileSize, '\0');
        BYTE* p = reinterpret_cast<BYTE*>(bytes.data());
        std::memcpy(p, header, 4);
        for (int i = 0; i < kLayouts * kKeyFunctions; ++i) plat::PutI32(p + 4 + 4 * i, positions[i]);
        return bytes;
    }
    void WriteMap(const std::string& bytes) {
        WriteBytes(dir_ / "KeyMap.Dat", bytes.data(), bytes.size());
    }
    std::vector<std::int32_t> Swapped() {
        // Perkins style with dots 1 and 2 on D and F.
        std::vector<std::int32_t> m(&kBuiltInKeyMap[0][0], &kBuiltInKeyMap[0][0] + 60);
        std::swap(m[0], m[1]);
        return m;
    }
};

TEST_F(KeyMapTest, FactoryFileHoldsTheBuiltInMap) {
    std::int32_t map[60];
    ASSERT_TRUE(CBrailleKeyTranslator::LoadKeyMap(map, true));
    EXPECT_EQ(0, std::memcmp(map, kBuiltInKeyMap, sizeof(map)));
}

TEST_F(KeyMapTest, ReadAtStartAndUsedAfterRebuild) {
    std::vector<std::int32_t> m = Swapped();
    WriteMap(MapFile(m.data()));
    Start(0);
    EXPECT_TRUE(tr_.KeyMapWasRead());
    EXPECT_EQ(Run("+F -F"), V({"", "\x82"}));
    std::int32_t keys[kKeyFunctions];
    ASSERT_TRUE(tr_.GetKeyLayout(0, keys));
    EXPECT_EQ(keys[0], m[0]);
    // Save leaves a map that was read alone.
    fs::remove(dir_ / "KeyMap.Dat");
    tr_.Save();
    EXPECT_FALSE(fs::exists(dir_ / "KeyMap.Dat"));
}

TEST_F(KeyMapTest, BadFilesKeepTheBuiltInMap) {
    std::vector<std::int32_t> m = Swapped();
    const BYTE badHeader[4] = {0x1A, 0x01, 0x00, 0x1F};
    std::vector<std::int32_t> far = m;
    far[5] = kKeyPositions;  // one past the last key position
    std::vector<std::int32_t> negative = m;
    negative[40] = -1;
    struct Case {
        const char* what;
        std::string bytes;
        CBrailleKeyTranslator::KeyMapStatus status;
    } cases[] = {
        {"fourth header byte", MapFile(m.data(), badHeader), CBrailleKeyTranslator::kKeyMapBadHeader},
        {"short", MapFile(m.data()).substr(0, kKeyMapFileSize - 1), CBrailleKeyTranslator::kKeyMapShort},
        {"header only", MapFile(m.data()).substr(0, 4), CBrailleKeyTranslator::kKeyMapShort},
        {"position 69", MapFile(far.data()), CBrailleKeyTranslator::kKeyMapBadPosition},
        {"position -1", MapFile(negative.data()), CBrailleKeyTranslator::kKeyMapBadPosition},
    };
    for (const Case& c : cases) {
        WriteMap(c.bytes);
        std::int32_t map[60] = {};
        CBrailleKeyTranslator::KeyMapStatus status;
        EXPECT_FALSE(CBrailleKeyTranslator::LoadKeyMap(map, false, &status)) << c.what;
        EXPECT_EQ(status, c.status) << c.what;
        CBrailleKeyTranslator::ResetChord();
        Start(0);
        EXPECT_FALSE(tr_.KeyMapWasRead()) << c.what;
        EXPECT_EQ(tr_.KeyMapLoadStatus(), c.status) << c.what;
        EXPECT_EQ(Run("+F -F"), V({"", "\x81"})) << c.what;  // the built-in map
    }
    // A map that was not read is written at shutdown.
    tr_.Save();
    std::int32_t map[60];
    ASSERT_TRUE(CBrailleKeyTranslator::LoadKeyMap(map, false));
    EXPECT_EQ(0, std::memcmp(map, kBuiltInKeyMap, sizeof(map)));
}

TEST_F(KeyMapTest, SetLayoutSaveAndLoad) {
    Start(3);
    std::int32_t keys[kKeyFunctions];
    EXPECT_FALSE(tr_.GetKeyLayout(2, keys));
    ASSERT_TRUE(tr_.GetKeyLayout(1, keys));
    EXPECT_EQ(0, std::memcmp(keys, kBuiltInKeyMap[1], sizeof(keys)));
    EXPECT_FALSE(tr_.SetKeyLayout(2, keys));
    keys[0] = 26;  // dot 1 on S, a key the layout did not use
    EXPECT_TRUE(tr_.SetKeyLayout(1, keys));
    keys[1] = kKeyPositions;
    EXPECT_FALSE(tr_.SetKeyLayout(1, keys));  // outside the key table
    keys[1] = -1;
    EXPECT_FALSE(tr_.SetKeyLayout(1, keys));
    tr_.RebuildKeyTable();
    EXPECT_EQ(Run("+S -S +O -O"), V({"", "\x81", "", ""}));
    ASSERT_TRUE(tr_.SaveKeyMap());

    std::int32_t map[60];
    ASSERT_TRUE(CBrailleKeyTranslator::LoadKeyMap(map, false));
    EXPECT_EQ(map[30], 26);
    EXPECT_EQ(map[31], kBuiltInKeyMap[1][1]);
    EXPECT_EQ(0, std::memcmp(map, kBuiltInKeyMap[0], sizeof(kBuiltInKeyMap[0])));
}

TEST_F(TranslatorTest, SaveKeyMapFailsWhenTheFolderIsNotWritable) {
    plat::SetProgramFolder((dir_ / "missing").string());
    CBrailleKeyTranslator t;
    EXPECT_FALSE(t.SaveKeyMap());
}

TEST(InputMethods, BitsOfEachMethod) {
    using namespace tenji_mode;
    const DWORD keep = kOneHand | kLeftHand | kRomaji | kKindKana;
    struct Case {
        int method;
        DWORD from;
        DWORD expected;
    } cases[] = {
        {0, keep, kRomaji | kKindKana},
        {1, 0, kOneHand},
        {2, 0, kOneHand | kLeftHand},
        {3, kLeftHand, 1u << kFamilyShift},
        {4, 0, (1u << kFamilyShift) | kOneHand},
        {5, 0, (1u << kFamilyShift) | kOneHand | kLeftHand},
        {6, keep, (2u << kFamilyShift) | kOneHand | kLeftHand | kKindKana},
        {7, kOneHand, (2u << kFamilyShift) | kOneHand | kRomaji},
        {8, keep, keep},
    };
    for (const Case& c : cases) EXPECT_EQ(ApplyInputMethod(c.from, c.method), c.expected) << c.method;
}

TEST_F(TranslatorTest, RebuildClearsTheKanaState) {
    Start(0);
    tr_.SetKanaState(5);
    tr_.RebuildKeyTable();
    EXPECT_EQ(tr_.KanaState(), 0);
}

}  // namespace
}  // namespace translator_test
