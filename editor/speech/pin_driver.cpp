/*
 * Finds the braille driver's window and sends it messages, waiting for each answer. To deliver
 * display bytes, SendBlock asks who owns the display, then activates the client, and passes the
 * bytes only if that succeeds, so each step depends on the answer to the one before.
 */
#include "editor/speech/pin_driver.h"

#include "editor/speech/pin_messages.h"
#include "platform/sys/named_mutex.h"
#include "platform/win/win.h"

namespace pin_driver {

HWND Find() {
    if (!plat::NamedMutexExists(kPinDriverMutex)) return nullptr;
    return FindWindow(kPinDriverClass, kPinDriverCaption);
}

LRESULT Request(HWND driver, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!driver) return 0;
    return SendMessage(driver, msg, wParam, lParam);
}

WPARAM ClientIdentity(HWND client) {
    // Handles are never given out twice in a run, so the handle's value
    // serves as the window's identity.
    return reinterpret_cast<WPARAM>(client);
}

LRESULT SendBlock(HWND driver, HWND client, std::string_view bytes) {
    if (!driver) return 0;
    LRESULT owner = SendMessage(driver, WM_PIN_OWNER, 0, 0);
    if (owner != 0 && reinterpret_cast<HWND>(owner) != client) return 1;
    LRESULT activated = SendMessage(driver, WM_PIN_ACTIVATE, reinterpret_cast<WPARAM>(client), 0);
    if (activated != 1) return activated;
    COPYDATASTRUCT block;
    block.dwData = 0;
    block.cbData = static_cast<DWORD>(bytes.size());
    block.lpData = bytes.data();
    // SendMessage returns once the driver has handled the message, so the block on the stack
    // outlives its use.
    return SendMessage(driver, WM_COPYDATA, ClientIdentity(client), reinterpret_cast<LPARAM>(&block));
}

}  // namespace pin_driver
