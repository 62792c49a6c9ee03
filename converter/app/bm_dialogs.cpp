/*
 * Runs the modal dialogs that send a document to a braille device or receive one, and the list
 * from which a document to receive is picked. A transfer is driven by a timer and by one window
 * message per received byte; both are fed to m_Session, and Act turns the step it returns into a
 * posted WM_XFER_FINISH. A plain receive has no session and ends on silence instead. Once the port
 * is open, a transfer ends through Finish, which closes the port, so handlers test IsOpen first
 * and drop messages still queued after that.
 */
#include "converter/app/bm_dialogs.h"

#include <algorithm>
#include <cstdio>

#include "converter/engine_parts.h"
#include "converter/lom_services.h"
#include "converter/work_files.h"
#include "editor/doc/device_cell.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/core/files.h"
#include "platform/win/win.h"

namespace lom {

namespace {

constexpr UINT kCommByte = 0x407;  // a byte from the receive thread
// Finish kills both timer ids whichever dialog is running, so the ids must stay distinct and be
// added there if more come.
constexpr UINT_PTR kSendTimer = 2;
constexpr UINT_PTR kReceiveTimer = 1;
// Silence is counted in ticks, not milliseconds, so changing this period also stretches or shrinks
// limits such as kSilentTicks.
constexpr UINT kTickMs = 100;
// SS_NOPREFIX shows an ampersand in the text as it is. The label of the document list leaves the
// style out because its &L is a shortcut key.
constexpr DWORD kLine = SS_LEFTNOWORDWRAP | SS_NOPREFIX;

// The only button stops the transfer although its id is IDOK, so OnOK is the cancel path here and
// in kExtendIn.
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

// The list box has no LBS_SORT: a row's index must stay equal to the index of its header, because
// the selection is handed to the session as that number.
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

// The initializer of the static runs on the first call only, so each dialog's constructor can call
// this without registering the layouts twice.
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

// On false, m_strError holds the reason. xonXoff and direct matter only in mode 0; the other modes
// open by port number and speed alone.
bool CBmTransferDlg::OpenPort(int xonXoff, unsigned direct) {
    if (m_strPath.empty() || m_nPort == 0 || m_nPort > 256 || m_nSpeed <= 0) {
        m_strError = "転送パラメータ設定エラー";
        return false;
    }
    std::string message;
    const bool opened =
        m_nMode == 0 ? m_Port.OpenSerial(m_hWnd, m_nPort, m_nSpeed, xonXoff, direct, &message)
                     : m_Port.Open(m_nPort, m_nSpeed, &message);
    if (!opened) {
        m_strError = message;
        return false;
    }
    return true;
}

// Blocks the calling thread for at most 50 x 100 ms = 5 seconds, then goes on even if bytes are
// still pending.
void CBmTransferDlg::WaitWritten() {
    for (int i = 0; i < 50 && m_Port.WritePending(); ++i) Sleep(100);
}

void CBmTransferDlg::StartReading() { m_Port.StartReading(m_hWnd, m_nPort, m_nMode != 1); }

void CBmTransferDlg::ClosePort() { m_Port.Close(); }

bool CBmTransferDlg::Write(const std::string& bytes) { return m_Port.Write(bytes); }

// An m_strError set earlier wins over `error`, so the first cause is the one reported; on IDOK
// `error` is ignored.
void CBmTransferDlg::Finish(int result, const std::string& error) {
    KillTimer(kSendTimer);
    KillTimer(kReceiveTimer);
    if (result != IDOK && m_strError.empty()) m_strError = error;
    ClosePort();
    EndDialog(result);
}

// Escape acts as a press of the stop button. Key-up and character messages are swallowed too, but
// only key-down posts the command, so one press does not stop twice.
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

// The checks run in order and the first that fails leaves its message in m_strError; the port is
// opened only after the session has accepted the file's contents.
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
        // The maximum is taken before the cast, so a zero or negative m_nChunk becomes 6 rather
        // than a huge unsigned number; 128 stays 128.
        m_strError = m_Session.Error();
    } else if (OpenPort(0, static_cast<unsigned>(std::max(m_nChunk, 6)))) {
        SetTimer(kSendTimer, kTickMs);
        if (m_Port.UsesSerialPort()) {
            // The worker reads from the start: the exchange opens at once,
            // each piece of a frame going out between two waiting messages.
            m_Port.SetPump([this] {
                MSG msg;
                if (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                    // Gives PreTranslateMessage its turn, without which Escape would not stop a
                    // transfer while the pump is running.
                    if (!AfxPreTranslateMessage(&msg)) {
                        ::TranslateMessage(&msg);
                        ::DispatchMessage(&msg);
                    }
                }
                // The message just dispatched may have been the stop button, which closes the
                // port.
                return m_Port.IsOpen();
            });
            // Cleared before Begin, which can dispatch timer messages through the pump: a tick
            // would otherwise start reading and begin the session a second time.
            m_bFirstTick = false;
            m_Session.Begin();
        }
        return TRUE;
    }
    // Reached by every failure above, before any timer has been set.
    EndDialog(IDCANCEL);
    return TRUE;
}

// lParam carries the outcome: 0 for done, 1 for an end with the session's error, 2 for an abort
// that takes the same path as the stop button.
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
    // Ports that are not serial start here, on the first tick with the window visible, instead of
    // in OnInitDialog.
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
    // A second finish message finds the port closed and does nothing.
    if (wParam != 1 || !m_Port.IsOpen()) return 0;
    if (lParam == 0) {
        // The end frame is out: the device has the document once the line
        // has carried it and the device has stored it.
        for (int i = 0; i < 50 && m_Port.OutQueue() > 0; ++i) Sleep(10);
        // Finish closes the port, so this pause has to come before it.
        Sleep(m_nEndWaitMs);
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
    // Read before Abort, so that the answer describes the exchange as it stood when the user
    // stopped it. If no start was sent, there is nothing to wait for.
    const bool told = m_Session.StartSent();
    m_Session.Abort();
    if (told) {
        WaitWritten();
        Sleep(m_nAbortWaitMs);
    }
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
    // The kana engine is loaded only when titles will be listed and the caller has supplied no
    // converter of its own.
    if (m_bProtocol && !m_TitleKana) {
        m_pDurvin = std::make_unique<CWinDurvinDll>();
        if (!m_pDurvin->LoadAndInit()) {
            m_strError = "かな変換エンジン初期化エラー\n" + DurvinErrorText(*m_pDurvin);
            EndDialog(IDCANCEL);
            return TRUE;
        }
        // The lambda uses m_pDurvin through `this`, so the engine must live as long as m_TitleKana
        // is called.
        m_TitleKana = [this](const std::string& cells) {
            return DeviceTitleToKana(*m_pDurvin, cells, 4);
        };
    }
    // Emptying the target first shows that it can be written before the device is involved, and
    // leaves no earlier document there if nothing arrives. An empty path is left for OpenPort to
    // reject.
    if (!m_strPath.empty() && !plat::ReplaceFileWith(NativePath(m_strPath), {})) {
        m_strError = "シリアルポート作業ファイルのオープンに失敗しました";
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // The protocol ignores m_bXonXoff and passes 0; only a plain stream uses the setting.
    if (OpenPort(m_bProtocol ? 0 : m_bXonXoff, m_bProtocol ? 6 : 1)) {
        SetTimer(kReceiveTimer, kTickMs);
        if (m_Port.UsesSerialPort()) {
            m_bFirstTick = false;
            if (m_bProtocol) m_Session.Begin();
        }
        return TRUE;
    }
    EndDialog(IDCANCEL);
    return TRUE;
}

void CExtendInDlg::End(int result) {
    // What was received stays on disk, a partial document too.
    const std::string& received = m_bProtocol ? m_Session.Received() : m_strPlain;
    // An empty result is written only on IDOK; a cancelled transfer without data leaves the file
    // alone.
    if (!received.empty() || result == IDOK) {
        // A failed save turns success into IDCANCEL. After a cancel it is not reported, so the
        // reason for the cancel stays in m_strError.
        if (!plat::ReplaceFileWith(NativePath(m_strPath), received) && result == IDOK) {
            m_strError = "シリアルポート作業ファイルのオープンに失敗しました";
            result = IDCANCEL;
        }
    }
    // The session's closing bytes need the open port, so they go out before Finish.
    if (m_bProtocol && m_Port.IsOpen() && m_Session.Started()) {
        m_Session.Close();
        if (m_Port.UsesSerialPort())
            WaitWritten();
        else
            Sleep(m_nCloseWaitMs);
    }
    Finish(result, m_Session.Error());
}

void CExtendInDlg::OnPlainByte(unsigned char byte) {
    m_strPlain.push_back(static_cast<char>(byte));
    m_nPlainSilent = 0;
    // Sounds at 1000, 2000, 3000 bytes and so on, as progress that can be heard.
    if (m_strPlain.size() % 1000 == 0) PlayWaveResource(1, true);
}

void CExtendInDlg::OnPlainTick() {
    // A plain stream has no end of its own: it is complete once the line has
    // been quiet for five seconds after something came.
    if (m_Port.InQueue() > 0) {
        // Bytes waiting in the port count as activity although their messages have not arrived
        // yet.
        m_nPlainSilent = 0;
        return;
    }
    if (++m_nPlainSilent < BmReceiveSession::kSilentTicks) return;
    // If nothing has come at all, the count starts over and the dialog keeps waiting for a sender
    // until it is stopped.
    m_nPlainSilent = 0;
    if (!m_strPlain.empty()) End(IDOK);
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
            // wParam 0 asks for the document list and leaves the transfer running; wParam 1 ends
            // it.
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
        if (m_bProtocol) m_Session.Begin();
        return;
    }
    char text[64];
    std::snprintf(
        text, sizeof text, "%lu Bytes",
        static_cast<unsigned long>(m_bProtocol ? m_Session.Received().size() : m_strPlain.size()));
    SetDlgItemText(IDC_BM_BYTES, text);
    if (!m_bProtocol) return OnPlainTick();
    // The argument tells the session whether the line is quiet, so that unread bytes are not taken
    // for silence.
    Act(m_Session.OnTick(m_Port.InQueue() <= 0));
}

LRESULT CExtendInDlg::OnCommByte(WPARAM wParam, LPARAM) {
    if (!m_Port.IsOpen()) return 0;
    if (!m_bProtocol)
        OnPlainByte(static_cast<unsigned char>(wParam));
    else
        Act(m_Session.OnByte(static_cast<unsigned char>(wParam)));
    return 0;
}

LRESULT CExtendInDlg::OnXferFinish(WPARAM wParam, LPARAM lParam) {
    if (wParam == 1) {
        if (m_Port.IsOpen()) End(lParam == 0 ? IDOK : IDCANCEL);
        return 0;
    }
    // The request was queued, so the session may have moved on since; the list is shown only while
    // it is still between documents.
    if (wParam != 0 || m_Session.State() != bm::ReceiveSession::kBetween) return 0;
    CBmDocListDlg list(this);
    const auto& headers = m_Session.Headers();
    for (unsigned i = 0; i < headers.size(); ++i)
        list.m_Lines.push_back(BmListLine(headers[i], i, m_TitleKana));
    if (list.DoModal() == IDOK && list.m_nSelected >= 0) {
        m_Session.Choose(static_cast<unsigned>(list.m_nSelected));
    } else {
        // Leaving the list without a choice stops the whole transfer, by way of OnOK.
        PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
    return 0;
}

void CExtendInDlg::OnOK() {
    if (!m_Port.IsOpen()) {
        EndDialog(IDCANCEL);
        return;
    }
    if (m_bProtocol) {
        m_Session.Abort();
        if (m_Port.UsesSerialPort()) WaitWritten();
    } else {
        // Set before End, because Finish keeps a message that is already there.
        m_strError = "シリアルポートの転送を中止しました。";
    }
    End(IDCANCEL);
}

// Converts device cells up to the first zero byte into the editor's codes and has the engine turn
// those into kana. An empty title or an engine error gives an empty string.
std::string DeviceTitleToKana(CWinDurvinDll& durvin, const std::string& cells, int kanaForm) {
    std::string codes;
    for (char c : cells) {
        const BYTE b = static_cast<BYTE>(c);
        if (b == 0) break;
        codes.push_back(static_cast<char>(b == kDeviceBlank ? kBlankCell : DeviceCellToCode(b)));
    }
    if (codes.empty()) return {};
    BrailleSettings settings{};
    settings.nDisplayChars = kanaForm;
    // Zero-filled, and returned as a C string, so the result ends at the first zero byte.
    std::vector<char> kana(DurvinKanaRoom(codes.size()), '\0');
    if (durvin.TavToKana(reinterpret_cast<const unsigned char*>(codes.c_str()), kana.data(),
                         &settings) != 0)
        return {};
    return kana.data();
}

// ---- the device's documents ----

CBmDocListDlg::CBmDocListDlg(CWnd* parent) : CLomDialog(IDD_BM_DOC_LIST, parent) {
    RegisterTransferLayouts();
}

BOOL CBmDocListDlg::OnInitDialog() {
    // With nothing to choose from, the dialog ends as cancelled, which the caller treats as a
    // stop.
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
    // LB_GETCURSEL gives -1 when no row is selected; the dialog then stays open for another try.
    if (sel < 0) {
        LomMessageBox(m_hWnd, "受信する文書を選択してください。", "エラー", MB_OK | MB_ICONERROR);
        return;
    }
    m_nSelected = static_cast<int>(sel);
    EndDialog(IDOK);
}

}  // namespace lom
