// The program's Anthy input method on a window: romaji typed into a
// composition, Anthy's clauses and candidates, the sentence modes, the mode
// keys, character code entry and the Kanji key that closes it, as the window
// receives them.
#include "platform/sys/ime_method.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sys/ime_anthy.h"
#include "platform/sys/ime_conversion.h"
#include "platform/win/tests/win_fixture.h"

namespace {

using plat::ime::Conversion;

class ImeMethodTest : public wintest::WinTest {
  protected:
    void SetUp() override {
        WinTest::SetUp();
        if (!plat::AnthyIme::Instance())
            GTEST_SKIP() << "Anthy cannot start on this system (anthy not installed?)";
        field = Make("Edit", "");
        plat::SetInputContext(field, true);
        ASSERT_TRUE(plat::ServeWithAnthy(field));
        SetFocus(field);
        Press(VK_KANJI);
        Take();  // the key opens the method when the field takes it
        ASSERT_TRUE(plat::GetImeOpenStatus(field));
        keys.clear();
    }

    // A key pressed and let go, with modifiers held round it; the field
    // takes it at once.
    void Press(BYTE vk, std::initializer_list<BYTE> held = {}) {
        for (BYTE m : held) keybd_event(m, 0, 0, 0);
        keybd_event(vk, 0, 0, 0);
        keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
        for (BYTE m : held) keybd_event(m, 0, KEYEVENTF_KEYUP, 0);
        Pump();
    }
    // A key by its place on the keyboard (its scan code), Shift held round
    // it when asked.
    void PressScan(BYTE scan, bool shift = false) {
        const BYTE vk = static_cast<BYTE>(ScanToVirtualKey(scan, false));
        if (shift) keybd_event(VK_SHIFT, 0, 0, 0);
        keybd_event(vk, scan, 0, 0);
        keybd_event(vk, scan, KEYEVENTF_KEYUP, 0);
        if (shift) keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
        Pump();
    }
    // Letters and digits typed as their keys.
    void TypeKeys(const std::string& typed) {
        for (char c : typed) Press(static_cast<BYTE>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
    }

    // The messages the field got since the last look (the raw keys but the
    // modifiers kept apart in `keys`).
    struct Got {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    void Pump() {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_KEYDOWN || m.message == WM_KEYUP) {
                if (m.wParam != VK_SHIFT && m.wParam != VK_CONTROL) keys.push_back(m.wParam);
            } else {
                arrived.push_back({m.message, m.wParam, m.lParam});
            }
        }
    }
    std::vector<Got> Take() {
        Pump();
        std::vector<Got> out;
        out.swap(arrived);
        return out;
    }
    std::vector<UINT> Messages() {
        std::vector<UINT> out;
        for (const Got& g : Take()) out.push_back(g.message);
        return out;
    }
    plat::ImeComposition Composition() { return plat::GetImeComposition(field); }
    DWORD ConversionMode() {
        DWORD c = 0, s = 0;
        plat::GetImeConversionStatus(field, &c, &s);
        return c;
    }
    DWORD Sentence() {
        DWORD c = 0, s = 0;
        plat::GetImeConversionStatus(field, &c, &s);
        return s;
    }

    HWND field = nullptr;
    std::vector<Got> arrived;
    std::vector<WPARAM> keys;  // raw keys that reached the field
};

// Romaji become kana in the composition as they are typed; the waiting
// letters stand in it full width; Enter commits the kana unconverted.
TEST_F(ImeMethodTest, RomajiComposeAndEnterCommits) {
    TypeKeys("k");
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION}));
    EXPECT_EQ(Composition().text, "ｋ");
    TypeKeys("anji");
    Take();
    EXPECT_EQ(Composition().text, "かんじ");
    EXPECT_EQ(Composition().attributes, std::string(6, '\0'));
    EXPECT_EQ(Composition().cursor, 6);

    // The cursor moves over the kana; a letter typed there goes in there.
    Press(VK_LEFT);
    std::vector<Got> got = Take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].lParam, static_cast<LPARAM>(GCS_CURSORPOS));
    EXPECT_EQ(Composition().cursor, 4);
    TypeKeys("n");
    EXPECT_EQ(Composition().text, "かんｎじ");
    Press(VK_HOME);  // the waiting "n" is a kana once the cursor leaves it
    EXPECT_EQ(Composition().text, "かんんじ");
    EXPECT_EQ(Composition().cursor, 0);
    Press(VK_DELETE);
    Take();
    EXPECT_EQ(Composition().text, "んんじ");

    Press(VK_RETURN);
    got = Take();
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0].message, WM_IME_COMPOSITION);
    EXPECT_EQ(got[0].lParam, static_cast<LPARAM>(GCS_RESULTSTR));
    EXPECT_EQ(got[1].message, WM_IME_ENDCOMPOSITION);
    EXPECT_EQ(got.size(), 2u + 3u);  // the three characters typed
    EXPECT_EQ(plat::GetImeResult(field), "んんじ");
    EXPECT_EQ(Composition().text, "");
    // No typing key reached the field while the method was open.
    EXPECT_TRUE(keys.empty());
}

// Erasing the last character tells the window the composition is empty,
// then that it ended; Esc ends it with its text still held.
TEST_F(ImeMethodTest, EmptiedAndGivenUp) {
    TypeKeys("a");
    Take();
    Press(VK_BACK);
    std::vector<Got> got = Take();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, WM_IME_COMPOSITION);
    EXPECT_EQ(got[0].lParam, static_cast<LPARAM>(GCS_COMPSTR | GCS_COMPATTR | GCS_CURSORPOS));
    EXPECT_EQ(got[1].message, WM_IME_ENDCOMPOSITION);

    TypeKeys("ai");
    Take();
    Press(VK_ESCAPE);
    EXPECT_EQ(Messages(), std::vector<UINT>{WM_IME_ENDCOMPOSITION});
    EXPECT_EQ(Composition().text, "");

    // With nothing composed, editing keys are the field's.
    Press(VK_BACK);
    Press(VK_RETURN);
    Take();
    EXPECT_EQ(keys, (std::vector<WPARAM>{VK_BACK, VK_BACK, VK_RETURN, VK_RETURN}));
}

// Space converts into Anthy's clauses: the target clause marked, the cursor
// at its start; the arrows choose the clause and its candidate; Esc gives
// the kana back and Enter commits the converted text.
TEST_F(ImeMethodTest, ConversionClausesAndCandidates) {
    TypeKeys("bunshonohoukoku");
    Press(VK_SPACE);
    Take();
    plat::ImeComposition c = Composition();
    EXPECT_EQ(c.text, "文書の報告");
    EXPECT_EQ(c.attributes, std::string(6, '\1') + std::string(4, '\2'));
    EXPECT_EQ(c.cursor, 0);

    Press(VK_RIGHT);
    c = Composition();
    EXPECT_EQ(c.attributes, std::string(6, '\2') + std::string(4, '\1'));
    EXPECT_EQ(c.cursor, 6);
    Press(VK_SPACE);  // the next candidate of the second clause only
    c = Composition();
    EXPECT_EQ(c.text.substr(0, 6), "文書の");
    EXPECT_NE(c.text.substr(6), "報告");
    Press(VK_SPACE, {VK_SHIFT});  // and back
    EXPECT_EQ(Composition().text, "文書の報告");

    Press(VK_LEFT);
    Press(VK_LEFT, {VK_SHIFT});  // the first clause one kana shorter: ぶんしょ
    c = Composition();
    EXPECT_EQ(c.text.substr(0, 4), "文書");
    EXPECT_EQ(c.attributes.substr(0, 4), std::string(4, '\1'));
    EXPECT_EQ(c.attributes[4], '\2');

    Press(VK_ESCAPE);
    c = Composition();
    EXPECT_EQ(c.text, "ぶんしょのほうこく");
    EXPECT_EQ(c.attributes, std::string(18, '\0'));
    EXPECT_EQ(c.cursor, 18);

    Press(VK_SPACE);
    Take();
    Press(VK_RETURN);
    Take();
    EXPECT_EQ(plat::GetImeResult(field), "文書の報告");
    EXPECT_TRUE(keys.empty());
}

// A character typed while converting commits the conversion and begins
// the next composition.
TEST_F(ImeMethodTest, TypingWhileConvertingCommits) {
    TypeKeys("nihon");
    Press(VK_SPACE);
    Take();
    TypeKeys("g");
    std::vector<UINT> got = Messages();
    EXPECT_EQ(plat::GetImeResult(field), "日本");
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got[0], WM_IME_COMPOSITION);
    EXPECT_EQ(got[1], WM_IME_ENDCOMPOSITION);
    EXPECT_EQ(got[got.size() - 2], WM_IME_STARTCOMPOSITION);
    EXPECT_EQ(Composition().text, "ｇ");
}

// A long number is never handed to Anthy whole (it would not come back):
// the digits stay as typed, converting at once.
TEST_F(ImeMethodTest, LongNumberConvertsAtOnce) {
    TypeKeys("12345678901234567890nen");
    Press(VK_SPACE);
    Take();
    const plat::ImeComposition c = Composition();
    EXPECT_EQ(c.text.substr(0, 19), "1234567890123456789");
    EXPECT_EQ(c.attributes[0], '\1');
}

// The mode keys: 無変換 steps the character type, Shift+無変換 switches
// conversion off (each key then typed at once, half width), Ctrl+無変換 the
// sentence mode, カタカナひらがな back to hiragana; each change is told.
TEST_F(ImeMethodTest, ModeKeys) {
    EXPECT_EQ(ConversionMode(), 0x19u);
    EXPECT_EQ(Sentence(), static_cast<DWORD>(IME_SMODE_PHRASEPREDICT));
    const DWORD types[] = {0x1B, 0x13, 0x18, 0x10, 0x19};
    for (DWORD type : types) {
        Press(VK_NONCONVERT);
        std::vector<Got> got = Take();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].message, WM_IME_NOTIFY);
        EXPECT_EQ(got[0].wParam, IMN_SETCONVERSIONMODE);
        EXPECT_EQ(ConversionMode(), type);
    }
    Press(VK_NONCONVERT);
    Press(VK_NONCONVERT);
    TypeKeys("ka");
    Take();
    EXPECT_EQ(Composition().text, "ｶ");  // half-width katakana
    Press(VK_KANA, {VK_SHIFT});
    TypeKeys("ka");
    EXPECT_EQ(Composition().text, "ｶカ");
    Press(VK_KANA);
    EXPECT_EQ(ConversionMode(), 0x19u);
    Press(VK_RETURN);
    Take();

    const DWORD sentences[] = {IME_SMODE_PLAURALCLAUSE, IME_SMODE_SINGLECONVERT,
                               IME_SMODE_PHRASEPREDICT};
    for (DWORD sentence : sentences) {
        Press(VK_NONCONVERT, {VK_CONTROL});
        std::vector<Got> got = Take();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].wParam, IMN_SETSENTENCEMODE);
        EXPECT_EQ(Sentence(), sentence);
    }

    Press(VK_NONCONVERT, {VK_SHIFT});
    EXPECT_EQ(ConversionMode(), 0x119u);
    Take();
    TypeKeys("a");
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION,
                                             WM_IME_ENDCOMPOSITION, WM_IME_CHAR}));
    EXPECT_EQ(plat::GetImeResult(field), "a");
}

// Alt+カタカナひらがな switches between romaji and kana input (told as a
// conversion mode); in kana input each key types the kana of its place on
// the keyboard, a voicing mark joining the kana before it, and the kana
// convert as romaji-typed ones do.
TEST_F(ImeMethodTest, KanaInput) {
    Press(VK_KANA, {VK_MENU});
    // The field hears Alt itself, and the change of mode; not the key.
    std::vector<UINT> got;
    for (const Got& g : Take())
        if (g.message != WM_SYSKEYDOWN && g.message != WM_SYSKEYUP)
            got.push_back(g.message);
        else
            EXPECT_EQ(g.wParam, static_cast<WPARAM>(VK_MENU));
    EXPECT_EQ(got, std::vector<UINT>{WM_IME_NOTIFY});
    EXPECT_EQ(ConversionMode(), 0x09u);
    // に (I), ほ (-), ん (Y) in the kana layout.
    PressScan(0x17);
    PressScan(0x0C);
    PressScan(0x15);
    EXPECT_EQ(Composition().text, "にほん");
    // は (F) and ゛ (@): ば.
    PressScan(0x21);
    PressScan(0x1A);
    EXPECT_EQ(Composition().text, "にほんば");
    Press(VK_BACK);
    PressScan(0x2C, true);  // Shift+つ: the small っ
    EXPECT_EQ(Composition().text, "にほんっ");
    Press(VK_BACK);
    Press(VK_SPACE);
    EXPECT_EQ(Composition().text, "日本");
    // A kana key while converting commits and starts the next composition.
    PressScan(0x73);
    Take();
    EXPECT_EQ(plat::GetImeResult(field), "日本");
    EXPECT_EQ(Composition().text, "ろ");
    Press(VK_ESCAPE);

    // In katakana ウ and ゛ are ヴ.
    Press(VK_KANA, {VK_SHIFT});
    PressScan(0x05);
    PressScan(0x1A);
    EXPECT_EQ(Composition().text, "ヴ");
    Press(VK_ESCAPE);
    Press(VK_KANA, {VK_MENU});
    EXPECT_EQ(ConversionMode(), 0x1Bu);
    TypeKeys("ka");
    EXPECT_EQ(Composition().text, "カ");
    EXPECT_TRUE(keys.empty());
}

// The sentence mode decides the clauses: the whole reading as one compound,
// or as one character with only one-character candidates.
TEST_F(ImeMethodTest, SentenceModesDecideTheClauses) {
    Conversion conversion;
    ASSERT_TRUE(conversion.Start("ぶんしょのほうこく", IME_SMODE_PHRASEPREDICT));
    EXPECT_EQ(conversion.Clauses(), 2u);
    ASSERT_TRUE(conversion.Start("ぶんしょのほうこく", IME_SMODE_PLAURALCLAUSE));
    EXPECT_EQ(conversion.Clauses(), 1u);
    ASSERT_TRUE(conversion.Start("かん", IME_SMODE_SINGLECONVERT));
    ASSERT_EQ(conversion.Clauses(), 1u);
    const std::vector<std::string>& all = conversion.Candidates(0);
    ASSERT_GE(all.size(), 3u);
    // Kanji of one character, then the reading in hiragana and katakana.
    for (std::size_t i = 0; i + 2 < all.size(); ++i) EXPECT_EQ(all[i].size(), 2u) << all[i];
    EXPECT_EQ(all[all.size() - 2], "かん");
    EXPECT_EQ(all.back(), "カン");
    // Katakana typed, and う゛, are read as their hiragana.
    ASSERT_TRUE(conversion.Start("ブンショ", IME_SMODE_PHRASEPREDICT));
    EXPECT_EQ(conversion.Text(0), "文書");
    ASSERT_TRUE(conversion.Start("う゛ぁいおりん", IME_SMODE_PHRASEPREDICT));
    EXPECT_EQ(conversion.Text(0), "ヴァイオリン");
    EXPECT_FALSE(conversion.Start("", IME_SMODE_PHRASEPREDICT));
}

// Code entry: F5 turns it on (told as a conversion mode), the guide line
// follows the digits, Enter ends the entry and then commits the character;
// F5 steps the kind and Esc clears the digits, then ends the entry.
TEST_F(ImeMethodTest, CodeEntry) {
    Press(VK_F5);
    std::vector<Got> got = Take();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].wParam, IMN_SETCONVERSIONMODE);
    EXPECT_EQ(got[1].wParam, IMN_GUIDELINE);
    EXPECT_EQ(ConversionMode(), 0x39u);
    EXPECT_EQ(plat::GetImeGuideLine(field), "ｼﾌﾄJIS    ____  ");
    TypeKeys("88");
    EXPECT_EQ(plat::GetImeGuideLine(field), "ｼﾌﾄJIS    88__  ");
    TypeKeys("9f");
    EXPECT_EQ(plat::GetImeGuideLine(field), "ｼﾌﾄJIS    889F  亜");
    Take();
    Press(VK_RETURN);
    got = Take();
    ASSERT_GE(got.size(), 5u);
    EXPECT_EQ(got[0].wParam, IMN_SETCONVERSIONMODE);
    EXPECT_EQ(got[1].wParam, IMN_GUIDELINE);
    EXPECT_EQ(got[2].message, WM_IME_STARTCOMPOSITION);
    EXPECT_EQ(got[3].lParam, static_cast<LPARAM>(GCS_RESULTSTR));
    EXPECT_EQ(plat::GetImeResult(field), "亜");
    EXPECT_EQ(ConversionMode(), 0x19u);

    Press(VK_F5, {VK_SHIFT});
    EXPECT_EQ(ConversionMode(), 0x419u);
    Press(VK_F5);  // from symbols to codes
    EXPECT_EQ(ConversionMode(), 0x39u);
    Press(VK_F5);
    EXPECT_EQ(plat::GetImeGuideLine(field).substr(0, 7), "  JIS  ");
    TypeKeys("30");
    Press(VK_ESCAPE);
    EXPECT_EQ(plat::GetImeGuideLine(field), "  JIS     ____  ");
    Press(VK_ESCAPE);
    EXPECT_EQ(ConversionMode(), 0x19u);
    EXPECT_EQ(plat::GetImeGuideLine(field), "");
    EXPECT_TRUE(keys.empty());
}

// The Kanji key that closes the method commits what it composed before the
// window hears of the closing; closing it by a call drops it unheard.
TEST_F(ImeMethodTest, ClosingCommitsOrDrops) {
    TypeKeys("kana");
    Take();
    Press(VK_KANJI);
    std::vector<Got> got = Take();
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got[0].lParam, static_cast<LPARAM>(GCS_RESULTSTR));
    EXPECT_EQ(got.back().message, WM_IME_NOTIFY);
    EXPECT_EQ(got.back().wParam, IMN_SETOPENSTATUS);
    EXPECT_EQ(plat::GetImeResult(field), "かな");

    Press(VK_KANJI);
    TypeKeys("ka");
    Take();
    plat::SetImeOpenStatus(field, false);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(Composition().text, "");
    // Opened again, it starts afresh.
    plat::SetImeOpenStatus(field, true);
    TypeKeys("i");
    EXPECT_EQ(Composition().text, "い");
}

}  // namespace
