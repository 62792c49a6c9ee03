#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

namespace {

using plat::gdi::DrawOp;

class GdiTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::ResetWindowSystem();
        plat::UseTestClock();
    }
    void TearDown() override { plat::ResetWindowSystem(); }

    // A window whose WM_PAINT runs `paint` between BeginPaint and EndPaint.
    HWND Make(DWORD style, HWND parent, RECT r, std::function<void(HDC)> paint) {
        WindowProc proc = [paint](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_PAINT && paint) {
                PAINTSTRUCT ps;
                HDC dc = BeginPaint(h, &ps);
                paint(dc);
                EndPaint(h, &ps);
                return 0;
            }
            return DefWindowProc(h, m, w, l);
        };
        return CreateWindowEx(0, "Test", "", style, r.left, r.top, r.right - r.left,
                              r.bottom - r.top, parent, 0, proc);
    }

    // Takes and dispatches every message waiting; returns their numbers.
    static std::vector<UINT> Pump() {
        std::vector<UINT> got;
        MSG m;
        for (int i = 0; i < 100 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
            got.push_back(m.message);
            DispatchMessage(&m);
        }
        return got;
    }

    static HFONT Gothic(int pixels) {
        // "ＭＳ ゴシック"
        return CreateFont(-pixels, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0,
                          FIXED_PITCH, "ＭＳ ゴシック");
    }

    static int DarkPixels(const plat::gdi::Image& img, RECT r) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if ((img.At(x, y) & 0xFF) < 0x80) ++n;
        return n;
    }
};

TEST_F(GdiTest, FontsResolveToTheInstalledFiles) {
    struct Case {
        const char* face;
        const char* file;
    } cases[] = {
        {"ＭＳ ゴシック", "ipag.ttf"},
        {"MS Gothic", "ipag.ttf"},
        {"ＭＳ Ｐゴシック", "ipagp.ttf"},
        {"ＭＳ 明朝", "ipam.ttf"},
        {"ＭＳ Ｐ明朝", "ipamp.ttf"},
        {"DejaVu Sans", "DejaVuSans.ttf"},
        {"", "ipag.ttf"},
    };
    for (const Case& c : cases) {
        std::string file = plat::gdi::FontFileFor(c.face);
        ASSERT_FALSE(file.empty()) << c.file << " is not installed";
        EXPECT_EQ(file.substr(file.rfind('/') + 1), c.file);
    }
}

TEST_F(GdiTest, GothicMetricsAreRealFullWidthTwiceHalfWidth) {
    HDC dc = GetDC(nullptr);
    HFONT f = Gothic(16);
    HGDIOBJ old = SelectObject(dc, f);
    ASSERT_NE(old, nullptr);
    SIZE full, half, mixed;
    ASSERT_TRUE(GetTextExtentPoint32(dc, "あ", 2, &full));
    ASSERT_TRUE(GetTextExtentPoint32(dc, "A", 1, &half));
    ASSERT_TRUE(GetTextExtentPoint32(dc, "漢字Ab", 6, &mixed));
    EXPECT_EQ(full.cx, 16);
    EXPECT_EQ(half.cx * 2, full.cx);
    EXPECT_EQ(mixed.cx, 2 * full.cx + 2 * half.cx);
    // Half-width katakana are half width too.
    SIZE kana;
    ASSERT_TRUE(GetTextExtentPoint32(dc, "ｱｲ", 2, &kana));
    EXPECT_EQ(kana.cx, full.cx);
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(dc, &tm));
    EXPECT_EQ(tm.tmAveCharWidth, 8);
    EXPECT_EQ(tm.tmMaxCharWidth, 16);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_GE(tm.tmHeight, 16);
    EXPECT_EQ(full.cy, tm.tmHeight);

    // A larger size scales the advance; a positive height is the whole cell.
    SelectObject(dc, Gothic(24));
    ASSERT_TRUE(GetTextExtentPoint32(dc, "あ", 2, &full));
    EXPECT_EQ(full.cx, 24);
    HFONT cell = CreateFont(20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "ＭＳ ゴシック");
    SelectObject(dc, cell);
    ASSERT_TRUE(GetTextMetrics(dc, &tm));
    EXPECT_LE(tm.tmHeight, 20);
    EXPECT_GE(tm.tmHeight, 18);
    ReleaseDC(nullptr, dc);
}

TEST_F(GdiTest, PaintRecordsTextRunsFillsAndLines) {
    HFONT font = Gothic(16);
    HPEN dotted = CreatePen(PS_DOT, 1, RGB(0, 0, 255));
    HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
    HWND w = Make(WS_VISIBLE, nullptr, RECT{0, 0, 200, 100}, [&](HDC dc) {
        RECT r{0, 0, 200, 20};
        FillRect(dc, &r, yellow);
        SelectObject(dc, font);
        SetTextColor(dc, RGB(255, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        TextOut(dc, 4, 2, "点字", 4);
        SelectObject(dc, dotted);
        MoveToEx(dc, 0, 50, nullptr);
        LineTo(dc, 100, 50);
    });
    std::vector<UINT> got = Pump();
    ASSERT_EQ(got, std::vector<UINT>{WM_PAINT});
    std::vector<DrawOp> ops = plat::gdi::Drawn(w);
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[0].kind, DrawOp::Kind::Fill);
    EXPECT_EQ(ops[0].color, RGB(255, 255, 0));
    EXPECT_EQ(ops[1].kind, DrawOp::Kind::Text);
    EXPECT_EQ(ops[1].text, "点字");
    EXPECT_EQ(ops[1].face, "ＭＳ ゴシック");
    EXPECT_EQ(ops[1].color, RGB(255, 0, 0));
    EXPECT_FALSE(ops[1].opaque);
    EXPECT_EQ(ops[1].rect.left, 4);
    EXPECT_EQ(ops[1].rect.right, 4 + 32);
    EXPECT_EQ(ops[2].kind, DrawOp::Kind::Line);
    EXPECT_EQ(ops[2].penStyle, PS_DOT);
    EXPECT_EQ(ops[2].color, RGB(0, 0, 255));

    // The pixels agree: red glyph strokes on yellow, a dotted blue line.
    plat::gdi::Image img = plat::gdi::RenderWindow(w);
    ASSERT_EQ(img.width, 200);
    EXPECT_EQ(img.ColorAt(150, 10), RGB(255, 255, 0));
    int red = 0;
    for (int y = 2; y < 18; ++y)
        for (int x = 4; x < 36; ++x)
            if (img.ColorAt(x, y) == RGB(255, 0, 0)) ++red;
    EXPECT_GT(red, 20);
    int blue = 0, white = 0;
    for (int x = 0; x < 100; ++x) {
        if (img.ColorAt(x, 50) == RGB(0, 0, 255)) ++blue;
        if (img.ColorAt(x, 50) == RGB(255, 255, 255)) ++white;
    }
    EXPECT_GT(blue, 30);
    EXPECT_GT(white, 30);  // the gaps of a dotted pen
    EXPECT_EQ(img.ColorAt(100, 50), RGB(255, 255, 255));  // the end point is left out

    // Nothing is invalid any more.
    EXPECT_TRUE(Pump().empty());
    DeleteObject(font);
    DeleteObject(dotted);
    DeleteObject(yellow);
}

TEST_F(GdiTest, BrailleGlyphHasInkWhereItsDotsAre) {
    // ⠇ (dots 1 2 3: the left column) and ⠸ (dots 4 5 6: the right column).
    HFONT font = Gothic(32);
    HWND w = Make(WS_VISIBLE, nullptr, RECT{0, 0, 100, 40}, [&](HDC dc) {
        SelectObject(dc, font);
        TextOutW(dc, 0, 0, u"\u2807", 1);
        TextOutW(dc, 50, 0, u"\u2838", 1);
    });
    Pump();
    std::vector<DrawOp> ops = plat::gdi::Drawn(w);
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].wide, u"\u2807");
    EXPECT_TRUE(ops[0].text.empty());  // Shift-JIS has no braille
    int cell = ops[0].rect.right - ops[0].rect.left;
    ASSERT_GT(cell, 8);
    plat::gdi::Image img = plat::gdi::RenderWindow(w);
    RECT leftHalf{0, 0, cell / 2, 40}, rightHalf{cell / 2, 0, cell, 40};
    EXPECT_GT(DarkPixels(img, leftHalf), 10);
    EXPECT_EQ(DarkPixels(img, rightHalf), 0);
    RECT leftHalf2{50, 0, 50 + cell / 2, 40}, rightHalf2{50 + cell / 2, 0, 50 + cell, 40};
    EXPECT_EQ(DarkPixels(img, leftHalf2), 0);
    EXPECT_GT(DarkPixels(img, rightHalf2), 10);
}

TEST_F(GdiTest, DrawTextAlignsWrapsAndMarksAccessLetters) {
    HDC dc = GetDC(nullptr);
    SelectObject(dc, Gothic(16));
    HBITMAP bmp = CreateCompatibleBitmap(dc, 200, 100);
    HDC mem = CreateCompatibleDC(dc);
    SelectObject(mem, bmp);
    SelectObject(mem, Gothic(16));

    RECT calc{0, 0, 0, 0};
    EXPECT_EQ(DrawText(mem, "ファイル(&F)", -1, &calc, DT_CALCRECT | DT_SINGLELINE), calc.bottom);
    EXPECT_EQ(calc.right, 4 * 16 + 3 * 8);  // the '&' takes no room
    EXPECT_TRUE(plat::gdi::Drawn(mem).empty());

    struct Case {
        const char* text;
        UINT format;
        const char* shown;
        int underline;
        int left;
    } cases[] = {
        {"&OK", DT_CENTER | DT_SINGLELINE, "OK", 0, 100 - 8},
        {"A&&B", DT_RIGHT | DT_SINGLELINE, "A&B", -1, 200 - 24},
        {"&A", DT_LEFT | DT_SINGLELINE | DT_NOPREFIX, "&A", -1, 0},
        {"開く(&O)", DT_LEFT | DT_SINGLELINE, "開く(O)", 5, 0},
    };
    for (const Case& c : cases) {
        RECT r{0, 0, 200, 40};
        DrawText(mem, c.text, -1, &r, c.format);
        std::vector<DrawOp> ops = plat::gdi::Drawn(mem);
        ASSERT_FALSE(ops.empty());
        EXPECT_EQ(ops.back().text, c.shown) << c.text;
        EXPECT_EQ(ops.back().underline, c.underline) << c.text;
        EXPECT_EQ(ops.back().rect.left, c.left) << c.text;
    }

    // Vertical centring of a single line, and word breaks at blanks or,
    // in Japanese text, between characters.
    RECT box{0, 0, 200, 100};
    int h = DrawText(mem, "X", 1, &box, DT_SINGLELINE | DT_VCENTER);
    EXPECT_EQ(plat::gdi::Drawn(mem).back().rect.top, (100 - h) / 2);
    RECT narrow{0, 0, 40, 100};
    int total = DrawText(mem, "ab cd efgh\nあいうえお", -1, &narrow, DT_WORDBREAK);
    std::vector<DrawOp> ops = plat::gdi::Drawn(mem);
    ASSERT_GE(ops.size(), 5u);
    std::vector<std::string> lines;
    for (size_t i = ops.size() - 5; i < ops.size(); ++i) lines.push_back(ops[i].text);
    EXPECT_EQ(lines, (std::vector<std::string>{"ab cd", "efgh", "あい", "うえ", "お"}));
    EXPECT_EQ(total, 5 * h);

    DeleteDC(mem);
    DeleteObject(bmp);
    ReleaseDC(nullptr, dc);
}

TEST_F(GdiTest, PaintComesAfterPostedMessagesAndBeforeTimers) {
    HWND w = Make(WS_VISIBLE, nullptr, RECT{0, 0, 50, 50}, [](HDC) {});
    SetTimer(w, 1, 10);
    plat::AdvanceClock(20);
    PostMessage(w, WM_USER, 0, 0);
    EXPECT_EQ(Pump(), (std::vector<UINT>{WM_USER, WM_PAINT, WM_TIMER}));

    // A quit request comes before the paint.
    InvalidateRect(w, nullptr, FALSE);
    PostQuitMessage(0);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_QUIT);
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_PAINT);
    DispatchMessage(&m);
    KillTimer(w, 1);
}

TEST_F(GdiTest, InvalidAreaGrowsValidatesAndNeedsAVisibleWindow) {
    HWND w = Make(0, nullptr, RECT{0, 0, 100, 100}, nullptr);
    RECT r;
    EXPECT_FALSE(GetUpdateRect(w, &r, FALSE));
    RECT a{10, 10, 20, 20}, b{30, 5, 40, 15};
    InvalidateRect(w, &a, FALSE);
    InvalidateRect(w, &b, FALSE);
    ASSERT_TRUE(GetUpdateRect(w, &r, FALSE));
    EXPECT_TRUE(EqualRect(&r, &(const RECT&)RECT{10, 5, 40, 20}));
    // Hidden: no WM_PAINT until it shows.
    EXPECT_TRUE(Pump().empty());
    ShowWindow(w, SW_SHOW);
    std::vector<UINT> got = Pump();
    EXPECT_EQ(std::count(got.begin(), got.end(), WM_PAINT), 1);
    // DefWindowProc validated it; a partial validation keeps the rest.
    EXPECT_FALSE(GetUpdateRect(w, &r, FALSE));
    RECT all{0, 0, 100, 100}, top{0, 0, 100, 40};
    InvalidateRect(w, &all, FALSE);
    ValidateRect(w, &top);
    ASSERT_TRUE(GetUpdateRect(w, &r, FALSE));
    EXPECT_TRUE(EqualRect(&r, &(const RECT&)RECT{0, 40, 100, 100}));
    // A window procedure that ignores WM_PAINT does not get it again and again.
    HWND deaf = CreateWindowEx(0, "Deaf", "", WS_VISIBLE, 0, 0, 10, 10, nullptr, 0,
                               [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    ValidateRect(w, nullptr);
    EXPECT_EQ(Pump(), std::vector<UINT>{WM_PAINT});
    EXPECT_FALSE(GetUpdateRect(deaf, &r, FALSE));
}

TEST_F(GdiTest, RenderWindowLaysChildrenAndCaretOverTheFrame) {
    HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    HWND frame = Make(WS_VISIBLE, nullptr, RECT{100, 100, 300, 200}, [&](HDC dc) {
        RECT r{0, 0, 200, 100};
        FillRect(dc, &r, grey);
    });
    HWND child = Make(WS_CHILD | WS_VISIBLE, frame, RECT{20, 10, 60, 50}, [&](HDC dc) {
        RECT r{0, 0, 40, 40};
        FillRect(dc, &r, green);
        TextOut(dc, 0, 0, "子", 2);
    });
    HWND hidden = Make(WS_CHILD, frame, RECT{100, 10, 140, 50}, [&](HDC dc) {
        RECT r{0, 0, 40, 40};
        FillRect(dc, &r, green);
    });
    Pump();
    CreateCaret(child, nullptr, 2, 16);
    SetCaretPos(30, 5);
    ShowCaret(child);
    plat::gdi::Image img = plat::gdi::RenderWindow(frame);
    EXPECT_EQ(img.ColorAt(5, 5), RGB(128, 128, 128));
    EXPECT_EQ(img.ColorAt(25, 45), RGB(0, 255, 0));
    EXPECT_EQ(img.ColorAt(110, 20), RGB(128, 128, 128));  // the hidden child is not there
    EXPECT_EQ(img.ColorAt(20 + 30, 10 + 10), RGB(255, 0, 255));  // caret: green inverted
    EXPECT_EQ(img.ColorAt(20 + 32, 10 + 10), RGB(0, 255, 0));
    EXPECT_EQ(plat::gdi::DrawnTexts(frame), std::vector<std::string>{"子"});
    EXPECT_EQ(plat::gdi::DrawnTexts(frame, false), std::vector<std::string>{});
    (void)hidden;

    // Client and screen coordinates.
    POINT p{1, 2};
    ClientToScreen(child, &p);
    EXPECT_EQ(p.x, 121);
    EXPECT_EQ(p.y, 112);
    ScreenToClient(frame, &p);
    EXPECT_EQ(p.x, 21);
    EXPECT_EQ(p.y, 12);

    std::string path = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/frame.png";
    std::string error;
    ASSERT_TRUE(plat::gdi::SavePng(img, path, &error)) << error;
    FILE* f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char sig[8] = {};
    EXPECT_EQ(fread(sig, 1, 8, f), 8u);
    fclose(f);
    EXPECT_EQ(sig[1], 'P');
    EXPECT_FALSE(plat::gdi::SavePng(img, "/nonexistent/dir/x.png", &error));
    DeleteObject(grey);
    DeleteObject(green);
}

TEST_F(GdiTest, BlitFromMemoryCarriesPixelsAndTexts) {
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 50, 20);
    HGDIOBJ oldBmp = SelectObject(mem, bmp);
    RECT all{0, 0, 50, 20};
    FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetTextColor(mem, RGB(255, 255, 255));
    SetBkColor(mem, RGB(0, 0, 0));
    TextOut(mem, 0, 0, "abc", 3);
    HWND w = Make(WS_VISIBLE, nullptr, RECT{0, 0, 100, 50},
                  [&](HDC dc) { BitBlt(dc, 10, 10, 50, 20, mem, 0, 0, SRCCOPY); });
    Pump();
    plat::gdi::Image img = plat::gdi::RenderWindow(w);
    EXPECT_EQ(img.ColorAt(5, 5), RGB(255, 255, 255));
    EXPECT_EQ(img.ColorAt(59, 29), RGB(0, 0, 0));
    std::vector<DrawOp> ops = plat::gdi::Drawn(w);
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].kind, DrawOp::Kind::Blit);
    EXPECT_EQ(ops[1].text, "abc");
    EXPECT_EQ(ops[1].rect.left, 10);
    EXPECT_EQ(ops[1].rect.top, 10);

    // A deleted bitmap still selected stays usable; a bitmap cannot go into a window DC.
    EXPECT_TRUE(DeleteObject(bmp));
    EXPECT_EQ(GetPixel(mem, 49, 19), RGB(0, 0, 0));
    EXPECT_FALSE(DeleteObject(GetStockObject(BLACK_BRUSH)));
    HDC wdc = GetDC(w);
    HBITMAP other = CreateCompatibleBitmap(screen, 5, 5);
    EXPECT_EQ(SelectObject(wdc, other), nullptr);
    ReleaseDC(w, wdc);
    SelectObject(mem, oldBmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
}

TEST_F(GdiTest, RecordKeepsOnlyWhatCanStillBeSeen) {
    HWND w = Make(WS_VISIBLE, nullptr, RECT{0, 0, 200, 50}, nullptr);
    Pump();
    // A status line written over and over through GetDC, opaque each time.
    for (int i = 0; i < 50; ++i) {
        HDC dc = GetDC(w);
        std::string text = "行 " + std::to_string(i);
        TextOut(dc, 0, 0, text.c_str(), static_cast<int>(text.size()));
        ReleaseDC(w, dc);
    }
    EXPECT_EQ(plat::gdi::DrawnTexts(w), std::vector<std::string>{"行 49"});
    // Transparent text covers nothing; a fill over everything clears the record.
    HDC dc = GetDC(w);
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 0, 0, "A", 1);
    EXPECT_EQ(plat::gdi::DrawnTexts(w), (std::vector<std::string>{"行 49", "A"}));
    RECT all{0, 0, 200, 50};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(w, dc);
    EXPECT_TRUE(plat::gdi::DrawnTexts(w).empty());
}

TEST_F(GdiTest, ShapesAndInversion) {
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    SelectObject(mem, CreateCompatibleBitmap(screen, 30, 30));
    RECT all{0, 0, 30, 30};
    FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(mem, red);
    Rectangle(mem, 2, 2, 12, 12);
    EXPECT_EQ(GetPixel(mem, 2, 2), RGB(0, 0, 0));     // pen outline
    EXPECT_EQ(GetPixel(mem, 11, 11), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(mem, 12, 12), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(mem, 6, 6), RGB(255, 0, 0));   // brush inside
    RECT frame{15, 15, 25, 25};
    FrameRect(mem, &frame, red);
    EXPECT_EQ(GetPixel(mem, 15, 20), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(mem, 20, 20), RGB(255, 255, 255));
    InvertRect(mem, &frame);
    EXPECT_EQ(GetPixel(mem, 15, 20), RGB(0, 255, 255));
    EXPECT_EQ(GetPixel(mem, 20, 20), RGB(0, 0, 0));
    // Within one image (scrolling): the source is read before it is written.
    BitBlt(mem, 3, 2, 10, 10, mem, 2, 2, SRCCOPY);
    EXPECT_EQ(GetPixel(mem, 3, 2), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(mem, 3, 6), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(mem, 12, 6), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(mem, 5, 5), RGB(255, 0, 0));
    std::vector<DrawOp> ops = plat::gdi::Drawn(mem);
    ASSERT_EQ(ops.size(), 5u);
    EXPECT_EQ(ops[4].kind, DrawOp::Kind::Blit);
    EXPECT_EQ(ops[1].kind, DrawOp::Kind::Rectangle);
    EXPECT_EQ(ops[1].back, RGB(255, 0, 0));
    EXPECT_EQ(ops[2].kind, DrawOp::Kind::Frame);
    EXPECT_EQ(ops[3].kind, DrawOp::Kind::Invert);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
}

// Lines, fills and inversions that lie wholly beyond the image (a bar drawn
// wider than its window) touch nothing and do not fail.
TEST_F(GdiTest, DrawingBeyondTheImageTouchesNothing) {
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    SelectObject(mem, CreateCompatibleBitmap(screen, 20, 10));
    RECT all{0, 0, 20, 10};
    FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const RECT outside[] = {{30, 0, 40, 5}, {-10, 0, -2, 5}, {0, 12, 5, 20}, {0, -8, 5, -1}};
    for (const RECT& r : outside) {
        FillRect(mem, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        InvertRect(mem, &r);
        MoveToEx(mem, r.left, r.top, nullptr);
        LineTo(mem, r.right, r.top);
        MoveToEx(mem, r.left, r.top, nullptr);
        LineTo(mem, r.left, r.bottom);
    }
    plat::gdi::Image img = plat::gdi::DcImage(mem);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(img.ColorAt(x, y), RGB(255, 255, 255)) << x << "," << y;
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
}

// A popup with rounded corners over its owner: the owner shows through the
// corners, the popup's child is cut there too, and the outline follows the
// curve.
TEST_F(GdiTest, RoundRegionShapesAPopupAndItsChildren) {
    HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
    HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 128));
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    HWND owner = Make(WS_VISIBLE, nullptr, RECT{0, 0, 200, 150}, [&](HDC dc) {
        RECT r{0, 0, 200, 150};
        FillRect(dc, &r, grey);
    });
    HRGN outline = CreateRoundRectRgn(0, 0, 100, 60, 50, 50);
    HWND popup = CreateWindowEx(0, "Popup", "", WS_POPUP | WS_VISIBLE, 20, 20, 100, 60, owner, 0,
                                [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                                    if (m != WM_PAINT) return DefWindowProc(h, m, w, l);
                                    PAINTSTRUCT ps;
                                    HDC dc = BeginPaint(h, &ps);
                                    RECT r{0, 0, 100, 60};
                                    FillRect(dc, &r, yellow);
                                    FrameRgn(dc, outline, black);
                                    EndPaint(h, &ps);
                                    return 0;
                                });
    Make(WS_CHILD | WS_VISIBLE, popup, RECT{0, 0, 10, 10}, [&](HDC dc) {
        RECT r{0, 0, 10, 10};
        FillRect(dc, &r, black);
    });
    ASSERT_EQ(SetWindowRgn(popup, CreateRoundRectRgn(0, 0, 100, 60, 50, 50), TRUE), 1);
    Pump();
    plat::gdi::Image img = plat::gdi::RenderWithPopups(owner);
    // Corners: the owner's grey, even where the child lies.
    EXPECT_EQ(img.ColorAt(20, 20), RGB(128, 128, 128));
    EXPECT_EQ(img.ColorAt(20 + 99, 20 + 59), RGB(128, 128, 128));
    EXPECT_EQ(img.ColorAt(20 + 2, 20 + 2), RGB(128, 128, 128));
    // The child inside the curve, the middle of the popup, its straight edge.
    EXPECT_EQ(img.ColorAt(20 + 9, 20 + 9), RGB(0, 0, 0));
    EXPECT_EQ(img.ColorAt(20 + 50, 20 + 30), RGB(255, 255, 128));
    EXPECT_EQ(img.ColorAt(20 + 50, 20), RGB(0, 0, 0));
    EXPECT_EQ(img.ColorAt(20 + 50, 20 + 1), RGB(255, 255, 128));
    EXPECT_TRUE(PtInRegion(outline, 50, 30));
    EXPECT_FALSE(PtInRegion(outline, 1, 1));
    // Without the region the whole rectangle shows again.
    SetWindowRgn(popup, nullptr, TRUE);
    Pump();
    EXPECT_EQ(plat::gdi::RenderWithPopups(owner).ColorAt(20 + 99, 20 + 59), RGB(255, 255, 128));
    DeleteObject(outline);
    DeleteObject(grey);
    DeleteObject(yellow);
    DeleteObject(black);
}

// A printer DC is an A4 page, portrait or landscape, that records what is
// drawn like a memory DC; an empty printer name, another paper or an unknown
// orientation gives none.
TEST_F(GdiTest, PrinterDcIsAnA4Page) {
    struct Case {
        int orientation;
        int width, height;
    };
    for (const Case& c : {Case{1, 595, 842}, Case{2, 842, 595}}) {
        HDC dc = CreatePrinterDC("Laser", c.orientation, 9);
        ASSERT_NE(dc, nullptr) << c.orientation;
        EXPECT_EQ(plat::gdi::PrinterOf(dc), "Laser");
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.width);
        EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.height);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 72);
        TextOut(dc, 10, 10, "abc", 3);
        const std::vector<plat::gdi::DrawOp> ops = plat::gdi::Drawn(dc);
        ASSERT_EQ(ops.size(), 1u);
        EXPECT_EQ(ops[0].text, "abc");
        EXPECT_TRUE(DeleteDC(dc));
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 0);
    }
    EXPECT_EQ(CreatePrinterDC("", 1, 9), nullptr);
    EXPECT_EQ(CreatePrinterDC(nullptr, 1, 9), nullptr);
    EXPECT_EQ(CreatePrinterDC("Laser", 1, 8), nullptr);
    EXPECT_EQ(CreatePrinterDC("Laser", 3, 9), nullptr);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(plat::gdi::PrinterOf(screen), "");
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
    ReleaseDC(nullptr, screen);
}

}  // namespace
