// The converted copy: a range of braille turned, paragraph by paragraph, into
// kana or kanji-kana text by the braille-to-kana library and put on the
// clipboard as Shift-JIS text.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor/app/main_frame.h"
#include "editor/app/tav_app.h"
#include "editor/app/tav_doc.h"
#include "editor/dialogs/text_conv_set_dlg.h"
#include "editor/doc/editor_modes.h"
#include "editor/doc/tenji_buffer.h"
#include "editor/doc/tenji_range.h"
#include "editor/doc/win_durvin_dll.h"
#include "editor/view/tav_view.h"
#include "platform/sys/clipboard.h"

using plat::CloseClipboard;
using plat::EmptyClipboard;
using plat::OpenClipboard;
using plat::SetClipboardData;

namespace {

// Turns a stretch of braille into clipboard text in two stages. OnClipCopy loads the settings for
// the current mode into m_ConvSettings, asks for the end position and starts a range on the
// buffer. DoClipCopy takes a range, gathers its cells paragraph by paragraph, has
// ConvertLineToText append each result to one string and hands that string to the clipboard.
// theApp.m_nTranceClipCopyMode picks the path in both stages: 1 stops at kana, anything else goes
// on to kanji. Both share m_ConvSettings, so it must be filled before the conversion starts.
constexpr int kRangeClipCopy = 19;
constexpr const char* kCaption = "漢字変換エラー";
// How much of the kana and the text the progress display shows.
constexpr std::size_t kProgressBytes = 32;

CMainFrame* MainFrame() { return dynamic_cast<CMainFrame*>(theApp.m_pMainWnd); }

// Page-number and fold lines carry no text of the document.
bool IsNumberOrFoldLine(const LineNode* node) {
    // The top three flag bits alone are compared, so the lower five may hold anything. A null or
    // non-data node gives false, which lets callers pass node->next unchecked.
    return node && node->IsData() && (node->flags & 0xE0) == kKindPageNumber;
}

// At most `limit` bytes of Shift-JIS text, never ending inside a two-byte
// character.
std::string WholeCharsPrefix(const std::string& text, std::size_t limit) {
    // Steps over whole characters and stops before one that would cross the limit. With a limit of
    // 32 and 31 single bytes before a two-byte character, i stops at 31 and the result has 31
    // bytes. A lead byte left alone at the end of the text is dropped too.
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t step = CTavApp::IsLeadByte(static_cast<BYTE>(text[i])) ? 2 : 1;
        if (i + step > limit || i + step > text.size()) break;
        i += step;
    }
    return text.substr(0, i);
}

// Holds back the bytes of the braille display while the conversion runs,
// until released or on any way out.
class PinInputHold {
public:
    // The flag is a plain 0 or 1, not a counter, so holds must not be nested: an inner release
    // would end the outer hold as well. Copying is deleted for the same reason.
    PinInputHold() { theApp.m_bHoldPinInput = 1; }
    ~PinInputHold() { Release(); }
    PinInputHold(const PinInputHold&) = delete;
    PinInputHold& operator=(const PinInputHold&) = delete;
    void Release() { theApp.m_bHoldPinInput = 0; }
};

}  // namespace

void CTavView::ShowClipCopyError(const char* text, const char* caption) {
    // MessageBox blocks until it is answered, so the text set here stays in place for as long as
    // the box is open and is cleared right after.
    theApp.SetMessageBoxText(text, text);
    ::MessageBox(m_hWnd, text, caption, MB_OK | MB_ICONERROR);
    theApp.ClearMessageBoxText();
}

void CTavView::OnClipCopy() {
    theApp.WriteLog("CTavView::OnClipCopy() Start");
    CTenjiBuffer* buffer = Buffer();
    CMainFrame* frame = MainFrame();
    if (!buffer || !frame) return;
    m_ConvSettings = BrailleSettings{};
    const int kind = theApp.m_nTranceClipCopyMode == 1 ? 1 : 0;
    BYTE record[kBrailleSettingsSize]{};
    // The record starts out holding the defaults, so if the read leaves it untouched, the settings
    // decoded below are still usable ones.
    WriteBrailleSettings(m_ConvSettings, record);
    theApp.ReadConvParam(1, kind, record);
    m_ConvSettings = ReadBrailleSettings(record);
    if (kind == 1) {
        // Kana mode needs a value of at least 3 here. A smaller stored value is raised and written
        // back, so the next copy reads the corrected one.
        if (m_ConvSettings.nDisplayChars < 3) {
            m_ConvSettings.nDisplayChars = 3;  // half-width katakana
            WriteBrailleSettings(m_ConvSettings, record);
            theApp.WriteConvParam(1, 1, record);
        }
    } else {
        if (m_ConvSettings.nBrailleKind == kKindUjbcc && !HasDurvinUjbcc()) return;
        // Braille kinds this copy does not take fall back to kana, and the stored settings are
        // changed along with the ones in memory.
        if (m_ConvSettings.nBrailleKind == kKindEightDotKanji || m_ConvSettings.nBrailleKind > kKindUjbcc) {
            m_ConvSettings.nBrailleKind = kKindKana;
            WriteBrailleSettings(m_ConvSettings, record);
            theApp.WriteConvParam(1, 0, record);
        }
        // For a kind other than 0 just the kind survives and the other fields return to their
        // defaults. This is not written back, so the stored record keeps its values.
        if (m_ConvSettings.nBrailleKind != 0) {
            const std::int32_t braille = m_ConvSettings.nBrailleKind;
            m_ConvSettings = BrailleSettings{};
            m_ConvSettings.nBrailleKind = braille;
        }
    }
    char text[200];
    // The column shown counts from 1 and includes the indent: indent 2 with the cursor in cell 0
    // is shown as 3.
    std::snprintf(text, sizeof text, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞへ変換してコピーどこまで？\n開始位置:%u頁%u行%dﾏｽ",
                  static_cast<unsigned>(buffer->m_nPage), static_cast<unsigned>(buffer->m_nLine),
                  LineIndent(buffer->m_Line) + buffer->m_nCell + 1);
    // The range is started only once the prompt is up; if the prompt fails, the buffer is left
    // without a new range.
    if (!frame->DoMessageWindow(text, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞﾍ ﾍﾝｶﾝ ｼﾃ ｺﾋﾟｰ ﾄﾞｺﾏﾃﾞ?", 1)) {
        theApp.WriteLog("CTavView::OnClipCopy() DoMessageWindow err");
        return;
    }
    buffer->SetRange(kRangeClipCopy, 1, 1, 3);
    theApp.WriteLog("CTavView::OnClipCopy() End");
}

void CTavView::OnClipCopyKanjiText() { theApp.m_nTranceClipCopyMode = 0; }
void CTavView::OnClipCopyKanaText() { theApp.m_nTranceClipCopyMode = 1; }
void CTavView::OnClipCopyKanjiSetting() { EditTextConvSettings(this, 1, 0, HasDurvinUjbcc() ? 1 : 0); }
void CTavView::OnClipCopyKanaSetting() { EditTextConvSettings(this, 1, 1, 0); }

void CTavView::OnUpdateClipCopy(CCmdUI* ui) {
    OnUpdateRangeCommand(ui);
    // Must come after the range rule, because it can only take the permission away: with no
    // conversion available the command is disabled whatever the range rule decided.
    if (!ConvAvailable()) ui->Enable(FALSE);
}

void CTavView::OnUpdateClipCopyKanjiText(CCmdUI* ui) {
    OnUpdateClipSetting(ui);
    ui->SetCheck(theApp.m_nTranceClipCopyMode == 0);
}

void CTavView::OnUpdateClipCopyKanaText(CCmdUI* ui) {
    OnUpdateClipSetting(ui);
    ui->SetCheck(theApp.m_nTranceClipCopyMode == 1);
}

// The library the copy itself loads is asked, by its absolute path in the
// shared dictionary folder; its export alone decides, whether or not its
// start-up would succeed.
bool CTavView::HasDurvinUjbcc() {
    CWinDurvinDll dll;
    if (!dll.Load()) return false;
    return dll.HasRavkelInfo();
}

int CTavView::ConvertLineToText(std::string& out, const std::string& cells, CWinDurvinDll* dll, int terminator) {
    // Returns 1 on success and 0 on failure, and `out` grows only on success, so a failed
    // paragraph leaves nothing half-written in it.
    if (!dll) return 0;
    const bool kana = theApp.m_nTranceClipCopyMode == 1;
    // An empty paragraph does not go through the library. Just its line or page break is added; a
    // terminator of 0 adds nothing and still counts as success.
    if (cells.empty()) {
        if (terminator == 0x0D) out += "\n";
        else if (terminator == 0x0C) out += "\f\n";
        return 1;
    }
    // The library's own room for the paragraph (English grade 2 wordsigns
    // stand for whole words): it never writes more, and a text that would
    // need more comes back as an error, so that the copy fails rather than
    // putting a shortened text on the clipboard.
    std::vector<char> kanaText(DurvinKanaRoom(cells.size()), 0);
    // The library works on a local copy, so what it changes through the pointer does not reach
    // m_ConvSettings, while the kanji step below sees whatever the kana step left in it.
    BrailleSettings settings = m_ConvSettings;
    if (dll->TavToKana(reinterpret_cast<const unsigned char*>(cells.c_str()), kanaText.data(), &settings) != 0)
        return 0;
    std::string shown = WholeCharsPrefix(kanaText.data(), kProgressBytes);
    std::string text;
    CMainFrame* frame = MainFrame();
    if (!kana) {
        const std::size_t kanaLength = std::strlen(kanaText.data());
        // Sized from the length of the kana actually produced, not from the room reserved for it,
        // so the kana step has to be finished first.
        std::vector<char> kanji(DurvinKanjiRoom(kanaLength), 0);
        if (dll->KanaToKanji(kanaText.data(), kanji.data(), &settings) != 0) return 0;
        text = kanji.data();
        if (terminator == 0x0D) text += "\r\n";
        else if (terminator == 0x0C) text += "\r\f";
        if (!text.empty()) {
            out += text;
            if (frame)
                frame->ChgMessageWindow((shown + "\n        ↓\n" + WholeCharsPrefix(kanji.data(), kProgressBytes)).c_str(),
                                        "", 1, FALSE);
        }
    } else {
        text = kanaText.data();
        if (terminator == 0x0D) text += "\n";
        else if (terminator == 0x0C) text += "\f\n";
        if (!text.empty()) {
            out += text;
            if (frame) frame->ChgMessageWindow(("かな変換中...\n        ↓\n" + shown).c_str(), "", 1, FALSE);
        }
    }
    return 1;
}

void CTavView::DoClipCopy(const TenjiRange& range) {
    CMainFrame* frame = MainFrame();
    if (frame) frame->ChgMessageWindow("変換中・・・", "", 1, FALSE);
    const bool kanji = theApp.m_nTranceClipCopyMode != 1;
    if (kanji && m_ConvSettings.nBrailleKind == kKindUjbcc && !HasDurvinUjbcc()) {
        ShowClipCopyError("このDurvin.DLLはUJBCCをサポートしていません", kCaption);
        return;
    }
    CWinDurvinDll dll;
    if (!dll.LoadAndInit()) {
        const int code = dll.GetLastError();
        std::string detail;
        // Asked first without a buffer to learn the length, then again with one. The zeroed extra
        // byte keeps the text terminated even when all n bytes are filled.
        const int n = dll.GetErrorMessage(code, nullptr, 0);
        if (n > 0) {
            std::vector<char> buf(static_cast<std::size_t>(n) + 1, 0);
            if (dll.GetErrorMessage(code, buf.data(), static_cast<unsigned>(n))) detail = buf.data();
        }
        const std::string text = "エラーコード:" + std::to_string(code) + (detail.empty() ? "" : "\n") + detail;
        ShowClipCopyError(text.c_str(), "Durvin.DLLの読み込みエラー");
        return;
    }

    // The text and the open paragraph are held in memory, each sized from
    // what it holds: no work file another process could take over.
    std::string out;
    std::string paragraph;
    bool ok = true;
    int beeps = 0;
    PinInputHold hold;
    // The settings change during the run, here for UJBCC and through convert after each paragraph,
    // so they are put back once the walk is over. Otherwise the next copy could start from the
    // state of this one's last paragraph.
    const BrailleSettings saved = m_ConvSettings;
    if (kanji && m_ConvSettings.nBrailleKind == kKindUjbcc) {
        m_ConvSettings.nEnglishMode = 0;
        m_ConvSettings.nStartLanguage = 0;
    }
    auto convert = [&](int terminator) {
        if (!ConvertLineToText(out, paragraph, &dll, terminator)) return false;
        // m_ConvSettings is passed in to be updated, so whatever is stored there is what the next
        // paragraph starts from. Paragraphs must therefore be converted in document order.
        dll.GetRavkelInfo(&m_ConvSettings);
        // In kanji mode a beep sounds after the 10th, 20th, 30th paragraph and so on, as a sign of
        // progress.
        if (kanji && ++beeps >= 10) {
            theApp.PlayBeep(beep::kError, beep::kWaitEnd);
            beeps = 0;
        }
        return true;
    };

    // The range holds the node before its first line. If that is null the walk does not start, the
    // text stays empty and the copy ends with result 1.
    LineNode* node = range.startBefore ? range.startBefore->next : nullptr;
    if (IsNumberOrFoldLine(node)) node = node->next;
    std::size_t column = static_cast<std::size_t>(std::max(range.startCell, 0));
    bool open = true;
    while (node && node->IsData()) {
        const BYTE* text = node->record + offsetof(TenjiLine, text);
        // Past the end of the text array the byte counts as 0, so a completely filled line leads
        // on to the next one just like a shorter line.
        const BYTE byte = column < kLineTextSize ? text[column] : 0;
        // The end cell belongs to the range: from cell 2 to cell 4 of one line, cells 2, 3 and 4
        // are taken. Tested before the byte is looked at, so that a line or page end standing in
        // the end cell still gives its break.
        if (node == range.endNode && column >= static_cast<std::size_t>(std::max(range.endCell, 0))) {
            int terminator = 0;
            if (byte == 0 || byte == 0x0D || byte == 0x0C) terminator = byte;
            else paragraph.push_back(static_cast<char>(byte));
            ok = convert(terminator);
            open = false;
            break;
        }
        // A 0 ends the line but not the paragraph, which is why `paragraph` is not cleared here: a
        // line without a line end is joined to the one after it and both are converted together.
        if (byte == 0) {
            if (node == range.endNode) break;
            LineNode* next = node->next;
            if (!next || !next->IsData()) break;
            if (IsNumberOrFoldLine(next)) {
                // A range ending on the skipped line ends with the line before it.
                if (next == range.endNode) break;
                next = next->next;
                if (!next || !next->IsData()) break;
            }
            node = next;
            column = 0;
        } else if (byte == 0x0D || byte == 0x0C) {
            // One failed paragraph ends the walk and fails the whole copy, so no partial text
            // reaches the clipboard.
            if (!convert(byte)) {
                ok = false;
                open = false;
                break;
            }
            paragraph.clear();
            ++column;
        } else {
            paragraph.push_back(static_cast<char>(byte));
            ++column;
        }
    }
    // Reached with cells still waiting when the end line is shorter than the end cell or the
    // document runs out. After the end cell itself `open` is false, so its paragraph is not
    // converted twice.
    if (open && ok && !paragraph.empty()) ok = convert(0);
    m_ConvSettings = saved;

    // The value is an index into kResults, so codes and messages must stay in step: a failed
    // EmptyClipboard gives 5, the entry about clearing.
    int result = 0;
    if (!ok || out.empty()) {
        result = 1;
    } else {
        // The extra zeroed byte is the terminator that CF_TEXT needs, and SetClipboardData
        // requires movable memory.
        plat::HGLOBAL block = plat::GlobalAlloc(plat::GMEM_MOVEABLE | plat::GMEM_ZEROINIT, out.size() + 1);
        char* bytes = block ? static_cast<char*>(plat::GlobalLock(block)) : nullptr;
        if (!bytes) {
            result = 2;
        } else {
            std::memcpy(bytes, out.data(), out.size());
            plat::GlobalUnlock(block);
            if (!OpenClipboard(m_hWnd)) {
                result = 4;
            } else {
                if (!EmptyClipboard()) result = 5;
                else if (!SetClipboardData(CF_TEXT, block)) result = 6;
                else block = nullptr;  // the clipboard owns it now
                CloseClipboard();
            }
        }
        // Still set only if the clipboard did not take the block; freeing it after a successful
        // SetClipboardData would destroy memory the system owns.
        if (block) plat::GlobalFree(block);
    }
    // Released by hand because the destructor would run only after the error box below has been
    // closed, holding the input back all that time.
    hold.Release();
    static const char* const kResults[] = {
        nullptr,
        "漢字変換処理に失敗しました",
        "メモリ確保に失敗しました",
        "漢字データ取得に失敗しました",
        "ｸﾘｯﾌﾟﾎﾞｰﾄﾞのオープンに失敗しました",
        "ｸﾘｯﾌﾟﾎﾞｰﾄﾞのクリアに失敗しました",
        "ｸﾘｯﾌﾟﾎﾞｰﾄﾞへ複写に失敗しました",
    };
    if (result > 0) ShowClipCopyError(kResults[result], kCaption);
}
