// The main dialog's part of the note-taker exchange: a work file sent in the
// frame protocol or as a plain stream, the bytes of the plain stream's flow
// control, and the title of a work file changed by the user.
#include <algorithm>
#include <cstdio>

#include "converter/app/bm_dialogs.h"
#include "converter/app/lom_app.h"
#include "converter/app/small_dlgs.h"
#include "converter/engine_parts.h"
#include "converter/lom_services.h"
#include "converter/work_files.h"
#include "editor/doc/br_str.h"
#include "editor/doc/device_cell.h"
#include "platform/core/files.h"
#include "platform/win/clock.h"

namespace lom {

namespace {

constexpr std::size_t kTitleCells = 64;
// The title fills bytes 2 to 65 of the 128-byte header; the bytes around it are written back as
// they were read.
constexpr std::size_t kTitleAt = 2;
constexpr std::size_t kHeaderBytes = 128;
constexpr BYTE kXon = 17;
constexpr BYTE kXoff = 19;

// Closes the work file on every return path, so the early error returns below need no cleanup of
// their own.
struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Waits in 10 ms steps, at most `ms` in all, while the port writes.
void WaitWhileWriting(BmPort& port, long ms) {
    // Time is counted in steps, not by a clock, and zero returns at once. The caller is not told
    // whether the port finished or the time ran out.
    for (long t = 0; t < ms && port.WritePending(); t += 10) Sleep(10);
}

}  // namespace

bool CLomDlg::SendBmDocument(unsigned port, long speed, char parity, int dataBits, int stopBits,
                             int xonXoff, int waitMs, int chunk, bool protocol,
                             const std::string& path, std::string& error) {
    // The frame protocol leaves everything to the dialog; parity, data bits, stop bits, flow
    // control and wait time matter only to the plain stream below.
    if (protocol) {
        CBmOutFileDlg dlg(this);
        dlg.m_strPath = path;
        dlg.m_nPort = port;
        dlg.m_nSpeed = speed;
        dlg.m_nChunk = std::max(chunk, 6);
        dlg.m_nMode = m_iExtendBmSyncMode;
        if (dlg.DoModal() == IDOK) return true;
        error = dlg.m_strError;
        return false;
    }

    if (!IsFileExist(path)) return error = "転送パラメータ設定エラー", false;
    if (port < 1 || port > 256) return error = "シリアルポート設定エラー", false;
    FilePtr file(std::fopen(NativePath(path).c_str(), "rb"));
    if (!file) return error = "シリアルポート出力作業ファイルのオープンに失敗しました", false;
    std::fseek(file.get(), 0, SEEK_END);
    const long total = std::ftell(file.get());
    std::fseek(file.get(), 0, SEEK_SET);
    // Also catches the -1 that ftell returns on failure, and keeps the percentage below from
    // dividing by zero.
    if (total <= 0) return error = "シリアル出力データがありません", false;

    // A chunk of 0 becomes 1; an empty block would never lower the remaining count and the loop
    // would not end.
    const long block = std::clamp<long>(chunk, 1, 8192);
    BmPort serial;
    if (!serial.OpenSerial(m_hWnd, port, speed, xonXoff, static_cast<unsigned>(block), &error,
                           parity, dataBits, stopBits))
        return false;

    m_Host.OpenProgress();
    Running() = 1;
    m_iSerialMode = 1;
    // The stream starts as released, since a device that never sends XOFF would not send an XON
    // either.
    m_bXon = 1;
    std::vector<char> buffer(static_cast<std::size_t>(block));
    long remaining = total;
    long blocks = 0;
    bool ok = true;
    while (remaining > 0) {
        // Pumping in every round lets Esc clear the running flag and OnCommByte change m_bXon;
        // without it a held stream could not go on.
        m_Host.PumpMessage();
        if (!Running()) {
            error = "シリアルポートの転送を中止しました。";
            ok = false;
            break;
        }
        char second[64];
        // Counts the bytes handed over before this block: 1200 bytes in blocks of 500 show 0, 41
        // and 83, and 100 is not reached inside the loop.
        std::snprintf(second, sizeof second, "文書転送 (%ld%c)", (total - remaining) * 100 / total,
                      '%');
        m_Host.SetProgressTexts(m_bXon ? "転送中..." : "待機中...", second, true);
        if (!m_bXon) {
            Sleep(10);  // the device holds the stream back
            continue;
        }
        const long n = std::min(remaining, block);
        if (std::fread(buffer.data(), 1, static_cast<std::size_t>(n), file.get()) !=
            static_cast<std::size_t>(n)) {
            error = "シリアルポート出力作業ファイルの読み込みに失敗しました";
            ok = false;
            break;
        }
        // The wait time is split: half passes before the block, and up to half after it, cut short
        // once the port is done.
        Sleep(static_cast<DWORD>(waitMs / 2));
        // The port writes from one buffer: a block still going out is not
        // overwritten by the next, whatever the wait time.
        WaitWhileWriting(serial, 5000);
        serial.Put(buffer.data(), static_cast<std::size_t>(n));
        if (waitMs != 0) WaitWhileWriting(serial, waitMs / 2);
        remaining -= n;
        if (++blocks % 100 == 0) PlayWaveResource(1, false);
    }
    // Success, a stop and a read failure all come through here, so the progress window and the
    // shared flags are reset in each case.
    PlayWaveResource(256, false);
    WaitWhileWriting(serial, waitMs != 0 ? waitMs : 5000);
    m_Host.CloseProgress();
    Running() = 0;
    // Back to 0 before the port closes, so that OnCommByte ignores a byte still read during Close.
    m_iSerialMode = 0;
    m_bXon = 0;
    serial.Close();  // what is pending is read first
    return ok;
}

// Receives one byte per call. During a send only XON and XOFF have an effect; during a receive
// each byte is data, even those two, and restarts the silence count.
LRESULT CLomDlg::OnCommByte(WPARAM wParam, LPARAM) {
    const auto byte = static_cast<BYTE>(wParam);
    if (m_iSerialMode == 1) {
        if (byte == kXoff) {
            m_bXon = 0;
        } else if (byte == kXon) {
            Sleep(m_nXonPauseMs);
            m_bXon = 1;
        }
    } else if (m_iSerialMode == 2) {
        if (m_pRecvFile) std::fputc(byte, m_pRecvFile);
        m_nRecvSilence = 0;
        ++m_nRecvCount;
    }
    return 0;
}

bool CLomDlg::EditBmDocumentName(const std::string& path, std::string& error) {
    CWinDurvinDll durvin;
    // Both converters are set up before the file is opened, so a failure there leaves the work
    // file untouched.
    if (!durvin.LoadAndInit())
        return error = "かな変換エンジン初期化エラー\n" + DurvinErrorText(durvin), false;
    CBrStr braille;
    if (!braille.Init()) return error = "点字変換初期化エラー", false;

    FilePtr file(std::fopen(NativePath(path).c_str(), "r+b"));
    if (!file) return error = "シリアルポート作業ファイルのオープンに失敗しました", false;
    std::fseek(file.get(), 0, SEEK_END);
    if (std::ftell(file.get()) <= 0) return error = "シリアル出力データがありません", false;
    std::fseek(file.get(), 0, SEEK_SET);
    std::string header(kHeaderBytes, '\0');
    if (std::fread(header.data(), 1, kHeaderBytes, file.get()) != kHeaderBytes)
        return error = "ヘッダ情報の取得に失敗しました", false;

    const std::string title = header.substr(kTitleAt, kTitleCells);
    const std::string kana = DeviceTitleToKana(durvin, title, 3);

    CWordInputDlg dlg(this);
    dlg.m_nMode = 64;
    dlg.m_strTitle = "文書名設定";
    dlg.m_strText = kana;
    if (dlg.DoModal() != IDOK) return error = "シリアルポートの転送を中止しました。", false;
    // Unchanged text counts as success without writing, so the stored cells are not replaced by a
    // conversion back from kana.
    if (dlg.m_strText == kana) return true;

    std::string cells;
    braille.KanaToBraille(dlg.m_strText, cells, 1, 0);
    // Zero-filled, so a shorter title leaves nothing of the old one: 10 cells are followed by 54
    // zero bytes, and of 70 cells the first 64 are kept.
    std::string stored(kTitleCells, '\0');
    for (std::size_t i = 0; i < cells.size() && i < kTitleCells; ++i) {
        const BYTE c = static_cast<BYTE>(cells[i]);
        stored[i] = static_cast<char>(c == kMarkBlank ? kDeviceBlank : CodeToDeviceCell(c));
    }
    // The replacement has exactly the length it replaces, so the header stays at 128 bytes and the
    // document behind it does not shift.
    header.replace(kTitleAt, kTitleCells, stored);
    // C requires a reposition between reading and writing the same stream. The flush brings a
    // write error out here, where it can still be reported; FileCloser ignores the result of
    // fclose.
    if (std::fseek(file.get(), 0, SEEK_SET) != 0 ||
        std::fwrite(header.data(), 1, kHeaderBytes, file.get()) != kHeaderBytes ||
        std::fflush(file.get()) != 0)
        return error = "ヘッダ情報の設定に失敗しました", false;
    return true;
}

}  // namespace lom
