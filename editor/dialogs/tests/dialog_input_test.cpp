// Typing into dialog fields: caret keys and erasing with their speech, the
// indicator cells of braille fields, length limits, overwrite, six-key chords
// and chord commands.
#include <string>
#include <vector>

#include "editor/dialogs/tests/dialog_fixture.h"

namespace {

using namespace dialogs_test;

constexpr WORD kScanF = 0x21, kScanJ = 0x24, kScanL = 0x26;
constexpr WORD kScanSpace = 0x39;

LPARAM KeyData(WORD scan) { return (static_cast<LPARAM>(scan) << 16) | 1; }

class DialogInputTest : public ServicesTest {
protected:
    // Types the characters one by one into the field as the full keyboard
    // does (full key direct).
    std::string TypeBraille(const std::string& typed) {
        theApp.SetInputMode(6);
        std::string text;
        int caret = 0;
        for (char c : typed) theApp.OnDialogNomalInput(static_cast<BYTE>(c), text, caret, 1, 0);
        EXPECT_EQ(caret, static_cast<int>(text.size())) << typed;
        return text;
    }
    // A chord of Perkins keys: all down, then all up; the field's result.
    int Chord(std::initializer_list<WORD> scans, std::string& text, int& caret, int braille) {
        int result = 0;
        for (WORD s : scans) result |= theApp.OnDialogKeyDown(ScanToVirtualKey(s, false), KeyData(s), text, caret, braille);
        for (WORD s : scans) result |= theApp.OnDialogKeyUp(ScanToVirtualKey(s, false), KeyData(s) | 0xC0000000, text, caret, braille);
        return result;
    }
};

// A braille field typed on the full keyboard gets the signs Japanese braille
// writes before numbers, Latin letters and capitals.
TEST_F(DialogInputTest, BrailleFieldsGetTheirIndicatorCells) {
    struct Case {
        const char* typed;
        std::string cells;
    };
    const Case cases[] = {
        {"12", "\xFC" "12"},             // ⠼ number sign once before the digits
        {"1.5", "\xFC" "1.5"},           // a decimal point stays inside the number
        {"1 2", "\xFC" "1 \xFC" "2"},    // a blank ends the number: ⠼ again
        {"a", "\xF0" "a"},               // ⠰ foreign-letter sign
        {"ab", "\xF0" "ab"},             // once per word
        {"a-b", "\xF0" "a-b"},           // a hyphen keeps the word Latin
        {"A", "\xF0\xE0" "A"},           // ⠰⠠ letter sign and capital sign
        {"\"a\"", "\xE6" "a\xF4"},       // ⠦ opening, ⠴ closing foreign quotation; no letter sign inside
    };
    for (const Case& c : cases) {
        theApp.m_bDlgQuote = 0;
        EXPECT_EQ(Hex(TypeBraille(c.typed)), Hex(c.cells)) << c.typed;
    }
}

TEST_F(DialogInputTest, AQuoteCloseNeedsSomethingBeforeIt) {
    theApp.SetInputMode(6);
    std::string text = "\xE6 ";
    int caret = 2;
    theApp.m_bDlgQuote = 1;
    EXPECT_EQ(theApp.OnDialogNomalInput('"', text, caret, 1, 0), 1);
    EXPECT_EQ(text, "\xE6 ");
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"beep 1"}));
}

// The caret keys, erasing and the mode keys of a field: the text and caret
// after the key, its result and what was said.
TEST_F(DialogInputTest, CaretAndEraseKeys) {
    struct Case {
        const char* name;
        std::string text;
        int braille;
        int caret;
        UINT key;
        std::vector<BYTE> held;
        std::string textAfter;
        int caretAfter;
        int result;
        std::vector<std::string> events;
    };
    const std::string hyo = "表";  // 95 5C: a trail byte that is a backslash
    const Case cases[] = {
        {"backspace at the start", "ab", 0, 0, VK_BACK, {}, "ab", 0, 1, {"beep 1"}},
        {"backspace", "abc", 0, 2, VK_BACK, {}, "ac", 1, 257, {"char 62"}},
        {"backspace over a two-byte character", "a" + hyo, 0, 3, VK_BACK, {}, "a", 1, 257, {"describe 0 " + hyo}},
        {"delete at the end", "ab", 0, 2, VK_DELETE, {}, "ab", 2, 1, {"beep 1"}},
        {"delete", "abc", 0, 0, VK_DELETE, {}, "bc", 0, 257, {"char 62"}},
        {"right at the end", "ab", 0, 2, VK_RIGHT, {}, "ab", 2, 1, {"beep 1"}},
        {"right to the end", "ab", 0, 1, VK_RIGHT, {}, "ab", 2, 257, {"stop", "say ｴﾝﾄﾞ"}},
        {"left over a two-byte character", "a" + hyo, 0, 3, VK_LEFT, {}, "a" + hyo, 1, 257, {"stop", "describe 0 " + hyo}},
        {"left in a braille field", "a\x95\x5C", 1, 3, VK_LEFT, {}, "a\x95\x5C", 2, 257, {"stop", "char 5C"}},
        {"left onto a blank", "a b", 0, 2, VK_LEFT, {}, "a b", 1, 257, {"stop", "beep 0"}},
        {"home", "ab", 0, 2, VK_HOME, {}, "ab", 0, 257, {"batch 1", "say ﾋﾀﾞﾘﾊｼ", "char 61", "batch 0"}},
        {"home at the start", "ab", 0, 0, VK_HOME, {}, "ab", 0, 1, {"beep 1"}},
        {"end", "ab", 0, 0, VK_END, {}, "ab", 2, 257, {"say ﾐｷﾞﾊｼ ｴﾝﾄﾞ"}},
        {"shift+delete clears", "abc", 0, 1, VK_DELETE, {VK_SHIFT}, "", 0, 257, {"say ｸﾘｱ"}},
        {"shift+backspace erases to the end", "abc", 0, 1, VK_BACK, {VK_SHIFT}, "a", 1, 257, {"say ｲﾚｰｽ"}},
        {"shift+ctrl+delete erases to the end", "abc", 0, 1, VK_DELETE, {VK_SHIFT, VK_CONTROL}, "a", 1, 257, {"say ｲﾚｰｽ"}},
        {"shift+ctrl+delete at the end", "abc", 0, 3, VK_DELETE, {VK_SHIFT, VK_CONTROL}, "abc", 3, 1, {"beep 1"}},
        {"shift+ctrl+backspace cuts before the caret", "ab cd", 0, 3, VK_BACK, {VK_SHIFT, VK_CONTROL}, "cd", 0, 257, {"char 63"}},
        {"shift+ctrl+left to the word start", "ab cd", 0, 4, VK_LEFT, {VK_SHIFT, VK_CONTROL}, "ab cd", 3, 257, {"char 63"}},
        {"shift+ctrl+left skips the blank before the caret", "ab cd", 0, 3, VK_LEFT, {VK_SHIFT, VK_CONTROL}, "ab cd", 0, 257, {"batch 1", "say ﾋﾀﾞﾘﾊｼ", "char 61", "batch 0"}},
        {"shift+ctrl+right past the blank", "ab cd", 0, 0, VK_RIGHT, {VK_SHIFT, VK_CONTROL}, "ab cd", 3, 257, {"char 63"}},
        {"ctrl+right is end", "ab", 0, 0, VK_RIGHT, {VK_CONTROL}, "ab", 2, 257, {"say ﾐｷﾞﾊｼ ｴﾝﾄﾞ"}},
        {"alt keys are left to the key-up", "ab", 0, 0, VK_END, {VK_MENU}, "ab", 0, 1, {}},
        {"tab is not the field's", "ab", 0, 0, VK_TAB, {}, "ab", 0, 0, {}},
        {"insert toggles the mode", "ab", 0, 0, VK_INSERT, {}, "ab", 0, 1, {"say ｳﾜｶﾞｷ", "show ﾍﾝｼｭｰ ﾓｰﾄﾞ  ｳﾜｶﾞｷ|0|0"}},
    };
    for (const Case& c : cases) {
        ResetModes();
        rec.Take();
        std::string text = c.text;
        int caret = c.caret;
        int result;
        {
            Held held(c.held);
            result = theApp.OnDialogKeyDown(c.key, 1, text, caret, c.braille);
        }
        EXPECT_EQ(text, c.textAfter) << c.name;
        EXPECT_EQ(caret, c.caretAfter) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(rec.Take(), c.events) << c.name;
    }
}

// Alt with a key speaks on the key-up: the insert mode, the caret column and
// the whole text.
TEST_F(DialogInputTest, AltKeysSpeakOnKeyUp) {
    std::string text = "abc";
    int caret = 2;
    Held held({VK_MENU});
    EXPECT_EQ(theApp.OnDialogKeyUp(VK_END, 1, text, caret, 0), 1);
    EXPECT_EQ(theApp.OnDialogKeyUp(VK_HOME, 1, text, caret, 0), 1);
    EXPECT_EQ(theApp.OnDialogKeyUp(VK_INSERT, 1, text, caret, 0), 1);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"say 3ｶﾗﾑ", "show ｶｰｿﾙ ｲﾁ  3ｶﾗﾑ|0|0", "say abc", "say ｿｰﾆｭｰ",
                                                     "show ﾍﾝｼｭｰ ﾓｰﾄﾞ  ｿｰﾆｭｰ|0|0"}));
    std::string empty;
    EXPECT_EQ(theApp.OnDialogKeyUp(VK_HOME, 1, empty, caret, 0), 1);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"beep 1"}));
}

TEST_F(DialogInputTest, LengthLimitAndOverwrite) {
    theApp.m_nDlgMaxLen = 3;
    std::string text = "ab";
    int caret = 2;
    // A third character would reach the limit.
    EXPECT_EQ(theApp.OnDialogNomalInput('c', text, caret, 0, 1), 1);
    EXPECT_EQ(text, "ab");
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"beep 1"}));
    // Overwriting grows nothing, so it passes; a one-byte character replaces
    // a two-byte one whole.
    theApp.m_bInsertMode = 0;
    text = "表b";
    caret = 0;
    theApp.m_nDlgMaxLen = 4;
    EXPECT_EQ(theApp.OnDialogNomalInput('x', text, caret, 0, 1), 257);
    EXPECT_EQ(text, "xb");
    EXPECT_EQ(caret, 1);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"char 78"}));
    // A two-byte character never goes into a braille field.
    EXPECT_EQ(theApp.OnDialogNomalInput(0x955C, text, caret, 1, 1), 1);
    EXPECT_EQ(text, "xb");
}

// Keypad keys: digits in keypad mode 0; in the menu and cursor modes they
// never reach the field.
TEST_F(DialogInputTest, KeypadDigitsFollowTheKeypadMode) {
    for (int mode : {0, 1, 2}) {
        theApp.m_nTenKeyMode = mode;
        std::string text;
        int caret = 0;
        theApp.OnDialogKeyDown(0x61, KeyData(0x4F), text, caret, 0);  // keypad 1
        theApp.OnDialogKeyUp(0x61, KeyData(0x4F), text, caret, 0);
        EXPECT_EQ(text, mode == 0 ? "1" : "") << mode;
    }
}

// A voiced kana and a small kana typed after it become one special-sound code.
TEST_F(DialogInputTest, SmallKanaAfterAVoicedKanaPacksIntoOneCode) {
    struct Case {
        std::string before;
        BYTE small;
        std::string after;
    };
    const Case cases[] = {
        {"ｷﾞ", 0xAC, "\x19ｬ"},  // ｷﾞｬ
        {"ﾋﾟ", 0xAE, "\x1Fｮ"},  // ﾋﾟｮ
        {"ﾃﾞ", 0xA8, "\x1Cｨ"},  // ﾃﾞｨ
        {"ｶﾞ", 0xAC, "ｶﾞｬ"},     // no such sound: typed as it comes
    };
    for (const Case& c : cases) {
        std::string text = c.before;
        int caret = 2;
        theApp.OnDialogNomalInput(c.small, text, caret, 1, 0);
        EXPECT_EQ(Hex(text), Hex(c.after)) << c.before;
    }
}

// Six-key chords in a text field: kana typed and spoken; a space chord runs
// a command (dots 1-4-6 with the space clears the field).
TEST_F(DialogInputTest, ChordsTypeAndRunCommands) {
    std::string text;
    int caret = 0;
    // ⠁ dot 1 alone: ｱ
    EXPECT_EQ(Chord({kScanF}, text, caret, 0), 257);
    EXPECT_EQ(Hex(text), Hex("ｱ"));
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"char B1"}));
    // ⠡ dots 1-6: ｶ
    Chord({kScanF, kScanL}, text, caret, 0);
    EXPECT_EQ(Hex(text), Hex("ｱｶ"));
    EXPECT_EQ(caret, 2);
    rec.Take();
    Chord({kScanSpace, kScanF, kScanJ, kScanL}, text, caret, 0);
    EXPECT_EQ(text, "");
    EXPECT_EQ(caret, 0);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"say ｸﾘｱ"}));
    // An unknown command code beeps.
    std::string none;
    EXPECT_EQ(theApp.OnDialogTenjiKeyCommand(99, none, nullptr, 0), 1);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"beep 1"}));
}

// Keyboard characters: typed in full key direct, swallowed in the braille
// methods (their keys were braille keys), a blank typed everywhere.
TEST_F(DialogInputTest, CharactersByMethod) {
    struct Case {
        int method;
        UINT c;
        const char* after;
        int result;
    };
    const Case cases[] = {
        {6, 'a', "a", 257},
        {0, 'a', "", 1},
        {0, ' ', " ", 257},
        {7, 'k', "", 1},    // a romaji key: its key-down typed the kana
        {7, '1', "1", 257},
    };
    for (const Case& c : cases) {
        theApp.SetInputMode(c.method);
        std::string text;
        int caret = 0;
        EXPECT_EQ(theApp.OnDialogChar(c.c, text, caret, 0, 1), c.result) << c.method << " " << c.c;
        EXPECT_EQ(text, c.after) << c.method << " " << c.c;
    }
}

TEST_F(DialogInputTest, RomajiKeysTypeKana) {
    theApp.SetInputMode(7);
    std::string text;
    int caret = 0;
    EXPECT_EQ(theApp.OnDialogKeyDown('K', KeyData(0x25), text, caret, 0), 1);  // k: nothing yet
    EXPECT_EQ(text, "");
    EXPECT_EQ(theApp.OnDialogKeyDown('A', KeyData(0x1E), text, caret, 0), 257);
    EXPECT_EQ(Hex(text), Hex("ｶ"));
}

TEST_F(DialogInputTest, DigitAndCharacterClasses) {
    struct NumCase {
        BYTE code;
        int value;
    };
    const NumCase nums[] = {
        {'0', 0}, {'9', 9},
        {0x81, 11},  // ⠁ 1
        {0x9A, 10},  // ⠚ 0
        {0x8A, 19},  // ⠊ 9
        {0xC4, -1},  // ⠄... not a cell code of this range
        {'a', -1},
    };
    for (const NumCase& c : nums) EXPECT_EQ(CTavApp::IsNum(c.code), c.value) << int(c.code);
    // ⠂ (dot 2) is ⠁ one row lower: 1 + 20.
    EXPECT_EQ(CTavApp::IsNum(0x82), 21);
    struct AttrCase {
        BYTE c;
        int attr;
    };
    const AttrCase attrs[] = {{'5', 1}, {'q', 2}, {'#', 2}, {'/', 2}, {'~', 2}, {'Q', 3}, {'>', 4},
                              {'=', 5}, {':', 6}, {'_', 6}, {'"', 7}, {'<', 8}, {' ', 0}, {'!', 0}, {0xB1, 0}};
    for (const AttrCase& c : attrs) EXPECT_EQ(CTavApp::IsCharAttr(c.c), c.attr) << c.c;
}

}  // namespace
