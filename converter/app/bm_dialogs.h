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
#include "editor/doc/win_durvin_dll.h"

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
    // 0: the serial port class with its worker; 1: own handle, bytes posted;
    // 2: own handle, each byte handled before the next is read.
    int m_nMode = 2;
    // The largest piece written at once on the serial port class.
    int m_nChunk = 6;
    // The pauses of the exchange: after the end frame of a send, after the
    // abort frame of a send, after the close of a receive (own handle).
    DWORD m_nEndWaitMs = 5000;
    DWORD m_nAbortWaitMs = 500;
    DWORD m_nCloseWaitMs = 100;

    BOOL PreTranslateMessage(MSG* msg) override;

  protected:
    // `xonXoff` and `direct` only count for the serial port class.
    bool OpenPort(int xonXoff = 0, unsigned direct = 6);
    // The serial port class: waits (at most 50 times 100 ms) while a write
    // is pending.
    void WaitWritten();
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
    // 1: the frame protocol with the device's list; 0: a plain byte stream,
    // kept whole, the line's flow by m_bXonXoff.
    int m_bProtocol = 1;
    int m_bXonXoff = 0;
    // The list line of a header's title. Unset, the dialog reads titles as
    // katakana through the braille-to-kana library, which it loads at start.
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
    void OnPlainByte(unsigned char byte);
    void OnPlainTick();

    std::unique_ptr<CWinDurvinDll> m_pDurvin;
    std::string m_strPlain;  // what a plain receive took
    int m_nPlainSilent = 0;
};

// The title cells of a header (device cells, up to the first 0x00) read as
// kana of `kanaForm` (3 half-width, 4 katakana); empty when they cannot be.
std::string DeviceTitleToKana(CWinDurvinDll& durvin, const std::string& cells, int kanaForm);

class CBmDocListDlg : public CLomDialog {
  public:
    explicit CBmDocListDlg(CWnd* parent = nullptr);
    std::vector<std::string> m_Lines;
    int m_nSelected = -1;
    BOOL OnInitDialog() override;
    void OnOK() override;
};

}  // namespace lom
