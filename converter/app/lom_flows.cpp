// The four conversion flows of the main dialog's OK: clipboard to clipboard,
// clipboard to a file, registered files to the clipboard and to files.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "converter/app/lom_app.h"
#include "converter/app/lom_voice.h"
#include "converter/app/small_dlgs.h"
#include "converter/engine.h"
#include "converter/lom_formats.h"
#include "converter/lom_services.h"
#include "converter/work_files.h"
#include "platform/controls/dialog.h"
#include "platform/core/files.h"

namespace lom {

namespace {

// Carries out the conversions that OnOK starts. ConvertFromFiles and ConvertFromClipboard choose a
// flow by the destination's location; the flow checks its input, gets the conditions through
// AskConditions where a conversion is needed, and hands paths to RunConversion. The engine works
// from file to file, so clipboard text passes through work files on its way in and out. A flow
// returns 1 when it is done or the user cancelled, with m_bHold set in the latter case, and 0 on
// failure, normally with the reason in error. OnOK calls DeleteWorkFiles after each flow, which is
// why some early returns leave their work file behind.
constexpr char kWorkBase[] = "LOM$C";

std::string Ext(int index) { return std::string(DefaultExtension(index)); }

// The error code overload keeps a failed removal from throwing, and the result is ignored: a work
// file that is already gone is no problem.
void Remove(const std::string& path) {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove(NativePath(path), ec);
}

bool IsDirectory(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(NativePath(path), ec);
}

// Joins the messages of several files with line breaks, so one box can show them all; the first
// message gets no leading break.
void Append(std::string& error, const std::string& message) {
    if (!error.empty()) error += "\n";
    error += message;
}

// Copies `from` whole into `to` (created or truncated), in blocks.
bool CopyWhole(const std::string& from, const std::string& to) {
    std::error_code ec;
    return std::filesystem::copy_file(NativePath(from), NativePath(to),
                                      std::filesystem::copy_options::overwrite_existing, ec);
}

}  // namespace

// Returns 1 to go on, 0 on an error described in error, and -1 when the user cancelled. Callers
// map -1 to their own result 1, because OnOK would show an error box for 0.
int CLomDlg::AskConditions(int count, ConversionConditions* record, std::string& error) {
    *record = ConversionConditions{};
    LoadConditions(m_iInFormat, m_iOutFormat, record);
    // Leaving the condition dialogs has to be confirmed. If the user declines, they open again
    // with the record as it stands.
    while (!SelectConditions(count, m_iInFormat, m_iOutFormat, record, *m_pConditions)) {
        if (Box("変換処理をキャンセルしてよろしいですか？", "確認",
                MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
            m_bHold = 1;
            return -1;
        }
    }
    if (record->result != 0) {
        char text[64];
        // Only the low byte is shown, as two hex digits: a result of 26 gives 1A, and 261 gives
        // 05.
        std::snprintf(text, sizeof text, "変換エラー エラーコード:%02X",
                      static_cast<unsigned>(record->result) & 0xFF);
        error = text;
        return 0;
    }
    // The conditions are stored per pair of formats, and only when keep is 0, so that
    // LoadConditions can offer them for the same pair next time.
    if (record->keep == 0) StoreConditions(m_iInFormat, m_iOutFormat, record);
    return 1;
}

int CLomDlg::ConvertFromFiles(std::string& error) {
    if (m_InFileList.empty()) {
        error = "変換元ファイルが指定されていません。";
        return 0;
    }
    if (m_iOutFormat == 14) {
        // With no text in error, OnOK shows its general conversion error.
        error.clear();
        return 0;
    }
    if (m_iOutFormatAttr == 0) return ConvertFileToFile(error);
    if (m_iOutFormatAttr == 1) return ConvertFileToClipboard(error);
    return 0;
}

int CLomDlg::ConvertFromClipboard(std::string& error) {
    if (m_iOutFormat == 14) {
        error.clear();
        return 0;
    }
    if (m_iOutFormatAttr == 0) return ConvertClipboardToFile(error);
    if (m_iOutFormatAttr == 1) return CnvClipBoardToClipBoard(error);
    return 0;
}

int CLomDlg::CnvClipBoardToClipBoard(std::string& error) {
    Trace("CnvClipBoardToClipBoard\n");
    if (m_iInFormat == m_iOutFormat) {
        error = "変換元ファイル形式と同じ変換先ファイル形式が指定されています。";
        return 0;
    }
    std::string source;
    if (!MakeWorkFileName(kWorkBase, &source, Ext(m_iInFormat).c_str())) {
        error = "クリップボード取り込み作業ファイルの作成に失敗しました";
        return 0;
    }
    // Kana text has a reader of its own. The clipboard is read before any condition dialog opens,
    // so what the user copies meanwhile does not change the source.
    const int taken = m_iInFormat == kIndexKanaText ? GetClipboardDataToFile2(m_hWnd, source, error)
                                                    : GetClipboardDataToFile(m_hWnd, source, error);
    if (!taken) return 0;
    std::string dest;
    if (!MakeWorkFileName(kWorkBase, &dest, Ext(m_iOutFormat).c_str())) {
        Remove(source);
        error = "クリップボード出力作業ファイルの作成に失敗しました";
        return 0;
    }
    ConversionConditions record;
    const int asked = AskConditions(1, &record, error);
    if (asked <= 0) {
        Remove(source);
        Remove(dest);
        return asked < 0 ? 1 : 0;
    }
    error.clear();
    Trace("CnvClipBoardToClipBoard\n");
    Trace("m_iInFormat  " + std::to_string(m_iInFormat) + "\n");
    Trace("szInFilePath  " + source + "\n");
    Trace("m_iOutFormat  " + std::to_string(m_iOutFormat) + "\n");
    Trace("szOutFilePath  " + dest + "\n");
    std::string message;
    int result =
        RunConversion(m_Host, m_iInFormat, source, m_iOutFormat, dest, &record, message, 0);
    Remove(source);
    if (result) {
        // The clipboard is replaced only after the conversion succeeded, so a failed one leaves
        // its old content. If this step fails, the whole flow counts as failed.
        if (!PutClipboardFromFile(m_hWnd, dest, message)) {
            error = message;
            result = 0;
        }
    } else {
        error = message;
    }
    Remove(dest);
    return result;
}

int CLomDlg::ConvertClipboardToFile(std::string& error) {
    if (m_strOutFilePath.empty()) {
        error = "変換先ファイル名が設定されていません";
        return 0;
    }
    std::string work;
    if (!MakeWorkFileName(kWorkBase, &work, Ext(m_iInFormat).c_str())) {
        error = "クリップボード作業ファイルの作成に失敗しました";
        return 0;
    }
    if (!GetClipboardDataToFile(m_hWnd, work, error)) return 0;
    // Equal formats are allowed in this flow, unlike clipboard to clipboard: the text is simply
    // saved, and no conditions are asked for.
    if (m_iInFormat == m_iOutFormat) {
        // The clipboard's text is stored as it is, written beside the
        // destination and renamed over it once complete: the old file stays
        // until the new one is in its place, on whatever disk it lies.
        const std::optional<std::string> text = plat::ReadFile(NativePath(work));
        Remove(work);
        if (!text || !plat::ReplaceFileWith(NativePath(m_strOutFilePath), *text)) {
            error = "変換先ファイル\n" + m_strOutFilePath + "\nに書き込めませんでした。";
            return 0;
        }
        return 1;
    }
    ConversionConditions record;
    const int asked = AskConditions(1, &record, error);
    if (asked <= 0) {
        Remove(work);
        return asked < 0 ? 1 : 0;
    }
    error.clear();
    std::string message;
    const int result = RunConversion(m_Host, m_iInFormat, work, m_iOutFormat, m_strOutFilePath,
                                     &record, message, 0);
    if (!result) error = message;
    Remove(work);
    return result;
}

int CLomDlg::ConvertFileToClipboard(std::string& error) {
    ConversionConditions record;
    // Equal formats normally need no conversion and the files are just joined. Formatted NABCC is
    // the exception and goes through the engine even to its own format.
    const bool convert = m_iInFormat != m_iOutFormat || m_iInFormat == kIndexFormattedNabcc;
    if (convert) {
        const int asked = AskConditions(1, &record, error);
        if (asked <= 0) return asked < 0 ? 1 : 0;
    }
    error.clear();
    record.result = 0;
    std::list<CnvFileData> taken;
    while (!m_InFileList.empty()) {
        CnvFileData d = std::move(m_InFileList.front());
        m_InFileList.pop_front();
        // Without conversion only the first file needs a work copy, because the others are
        // appended to it. Appending to the registered file itself would change the user's source.
        if (convert || taken.empty()) {
            std::string work;
            if (!MakeWorkFileName(kWorkBase, &work, Ext(m_iOutFormat).c_str())) {
                error = "クリップボード出力作業ファイルの作成に失敗しました";
                return 0;
            }
            d.strOutFilePath = work;
            if (convert) {
                std::string message;
                if (!RunConversion(m_Host, m_iInFormat, d.strInFilePath, m_iOutFormat, work,
                                   &record, message, 0)) {
                    Append(error, message);
                    return 0;
                }
            } else if (!CopyWhole(d.strInFilePath, work)) {
                error = "クリップボード出力作業ファイルの生成に失敗しました";
                return 0;
            }
        } else {
            // Later files are only read, so their own path serves as the output path.
            d.strOutFilePath = d.strInFilePath;
        }
        taken.push_back(std::move(d));
    }
    if (taken.empty()) {
        error = "クリップボード出力データが存在しません";
        return 0;
    }
    // The reference stays valid because taken is not changed from here on.
    const std::string& first = taken.front().strOutFilePath;
    if (taken.size() > 1) {
        // The first output collects the rest. With sources a, b and c, the work file of a receives
        // b and then c, in the order they were registered, and that one file goes to the
        // clipboard.
        const int out = ::open(NativePath(first).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (out < 0) {
            error = "クリップボード作業データのオープンに失敗しました";
            return 0;
        }
        for (auto it = std::next(taken.begin()); it != taken.end(); ++it) {
            const int in = ::open(NativePath(it->strOutFilePath).c_str(), O_RDONLY | O_CLOEXEC);
            if (in < 0) {
                error = "クリップボード作業ファイルのオープンに失敗しました";
                ::close(out);
                return 0;
            }
            char block[4096];
            for (;;) {
                const ssize_t n = ::read(in, block, sizeof block);
                if (n == 0) break;
                if (n < 0) {
                    error = "クリップボード作業ファイルの読み込みに失敗しました";
                    ::close(in);
                    ::close(out);
                    return 0;
                }
                // A short write counts as a failure too, since the rest of the block would be
                // missing from the joined text.
                if (::write(out, block, static_cast<std::size_t>(n)) != n) {
                    error = "クリップボード作業ファイルの書き込みに失敗しました";
                    ::close(in);
                    ::close(out);
                    return 0;
                }
            }
            ::close(in);
        }
        ::close(out);
    }
    std::string message;
    const int result = PutClipboardFromFile(m_hWnd, first, message);
    if (!result) error = message;
    return result;
}

int CLomDlg::ConvertFileToFile(std::string& error) {
    if (m_iInFormat == m_iOutFormat) {
        error = "変換元ファイル形式と同じ変換先ファイル形式が指定されています。";
        return 0;
    }
    if (m_InFileList.size() > 1) {
        if (m_iInFormat == kIndexFormattedNabcc) {
            error = "書式NABCCファイルは複数指定できません";
            return 0;
        }
        // Remembers the overwrite answer for the files that follow: kAsk asks for each existing
        // destination, kAll overwrites without asking, and kNone skips without asking.
        enum { kAsk, kAll, kNone } state = kAsk;
        for (CnvFileData& d : m_InFileList) {
            const std::string& src = d.strInFilePath;
            const std::size_t slash = src.find_last_of('/');
            const std::string folder =
                slash == std::string::npos ? std::string() : src.substr(0, slash);
            std::string name = slash == std::string::npos ? src : src.substr(slash + 1);
            const std::size_t dot = name.find_last_of('.');
            if (dot != std::string::npos) name.resize(dot);
            // The destination lies beside its source and only the last extension changes:
            // /a/b.c.txt with the extension brl becomes /a/b.c.brl. Format 14 was turned away in
            // ConvertFromFiles, so it is not used as an index here.
            std::string dest = (folder.empty() ? std::string() : folder + "/") + name + "." +
                               m_App.m_aExtension[static_cast<std::size_t>(m_iOutFormat)];
            d.iSkip = 0;
            // A folder of that name cannot be overwritten, so the file is skipped without a
            // question.
            if (IsDirectory(dest)) {
                d.iSkip = 1;
                dest.clear();
            } else if (IsFileExist(dest)) {
                if (state == kNone) d.iSkip = 1;
                while (state == kAsk) {
                    COvrWriteDlg ask(this);
                    ask.m_strMessage =
                        "ファイル\n" + dest + "\nは存在します。上書きしてよろしいですか？";
                    if (ask.DoModal() != IDOK) {
                        // Closing the question has to be confirmed. If the user declines, the same
                        // file is asked about again; otherwise nothing has been converted yet and
                        // the run ends as cancelled.
                        if (Box("変換処理を本当にキャンセルしてよろしいですか？", "確認",
                                MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
                            m_bHold = 1;
                            return 1;
                        }
                        continue;
                    }
                    // Answers 1 and 3 skip this file, and 3 also skips later files that exist.
                    // Answer 2 overwrites this one and the later ones; another answer overwrites
                    // just this one.
                    if (ask.m_nResult == 1 || ask.m_nResult == 3) d.iSkip = 1;
                    if (ask.m_nResult == 2) state = kAll;
                    if (ask.m_nResult == 3) state = kNone;
                    break;
                }
            }
            d.strOutFilePath = dest;
        }
    } else {
        if (m_strOutFilePath.empty()) {
            error = "変換先ファイル名が設定されていません";
            return 0;
        }
        if (m_InFileList.empty()) {
            error = "変換先ファイル名が設定できませんでした";
            return 0;
        }
        m_InFileList.front().strOutFilePath = m_strOutFilePath;
    }
    std::list<CnvFileData> work;
    for (CnvFileData& d : m_InFileList) {
        // Skipped files are dropped for good: they are in neither list when m_InFileList is
        // cleared below.
        if (d.iSkip == 0 && !d.strOutFilePath.empty()) work.push_back(std::move(d));
    }
    m_InFileList.clear();
    if (work.empty()) {
        Box("変換対象がありません。処理を中止します。", "警告", MB_OK | MB_ICONWARNING);
        m_bHold = 1;
        return 1;
    }
    ConversionConditions record;
    const int asked = AskConditions(static_cast<int>(work.size()), &record, error);
    if (asked <= 0) {
        // The files stay registered for another try.
        m_InFileList = std::move(work);
        return asked < 0 ? 1 : 0;
    }
    error.clear();
    record.result = 0;
    const int several = work.size() > 1 ? 1 : 0;
    int result = 1;
    while (!work.empty()) {
        CnvFileData d = std::move(work.front());
        work.pop_front();
        // Once a conversion leaves a nonzero result in the record, the remaining files are not
        // tried but registered again. A failure that leaves it at 0 lets the next file run.
        if (record.result != 0) {
            m_InFileList.push_back(std::move(d));
            continue;
        }
        std::string message;
        if (!RunConversion(m_Host, m_iInFormat, d.strInFilePath, m_iOutFormat, d.strOutFilePath,
                           &record, message, several)) {
            // After a partly failed run only the failed and untried files stay registered, so
            // another OK does not repeat those that succeeded.
            m_InFileList.push_back(std::move(d));
            result = 0;
            Append(error, message);
        }
    }
    return result;
}

}  // namespace lom
