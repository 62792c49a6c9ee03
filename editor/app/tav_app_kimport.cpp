// Reading a Shift-JIS kanji-kana text file into braille: each line is read
// into kana by the kanji-to-kana library, turned into braille lines by the
// kana-to-braille library, and parked in a work file; only a whole, unaborted
// run changes the document.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/app/kanji_import.h"
#include "editor/app/tav_app.h"
#include "editor/doc/editor_modes.h"
#include "editor/doc/tenji_buffer.h"
#include "editor/doc/win_fensil_dll.h"
#include "editor/doc/win_ravkel_dll.h"
#include "libs/fensil/braille_settings.h"
#include "platform/core/files.h"
#include "platform/core/sjis.h"
#include "platform/win/constants.h"
#include "platform/win/message.h"

const char* const kImportBreakStrings[27] = {
    "・", "、", "。", "，", "．", ",", "･", "､", ".", "｡", "）", "」", "』", "】",
    "”", "〟", "〕", "】", "》", "〉", ")", "]", "}", "\"", "'", ">", "｣"};

namespace {

constexpr int kLineBuffer = 1024;
constexpr int kCutAt = 1022;
constexpr std::size_t kKanaChars = 4096;  // with the appended line end and the 0
constexpr int kBeepEvery = 500;

enum class LineEnd { None, Feed, Cut, FormFeed, FormFeedFeed, EndOfFile };

CImportUi g_defaultUi;

// The text file, read byte by byte with a CR LF pair read as one line feed.
class TextReader {
public:
    explicit TextReader(std::FILE* f) : f_(f) {}
    int Get() {
        int c = std::fgetc(f_);
        if (c == '\r') {
            int d = std::fgetc(f_);
            if (d == '\n') return '\n';
            if (d != EOF) std::ungetc(d, f_);
        }
        return c;
    }
    long Tell() { return std::ftell(f_); }
    void Seek(long pos) { std::fseek(f_, pos, SEEK_SET); }
    void Back() { std::fseek(f_, -1, SEEK_CUR); }

private:
    std::FILE* f_;
};

// Where an over-long line is cut: just behind the last break string, the
// latest one winning and the earlier table entry on a tie; 0 when none. Only
// character starts are looked at: the bytes of "〟" (87 81) also stand across
// ョ and ー, and a cut there would split both.
int CutPosition(const std::string& line) {
    int best = 0, bestLen = 0;
    for (std::size_t i = 0; i < line.size();) {
        if (i > 0) {
            for (const char* s : kImportBreakStrings) {
                const std::size_t len = std::strlen(s);
                if (line.compare(i, len, s) == 0) {
                    best = static_cast<int>(i);
                    bestLen = static_cast<int>(len);
                    break;
                }
            }
        }
        i += CTavApp::IsLeadByte(static_cast<BYTE>(line[i])) && i + 1 < line.size() ? 2 : 1;
    }
    return best > 0 ? best + bestLen : 0;
}

// The line for the libraries, each character that has no Unicode form (an
// invalid byte pair, a byte no character starts with) shown as "〓" and
// counted, so that one bad character does not cost the whole file.
std::u16string LineToUtf16(const std::string& line, int* replaced) {
    if (auto whole = plat::Cp932ToUtf16(line)) return *whole;
    std::u16string out;
    const std::string_view text(line);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = CTavApp::IsLeadByte(static_cast<BYTE>(text[i])) && i + 1 < text.size() ? 2 : 1;
        if (auto one = plat::Cp932ToUtf16(text.substr(i, n))) {
            out += *one;
        } else {
            out += u'〓';
            ++*replaced;
        }
        i += n;
    }
    return out;
}

}  // namespace

// Reads one line; `eof` is set when the file ended. Dispatches one pending
// message before each byte and stops when the import was aborted.
static LineEnd ReadLine(CTavApp& app, CImportUi& ui, TextReader& in, std::string& line, bool& eof) {
    line.clear();
    const long start = in.Tell();
    for (;;) {
        MSG msg{};
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE) && !ui.PreTranslate(&msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        if (!app.m_bImportRunning) return LineEnd::None;
        const int c = in.Get();
        if (c == EOF) {
            eof = true;
            return line.empty() ? LineEnd::None : LineEnd::EndOfFile;
        }
        if (CTavApp::IsLeadByte(static_cast<BYTE>(c))) {
            const int t = in.Get();
            if (t == EOF) {  // a lone lead byte at the end is dropped
                eof = true;
                return line.empty() ? LineEnd::None : LineEnd::EndOfFile;
            }
            line += static_cast<char>(c);
            line += static_cast<char>(t);
        } else if (c == '\n') {
            return LineEnd::Feed;
        } else if (c == '\f') {
            const int d = in.Get();
            if (d == '\n') return LineEnd::FormFeedFeed;
            if (d == EOF) {
                eof = true;
            } else {
                in.Back();
            }
            return LineEnd::FormFeed;
        } else {
            line += static_cast<char>(c);
        }
        if (static_cast<int>(line.size()) >= kCutAt) {
            const int cut = CutPosition(line);
            if (cut > 0) {
                line.resize(cut);
                in.Seek(start + cut);
            }
            return LineEnd::Cut;
        }
    }
}

namespace {

// Everything an import holds while it runs; the destructor releases it
// whichever way the import ends.
struct ImportRun {
    std::FILE* text = nullptr;
    int work = -1;
    std::string workPath;
    ~ImportRun() {
        if (text) std::fclose(text);
        if (work >= 0) close(work);
        if (!workPath.empty()) unlink(workPath.c_str());
    }
};

}  // namespace

static void ReportFensilError(CTavApp& app, CImportUi& ui, CWinFensilDll& fensil) {
    const int code = fensil.GetLastError();
    std::string detail;
    const int n = fensil.GetErrorMessage(code, nullptr, 0);
    if (n > 0) {
        std::vector<char> buf(static_cast<std::size_t>(n) + 1, 0);
        if (fensil.GetErrorMessage(code, buf.data(), static_cast<unsigned>(n))) detail = buf.data();
    }
    char text[1200];
    std::snprintf(text, sizeof text, "エラーコード:%d%s%s", code, detail.empty() ? "" : "\n", detail.c_str());
    app.SetMessageBoxTextStr(text, text);
    ui.ShowErrorBox(text, "Fensil.DLLの読み込みエラー");
    app.ClearMessageBoxText();
}

// Says that characters of the file were replaced, once the file is in.
static void ReportReplaced(CTavApp& app, CImportUi& ui, int replaced) {
    if (replaced <= 0) return;
    char text[200], voice[200];
    std::snprintf(text, sizeof text, "読み込めない文字が%d文字あったため、〓に置き換えました。", replaced);
    std::snprintf(voice, sizeof voice, "ﾖﾐｺﾒﾅｲ ﾓｼﾞｶﾞ %dﾓｼﾞ ｱｯﾀﾀﾒ ｹﾞﾀﾆ ｵｷｶｴﾏｼﾀ", replaced);
    app.SetMessageBoxTextStr(voice, text);
    ui.ShowErrorBox(text, "警告");
    app.ClearMessageBoxText();
}

int CTavApp::LoadKanjiTextFile(const char* path, CTenjiBuffer* buffer) {
    if (!path || !buffer || !IsFileExist(path)) return 0;
    CImportUi& ui = m_pImportUi ? *m_pImportUi : g_defaultUi;
    ImportRun run;
    run.text = std::fopen(path, "rb");
    if (!run.text) return 0;

    BYTE raw[kBrailleSettingsSize] = {};
    ReadConvParam(0, 0, raw);
    BrailleSettings prepared = ReadBrailleSettings(raw);
    prepared.nInputForm = 0;
    if (static_cast<std::uint32_t>(prepared.nBrailleKind) >= 2) prepared.nBrailleKind = kKindKana;
    if (prepared.nBrailleKind != 0) {
        const std::int32_t kind = prepared.nBrailleKind;
        prepared = BrailleSettings{};
        prepared.nBrailleKind = kind;
    }

    auto ravkel = std::make_unique<CWinRavkelDll>();
    auto fensil = std::make_unique<CWinFensilDll>();
    if (ravkel->LoadAndInit() != 0) return 0;
    if (!fensil->LoadAndInit()) {
        ReportFensilError(*this, ui, *fensil);
        return 0;
    }

    // The work file lies in the user's private work folder and is still
    // created exclusively, so that no planted name (a link above all) is opened.
    char workName[kMaxPathOut];
    if (!MakeTempName("TAV$FENSIL", workName)) return 0;
    run.work = open(workName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (run.work < 0) return 0;
    run.workPath = workName;

    const int cols = fensil->GetMaxCol();
    const int rows = fensil->GetMaxLine();
    if (cols <= 0 || rows <= 0 || cols > (1 << 20) / rows) return 0;
    std::vector<char> braille(static_cast<std::size_t>(cols) * rows);

    // Import running, tool running and a dialog nested in a command: the
    // frame leaves display input alone and voices no shell dialog meanwhile.
    m_bImportRunning = 1;
    m_bDiskTool = 1;
    m_bNestDialog = 1;
    int beeps = 0, records = 0, replaced = 0;
    bool error = false;
    const bool popup = ui.CreateProgress();

    TextReader in(run.text);
    std::string line;
    bool eof = false;
    while (!eof) {
        const LineEnd end = ReadLine(*this, ui, in, line, eof);
        if (!m_bImportRunning || end == LineEnd::None) break;
        std::fill(braille.begin(), braille.end(), 0);
        const bool formFeed = end == LineEnd::FormFeed || end == LineEnd::FormFeedFeed;
        if (line.empty()) {
            braille[0] = formFeed ? '\x0C' : '\x0D';
            if (!plat::WriteAll(run.work, braille.data(), cols)) { error = true; break; }
            ++records;
            continue;
        }
        BrailleSettings settings = prepared;
        settings.nLineCells = buffer->CellsPerLine();
        const int method = ui.InputMethod();
        settings.nDisplayChars = IsFullKeyMethod(method) ? 2 : ui.InputChars();
        settings.nTabBlanks = 1;
        settings.nReserved80 = 1;

        const std::u16string text = LineToUtf16(line, &replaced);
        std::u16string kana;
        std::string first = line, second = line;
        if (settings.nBrailleKind != 0) {
            kana = text;
            first = "点字変換中...";
        } else {
            std::vector<std::uint8_t> cells(kRavkelOutputSize), positions(kRavkelOutputSize);
            RavkelParams params{};
            params.text = text.c_str();
            params.cells = cells.data();
            params.cellSources = positions.data();
            params.lineWidth = settings.nLineCells;
            params.mode = kRavkelReadingOnly;
            if (ravkel->KanjiToKana(&params) != 0 || !params.reading) { error = true; break; }
            kana = params.reading;
            second = plat::Utf16ToCp932(kana).value_or("");
            if (++beeps >= kBeepEvery) {
                PlayBeep(beep::kError, beep::kWaitEnd);
                beeps = 0;
            }
        }
        if (popup) ui.SetProgressTexts(first, second, true);
        // A reading longer than the kana buffer is cut short rather than overrunning it.
        if (kana.size() > kKanaChars - 3) kana.resize(kKanaChars - 3);
        if (end == LineEnd::Feed) kana += u'\n';
        if (formFeed) kana += u'\f';
        if (end == LineEnd::FormFeedFeed) kana += u'\n';

        // The library reads a whole kana buffer.
        kana.resize(kKanaChars, u'\0');
        int made = 0;
        if (fensil->KanaToBraille(kana.data(), &settings, kBrailleSettingsSize, &made) != 0) { error = true; break; }
        if (fensil->GetBrailleBuffer(braille.data(), static_cast<unsigned>(braille.size()), -2) != 0) {
            error = true;
            break;
        }
        if (made > rows) made = rows;  // never more than the buffer holds
        if (made > 0) {
            if (!plat::WriteAll(run.work, braille.data(), static_cast<std::size_t>(made) * cols)) {
                error = true;
                break;
            }
            records += made;
        }
    }

    std::fclose(run.text);
    run.text = nullptr;
    if (popup) ui.DestroyProgress();
    const bool aborted = !m_bImportRunning;
    m_bImportRunning = 0;
    if (aborted || error || records == 0) {
        m_bDiskTool = 0;
        m_bNestDialog = 0;
        if (aborted) ui.FocusMainWindow();
        return aborted ? 0 : 1;
    }

    // Insert the parked lines in front of the cursor line.
    lseek(run.work, 0, SEEK_SET);
    CLineList& list = buffer->m_Lines;
    LineNode* before = list.GetCursor() ? list.GetCursor()->prev : nullptr;
    if (before) {
        list.SetCursor(before);
        for (int r = 0; r < records; ++r) {
            std::fill(braille.begin(), braille.end(), 0);
            std::memset(&buffer->m_Line, 0, sizeof buffer->m_Line);
            if (read(run.work, braille.data(), cols) != cols) break;
            if (braille[0] == 0) continue;
            const int room = std::min<int>(cols, static_cast<int>(sizeof buffer->m_Line.text));
            for (int i = 0; i < room && braille[i] != 0; ++i) {
                buffer->m_Line.text[i] = static_cast<BYTE>(braille[i]);
                if (braille[i] == '\x0D' || braille[i] == '\x0C') break;
            }
            buffer->SyncPageBreakFlag();
            if (!list.InsertAfter(&buffer->m_Line)) break;
        }
        list.SetCursor(before->next);
        list.Read(&buffer->m_Line);
        int row = buffer->m_nLine;
        if (IsPageNumberLine(buffer->m_Line.flags)) {
            list.Next();
            row = 2;
        }
        buffer->m_nKeepPageLine = 1;
        buffer->m_nAfterInsert = 1;
        buffer->Reflow(row);
        buffer->m_nKeepPageLine = 0;
        buffer->m_nAfterInsert = 0;
        list.SetCursor(before->next);
        list.Read(&buffer->m_Line);
    }
    m_bDiskTool = 0;
    m_bNestDialog = 0;
    ReportReplaced(*this, ui, replaced);
    return 1;
}
