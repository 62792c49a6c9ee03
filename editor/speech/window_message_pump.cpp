#include "editor/speech/window_message_pump.h"

#include "platform/win/win.h"

bool CWindowMessagePump::DispatchWaitingKeyDown() {
    MSG msg;
    if (!PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) return false;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    return true;
}

bool CWindowMessagePump::DispatchOne() {
    MSG msg;
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (msg.message == WM_QUIT) {
        // The quit request belongs to the message loop: leave it for the loop.
        PostQuitMessage(static_cast<int>(msg.wParam));
        return false;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    return true;
}

std::uint64_t CWindowMessagePump::Now() { return plat::ClockNow(); }

void CWindowMessagePump::Wait(unsigned ms) { Sleep(ms); }

CWindowMessagePump& CWindowMessagePump::Instance() {
    static CWindowMessagePump pump;
    return pump;
}
