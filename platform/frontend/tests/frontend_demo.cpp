// One window on the screen that reports every key it gets, as
// "down|up <scan code> <extended> <virtual key>" lines on standard output,
// and the characters and input-method messages it gets. It has the input
// method open, so the desktop's text input is on.
// Escape writes the window's image to the file named by the first argument
// (if any) and ends the program.
#include <SDL2/SDL.h>

#include <cstdio>
#include <string>

#include "platform/frontend/frontend.h"
#include "platform/gdi/gdi.h"

namespace {

std::string g_last = "-";
std::string g_shot;

LRESULT Proc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        bool down = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN;
        unsigned scan = static_cast<unsigned>((l >> 16) & 0xFF);
        bool ext = (l & KF_EXTENDED_BIT) != 0;
        std::printf("%s 0x%02x %d 0x%02x\n", down ? "down" : "up", scan, ext ? 1 : 0,
                    static_cast<unsigned>(w));
        std::fflush(stdout);
        char buf[32];
        std::snprintf(buf, sizeof buf, "0x%02x", scan);
        g_last = buf;
        InvalidateRect(hwnd, nullptr, TRUE);
        if (!down && w == VK_ESCAPE) {
            std::printf("text input %d\n", SDL_IsTextInputActive() ? 1 : 0);
            std::fflush(stdout);
            UpdateWindow(hwnd);
            if (!g_shot.empty()) {
                std::string error;
                if (!plat::gdi::SavePng(plat::gdi::RenderWindow(hwnd), g_shot, &error))
                    std::fprintf(stderr, "%s\n", error.c_str());
            }
            DestroyWindow(hwnd);
        }
        return 0;
    }
    case WM_CHAR:
        std::printf("char 0x%02x\n", static_cast<unsigned>(w));
        std::fflush(stdout);
        return 0;
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_COMPOSITION:
    case WM_IME_ENDCOMPOSITION:
    case WM_IME_CHAR:
        std::printf("ime 0x%04x\n", msg);
        std::fflush(stdout);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        HFONT font = CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0,
                                "ＭＳ ゴシック");
        HGDIOBJ old = SelectObject(dc, font);
        std::string line = "最後のキー: " + g_last;
        TextOut(dc, 10, 10, line.c_str(), static_cast<int>(line.size()));
        TextOutW(dc, 10, 40, u"\u2801\u2803\u2809", 3);
        SelectObject(dc, old);
        DeleteObject(font);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, w, l);
    }
}

}  // namespace

int main(int argc, char** argv) {
    plat::frontend::Options options;
    options.headless = plat::frontend::TakeHeadless(&argc, argv);
    options.program = argv[0];
    if (argc > 1) g_shot = argv[1];
    if (!options.headless && !plat::frontend::HaveDisplay()) {
        std::fputs(plat::frontend::NoDisplayMessage(argv[0]).c_str(), stderr);
        return 2;
    }
    HWND frame = CreateWindowEx(0, "FrontendDemo", "FrontendDemo", WS_OVERLAPPEDWINDOW, 0, 0,
                                320, 120, nullptr, 0, Proc);
    ShowWindow(frame, SW_SHOW);
    // The window takes the input method and has it open: the desktop's text
    // input is on, and every key must still type exactly once.
    SetFocus(frame);
    plat::SetInputContext(frame, true);
    plat::SetImeOpenStatus(frame, true);
    return plat::frontend::Run(frame, options);
}
