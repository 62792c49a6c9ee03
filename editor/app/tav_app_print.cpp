// The ink printer: its set-up taken from the system's default printer at
// start-up, the printer choice of the File menu, and the device context a
// print job draws its pages on.
#include "editor/app/tav_app.h"
#include "editor/dialogs/printer_select_dlg.h"
#include "platform/afx/dc.h"
#include "platform/gdi/gdi.h"
#include "platform/sys/printers.h"

void CTavApp::SetPrinterDefaults() {
    // The set-up starts from the default printer, when the system has one.
    if (!m_PrintSetup) {
        if (auto printers = plat::EnumPrinters()) {
            for (const plat::PrinterInfo& p : *printers) {
                if (!p.isDefault) continue;
                m_PrintSetup = plat::PrinterSetup{p.name, plat::kOrientationPortrait, plat::kPaperA4};
                break;
            }
        }
    }
    WriteLog("CTavApp::InitInstance() OK SET A4");
    if (m_PrintSetup) {
        m_strPrintDevice = m_PrintSetup->device;
        if (!m_strPrintDevice.empty()) {
            m_PrintSetup->orientation = plat::kOrientationPortrait;
            m_PrintSetup->paper = plat::kPaperA4;
        }
    }
    WriteLog("CTavApp::InitInstance() OK SET A42");
}

void CTavApp::OnFilePrintSetup() {
    CPrinterSelectDlg dlg(nullptr);
    dlg.m_strName = m_strPrintDevice;
    if (dlg.DoModal() != IDOK || dlg.m_strName == m_strPrintDevice) return;
    m_strPrintDevice = dlg.m_strName;
    // A printer chosen when the system had no default one starts from A4
    // portrait too.
    if (!m_PrintSetup) m_PrintSetup = plat::PrinterSetup{};
    m_PrintSetup->device = m_strPrintDevice;
}

BOOL CTavApp::CreatePrinterDC(CDC& dc) {
    // Every page is printed on A4 portrait, whatever the set-up held.
    if (m_PrintSetup) {
        m_PrintSetup->orientation = plat::kOrientationPortrait;
        m_PrintSetup->paper = plat::kPaperA4;
    }
    HDC printer = nullptr;
    // Only a printer the print service has can take the job.
    if (!m_strPrintDevice.empty()) {
        if (auto printers = plat::EnumPrinters()) {
            for (const plat::PrinterInfo& p : *printers) {
                if (p.name != m_strPrintDevice) continue;
                printer = ::CreatePrinterDC(m_strPrintDevice.c_str(), plat::kOrientationPortrait, plat::kPaperA4);
                break;
            }
        }
    }
    if (!printer) {
        WriteLog("CTavApp::CreatePrinterDC(CDC &dc):End (FALSE)");
        return 0;
    }
    dc.DeleteDC();
    dc.Attach(printer, true);
    WriteLog("CTavApp::CreatePrinterDC(CDC &dc):End (TRUE)");
    return 1;
}
