// The version dialog: the program's name and version, spoken and shown on the
// braille display, whose keys work the dialog while it is open. At start-up
// it can also run silently (opened and closed at once, claiming nothing).
#pragma once

#include <string>

#include "platform/afx/dialog.h"

inline constexpr UINT kIddAbout = 100;
inline constexpr int kIdcVersion = 1131;
inline constexpr int kIdcAboutIcon = 1132;
// The version number; "%03u" of it gives the digits of the texts.
inline constexpr unsigned kTavVersion = 5000;

// The texts of the dialog for a version number: the version control's text,
// the braille display's and the spoken one.
struct AboutTexts {
    std::string version;
    std::string braille;
    std::string spoken;
};
AboutTexts MakeAboutTexts(unsigned version);

class CAboutDlg : public CDialog {
public:
    CAboutDlg();

    std::string m_strVersion;
    HWND m_hPrevPinClient = nullptr;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnDestroy();
    LRESULT OnCommunication(WPARAM byte, LPARAM);
    LRESULT OnPinKey(WPARAM key, LPARAM count);
    LRESULT OnPinChar(WPARAM character, LPARAM);
    LRESULT OnPinDots(WPARAM, LPARAM) { return 0; }

    DECLARE_MESSAGE_MAP()
};

// Registers the dialog's layout (resource 100).
void RegisterAboutDialog();
