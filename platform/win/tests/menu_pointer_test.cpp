// The menu bar wrapping onto more rows when the window is too narrow for it
// (band, client area, hit testing, WM_SIZE), and the pointer working an open
// menu as on a desktop: sliding along the bar, highlighting popup items,
// opening a submenu once it rests on its item, closing it on leaving.

#include <memory>
#include <mutex>

#include "platform/win/tests/wide_bar.h"
#include "platform/win/tests/win_fixture.h"

namespace {

using wintest::Peer;
using wintest::WideBar;

constexpr int kLeft = 100, kTop = 50;

class MenuPointerTest : public wintest::WinTest {
protected:
    // The frame's procedure: menu traffic and sizes go to the log.
    bool Handle(HWND, UINT m, WPARAM w, LPARAM l, LRESULT*) {
        std::lock_guard<std::mutex> lk(mu_);
        switch (m) {
        case WM_MENUSELECT: {
            const UINT item = LOWORD(w), flags = HIWORD(w);
            HMENU menu = reinterpret_cast<HMENU>(l);
            if (flags == 0xFFFF && !menu) {
                log_.push_back("closed");
                break;
            }
            char text[64] = {};
            GetMenuString(menu, item, text, sizeof text, (flags & MF_POPUP) ? MF_BYPOSITION : MF_BYCOMMAND);
            log_.push_back(std::string("select ") + text + ((flags & MF_MOUSESELECT) ? " (mouse)" : ""));
            break;
        }
        case WM_INITMENUPOPUP:
            log_.push_back("init " + bar_->names[reinterpret_cast<HMENU>(w)]);
            break;
        case WM_COMMAND:
            log_.push_back("command " + std::to_string(LOWORD(w)));
            break;
        case WM_SIZE:
            sizes_.push_back(POINT{LOWORD(l), HIWORD(l)});
            break;
        default:
            break;
        }
        return false;
    }

    HWND MakeFrame(int width, int height = 480) {
        HWND f = CreateWindowEx(0, "Frame", "frame", WS_VISIBLE, kLeft, kTop, width, height, nullptr, 0,
                                [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                                    LRESULT r = 0;
                                    if (Handle(h, m, w, l, &r)) return r;
                                    return DefWindowProc(h, m, w, l);
                                });
        SetMenu(f, bar_->bar);
        return f;
    }

    std::vector<std::string> Log() {
        std::lock_guard<std::mutex> lk(mu_);
        std::vector<std::string> out;
        out.swap(log_);
        return out;
    }
    std::vector<POINT> Sizes() {
        std::lock_guard<std::mutex> lk(mu_);
        std::vector<POINT> out;
        out.swap(sizes_);
        return out;
    }

    // The middle of bar item `i` on the screen.
    LPARAM BarPoint(HWND frame, int i) {
        const RECT r = plat::MenuBarItemRects(frame).at(static_cast<std::size_t>(i));
        return MAKELPARAM(static_cast<WORD>(kLeft + (r.left + r.right) / 2),
                          static_cast<WORD>(kTop + (r.top + r.bottom) / 2));
    }
    // The window showing an open popup, null when it is not open.
    static HWND PopupWindow(HMENU menu) {
        for (HWND w = FindWindowEx(nullptr, nullptr, plat::kMenuWindowClass, nullptr); w;
             w = FindWindowEx(nullptr, w, plat::kMenuWindowClass, nullptr))
            if (IsWindowVisible(w) && plat::MenuOfWindow(w, nullptr) == menu) return w;
        return nullptr;
    }
    // The pointer moved over item `pos` of an open popup.
    void Hover(HMENU menu, int pos) {
        HWND w = PopupWindow(menu);
        ASSERT_NE(w, nullptr);
        const RECT r = plat::MenuPopupItemRects(menu).at(static_cast<std::size_t>(pos));
        PostMessage(w, WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(r.left + 10), static_cast<WORD>((r.top + r.bottom) / 2)));
        ASSERT_TRUE(peer_->Idle());
    }
    void BarMove(HWND frame, int i) {
        PostMessage(frame, WM_NCMOUSEMOVE, static_cast<WPARAM>(HTMENU), BarPoint(frame, i));
        ASSERT_TRUE(peer_->Idle());
    }
    void BarPress(HWND frame, int i) {
        PostMessage(frame, WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTMENU), BarPoint(frame, i));
        ASSERT_TRUE(peer_->Idle());
    }
    void Advance(unsigned ms) {
        plat::AdvanceClock(ms);
        ASSERT_TRUE(peer_->Idle());
    }
    // A frame on the peer's thread, whose menu loop then runs there.
    HWND FrameOnPeer(int width) {
        HWND f = nullptr;
        peer_->Run([&] { f = MakeFrame(width); });
        Log();
        Sizes();
        return f;
    }
    // Made once the window system is fresh, and gone before it is reset.
    void SetUp() override {
        wintest::WinTest::SetUp();
        bar_ = std::make_unique<WideBar>();
        peer_ = std::make_unique<Peer>();
    }
    void TearDown() override {
        peer_.reset();
        wintest::WinTest::TearDown();
    }

    std::unique_ptr<WideBar> bar_;
    std::mutex mu_;
    std::vector<std::string> log_;
    std::vector<POINT> sizes_;
    std::unique_ptr<Peer> peer_;
};

TEST_F(MenuPointerTest, TheBarWrapsAtTheWindowsWidth) {
    // Widths and where each item then lies: its row and left edge.
    struct Case {
        int width;
        std::vector<int> rows;
        std::vector<int> lefts;
    };
    const Case cases[] = {
        // Everything fits on one row.
        {1024, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 72, 144, 216, 288, 392, 464, 568, 688, 792, 880}},
        // The editor's frame: モード設定 (568 + 120 > 640) starts row 2.
        {640, {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}, {0, 72, 144, 216, 288, 392, 464, 0, 120, 224, 312}},
        // 機器設定 ends exactly at the edge (296 + 104 = 400) and stays.
        {400, {0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2}, {0, 72, 144, 216, 288, 0, 72, 176, 296, 0, 88}},
        // Narrower than any item: each keeps a row of its own, none empty.
        {50, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        HWND f = MakeFrame(c.width);
        const auto rects = plat::MenuBarItemRects(f);
        ASSERT_EQ(rects.size(), 11u);
        for (std::size_t i = 0; i < rects.size(); ++i) {
            EXPECT_EQ(rects[i].top, c.rows[i] * plat::kMenuBarHeight) << i;
            EXPECT_EQ(rects[i].bottom - rects[i].top, plat::kMenuBarHeight) << i;
            EXPECT_EQ(rects[i].left, c.lefts[i]) << i;
        }
        const int band = (c.rows.back() + 1) * plat::kMenuBarHeight;
        EXPECT_EQ(plat::MenuBarBandHeight(f), band);
        // The client area starts below the last row.
        RECT rc{};
        GetClientRect(f, &rc);
        EXPECT_EQ(rc.bottom, 480 - band);
        EXPECT_EQ(rc.right, c.width);
        POINT origin{0, 0};
        ClientToScreen(f, &origin);
        EXPECT_EQ(origin.y, kTop + band);
        POINT back{kLeft + 5, kTop + band};
        ScreenToClient(f, &back);
        EXPECT_EQ(back.y, 0);
        // Hit testing: the last row is the bar, the line below it the client.
        bool onBar = false;
        EXPECT_EQ(plat::WindowAtPoint(f, POINT{kLeft + 5, kTop + band - 1}, &onBar), f);
        EXPECT_TRUE(onBar);
        EXPECT_EQ(plat::WindowAtPoint(f, POINT{kLeft + 5, kTop + band}, &onBar), f);
        EXPECT_FALSE(onBar);
        // Each item is found where it lies, on whatever row.
        for (std::size_t i = 0; i < rects.size(); ++i)
            EXPECT_EQ(plat::MenuBarItemAt(f, POINT{kLeft + rects[i].left + 3, kTop + rects[i].top + 3}),
                      static_cast<int>(i));
        SetMenu(f, nullptr);  // the bar outlives this frame
        DestroyWindow(f);
    }
}

TEST_F(MenuPointerTest, AResizeThatChangesTheRowsLaysTheClientAreaOutAgain) {
    HWND f = MakeFrame(640);
    Sizes();
    // Wider: one row, the client area grows by a row.
    MoveWindow(f, kLeft, kTop, 1024, 480, TRUE);
    EXPECT_EQ(plat::MenuBarBandHeight(f), plat::kMenuBarHeight);
    auto sizes = Sizes();
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].x, 1024);
    EXPECT_EQ(sizes[0].y, 480 - plat::kMenuBarHeight);
    // Narrower: three rows.
    MoveWindow(f, kLeft, kTop, 400, 480, TRUE);
    sizes = Sizes();
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].y, 480 - 3 * plat::kMenuBarHeight);
    // Only moved: nothing to lay out.
    MoveWindow(f, kLeft + 10, kTop, 400, 480, TRUE);
    EXPECT_TRUE(Sizes().empty());
    MoveWindow(f, kLeft, kTop, 400, 480, TRUE);

    // An item added to the bar that needs a new row takes it at once, the
    // window's size unchanged: 952 + 8 * 4 + 16 = 1000 at 1024 still fits,
    // one more does not.
    MoveWindow(f, kLeft, kTop, 1024, 480, TRUE);
    Sizes();
    HMENU extra = CreatePopupMenu();
    AppendMenu(extra, MF_STRING, 1, "x");
    AppendMenu(bar_->bar, MF_POPUP, reinterpret_cast<UINT_PTR>(extra), "abcd");
    EXPECT_EQ(plat::MenuBarBandHeight(f), plat::kMenuBarHeight);
    EXPECT_TRUE(Sizes().empty());
    HMENU more = CreatePopupMenu();
    AppendMenu(more, MF_STRING, 2, "y");
    AppendMenu(bar_->bar, MF_POPUP, reinterpret_cast<UINT_PTR>(more), "abcd");
    EXPECT_EQ(plat::MenuBarBandHeight(f), 2 * plat::kMenuBarHeight);
    sizes = Sizes();
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].y, 480 - 2 * plat::kMenuBarHeight);
    // Taken away again, the row goes.
    RemoveMenu(bar_->bar, 12, MF_BYPOSITION);
    EXPECT_EQ(plat::MenuBarBandHeight(f), plat::kMenuBarHeight);
    DestroyMenu(more);
    // No bar, no band.
    SetMenu(f, nullptr);
    EXPECT_EQ(plat::MenuBarBandHeight(f), 0);
    RECT rc{};
    GetClientRect(f, &rc);
    EXPECT_EQ(rc.bottom, 480);
}

TEST_F(MenuPointerTest, APressOnTheSecondRowOpensThatMenuBelowIt) {
    HWND f = FrameOnPeer(640);
    BarPress(f, 7);  // モード設定, first on row 2
    plat::MenuLoopState s = plat::GetMenuLoopState();
    ASSERT_TRUE(s.active);
    EXPECT_EQ(s.barItem, 7);
    EXPECT_EQ(Log(), (std::vector<std::string>{"select モード設定(&M) (mouse)", "init モード設定(&M)",
                                               "select 項目(&A) (mouse)"}));
    HWND w = PopupWindow(bar_->popups[7]);
    ASSERT_NE(w, nullptr);
    RECT r{};
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, kLeft);
    EXPECT_EQ(r.top, kTop + 2 * plat::kMenuBarHeight);
    // One on row 1 still opens right below row 1, at its own item.
    BarPress(f, 4);
    GetWindowRect(PopupWindow(bar_->popups[4]), &r);
    EXPECT_EQ(r.left, kLeft + 288);
    EXPECT_EQ(r.top, kTop + plat::kMenuBarHeight);

    // The keys still walk the bar in its order, across the rows: Right from
    // the last item of row 1 comes to the first of row 2.
    PostMessage(f, WM_KEYDOWN, VK_RIGHT, 0);
    PostMessage(f, WM_KEYDOWN, VK_RIGHT, 0);
    ASSERT_TRUE(peer_->Idle());
    EXPECT_EQ(plat::GetMenuLoopState().barItem, 6);
    Log();
    PostMessage(f, WM_KEYDOWN, VK_RIGHT, 0);
    ASSERT_TRUE(peer_->Idle());
    EXPECT_EQ(plat::GetMenuLoopState().barItem, 7);
    EXPECT_EQ(Log(), (std::vector<std::string>{"select モード設定(&M)", "init モード設定(&M)", "select 項目(&A)"}));
    PostMessage(f, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessage(f, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(peer_->Idle());
    EXPECT_FALSE(plat::GetMenuLoopState().active);
}

TEST_F(MenuPointerTest, ThePointerSlidesAlongTheBarAndOverTheItems) {
    HWND f = FrameOnPeer(640);
    BarPress(f, 0);
    Log();
    // Onto Edit: its menu opens in place of File's, as the keys would open
    // it, but nothing in it is highlighted before the pointer gets there.
    BarMove(f, 1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"select 編集(&E) (mouse)", "init 編集(&E)"}));
    EXPECT_EQ(PopupWindow(bar_->popups[0]), nullptr);
    ASSERT_NE(PopupWindow(bar_->popups[1]), nullptr);
    EXPECT_EQ(plat::GetMenuLoopState().selected, std::vector<int>{-1});
    // Staying on the same item changes nothing.
    BarMove(f, 1);
    EXPECT_TRUE(Log().empty());
    // Down the items: each one the pointer reaches is announced once.
    Hover(bar_->popups[1], 0);
    Hover(bar_->popups[1], 0);
    Hover(bar_->popups[1], 1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"select 複写(&C)... (mouse)", "select 移動(&M)... (mouse)"}));
    EXPECT_EQ(plat::MenuHighlightPath(), (std::vector<std::string>{"編集(&E)", "移動(&M)..."}));
    // Across to row 2: モード設定 opens below its own row.
    BarMove(f, 7);
    EXPECT_EQ(Log(), (std::vector<std::string>{"select モード設定(&M) (mouse)", "init モード設定(&M)"}));
    RECT r{};
    GetWindowRect(PopupWindow(bar_->popups[7]), &r);
    EXPECT_EQ(r.top, kTop + 2 * plat::kMenuBarHeight);
    // A release on an item the pointer highlighted chooses it.
    Hover(bar_->popups[7], 0);
    const RECT item = plat::MenuPopupItemRects(bar_->popups[7])[0];
    PostMessage(PopupWindow(bar_->popups[7]), WM_LBUTTONUP, 0,
                MAKELPARAM(static_cast<WORD>(item.left + 10), static_cast<WORD>(item.top + 5)));
    ASSERT_TRUE(peer_->Idle());
    EXPECT_FALSE(plat::GetMenuLoopState().active);
    const auto log = Log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "select 項目(&A) (mouse)");
    EXPECT_EQ(log[1], "closed");
    EXPECT_EQ(log[2], "command 40005");  // the sixth of the one-item popups
}

TEST_F(MenuPointerTest, OnlyAnOpenMenuFollowsThePointerAlongTheBar) {
    HWND f = FrameOnPeer(640);
    // No menu loop: a move over the bar opens nothing.
    BarMove(f, 2);
    EXPECT_FALSE(plat::GetMenuLoopState().active);
    EXPECT_TRUE(Log().empty());
    // The menu key highlights the bar only: the highlight follows the pointer, and no
    // menu opens until a press or Down.
    PostMessage(f, WM_SYSCOMMAND, SC_KEYMENU, 0);
    ASSERT_TRUE(peer_->Idle());
    ASSERT_TRUE(plat::GetMenuLoopState().active);
    Log();
    BarMove(f, 8);
    EXPECT_EQ(Log(), std::vector<std::string>{"select 機器設定(&K) (mouse)"});
    EXPECT_TRUE(plat::GetMenuLoopState().open.empty());
    PostMessage(f, WM_KEYDOWN, VK_DOWN, 0);
    ASSERT_TRUE(peer_->Idle());
    EXPECT_EQ(Log(), (std::vector<std::string>{"init 機器設定(&K)", "select 項目(&A)"}));
    PostMessage(f, WM_KEYDOWN, VK_F10, 0);
    ASSERT_TRUE(peer_->Idle());
    EXPECT_FALSE(plat::GetMenuLoopState().active);
}

TEST_F(MenuPointerTest, ASubmenuOpensOnceThePointerRestsOnItsItem) {
    HWND f = FrameOnPeer(640);
    BarPress(f, 1);
    Log();
    // Onto 変換: highlighted at once, opened only after the delay.
    Hover(bar_->popups[1], 2);
    EXPECT_EQ(Log(), std::vector<std::string>{"select 変換(&X) (mouse)"});
    Advance(plat::kMenuShowDelayMs - 1);
    EXPECT_EQ(PopupWindow(bar_->convert), nullptr);
    EXPECT_TRUE(Log().empty());
    Advance(1);
    EXPECT_EQ(Log(), std::vector<std::string>{"init 変換(&X)"});
    HWND sub = PopupWindow(bar_->convert);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(plat::GetMenuLoopState().selected, (std::vector<int>{2, -1}));
    // Beside its item.
    RECT pr{}, sr{};
    GetWindowRect(PopupWindow(bar_->popups[1]), &pr);
    GetWindowRect(sub, &sr);
    EXPECT_EQ(sr.left, pr.right - plat::kMenuBorder);
    EXPECT_EQ(sr.top, pr.top + plat::MenuPopupItemRects(bar_->popups[1])[2].top - plat::kMenuBorder);
    // Into the submenu and back onto its own item: it stays open.
    Hover(bar_->convert, 1);
    EXPECT_EQ(Log(), std::vector<std::string>{"select かな変換(&K)... (mouse)"});
    Hover(bar_->popups[1], 2);
    EXPECT_NE(PopupWindow(bar_->convert), nullptr);
    EXPECT_TRUE(Log().empty());
    // Onto another item of the parent: the submenu closes.
    Hover(bar_->popups[1], 3);
    EXPECT_EQ(PopupWindow(bar_->convert), nullptr);
    EXPECT_EQ(Log(), std::vector<std::string>{"select 頁付け替え(&R) (mouse)"});
    EXPECT_EQ(plat::GetMenuLoopState().open.size(), 1u);

    // Passing over the item on the way elsewhere opens nothing, even once
    // the delay has gone by.
    Hover(bar_->popups[1], 2);
    Advance(plat::kMenuShowDelayMs / 2);
    Hover(bar_->popups[1], 1);
    Advance(plat::kMenuShowDelayMs);
    EXPECT_EQ(PopupWindow(bar_->convert), nullptr);
    EXPECT_EQ(Log(), (std::vector<std::string>{"select 変換(&X) (mouse)", "select 移動(&M)... (mouse)"}));
    // Nor when the keys move on before it.
    Hover(bar_->popups[1], 2);
    PostMessage(f, WM_KEYDOWN, VK_DOWN, 0);
    ASSERT_TRUE(peer_->Idle());
    Advance(plat::kMenuShowDelayMs);
    EXPECT_EQ(PopupWindow(bar_->convert), nullptr);
    // Nor when the menu slid to another bar item meanwhile.
    Hover(bar_->popups[1], 2);
    BarMove(f, 2);
    Advance(plat::kMenuShowDelayMs);
    EXPECT_EQ(PopupWindow(bar_->convert), nullptr);
    EXPECT_EQ(plat::GetMenuLoopState().barItem, 2);
    PostMessage(f, WM_KEYDOWN, VK_F10, 0);
    ASSERT_TRUE(peer_->Idle());
    EXPECT_FALSE(plat::GetMenuLoopState().active);
}

}  // namespace
