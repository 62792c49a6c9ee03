// Checks that the keyboard registers the six dot keys of a key scheme and
// the space bar pressed together: each key is drawn as it goes down and up,
// and once all are released the dialog says whether six-dot input works.
#pragma once

#include <string>

#include "editor/dialogs/voiced_dialog.h"

inline constexpr UINT IDD_SIX_DOT_TEST = 178;
inline constexpr UINT WM_KEYTEST_CHECK = 0x62B;

class CSixDotTestDlg : public CVoicedDialog {
public:
    explicit CSixDotTestDlg(CWnd* parent = nullptr);

    // Dots 1-6, then the space bar: the character the texts show for the key
    // and the scan code the keys are compared by. Filled by the caller.
    int m_aTestKeys[7][2] = {};
    // Two bits a key (dot 1 in bits 0-1 ... space in bits 12-13): 0 not
    // pressed yet, 1 held down, 2 pressed and released.
    WORD m_wKeyState = 0;
    static constexpr WORD kAllReleased = 0x2AAA;

    void SpeakGuide() override;
    void SpeakFocus() override;

    int OnCreate(CREATESTRUCT* cs);
    void OnPaint();
    void OnReset();
    LRESULT OnSixDotDestroy(WPARAM wParam, LPARAM lParam);
    LRESULT OnCheckKeys(WPARAM wParam, LPARAM lParam);
    LRESULT OnIgnoreDots(WPARAM, LPARAM) { return 0; }

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

private:
    int KeyState(int key) const { return (m_wKeyState >> (2 * key)) & 3; }
    void SetKeyState(int key, int state);
    char KeyChar(int key) const;
    bool PadFocused() const;

    RECT m_rctPad{};
    bool m_bOpen = false;

    DECLARE_MESSAGE_MAP()
};
