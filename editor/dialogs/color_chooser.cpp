#include "editor/dialogs/color_chooser.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor/app/tav_app.h"
#include "editor/dialogs/dialog_services.h"
#include "editor/doc/editor_modes.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/win/win.h"

namespace {

constexpr int IDC_RED = 1201, IDC_GREEN = 1202, IDC_BLUE = 1203, IDC_SAMPLE = 1204;
constexpr DWORD kField = WS_TABSTOP | WS_GROUP | ES_NUMBER | WS_BORDER;

const DialogTemplate kChooser = {
    IDD_COLOR_CHOOSER,
    "色の設定",
    RECT{0, 0, 300, 130},
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {
        {WC_STATIC, IDC_STATIC, "赤(&R):", RECT{10, 12, 80, 28}, 0},
        {WC_EDIT, IDC_RED, "", RECT{84, 10, 134, 30}, kField},
        {WC_STATIC, IDC_STATIC, "緑(&G):", RECT{10, 42, 80, 58}, 0},
        {WC_EDIT, IDC_GREEN, "", RECT{84, 40, 134, 60}, kField},
        {WC_STATIC, IDC_STATIC, "青(&B):", RECT{10, 72, 80, 88}, 0},
        {WC_EDIT, IDC_BLUE, "", RECT{84, 70, 134, 90}, kField},
        {WC_STATIC, IDC_STATIC, "0～255", RECT{10, 100, 140, 116}, 0},
        {WC_STATIC, IDC_SAMPLE, "", RECT{150, 10, 200, 90}, SS_BLACKFRAME},
        {WC_BUTTON, IDOK, "OK", RECT{210, 10, 290, 34}, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, IDCANCEL, "ｷｬﾝｾﾙ", RECT{210, 40, 290, 64}, BS_PUSHBUTTON | WS_TABSTOP},
    },
};

struct Part {
    int id;
    const char* reading;
};
const Part kParts[3] = {{IDC_RED, "ｱｶ  r"}, {IDC_GREEN, "ﾐﾄﾞﾘ  g"}, {IDC_BLUE, "ｱｵ  b"}};

// A part's value: 0-255 written in digits, else -1.
int PartOf(HWND dlg, int id) {
    char text[16] = {};
    GetDlgItemText(dlg, id, text, sizeof text);
    if (!text[0]) return -1;
    for (const char* p = text; *p; ++p)
        if (*p < '0' || *p > '9') return -1;
    const int value = std::atoi(text);
    return value <= 255 ? value : -1;
}

struct Chooser {
    COLORREF color = 0;
    HBRUSH brush = nullptr;
    ~Chooser() {
        if (brush) DeleteObject(brush);
    }

    // The colour of the three fields; the last good one while a field is
    // not a number of 0-255.
    bool Read(HWND dlg, COLORREF* out, int* badField) const {
        int v[3];
        for (int i = 0; i < 3; ++i) {
            v[i] = PartOf(dlg, kParts[i].id);
            if (v[i] < 0) {
                if (badField) *badField = kParts[i].id;
                return false;
            }
        }
        *out = RGB(v[0], v[1], v[2]);
        return true;
    }
    void Say(HWND dlg, int id) const {
        for (const Part& p : kParts) {
            if (p.id != id) continue;
            char text[16] = {};
            GetDlgItemText(dlg, id, text, sizeof text);
            const std::string said = std::string(p.reading) + "  " + text;
            if (theApp.IsDialogDoVoice(0)) {
                DialogServices().Stop();
                DialogServices().Speak(said, 1);
            }
            DialogServices().ShowText(said, 0, 0, 0);
        }
    }
    INT_PTR Proc(HWND dlg, UINT msg, WPARAM w, LPARAM l) {
        switch (msg) {
        case WM_INITDIALOG: {
            const int values[3] = {GetRValue(color), GetGValue(color), GetBValue(color)};
            for (int i = 0; i < 3; ++i) {
                SendDlgItemMessage(dlg, kParts[i].id, EM_LIMITTEXT, 3, 0);
                SetDlgItemText(dlg, kParts[i].id, std::to_string(values[i]).c_str());
            }
            return TRUE;
        }
        case WM_COMMAND: {
            const int id = LOWORD(w);
            const WORD code = HIWORD(w);
            if (code == EN_CHANGE) {
                COLORREF c;
                if (Read(dlg, &c, nullptr)) color = c;
                InvalidateRect(GetDlgItem(dlg, IDC_SAMPLE), nullptr, TRUE);
                return TRUE;
            }
            if (code == EN_SETFOCUS) {
                Say(dlg, id);
                return TRUE;
            }
            if (id == IDOK) {
                int bad = 0;
                COLORREF c;
                if (!Read(dlg, &c, &bad)) {
                    // A part that is no number of 0-255 keeps the dialog open
                    // on that field.
                    DialogServices().PlayBeep(beep::kError, beep::kWaitEnd);
                    HWND field = GetDlgItem(dlg, bad);
                    SetFocus(field);
                    SendMessage(field, EM_SETSEL, 0, -1);
                    return TRUE;
                }
                color = c;
                EndDialog(dlg, IDOK);
                return TRUE;
            }
            if (id == IDCANCEL) {
                EndDialog(dlg, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        }
        case WM_CTLCOLORSTATIC:
            // The sample shows the colour as its face.
            if (reinterpret_cast<HWND>(l) == GetDlgItem(dlg, IDC_SAMPLE)) {
                if (brush) DeleteObject(brush);
                brush = CreateSolidBrush(color);
                return reinterpret_cast<INT_PTR>(brush);
            }
            return FALSE;
        default:
            return FALSE;
        }
    }
};

}  // namespace

bool ChooseOtherColor(HWND owner, COLORREF initial, COLORREF* chosen) {
    Chooser chooser;
    chooser.color = initial;
    const INT_PTR result = DialogBoxIndirectParam(
        kChooser, owner, [&chooser](HWND h, UINT m, WPARAM w, LPARAM l) { return chooser.Proc(h, m, w, l); }, 0);
    if (result != IDOK) return false;
    if (chosen) *chosen = chooser.color;
    return true;
}
