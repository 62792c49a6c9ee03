// The line input dialog: the document's remarks (mode 0) or the document
// base folder (mode 1), one line of free text.
#pragma once

#include <string>

#include "editor/dialogs/voiced_dialog.h"

inline constexpr UINT IDD_LINE_INPUT = 141;

class CLineInputDlg : public CVoicedDialog {
public:
    explicit CLineInputDlg(CWnd* parent = nullptr);

    int m_iMode = 0;  // 0 remarks, 1 base folder
    std::string m_strText;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void SetUpDialog() override;
    CWnd* FirstFocus() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void SaveExtraModes() override;
    void RestoreExtraModes() override;
    void OnEveryMessage() override;
    void OnFocusChanged(HWND from, HWND to) override;
    int RoutedIndex(const VoicedField& field, const std::string& text, int cell) override;
    std::string FieldGuide(const VoicedField& field, const std::string& value) override;
    std::string FieldDisplay(const VoicedField& field, const std::string& value) override;
    void StoreField(const VoicedField& field, const std::string& text) override;

private:
    bool CheckFolder();
    DWORD m_dwSaveRomaji = 0;
};
