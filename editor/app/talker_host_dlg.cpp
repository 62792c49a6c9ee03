#include "editor/app/talker_host_dlg.h"

#include "editor/speech/open_jtalk.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/sys/sound_sdl.h"

namespace {

constexpr int IDC_TALKER = 1063;

// Never shown: it only gives the control a window of the frame's.
const DialogTemplate kTalkerHost = {
    IDD_TALKER_HOST,
    "ドキュメントトーカ",
    RECT{0, 0, 374, 186},
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {
        {WC_BUTTON, IDOK, "OK", RECT{260, 14, 360, 42}, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, IDCANCEL, "ｷｬﾝｾﾙ", RECT{260, 48, 360, 76}, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_STATIC, IDC_TALKER, "", RECT{22, 26, 80, 92}, 0, true},
        {WC_STATIC, 1133, "", RECT{42, 126, 328, 142}, 0},
    },
};

}  // namespace

void CDTalkerCtrl::SetProperty(int id, int value) {
    if (m_Talker) m_Talker->SetProperty(id, value);
}

BOOL CDTalkerCtrl::SpeakText(const char* text) {
    m_bPending = m_Talker && m_Talker->SpeakText(text) ? 1 : 0;
    return m_bPending;
}

void CDTalkerCtrl::StopSpeech() {
    if (m_Talker) m_Talker->StopSpeech();
    m_bPending = 0;
}

BEGIN_MESSAGE_MAP(CTalkerHostDlg, CDialog)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CTalkerHostDlg::CTalkerHostDlg(CWnd* parent, std::unique_ptr<ITalkerControl> talker)
    : CDialog(IDD_TALKER_HOST, parent), m_PendingTalker(std::move(talker)) {
    AfxRegisterDialogLayout(kTalkerHost.id, &kTalkerHost);
    m_Ctrl.m_bPending = 0;
}

CTalkerHostDlg::~CTalkerHostDlg() {
    UnregisterTalkerControl(&m_Ctrl);
    if (m_hWnd) DestroyWindow();
}

void CTalkerHostDlg::DoDataExchange(CDataExchange* dx) { DDX_Control(dx, IDC_TALKER, m_Ctrl); }

BOOL CTalkerHostDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_Ctrl.Attach(std::move(m_PendingTalker));
    RegisterTalkerControl(&m_Ctrl, &m_Ctrl);
    SetTimer(kEventTimer, kEventPeriodMs);
    return TRUE;
}

// The talker has no events of its own here: its end of speech is looked for
// on a timer and fired as the control's event.
void CTalkerHostDlg::OnTimer(UINT_PTR id) {
    if (id != kEventTimer) return;
    if (m_Ctrl.m_bPending && !m_Ctrl.TalkerBusy()) m_Ctrl.OnFinished();
}

void CTalkerHostDlg::OnDestroy() {
    KillTimer(kEventTimer);
    UnregisterTalkerControl(&m_Ctrl);
    CDialog::OnDestroy();
}

std::unique_ptr<CTalkerHostDlg> MakeTalkerHost(CWnd* frame) {
    const OpenJTalkSetup setup = FindOpenJTalk();
    CDocTalkerEngine probe(setup);
    if (!probe.m_bInstalled) return nullptr;
    auto host = std::make_unique<CTalkerHostDlg>(
        frame, std::make_unique<COpenJTalkTalker>(setup, plat::OpenSdlAudio()));
    if (!host->Create(IDD_TALKER_HOST, frame)) return nullptr;
    return host;
}
