// The input method's steps in the file dialog's name field, heard and shown:
// typing echoed at the pitch of its kind, the syllable under the cursor, a
// conversion clause read by character kind, the committed text, the mode and
// open-status changes, and the digits of a character-code entry.
#include "editor/dialogs/ime_voicing.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <memory>

#include "editor/app/main_frame.h"
#include "editor/dialogs/doc_file_dialog.h"
#include "editor/dialogs/tests/desk_fixture.h"
#include "editor/speech/pin_messages.h"
#include "platform/fakes/fake_ime.h"
#include "platform/frontend/frontend.h"
#include "platform/frontend/tests/sdl_text_events.h"

namespace {

using frontendtest::Editing;
using frontendtest::Input;

using namespace dialogs_test;

constexpr int IDC_NAME_FIELD = 1047;

// What the input method answers; the test changes it between messages.
struct ImeState {
    std::string result, composition, attributes, guide;
    int cursor = 0;
    DWORD conversion = 0, sentence = 0;
    bool open = false;
    bool closed = false;
};

class ScriptedIme : public CImeReader {
public:
    explicit ScriptedIme(ImeState& s) : s_(s) {}
    std::string ResultString() override { return s_.result; }
    std::string CompositionString() override { return s_.composition; }
    std::string CompositionAttributes() override { return s_.attributes; }
    int CursorPosition() override { return s_.cursor; }
    bool ConversionStatus(DWORD* c, DWORD* s) override {
        *c = s_.conversion;
        *s = s_.sentence;
        return true;
    }
    bool OpenStatus() override { return s_.open; }
    std::string GuideLine() override { return s_.guide; }
    void Close() override { s_.closed = true; }

private:
    ImeState& s_;
};

class ImeVoicingTest : public DialogDesk {
protected:
    void SetUp() override {
        DialogDesk::SetUp();
        theApp.m_strDocumentPath = plat::TempFolder();
        rec.makeIme = [this](HWND) { return std::make_unique<ScriptedIme>(ime); };
        Open([] {
            auto* d = new CDocFileVoicedDlg(nullptr);
            d->m_nMode = 0;
            return d;
        });
        ASSERT_TRUE(Open());
        ASSERT_EQ(FocusId(), IDC_NAME_FIELD);
        rec.Take();
    }
    void TearDown() override {
        theApp.m_strDocumentPath.clear();
        DialogDesk::TearDown();
    }
    void Post(HWND to, UINT message, WPARAM w, LPARAM l) {
        desk().OnUi([&] { PostMessage(to, message, w, l); });
        desk().RunUntilIdle();
    }
    void StartComposition() { Post(Item(IDC_NAME_FIELD), WM_IME_STARTCOMPOSITION, 0, 0); }
    void Compose(const std::string& text, int cursor, const std::string& attrs = std::string(),
                 DWORD flags = gcs::kCompStr | gcs::kCompAttr | gcs::kCursorPos) {
        ime.composition = text;
        ime.cursor = cursor;
        ime.attributes = attrs.empty() ? std::string(text.size(), '\0') : attrs;
        Post(Item(IDC_NAME_FIELD), WM_IME_COMPOSITION, 0, static_cast<LPARAM>(flags));
    }
    void Notify(int code) { Post(hwnd, WM_IME_NOTIFY, static_cast<WPARAM>(code), 0); }
    // What was heard (spoken, described, pitch and batch changes, beeps).
    std::vector<std::string> Heard() {
        std::vector<std::string> out;
        for (const std::string& e : rec.Take()) {
            if (e.rfind("show", 0) != 0 && e != "stop") out.push_back(e);
        }
        return out;
    }
    ImeState ime;
};

// Each typing step speaks what changed; letters and kana of some kinds at
// another pitch, put back afterwards; a blank only beeps.
TEST_F(ImeVoicingTest, TypingIsEchoedAtThePitchOfItsKind) {
    struct Case {
        const char* before;
        const char* after;
        BYTE pitch;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"", "ｋ", 0x55, {"mixed ｋ"}},  // full-width small letter: no pitch change
        {"ｋ", "か", 0x55, {"mixed か"}},
        {"か", "かA", 0x55, {"pitch 95", "mixed A", "pitch 55"}},   // half-width capital: 4 higher
        {"か", "かA", 0xB5, {"pitch C5", "mixed A", "pitch B5"}},   // at most 12
        {"か", "かa", 0x55, {"pitch 75", "mixed a", "pitch 55"}},   // other single-byte: 2 higher
        {"か", "かカ", 0x55, {"pitch 15", "mixed カ", "pitch 55"}}, // katakana: 4 lower
        {"か", "か ", 0x55, {"beep 0"}},
        {"かき", "か", 0x55, {"mixed き"}},                          // a deletion speaks what went
        {"", "は", 0x55, {"mixed ハ"}},
        {"き", "きゃ", 0x55, {"mixed きゃ"}},                        // a small kana joins its syllable
        {"か", "かっ", 0x55, {"mixed ｺﾓｼﾞ  つ"}},
        {"ｶ", "ｶﾞ", 0x55, {"pitch 75", "mixed ｶﾞ", "pitch 55"}},
        {"ｼ", "ｼｮ", 0x55, {"pitch 75", "mixed ｼｮ", "pitch 55"}},
        {"ｶ", "ｶｮ", 0x55, {"pitch 75", "mixed ｺﾓｼﾞ  ｮ", "pitch 55"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
        rec.pitch = c.pitch;
        StartComposition();
        if (*c.before) Compose(c.before, static_cast<int>(std::string(c.before).size()));
        rec.Take();
        Compose(c.after, static_cast<int>(std::string(c.after).size()));
        EXPECT_EQ(Heard(), c.heard);
        EXPECT_EQ(rec.pitch, c.pitch);
    }
}

// Moving the cursor speaks the syllable it stands on, and "ｴﾝﾄﾞ" past the
// end; the display shows the composition with the cursor on it.
TEST_F(ImeVoicingTest, CursorReadsTheSyllable) {
    StartComposition();
    Compose("かきゃ", 6);
    rec.Take();
    Compose("かきゃ", 2, std::string(), gcs::kCursorPos);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"stop", "mixed きゃ", "show かきゃ\x01|3|3"}));
    Compose("かきゃ", 6, std::string(), gcs::kCursorPos);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"stop", "say ｴﾝﾄﾞ", "show かきゃ\x01|7|7"}));
}

// The target clause is read in one batch: katakana with their kind named
// once, a long-vowel mark staying in the run; kanji by their descriptions
// with a pause between.
TEST_F(ImeVoicingTest, ClauseIsReadByKind) {
    StartComposition();
    Compose("かーど", 6);
    rec.Take();
    Compose("カード", 0, std::string(6, '\x01'), gcs::kCompStr | gcs::kCompAttr);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"stop", "batch 1", "mixed ｶﾀｶﾅ  カ", "mixed ー", "mixed ド",
                                                     "batch 0", "show カード\x01|1|5"}));
    // The first clause of two: attribute 1 (target), then 2 (converted).
    Compose("漢字です", 0, std::string(4, '\x01') + std::string(4, '\x02'), gcs::kCompStr | gcs::kCompAttr);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"batch 1", "describe 1 漢", "say \x01\x0A", "describe 1 字", "batch 0"}));

    // In the guide voice mode typing is not echoed, but clauses are read.
    theApp.m_byVoice = 0x82;
    StartComposition();
    Compose("あ", 2);
    EXPECT_EQ(Heard(), std::vector<std::string>{});
    Compose("亜", 0, "\x01\x01", gcs::kCompStr | gcs::kCompAttr);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"batch 1", "describe 1 亜", "batch 0"}));
}

// A committed result is spoken; a composition that ends while its text is
// still held speaks "ﾊﾟｽ"; the end refreshes the field on the display.
TEST_F(ImeVoicingTest, ResultAndEndOfComposition) {
    StartComposition();
    Compose("かんじ", 6);
    ime.result = "漢字";
    rec.Take();
    Post(Item(IDC_NAME_FIELD), WM_IME_COMPOSITION, 0, gcs::kResultStr);
    EXPECT_EQ(Heard(), std::vector<std::string>{"mixed 漢字"});
    Post(Item(IDC_NAME_FIELD), WM_IME_ENDCOMPOSITION, 0, 0);
    EXPECT_EQ(rec.Take(), std::vector<std::string>{"show ﾋﾗｸ  n  ｢ |10|10"});

    StartComposition();
    Compose("よみ", 4);
    rec.Take();
    Post(Item(IDC_NAME_FIELD), WM_IME_ENDCOMPOSITION, 0, 0);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"stop", "say ﾊﾟｽ", "show ﾋﾗｸ  n  ｢ |10|10"}));
}

// Opening the input method is noticed at the next message in the field:
// spoken with the method now in force, shown on the bar; closing it gives
// the editor's method back. While it is open the method key is swallowed.
TEST_F(ImeVoicingTest, OpenStatusIsSpokenAndShownOnTheBar) {
    HWND bar = Dialog<CVoicedDialog>().ModeBarWindow();
    ASSERT_NE(bar, nullptr);
    ime.open = true;
    ime.conversion = 0x19;  // romaji input, full-width hiragana
    Post(Item(IDC_NAME_FIELD), WM_NULL, 0, 0);
    EXPECT_EQ(Heard(), std::vector<std::string>{"say ﾆｯﾎﾟﾝｺﾞ  ｵﾝ  ﾌﾙｷｰ ﾛｰﾏｼﾞ"});
    EXPECT_EQ(desk().Selection(GetDlgItem(bar, kIdComboInputMethod)), 7);
    desk().PressKey(VK_TAB, {VK_SHIFT, VK_CONTROL});
    EXPECT_EQ(theApp.m_nInputMode, 0);
    rec.Take();

    ime.open = false;
    Post(Item(IDC_NAME_FIELD), WM_NULL, 0, 0);
    EXPECT_EQ(Heard(), std::vector<std::string>{"say ﾆｯﾎﾟﾝｺﾞ  ｵﾌ  ﾊﾟｰｷﾝｽ ﾘｮｰﾃ"});
    EXPECT_EQ(desk().Selection(GetDlgItem(bar, kIdComboInputMethod)), 0);

    desk().PressKey(VK_ESCAPE);
    EXPECT_TRUE(ime.closed);
}

// Mode changes speak the sentence mode and the character kind; in romaji
// input, the letters that became a kana are heard as that kana.
TEST_F(ImeVoicingTest, ModeChangesAndRomaji) {
    ime.conversion = 0x09;
    ime.sentence = 1;
    Notify(imn::kConversionMode);
    EXPECT_EQ(Heard(), std::vector<std::string>{"say ﾌｸｺﾞｳｺﾞ ｾﾞﾝｶｸ ﾋﾗｶﾞﾅ"});
    Notify(imn::kConversionMode);  // nothing changed
    EXPECT_EQ(Heard(), std::vector<std::string>{});
    ime.conversion = 0x109;
    Notify(imn::kConversionMode);
    EXPECT_EQ(Heard(), std::vector<std::string>{"say ﾑﾍﾝｶﾝ ﾊﾝｶｸ ｴｲｽｰ"});
    ime.conversion = 0x19;
    Notify(imn::kConversionMode);
    EXPECT_EQ(Heard(), std::vector<std::string>{"say ﾍﾝｶﾝ ｾﾞﾝｶｸ ﾋﾗｶﾞﾅ"});

    struct Case {
        const char* before;
        const char* after;
        const char* heard;
    };
    const Case cases[] = {
        {"ｓｈ", "し", "mixed し"},
        {"ｔｓ", "つ", "mixed つ"},
        {"ｌｙ", "ゃ", "mixed ｺﾓｼﾞ  ゃ"},
        {"ｔ", "っｔ", "mixed ｺﾓｼﾞ  つ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        StartComposition();
        Compose(c.before, static_cast<int>(std::string(c.before).size()));
        rec.Take();
        Compose(c.after, static_cast<int>(std::string(c.after).size()));
        EXPECT_EQ(Heard(), std::vector<std::string>{c.heard});
    }
}

// Code entry: each new digit is heard, the candidate described with the
// digits in one batch, and erasing several digits at once speaks "ﾊﾟｽ".
TEST_F(ImeVoicingTest, CodeEntryDigits) {
    ime.conversion = 0x29;  // code input switched on: nothing said yet
    Notify(imn::kConversionMode);
    EXPECT_EQ(Heard(), std::vector<std::string>{});
    struct Step {
        const char* guide;
        std::vector<std::string> heard;
        const char* shown;
    };
    const Step steps[] = {
        {"ｼﾌﾄJIS    8___", {"mixed ｺｰﾄﾞ ﾆｭｰﾘｮｸ  ｼﾌﾄ ｼﾞｽ    8"}, "ｼﾌﾄ ｼﾞｽ  8"},
        {"ｼﾌﾄJIS    88__", {"mixed   8"}, "ｼﾌﾄ ｼﾞｽ  88"},
        {"ｼﾌﾄJIS    889F  亜", {"batch 1", "mixed   9F", "describe 1 亜", "batch 0"}, "ｼﾌﾄ ｼﾞｽ  889F  亜"},
        {"ｼﾌﾄJIS    ____", {"mixed ﾊﾟｽ"}, "ｼﾌﾄ ｼﾞｽ  "},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.guide);
        ime.guide = s.guide;
        Notify(imn::kGuideLine);
        const std::vector<std::string> events = rec.Take();
        std::vector<std::string> heard;
        for (const std::string& e : events)
            if (e != "stop" && e.rfind("show", 0) != 0) heard.push_back(e);
        EXPECT_EQ(heard, s.heard);
        EXPECT_EQ(events.back(), std::string("show ") + s.shown + "|0|0");
    }
}

// ---- the desktop's input method through the screen front end

// The real file dialog with the editor's own binding: the field's input
// method is opened with the Kanji key, and the desktop's input method's
// steps arrive as SDL events through the front end.
class DesktopImeTest : public DialogDesk {
protected:
    void SetUp() override {
        DialogDesk::SetUp();
        plat::SetImeLibrary(&library);
        theApp.m_strDocumentPath = plat::TempFolder();
        rec.makeIme = [](HWND field) { return MakeImeBindingReader(field); };
        Open([] {
            auto* d = new CDocFileVoicedDlg(nullptr);
            d->m_nMode = 0;
            return d;
        });
        ASSERT_TRUE(Open());
        ASSERT_EQ(FocusId(), IDC_NAME_FIELD);
        desk().OnUi([this] {
            plat::frontend::Options o;
            o.headless = true;
            std::string error;
            ASSERT_TRUE(fe.Open(hwnd, o, &error)) << error;
        });
        rec.Take();
    }
    void TearDown() override {
        theApp.m_strDocumentPath.clear();
        DialogDesk::TearDown();
        plat::SetImeLibrary(nullptr);
    }
    // One SDL event fed on the program's thread as the pump feeds it.
    void Feed(const SDL_Event& e) {
        desk().OnUi([&] { fe.Feed(e); });
        desk().RunUntilIdle();
    }
    bool TextInput() {
        bool on = false;
        desk().OnUi([&] {
            fe.FollowFocus();
            on = fe.TextInputOn();
        });
        return on;
    }
    std::vector<std::string> Heard() {
        std::vector<std::string> out;
        for (const std::string& e : rec.Take())
            if (e.rfind("show", 0) != 0 && e != "stop") out.push_back(e);
        return out;
    }
    void OpenIme() {
        desk().Press(kKanjiKey);
        rec.Take();
    }

    static constexpr WORD kKanjiKey = 0x29;
    plat::FakeIme library;
    plat::frontend::Frontend fe;
};

// The Kanji key opens the input method in the name field: heard with the
// method now in force, and the desktop's text input follows it.
TEST_F(DesktopImeTest, KanjiKeyOpensTheFieldsInputMethod) {
    EXPECT_FALSE(TextInput());
    desk().Press(kKanjiKey);
    EXPECT_EQ(Heard(), std::vector<std::string>{"say ﾆｯﾎﾟﾝｺﾞ  ｵﾝ  ﾌﾙｷｰ ﾁｮｸｾﾂ"});
    EXPECT_TRUE(TextInput());
    HWND bar = Dialog<CVoicedDialog>().ModeBarWindow();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(desk().Selection(GetDlgItem(bar, kIdComboInputMethod)), 6);

    // Another control of the dialog never takes the input method.
    desk().Press(0x0F);  // Tab
    EXPECT_NE(FocusId(), IDC_NAME_FIELD);
    EXPECT_FALSE(TextInput());
    desk().Press(kKanjiKey);
    EXPECT_FALSE(TextInput());
    desk().PressKey(VK_TAB, {VK_SHIFT});
    ASSERT_EQ(FocusId(), IDC_NAME_FIELD);
    EXPECT_TRUE(TextInput());

    rec.Take();
    desk().Press(kKanjiKey);
    EXPECT_EQ(Heard(), std::vector<std::string>{"say ﾆｯﾎﾟﾝｺﾞ  ｵﾌ  ﾊﾟｰｷﾝｽ ﾘｮｰﾃ"});
    EXPECT_FALSE(TextInput());
}

// Each step of the desktop's input method is heard as the field's voicing
// has it: a romaji letter, the kana it became, a clause chosen for
// conversion read by its characters, the committed text.
TEST_F(DesktopImeTest, CompositionStepsAreHeard) {
    OpenIme();
    struct Step {
        const char* what;
        SDL_Event event;
        std::vector<std::string> heard;
    } steps[] = {
        {"romaji letter", Editing(u8"ｋ", 1, 0), {"mixed ｋ"}},
        {"the kana it made", Editing(u8"か", 1, 0), {"mixed か"}},
        {"next letter", Editing(u8"かｎ", 2, 0), {"mixed ｎ"}},
        {"its kana", Editing(u8"かん", 2, 0), {"mixed ん"}},
        {"another kana", Editing(u8"かんじ", 3, 0), {"mixed じ"}},
        {"cursor back onto a kana", Editing(u8"かんじ", 1, 0), {"mixed ん"}},
        {"clause converted",
         Editing(u8"漢字", 0, 2),
         {"batch 1", "describe 1 漢", "say \x01\x0A", "describe 1 字", "batch 0"}},
        {"committed", Input(u8"漢字"), {"mixed 漢字"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        Feed(s.event);
        EXPECT_EQ(Heard(), s.heard);
    }
    // The committed name is in the field, typed once.
    EXPECT_EQ(desk().Text(Item(IDC_NAME_FIELD)), "漢字");
}

// A composition emptied by deleting its one character speaks that
// character; one given up whole speaks "ﾊﾟｽ". Neither types anything.
TEST_F(DesktopImeTest, EmptiedCompositionIsHeard) {
    OpenIme();
    struct Case {
        const char8_t* text;
        std::vector<std::string> heard;
    } cases[] = {
        {u8"あ", {"mixed あ"}},
        {u8"あい", {"say ﾊﾟｽ"}},
    };
    for (const Case& c : cases) {
        Feed(Editing(c.text, 2, 0));
        rec.Take();
        Feed(Editing(u8"", 0, 0));
        EXPECT_EQ(Heard(), c.heard) << reinterpret_cast<const char*>(c.text);
    }
    EXPECT_EQ(desk().Text(Item(IDC_NAME_FIELD)), "");
}

// A composition longer than the voicing reads is cut at a whole character:
// 600 kana (1200 bytes) are heard as the first 511, never half of one.
TEST_F(DesktopImeTest, LongCompositionIsCutAtAWholeCharacter) {
    OpenIme();
    std::u8string kana;
    for (int i = 0; i < 600; ++i) kana += u8"あ";
    SDL_Event e{};
    e.type = SDL_TEXTEDITING_EXT;
    std::string text(kana.begin(), kana.end());
    e.editExt.text = text.data();
    e.editExt.start = 600;
    e.editExt.length = 0;
    Feed(e);
    std::string heard;
    for (int i = 0; i < 511; ++i) heard += "あ";
    EXPECT_EQ(Heard(), std::vector<std::string>{"mixed " + heard});
}

// With the input method closed nothing the desktop sends reaches the field.
TEST_F(DesktopImeTest, ClosedFieldTakesNoComposition) {
    Feed(Editing(u8"か", 1, 0));
    Feed(Input(u8"漢"));
    EXPECT_EQ(Heard(), std::vector<std::string>{});
    EXPECT_EQ(desk().Text(Item(IDC_NAME_FIELD)), "");
}

TEST(ImeCharacters, ClassesOfOneCharacter) {
    const std::pair<const char*, int> cases[] = {
        {"", -1},   {"!", 0},   {" ", 1},   {"A", 2},   {"a", 3},    {"ｱ", 4},   {"｡", 4},  {"漢", 5},
        {"、", 6},  {"α", 6},  {"Я", 6},  {"あ", 7},  {"ア", 8},   {"Ａ", 9},  {"ａ", 10}, {"１", 11},
        {"　", 12}, {"5", 14},
    };
    for (const auto& [text, cls] : cases) EXPECT_EQ(ClassifyImeChar(text), cls) << text;
    EXPECT_EQ(ClassifyImeChar("あ", false), 5);
}

TEST(ImeCharacters, SyllablesAndCodes) {
    const std::pair<const char*, int> tails[] = {
        {"きゃ", 2}, {"キャ", 2}, {"ふぉ", 2}, {"ヴァ", 2}, {"う゛ぁ", 4}, {"う゛か", 2},
        {"かゃ", 0}, {"きャ", 0}, {"き", 0},   {"", 0},
    };
    for (const auto& [text, tail] : tails) EXPECT_EQ(KanaSyllableTail(text), tail) << text;

    auto half = [](const char* two, int mark) {
        return IsHalfKanaSyllable(static_cast<BYTE>(two[0]), static_cast<BYTE>(two[1]), mark);
    };
    EXPECT_TRUE(half("ｷｬ", 0));
    EXPECT_TRUE(half("ｳｧ", 1));   // ｳﾞｧ
    EXPECT_FALSE(half("ｳｧ", 0));
    EXPECT_TRUE(half("ﾋｮ", 2));   // ﾋﾟｮ
    EXPECT_FALSE(half("ｷｬ", 2));
    EXPECT_FALSE(half("ｷｬ", 3));

    EXPECT_EQ(KutenToSjis(1601), 0x889F);  // 亜
    EXPECT_EQ(KutenToSjis(401), 0x829F);   // ぁ
    EXPECT_EQ(KutenToSjis(101), 0x8140);   // the full-width blank
    EXPECT_EQ(KutenToSjis(9494), 0xEFFC);
    EXPECT_EQ(KutenToSjis(9501), 0);
    EXPECT_EQ(KutenToSjis(1600), 0);

    EXPECT_EQ(HexCodeToInt("889f"), 0x889F);
    EXPECT_EQ(HexCodeToInt("889F"), 0x889F);
    EXPECT_EQ(HexCodeToInt("88G0"), 0);
    EXPECT_EQ(HexCodeToInt("123"), 0);
    EXPECT_EQ(HexCodeToInt("12345"), 0);
}

}  // namespace
