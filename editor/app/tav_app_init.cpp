// Start-up and shutdown of the editor: every step of InitInstance with the
// way each failure ends, and ExitInstance.
#include <clocale>
#include <cstdio>
#include <memory>

#include "editor/app/child_frame.h"
#include "editor/app/format_dialogs_run.h"
#include "editor/app/keyboard_hook.h"
#include "editor/app/main_frame.h"
#include "editor/app/resources.h"
#include "editor/app/tav_app.h"
#include "editor/app/tav_doc.h"
#include "editor/speech/screen_reader_engines.h"
#include "editor/transfer/transfer_log.h"
#include "editor/view/tav_view.h"
#include "platform/afx/msgbox.h"
#include "platform/gdi/gdi.h"
#include "platform/sys/module.h"
#include "platform/win/clock.h"
#include "platform/win/input.h"

namespace {

// The two outside readers held quiet while the editor starts.
class CLocalReaders : public CStartupReaders {
public:
    void Open(ISpeechConverter* converter) override {
        m_PcTalker.Open(converter);
        m_Reader.Open(converter);
    }
    void Pause(int flag) override {
        m_PcTalker.PauseReader(flag);
        m_Reader.PauseReader(flag);
    }
    void Close() override {
        m_PcTalker.Close();
        m_Reader.Close();
    }

private:
    CPcTalkerEngine m_PcTalker;
    CReaderSoundEngine m_Reader;
};

}  // namespace

int CTavApp::StartupBox(const std::string& text, UINT type) {
    if (m_pActiveReaders) m_pActiveReaders->Pause(0);
    const int answer = AfxMessageBox(text, type);
    if (m_pActiveReaders) m_pActiveReaders->Pause(1);
    return answer;
}

BOOL CTavApp::FailStartup(const char* logLine) {
    if (m_pActiveReaders) {
        m_pActiveReaders->Pause(0);
        m_pActiveReaders->Close();
        m_pActiveReaders = nullptr;
    }
    m_OwnedReaders.reset();
    if (logLine) WriteLog(logLine);
    // Nothing that came up may outlive the failed start: the display link and
    // the speech engine are ended, the main frame is destroyed, and the
    // settings file stays as it was (nothing marks the start as finished).
    m_Speech.Close();
    m_Pin.Term();
    m_Imm.ReleaseContext();
    if (m_pMainWnd && m_pMainWnd->m_hWnd) m_pMainWnd->DestroyWindow();
    m_pMainWnd = nullptr;
    m_bStarted = 0;
    return 0;
}

BOOL CTavApp::InitInstance() {
    if (m_bRealBoxes) UseRealMessageBoxes();
    ProbeKeyboardFamily();
    m_bDebugLog = IsDebugLog();
    // The transfer log holds the user's documents: only under the debug switch.
    SetTransferLog(m_bDebugLog != 0);
    WriteLog("CTavApp::InitInstance() Start", 0);
    m_bStarted = 0;
    // The locale and time zone of the program's texts and times: Japanese
    // where that locale is installed, else the system's UTF-8 one, so that
    // libraries and the desktop's input method speak UTF-8 with the program.
    for (const char* locale : {"ja_JP.UTF-8", "ja_JP.utf8", "C.UTF-8"})
        if (std::setlocale(LC_ALL, locale)) break;
    setenv("TZ", "JST-9", 1);
    tzset();
    m_osvi = plat::GetOsVersion();
    if (!RunAsAdmin(1)) {
        const char* user = std::getenv("USER");
        char text[1024];
        std::snprintf(text, sizeof text,
                      "起動準備に失敗しました。現在のID(%s)は、制限ユーザーです。\n管理者権限のあるIDで実行するか、"
                      "管理者権限のあるIDでログインし%sで権限設定を行ってください。",
                      user ? std::string(user).substr(0, 256).c_str() : "", "AdminTav.exe");
        AfxMessageBox(text, MB_OK);
        WriteLog("CTavApp::InitInstance() EnablePrivilege Err");
        return 0;
    }
    LoadWindowPos();
    if (HDC dc = GetDC(nullptr)) {
        TEXTMETRIC tm;
        if (GetTextMetrics(dc, &tm) && tm.tmAveCharWidth > 0) m_lFontSize = m_lDefFontSize = 2 * tm.tmAveCharWidth;
        ReleaseDC(nullptr, dc);
    }
    RegisterTavResources();
    // The view's indent and page-format commands open the voiced dialogs.
    SetFormatDialogs(VoicedFormatDialogs());
    AddDocTemplate(new CMultiDocTemplate(kIdrTavType, RUNTIME_CLASS(CTavDoc), RUNTIME_CLASS(CChildFrame),
                                         RUNTIME_CLASS(CTavView)));
    LoadPcTalker();
    const bool firstRun = !LoadEnv();

    if (!m_BrStr.Init()) {
        AfxMessageBox("起動準備に失敗しました。\n起動に必要なファイルが不足しているか、壊れています。", MB_OK | MB_ICONSTOP);
        WriteLog("CTavApp::InitInstance() m_BrStr.Init Err");
        return 0;
    }
    if (!m_CharReading.Load(FALSE)) {
        AfxMessageBox(ReadingTablesErrorText(), MB_OK | MB_ICONSTOP);
        return 0;
    }

    if (m_pStartupReaders) {
        m_pActiveReaders = m_pStartupReaders;
    } else {
        m_OwnedReaders = std::make_unique<CLocalReaders>();
        m_pActiveReaders = m_OwnedReaders.get();
    }
    m_pActiveReaders->Open(&m_BrStrLink);
    m_pActiveReaders->Pause(1);

    auto* frame = new CMainFrame;
    if (!frame->LoadFrame(kIdrMainFrame, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        // The frame's own creation has shown its message; a frame that never
        // got a window deletes nothing by itself.
        if (!frame->m_hWnd) delete frame;
        return FailStartup("CTavApp::InitInstance() MainFrame Load Err");
    }
    m_pMainWnd = frame;
    m_hMainWnd = frame->m_hWnd;
    m_pImportUi = &m_ImportUi;

    if (firstRun) RunFirstRunSteps();
    if (!OpenWordDictionary())
        StartupBox("警告：単語短文ファイルのオープンに失敗しました。\n単語短文ファイルを使用しない設定で起動します。",
                   MB_OK | MB_ICONEXCLAMATION);
    m_nYomiCount = LoadYomiTbl();
    if (m_nYomiCount == 0)
        StartupBox("警告：詳細読みファイルのオープンに失敗しました。\n文字の詳細読みはできません。",
                   MB_OK | MB_ICONEXCLAMATION);
    if (IsKtosActive()) {
        // The version dialog opened once, silently: the Escape typed before it
        // opens closes it at once.
        m_bSilentAbout = 1;
        plat::TypeKey(VirtualKeyToScan(VK_ESCAPE, nullptr), false, false, GetCurrentThreadId());
        OnAppAbout();
        m_bSilentAbout = 0;
    }

    if (!StartSpeech()) {
        m_pActiveReaders->Pause(0);
        AfxMessageBox("起動準備に失敗しました。\n起動に必要なメモリが足りないか、必要なファイルが不足しているか、壊れています。",
                      MB_OK | MB_ICONSTOP);
        return FailStartup("CTavApp::InitInstance() InitVoice Err");
    }
    if (!StartPinLink(m_hMainWnd)) {
        m_pActiveReaders->Pause(0);
        AfxMessageBox("起動準備に失敗しました。\n起動に必要なメモリが足りないか、必要なファイルが不足しているか、壊れています。",
                      MB_OK | MB_ICONSTOP);
        return FailStartup("CTavApp::InitInstance() InitPin Err");
    }
    ApplyVoiceAndDisplay();
    if (!m_Tenji.Init()) {
        m_pActiveReaders->Pause(0);
        AfxMessageBox("起動準備に失敗しました。\n起動に必要なメモリが足りないか、入力に必要なファイルが不足しているか壊れています。",
                      MB_OK | MB_ICONSTOP);
        return FailStartup("CTavApp::InitInstance() m_Tenji.Init Err");
    }
    m_Speech.SuppressReader(1);
    StopOstrel(1);
    StopKTOS(1);
    ApplyTranslatorModes();
    SetInputMode(m_nInputMode);
    // The frame starts from the keypad mode of the settings.
    frame->m_nSavedTenkeyMode = m_nTenKeyMode;

    WriteLog("CTavApp::InitInstance() go PinFlush()");
    m_Pin.Clear();
    WriteLog("CTavApp::InitInstance() OK PinFlush()");
    m_Imm.GetContext(m_hMainWnd);
    WriteLog("CTavApp::InitInstance() OK IMEATTACH");
    SetPrinterDefaults();
    LoadUniTable();
    m_nSysDic = RefreshSystemDic();
    if (m_rcFrame[0] == 0 && m_rcFrame[1] == 0 && m_rcFrame[2] == 0 && m_rcFrame[3] == 0) m_nCmdShow = SW_SHOWMAXIMIZED;

    // Files dropped on the main window open as documents; the document type
    // is known to the desktop, so that its files open with the editor.
    m_pMainWnd->DragAcceptFiles();
    EnableShellOpen();
    RegisterShellFileTypes(TRUE);
    CCommandLineInfo cmd;
    ParseCommandLine(cmd);
    WriteLog(std::string("CTavApp::InitInstance() FileName=") + cmd.m_strFileName);
    if (!ProcessShellCommand(cmd)) return FailStartup("CTavApp::InitInstance() ProsessShellCommand Err");
    m_Speech.SetTalkerControl(frame->GetTalkerCtrl());

    m_pMainWnd->ShowWindow(m_nCmdShow);
    m_pMainWnd->UpdateWindow();
    m_pActiveReaders->Pause(0);
    m_pActiveReaders->Close();
    m_pActiveReaders = nullptr;
    m_OwnedReaders.reset();
    m_pMainWnd->SetActiveWindow();
    m_pMainWnd->SetForegroundWindow();
    m_bQuietFocus = 0;
    m_pMainWnd->SetFocus();
    m_bStarted = 1;
    // Said once the window is up and its loop runs, where a box can be seen.
    if (m_nPinProblem != PinProblem::kNone) m_pMainWnd->PostMessage(WM_COMMAND, kIdPinStartProblem, 0);
    WriteLog("CTavApp::InitInstance() End");
    // Without the hook the editor runs on, only without hot keys and without
    // braille keys in menus.
    m_bHookInstalled = InstallKeyboardHook();
    m_hKeyHook = g_hKeyboardHook;
    m_nTimeCapsErr = timeGetDevCaps(&m_TimeCaps.wPeriodMin, &m_TimeCaps.wPeriodMax) != 0 ? 1 : 0;
    if (!m_nTimeCapsErr) timeBeginPeriod(m_TimeCaps.wPeriodMin);
    return 1;
}

int CTavApp::ExitInstance() {
    WriteLog("CTavApp::ExitInstance() Start");
    SaveWindowPos();
    // The views' shared fonts outlive every view: they go with the program.
    if (CTavView::s_hTextFont) DeleteObject(CTavView::s_hTextFont);
    if (CTavView::s_hTenjiFont) DeleteObject(CTavView::s_hTenjiFont);
    CTavView::s_hTextFont = nullptr;
    CTavView::s_hTenjiFont = nullptr;
    FreePcTalker();
    StopOstrel(0);
    StopKTOS(0);
    m_Imm.ReleaseContext();
    if (m_bStarted == 1) SaveEnv();
    if (m_WordDic.IsOpen()) m_WordDic.Close();
    int code = CWinApp::ExitInstance();
    // A start that did not finish is no success for whoever started the editor.
    if (!m_bStarted && code == 0) code = 1;
    WriteLog("CTavApp::ExitInstance() End");
    if (m_bHookInstalled) {
        RemoveKeyboardHook();
        m_bHookInstalled = 0;
        m_hKeyHook = nullptr;
    }
    RunAsAdmin(0);
    if (m_bStarted == 1 && !m_nTimeCapsErr) timeEndPeriod(m_TimeCaps.wPeriodMin);
    return code;
}
