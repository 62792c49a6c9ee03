// The file dialog's name field served by the program's own input method on
// Anthy, with real keys: every step the method takes (romaji letters and the
// kana they become, the cursor, a clause chosen for conversion, the committed
// text, mode keys, character code entry, opening and closing) is heard as
// the field's voicing has it, read from the method through the editor's
// binding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/app/main_frame.h"
#include "editor/dialogs/doc_file_dialog.h"
#include "editor/dialogs/ime_voicing.h"
#include "editor/dialogs/tests/desk_fixture.h"
#include "platform/sys/ime.h"
#include "platform/sys/ime_anthy.h"

namespace {

using namespace dialogs_test;

constexpr int IDC_NAME = 1047;
constexpr WORD kKanjiKey = 0x29;  // 半角/全角

class AnthyImeVoicingTest : public DialogDesk {
  protected:
    void SetUp() override {
        if (!plat::AnthyIme::Instance())
            GTEST_SKIP() << "Anthy cannot start here (anthy and its dictionary installed?)";
        DialogDesk::SetUp();
        plat::SetImeLibrary(nullptr);  // the system's: Anthy
        theApp.m_strDocumentPath = plat::TempFolder();
        rec.makeIme = [](HWND field) { return MakeImeBindingReader(field); };
        Open([] {
            auto* d = new CDocFileVoicedDlg(nullptr);
            d->m_nMode = 0;
            return d;
        });
        ASSERT_TRUE(Open());
        ASSERT_EQ(FocusId(), IDC_NAME);
        rec.Take();
    }
    void TearDown() override {
        theApp.m_strDocumentPath.clear();
        DialogDesk::TearDown();
    }
    // What was heard (spoken, described, pitch and batch changes, beeps).
    std::vector<std::string> Heard() {
        std::vector<std::string> out;
        for (const std::string& e : rec.Take())
            if (e.rfind("show", 0) != 0 && e != "stop") out.push_back(e);
        return out;
    }
    // One key, by its virtual key (a letter or digit as its character).
    struct Step {
        const char* what;
        BYTE vk;
        std::initializer_list<BYTE> held;
        std::vector<std::string> heard;
    };
    void Run(const Step* steps, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            SCOPED_TRACE(steps[i].what);
            desk().PressKey(steps[i].vk, steps[i].held);
            EXPECT_EQ(Heard(), steps[i].heard);
        }
    }
    int ShownMethod() {
        HWND bar = Dialog<CVoicedDialog>().ModeBarWindow();
        return bar ? desk().Selection(GetDlgItem(bar, kIdComboInputMethod)) : -1;
    }
};

const std::string kPause = "say \x01\x0A";

// Romaji typing, the cursor, erasing, giving up, converting and committing,
// each step heard as the voicing reads it from the method.
TEST_F(AnthyImeVoicingTest, TypingConvertingAndCommittingAreHeard) {
    desk().Press(kKanjiKey);
    EXPECT_EQ(Heard(), std::vector<std::string>{"say ﾆｯﾎﾟﾝｺﾞ  ｵﾝ  ﾌﾙｷｰ ﾛｰﾏｼﾞ"});
    EXPECT_EQ(ShownMethod(), 7);

    const Step steps[] = {
        {"a romaji letter", 'K', {}, {"mixed ｋ"}},
        {"the kana it made", 'A', {}, {"mixed か"}},
        {"s", 'S', {}, {"mixed ｓ"}},
        {"h", 'H', {}, {"mixed ｈ"}},
        {"sh and i make し", 'I', {}, {"mixed し"}},
        {"t", 'T', {}, {"mixed ｔ"}},
        {"a doubled t is a small つ", 'T', {}, {"mixed ｺﾓｼﾞ  つ"}},
        {"te", 'E', {}, {"mixed て"}},
        {"the cursor onto the last kana", VK_LEFT, {}, {"mixed て"}},
        {"the cursor to the start", VK_HOME, {}, {"mixed か"}},
        {"the cursor past the end", VK_END, {}, {"say ｴﾝﾄﾞ"}},
        {"erasing speaks what went", VK_BACK, {}, {"mixed て"}},
        {"given up while held", VK_ESCAPE, {}, {"say ﾊﾟｽ"}},
        {"n", 'N', {}, {"mixed ｎ"}},
        {"i", 'I', {}, {"mixed に"}},
        {"h", 'H', {}, {"mixed ｈ"}},
        {"o", 'O', {}, {"mixed ほ"}},
        {"n", 'N', {}, {"mixed ｎ"}},
        {"converted: the clause read kanji by kanji",
         VK_SPACE,
         {},
         {"batch 1", "describe 1 日", kPause, "describe 1 本", "batch 0"}},
        {"committed", VK_RETURN, {}, {"mixed 日本"}},
    };
    Run(steps, std::size(steps));
    EXPECT_EQ(desk().Text(Item(IDC_NAME)), "日本");

    desk().Press(kKanjiKey);
    EXPECT_EQ(Heard(), std::vector<std::string>{"say ﾆｯﾎﾟﾝｺﾞ  ｵﾌ  ﾊﾟｰｷﾝｽ ﾘｮｰﾃ"});
    EXPECT_EQ(ShownMethod(), 0);
}

// The mode keys change the method's modes, and the voicing names each change.
TEST_F(AnthyImeVoicingTest, ModeChangesAreHeard) {
    desk().Press(kKanjiKey);
    rec.Take();
    const Step steps[] = {
        {"katakana", VK_NONCONVERT, {}, {"say ｾﾞﾝｶｸ ｶﾀｶﾅ"}},
        {"half-width katakana", VK_NONCONVERT, {}, {"say ﾊﾝｶｸ ｶﾀｶﾅ"}},
        {"a half-width letter typed", 'K', {}, {"pitch 75", "mixed k", "pitch 55"}},
        {"and made", 'A', {}, {"pitch 75", "mixed ｶ", "pitch 55"}},
        {"committed", VK_RETURN, {}, {"mixed ｶ"}},
        {"compound clauses", VK_NONCONVERT, {VK_CONTROL}, {"say ﾌｸｺﾞｳｺﾞ ﾊﾝｶｸ ｶﾀｶﾅ"}},
        {"single kanji", VK_NONCONVERT, {VK_CONTROL}, {"say ﾀﾝｶﾝｼﾞ ﾊﾝｶｸ ｶﾀｶﾅ"}},
        {"no conversion", VK_NONCONVERT, {VK_SHIFT}, {"say ﾑﾍﾝｶﾝ ﾊﾝｶｸ ｴｲｽｰ"}},
        {"conversion again", VK_NONCONVERT, {VK_SHIFT}, {"say ﾍﾝｶﾝ ﾊﾝｶｸ ｶﾀｶﾅ"}},
        {"hiragana", VK_KANA, {}, {"say ｾﾞﾝｶｸ ﾋﾗｶﾞﾅ"}},
        {"full-width katakana", VK_KANA, {VK_SHIFT}, {"say ｾﾞﾝｶｸ ｶﾀｶﾅ"}},
    };
    Run(steps, std::size(steps));
    EXPECT_EQ(desk().Text(Item(IDC_NAME)), "ｶ");
}

// Kana input: switched with Alt+カタカナひらがな (its character type heard);
// the input method opened in kana input is heard and shown as full key
// direct; the kana of each key is heard, and a voicing mark with its kana.
TEST_F(AnthyImeVoicingTest, KanaInputIsHeard) {
    desk().Press(kKanjiKey);
    rec.Take();
    desk().PressKey(VK_KANA, {VK_MENU});
    EXPECT_EQ(Heard(), std::vector<std::string>{"say ｾﾞﾝｶｸ ﾋﾗｶﾞﾅ"});
    desk().Press(kKanjiKey);
    EXPECT_EQ(Heard(), std::vector<std::string>{"say ﾆｯﾎﾟﾝｺﾞ  ｵﾌ  ﾊﾟｰｷﾝｽ ﾘｮｰﾃ"});
    desk().Press(kKanjiKey);
    EXPECT_EQ(Heard(), std::vector<std::string>{"say ﾆｯﾎﾟﾝｺﾞ  ｵﾝ  ﾌﾙｷｰ ﾁｮｸｾﾂ"});
    EXPECT_EQ(ShownMethod(), 6);

    const struct {
        const char* what;
        WORD scan;
        std::vector<std::string> heard;
    } keys[] = {
        {"the か key", 0x14, {"mixed か"}},
        {"the voiced mark joins it", 0x1A, {"mixed が"}},
        {"the つ key", 0x2C, {"mixed つ"}},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.what);
        desk().Press(k.scan);
        EXPECT_EQ(Heard(), k.heard);
    }
    desk().PressKey(VK_RETURN);
    EXPECT_EQ(Heard(), std::vector<std::string>{"mixed がつ"});
    EXPECT_EQ(desk().Text(Item(IDC_NAME)), "がつ");
}

// Character code entry: the entry named with its kind, each digit heard,
// the character the code names described with the last digit, the kinds
// stepped through; Enter ends the entry unheard and the character is
// committed; erasing several digits at once speaks "ﾊﾟｽ".
TEST_F(AnthyImeVoicingTest, CodeEntryIsHeard) {
    desk().Press(kKanjiKey);
    rec.Take();
    const Step steps[] = {
        {"code entry", VK_F5, {}, {"mixed ｺｰﾄﾞ ﾆｭｰﾘｮｸ  ｼﾌﾄ ｼﾞｽ  "}},
        {"8", '8', {}, {"mixed   8"}},
        {"8", '8', {}, {"mixed   8"}},
        {"9", '9', {}, {"mixed   9"}},
        {"f names 亜", 'F', {}, {"batch 1", "mixed   F", "describe 1 亜", "batch 0"}},
        {"one taken back", VK_BACK, {}, {"mixed   F"}},
        {"entered", 'F', {}, {"batch 1", "mixed   F", "describe 1 亜", "batch 0"}},
        {"committed: leaving code entry says nothing", VK_RETURN, {}, {"mixed 亜"}},
        {"code entry again", VK_F5, {}, {"mixed ｺｰﾄﾞ ﾆｭｰﾘｮｸ  ｼﾌﾄ ｼﾞｽ  "}},
        {"JIS", VK_F5, {}, {"mixed ｼﾞｽ  "}},
        {"kuten", VK_F5, {}, {"mixed ｸﾃﾝ  "}},
        {"1", '1', {}, {"mixed   1"}},
        {"6", '6', {}, {"mixed   6"}},
        {"0", '0', {}, {"mixed   0"}},
        {"1 names 亜", '1', {}, {"batch 1", "mixed   1", "describe 1 亜", "batch 0"}},
        {"all digits erased", VK_ESCAPE, {}, {"mixed ﾊﾟｽ"}},
        {"the entry left", VK_ESCAPE, {}, {}},
    };
    Run(steps, std::size(steps));
    EXPECT_EQ(desk().Text(Item(IDC_NAME)), "亜");
}

// Symbol entry: the digits read one by one until the code names a symbol of
// the guide line, which is described; leaving the entry names the mode.
TEST_F(AnthyImeVoicingTest, SymbolEntryIsHeard) {
    desk().Press(kKanjiKey);
    rec.Take();
    const Step steps[] = {
        {"symbol entry",
         VK_F5,
         {VK_SHIFT},
         {"batch 1", "mixed ｷｺﾞｰ ﾆｭｰﾘｮｸ  ｼﾌﾄ ｼﾞｽ    ", "batch 0"}},
        {"8", '8', {}, {"batch 1", "mixed 8", "batch 0"}},
        {"1", '1', {}, {"batch 1", "mixed 8 1", "batch 0"}},
        {"a", 'A', {}, {"batch 1", "mixed 8 1 A", "batch 0"}},
        {"6 names ※", '6', {}, {"batch 1", "mixed 8 1 A 6  ", "describe 1 ※", "batch 0"}},
        {"committed after the entry ends", VK_RETURN, {}, {"say ｾﾞﾝｶｸ ﾋﾗｶﾞﾅ", "mixed ※"}},
    };
    Run(steps, std::size(steps));
    EXPECT_EQ(desk().Text(Item(IDC_NAME)), "※");
}

}  // namespace
