// The spoken menu: up to 24 choices as buttons in a grid of at most 6 rows
// and 4 columns; the focused choice is spoken and shown, a braille key
// letter chooses at once.
#pragma once

#include <string>

#include "editor/dialogs/voiced_dialog.h"

inline constexpr UINT IDD_COMMAND_MENU = 160;

struct CommandMenuItem {
    int index = 0;        // its position in the table
    char label[32] = {};  // "&Q:終了"
    char speech[32] = {}; // "q  ｼｭｰﾘｮｰ": the key letter first
};

// Fills an item; texts longer than their field end before the character that
// would not fit whole.
void SetCommandMenuItem(CommandMenuItem& item, int index, const char* label, const char* speech);

class CCommandMenuDlg : public CVoicedDialog {
public:
    explicit CCommandMenuDlg(CWnd* parent = nullptr);

    std::string m_strPrompt;
    std::string m_strCaption;
    const CommandMenuItem* m_pItems = nullptr;
    int m_iItems = 0;
    int m_iRows = 0;
    int m_iCols = 0;
    int m_iSelect = 0;

    static constexpr int kFirstButton = 1061;

protected:
    void SetUpDialog() override;
    CWnd* FirstFocus() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void SpeakGuide() override;
    void SpeakFocus() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

public:
    LRESULT OnMenuPinDots(WPARAM wParam, LPARAM lParam);

private:
    bool Choose(int index);
    const CommandMenuItem* ItemOfButton(HWND button) const;
    void MoveFocus(int id);
    bool IsItemButton(HWND h) const;

    int m_bKeypadKeyDown = 0;
    int m_iSlotItem[25];
    int m_iLastButtonId = 0;
    int m_iFocusSlot = 0;
    bool m_bRefused = false;

    DECLARE_MESSAGE_MAP()
};
