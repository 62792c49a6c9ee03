// Which PC keys act as the braille keys and the braille-keyboard functions,
// for the Perkins and the light-brailler scheme: edits copies of the chord
// translator's two key tables and hands them back on OK.
#pragma once

#include <string>

#include "editor/dialogs/voiced_dialog.h"
#include "editor/doc/key_tables.h"

inline constexpr UINT IDD_KEY_POSITION = 176;

class CKeyPositionDlg : public CVoicedDialog {
public:
    explicit CKeyPositionDlg(CWnd* parent = nullptr);

    static constexpr int kKeys = 48;        // entries of the key list
    static constexpr int kNoKey = 69;       // codes from here on name no key

    int m_iFunction = 0;
    int m_iScheme = 0;  // 0 Perkins, 1 light brailler
    std::int32_t m_aiKeys[kLayouts][kKeyFunctions] = {};
    std::int32_t m_aiFactoryKeys[kLayouts][kKeyFunctions] = {};

    // The key list's entry of a key position code, or -1.
    static int EntryOfCode(int code);
    static int CodeOfEntry(int entry);
    static std::string EntryText(int entry);
    // Both schemes checked for one key on two functions: -1 when none, else
    // the first function found plus 256 times its scheme; the message, the
    // spoken text of the error box.
    int FindDuplicate(std::string& message, std::string& spoken) const;

    void SpeakGuide() override;
    void SpeakFocus() override;

    int OnCreate(CREATESTRUCT* cs);
    void OnTest();
    void OnFactory();
    void OnSelchangeFunction();
    void OnSelchangeKey();
    void OnJumpDuplicate();
    void OnScheme();
    LRESULT OnKeyPosDestroy(WPARAM wParam, LPARAM lParam);
    LRESULT OnKeyPosDots(WPARAM wParam, LPARAM lParam);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override;

private:
    void SelectKeyOfFunction();
    // The first other function of the scheme on the same key; 30 when none.
    int DuplicateOf(int function) const;
    void UpdateDuplicateInfo();
    void FocusCombo();

    int m_iSaveInputChars = 0;
    bool m_bOpen = false;

    DECLARE_MESSAGE_MAP()
};
