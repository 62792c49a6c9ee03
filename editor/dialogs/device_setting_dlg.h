// The device settings dialog: the speech engine and its voice, or the braille
// display model with its serial port and speed. The voice settings command
// shows only the voice group, the display settings command only the display
// group; the caller applies what OK leaves in the members.
#pragma once

#include <array>
#include <string>

#include "editor/dialogs/voiced_dialog.h"

inline constexpr UINT IDD_DEVICE_SETTING = 142;

// Port number meaning "USB" instead of a serial port.
inline constexpr int kDevicePortUsb = 0xFFFF;

class CDeviceSettingDlg : public CVoicedDialog {
public:
    static constexpr int kMaxVoiceEntries = 271;
    static constexpr int kModelEntries = 33;

    explicit CDeviceSettingDlg(CWnd* parent = nullptr);

    int m_nPort = 0;                 // COMn - 1, or kDevicePortUsb
    std::string m_szVoiceName;       // at most 259 bytes
    std::string m_strTitleVoice;     // spoken title
    int m_nPinModel = 0;             // display model number, 0 none
    int m_nVoiceType = 0;            // engine type 0, 10-14
    int m_nKind = 1;                 // 1 voice group only, 2 display group only
    std::string m_strTitle;
    int m_nSpeedIndex = -1;          // 0-9 of the speed list

    // Whether the port COMindex+1 can be opened now.
    static bool IsPortUsable(int index);
    static bool IsPortlessModel(int model);
    // Model combo entry of a model number and back.
    static int ModelEntry(int model);
    static int EntryModel(int entry);

    void SpeakGuide() override;
    void SpeakFocus() override;

    void EnablePortControls(BOOL on);
    void ArrangeLayout();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void SetUpDialog() override;
    CWnd* FirstFocus() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnFocusChanged(HWND from, HWND to) override;

    void OnSelchangeVoiceKind();
    void OnSelchangePinModel();
    void OnSelchangePort();

private:
    void FillVoices();
    void FillPorts();
    int ComboSel(int id) const;
    std::string ComboText(int id, int index) const;
    int ComboCount(int id) const;
    bool IsCombo(HWND control) const;
    void PortError(const char* text, const char* spoken, const char* shown);

    int m_nVoiceIndex = 0;
    int m_nModelIndex = 0;
    int m_nPortIndex = -1;
    int m_nSpeakState = 1;
    std::array<int, kMaxVoiceEntries> m_aVoiceType{};

    DECLARE_MESSAGE_MAP()
};

// Hands the two settings dialogs to the commands that open them.
void RegisterDeviceSettingDialogs();
