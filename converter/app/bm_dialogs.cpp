#include "converter/app/bm_dialogs.h"

#include <cstdio>

#include "converter/work_files.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/core/files.h"
#include "platform/win/win.h"

namespace lom {

namespace {

constexpr UINT kCommByte = 0x407;  // a byte from the receive thread
constexpr UINT_PTR kSendTimer = 2;
constexpr UINT_PTR kReceiveTimer = 1;
constexpr UINT kTickMs = 100;
constexpr DWORD kLine = SS_LEFTNOWORDWRAP | SS_NOPREFIX;

const DialogTemplate kOutFile = {
    static_cast<int>(IDD_BM_OUT_FILE),
    "文書転送",
    RECT{60, 60, 60 + 300, 60 + 110},
    WS_POPUP | WS_CAPTION | DS_MODALFRAME,
    {
        {WC_STATIC, IDC_STATIC, "送信中...", RECT{12, 12, 288, 30}, kLine},
        {WC_STATIC, IDC_BM_PROGRESS, "", RECT{12, 36, 288, 54}, kLine},
        {WC_BUTTON, IDOK, "転送中止", RECT{100, 70, 200, 94}, BS_DEFPUSHBUTTON | WS_TABSTOP},
    },
};

const DialogTemplate kExtendIn = {
    static_cast<int>(IDD_EXTEND_IN),
    "文書転送",
    RECT{60, 60, 60 + 300, 60 + 110},
    WS_POPUP | WS_CAPTION | DS_MODALFRAME,
    {
        {WC_STATIC, IDC_STATIC, "受信中...", RECT{12, 12, 288, 30}, kLine},
        {WC_STATIC, IDC_BM_BYTES, "", RECT{12, 36, 288, 54}, kLine},
        {WC_BUTTON, IDOK, "転送中止", RECT{100, 70, 200, 94}, BS_DEFPUSHBUTTON | WS_TABSTOP},
    },
};

const DialogTemplate kDocList = {
    static_cast<int>(IDD_BM_DOC_LIST),
    "受信文書一覧",
    RECT{60, 60, 60 + 420, 60 + 260},
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {
        {WC_STATIC, IDC_STATIC, "文書一覧(&L)", RECT{12, 12, 408, 30}, SS_LEFTNOWORDWRAP},
        {WC_LISTBOX, IDC_BM_DOC_LIST, "", RECT{12, 34, 408, 210},
         LBS_NOTIFY | WS_BORDER | WS_TABSTOP},
        {WC_BUTTON, IDOK, "OK", RECT{212, 222, 306, 246}, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, IDCANCEL, "ｷｬﾝｾﾙ", RECT{312, 222, 408, 246}, BS_PUSHBUTTON | WS_TABSTOP},
    },
};

}  // namespace

void RegisterTransferLayouts() {
    static const bool registered = [] {
        AfxRegisterDialogLayout(IDD_BM_OUT_FILE, &kOutFile);
        AfxRegisterDialogLayout(IDD_EXTEND_IN, &kExtendIn);
        AfxRegisterDialogLayout(IDD_BM_DOC_LIST, &kDocList);
        return true;
    }();
    (void)registered;
}

// ---- shared ----

CBmTransferDlg::~CBmTransferDlg() { ClosePort(); }

bool CBmTransferDlg::OpenPort() {
    if (m_strPath.empty() || m_nPort == 0 || m_nPort > 256 || m_nSpeed <= 0) {
        m_strError = "転送パラメータ設定エラー";
        return false;
    }
    std::string message;
    if (!m_Port.Open(m_nPort, m_nSpeed, &message)) {
        m_strError = message;
        return false;
    }
    return true;
}

void CBmTransferDlg::StartReading() { m_Port.StartReading(m_hWnd, m_nPort, m_nMode != 1); }

void CBmTransferDlg::ClosePort() { m_Port.Close(); }

bool CBmTransferDlg::Write(const std::string& bytes) { return m_Port.Write(bytes); }

void CBmTransferDlg::Finish(int result, const std::string& error) {
    KillTimer(kSendTimer);
    KillTimer(kReceiveTimer);
    if (result != IDOK && m_strError.empty()) m_strError = error;
    ClosePort();
    EndDialog(result);
}

BOOL CBmTransferDlg::PreTranslateMessage(MSG* msg) {
    if ((msg->message == WM_KEYDOWN || msg->message == WM_KEYUP || msg->message == WM_CHAR) &&
        msg->wParam == VK_ESCAPE) {
        if (msg->message == WM_KEYDOWN) PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return TRUE;
    }
    return CLomDialog::PreTranslateMessage(msg);
}

// ---- sending ----

BEGIN_MESSAGE_MAP(CBmOutFileDlg, CBmTransferDlg)
ON_WM_TIMER()
ON_MESSAGE(kCommByte, OnCommByte)
ON_MESSAGE(WM_XFER_FINISH, OnXferFinish)
END_MESSAGE_MAP()

CBmOutFileDlg::CBmOutFileDlg(CWnd* parent) : CBmTransferDlg(IDD_BM_OUT_FILE, parent) {
    RegisterTransferLayouts();
}

BOOL CBmOutFileDlg::OnInitDialog() {
    CBmTransferDlg::OnInitDialog();
    m_Session.write = [this](const std::string& bytes) { return Write(bytes); };
    std::optional<std::string> image;
    if (!m_strPath.empty()) image = plat::ReadFile(NativePath(m_strPath));
    if (m_strPath.empty() || m_nPort == 0 || m_nSpeed <= 0) {
        m_strError = "転送パラメータ設定エラー";
    } else if (!image) {
        m_strError = "シリアルポート作業ファイルのオープンに失敗しました";
    } else if (!m_Session.Open(*image)) {
        m_strError = m_Session.Error();
    } else if (OpenPort()) {
        SetTimer(kSendTimer, kTickMs);
        return TRUE;
    }
    EndDialog(IDCANCEL);
    return TRUE;
}

void CBmOutFileDlg::Act(BmStep step) {
    switch (step) {
        case BmStep::kDone:
            PostMessage(WM_XFER_FINISH, 1, 0);
            break;
        case BmStep::kCancel:
            PostMessage(WM_XFER_FINISH, 1, 1);
            break;
        case BmStep::kAbort:
            PostMessage(WM_XFER_FINISH, 1, 2);
            break;
        default:
            break;
    }
}

void CBmOutFileDlg::OnTimer(UINT_PTR id) {
    if (id != kSendTimer || !IsWindowVisible() || !m_Port.IsOpen()) return;
    if (m_bFirstTick) {
        m_bFirstTick = false;
        StartReading();
        m_Session.Begin();
        return;
    }
    SetDlgItemText(IDC_BM_PROGRESS, m_Session.ProgressText().c_str());
    Act(m_Session.OnTick());
}

LRESULT CBmOutFileDlg::OnCommByte(WPARAM wParam, LPARAM) {
    if (m_Port.IsOpen()) Act(m_Session.OnByte(static_cast<unsigned char>(wParam)));
    return 0;
}

LRESULT CBmOutFileDlg::OnXferFinish(WPARAM wParam, LPARAM lParam) {
    if (wParam != 1 || !m_Port.IsOpen()) return 0;
    if (lParam == 0) {
        // The end frame is out: the device has the document once the line
        // has carried it.
        for (int i = 0; i < 50 && m_Port.OutQueue() > 0; ++i) Sleep(10);
        Finish(IDOK, {});
    } else if (lParam == 1) {
        Finish(IDCANCEL, m_Session.Error());
    } else {
        PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
    return 0;
}

void CBmOutFileDlg::OnOK() {
    if (!m_Port.IsOpen()) {
        EndDialog(IDCANCEL);
        return;
    }
    m_Session.Abort();
    Finish(IDCANCEL, m_Session.Error());
}

// ---- receiving ----

BEGIN_MESSAGE_MAP(CExtendInDlg, CBmTransferDlg)
ON_WM_TIMER()
ON_MESSAGE(kCommByte, OnCommByte)
ON_MESSAGE(WM_XFER_FINISH, OnXferFinish)
END_MESSAGE_MAP()

CExtendInDlg::CExtendInDlg(CWnd* parent) : CBmTransferDlg(IDD_EXTEND_IN, parent) {
    RegisterTransferLayouts();
}

BOOL CExtendInDlg::OnInitDialog() {
    CBmTransferDlg::OnInitDialog();
    m_Session.write = [this](const std::string& bytes) { return Write(bytes); };
    if (OpenPort()) {
        SetTimer(kReceiveTimer, kTickMs);
        return TRUE;
    }
    EndDialog(IDCANCEL);
    return TRUE;
}

void CExtendInDlg::End(int result) {
    // What was received stays on disk, a partial document too.
    if (!m_Session.Received().empty() || result == IDOK) {
        if (!plat::ReplaceFileWith(NativePath(m_strPath), m_Session.Received()) && result == IDOK) {
            m_strError = "シリアルポート作業ファイルのオープンに失敗しました";
            result = IDCANCEL;
        }
    }
    if (m_Port.IsOpen() && m_Session.Started()) m_Session.Close();
    Finish(result, m_Session.Error());
}

void CExtendInDlg::Act(BmStep step) {
    // The end comes through the queue: a byte's handler runs inside the
    // receive thread's hand-over, and the thread ends only after it.
    switch (step) {
        case BmStep::kDone:
            PostMessage(WM_XFER_FINISH, 1, 0);
            break;
        case BmStep::kCancel:
            PostMessage(WM_XFER_FINISH, 1, 1);
            break;
        case BmStep::kShowList:
            PostMessage(WM_XFER_FINISH, 0, 0);
            break;
        default:
            break;
    }
}

void CExtendInDlg::OnTimer(UINT_PTR id) {
    if (id != kReceiveTimer || !IsWindowVisible() || !m_Port.IsOpen()) return;
    if (m_bFirstTick) {
        m_bFirstTick = false;
        StartReading();
        m_Session.Begin();
        return;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%lu Bytes",
                  static_cast<unsigned long>(m_Session.Received().size()));
    SetDlgItemText(IDC_BM_BYTES, text);
    Act(m_Session.OnTick(m_Port.InQueue() <= 0));
}

LRESULT CExtendInDlg::OnCommByte(WPARAM wParam, LPARAM) {
    if (m_Port.IsOpen()) Act(m_Session.OnByte(static_cast<unsigned char>(wParam)));
    return 0;
}

LRESULT CExtendInDlg::OnXferFinish(WPARAM wParam, LPARAM lParam) {
    if (wParam == 1) {
        if (m_Port.IsOpen()) End(lParam == 0 ? IDOK : IDCANCEL);
        return 0;
    }
    if (wParam != 0 || m_Session.State() != bm::ReceiveSession::kBetween) return 0;
    CBmDocListDlg list(this);
    const auto& headers = m_Session.Headers();
    for (unsigned i = 0; i < headers.size(); ++i)
        list.m_Lines.push_back(BmListLine(headers[i], i, m_TitleKana));
    if (list.DoModal() == IDOK && list.m_nSelected >= 0) {
        m_Session.Choose(static_cast<unsigned>(list.m_nSelected));
    } else {
        PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
    return 0;
}

void CExtendInDlg::OnOK() {
    if (!m_Port.IsOpen()) {
        EndDialog(IDCANCEL);
        return;
    }
    m_Session.Abort();
    End(IDCANCEL);
}

// ---- the device's documents ----

CBmDocListDlg::CBmDocListDlg(CWnd* parent) : CLomDialog(IDD_BM_DOC_LIST, parent) {
    RegisterTransferLayouts();
}

BOOL CBmDocListDlg::OnInitDialog() {
    if (m_Lines.empty()) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    for (const std::string& line : m_Lines)
        ::SendDlgItemMessage(m_hWnd, IDC_BM_DOC_LIST, LB_ADDSTRING, 0,
                             reinterpret_cast<LPARAM>(line.c_str()));
    return CLomDialog::OnInitDialog();
}

void CBmDocListDlg::OnOK() {
    const LRESULT sel = ::SendDlgItemMessage(m_hWnd, IDC_BM_DOC_LIST, LB_GETCURSEL, 0, 0);
    if (sel < 0) {
        LomMessageBox(m_hWnd, "受信する文書を選択してください。", "エラー", MB_OK | MB_ICONERROR);
        return;
    }
    m_nSelected = static_cast<int>(sel);
    EndDialog(IDOK);
}

}  // namespace lom
