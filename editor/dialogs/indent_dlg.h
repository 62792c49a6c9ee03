// The indent dialog: an indent count in cells from 0 up to the caller's
// maximum (half the cells per line), for the indent command and the range
// indent change.
#pragma once

#include <string>

#include "editor/dialogs/voiced_dialog.h"

inline constexpr UINT IDD_INDENT = 134;

class CIndentDlg : public CVoicedDialog {
public:
    explicit CIndentDlg(CWnd* parent = nullptr);

    int m_iMaxIndent = 46;  // the largest count accepted
    int m_iIndent = 0;      // in: the current indent; out after IDOK: 0..m_iMaxIndent

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void SetUpDialog() override;
    CWnd* FirstFocus() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnFocusChanged(HWND from, HWND to) override;
    std::string FieldGuide(const VoicedField& field, const std::string& value) override;
    std::string FieldDisplay(const VoicedField& field, const std::string& value) override;
    void StoreField(const VoicedField& field, const std::string& text) override;

private:
    std::string m_strRange;
    std::string m_strIndent;
};

// A count typed into a numeric field: empty, "0", or digits without a
// leading zero.
bool IsCountText(const std::string& text);
