// Message boxes: a dialog layout made from the text and the type, run modally.
#include <algorithm>

#include "platform/controls/control_base.h"
#include "platform/controls/dialog.h"

using namespace plat::ctl::internal;

namespace {

struct ButtonRow {
    int id;
    const char* text;
};

// The buttons of each MB_ type, left to right.
std::vector<ButtonRow> ButtonsOf(UINT type) {
    static const ButtonRow kOk{IDOK, "OK"};
    static const ButtonRow kCancel{IDCANCEL, "キャンセル"};
    static const ButtonRow kYes{IDYES, "はい(&Y)"};
    static const ButtonRow kNo{IDNO, "いいえ(&N)"};
    static const ButtonRow kAbort{IDABORT, "中止(&A)"};
    static const ButtonRow kRetry{IDRETRY, "再試行(&R)"};
    static const ButtonRow kIgnore{IDIGNORE, "無視(&I)"};
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {kOk, kCancel};
    case MB_ABORTRETRYIGNORE:
        return {kAbort, kRetry, kIgnore};
    case MB_YESNOCANCEL:
        return {kYes, kNo, kCancel};
    case MB_YESNO:
        return {kYes, kNo};
    case MB_RETRYCANCEL:
        return {kRetry, kCancel};
    default:
        return {kOk};
    }
}

// Marks a dialog as a message box for readers: the layout's id.
constexpr int kMessageBoxId = 0x7FFF0001;

}  // namespace

namespace plat::ctl {

DialogTemplate MessageBoxTemplate(const char* text, const char* caption, UINT type) {
    std::string body = text ? text : "";
    int lines = 1 + static_cast<int>(std::count(body.begin(), body.end(), '\n'));
    std::size_t widest = 0;
    for (std::size_t at = 0; at <= body.size();) {
        std::size_t nl = body.find('\n', at);
        if (nl == std::string::npos) nl = body.size();
        widest = std::max(widest, nl - at);
        at = nl + 1;
    }
    std::vector<ButtonRow> buttons = ButtonsOf(type);
    constexpr int kMargin = 12;
    constexpr int kIcon = 32;
    constexpr int kButtonW = 88;
    constexpr int kButtonH = 24;
    bool icon = (type & MB_ICONMASK) != 0;
    int textLeft = kMargin + (icon ? kIcon + kMargin : 0);
    int textW = static_cast<int>(widest) * kCharWidth;
    int textH = std::max(lines * kLineHeight, icon ? kIcon : 0);
    int buttonsW = static_cast<int>(buttons.size()) * (kButtonW + 8) - 8;
    int width = std::max(textLeft + textW + kMargin, buttonsW + 2 * kMargin);
    int height = kMargin + textH + kMargin + kButtonH + kMargin;

    DialogTemplate t;
    t.id = kMessageBoxId;
    t.caption = caption ? caption : "エラー";
    t.rect = RECT{0, 0, width, height};
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    if (icon)
        t.items.push_back(DialogItem{WC_STATIC, IDC_MSGBOX_ICON, "", RECT{kMargin, kMargin, kMargin + kIcon, kMargin + kIcon},
                                     SS_ICON, false});
    t.items.push_back(DialogItem{WC_STATIC, IDC_MSGBOX_TEXT, text ? text : "",
                                 RECT{textLeft, kMargin, textLeft + textW, kMargin + textH}, SS_LEFT | SS_NOPREFIX,
                                 false});
    std::size_t def = ((type & MB_DEFMASK) >> 8);
    if (def >= buttons.size()) def = 0;
    int x = (width - buttonsW) / 2;
    int y = kMargin + textH + kMargin;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        DWORD style = WS_TABSTOP | (i == 0 ? WS_GROUP : 0) | (i == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        t.items.push_back(DialogItem{WC_BUTTON, buttons[i].id, buttons[i].text,
                                     RECT{x, y, x + kButtonW, y + kButtonH}, style, false});
        x += kButtonW + 8;
    }
    return t;
}

bool IsMessageBox(HWND hwnd) {
    return EqualsNoCase(plat::WindowClass(hwnd), WC_DIALOG) && GetDlgItem(hwnd, IDC_MSGBOX_TEXT) &&
           GetWindowLong(hwnd, GWLP_USERDATA) == kMessageBoxId;
}

}  // namespace plat::ctl

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    DialogTemplate t = plat::ctl::MessageBoxTemplate(text, caption, type);
    std::vector<ButtonRow> buttons = ButtonsOf(type);
    bool hasCancel = std::any_of(buttons.begin(), buttons.end(), [](const ButtonRow& b) { return b.id == IDCANCEL; });
    // Esc and closing answer Cancel, or OK where OK is the only answer.
    int escape = hasCancel ? IDCANCEL : (buttons.size() == 1 ? IDOK : 0);
    UINT def = (type & MB_DEFMASK) >> 8;
    int defId = buttons[def < buttons.size() ? def : 0].id;
    DLGPROC proc = [escape, defId](HWND h, UINT m, WPARAM w, LPARAM) -> INT_PTR {
        switch (m) {
        case WM_INITDIALOG:
            SetWindowLong(h, GWLP_USERDATA, kMessageBoxId);
            SetFocus(GetDlgItem(h, defId));
            return FALSE;
        case WM_COMMAND: {
            int id = LOWORD(w);
            if (id == IDCANCEL && escape != IDCANCEL) {
                if (escape) EndDialog(h, escape);
                return TRUE;
            }
            if (GetDlgItem(h, id)) EndDialog(h, id);
            return TRUE;
        }
        default:
            return FALSE;
        }
    };
    if (type & MB_ICONMASK) MessageBeep(type & MB_ICONMASK);
    INT_PTR r = DialogBoxIndirectParam(t, owner, proc, 0);
    return r < 0 ? 0 : static_cast<int>(r);
}
