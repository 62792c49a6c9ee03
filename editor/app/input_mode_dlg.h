// The input-mode window: a small captioned popup that every voiced dialog
// owns and shows beside itself, with the dialog bar's three input lists
// (input method, input characters, character mode), while the dialog bar's
// lists are hidden behind the dialog.
#pragma once

#include "platform/afx/dialog.h"

inline constexpr UINT kIddInputMode = 180;

class CInputModeDlg : public CDialog {
public:
    explicit CInputModeDlg(CWnd* parent = nullptr);

    int m_bCharsEnabled = 1;     // 0 before creation keeps combo 1000 disabled
    int m_bCharModeEnabled = 1;  // 0 keeps combo 1003 disabled
    int m_nInputMethod = 0;      // combo 1002
    int m_nInputChars = 0;       // combo 1000
    int m_nCharMode = 0;         // combo 1003

    // Creates the window (owned by `owner`) and shows it.
    BOOL CreateFor(CWnd* owner);

    // The owning dialog keeps the lists in step after changing a mode itself.
    void SetInputMethod(int method);
    void SetInputChars(int index);
    void SetCharMode(int code);

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    int OnCreate(CREATESTRUCT* cs);
    void OnDestroy();
    void OnSelchangeInputChars();
    void OnSelchangeCharMode();
    void OnSelchangeInputMethod();

private:
    // The family-change steps shared by a choice in the list and a method
    // set from outside.
    void FollowFamilyChange(int oldFamily, int newFamily);
    void EnableCharLists(bool on);

    DECLARE_MESSAGE_MAP()
};

// Registers the window's layout with the framework.
void RegisterInputModeLayout();
