// The input method's state kept for each window: the Kanji key opens and
// closes it only where a window holds an input context, compositions are
// kept whole, and a committed character reaches a window as characters.
#include "platform/win/tests/win_fixture.h"

namespace {

using wintest::WinTest;

constexpr WORD kKanji = 0x29, kCtrlScan = 0x1D;

class ImmTest : public WinTest {
protected:
    std::vector<MSG> Take() {
        std::vector<MSG> out;
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) out.push_back(m);
        return out;
    }
    // The notifications among the messages taken.
    static std::vector<MSG> Notes(const std::vector<MSG>& msgs) {
        std::vector<MSG> out;
        for (const MSG& m : msgs)
            if (m.message == WM_IME_NOTIFY) out.push_back(m);
        return out;
    }
    static void Press(WORD scan) {
        plat::TypeKey(scan, false, false);
        plat::TypeKey(scan, false, true);
    }
};

// The Kanji key switches the input method of the focused window that holds a
// context and tells it; a window without one keeps its raw key only.
TEST_F(ImmTest, KanjiKeyOpensAndClosesWhereAContextIs) {
    HWND field = Make("Edit", "");
    HWND view = Make("View", "");
    plat::SetInputContext(field, true);
    SetFocus(field);
    Take();

    Press(kKanji);
    std::vector<MSG> got = Take();
    ASSERT_EQ(got.size(), 3u);  // key-down, the notification, key-up
    EXPECT_EQ(got[0].message, WM_KEYDOWN);
    EXPECT_EQ(got[0].wParam, VK_KANJI);
    EXPECT_EQ(got[1].hwnd, field);
    EXPECT_EQ(got[1].message, WM_IME_NOTIFY);
    EXPECT_EQ(got[1].wParam, IMN_SETOPENSTATUS);
    EXPECT_TRUE(plat::GetImeOpenStatus(field));

    // Held down it repeats, but only its first press switches.
    plat::TypeKey(kKanji, false, false);
    plat::TypeKey(kKanji, false, false);
    plat::TypeKey(kKanji, false, true);
    EXPECT_EQ(Notes(Take()).size(), 1u);
    EXPECT_FALSE(plat::GetImeOpenStatus(field));

    // With Ctrl held it is some other command's key.
    plat::TypeKey(kCtrlScan, false, false);
    Press(kKanji);
    plat::TypeKey(kCtrlScan, false, true);
    EXPECT_TRUE(Notes(Take()).empty());
    EXPECT_FALSE(plat::GetImeOpenStatus(field));

    SetFocus(view);
    Take();
    Press(kKanji);
    got = Take();
    EXPECT_TRUE(Notes(got).empty());
    EXPECT_EQ(got.size(), 2u);
    EXPECT_FALSE(plat::GetImeOpenStatus(view));
    EXPECT_FALSE(plat::SetImeOpenStatus(view, true));
    EXPECT_FALSE(plat::GetImeOpenStatus(view));
}

// Taking the context away closes the input method and drops what it held;
// so does the window's end.
TEST_F(ImmTest, ContextEndsWithItsWindow) {
    HWND field = Make("Edit", "");
    plat::SetInputContext(field, true);
    ASSERT_TRUE(plat::SetImeOpenStatus(field, true));
    plat::SetImeComposition(field, {"かな", std::string(4, '\0'), 4});
    plat::SetImeResult(field, "仮名");
    plat::SetInputContext(field, true);  // taken again: nothing lost
    EXPECT_TRUE(plat::GetImeOpenStatus(field));
    EXPECT_EQ(plat::GetImeResult(field), "仮名");

    plat::SetInputContext(field, false);
    EXPECT_FALSE(plat::HasInputContext(field));
    EXPECT_FALSE(plat::GetImeOpenStatus(field));
    EXPECT_EQ(plat::GetImeComposition(field).text, "");
    EXPECT_EQ(plat::GetImeResult(field), "");

    plat::SetInputContext(field, true);
    plat::SetImeOpenStatus(field, true);
    DestroyWindow(field);
    EXPECT_FALSE(plat::HasInputContext(field));
    EXPECT_FALSE(plat::GetImeOpenStatus(field));
}

// Every composition byte has an attribute and the cursor stays in the text,
// whatever the caller hands in.
TEST_F(ImmTest, CompositionIsKeptConsistent) {
    HWND field = Make("Edit", "");
    plat::SetInputContext(field, true);
    struct Case {
        plat::ImeComposition in;
        std::string attributes;
        int cursor;
    } cases[] = {
        {{"かな", "", 2}, std::string(4, '\0'), 2},
        {{"かな", std::string(6, '\1'), 9}, std::string(4, '\1'), 4},
        {{"ab", "\2", -3}, std::string("\2\0", 2), 0},
    };
    for (const Case& c : cases) {
        plat::SetImeComposition(field, c.in);
        plat::ImeComposition got = plat::GetImeComposition(field);
        EXPECT_EQ(got.text, c.in.text);
        EXPECT_EQ(got.attributes, c.attributes);
        EXPECT_EQ(got.cursor, c.cursor);
    }
}

// A method of the program that takes the letters of the window it is open
// on and tells what it did, as the window's notes.
class LetterMethod : public plat::InputMethod {
public:
    bool OnKey(HWND window, UINT message, BYTE vk, LPARAM) override {
        seen.push_back(vk);
        if (vk < 'A' || vk > 'Z') return false;
        if (message == WM_KEYDOWN) PostMessage(window, WM_IME_COMPOSITION, vk, GCS_COMPSTR);
        return true;
    }
    void OnClose(HWND window, bool told) override {
        closes.push_back(told);
        if (told) plat::PostImeResult(window, "閉");
    }
    std::vector<WPARAM> seen;
    std::vector<bool> closes;
};

// While the program's method is open on the window it sees the window's
// keys first, and those it takes never reach the window: their messages
// come instead. Closed, it sees nothing. The Kanji key that closes it lets
// it finish before the window hears of the closing.
TEST_F(ImmTest, OwnMethodTakesTheKeysOfItsWindow) {
    HWND field = Make("Edit", "");
    HWND other = Make("Edit", "");
    plat::SetInputContext(field, true);
    plat::SetInputContext(other, true);
    auto method = std::make_shared<LetterMethod>();
    ASSERT_TRUE(plat::SetOwnInputMethod(field, method));
    EXPECT_TRUE(plat::HasOwnInputMethod(field));
    EXPECT_FALSE(plat::HasOwnInputMethod(other));
    EXPECT_FALSE(plat::SetOwnInputMethod(Make("View", ""), method));  // no context
    SetFocus(field);
    Take();

    Press(0x1E);  // A, while closed: the window's
    std::vector<MSG> got = Take();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, WM_KEYDOWN);
    EXPECT_TRUE(method->seen.empty());

    plat::SetImeOpenStatus(field, true);
    Press(0x1E);  // A: the method's
    Press(0x02);  // 1: not taken, the window's
    got = Take();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].message, WM_IME_COMPOSITION);
    EXPECT_EQ(got[0].wParam, static_cast<WPARAM>('A'));
    EXPECT_EQ(got[1].message, WM_KEYDOWN);
    EXPECT_EQ(got[1].wParam, static_cast<WPARAM>('1'));
    EXPECT_EQ(got[2].message, WM_KEYUP);
    EXPECT_EQ(method->seen, (std::vector<WPARAM>{'A', 'A', '1', '1'}));

    // Another window's keys never reach it.
    SetFocus(other);
    plat::SetImeOpenStatus(other, true);
    Take();
    Press(0x1E);
    EXPECT_EQ(Take().size(), 2u);
    EXPECT_EQ(method->seen.size(), 4u);

    SetFocus(field);
    Take();
    Press(kKanji);
    got = Take();
    EXPECT_EQ(method->closes, std::vector<bool>{true});
    std::vector<UINT> order;
    for (const MSG& m : got) order.push_back(m.message);
    EXPECT_EQ(order, (std::vector<UINT>{WM_KEYDOWN, WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION, WM_IME_CHAR,
                                        WM_IME_NOTIFY, WM_KEYUP}));
    EXPECT_EQ(got[1].lParam, static_cast<LPARAM>(GCS_RESULTSTR));
    EXPECT_EQ(plat::GetImeResult(field), "閉");
    EXPECT_FALSE(plat::GetImeOpenStatus(field));

    // Closed by a call, the method drops what it holds unheard; the window
    // gets the desktop's method back when the context goes.
    plat::SetImeOpenStatus(field, true);
    plat::SetImeOpenStatus(field, false);
    EXPECT_EQ(method->closes, (std::vector<bool>{true, false}));
    EXPECT_TRUE(Take().empty());
    plat::SetInputContext(field, false);
    plat::SetInputContext(field, true);
    EXPECT_FALSE(plat::HasOwnInputMethod(field));
}

// Modes and guide line kept with the context tell the window of each change
// once; nothing is told when nothing changed, or when asked not to.
TEST_F(ImmTest, ModesAndGuideLineTellTheirChanges) {
    HWND field = Make("Edit", "");
    EXPECT_FALSE(plat::SetImeConversionStatus(field, 0x19, 8));
    plat::SetInputContext(field, true);
    Take();
    auto codes = [this] {
        std::vector<WPARAM> out;
        for (const MSG& m : Notes(Take())) out.push_back(m.wParam);
        return out;
    };
    ASSERT_TRUE(plat::SetImeConversionStatus(field, 0x19, 8));
    EXPECT_EQ(codes(), (std::vector<WPARAM>{IMN_SETCONVERSIONMODE, IMN_SETSENTENCEMODE}));
    plat::SetImeConversionStatus(field, 0x19, 8);
    EXPECT_EQ(codes(), std::vector<WPARAM>{});
    plat::SetImeConversionStatus(field, 0x19, 1);
    EXPECT_EQ(codes(), std::vector<WPARAM>{IMN_SETSENTENCEMODE});
    plat::SetImeConversionStatus(field, 0x1B, 1, false);
    EXPECT_EQ(codes(), std::vector<WPARAM>{});
    DWORD conversion = 0, sentence = 0;
    ASSERT_TRUE(plat::GetImeConversionStatus(field, &conversion, &sentence));
    EXPECT_EQ(conversion, 0x1Bu);
    EXPECT_EQ(sentence, 1u);

    plat::SetImeGuideLine(field, "ｼﾌﾄJIS    8___  ");
    plat::SetImeGuideLine(field, "ｼﾌﾄJIS    8___  ");
    EXPECT_EQ(codes(), std::vector<WPARAM>{IMN_GUIDELINE});
    EXPECT_EQ(plat::GetImeGuideLine(field), "ｼﾌﾄJIS    8___  ");
}

// A committed double-byte character reaches a window that reads characters
// as its lead and trail byte, a single-byte one as itself.
TEST_F(ImmTest, CommittedCharacterIsTypedAsCharacters) {
    std::vector<WPARAM> chars;
    HWND field = Make("Edit", "", 0, nullptr, 0, [&chars](HWND, UINT m, WPARAM w, LPARAM, LRESULT*) {
        if (m != WM_CHAR) return false;
        chars.push_back(w);
        return true;
    });
    const std::string kanji = "漢";  // 8A BF
    const WPARAM code = (static_cast<WPARAM>(static_cast<unsigned char>(kanji[0])) << 8) |
                        static_cast<unsigned char>(kanji[1]);
    SendMessage(field, WM_IME_CHAR, code, 1);
    SendMessage(field, WM_IME_CHAR, 0xB1, 1);  // ｱ
    EXPECT_EQ(chars, (std::vector<WPARAM>{0x8A, 0xBF, 0xB1}));
}

}  // namespace
