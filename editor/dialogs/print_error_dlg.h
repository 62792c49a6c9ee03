// The report of the errors an embosser with the cell protocol found on one
// side of a sheet: how many, where each one is and what the printer met
// there; the user goes on with the next page or stops the job.
#pragma once

#include <string>
#include <vector>

#include "editor/dialogs/voiced_dialog.h"
#include "editor/print/print_errors.h"

inline constexpr UINT IDD_PRINT_ERROR = 197;
inline constexpr int IDC_PRINT_ERROR_SUMMARY = 1149;
inline constexpr int IDC_PRINT_ERROR_LIST = 1151;

class CPrintErrorDlg : public CVoicedDialog {
public:
    explicit CPrintErrorDlg(CWnd* parent = nullptr);

    // Set by the caller: the side (0 none, 1 front, else back) and the
    // side's errors in printer order (not owned; read only).
    int m_nSide = 0;
    const std::vector<PrintErrorRecord>* m_pErrors = nullptr;

    void SpeakGuide() override;
    void SpeakFocus() override;
    void OnSelchangeList();

protected:
    void SetUpDialog() override;
    CWnd* FirstFocus() override;
    void OnFocusChanged(HWND from, HWND to) override;
    BOOL PreTranslateMessage(MSG* msg) override;

private:
    int Selected() const;
    bool ListFocused() const;
    const std::vector<PrintErrorRecord>& Errors() const;
    // What the focused control says (spoken) or shows.
    std::string FocusText(bool spoken) const;

    int m_nCount = 0;
    // 1 the whole report (opening), 2 the focus just came to the list, 0 the
    // selected row alone; every speech sets it back to 0.
    int m_nSpeechMode = 0;

    DECLARE_MESSAGE_MAP()
};
