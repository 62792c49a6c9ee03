// The updater's program: its application object, the main dialog that checks
// a package and runs its update, the version dialog, and the progress window
// of the update procedure.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/afx/afxwin.h"
#include "platform/afx/dialog.h"
#include "tools/update/lookups.h"
#include "tools/update/package.h"
#include "tools/update/procedure.h"
#include "tools/update/trace_file.h"
#include "tools/update/update_info.h"

namespace update {

inline constexpr UINT kIddAbout = 100;
inline constexpr UINT kIddUpdate = 102;
inline constexpr UINT kIddProgress = 129;
inline constexpr int kIdcMessage = 1000;
inline constexpr int kIdcBar = 1002;
inline constexpr int kIdcAboutIcon = 1001;
inline constexpr UINT kIdmAbout = 16;

// How the program ends.
inline constexpr int kExitUpdated = 0;
inline constexpr int kExitCancelled = 1;  // cancelled by the user, or the package refused
inline constexpr int kExitFailed = 2;     // the update failed and was undone

// The bar's done part is (bar width ÷ 100, truncated) × percentage wide.
int BarDoneWidth(int barWidth, int percent);

// The silent switch: an argument "/S" or "-S", in either case.
bool IsSilentSwitch(const std::vector<std::string>& args);

class CUpdateApp;

class CUpdateAboutDlg : public CDialog {
public:
    CUpdateAboutDlg() : CDialog(kIddAbout) {}
};

class CUpdateProgressDlg : public CDialog, public ProgressView {
public:
    CUpdateProgressDlg() = default;
    BOOL Make(CWnd* parent);  // modeless and hidden
    void SetProgress(int percent);
    int Percent() const { return m_nPercent; }

    // The procedure's view.
    void Show(const std::string& text, const std::string& caption, int percent) override;
    void SetProgress(const std::string& caption, int percent) override;
    void Hide() override;
    void Pump() override;

    BOOL PreTranslateMessage(MSG* msg) override;
    void OnPaint();

    DECLARE_MESSAGE_MAP()

private:
    int m_nPercent = 0;
};

class CUpdateDlg : public CDialog {
public:
    explicit CUpdateDlg(CUpdateApp& app);

    std::string m_strMessage;
    bool m_bSilent = false;
    bool m_bSharedFolder = false;
    bool m_bDriverRestart = false;
    bool m_bDicFiles = false;
    bool m_bDicAgreed = false;
    bool m_bRefused = false;
    UpdateInfo m_info;
    std::string m_strSharedDic;
    int m_nLomVersion = 0;
    int m_nTavVersion = 0;
    int m_nExitCode = kExitCancelled;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;
    void OnSysCommand(UINT id, LPARAM lParam);

    // The update procedure with its messages; the driver restarted when it
    // was stopped.
    void RunUpdate(bool driverStopped);

    DECLARE_MESSAGE_MAP()

private:
    bool ReadUpdateInfo(std::string* why);
    // Pauses the speech program and the display driver before files are
    // replaced; with `restart` the driver is asked to quit. Returns whether it
    // was stopped.
    bool PauseOutsidePrograms(bool restart);
    void ResumeOutsidePrograms(bool driverStopped);
    void RestartDriver();
    void RunConverterUpdater();
    // Shows `text` and leaves only Cancel; in silent mode the program ends.
    void Refuse(const std::string& text);
    void Trace(const std::string& line) const;
    int ShowBox(const std::string& text, const char* caption, UINT type);

    CUpdateApp& m_app;
    Package m_package;
    TraceFile m_trace;
    PausedPrograms m_paused;  // to be resumed
};

class CUpdateApp : public CWinApp {
public:
    CUpdateApp();
    BOOL InitInstance() override;

    // The program's folder (the package's) and name, and the machine's folders.
    std::string m_strFolder;
    std::string m_strProgramName = "update";
    Places m_places;
    // Called once the main dialog exists (a window front end opens on it);
    // false ends the program.
    std::function<bool(HWND)> m_onMainWindow;
    // Bound on the waits for outside programs, in milliseconds.
    DWORD m_nDriverWaitMs = 10000;
    DWORD m_nConverterUpdaterWaitMs = 60 * 60 * 1000;
};

// Registers the dialogs' layouts.
void RegisterUpdateDialogs();

}  // namespace update
