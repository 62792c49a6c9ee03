// What the main frame asks of the active document's view directly, beside the
// messages it posts to it and the editing calls of the view class itself:
// the print preview state, the spoken menus and the display's routing and
// bytes. The view implements it; a view that does not leaves these undone.
#pragma once

#include "platform/core/types.h"

// View messages the main frame posts.
inline constexpr UINT WM_TENKEY_MENU = 0x4C9;
inline constexpr UINT WM_TENJI_KEY_COMMAND = 0x4CB;
inline constexpr UINT WM_VIEW_PIN_DOTS = 0x4CD;

class CFrameViewOps {
public:
    virtual ~CFrameViewOps() = default;
    // The view shows the print preview.
    virtual BOOL IsPreview() const = 0;
    virtual void OnDoFormatLineMenu() = 0;
    virtual void OnDoCursorModeMenu() = 0;
    virtual void OnDoExchangeMenu() = 0;
    // The display's routing key at cell `cell` of the shown line.
    virtual void OnCurJump(int cell) = 0;
    // A byte from the display, with the view's cursor positions.
    virtual void OnCommunication(BYTE byte) = 0;
};
