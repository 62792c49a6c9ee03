// The USB side of the print run: the driver's notifications and the run's own
// step codes arrive as one dialog message and drive the job, a line a step.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "editor/print/tenji_print_run.h"

namespace {

// The driver goes on reading a write's bytes after the call returns: each
// writer hands it a buffer that outlives the job.
BYTE g_lineTransfer[8192];
BYTE g_resendTransfer[8192];
BYTE g_queuedTransfer[8192];

constexpr DWORD kMaxRetries = 8192;
constexpr int kIdlePolls = 128;

std::string ErrorCodeText(DWORD code, std::string* spoken) {
    char text[96];
    std::snprintf(text, sizeof text, "エラーが発生しました。\nエラーコード(%u)", static_cast<unsigned>(code));
    char said[96];
    std::snprintf(said, sizeof said, "ｴﾗｰｶﾞ ﾊｯｾｲ ｼﾏｼﾀ  ｴﾗｰ ｺｰﾄﾞ  %u", static_cast<unsigned>(code));
    *spoken = said;
    return text;
}

struct CodeText {
    DWORD code;
    const char* text;
    const char* spoken;
};

constexpr CodeText kUsbTexts[] = {
    {1, "プリンタがUSBポートに接続されていません。", "ﾌﾟﾘﾝﾀｶﾞ USB ﾎﾟｰﾄﾆ ｾﾂｿﾞｸ ｻﾚﾃ ｲﾏｾﾝ"},
    {2, "USB出力ドライバがオープンされていません。", "USB ｼｭﾂﾘｮｸ ﾄﾞﾗｲﾊﾞｶﾞ ｵｰﾌﾟﾝ ｻﾚﾃ ｲﾏｾﾝ"},
    {3, "他のアプリケーションでUSB出力ドライバ使用されています。", "ﾀﾉ ｱﾌﾟﾘｹｰｼｮﾝﾃﾞ USB ｼｭﾂﾘｮｸ ﾄﾞﾗｲﾊﾞ ｼﾖｰ ｻﾚﾃ ｲﾏｽ"},
    {4, "USB出力ドライバがビジー状態です。", "USB ｼｭﾂﾘｮｸ ﾄﾞﾗｲﾊﾞｶﾞ ﾋﾞｼﾞｰ ｼﾞｮｰﾀｲﾃﾞｽ"},
    {5, "USB出力処理を開始できませんでした。", "USB ｼｭﾂﾘｮｸ ｼｮﾘｦ ｶｲｼ ﾃﾞｷﾏｾﾝﾃﾞｼﾀ"},
    {6, "USB受信処理に失敗しました。", "USB ｼﾞｭｼﾝ ｼｮﾘﾆ ｼｯﾊﾟｲ ｼﾏｼﾀ"},
    {7, "USB送信処理に失敗しました。", "USB ｿｰｼﾝ ｼｮﾘﾆ ｼｯﾊﾟｲ ｼﾏｼﾀ"},
    {4096, "初期化処理に失敗しました。", "ｼｮｷｶ ｼｮﾘﾆ ｼｯﾊﾟｲ ｼﾏｼﾀ"},
    {4097, "USB出力DLLが存在しません。", "USB ｼｭﾂﾘｮｸ DLL ｶﾞ ｿﾝｻﾞｲ ｼﾏｾﾝ"},
    {4098, "USB出力DLLの読み込みエラーです。", "USB ｼｭﾂﾘｮｸ DLL ﾉ ﾖﾐｺﾐ ｴﾗｰﾃﾞｽ"},
    {4099, "USB出力ドライバが存在しません。", "USB ｼｭﾂﾘｮｸ ﾄﾞﾗｲﾊﾞｶﾞ ｿﾝｻﾞｲ ｼﾏｾﾝ"},
};

constexpr CodeText kDeviceTexts[] = {
    {1, "ID番号が不正です。", "ID ﾊﾞﾝｺﾞｰｶﾞ ﾌｾｲﾃﾞｽ"},
    {2, "USB出力ドライバが存在しません。", "USB ｼｭﾂﾘｮｸ ﾄﾞﾗｲﾊﾞｶﾞ ｿﾝｻﾞｲ ｼﾏｾﾝ"},
    {3, "USB出力ドライバが既にオープンされています。", "USB ｼｭﾂﾘｮｸ ﾄﾞﾗｲﾊﾞｶﾞ ｽﾃﾞﾆ ｵｰﾌﾟﾝ ｻﾚﾃ ｲﾏｽ"},
    {4, "接続されている台数が多すぎます。", "ｾﾂｿﾞｸｻﾚﾃｲﾙ ﾀﾞｲｽｰｶﾞ ｵｵｽｷﾞﾏｽ"},
    {5, "USB出力ドライバがオープンできません。", "USB ｼｭﾂﾘｮｸ ﾄﾞﾗｲﾊﾞｶﾞ ｵｰﾌﾟﾝ ﾃﾞｷﾏｾﾝ"},
    {6, "USB出力ドライバがみつかりません。", "USB ｼｭﾂﾘｮｸ ﾄﾞﾗｲﾊﾞｶﾞ ﾐﾂｶﾘﾏｾﾝ"},
};

template <std::size_t N>
bool Lookup(const CodeText (&table)[N], DWORD code, std::string* text, std::string* spoken) {
    for (const CodeText& row : table) {
        if (row.code != code) continue;
        *text = row.text;
        *spoken = row.spoken;
        return true;
    }
    return false;
}

}  // namespace

void GetUsbErrorText(DWORD code, std::string* text, std::string* spoken) {
    text->clear();
    spoken->clear();
    if (code == 0 || Lookup(kUsbTexts, code, text, spoken)) return;
    *text = ErrorCodeText(code, spoken);
}

void GetOpenErrorText(DWORD code, std::string* text, std::string* spoken, bool device) {
    text->clear();
    spoken->clear();
    if (code == 0) return;
    if (code >= 4096 && code <= 4098) {
        Lookup(kUsbTexts, code, text, spoken);
        return;
    }
    if (code == 4099) {
        *text = "不正なデバイスIDです。";
        *spoken = "ﾌｾｲﾅ ﾃﾞﾊﾞｲｽ ID ﾃﾞｽ";
        return;
    }
    if (device) {
        if (!Lookup(kDeviceTexts, code, text, spoken)) *text = ErrorCodeText(code, spoken);
        return;
    }
    if (code == 1) {
        *text = "USB出力ドライバがオープンされていません。";
        *spoken = "USB ｼｭﾂﾘｮｸ ﾄﾞﾗｲﾊﾞｶﾞ ｵｰﾌﾟﾝ ｻﾚﾃ ｲﾏｾﾝ";
    } else if (code == 2) {
        *text = "処理に失敗しました。";
        *spoken = "ｼｮﾘﾆ ｼｯﾊﾟｲ ｼﾏｼﾀ";
    } else {
        *text = ErrorCodeText(code, spoken);
    }
}

void CTenjiPrintRun::UsbReset() {
    m_bReady = 1;
    std::memset(m_UsbBuffer, 0, sizeof m_UsbBuffer);
    m_nUsbLength = 0;
    m_nUsbRetries = 0;
}

bool CTenjiPrintRun::UsbIdleWait() {
    for (int i = 0; i < kIdlePolls; ++i) {
        if (m_Usb.IsBusy() == 0) return true;
        m_Host.Sleep(30);
    }
    return m_Usb.IsBusy() == 0;
}

void CTenjiPrintRun::UsbWrite(const BYTE* data, DWORD length) {
    length = std::min<DWORD>(length, sizeof m_UsbBuffer);
    m_bReady = 0;
    std::memset(m_UsbBuffer, 0, sizeof m_UsbBuffer);
    std::memcpy(m_UsbBuffer, data, length);
    m_nUsbLength = length;
    m_nUsbRetries = 0;
    std::memcpy(g_lineTransfer, data, length);
    const int result = m_Usb.Write(g_lineTransfer, length);
    if (PortNumber(m_dwPort) == 0 && !Queued()) m_Host.Sleep(length);
    if (result == 4 || result == 5) m_Host.Post(WM_TPRINT_USB, static_cast<WPARAM>(result), 0);
}

void CTenjiPrintRun::UsbCollect(const BYTE* data, int length) {
    m_UsbPending.append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
}

bool CTenjiPrintRun::UsbFlush() {
    if (m_UsbPending.empty()) return false;
    // What one step produced goes to the driver as one write: a second write
    // while the first is still under way would be refused and lost.
    const std::string bytes = std::move(m_UsbPending);
    m_UsbPending.clear();
    UsbWrite(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
    return true;
}

LRESULT CTenjiPrintRun::OnUsbStep(WPARAM code, LPARAM value) {
    if (m_bEnded) return 1;
    const bool direct = m_dwPort == kPortUsb;
    auto flushOrGoOn = [this] {
        if (!UsbFlush()) m_Host.Post(WM_TPRINT_USB, 0, 0);
    };
    switch (code) {
    case 0:
        m_Host.SetStatus("出力中...");
        UsbReset();
        if (direct) UsbPrintStep();
        break;
    case 7:
        if (m_nUsbLength > static_cast<DWORD>(value)) {
            m_Host.SetStatus("再送中...");
            m_bReady = 0;
            const DWORD sent = static_cast<DWORD>(value);
            std::memmove(m_UsbBuffer, m_UsbBuffer + sent, m_nUsbLength - sent);
            m_nUsbLength -= sent;
            if (direct) m_Host.Sleep(10);
            m_Host.Post(WM_TPRINT_USB, 4, 0);
        } else {
            return OnUsbStep(0, 0);
        }
        break;
    case 4:
    case 5: {
        m_Host.SetStatus("待機中...");
        m_bReady = 0;
        if (++m_nUsbRetries > kMaxRetries) {
            OnCancel();
            break;
        }
        if (code == 4 && m_Usb.IsBusy() != 0) {
            int polls = 0;
            while (polls < kIdlePolls && m_Usb.IsBusy() != 0) {
                m_Host.Sleep(10);
                ++polls;
            }
            if (m_Usb.IsBusy() != 0) {
                m_Host.Post(WM_TPRINT_USB, 4, 0);
                break;
            }
        }
        std::memcpy(g_resendTransfer, m_UsbBuffer, m_nUsbLength);
        const int result = m_Usb.Write(g_resendTransfer, m_nUsbLength);
        if (direct) m_Host.Sleep(m_nUsbLength);
        if (result == 4 || result == 5) m_Host.Post(WM_TPRINT_USB, static_cast<WPARAM>(result), 0);
        break;
    }
    case 10:
        m_Host.Post(WM_TPRINT_USB, UsbIdleWait() ? 0 : 10, 0);
        break;
    case 11:
        if (value != 0 && !UsbIdleWait()) {
            m_Host.Post(WM_TPRINT_USB, 11, value);
            break;
        }
        m_Host.SetStatus("初期化中...");
        UsbReset();
        if (direct) {
            SendInit();
            flushOrGoOn();
        }
        break;
    case 12:
        if (!UsbIdleWait()) {
            m_Host.Post(WM_TPRINT_USB, 12, value);
            break;
        }
        m_Host.SetStatus("改頁処理中...");
        UsbReset();
        if (direct) {
            m_Format.EndPage(value == 5 ? 1 : 0);
            flushOrGoOn();
        }
        break;
    case 13:
        if (!UsbIdleWait()) {
            m_Host.Post(WM_TPRINT_USB, 13, value);
            break;
        }
        m_Host.SetStatus("終了処理中...");
        UsbReset();
        if (direct) {
            SendEnd();
            flushOrGoOn();
        }
        break;
    default:
        OnCancel();
        break;
    }
    return 1;
}

// Pending actions of the USB run.
namespace {
constexpr int kActionNone = 0;
constexpr int kActionStop = 2;
constexpr int kActionFinish = 3;
// The front pass is written: the back pass prompt comes once the driver is idle.
constexpr int kActionBackPass = 6;
}  // namespace

void CTenjiPrintRun::UsbPrintStep() {
    if (!m_bRunning) return;
    if (m_nUsbAction != kActionNone) {
        if (m_Usb.IsBusy() != 0) {
            m_Host.SetStatus(m_nUsbAction == kActionStop     ? "中止処理待機中..."
                             : m_nUsbAction == kActionFinish ? "完了処理待機中..."
                                                             : "改頁待機中...");
            m_Host.Post(WM_TPRINT_USB, 10, 0);
            return;
        }
        const int action = m_nUsbAction;
        m_nUsbAction = kActionNone;
        switch (action) {
        case kActionStop:
            m_Host.SetStatus("中止処理中...");
            OnCancel();
            return;
        case kActionFinish:
            m_Host.SetStatus("完了処理中...");
            FinishOk();
            return;
        case kActionBackPass:
            if (!BackPassPrompt()) return;
            if (IsDog()) SendInit();
            if (!UsbFlush()) m_Host.Post(WM_TPRINT_USB, 0, 0);
            return;
        default:
            // A page end due: the page ends are written with their line here.
            m_Host.Post(WM_TPRINT_USB, 12, action);
            return;
        }
    }
    if (m_Usb.IsBusy() != 0) {
        m_Host.Post(WM_TPRINT_USB, 10, 0);
        return;
    }
    m_UsbPending.clear();
    bool printed = false;
    const LineResult r = WalkLine(&printed);
    if (r != LineResult::kLine) {
        switch (NextPage(r == LineResult::kDocumentEnd, true)) {
        case After::kGoOn:
        case After::kNextCopy:
            break;
        case After::kDone:
            SendEnd();
            m_nUsbAction = kActionFinish;
            break;
        case After::kBackPass:
            if (IsDog()) SendEnd();
            m_nUsbAction = kActionBackPass;
            break;
        }
    }
    // A step that wrote nothing is followed at once by the next; one that
    // wrote waits for the driver's notification.
    if (!UsbFlush()) m_Host.Post(WM_TPRINT_USB, 0, 0);
}

bool CTenjiPrintRun::WriteQueuedRecordsUsb() {
    if (m_Records.empty()) return false;
    m_Host.SetStatus("出力中...");
    m_strPage = "1 / " + std::to_string(m_nEndPage);
    m_strCopy = "1 / " + std::to_string(m_nCopies);
    m_Host.SetCounters(m_strPage, m_strCopy);
    DWORD shownPage = 1, shownCopy = 1;
    for (const PrintRecord& record : m_Records) {
        for (;;) {
            if (!m_Host.DispatchOne()) m_Host.Sleep(1);
            if (!m_bRunning) return false;
            if (m_bReady && m_Usb.IsBusy() == 0) break;
        }
        if (record.copy != shownCopy) {
            shownCopy = record.copy;
            shownPage = record.page;
            m_strPage = std::to_string(record.page) + " / " + std::to_string(m_nEndPage);
            m_strCopy = std::to_string(record.copy) + " / " + std::to_string(m_nCopies);
            m_Host.SetCounters(m_strPage, m_strCopy);
            m_Host.Beep();
        } else if (record.page != shownPage) {
            shownPage = record.page;
            m_strPage = std::to_string(record.page) + " / " + std::to_string(m_nEndPage);
            m_Host.SetCounters(m_strPage, m_strCopy);
            m_Host.Beep();
        }
        m_bReady = 0;
        std::memset(m_UsbBuffer, 0, sizeof m_UsbBuffer);
        std::memcpy(m_UsbBuffer, record.data, record.length);
        m_nUsbLength = record.length;
        m_nUsbRetries = 0;
        std::memcpy(g_queuedTransfer, record.data, record.length);
        const int result = m_Usb.Write(g_queuedTransfer, record.length);
        if (result == 4 || result == 5) m_Host.Post(WM_TPRINT_USB, static_cast<WPARAM>(result), 0);
    }
    return true;
}
