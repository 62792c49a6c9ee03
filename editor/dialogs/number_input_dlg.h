// The number input dialog: a page to jump to, the first or last page to
// print, a print margin in columns, or a number of copies.
#pragma once

#include <string>

#include "editor/dialogs/voiced_dialog.h"

inline constexpr UINT IDD_NUMBER_INPUT = 131;

class CNumberInputDlg : public CVoicedDialog {
public:
    explicit CNumberInputDlg(CWnd* parent = nullptr);

    int m_iMode = 0;     // 0 page jump, 1-2 print pages, 3-4 margin, 5-6 copies
    int m_iMax = 1;
    int m_iMin = 1;
    int m_iValue = 0;    // initial value (modes 1-6) and the result

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void SetUpDialog() override;
    CWnd* FirstFocus() override;
    void OnOK() override;
    std::string FieldGuide(const VoicedField& field, const std::string& value) override;
    std::string FieldDisplay(const VoicedField& field, const std::string& value) override;
    void StoreField(const VoicedField& field, const std::string& text) override;

private:
    std::string m_strGuide;
    std::string m_strNumber;
};
