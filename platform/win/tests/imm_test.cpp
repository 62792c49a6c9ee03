// The input method's state kept for each window: the Kanji key opens and
// closes it only where a window holds an input context, compositions are
// kept whole, and a committed character reaches a window as characters.
#include "platform/win/tests/win_fixture.h"

namespace {

using wintest::WinTest;

constexpr WORD kKanji = 0x29, kCtrl = 0x1D;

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
    plat::TypeKey(kCtrl, false, false);
    Press(kKanji);
    plat::TypeKey(kCtrl, false, true);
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
