// The ink printer choice: the system's printers by name in a list, with the
// chosen one's state, kind and location shown and voiced.
#pragma once

#include <string>
#include <vector>

#include "editor/dialogs/voiced_dialog.h"
#include "platform/sys/printers.h"

inline constexpr UINT IDD_PRINTER_SELECT = 159;
inline constexpr int IDC_PRINTER_NAME = 1055;
inline constexpr int IDC_PRINTER_STATE = 1057;
inline constexpr int IDC_PRINTER_LOCATION = 1058;
inline constexpr int IDC_PRINTER_KIND = 1059;

class CPrinterSelectDlg : public CVoicedDialog {
public:
    explicit CPrinterSelectDlg(CWnd* parent = nullptr);

    // The printer's name: the current one before, the chosen one after IDOK.
    std::string m_strName;

    // The texts of a printer's state and kind lines.
    static std::string StateText(const plat::PrinterInfo& printer);
    static std::string KindText(const plat::PrinterInfo& printer);

    void SpeakGuide() override;
    void SpeakFocus() override;

protected:
    void SetUpDialog() override;
    CWnd* FirstFocus() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* msg) override;

public:
    void OnSelchangeName();

private:
    void ShowPrinterInfo(int row);
    void Fail(const std::string& spoken, const char* text, const char* caption, UINT icon);
    int Selected() const;

    std::vector<plat::PrinterInfo> m_Printers;

    DECLARE_MESSAGE_MAP()
};
