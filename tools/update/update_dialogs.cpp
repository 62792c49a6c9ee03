#include "tools/update/update_dialogs.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "editor/speech/pin_messages.h"
#include "platform/core/files.h"
#include "platform/core/sjis.h"
#include "platform/sys/process.h"

extern char** environ;

namespace update {

namespace {

constexpr char kConverterUpdater[] = "lom30/update";
constexpr char kDriverProgram[] = "Tammok.exe";
constexpr DWORD kPollMs = 50;
constexpr COLORREF kBarDone = RGB(0, 0, 255);
constexpr COLORREF kBarRest = RGB(236, 152, 0);
constexpr std::size_t kMaxMessageChars = 512;

const DialogTemplate kAboutLayout = [] {
    DialogTemplate t;
    t.id = kIddAbout;
    t.caption = "ﾊﾞｰｼﾞｮﾝ情報";
    t.rect = {40, 40, 40 + 320, 40 + 110};
    t.items = {
        {WC_STATIC, kIdcAboutIcon, "", {16, 16, 48, 48}, SS_ICON},
        {WC_STATIC, IDC_STATIC, "Update Version 3.10", {60, 16, 300, 34}, SS_LEFTNOWORDWRAP | SS_NOPREFIX},
        {WC_STATIC, IDC_STATIC, "ゾルテック（株）", {60, 40, 300, 58}, SS_LEFTNOWORDWRAP | SS_NOPREFIX},
        {WC_BUTTON, IDOK, "OK", {120, 72, 200, 96}, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    };
    return t;
}();

const DialogTemplate kUpdateLayout = [] {
    DialogTemplate t;
    t.id = kIddUpdate;
    t.caption = "QORUpdate";
    t.rect = {40, 40, 40 + 420, 40 + 170};
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME;
    t.items = {
        {WC_STATIC, kIdcMessage, "", {12, 12, 408, 120}, SS_LEFT | SS_NOPREFIX},
        {WC_BUTTON, IDOK, "実行(&X)", {222, 132, 312, 156}, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, IDCANCEL, "中止(&C)", {318, 132, 408, 156}, BS_PUSHBUTTON | WS_TABSTOP},
    };
    return t;
}();

// The bar is 250 pixels wide: 2 pixels a per cent. Its control only marks
// the place, where the window paints the bar itself.
const DialogTemplate kProgressLayout = [] {
    DialogTemplate t;
    t.id = kIddProgress;
    t.caption = "";
    t.rect = {60, 60, 60 + 300, 60 + 80};
    t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    t.items = {
        {WC_STATIC, kIdcMessage, "", {12, 10, 288, 28}, SS_LEFTNOWORDWRAP | SS_NOPREFIX},
        {WC_STATIC, kIdcBar, "", {25, 40, 275, 60}, 0, true},
    };
    return t;
}();

std::string Format(const char* format, const std::string& a, const std::string& b = {}) {
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, format, a.c_str(), b.c_str());
    return buffer;
}

bool IsEscOrEnter(const MSG* msg) {
    return (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP || msg->message == WM_CHAR) &&
           (msg->wParam == VK_ESCAPE || msg->wParam == VK_RETURN);
}

// Waits, on the platform clock, until `done` or `boundMs` have passed.
bool WaitFor(const std::function<bool()>& done, DWORD boundMs) {
    for (DWORD waited = 0;; waited += kPollMs) {
        if (done()) return true;
        if (waited >= boundMs) return false;
        Sleep(kPollMs);
    }
}

}  // namespace

int BarDoneWidth(int barWidth, int percent) { return barWidth / 100 * percent; }

bool IsSilentSwitch(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        if (a == "/S" || a == "/s" || a == "-S" || a == "-s") return true;
    }
    return false;
}

void RegisterUpdateDialogs() {
    AfxRegisterDialogLayout(kIddAbout, &kAboutLayout);
    AfxRegisterDialogLayout(kIddUpdate, &kUpdateLayout);
    AfxRegisterDialogLayout(kIddProgress, &kProgressLayout);
    AfxRegisterString(101, "ﾊﾞｰｼﾞｮﾝ情報(&A)...");
}

// ---- progress window ----

BEGIN_MESSAGE_MAP(CUpdateProgressDlg, CDialog)
    ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CUpdateProgressDlg::Make(CWnd* parent) { return Create(kIddProgress, parent); }

void CUpdateProgressDlg::SetProgress(int percent) {
    m_nPercent = percent;
    if (CWnd* bar = GetDlgItem(kIdcBar)) {
        RECT rect;
        bar->GetWindowRect(&rect);
        ScreenToClient(&rect);
        InvalidateRect(&rect, FALSE);
    }
}

void CUpdateProgressDlg::Show(const std::string& text, const std::string& caption, int percent) {
    SetDlgItemText(kIdcMessage, text.c_str());
    SetWindowText(caption);
    SetProgress(percent);
    ShowWindow(SW_SHOW);
}

void CUpdateProgressDlg::SetProgress(const std::string& caption, int percent) {
    SetWindowText(caption);
    SetProgress(percent);
}

void CUpdateProgressDlg::Hide() { ShowWindow(SW_HIDE); }

void CUpdateProgressDlg::Pump() {
    MSG msg;
    if (!::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) return;
    if (msg.message == WM_QUIT) {
        ::PostQuitMessage(static_cast<int>(msg.wParam));
        return;
    }
    if (!CWnd::WalkPreTranslateTree(nullptr, &msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

BOOL CUpdateProgressDlg::PreTranslateMessage(MSG* msg) {
    // The update cannot be stopped halfway from the keyboard.
    if (IsEscOrEnter(msg)) {
        if (msg->message == WM_KEYDOWN) MessageBeep(MB_ICONEXCLAMATION);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

void CUpdateProgressDlg::OnPaint() {
    CPaintDC dc(this);
    CWnd* bar = GetDlgItem(kIdcBar);
    if (!bar) return;
    RECT rect;
    bar->GetWindowRect(&rect);
    ScreenToClient(&rect);
    const int width = rect.right - rect.left;
    const int done = BarDoneWidth(width, m_nPercent);
    dc.FillSolidRect(rect.left, rect.top, done, rect.bottom - rect.top, kBarDone);
    dc.FillSolidRect(rect.left + done, rect.top, width - done, rect.bottom - rect.top, kBarRest);
}

// ---- main dialog ----

BEGIN_MESSAGE_MAP(CUpdateDlg, CDialog)
    ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

CUpdateDlg::CUpdateDlg(CUpdateApp& app) : CDialog(kIddUpdate), m_app(app) {}

void CUpdateDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, kIdcMessage, m_strMessage);
    DDV_MaxChars(dx, m_strMessage, static_cast<int>(kMaxMessageChars));
}

void CUpdateDlg::Trace(const std::string& line) const { m_trace.Line(line); }

int CUpdateDlg::ShowBox(const std::string& text, const char* caption, UINT type) {
    return AfxShowMessageBox(m_hWnd, text.c_str(), caption, type);
}

void CUpdateDlg::Refuse(const std::string& text) {
    m_bRefused = true;
    m_strMessage = text.substr(0, kMaxMessageChars);
    Trace(plat::Cp932ToUtf8(text).value_or(text));
    if (m_bSilent) {
        // No one is there to read it on the screen: the program ends with
        // the reason on its error stream.
        std::fprintf(stderr, "%s\n", plat::Cp932ToUtf8(text).value_or(text).c_str());
        m_nExitCode = kExitCancelled;
        EndDialog(IDCANCEL);
        return;
    }
    UpdateData(FALSE);
    if (CWnd* ok = GetDlgItem(IDOK)) {
        ok->SendMessage(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        ok->EnableWindow(FALSE);
    }
    if (CWnd* cancel = GetDlgItem(IDCANCEL)) {
        cancel->SendMessage(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        SetDefID(IDCANCEL);
        cancel->SetFocus();
    }
}

bool CUpdateDlg::ReadUpdateInfo(std::string* why) {
    const InstallFolders folders = FindInstallFolders(m_app.m_places);
    if (!m_package.Open(m_app.m_strFolder, m_app.m_strProgramName, {folders.editor, folders.converter, folders.shared},
                        why))
        return false;
    return ParseUpdateInfo(m_package.InfoText(), m_app.m_places, folders, &m_info, why,
                           [this](const std::string& line) { Trace(line); });
}

BOOL CUpdateDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (HMENU menu = ::GetSystemMenu(m_hWnd, FALSE)) {
        const std::string about = AfxLoadString(101);
        if (!about.empty()) {
            ::AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
            ::AppendMenu(menu, MF_STRING, kIdmAbout, about.c_str());
        }
    }
    m_bSilent = IsSilentSwitch(m_app.m_args);
    if (m_app.m_onMainWindow && !m_app.m_onMainWindow(m_hWnd)) {
        EndDialog(IDCANCEL);
        return TRUE;
    }

    if (!GetSharedDicFolder(m_app.m_places, &m_strSharedDic)) {
        Refuse("共有辞書ファイルのディレクトリパスを取得できませんでした。");
        return FALSE;
    }
    m_nLomVersion = GetConverterVersion();
    m_nTavVersion = GetEditorVersion(m_app.m_places);
    char line[64];
    std::snprintf(line, sizeof line, "IsLomInst  %d", m_nLomVersion);
    Trace(line);
    std::snprintf(line, sizeof line, "IsTavInst  %d", m_nTavVersion);
    Trace(line);

    std::string why;
    if (!ReadUpdateInfo(&why)) {
        Trace(why);
        if (m_bSilent) std::fprintf(stderr, "%s\n", why.c_str());
        Refuse("更新情報設定ファイルが存在しないか壊れています。");
        return FALSE;
    }
    m_bSharedFolder = m_info.sharedProgramFolder;
    m_bDicFiles = m_info.hasDic;
    SetWindowText(m_info.appName + "の更新");

    std::string missing;
    for (const UpdateEntry& entry : m_info.entries) {
        if (!m_package.Has(entry.source)) {
            missing += (missing.empty() ? "" : ",") + entry.name;
            continue;
        }
        if (entry.Kind() == kKindDriver ||
            (m_bSharedFolder && entry.Kind() == kKindFile && plat::SjisEqualNoCase(entry.name, kDriverProgram)))
            m_bDriverRestart = true;
    }
    if (!missing.empty()) {
        Refuse("ファイル" + missing + "が存在しません。\n更新を中止します。");
        return FALSE;
    }

    const std::string& app = m_info.appName;
    if (app == kEditorName && m_info.newVersion == "5.00") {
        if (m_nTavVersion == 500) {
            Refuse(Format("既に%sの最新反がインストールされています。\n", app));
            return FALSE;
        }
        if (m_nTavVersion / 100 <= 3) {
            Refuse(Format("%sのバージョンが4ではありません。\n", app));
            return FALSE;
        }
    }
    if (app == kConverterName && m_info.newVersion == "3.00") {
        if (m_nLomVersion < 200) {
            Refuse(Format("%sのバージョンが2ではありません。\n", app));
            return FALSE;
        }
        // 3.00 itself, or one newer than the update.
        if (m_nLomVersion >= 300) {
            Refuse(Format("既に%sの最新反がインストールされています。\n", app));
            return FALSE;
        }
    }

    m_strMessage = Format("%sをバージョン%sに更新します。\n", app, m_info.newVersion);
    if (!m_bSharedFolder) m_strMessage += "プログラムが起動していれば、更新を実行する前に必ず終了させてください。\n";
    m_strMessage += "準備ができたらエンターキーを、中止する場合はエスケープキーを押してください。";
    UpdateData(FALSE);
    if (m_bSilent) PostMessage(WM_COMMAND, IDOK, 0);
    return TRUE;
}

void CUpdateDlg::OnSysCommand(UINT id, LPARAM lParam) {
    if ((id & 0xFFF0) == kIdmAbout) {
        CUpdateAboutDlg about;
        about.DoModal();
        return;
    }
    CDialog::OnSysCommand(id, lParam);
}

void CUpdateDlg::OnCancel() {
    m_nExitCode = kExitCancelled;
    CDialog::OnCancel();
}

bool CUpdateDlg::PauseOutsidePrograms(bool restart) {
    return update::PauseOutsidePrograms(
        restart, &m_paused, [this](const std::function<bool()>& done) { return WaitFor(done, m_app.m_nDriverWaitMs); });
}

void CUpdateDlg::ResumeOutsidePrograms(bool driverStopped) { update::ResumeOutsidePrograms(driverStopped, &m_paused); }

void CUpdateDlg::RestartDriver() {
    const std::string program = plat::JoinPath(SharedProgramFolder(m_app.m_places), kDriverProgram);
    if (!plat::ProgramFileExists(program) || !plat::StartProgram(program, SW_SHOWMINNOACTIVE)) return;
    OutsideWindow driver;
    if (!WaitFor([&driver] { return static_cast<bool>(driver = FindDisplayDriverWindow()); }, m_app.m_nDriverWaitMs))
        return;
    driver.Send(WM_PIN_CONTROL, kControlQuit, 1);
    // Our window means nothing to a program of another process.
    driver.Send(WM_PIN_STARTED, driver.IsLocal() ? reinterpret_cast<WPARAM>(m_hWnd) : 0, 1);
    m_paused.driver = driver;
}

void CUpdateDlg::RunConverterUpdater() {
    // A program of the package runs only as it was signed, from files no one
    // else can change meanwhile.
    const std::string path = m_package.Path(kConverterUpdater);
    const std::string refusal = plat::LibraryFileRefusal(path);
    if (!m_package.Has(kConverterUpdater) || !m_package.Read(kConverterUpdater) || !refusal.empty()) {
        Trace("the converter's updater is not run: " + (refusal.empty() ? "not as signed" : refusal));
        return;
    }
    std::vector<std::string> args = {path};
    if (m_bSilent) args.push_back("-S");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        Trace("the converter's updater cannot start");
        return;
    }
    int status = 0;
    if (!WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, m_app.m_nConverterUpdaterWaitMs))
        Trace("the converter's updater still runs; not waited for any longer");
}

void CUpdateDlg::RunUpdate(bool driverStopped) {
    CUpdateProgressDlg progress;
    progress.Make(this);
    Procedure procedure(m_info, m_package, m_app.m_places, m_strSharedDic, m_bDicAgreed, progress,
                        [this](const std::string& line) { Trace(line); });
    const int code = procedure.Run();
    if (driverStopped) RestartDriver();
    if (code != 0) {
        procedure.Undo();
        const std::string text = FailureText(code);
        if (m_bSilent) {
            std::fprintf(stderr, "%s\n", plat::Cp932ToUtf8(text).value_or(text).c_str());
        } else {
            ShowBox(text, "エラー", MB_OK | MB_ICONERROR);
        }
        m_nExitCode = kExitFailed;
    } else {
        procedure.RemoveBackups();
        if (!m_bSilent) ShowBox("ソフトウエアの更新が完了しました。", "ソフトウェアの更新", MB_OK | MB_ICONINFORMATION);
        if (m_info.appName == kEditorName && m_nLomVersion >= 200 && m_nLomVersion <= 2999) RunConverterUpdater();
        m_nExitCode = kExitUpdated;
    }
    m_strMessage = "処理終了";
    UpdateData(FALSE);
    progress.DestroyWindow();
}

void CUpdateDlg::OnOK() {
    if (m_bRefused) return;
    if (m_bSilent) {
        ShowWindow(SW_HIDE);
        m_bDicAgreed = m_bDicFiles;
    } else if (m_bDicFiles) {
        m_bDicAgreed = ShowBox("QOR共有辞書データを上書きしてよろしいですか？", "確認", MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
    }
    bool stopped = false;
    if (m_bSharedFolder || m_bDriverRestart) stopped = PauseOutsidePrograms(m_bDriverRestart);
    m_bDriverRestart = stopped;
    RunUpdate(stopped);
    ResumeOutsidePrograms(stopped);
    EndDialog(IDOK);
}

// ---- application ----

CUpdateApp::CUpdateApp() : CWinApp("QORUpdate"), m_strFolder(plat::ProgramFolder()) {}

BOOL CUpdateApp::InitInstance() {
    // Packed files carry the local time of the maker's clock.
    setenv("TZ", "JST-9", 1);
    tzset();
    RegisterUpdateDialogs();
    CUpdateDlg dlg(*this);
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    m_nExitCode = dlg.m_nExitCode;
    return FALSE;
}

}  // namespace update
