// The view's look at a message before it is dispatched: a key or a click
// stops continuous reading, Alt with Home, the period and the comma give
// their commands, and keys the input method takes are turned into the
// conversion key.
#include "editor/app/tav_app.h"
#include "editor/view/tav_view.h"
#include "editor/view/view_ids.h"
#include "platform/win/constants.h"
#include "platform/win/input.h"

namespace {

constexpr UINT kIdOneLineRead = 32898;     // "１行読み"
constexpr UINT kIdCharDetailRead = 32899;  // "文字詳細読み"

bool Held(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

}  // namespace

void CTavView::StopContinuousReading() {
    StopAutoRead();
    StopAutoPinRead();
}

BOOL CTavView::PreTranslateMessage(MSG* msg) {
    const bool reading = m_nAutoReadTimer != 0 || m_nPinReadTimer != 0;
    if (msg->message == WM_LBUTTONDOWN && reading) StopContinuousReading();
    if (msg->message == WM_KEYDOWN && reading) {
        UINT vk = static_cast<UINT>(msg->wParam);
        if (theApp.m_nTenKeyMode == 2) {
            if (vk == VK_NUMPAD8) vk = VK_UP;
            if (vk == VK_NUMPAD2) vk = VK_DOWN;
        }
        const bool plainArrow =
            (vk == VK_UP || vk == VK_DOWN) && !Held(VK_SHIFT) && !Held(VK_MENU) && !Held(VK_CONTROL);
        if (!plainArrow) {
            StopContinuousReading();
            return TRUE;
        }
    }
    const UINT m = msg->message;
    if ((m == WM_SYSKEYDOWN || m == WM_SYSKEYUP || m == WM_SYSCHAR) && !Held(VK_SHIFT) && !Held(VK_CONTROL)) {
        const UINT vk = static_cast<UINT>(msg->wParam);
        if (m == WM_SYSCHAR) {
            // What the period and comma keys give in kana mode.
            if (vk == 0xD9 || vk == 0xC8) return TRUE;
        } else if (vk == VK_HOME) {
            if (m == WM_SYSKEYUP) PostMessage(WM_TENKEY_MODE, 0, 0);
            return TRUE;
        } else if (vk == VK_OEM_PERIOD || vk == VK_OEM_COMMA) {
            if (m == WM_SYSKEYUP && theApp.m_pMainWnd)
                theApp.m_pMainWnd->PostMessage(WM_COMMAND, vk == VK_OEM_PERIOD ? kIdOneLineRead : kIdCharDetailRead, 0);
            return TRUE;
        }
    }
    if ((m == WM_KEYDOWN || m == WM_KEYUP || m == WM_CHAR) && theApp.IsImeProcessKey(msg)) {
        if (m == WM_KEYDOWN) PostMessage(WM_KEYDOWN, VK_CONVERT, msg->lParam);
        return TRUE;
    }
    return CView::PreTranslateMessage(msg);
}
