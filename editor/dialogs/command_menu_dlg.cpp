#include "editor/dialogs/command_menu_dlg.h"

#include <algorithm>
#include <cstring>

#include "editor/app/tav_app.h"
#include "editor/dialogs/dialog_layouts.h"
#include "editor/dialogs/doc_list.h"
#include "editor/doc/editor_modes.h"
#include "editor/doc/key_tables.h"
#include "editor/speech/pin_messages.h"
#include "platform/controls/controls.h"
#include "platform/win/win.h"

namespace {

bool Held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }
bool Voice() { return theApp.IsDialogDoVoice(0) != 0; }
void Beep() { DialogServices().PlayBeep(beep::kError, beep::kWaitEnd); }
bool IsKeypad(UINT key) { return (key >= 0x60 && key <= 0x6F) || key == 0x92; }

}  // namespace

void SetCommandMenuItem(CommandMenuItem& item, int index, const char* label, const char* speech) {
    item.index = index;
    const std::string l = CutText(label ? label : "", sizeof item.label - 1);
    const std::string s = CutText(speech ? speech : "", sizeof item.speech - 1);
    std::memset(item.label, 0, sizeof item.label);
    std::memset(item.speech, 0, sizeof item.speech);
    std::memcpy(item.label, l.data(), l.size());
    std::memcpy(item.speech, s.data(), s.size());
}

BEGIN_MESSAGE_MAP(CCommandMenuDlg, CVoicedDialog)
    ON_MESSAGE(WM_PIN_DOTS, OnMenuPinDots)
END_MESSAGE_MAP()

CCommandMenuDlg::CCommandMenuDlg(CWnd* parent) : CVoicedDialog(IDD_COMMAND_MENU, parent) {
    RegisterDialogLayouts();
    std::fill(std::begin(m_iSlotItem), std::end(m_iSlotItem), -1);
    m_iFirstCharMode = char_mode::kNumbers;
    m_bBarCharModeOff = true;
}

bool CCommandMenuDlg::IsItemButton(HWND h) const {
    const int id = h ? ::GetDlgCtrlID(h) : 0;
    return ::IsChild(m_hWnd, h) && id >= kFirstButton && id <= m_iLastButtonId;
}

const CommandMenuItem* CCommandMenuDlg::ItemOfButton(HWND button) const {
    if (!IsItemButton(button)) return nullptr;
    const int item = m_iSlotItem[::GetDlgCtrlID(button) - kFirstButton];
    return item >= 0 && item < m_iItems ? &m_pItems[item] : nullptr;
}

void CCommandMenuDlg::SetUpDialog() {
    SetWindowText(m_strCaption);
    if (!m_pItems || m_iItems <= 0 || m_iRows <= 0 || m_iCols <= 0) {
        m_bRefused = true;
        return;
    }
    m_iRows = std::min(m_iRows, 6);
    m_iCols = std::min(m_iCols, 4);
    DialogServices().SuppressReader(1);
    if (!m_strPrompt.empty()) SetDlgItemText(1085, m_strPrompt.c_str());
    RECT dlg{}, first{}, below{};
    GetWindowRect(&dlg);
    ::GetWindowRect(::GetDlgItem(m_hWnd, kFirstButton), &first);
    ::GetWindowRect(::GetDlgItem(m_hWnd, kFirstButton + 4), &below);
    const int gap = below.top - first.bottom;
    int next = 0;
    m_iFocusSlot = 0;
    for (int row = 0; row < 6; ++row) {
        for (int col = 0; col < 4; ++col) {
            const int slot = row * 4 + col;
            HWND button = ::GetDlgItem(m_hWnd, kFirstButton + slot);
            if (row < m_iRows && col < m_iCols && next < m_iItems) {
                m_iSlotItem[slot] = m_pItems[next].index;
                ::SetWindowText(button, m_pItems[next].label);
                m_iLastButtonId = kFirstButton + slot;
                if (next == m_iSelect) m_iFocusSlot = slot;
                ++next;
            } else {
                m_iSlotItem[slot] = -1;
                ::ShowWindow(button, SW_HIDE);
            }
        }
    }
    const int width = (dlg.right - dlg.left) - (4 - m_iCols) * (first.right - first.left);
    const int height = (dlg.bottom - dlg.top) - (6 - m_iRows) * ((first.bottom - first.top) + gap);
    MoveWindow(dlg.left, dlg.top, width, height);
    // The prompt keeps its margins in the narrower dialog.
    if (CWnd* prompt = GetDlgItem(1085)) {
        RECT p{};
        prompt->GetWindowRect(&p);
        ScreenToClient(&p);
        RECT client{};
        GetClientRect(&client);
        prompt->MoveWindow(p.left, p.top, std::max<int>(0, client.right - 2 * p.left), p.bottom - p.top);
    }
}

CWnd* CCommandMenuDlg::FirstFocus() {
    if (m_bRefused) {
        EndDialog(IDCANCEL);
        return nullptr;
    }
    CWnd* button = GetDlgItem(kFirstButton + m_iFocusSlot);
    ::SendMessage(m_hWnd, DM_SETDEFID, kFirstButton + m_iFocusSlot, 0);
    return button;
}

BOOL CCommandMenuDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && id >= kFirstButton && id <= m_iLastButtonId) {
        // The button clicked is the choice: an access letter clicks its
        // button without moving the focus, so the focused one is no guide.
        const int item = m_iSlotItem[id - kFirstButton];
        if (item >= 0) Choose(item);
        return TRUE;
    }
    return CVoicedDialog::OnCommand(wParam, lParam);
}

void CCommandMenuDlg::OnOK() {
    // Enter on the focused (default) button chooses it.
    HWND focus = ::GetFocus();
    if (IsItemButton(focus)) m_iSelect = ::GetDlgCtrlID(focus) - kFirstButton;
    if (m_iSelect < 0 || m_iSelect > 24 || m_iSlotItem[m_iSelect] < 0) return;
    m_iSelect = m_iSlotItem[m_iSelect];
    EndDialog(IDOK);
}

bool CCommandMenuDlg::Choose(int index) {
    m_iSelect = index;
    EndDialog(IDOK);
    return true;
}

void CCommandMenuDlg::MoveFocus(int id) {
    HWND target = ::GetDlgItem(m_hWnd, id);
    HWND focus = ::GetFocus();
    if (!target || target == focus) return;
    if (focus) ::SendMessage(focus, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    ::SendMessage(m_hWnd, DM_SETDEFID, static_cast<WPARAM>(id), 0);
    ::SetFocus(target);
}

void CCommandMenuDlg::SpeakGuide() {
    std::string text;
    if (m_iFirstVoice) {
        text = m_strTitleReading + "  ";
        m_iFirstVoice = 0;
    }
    if (const CommandMenuItem* item = ItemOfButton(::GetFocus())) text += item->speech;
    if (!text.empty() && Voice()) {
        DialogServices().Stop();
        DialogServices().Speak(text, 1);
    }
}

void CCommandMenuDlg::SpeakFocus() {
    if (const CommandMenuItem* item = ItemOfButton(::GetFocus()))
        DialogServices().ShowText(m_strTitleReading + "  " + item->speech, 0, 0, 0);
}

BOOL CCommandMenuDlg::PreTranslateMessage(MSG* msg) {
    m_bAltUp = Held(VK_MENU) ? 0 : 1;
    const int noteMethod = theApp.m_nInputMode, noteChars = theApp.m_nInputCharMode, noteMode = CurrentCharMode();
    auto updateBar = [&] {
        if (!m_InputModeBar) return;
        if (theApp.m_nInputMode != noteMethod) m_InputModeBar->SetInputMethod(theApp.m_nInputMode);
        if (CurrentCharMode() != noteMode) m_InputModeBar->SetCharMode(CurrentCharMode());
        if (theApp.m_nInputCharMode != noteChars) m_InputModeBar->SetInputChars(theApp.m_nInputCharMode);
    };
    const UINT message = msg->message;
    const UINT key = static_cast<UINT>(msg->wParam);
    const bool shift = Held(VK_SHIFT), ctrl = Held(VK_CONTROL), alt = Held(VK_MENU);
    const bool plain = !shift && !ctrl && !alt;
    const bool braille = IsSixKeyMethod(theApp.m_nInputMode);
    HWND focus = ::GetFocus();
    // 2: the hot characters.
    if (message == WM_CHAR && (key == '-' || key == '=')) {
        for (int i = 0; i < m_iItems; ++i) {
            if (m_pItems[i].label[0] == '&' && static_cast<UINT>(static_cast<BYTE>(m_pItems[i].label[1])) == key)
                return Choose(m_pItems[i].index);
        }
    }
    const bool isKey = message == WM_KEYDOWN || message == WM_KEYUP;
    // 3: Up and Down within the column.
    if ((key == VK_UP || key == VK_DOWN) && plain && IsItemButton(focus) && (isKey || message == WM_CHAR)) {
        if (message == WM_KEYUP) {
            const int slot = ::GetDlgCtrlID(focus) - kFirstButton;
            const int col = slot % 4;
            int row = slot / 4;
            auto visible = [&](int r) { return r < m_iRows && m_iSlotItem[r * 4 + col] >= 0; };
            if (key == VK_DOWN) {
                row = visible(row + 1) ? row + 1 : 0;
            } else if (row > 0) {
                --row;
            } else {
                for (row = m_iRows - 1; row > 0 && !visible(row); --row) {
                }
            }
            MoveFocus(kFirstButton + row * 4 + col);
        }
        return TRUE;
    }
    // 4: Left on the first button, Right on the last.
    if (isKey && key == VK_LEFT && focus == ::GetDlgItem(m_hWnd, kFirstButton)) {
        if (message == WM_KEYDOWN) MoveFocus(m_iLastButtonId);
        return TRUE;
    }
    if (isKey && key == VK_RIGHT && m_iLastButtonId && focus == ::GetDlgItem(m_hWnd, m_iLastButtonId)) {
        if (message == WM_KEYDOWN) MoveFocus(kFirstButton);
        return TRUE;
    }
    // 5: the character-mode key.
    if (isKey && (key == VK_CONVERT || (theApp.m_bPc98 && key == 0x19)) && plain) {
        if (message == WM_KEYDOWN) {
            if (InputFamily() == kFamilyFullKeyboard) Beep();
            else DialogServices().ChangeTenjiInpChar();
            updateBar();
        }
        return TRUE;
    }
    // 6: Space.
    if (isKey && key == VK_SPACE && !(plain && braille)) {
        if (message == WM_KEYDOWN) {
            if (plain) {
                int id = IsItemButton(focus) ? ::GetDlgCtrlID(focus) + 1 : kFirstButton;
                while (id <= m_iLastButtonId && m_iSlotItem[id - kFirstButton] < 0) ++id;
                MoveFocus(id > m_iLastButtonId ? kFirstButton : id);
            } else if (shift && ctrl && !alt) {
                if (InputFamily() == kFamilyFullKeyboard) Beep();
                else DialogServices().ChangeTenjiInpChar();
                updateBar();
            }
        }
        return TRUE;
    }
    // 7: the input-method key.
    if (isKey && key == VK_TAB && shift && ctrl && !alt) {
        if (message == WM_KEYDOWN) {
            DialogServices().ChangeInputMode(0);
            updateBar();
        }
        return TRUE;
    }
    // 8: braille keys.
    if (isKey && braille && key != VK_ESCAPE && key != VK_RETURN && key != VK_TAB && key != VK_LEFT &&
        key != VK_RIGHT && key != VK_UP && key != VK_DOWN) {
        if (IsKeypad(key) && theApp.m_nTenKeyMode != 3) {
            m_bKeypadKeyDown = message == WM_KEYDOWN ? 1 : 0;
            return CDialog::PreTranslateMessage(msg);
        }
        const int scan = static_cast<int>((msg->lParam >> 16) & 0xFF);
        // The punctuation keys give printable characters too.
        const int ch = (key >= 0xBA && key <= 0xC0) || (key >= 0xDB && key <= 0xE2) ? '.' : static_cast<int>(key);
        if (ch >= 0x20 && ch <= 0x7E && !alt && !ctrl && theApp.m_Tenji.IsBrailleKey(scan)) {
            TenjiKeyResult r;
            theApp.m_Tenji.TranslateKeyMsg(static_cast<unsigned>(scan) + (message == WM_KEYUP ? 0x80u : 0u), &r);
            const BYTE first = r.data[0];
            std::string none;
            if (first == 0) {
            } else if (first == 1) {
                theApp.OnDialogTenjiKeyCommand(r.Code(), none, nullptr, 0);
            } else if (first < 0x20) {
                Beep();
            } else if (first == 0x20) {
                ::PostMessage(focus, WM_KEYDOWN, VK_RIGHT, 1);
                ::PostMessage(focus, WM_KEYUP, VK_RIGHT, 1);
            } else {
                const BYTE c = first >= 'A' && first <= 'Z' ? static_cast<BYTE>(first + 0x20) : first;
                for (int i = 0; i < m_iItems; ++i) {
                    if (static_cast<BYTE>(m_pItems[i].speech[0]) == c) {
                        if (Voice()) DialogServices().SpeakChar(c);
                        updateBar();
                        return Choose(m_pItems[i].index);
                    }
                }
                Beep();
            }
            updateBar();
            return TRUE;
        }
    }
    // 9: characters under a braille method.
    if (message == WM_CHAR && braille && key != 13 && key != 27 && !m_bKeypadKeyDown) return TRUE;
    // 10: the focus check.
    if (focus && focus != m_pFocus && ::IsChild(m_hWnd, focus)) {
        m_pFocus = focus;
        VoiceFocus();
    }
    if (theApp.IsImeProcessKey(msg)) {
        if (message == WM_KEYDOWN) ::PostMessage(m_hWnd, WM_KEYDOWN, VK_CONVERT, msg->lParam);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

LRESULT CCommandMenuDlg::OnMenuPinDots(WPARAM wParam, LPARAM) {
    HWND focus = ::GetFocus();
    if (!focus || wParam == 257 || wParam == 258) return 0;
    TenjiKeyResult r;
    theApp.m_Tenji.ChordToText(static_cast<unsigned>(wParam), &r);
    const BYTE first = r.data[0];
    std::string none;
    if (first == 0) {
    } else if (first == 1) {
        theApp.OnDialogTenjiKeyCommand(r.Code(), none, nullptr, 0);
    } else if (first == 3 || first == 4) {
        Beep();
    } else if (first == 13) {
        ::PostMessage(focus, WM_KEYDOWN, VK_RETURN, 1);
        ::PostMessage(focus, WM_CHAR, 13, 1);
        ::PostMessage(focus, WM_KEYUP, VK_RETURN, 1);
    } else if (first == 0x20) {
        ::PostMessage(focus, WM_KEYDOWN, VK_RIGHT, 1);
        ::PostMessage(focus, WM_KEYUP, VK_RIGHT, 1);
    } else {
        ::PostMessage(focus, WM_CHAR, first, 1);
    }
    return 0;
}
