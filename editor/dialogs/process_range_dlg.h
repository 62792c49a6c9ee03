// Where page renumbering or table-of-contents creation applies: from the
// cursor to the end of the document, or over a range marked next.
#pragma once

#include <string>

#include "editor/dialogs/voiced_dialog.h"

inline constexpr UINT IDD_PROCESS_RANGE = 147;

class CProcessRangeDlg : public CVoicedDialog {
public:
    explicit CProcessRangeDlg(CWnd* parent = nullptr);

    int m_iRange = 0;  // 0 from the cursor on, 1 a range marked next; read after IDOK
    int m_bToc = 0;    // set by the table-of-contents command
    std::string m_strTitle;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void SetUpDialog() override;
    CWnd* FirstFocus() override;
    void SpeakGuide() override;
};
