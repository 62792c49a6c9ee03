// The voice level dialog: speech speed, pitch or volume, applied at once so
// that the user hears each choice, and put back when cancelled.
#pragma once

#include "editor/dialogs/voiced_dialog.h"

inline constexpr UINT IDD_VOICE_LEVEL = 169;

class CVoiceLevelDlg : public CVoicedDialog {
public:
    explicit CVoiceLevelDlg(CWnd* parent = nullptr);

    int m_nMode = 0;  // 0 speed, 1 pitch, 2 volume

    void SpeakGuide() override;
    void SpeakFocus() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void SetUpDialog() override;
    CWnd* FirstFocus() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnFocusChanged(HWND from, HWND to) override;

    void OnSelchangeLevel();

private:
    int m_nLevel = -1;
    int m_nSpeakState = 1;
    BYTE m_bySavedVoiceSub = 0;
    BYTE m_bySavedVoice = 0;

    DECLARE_MESSAGE_MAP()
};
