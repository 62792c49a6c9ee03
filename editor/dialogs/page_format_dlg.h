// The page format dialog: cells per line (10-45), lines per page (4-64), page
// numbering, double-sided printing, the pages and rows of the fold lines, and
// whether the result becomes the standard format of new documents.
#pragma once

#include <array>
#include <string>

#include "editor/dialogs/voiced_dialog.h"

inline constexpr UINT IDD_PAGE_FORMAT = 135;

class CPageFormatDlg : public CVoicedDialog {
public:
    explicit CPageFormatDlg(CWnd* parent = nullptr);

    // In and out (out only after IDOK, when every check passed).
    std::array<BYTE, 10> m_byFoldRows{};  // ascending rows, 0 after the last; all 0 with no fold side
    int m_iLinesPerPage = 0;              // 4-64
    int m_iCellsPerLine = 0;              // 10-45
    int m_bPageNumber = 0;
    int m_iFoldSide = 0;                  // 0 none, 1 all pages, 2 odd only, 3 even only
    int m_iDuplex = 0;                    // 0 single-sided, 1 interline, 2 interpoint
    // Out: store the result as the standard page format.
    int m_bRegister = 0;

    void OnFoldNone();
    void OnFoldSide();
    void OnPageNumber();
    void OnRegister();
    void OnDuplexNone();
    void OnDuplex();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void SetUpDialog() override;
    CWnd* FirstFocus() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnEveryMessage() override;
    void OnFocusChanged(HWND from, HWND to) override;
    void SpeakGuide() override;
    void SpeakFocus() override;
    int RoutedIndex(const VoicedField& field, const std::string& text, int cell) override;
    int ReceiveOffset(const VoicedField& field, const std::string& text) override;
    void StoreField(const VoicedField& field, const std::string& text) override;

private:
    bool CheckFoldRows(int& failStart, int& failEnd);
    void Refuse(const char* text, const char* spoken, int fieldId, int selStart, int selEnd);
    void CycleDuplex();
    void CycleFoldSide();
    int CheckedDuplex() const;
    int CheckedFoldSide() const;
    std::string ControlText(HWND control, bool spoken);

    std::string m_strFoldRows;
    std::string m_strCellsPerLine;
    std::string m_strLinesPerPage;

    DECLARE_MESSAGE_MAP()
};

// The fold-rows field's test while typing; "､" and "." count as ",".
bool IsFoldRowsText(const std::string& text);
