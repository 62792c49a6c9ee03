// Message maps: rows are searched in declaration order, the derived class's
// table before its base's, and what no row takes goes to the default handling.

#include "platform/afx/tests/afx_fixture.h"

namespace {

using afxtest::AfxTest;
using afxtest::Log;
using afxtest::TakeLog;

constexpr UINT WM_PING = WM_USER + 1;
constexpr UINT WM_BASE_ONLY = WM_USER + 2;

class BaseWnd : public CWnd {
public:
    void OnTimer(UINT_PTR id) { Log().push_back("base timer " + std::to_string(id)); }
    LRESULT OnPingBase(WPARAM, LPARAM) {
        Log().push_back("base ping");
        return 1;
    }
    LRESULT OnBaseOnly(WPARAM w, LPARAM l) {
        Log().push_back("base only");
        return static_cast<LRESULT>(w + static_cast<WPARAM>(l));
    }
    void OnBaseCommand() { Log().push_back("base command 7"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BaseWnd, CWnd)
    ON_WM_TIMER()
    ON_MESSAGE(WM_PING, OnPingBase)
    ON_MESSAGE(WM_BASE_ONLY, OnBaseOnly)
    ON_COMMAND(7, OnBaseCommand)
END_MESSAGE_MAP()

class DerivedWnd : public BaseWnd {
public:
    LRESULT OnPingFirst(WPARAM, LPARAM) {
        Log().push_back("derived ping first");
        return 2;
    }
    LRESULT OnPingSecond(WPARAM, LPARAM) {
        Log().push_back("derived ping second");
        return 3;
    }
    void OnCommandOne() { Log().push_back("command 100"); }
    void OnCommandRange(UINT id) { Log().push_back("range " + std::to_string(id)); }
    void OnKeyDown(UINT ch, UINT repeat, UINT flags) {
        Log().push_back("key " + std::to_string(ch) + " " + std::to_string(repeat) + " " +
                        std::to_string(flags));
    }
    int OnCreate(CREATESTRUCT* cs) {
        Log().push_back(std::string("create ") + cs->lpszName);
        return CWnd::OnCreate(cs);
    }
    void OnSelChange() { Log().push_back("combo 30 changed"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DerivedWnd, BaseWnd)
    ON_WM_CREATE()
    ON_MESSAGE(WM_PING, OnPingFirst)
    ON_MESSAGE(WM_PING, OnPingSecond)
    ON_COMMAND(100, OnCommandOne)
    ON_COMMAND_RANGE(100, 110, OnCommandRange)
    ON_WM_KEYDOWN()
    ON_CBN_SELCHANGE(30, OnSelChange)
END_MESSAGE_MAP()

using MessageMapTest = AfxTest;

TEST_F(MessageMapTest, FirstRowWinsAndDerivedTablesComeFirst) {
    DerivedWnd w;
    ASSERT_TRUE(w.CreateEx(0, "Test", "main", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, 0));
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"create main"});

    // Two rows of the derived class and one of the base for the same
    // message: the first of the derived class answers.
    EXPECT_EQ(w.SendMessage(WM_PING), 2);
    // A message only the base class names reaches the base's handler.
    EXPECT_EQ(w.SendMessage(WM_BASE_ONLY, 5, 6), 11);
    w.SendMessage(WM_TIMER, 42);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"derived ping first", "base only",
                                                    "base timer 42"}));

    // Commands: the single row before the range for 100, the range for the
    // rest, the base class for what the derived does not name.
    for (WPARAM id : {100, 101, 110, 111, 7}) w.SendMessage(WM_COMMAND, id, 0);
    EXPECT_EQ(TakeLog(),
              (std::vector<std::string>{"command 100", "range 101", "range 110", "base command 7"}));

    // Key data split into character, repeat count and the high word.
    w.SendMessage(WM_KEYDOWN, 'A', MAKELPARAM(1, 0x1E));
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"key 65 1 30"});

    // A control notification names the control's id and its code; another
    // code of the same control is not this row's.
    HWND combo = CreateWindowEx(0, "ComboBox", "", WS_CHILD, 0, 0, 10, 10, w.m_hWnd, 30, nullptr);
    w.SendMessage(WM_COMMAND, MAKEWPARAM(30, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    w.SendMessage(WM_COMMAND, MAKEWPARAM(30, CBN_DROPDOWN), reinterpret_cast<LPARAM>(combo));
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"combo 30 changed"});

    // What no row takes gets the default handling.
    w.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("new title"));
    EXPECT_EQ(w.GetWindowText(), "new title");
    EXPECT_EQ(CWnd::FromHandlePermanent(w.m_hWnd), &w);
}

// An object that goes before its window leaves a window that no longer calls
// it; a window that goes first leaves the object without a handle.
TEST_F(MessageMapTest, ObjectAndWindowPartCleanly) {
    HWND h = nullptr;
    {
        DerivedWnd w;
        ASSERT_TRUE(w.CreateEx(0, "Test", "a", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, 0));
        h = w.m_hWnd;
    }
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);

    DerivedWnd w2;
    ASSERT_TRUE(w2.CreateEx(0, "Test", "b", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, 0));
    HWND h2 = w2.m_hWnd;
    ::DestroyWindow(h2);
    EXPECT_EQ(w2.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(h2), nullptr);
}

// A window made elsewhere, taken over: the object sees the messages first and
// hands the rest to the window's own procedure.
TEST_F(MessageMapTest, SubclassedWindowPassesTheRestOn) {
    std::vector<UINT> seenByOwn;
    HWND h = CreateWindowEx(0, "Edit", "x", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, 0,
                            [&](HWND hw, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                                seenByOwn.push_back(m);
                                return DefWindowProc(hw, m, wp, lp);
                            });
    seenByOwn.clear();
    DerivedWnd w;
    ASSERT_TRUE(w.SubclassWindow(h));
    EXPECT_EQ(w.SendMessage(WM_PING), 2);
    w.SendMessage(WM_USER + 50);
    EXPECT_EQ(seenByOwn, std::vector<UINT>{WM_USER + 50});
    EXPECT_EQ(w.UnsubclassWindow(), h);
    TakeLog();
    ::SendMessage(h, WM_PING, 0, 0);
    EXPECT_TRUE(TakeLog().empty());
    ::DestroyWindow(h);
}

}  // namespace
