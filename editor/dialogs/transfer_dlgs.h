// The note-taker transfer dialogs: the transfer settings asked before every
// external read and write, the list of the documents a note-taker publishes,
// and the receive and send dialogs, which hand their timer, the device's
// bytes, their own messages and their stop button to the receive and send
// runs and show, say and end as the runs ask.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/dialogs/voiced_dialog.h"
#include "editor/transfer/bm_receive_run.h"
#include "editor/transfer/bm_send_run.h"
#include "editor/transfer/external_transfer.h"
#include "editor/transfer/receive_doc_list.h"
#include "editor/transfer/transfer_run_host.h"
#include "editor/transfer/transfer_settings.h"

inline constexpr UINT IDD_BM_SEND = 187;
inline constexpr UINT IDD_BM_RECEIVE = 188;
inline constexpr UINT IDD_EXTERNAL_IO = 194;
inline constexpr UINT IDD_RECEIVE_LIST = 195;

inline constexpr int IDC_SEND_STATUS = 1024;
inline constexpr int IDC_SEND_PROGRESS = 1134;
inline constexpr int IDC_RECEIVE_BYTES = 1144;
inline constexpr int IDC_RECEIVE_LIST = 1076;
inline constexpr int IDC_XIO_FORMAT_LABEL = 1139;
inline constexpr int IDC_XIO_FORMAT = 1140;
inline constexpr int IDC_XIO_PORT_LABEL = 1094;
inline constexpr int IDC_XIO_PORT = 1052;
inline constexpr int IDC_XIO_SPEED_LABEL = 1095;
inline constexpr int IDC_XIO_SPEED = 1096;
inline constexpr int IDC_XIO_HARDFLOW = 1142;
inline constexpr int IDC_XIO_XONXOFF = 1143;

// ---- The transfer settings (dialog 194) --------------------------------------------

class CExternalIoDlg : public CVoicedDialog {
public:
    explicit CExternalIoDlg(CWnd* parent = nullptr);

    // Set by the caller; the rows, the handshake and the port are read back
    // after IDOK.
    int m_nPort = 1;
    int m_nMode = 0;  // 0 read, 1 write
    int m_nFormatRow = 0;
    int m_nSpeedRow = 0;
    int m_nHandshake = 0;
    int m_nNoteTakerMode = 2;

    // The rows the port list holds.
    const std::vector<std::string>& PortRows() const { return m_PortRows; }

    void SpeakGuide() override;
    void SpeakFocus() override;
    void OnSelchangeCombo();

protected:
    void SetUpDialog() override;
    CWnd* FirstFocus() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnEveryMessage() override;
    void DoDataExchange(CDataExchange* dx) override;

private:
    TransferControl ControlOf(HWND control) const;
    std::string PortText() const;
    int Row(int id) const;
    bool SpaceKey(MSG* msg);

    std::vector<std::string> m_PortRows;
    bool m_bSelChange = false;
    bool m_bHandshakeOn = true;

    DECLARE_MESSAGE_MAP()
};

// Runs the settings dialog over `settings` (0 read, 1 write): true, with the
// format, port, speed and handshake stored, when the user confirmed.
bool EditTransferSettings(TransferSettings& settings, int mode, CWnd* parent = nullptr);

// ---- The received-document list (dialog 195) ------------------------------------

class CReceiveListDlg : public CVoicedDialog {
public:
    explicit CReceiveListDlg(CWnd* parent = nullptr);

    int m_bSharedPort = 0;
    CReceiveDocList m_List;
    int m_nSelect = -1;  // the chosen row after IDOK; -1 none

    void SpeakGuide() override;
    void SpeakFocus() override;
    void OnSelchangeList();
    LRESULT OnPinKeyList(WPARAM wParam, LPARAM lParam);
    LRESULT OnPinIgnored(WPARAM wParam, LPARAM lParam);
    LRESULT OnPinDotsList(WPARAM wParam, LPARAM lParam);

protected:
    BOOL OnInitDialog() override;
    void SetUpDialog() override;
    CWnd* FirstFocus() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* msg) override;

private:
    int Selected() const;
    ReceiveListFocus FocusKind() const;
    bool m_bFirstEntry = true;

    DECLARE_MESSAGE_MAP()
};

// ---- The receive and send dialogs (188, 187) --------------------------------------

// What both transfer dialogs give their run.
class CTransferDlgBase : public CDialog, public TransferRunHost {
public:
    CTransferDlgBase(UINT templateId, CWnd* parent);

    HWND Window() override { return m_hWnd; }
    void Post(UINT message, WPARAM wParam, LPARAM lParam) override;
    void StartTimer(UINT ms) override;
    void StopTimer() override;
    bool Visible() override;
    bool DispatchOne() override;
    void Sleep(DWORD ms) override;
    void SetCaption(const std::string& text) override;
    void Beep() override;
    bool ScreenReaderRuns() override;
    void Notice(const TransferBox& box) override;
    void Reactivate() override;
    int ChooseDocument(const CReceiveDocList& list, bool sharedPort) override;
    void End(int result) override;

    LRESULT OnCommLineCts(WPARAM, LPARAM) { return 0; }

protected:
    UINT_PTR m_nTimer = 0;
    bool m_bEnded = false;
};

class CBmReceiveDlg : public CTransferDlgBase {
public:
    explicit CBmReceiveDlg(CWnd* parent = nullptr);
    ~CBmReceiveDlg() override;

    CBmReceiveRun& Run() { return *m_Run; }

    void SetStatus(const std::string& text) override;
    void SetProgress(unsigned) override {}

    void OnTimer(UINT_PTR id);
    void OnDestroy();
    LRESULT OnCommByte(WPARAM wParam, LPARAM lParam);
    LRESULT OnXferReceived(WPARAM wParam, LPARAM lParam);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;      // the stop button
    void OnCancel() override;  // Esc: as the stop button

private:
    std::unique_ptr<CBmReceiveRun> m_Run;
    bool m_bDestroyed = false;

    DECLARE_MESSAGE_MAP()
};

class CBmSendDlg : public CTransferDlgBase {
public:
    explicit CBmSendDlg(CWnd* parent = nullptr);
    ~CBmSendDlg() override;

    CBmSendRun& Run() { return *m_Run; }

    void SetStatus(const std::string& text) override;
    void SetProgress(unsigned percent) override;

    void OnTimer(UINT_PTR id);
    void OnDestroy();
    void OnPaint();
    LRESULT OnCommByte(WPARAM wParam, LPARAM lParam);
    LRESULT OnXferSend(WPARAM wParam, LPARAM lParam);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}    // Enter does not end a send
    void OnCancel() override;  // the stop button

private:
    std::unique_ptr<CBmSendRun> m_Run;
    unsigned m_nPercent = 0;
    bool m_bDestroyed = false;

    DECLARE_MESSAGE_MAP()
};

// Run the receive and send dialogs modally with the external read's and
// write's request; kTransferOk or kTransferCancel.
int RunReceiveDialog(const ReceiveRequest& request, CWnd* parent = nullptr);
int RunSendDialog(const SendRequest& request, CWnd* parent = nullptr);
