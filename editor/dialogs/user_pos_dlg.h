// The cursor position dialog: a page, line and cell to move the cursor to.
#pragma once

#include <string>

#include "editor/dialogs/voiced_dialog.h"

inline constexpr UINT IDD_USER_POS = 132;

class CUserPosDlg : public CVoicedDialog {
public:
    explicit CUserPosDlg(CWnd* parent = nullptr);

    int m_bPageLine = 0;  // the document has page-number lines
    int m_iMaxCell = 1;
    int m_iMaxLine = 1;
    int m_iMaxPage = 1;
    int m_iCell = 0;
    int m_iLine = 0;
    int m_iPage = 0;      // kept when the page field stays empty

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void SetUpDialog() override;
    void OnOK() override;
    void OnEveryMessage() override;
    void OnFocusChanged(HWND from, HWND to) override;
    std::string FieldGuide(const VoicedField& field, const std::string& value) override;
    std::string FieldDisplay(const VoicedField& field, const std::string& value) override;
    void StoreField(const VoicedField& field, const std::string& text) override;

private:
    void OnSetFocusPage();
    void OnSetFocusLine();
    void OnSetFocusCell();
    void SetGuide(const char* format, int maximum);

    std::string m_strGuide;
    std::string m_strCell;
    std::string m_strLine;
    std::string m_strPage;

    DECLARE_MESSAGE_MAP()
};
