// The ink printer: its set-up taken from the system's default printer at
// start-up, and the printer choice of the File menu.
#include "editor/app/tav_app.h"
#include "editor/dialogs/printer_select_dlg.h"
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
