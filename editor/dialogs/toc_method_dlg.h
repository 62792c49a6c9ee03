// The table-of-contents method: automatic analysis of the document, or the
// lines marked as heading lines.
#pragma once

#include "editor/dialogs/voiced_dialog.h"

inline constexpr UINT IDD_TOC_METHOD = 149;

class CTocMethodDlg : public CVoicedDialog {
public:
    explicit CTocMethodDlg(CWnd* parent = nullptr);

    int m_iMethod = 0;  // 0 automatic analysis, 1 heading lines; read after IDOK

protected:
    void DoDataExchange(CDataExchange* dx) override;
    CWnd* FirstFocus() override;
};
