// The main dialog: its start, the format and location choice, the
// registered source files and the destination file, the keys, the system
// menu's commands and the run of a conversion.
#include <cstdio>

#include "converter/app/cond_dlgs.h"
#include "converter/app/lom_app.h"
#include "converter/app/lom_voice.h"
#include "converter/app/small_dlgs.h"
#include "converter/conditions.h"
#include "converter/lom_formats.h"
#include "converter/lom_services.h"
#include "converter/work_files.h"
#include "platform/controls/controls.h"
#include "platform/core/files.h"
#include "platform/fetch/sysdic_refresh.h"
#include "platform/win/win.h"

namespace lom {

// Runs the main dialog from its opening to the end of a conversion. OnInitDialog fills the two
// format lists, loads the settings and runs both format handlers once, so that the buttons match
// what was loaded. Format numbers and list positions are separate numberings, which DoDataExchange
// translates; the location fields hold 0 for file and 1 for clipboard. The format and location
// handlers start by reading the controls, so a value set in code must reach the controls before
// they run. OnOK picks a flow by the source location, and m_bHold tells it afterwards that the
// user cancelled.
BEGIN_MESSAGE_MAP(CLomDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_DESTROY()
ON_MESSAGE(WM_RESTORE_INSTANCE, OnRestoreInstance)
ON_MESSAGE(0x402, OnCommLineCts)
ON_MESSAGE(0x407, OnCommByte)
ON_CBN_SELCHANGE(IDC_IN_FORMAT, OnSelchangeInFormat)
ON_CBN_SELCHANGE(IDC_OUT_FORMAT, OnSelchangeOutFormat)
ON_BN_CLICKED(IDC_IN_FILE, OnInFile)
ON_BN_CLICKED(IDC_IN_CLIPBOARD, OnInClipboard)
ON_BN_CLICKED(IDC_OUT_FILE, OnOutFile)
ON_BN_CLICKED(IDC_OUT_CLIPBOARD, OnOutClipboard)
ON_BN_CLICKED(IDC_IN_FILE_SETTING, OnInFileSetting)
ON_BN_CLICKED(IDC_OUT_FILE_SETTING, OnOutFileSetting)
END_MESSAGE_MAP()

namespace {

// One entry per line speed, in the order of the rate names in the settings file: entries 0 to 8
// (110 to 19200) get 4096, entries 9 to 15 (38400 and up) get 24.
constexpr int kSendBuffer[16] = {4096, 4096, 4096, 4096, 4096, 4096, 4096, 4096,
                                 4096, 24,   24,   24,   24,   24,   24,   24};
constexpr int kWait[16] = {40, 35, 30, 25, 20, 15, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10};

// WM_CHAR carries a character code, not a key code, so this test suits only keys where the two
// agree, such as Enter, which is 13 in both.
bool IsKey(const MSG* msg, WPARAM key) {
    return (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP || msg->message == WM_CHAR) &&
           msg->wParam == key;
}

}  // namespace

CLomDlg::CLomDlg(CLomApp& app, CWnd* parent)
    : CDialog(IDD_LOM_MAIN, parent),
      m_App(app),
      m_Host(this),
      m_pConditions(MakeConditionDialogs(this)) {
    RegisterLomAppLayouts();
    for (std::size_t i = 0; i < 16; ++i) {
        m_aComSendBuffer[i] = kSendBuffer[i];
        m_aComWait[i] = kWait[i];
    }
}

CLomDlg::~CLomDlg() = default;

int CLomDlg::Box(const std::string& text, const char* caption, UINT type) {
    return LomMessageBox(m_hWnd, text, caption, type);
}

void CLomDlg::Trace(const std::string& line) { m_App.Trace(line); }

void CLomDlg::EnableControl(int id, bool on) {
    if (CWnd* c = GetDlgItem(id)) c->EnableWindow(on);
}

void CLomDlg::CheckControl(int id, bool on) {
    ::CheckDlgButton(m_hWnd, id, on ? BST_CHECKED : BST_UNCHECKED);
}

BOOL CLomDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Both inserts go to position 0, so the later one ends on top: the extension command, then the
    // separator, then the system's own entries.
    if (HMENU menu = ::GetSystemMenu(m_hWnd, FALSE)) {
        ::InsertMenu(menu, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
        ::InsertMenu(menu, 0, MF_BYPOSITION | MF_STRING, kSysExtensions, "基本拡張子設定(&E)...");
        const std::string about = AfxLoadString(101);
        if (!about.empty()) {
            ::AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
            ::AppendMenu(menu, MF_STRING, kSysAbout, about.c_str());
        }
    }
    // The lists must be filled before UpdateData can select a position in them. Both follow the
    // order of kListTexts, because OnInFileSetting uses a list position as an index into it.
    for (const char* text : kListTexts) {
        ::SendDlgItemMessage(m_hWnd, IDC_IN_FORMAT, CB_ADDSTRING, 0,
                             reinterpret_cast<LPARAM>(text));
        ::SendDlgItemMessage(m_hWnd, IDC_OUT_FORMAT, CB_ADDSTRING, 0,
                             reinterpret_cast<LPARAM>(text));
    }
    if (m_App.m_onMainWindow && !m_App.m_onMainWindow(m_hWnd)) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    m_App.OpenLink(m_hWnd);
    if (!LoadSettings()) SaveSettings();
    // The loaded values go to the controls first: both handlers begin by reading the controls back
    // and would otherwise replace the loaded formats with empty selections.
    UpdateData(FALSE);
    OnSelchangeInFormat();
    OnSelchangeOutFormat();
    // Cleared only after the two handlers. While the flag is set they keep the loaded location and
    // just post its click; once it is 0, a format change resets the location.
    m_bHold = 0;
    if (!CreateConditionsFile(1)) CreateConditionsFile(0);
    DeleteWorkFiles();
    if (m_App.m_bShowVersion) {
        m_App.m_bShowVersion = 0;
        // SendMessage returns only when the about box has closed, so the quit message cannot
        // overtake it.
        SendMessage(WM_SYSCOMMAND, kSysAbout, 0);
        ::PostQuitMessage(0);
        return TRUE;
    }
    if (m_App.m_bRefresh) WeeklyRefresh();
    Say(kLomCaption);
    ForgetVoicedFocus();
    return TRUE;
}

void CLomDlg::WeeklyRefresh() {
    // The shared dictionary comes only signed, over https, from the address
    // installed with the programs; the stamp file keeps it to once a week.
    fetch::RefreshSetup setup;
    setup.dataFolder = plat::DataFolder();
    setup.programFolder = plat::ProgramFolder();
    setup.today = fetch::TodayStamp();
    if (!fetch::RefreshDue(fetch::ReadStamp(plat::JoinPath(LomFolder(), "setsysdic.txt")),
                           setup.today))
        return;
    m_Host.OpenProgress();
    m_Host.SetProgressTexts("最新辞書ファイルダウンロード中...", "", true);
    m_Host.m_bRunning = 1;
    // Pumping messages here keeps the progress window alive during the download. The answer turns
    // false once something handled in the pump has set m_bRunning to 0, so the flag must be 1
    // before the refresh starts.
    setup.keepGoing = [this] {
        m_Host.PumpMessage();
        return m_Host.m_bRunning != 0;
    };
    setup.trace = [this](const std::string& line) { Trace("RefreshSystemDic " + line + "\n"); };
    fetch::RefreshSystemDictionary(setup);
    m_Host.m_bRunning = 0;
    m_Host.CloseProgress();
}

// Works in both directions. Towards the controls, the positions come from the fields; on the way
// back DDX_CBIndex overwrites inPos and outPos, and the fields are then set from them.
void CLomDlg::DoDataExchange(CDataExchange* dx) {
    int inPos = ListPositionOfIndex(m_iInFormat);
    int outPos = ListPositionOfIndex(m_iOutFormat);
    DDX_CBIndex(dx, IDC_IN_FORMAT, inPos);
    DDX_CBIndex(dx, IDC_OUT_FORMAT, outPos);
    m_iInFormat = IndexOfListPosition(inPos);
    m_iOutFormat = IndexOfListPosition(outPos);
    if (inPos == 0 || inPos == 6) {
        EnableControl(IDC_IN_FILE, false);
        EnableControl(IDC_IN_FILE_SETTING, false);
    }
    if (outPos == 0 || outPos == 6) {
        EnableControl(IDC_OUT_FILE, false);
        EnableControl(IDC_OUT_FILE_SETTING, false);
    }
    DDX_Radio(dx, IDC_IN_FILE, m_iInFormatAttr);
    DDX_Radio(dx, IDC_OUT_FILE, m_iOutFormatAttr);
}

void CLomDlg::OnSelchangeInFormat() {
    UpdateData(TRUE);
    if (m_iInFormat == 0 || m_iInFormat == 7) {
        CheckControl(IDC_IN_FILE, false);
        EnableControl(IDC_IN_CLIPBOARD, true);
        CheckControl(IDC_IN_CLIPBOARD, true);
        EnableControl(IDC_IN_FILE, false);
        EnableControl(IDC_IN_FILE_SETTING, false);
        // The clipboard button is the one ticked, but 0 keeps the last step of this method from
        // ticking the file button again. The next UpdateData(TRUE) reads the real choice, 1, from
        // the controls.
        m_iInFormatAttr = 0;
    } else {
        const LocationRule rule = LocationOf(m_iInFormat);
        EnableControl(IDC_IN_CLIPBOARD, rule.sourceA);
        EnableControl(IDC_IN_FILE, rule.sourceA || rule.sourceF);
    }
    m_InFileList.clear();
    // With the flag set the location stays, and the posted click only runs its handler, which sets
    // the settings button. The values 2 and 3, which the settings file may also hold, post
    // nothing.
    if (m_bHold) {
        if (m_iInFormatAttr == 0 || m_iInFormatAttr == 1)
            PostMessage(
                WM_COMMAND,
                MAKEWPARAM(m_iInFormatAttr == 0 ? IDC_IN_FILE : IDC_IN_CLIPBOARD, BN_CLICKED), 0);
        return;
    }
    // The location goes back to the file. UpdateData(FALSE) has to tick the button before the
    // posted click is handled, since OnInFile reads the controls again.
    if (m_iInFormatAttr != 0) {
        m_iInFormatAttr = 0;
        UpdateData(FALSE);
        PostMessage(WM_COMMAND, MAKEWPARAM(IDC_IN_FILE, BN_CLICKED), 0);
    }
}

void CLomDlg::OnSelchangeOutFormat() {
    UpdateData(TRUE);
    if (m_iOutFormat == 14) {
        EnableControl(IDC_OUT_FILE, false);
        EnableControl(IDC_OUT_CLIPBOARD, false);
    } else if (m_iOutFormat == 0 || m_iOutFormat == 7) {
        CheckControl(IDC_OUT_FILE, false);
        EnableControl(IDC_OUT_CLIPBOARD, true);
        CheckControl(IDC_OUT_CLIPBOARD, true);
        EnableControl(IDC_OUT_FILE, false);
        EnableControl(IDC_OUT_FILE_SETTING, false);
    } else {
        LocationRule rule = LocationOf(m_iOutFormat);
        // With two files registered, a rule that has destF but not destA leaves the file button
        // disabled; one with destA keeps it.
        if (m_iInFormatAttr == 0 && m_InFileList.size() > 1) rule.destF = false;
        EnableControl(IDC_OUT_FILE, rule.destA || rule.destF);
        EnableControl(IDC_OUT_CLIPBOARD, rule.destA);
    }
    if (m_bHold) {
        if (m_iOutFormatAttr == 0 || m_iOutFormatAttr == 1)
            PostMessage(
                WM_COMMAND,
                MAKEWPARAM(m_iOutFormatAttr == 0 ? IDC_OUT_FILE : IDC_OUT_CLIPBOARD, BN_CLICKED),
                0);
        return;
    }
    m_iOutFormatAttr = 0;
    m_strOutFilePath.clear();
    if (m_iOutFormat != 0 && m_iOutFormat != 7) {
        UpdateData(FALSE);
        PostMessage(WM_COMMAND, MAKEWPARAM(IDC_OUT_FILE, BN_CLICKED), 0);
    } else {
        // The clipboard button was ticked above, so reading the controls turns the 0 just stored
        // into 1.
        UpdateData(TRUE);
    }
}

void CLomDlg::OnInFile() {
    UpdateData(TRUE);
    EnableControl(IDC_IN_FILE_SETTING, true);
}

void CLomDlg::OnInClipboard() {
    UpdateData(TRUE);
    EnableControl(IDC_IN_FILE_SETTING, false);
}

// Choosing the file location again forgets the destination named before. Only a single source can
// have its destination named by hand; for several, ConvertFileToFile derives the names.
void CLomDlg::OnOutFile() {
    UpdateData(TRUE);
    m_strOutFilePath.clear();
    EnableControl(IDC_OUT_FILE_SETTING,
                  m_iOutFormat != 14 && !(m_iInFormatAttr == 0 && m_InFileList.size() > 1));
}

void CLomDlg::OnOutClipboard() {
    UpdateData(TRUE);
    m_strOutFilePath.clear();
    EnableControl(IDC_OUT_FILE_SETTING, false);
}

void CLomDlg::OnInFileSetting() {
    UpdateData(TRUE);
    const int pos = ListPositionOfIndex(m_iInFormat);
    if (pos < 0) return;
    CInFileListDlg dlg(m_App, m_iInFormat, kListTexts[pos], this);
    // The dialog edits this copy, so Cancel leaves the registered files as they were.
    dlg.m_List = m_InFileList;
    if (dlg.DoModal() != IDOK) return;
    m_InFileList = std::move(dlg.m_List);
    // With several sources no destination file can be chosen.
    OnOutFile();
    NextDlgCtrl();
}

void CLomDlg::OnOutFileSetting() {
    UpdateData(TRUE);
    if (m_iOutFormatAttr != 0 || m_iOutFormat == 14) return;
    const std::size_t out = static_cast<std::size_t>(m_iOutFormat);
    // The start folder is the one kept for the destination format if it still exists, then the
    // source file's folder, then the documents folder.
    std::string folder = m_App.m_aDocumentPath[out];
    if (!folder.empty() && !IsFolderExist(folder)) folder.clear();
    bool fromSettings = !folder.empty();
    std::string source, name;
    if (m_iInFormatAttr == 0) {
        const char* refusal = nullptr;
        if (m_InFileList.empty())
            refusal = "変換元ファイルが指定されていません。";
        else if (m_InFileList.size() > 1)
            refusal = "変換元ファイルが複数指定されています。";
        else if (m_iInFormat == m_iOutFormat)
            refusal = "変換元ファイル形式と同じ変換先ファイル形式が指定されています。";
        if (refusal) {
            Box(refusal, "エラー", MB_OK | MB_ICONERROR);
            return;
        }
        source = m_InFileList.front().strInFilePath;
        const std::size_t slash = source.find_last_of('/');
        // For /docs/a.txt the folder becomes /docs and the proposed name a. For /a.txt the slash
        // is at 0 and one character is kept, so the folder is / and not empty.
        if (folder.empty() && slash != std::string::npos)
            folder = source.substr(0, slash == 0 ? 1 : slash);
        name = slash == std::string::npos ? source : source.substr(slash + 1);
        const std::size_t dot = name.find_last_of('.');
        name = dot == std::string::npos ? std::string() : name.substr(0, dot);
    }
    if (folder.empty()) {
        folder = CLomApp::DocumentsFolder();
        fromSettings = false;
    }
    if (fromSettings && !IsFolderExist(folder)) {
        Box("変換先フォルダ " + folder + " が存在しません。", "エラー", MB_OK | MB_ICONERROR);
        return;
    }
    CLomFileDialog dlg(this);
    dlg.m_bDestination = 1;
    dlg.m_strSourcePath = source;
    dlg.m_strTitle = "変換先ファイル指定";
    dlg.m_strExtension = m_App.m_aExtension[out];
    dlg.m_strFolder = folder;
    dlg.m_strFileName = name;
    if (dlg.DoModal() != IDOK) return;
    m_strOutFilePath = dlg.PathName();
    const std::string chosen = dlg.FolderOfPath();
    // The chosen folder becomes the format's own only if m_bSetBase is set; OnDestroy then writes
    // it to the settings file.
    if (dlg.m_bSetBase && chosen != m_App.m_aDocumentPath[out]) m_App.m_aDocumentPath[out] = chosen;
    NextDlgCtrl();
}

// Sees messages before they are dispatched, so a focus change is noticed whatever caused it, and
// Escape can stop a run before the dialog's own key handling gets it.
BOOL CLomDlg::PreTranslateMessage(MSG* msg) {
    VoiceFocusIfMoved();
    if (StopRunOnEscape(m_Host.m_bRunning, *msg)) return TRUE;
    if (IsKey(msg, VK_RETURN) && ::GetFocus() &&
        (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) {
        const int id = ::GetDlgCtrlID(::GetFocus());
        if (id == IDC_IN_FILE_SETTING || id == IDC_OUT_FILE_SETTING || id == IDOK || id == IDCANCEL)
            return CDialog::PreTranslateMessage(msg);
        // Enter moves on like Tab until a button takes it.
        if (msg->message == WM_KEYDOWN) NextDlgCtrl();
        // Key-up and character messages are swallowed as well, so Enter does not press the default
        // button, while the focus moves on key-down alone.
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

void CLomDlg::OnSysCommand(UINT id, LPARAM lParam) {
    // Windows uses the low four bits of a system command itself, so they are masked off. An id of
    // the program must have them zero to match a case here.
    switch (id & 0xFFF0) {
        case kSysAbout: {
            CAboutDlg about(this);
            about.DoModal();
            break;
        }
        case kSysEnv: {
            CEnvDlg env(this);
            env.m_iSpeed = m_iComSpeedAttr;
            env.m_iFlow = m_bComXFlow;
            if (env.DoModal() == IDOK) {
                m_iComSpeedAttr = env.m_iSpeed;
                m_bComXFlow = env.m_iFlow;
            }
            break;
        }
        case kSysExtensions: {
            CExSetDlg ex(this);
            ex.m_strNabcc = m_App.m_aExtension[kIndexNabcc];
            ex.m_strFormatNabcc = m_App.m_aExtension[kIndexFormattedNabcc];
            if (ex.DoModal() == IDOK) {
                // An emptied field falls back to the usual extension, because destination names
                // are built from these slots.
                m_App.m_aExtension[kIndexNabcc] = ex.m_strNabcc.empty() ? "brl" : ex.m_strNabcc;
                m_App.m_aExtension[kIndexFormattedNabcc] =
                    ex.m_strFormatNabcc.empty() ? "brf" : ex.m_strFormatNabcc;
            }
            break;
        }
        default:
            Default();
            (void)lParam;
            break;
    }
    ForgetVoicedFocus();
}

void CLomDlg::OnDestroy() {
    m_App.CloseLink();
    // The fields are saved, not the controls, so the file gets what the last UpdateData(TRUE) or
    // settings dialog left in them.
    SaveSettings();
    CDialog::OnDestroy();
}

LRESULT CLomDlg::OnRestoreInstance(WPARAM, LPARAM) {
    if (IsIconic()) {
        ShowWindow(SW_RESTORE);
        return 1;
    }
    if (IsWindowEnabled()) {
        SetForegroundWindow();
        return 1;
    }
    // A modal dialog of the program is open: it comes forward.
    for (HWND w = ::GetActiveWindow(); w; w = nullptr) {
        if (w != m_hWnd && ::IsWindowEnabled(w) && ::GetAncestor(w, GA_ROOTOWNER) == m_hWnd) {
            ::SetActiveWindow(w);
            ::SetForegroundWindow(w);
            return 1;
        }
    }
    SetForegroundWindow();
    return 1;
}

void CLomDlg::OnOK() {
    UpdateData(TRUE);
    m_bHold = 0;
    std::string error;
    int result = 0;
    if (m_iInFormatAttr == 0)
        result = ConvertFromFiles(error);
    else if (m_iInFormatAttr == 1)
        result = ConvertFromClipboard(error);
    // A flow also returns 1 when the user cancelled; m_bHold is then 1 and the completion message
    // is left out.
    if (result) {
        m_InFileList.clear();
        m_strOutFilePath.clear();
        if (!m_bHold) Box("処理が完了しました。", "確認", MB_OK | MB_ICONINFORMATION);
    } else {
        Box(error.empty() ? std::string("変換エラー") : error, "エラー", MB_OK | MB_ICONWARNING);
        // Files still registered after a failure lose their skip mark and destination, so that the
        // next OK works both out afresh.
        for (CnvFileData& d : m_InFileList) {
            d.iSkip = 0;
            d.strOutFilePath.clear();
        }
    }
    DeleteWorkFiles();
    EnableControl(IDC_OUT_FILE_SETTING, m_iOutFormatAttr == 0 && m_iOutFormat != 14 &&
                                            m_iOutFormat != 0 && m_iOutFormat != 7 &&
                                            !(m_iInFormatAttr == 0 && m_InFileList.size() > 1));
}

}  // namespace lom
