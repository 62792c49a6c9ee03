// The converter program: its application object (single instance, the
// version switch, the extension and document-folder tables, registration as
// installed) and its main dialog with the format and location choice, the
// registered source files, the destination file, the conversion flows and
// the settings file "Lom.ini".
#pragma once

#include <array>
#include <cstdio>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "converter/conditions.h"
#include "converter/progress_host.h"
#include "platform/afx/afxwin.h"
#include "platform/afx/dialog.h"
#include "platform/sys/link.h"
#include "platform/sys/named_mutex.h"

namespace lom {

inline constexpr UINT IDD_LOM_MAIN = 102;
inline constexpr UINT IDD_LOM_ABOUT = 100;
inline constexpr int IDC_IN_FORMAT = 1001;
inline constexpr int IDC_IN_FILE = 1002;
inline constexpr int IDC_IN_CLIPBOARD = 1003;
inline constexpr int IDC_IN_FILE_SETTING = 1005;
inline constexpr int IDC_OUT_FORMAT = 1016;
inline constexpr int IDC_OUT_FILE = 1017;
inline constexpr int IDC_OUT_CLIPBOARD = 1018;
inline constexpr int IDC_OUT_FILE_SETTING = 1020;

inline constexpr UINT WM_RESTORE_INSTANCE = 0x8065;
inline constexpr UINT kSysAbout = 16;
inline constexpr UINT kSysEnv = 32;
inline constexpr UINT kSysExtensions = 48;

inline constexpr char kLomCaption[] = "ミルベス for Windows";
// The link a second start reaches the running converter through: its window
// is in another process, where FindWindow cannot see it.
inline constexpr char kLomLink[] = "lom";
// Where the editor looks to tell whether the converter is installed.
inline constexpr char kLomMachineKey[] =
    "SOFTWARE\\ゾルテック（株）\\ミルベス for Windows\\1.00.000";
inline constexpr char kLomInstallValue[] = "Install Location";
inline constexpr char kLomDebugValue[] = "iQorDebug";

// Extension slots hold at most this many characters; a longer value is
// refused where it is read or typed.
inline constexpr std::size_t kMaxExtension = 31;

// One registered source file.
struct CnvFileData {
    int iSkip = 0;
    std::string strInFilePath;
    std::string strOutFilePath;
};

// The ten items of the format lists and the format index of each.
inline constexpr int kListIndexes[10] = {0, 1, 3, 4, 5, 6, 7, 8, 9, 13};
extern const char* const kListTexts[10];
// List position of a format index, -1 when it has none; and back (14 for none).
int ListPositionOfIndex(int index);
int IndexOfListPosition(int position);

// Location rules of a format index: the clipboard (A) and file (F) flags.
struct LocationRule {
    bool sourceA, sourceF, destA, destF;
};
LocationRule LocationOf(int index);

// The version switch anywhere on the command line: '-' or '/', 'V' or 'v'.
bool HasVersionSwitch(const std::vector<std::string>& args);

// Whether a text file may be registered as kanji-kana or kana text: it opens,
// is not empty and its first 4096 bytes hold no control byte but tab, line
// feed, form feed, carriage return and 0x1A. Other formats: the extension.
bool IsSourceFileOfFormat(int index, const std::string& path, const std::string& extension);

class CLomApp;

class CLomDlg : public CDialog {
  public:
    explicit CLomDlg(CLomApp& app, CWnd* parent = nullptr);
    ~CLomDlg() override;

    std::string m_strOutFilePath;
    std::list<CnvFileData> m_InFileList;
    int m_iInFormat = 0;
    int m_iOutFormat = 0;
    int m_iInFormatAttr = 0;
    int m_iOutFormatAttr = 0;
    int m_bHold = 1;
    // The serial settings of the settings file.
    int m_iComByteSize = 8;
    int m_iComStopBits = 1;
    char m_cComParity = 'N';
    int m_bComXFlow = 1;
    int m_iComSpeedAttr = 6;
    std::array<int, 16> m_aComWait{};
    std::array<int, 16> m_aComSendBuffer{};
    int m_iExtendBmSyncMode = 2;
    // The raw transfer: 0 idle, 1 a send runs, 2 a receive runs; whether the
    // device lets the send go on (XON/XOFF); the receive's file and counts.
    int m_iSerialMode = 0;
    int m_bXon = 0;
    std::FILE* m_pRecvFile = nullptr;
    unsigned long m_nRecvCount = 0;
    int m_nRecvSilence = 0;
    // The pause before a send goes on after the device's XON.
    DWORD m_nXonPauseMs = 100;

    // The running flag the engine and Esc share.
    int& Running() { return m_Host.m_bRunning; }
    DialogEngineHost& Host() { return m_Host; }
    ConditionDialogs& Conditions() { return *m_pConditions; }
    void SetConditionDialogs(std::unique_ptr<ConditionDialogs> dialogs) {
        m_pConditions = std::move(dialogs);
    }

    // ---- settings file
    int LoadSettings();
    void SaveSettings();
    static std::string SettingsPath();

    // ---- flows: 1 success (or cancelled, with m_bHold), 0 with `error`
    int ConvertFromFiles(std::string& error);
    int ConvertFromClipboard(std::string& error);
    int CnvClipBoardToClipBoard(std::string& error);
    int ConvertClipboardToFile(std::string& error);
    int ConvertFileToClipboard(std::string& error);
    int ConvertFileToFile(std::string& error);

    // ---- the note-taker
    // Sends a work file: with `protocol` in the frame protocol (the transfer
    // dialog), else as a plain byte stream paced by the device's XON/XOFF.
    // False with `error`.
    bool SendBmDocument(unsigned port, long speed, char parity, int dataBits, int stopBits,
                        int xonXoff, int waitMs, int chunk, bool protocol, const std::string& path,
                        std::string& error);
    // Lets the user change the title of a work file; false with `error`
    // when it was cancelled or could not be written.
    bool EditBmDocumentName(const std::string& path, std::string& error);
    LRESULT OnCommByte(WPARAM wParam, LPARAM lParam);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override;

    void OnSysCommand(UINT id, LPARAM lParam);
    void OnDestroy();
    LRESULT OnRestoreInstance(WPARAM, LPARAM);
    LRESULT OnCommLineCts(WPARAM, LPARAM) { return 0; }
    void OnSelchangeInFormat();
    void OnSelchangeOutFormat();
    void OnInFile();
    void OnInClipboard();
    void OnOutFile();
    void OnOutClipboard();
    void OnInFileSetting();
    void OnOutFileSetting();

    DECLARE_MESSAGE_MAP()

  private:
    // The condition step of every flow: 1 to go on; 0 with `error` set, or
    // -1 when the user cancelled (the flow then ends with 1 and m_bHold).
    int AskConditions(int count, ConversionConditions* record, std::string& error);
    int Box(const std::string& text, const char* caption, UINT type);
    void Trace(const std::string& line);
    void EnableControl(int id, bool on);
    void CheckControl(int id, bool on);
    void WeeklyRefresh();

    CLomApp& m_App;
    DialogEngineHost m_Host;
    std::unique_ptr<ConditionDialogs> m_pConditions;
    HWND m_hVoiced = nullptr;
};

class CLomApp : public CWinApp {
  public:
    CLomApp();
    ~CLomApp() override;
    BOOL InitInstance() override;
    int ExitInstance() override;

    int m_bShowVersion = 0;
    // The extension of every format index (the user's for six of them).
    std::array<std::string, 14> m_aExtension;
    // The document folder of every format index (program text).
    std::array<std::string, 14> m_aDocumentPath;
    // The trace file is written only when the machine's settings ask for it.
    bool m_bDebugTrace = false;
    // Called once the main dialog exists (a window front end opens on it);
    // false ends the program.
    std::function<bool(HWND)> m_onMainWindow;
    // Whether the weekly refresh of the shared dictionary runs at start.
    bool m_bRefresh = true;

    void ResetExtensions();
    // Registers the program folder where the editor looks for the converter.
    static void RegisterInstalled();
    // The user's documents folder (program text), from the desktop's settings.
    static std::string DocumentsFolder();
    // Appends a line to the trace file "log3.txt" in the converter's folder
    // (created for the user alone) when the debug switch is on.
    void Trace(const std::string& line) const;
    // Opens the link for the main dialog: a later start may bring it forward
    // and ask for the version box, nothing else.
    void OpenLink(HWND dialog);
    void CloseLink() { m_Link.Stop(); }

  private:
    // A second start while another copy runs: brings that copy forward (with
    // the version box for the version switch); false when it cannot be
    // reached.
    bool BringRunningCopyForward();

    plat::NamedMutex m_Mutex;
    plat::LinkListener m_Link;
};

}  // namespace lom
