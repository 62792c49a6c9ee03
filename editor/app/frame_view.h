// The view's spoken menus that the function keys open (the line-format, the
// cursor-line and the conversion menu). The view implements this when it
// has them; until then those keys do nothing.
#pragma once

class CViewMenus {
public:
    virtual ~CViewMenus() = default;
    virtual void OnDoFormatLineMenu() = 0;
    virtual void OnDoCursorModeMenu() = 0;
    virtual void OnDoExchangeMenu() = 0;
};
