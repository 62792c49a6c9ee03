#include "editor/transfer/external_transfer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "editor/doc/buffer_lines.h"
#include "editor/doc/buffer_services.h"
#include "editor/doc/device_cell.h"
#include "editor/doc/range_state.h"
#include "editor/doc/tenji_buffer.h"
#include "editor/transfer/bm_frames.h"
#include "editor/transfer/bm_receive_run.h"
#include "editor/transfer/bm_send_run.h"
#include "editor/transfer/receive_doc_list.h"
#include "editor/transfer/transfer_run_host.h"
#include "editor/transfer/work_file.h"

namespace {

constexpr char kNoData[] = "書き込みデータがありません。";
constexpr char kNoDataSpoken[] = "ｶｷｺﾐ ﾃﾞｰﾀｶﾞ ｱﾘﾏｾﾝ";
constexpr char kTooMuch[] = "書き込みデータが多すぎます。";
constexpr char kTooMuchSpoken[] = "ｶｷｺﾐ ﾃﾞｰﾀｶﾞ ｵｵｽｷﾞﾏｽ";
constexpr char kPrepare[] = "書き込み準備に失敗しました。";
constexpr char kPrepareSpoken[] = "ｶｷｺﾐ ｼﾞｭﾝﾋﾞﾆ ｼｯﾊﾟｲｼﾏｼﾀ";
constexpr char kOpenFailed[] = "シリアルポート作業ファイルのオープンに失敗しました";
constexpr char kOpenFailedSpoken[] = "ｼﾘｱﾙ ﾎﾟｰﾄ ｻｷﾞｮｰ ﾌｧｲﾙﾉ ｵｰﾌﾟﾝﾆ ｼｯﾊﾟｲ ｼﾏｼﾀ";
constexpr char kEmptyFile[] = "シリアル出力データがありません";
constexpr char kEmptyFileSpoken[] = "ｼﾘｱﾙ ｼｭﾂﾘｮｸ ﾃﾞｰﾀｶﾞ ｱﾘﾏｾﾝ";

constexpr char kConfirmText[] = "転送を開始します。\n";
constexpr char kConfirmTail[] = "準備ができたらエンターキーを押してください。エスケープで中止";
constexpr char kReadSpoken[] = "ﾃﾝｿｰｦ ｶｲｼｼﾏｽ｡  ｼﾞｭﾝﾋﾞｶﾞ ﾃﾞｷﾀﾗ ｴﾝﾀｰ ｷｰｦ ｵｼﾃ ｸﾀﾞｻｲ｡  ｴｽｹｰﾌﾟﾃﾞ ﾁｭｰｼ";
constexpr char kWriteSpokenHead[] = "ﾃﾝｿｰｦ ｶｲｼｼﾏｽ  ";
constexpr char kWriteSpokenTail[] = "ｼﾞｭﾝﾋﾞｶﾞ ﾃﾞｷﾀﾗ ｴﾝﾀｰ ｷｰｦ ｵｼﾃ ｸﾀﾞｻｲ ｴｽｹｰﾌﾟﾃﾞ ﾁｭｰｼ";

constexpr char kDone[] = "ﾃﾝｿｰ ｼｭｰﾘｮｰ";
constexpr char kStopped[] = "ﾃﾝｿｰ ﾁｭｰｼ";

// What both dialogs are started with.
template <typename Request>
void FillRequest(Request& request, const std::string& path, const TransferSettings& settings,
                 const DisplayShare& share) {
    request.path = path;
    request.port = static_cast<unsigned>(settings.port);
    request.speed = settings.speedIndex;
    request.frames = settings.formatId == kFormatNoteTaker;
    request.ascii = settings.formatId == kFormatAsciiBraille;
    request.shared = share.shared;
    request.syncMode = settings.noteTakerMode;
}

void Remove(const std::string& path) {
    if (!path.empty()) ::unlink(path.c_str());
}

}  // namespace

std::string TransferExtension(int formatId) {
    switch (formatId) {
        case 7:
            return "NB";
        case 8:
            return "TXN";
        case 9:
            return "KAN";
        case 10:
            return "BLT";
        case 11:
            return "BLF";
        case kFormatNoteTaker:
            return "BMT";
        case kFormatAsciiBraille:
            return "TXN";
        default:
            return "";
    }
}

bool DisplayIsNoteTaker(int model) { return model == 12 || model == 14 || model == 20; }

DisplayShare DecideDisplayShare(bool driverFound, int model, int displayPort, int transferPort,
                                int formatId) {
    DisplayShare share;
    share.shared = driverFound && model != 0 && displayPort != 0 && displayPort == transferPort;
    share.skipPrompts = share.shared && formatId == kFormatNoteTaker && DisplayIsNoteTaker(model);
    return share;
}

void ReceiveRequest::Apply(CBmReceiveRun& run) const {
    run.m_strPath = path;
    run.m_nPort = port;
    run.m_nSpeed = speed;
    run.m_bFrames = frames;
    run.m_bAscii = ascii;
    run.m_bSharedPort = shared;
    run.m_nSyncMode = syncMode;
    run.m_bXonXoff = xonXoff;
}

void SendRequest::Apply(CBmSendRun& run) const {
    run.m_strPath = path;
    run.m_nPort = port;
    run.m_nSpeed = speed;
    run.m_nHandshake = handshake;
    run.m_bFrames = frames;
    run.m_bAscii = ascii;
    run.m_bSharedPort = shared;
    run.m_nSyncMode = syncMode;
    run.m_Waits = waits;
    run.m_bRunning = 1;
}

// ---- The title ---------------------------------------------------------------------

std::string ReadNoteTakerTitle(const std::string& path) {
    WorkFile file;
    if (!file.OpenRead(path)) return {};
    std::optional<std::string> header = file.Read(bm::kHeaderSize);
    if (!header || header->size() < bm::kHeaderSize) return {};
    return bm::ReadHeaderFields(*header).title;
}

std::string TitleEditText(const std::string& deviceTitle, bool asKana,
                          TenjiTextConverter& converter) {
    const std::string cells = TitleCells(deviceTitle);
    if (!asKana) return cells;
    std::string kana;
    converter.BeginCellToKana(false);
    for (char c : cells) kana += converter.CellToKana(static_cast<BYTE>(c));
    // A blank ends the reading; it adds nothing to the title itself.
    kana += converter.CellToKana(kBlankCell);
    converter.EndCellToKana();
    while (!kana.empty() && kana.back() == ' ') kana.pop_back();
    return kana;
}

std::string TitleDeviceBytes(const std::string& edited, TenjiTextConverter& converter) {
    std::string cells;
    if (!edited.empty() && !converter.KanaToBraille(edited, &cells)) cells.clear();
    std::string out;
    for (char c : cells) {
        if (out.size() == bm::kTitleCells) break;
        const BYTE b = static_cast<BYTE>(c);
        if (b == 0) break;
        // The converter writes a blank as 'A'.
        out.push_back(static_cast<char>(b == 'A' ? kDeviceBlank : CodeToDeviceCell(b)));
    }
    out.resize(bm::kTitleCells, '\0');
    return out;
}

bool EditTransferHeader(ExternalTransferHost& host, const std::string& path,
                        const std::string& deviceTitle, std::string* message, std::string* spoken) {
    auto fail = [&](const char* text, const char* said) {
        *message = text;
        *spoken = said;
        return false;
    };
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return fail(kOpenFailed, kOpenFailedSpoken);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_size == 0) return fail(kEmptyFile, kEmptyFileSpoken);
    std::string header(bm::kHeaderSize, '\0');
    if (::pread(fd, header.data(), header.size(), 0) != static_cast<ssize_t>(header.size()))
        return fail("ヘッダ情報の取得に失敗しました", "ﾍｯﾀﾞ ｼﾞｮｰﾎｰﾉ ｼｭﾄｸﾆ ｼｯﾊﾟｲ ｼﾏｼﾀ");
    std::string text = TitleEditText(deviceTitle, host.TitleAsKana(), host.Converter());
    if (!host.EditTitle(&text))
        return fail("シリアルポートの転送を中止しました。", "ｼﾘｱﾙ ﾎﾟｰﾄﾉ ﾃﾝｿｰｦ ﾁｭｰｼ ｼﾏｼﾀ");
    header.replace(bm::kTitleAt, bm::kTitleCells, TitleDeviceBytes(text, host.Converter()));
    if (::pwrite(fd, header.data(), header.size(), 0) != static_cast<ssize_t>(header.size())) {
        host.SetTransferFlag(false);
        return fail("ヘッダ情報の設定に失敗しました", "ﾍｯﾀﾞ ｼﾞｮｰﾎｰﾉ ｾｯﾃｲﾆ ｼｯﾊﾟｲ ｼﾏｼﾀ");
    }
    return true;
}

// ---- The commands ------------------------------------------------------------------

bool AsciiWorkFileFits(long long size) {
    return size > 0 && static_cast<unsigned long long>(size) <= kMaxPacketBytes;
}

std::string ExternalWriteRangePrompt(int page, int line) {
    char text[128];
    std::snprintf(text, sizeof text, "外部書き込み範囲どこまで？\n開始位置:%u頁%u行",
                  static_cast<unsigned>(page), static_cast<unsigned>(line));
    return text;
}

void CExternalTransfer::ErrorBox(const char* text, const char* spoken) {
    TransferBox box;
    box.text = text;
    box.caption = "エラー";
    if (m_Host.DialogVoices()) box.spoken = spoken;
    box.display = std::string("ｴﾗｰ  ") + spoken;
    m_Host.Notice(box, true);
}

DisplayShare CExternalTransfer::Share(const TransferSettings& settings) {
    int model = 0, port = 0;
    const bool found = m_Host.QueryDisplay(&model, &port);
    return DecideDisplayShare(found, model, port, settings.port, settings.formatId);
}

bool CExternalTransfer::ConfirmStart(const DisplayShare& share, const std::string& note,
                                     const std::string& spokenNote) {
    if (share.skipPrompts) return true;
    const bool write = m_Writing;
    TransferBox box;
    box.text = std::string(kConfirmText) + note + kConfirmTail;
    box.caption = "転送準備確認";
    const std::string said =
        write ? kWriteSpokenHead + spokenNote + kWriteSpokenTail : std::string(kReadSpoken);
    if (m_Host.DialogVoices()) box.spoken = said;
    box.display = said;
    return m_Host.Confirm(box);
}

void CExternalTransfer::SwitchBack(const DisplayShare& share) {
    if (!share.shared) return;
    if (!share.skipPrompts) {
        TransferBox box;
        box.text = "点字ディスプレイに切り替えてエンターキーを押して下さい。";
        box.caption = "確認";
        if (m_Host.DialogVoices()) box.spoken = "ﾃﾝｼﾞ ﾃﾞｨｽﾌﾟﾚｲﾆ ｷﾘｶｴﾃ､ ｴﾝﾀｰ ｷｰｵ ｵｼﾃ ｸﾀﾞｻｲ";
        m_Host.Notice(box, false);
    }
    m_Host.SuspendDisplay(false);
}

int CExternalTransfer::ExternalRead(TransferSettings& settings) {
    m_Writing = false;
    TransferSettings edited = settings;
    if (!m_Host.EditSettings(edited, 0)) return 0;
    settings = edited;
    const std::string path = CreateTransferWorkFile(TransferExtension(settings.formatId));
    m_LastWorkFile = path;
    m_Host.SetTransferFlag(true);
    const DisplayShare share = Share(settings);
    int result = kTransferCancel;
    if (!path.empty() && ConfirmStart(share, "", "")) {
        m_Host.StopSpeech();
        m_Host.Speak("ｼﾞｭｼﾝﾁｭｰ");
        ReceiveRequest request;
        FillRequest(request, path, settings, share);
        request.xonXoff = settings.handshake;
        if (share.shared) m_Host.SuspendDisplay(true);
        result = m_Host.RunReceive(request);
        SwitchBack(share);
    }
    m_Host.StopSpeech();
    if (result == kTransferOk) {
        m_Host.Speak(kDone);
        m_Host.OpenReceived(path);
    } else {
        m_Host.Speak(kStopped);
    }
    Remove(path);
    m_Host.SetTransferFlag(false);
    m_Host.FocusMainWindow();
    return result;
}

bool CExternalTransfer::PrepareWrite(CTenjiBuffer& doc, TenjiRange* range,
                                     const TransferSettings& settings, const std::string& path,
                                     std::string* note, std::string* spokenNote) {
    const int format = settings.formatId;
    if (format == 10 || format == 11) {
        const int blocks = doc.GetRangeBlockCount(*range);
        if (blocks < 0) {
            ErrorBox(kTooMuch, kTooMuchSpoken);
            return false;
        }
        if (blocks == 0) {
            ErrorBox(kNoData, kNoDataSpoken);
            return false;
        }
        char text[96];
        std::snprintf(text, sizeof text, "%dページ確保してください。\n", blocks);
        *note = text;
        std::snprintf(text, sizeof text, "%dﾍﾟｰｼﾞ ｶｸﾎｼﾃ ｸﾀﾞｻｲ  ", blocks);
        *spokenNote = text;
    } else if (doc.HasLines() && range->startBefore) {
        const LineNode* first = range->startBefore->next;
        const LineNode* last = doc.m_Lines.LineEnd()->prev;
        if (!first->IsData() || (first == last && LineLength(RecordOf(first)) == 0)) {
            ErrorBox(kNoData, kNoDataSpoken);
            return false;
        }
    }
    std::string title;
    if (doc.m_nFormatID == kFormatNoteTaker && !doc.m_Path.empty())
        title = ReadNoteTakerTitle(doc.m_Path);
    if (path.empty()) {
        ErrorBox(kPrepare, kPrepareSpoken);
        return false;
    }
    // Writing a copy leaves the document as it was: its own file and format,
    // and its changes still unsaved.
    const std::string ownPath = doc.m_Path;
    const int ownFormat = doc.m_nFormatID;
    const int ownModified = doc.m_nModified;
    const int ownUntitled = doc.m_nUntitled;
    const int saved = doc.SaveFile(path, range, -1);
    doc.m_Path = ownPath;
    doc.m_nFormatID = ownFormat;
    doc.m_nModified = ownModified;
    doc.m_nUntitled = ownUntitled;
    if (!saved) {
        ErrorBox(kPrepare, kPrepareSpoken);
        return false;
    }
    if (format == kFormatNoteTaker) {
        std::string message, spoken;
        if (!EditTransferHeader(m_Host, path, title, &message, &spoken)) {
            ErrorBox(message.c_str(), spoken.c_str());
            return false;
        }
    } else if (format == kFormatAsciiBraille) {
        WorkFile file;
        if (!file.OpenRead(path)) {
            ErrorBox(kOpenFailed, kOpenFailedSpoken);
            return false;
        }
        const long long size = file.Size();
        if (size <= 0) {
            ErrorBox(kEmptyFile, kEmptyFileSpoken);
            return false;
        }
        if (!AsciiWorkFileFits(size)) {
            ErrorBox(kTooMuch, kTooMuchSpoken);
            return false;
        }
    }
    return true;
}

int CExternalTransfer::ExternalWrite(CTenjiBuffer& doc, TenjiRange* range,
                                     TransferSettings& settings, bool rangeOperation) {
    if (!range) return 0;
    m_Writing = true;
    TransferSettings edited = settings;
    if (!m_Host.EditSettings(edited, 1)) return 0;
    settings = edited;
    m_Host.SetNestedDialog(true);
    if (rangeOperation && (settings.formatId == 7 || settings.formatId == kFormatNoteTaker)) {
        RangeState().unit = kRangePages;
        doc.SetRangeEnd();
    }
    const std::string path = CreateTransferWorkFile(TransferExtension(settings.formatId));
    m_LastWorkFile = path;
    std::string note, spokenNote;
    if (!PrepareWrite(doc, range, settings, path, &note, &spokenNote)) {
        Remove(path);
        m_Host.SetNestedDialog(false);
        return kTransferCancel;
    }
    m_Host.SetTransferFlag(true);
    const DisplayShare share = Share(settings);
    int result = kTransferCancel;
    if (ConfirmStart(share, note, spokenNote)) {
        m_Host.StopSpeech();
        m_Host.Speak("ﾃﾝｿｰﾁｭｰ");
        SendRequest request;
        FillRequest(request, path, settings, share);
        request.handshake = settings.handshake;
        request.waits = settings.waits;
        if (share.shared) m_Host.SuspendDisplay(true);
        result = m_Host.RunSend(request);
        SwitchBack(share);
    }
    Remove(path);
    m_Host.StopSpeech();
    m_Host.Speak(result == kTransferOk ? kDone : kStopped);
    m_Host.SetNestedDialog(false);
    m_Host.SetTransferFlag(false);
    m_Host.FocusMainWindow();
    return result;
}
