// The braille printer settings: the embosser model, the output (a parallel
// port row, the print service's queue, a serial port or USB), the serial
// speed and data bits and, for the models that take it, the paper size.
#pragma once

#include <string>
#include <vector>

#include "editor/dialogs/voiced_dialog.h"
#include "editor/print/printer_settings.h"

inline constexpr UINT IDD_TENJI_PRINTER_SET = 164;
inline constexpr int IDC_TPSET_MODEL = 1086;
inline constexpr int IDC_TPSET_GROUP = 1094;
inline constexpr int IDC_TPSET_SPEED_LABEL = 1095;
inline constexpr int IDC_TPSET_SPEED = 1096;
inline constexpr int IDC_TPSET_DATA_LABEL = 1097;
inline constexpr int IDC_TPSET_DATA = 1098;
inline constexpr int IDC_TPSET_OUTPUT = 1147;
inline constexpr int IDC_TPSET_WIDTH = 1148;
inline constexpr int IDC_TPSET_HEIGHT = 1149;

class CTenjiPrinterSetDlg : public CVoicedDialog {
public:
    explicit CTenjiPrinterSetDlg(CWnd* parent = nullptr);

    // In and out.
    int m_nPaperWidth = 80;
    int m_nPaperHeight = 100;
    DWORD m_dwPort = 1;
    int m_nModel = 0;
    int m_nSpeed = 0;
    int m_nDataBits = 0;  // 0 eight bits, 1 seven

    static bool HasPaperSize(int model) { return ::HasPaperSize(model); }
    // Whether COM(index + 1) can be used: the display's own port, or one
    // that opens.
    static bool IsPortUsable(int index);

    // What the output list is built from; tests replace it.
    using SourcesProbe = std::function<PrinterOutputSources()>;
    static void SetSourcesProbe(SourcesProbe probe);

    void SpeakGuide() override;
    void SpeakFocus() override;
    void OnSelchangeModel();
    void OnSelchangeOutput();
    void OnSelchangeValue();

protected:
    void SetUpDialog() override;
    CWnd* FirstFocus() override;
    void OnOK() override;
    void OnFocusChanged(HWND from, HWND to) override;
    BOOL PreTranslateMessage(MSG* msg) override;

private:
    int Row(int id) const;
    std::string RowText(int id) const;
    void UpdateEnables();
    static PrinterOutputSources ProbeSources();

    std::vector<PrinterOutputRow> m_Rows;
    int m_nSpeechMode = 0;
    std::string m_strShown;

    DECLARE_MESSAGE_MAP()
};
