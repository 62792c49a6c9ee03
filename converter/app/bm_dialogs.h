// The converter's transfer dialogs: sending a prepared work file to the
// note-taker, receiving one document picked from the device's list, and
// that list. They run the protocol sessions over a port of their own, read
// by the receive thread, which hands each byte over as WM_COMM_BYTE.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "converter/app/bm_port.h"
#include "converter/app/bm_sessions.h"
#include "converter/app/lom_voice.h"

namespace lom {

inline constexpr UINT IDD_BM_OUT_FILE = 189;
inline constexpr UINT IDD_EXTEND_IN = 188;
inline constexpr UINT IDD_BM_DOC_LIST = 149;
inline constexpr int IDC_BM_PROGRESS = 1077;
inline constexpr int IDC_BM_BYTES = 1075;
inline constexpr int IDC_BM_DOC_LIST = 1076;
inline constexpr UINT WM_XFER_FINISH = 0x8066;

void RegisterTransferLayouts();

// Shared: the port, the receive thread, the timer and the Esc key.
class CBmTransferDlg : public CLomDialog {
  public:
    using CLomDialog::CLomDialog;
    ~CBmTransferDlg() override;

    std::string m_strPath;
    std::string m_strError;
    unsigned m_nPort = 0;
    long m_nSpeed = 0;
    int m_nMode = 2;  // 1: bytes posted, 2 (and 0): each byte handled before the next is read

    BOOL PreTranslateMessage(MSG* msg) override;

  protected:
    bool OpenPort();
    void StartReading();
    void ClosePort();
    bool Write(const std::string& bytes);
    // Ends the dialog with the session's error text.
    void Finish(int result, const std::string& error);

    BmPort m_Port;
    bool m_bFirstTick = true;
};

class CBmOutFileDlg : public CBmTransferDlg {
  public:
    explicit CBmOutFileDlg(CWnd* parent = nullptr);
    BmSendSession m_Session;
    BOOL OnInitDialog() override;
    void OnOK() override;  // the stop button
    void OnCancel() override { OnOK(); }
    void OnTimer(UINT_PTR id);
    LRESULT OnCommByte(WPARAM wParam, LPARAM lParam);
    LRESULT OnXferFinish(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

  private:
    void Act(BmStep step);
};

class CExtendInDlg : public CBmTransferDlg {
  public:
    explicit CExtendInDlg(CWnd* parent = nullptr);
    BmReceiveSession m_Session;
    // The list line of a header's title, when a reading is at hand.
    std::function<std::string(const std::string& cells)> m_TitleKana;
    BOOL OnInitDialog() override;
    void OnOK() override;  // the stop button
    void OnCancel() override { OnOK(); }
    void OnTimer(UINT_PTR id);
    LRESULT OnCommByte(WPARAM wParam, LPARAM lParam);
    LRESULT OnXferFinish(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

  private:
    void Act(BmStep step);
    void End(int result);
};

class CBmDocListDlg : public CLomDialog {
  public:
    explicit CBmDocListDlg(CWnd* parent = nullptr);
    std::vector<std::string> m_Lines;
    int m_nSelected = -1;
    BOOL OnInitDialog() override;
    void OnOK() override;
};

}  // namespace lom
