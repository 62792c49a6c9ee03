// The progress dialog of one braille print job: shows the model, the page
// and copy counters and the state of the output, has the stop button, and
// hands the print run its timer, its step messages and the serial port's
// bytes; the run's boxes, the error report, speech and the braille display
// go through it to the editor.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/print/tenji_print_run.h"
#include "platform/afx/dialog.h"
#include "platform/afx/msgmap.h"

inline constexpr UINT IDD_TENJI_PRINT = 166;
inline constexpr int IDC_TPRINT_MODEL = 1099;
inline constexpr int IDC_TPRINT_PAGE = 1100;
inline constexpr int IDC_TPRINT_COPY = 1101;
inline constexpr int IDC_TPRINT_STATUS = 1128;

class CTenjiPrintDlg : public CDialog, public PrintRunHost {
public:
    CTenjiPrintDlg(const BraillePrinterSettings& settings, TenjiTextConverter* converter, CWnd* parent = nullptr);
    ~CTenjiPrintDlg() override;

    // The job: the caller sets its document, pages, copies, side and (cell
    // protocol) proof print and error list before DoModal.
    CTenjiPrintRun& Run() { return *m_pRun; }

    // ---- PrintRunHost
    HWND Window() override { return m_hWnd; }
    void Post(UINT message, WPARAM wParam, LPARAM lParam) override;
    void StartTimer() override;
    void StopTimer() override;
    bool DispatchOne() override;
    void Sleep(DWORD ms) override;
    void SetStatus(const std::string& text) override;
    void SetCounters(const std::string& page, const std::string& copy) override;
    void ShowModel(const std::string& name) override;
    void Speak(const std::string& text) override;
    void ShowOnDisplay(const std::string& text) override;
    void Beep() override;
    bool DialogVoices() override;
    bool ScreenReaderRuns() override;
    bool Confirm(const PrintBox& box) override;
    void Notice(const PrintBox& box, bool error) override;
    bool ReportErrors(int side, const std::vector<PrintErrorRecord>& errors) override;
    int DisplayPort() override;
    void SuspendDisplay(bool release) override;
    void End(int result) override;
    bool AtFamilyPc() override;

    void OnTimer(UINT_PTR id);
    void OnDestroy();
    LRESULT OnSerialFlow(WPARAM wParam, LPARAM lParam);
    LRESULT OnLineCts(WPARAM wParam, LPARAM lParam);
    LRESULT OnUsbStep(WPARAM wParam, LPARAM lParam);
    LRESULT OnQueuedPrint(WPARAM wParam, LPARAM lParam);
    LRESULT OnCellPrint(WPARAM wParam, LPARAM lParam);

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* msg) override;

private:
    int Box(const PrintBox& box, UINT type);

    std::unique_ptr<CTenjiPrintRun> m_pRun;
    UINT_PTR m_nTimer = 0;
    bool m_bDestroyed = false;

    DECLARE_MESSAGE_MAP()
};
