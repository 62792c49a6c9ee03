// The converted paste: the clipboard's Unicode text, line by line, read into
// kana by the reading library (kanji-kana text) and turned into braille lines
// by the kana-to-braille library, then inserted in front of the cursor line.
// Also the commands that choose the source text and edit the stored settings
// of both clipboard conversions.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "editor/app/main_frame.h"
#include "editor/app/tav_app.h"
#include "editor/app/tav_doc.h"
#include "editor/dialogs/text_conv_set_dlg.h"
#include "editor/doc/editor_modes.h"
#include "editor/doc/range_state.h"
#include "editor/doc/tenji_buffer.h"
#include "editor/doc/win_fensil_dll.h"
#include "editor/doc/win_ravkel_dll.h"
#include "editor/view/tav_view.h"
#include "platform/sys/clipboard.h"

namespace {

// The longest piece of a clipboard line handed to the libraries at once.
constexpr std::size_t kLineUnits = 1023;
constexpr int kBeepEvery = 500;
constexpr const char* kPasteFailed = "ｸﾘｯﾌﾟﾎﾞｰﾄﾞからの変換に失敗しました";
constexpr const char* kPasteCaption = "漢字変換エラー";
// The desktop's clipboard holds text the editor could not take in.
constexpr const char* kPasteUnreadable = "クリップボードの文字列を読み取れませんでした。";
constexpr const char* kPasteUnreadableSpoken = "ｸﾘｯﾌﾟﾎﾞｰﾄﾞﾉ ﾓｼﾞﾚﾂｦ ﾖﾐﾄﾚﾏｾﾝﾃﾞｼﾀ";
constexpr const char* kPasteTooLarge = "クリップボードの文字列が大きすぎます。";
constexpr const char* kPasteTooLargeSpoken = "ｸﾘｯﾌﾟﾎﾞｰﾄﾞﾉ ﾓｼﾞﾚﾂｶﾞ ｵｵｷｽｷﾞﾏｽ";

CMainFrame* MainFrame() { return dynamic_cast<CMainFrame*>(theApp.m_pMainWnd); }

bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Characters after which an over-long line is cut, so that a word is not
// split where it can be helped.
bool IsBreakUnit(char16_t u) {
    static constexpr std::u16string_view kBreaks = u"、。，．・,.･､｡）」』】”〕》〉)]}\"' 　！？!?";
    return kBreaks.find(u) != std::u16string_view::npos;
}

// What ends a clipboard line, and the marks it gives the kana text.
enum class Mark { None, LineEnd, PageEnd, PageLineEnd };

std::u16string_view MarkText(Mark m) {
    switch (m) {
    case Mark::LineEnd: return u"\n";
    case Mark::PageEnd: return u"\f";
    case Mark::PageLineEnd: return u"\f\n";
    default: return u"";
    }
}

// Takes the next line of `text` from `pos`: its characters (at most
// kLineUnits, cut after a break character where one is near, never inside a
// surrogate pair) and the line end that closes it, which is consumed. A line
// cut for its length has no mark; its rest is the next line.
Mark NextLine(std::u16string_view text, std::size_t& pos, std::u16string& line) {
    line.clear();
    const std::size_t start = pos;
    std::size_t end = start;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n' && text[end] != u'\f') ++end;
    if (end - start > kLineUnits) {
        std::size_t cut = start + kLineUnits;
        if (IsLowSurrogate(text[cut])) --cut;
        for (std::size_t i = cut; i > start + kLineUnits / 2; --i) {
            if (IsBreakUnit(text[i - 1])) {
                cut = i;
                break;
            }
        }
        line.assign(text.substr(start, cut - start));
        pos = cut;
        return Mark::None;
    }
    line.assign(text.substr(start, end - start));
    pos = end;
    if (pos >= text.size()) return Mark::None;
    auto at = [&](std::size_t i) { return i < text.size() ? text[i] : u'\0'; };
    const char16_t c = text[pos];
    if (c == u'\n') {
        pos += 1;
        return Mark::LineEnd;
    }
    if (c == u'\r') {
        if (at(pos + 1) == u'\n') {
            pos += 2;
            return Mark::LineEnd;
        }
        if (at(pos + 1) == u'\f') {
            pos += 2;
            return Mark::PageEnd;
        }
        pos += 1;
        return Mark::LineEnd;
    }
    // A form feed.
    if (at(pos + 1) == u'\r') {
        pos += at(pos + 2) == u'\n' ? 3 : 2;
        return Mark::PageLineEnd;
    }
    if (at(pos + 1) == u'\n') {
        pos += 2;
        return Mark::PageLineEnd;
    }
    pos += 1;
    return Mark::PageEnd;
}

// Turns one kana text and its mark into braille lines of `cols` bytes each,
// appended to `out`. The library holds `rows` lines; a text whose braille
// fills all of them may have been cut there, so it is halved at a word
// boundary and each half converted alone. The result buffer is sized by
// asking the library. False when the library fails.
bool ConvertKana(CWinFensilDll& fensil, std::u16string_view kana, std::u16string_view mark,
                 const BrailleSettings& settings, int cols, int rows, std::string& out) {
    std::u16string text(kana);
    text += mark;
    BrailleSettings copy = settings;
    int lines = 0;
    if (fensil.KanaToBraille(text.data(), &copy, kBrailleSettingsSize, &lines) != 0) return false;
    if (lines >= rows && kana.size() > 1) {
        std::size_t cut = kana.size() / 2;
        std::size_t blank = std::u16string_view::npos;
        for (std::size_t i = cut; i > 0 && blank == std::u16string_view::npos; --i)
            if (kana[i] == u' ' || kana[i] == u'　') blank = i;
        for (std::size_t i = cut; i + 1 < kana.size() && blank == std::u16string_view::npos; ++i)
            if (kana[i] == u' ' || kana[i] == u'　') blank = i;
        if (blank != std::u16string_view::npos && blank > 0) {
            // The blank between the halves is the line break now.
            return ConvertKana(fensil, kana.substr(0, blank), u"", settings, cols, rows, out) &&
                   ConvertKana(fensil, kana.substr(blank + 1), mark, settings, cols, rows, out);
        }
        if (IsLowSurrogate(kana[cut])) --cut;
        return ConvertKana(fensil, kana.substr(0, cut), u"", settings, cols, rows, out) &&
               ConvertKana(fensil, kana.substr(cut), mark, settings, cols, rows, out);
    }
    const int needed = fensil.GetBrailleBuffer(nullptr, 0, -2);
    if (needed <= 0) return false;
    std::vector<char> braille(static_cast<std::size_t>(needed), 0);
    if (fensil.GetBrailleBuffer(braille.data(), static_cast<unsigned>(needed), -2) != 0) return false;
    lines = std::min(lines, needed / cols);
    if (lines > 0) out.append(braille.data(), static_cast<std::size_t>(lines) * cols);
    return true;
}

}  // namespace

// ---- settings --------------------------------------------------------------

bool CTavView::ConvAvailable() { return theApp.m_nSysDic == 1; }

void CTavView::PreparePasteSettings() {
    m_ConvSettings = BrailleSettings{};
    const int kind = theApp.m_nTranceClipPasteMode == 1 ? 1 : 0;
    BYTE record[kBrailleSettingsSize]{};
    theApp.ReadConvParam(0, kind, record);
    m_ConvSettings = ReadBrailleSettings(record);
    if (kind == 1) {
        m_ConvSettings.nInputForm = 2;
        return;
    }
    m_ConvSettings.nInputForm = 0;
    if (static_cast<std::uint32_t>(m_ConvSettings.nBrailleKind) >= 2) {
        m_ConvSettings.nBrailleKind = kKindKana;
        WriteBrailleSettings(m_ConvSettings, record);
        theApp.WriteConvParam(0, 0, record);
    }
    if (m_ConvSettings.nBrailleKind != 0) {
        const std::int32_t braille = m_ConvSettings.nBrailleKind;
        m_ConvSettings = BrailleSettings{};
        m_ConvSettings.nBrailleKind = braille;
    }
}

void CTavView::OnClipPasteKanjiText() { theApp.m_nTranceClipPasteMode = 0; }
void CTavView::OnClipPasteKanaText() { theApp.m_nTranceClipPasteMode = 1; }
void CTavView::OnClipPasteKanjiSetting() { EditTextConvSettings(this, 0, 0, 0); }
void CTavView::OnClipPasteKanaSetting() { EditTextConvSettings(this, 0, 1, 0); }

void CTavView::OnUpdateClipSetting(CCmdUI* ui) { ui->Enable(ConvAvailable() && !RangeState().active); }

void CTavView::OnUpdateClipPasteKanjiText(CCmdUI* ui) {
    OnUpdateClipSetting(ui);
    ui->SetCheck(theApp.m_nTranceClipPasteMode == 0);
}

void CTavView::OnUpdateClipPasteKanaText(CCmdUI* ui) {
    OnUpdateClipSetting(ui);
    ui->SetCheck(theApp.m_nTranceClipPasteMode == 1);
}

void CTavView::OnUpdateClipPaste(CCmdUI* ui) {
    // Desktop text that could not be taken in leaves the paste on, so that
    // it can say why.
    const bool text = plat::IsClipboardFormatAvailable(CF_TEXT) ||
                      plat::DesktopTextProblem() != plat::DesktopText::kUnchanged;
    ui->Enable(ConvAvailable() && text && !RangeState().active);
}

// ---- the paste ---------------------------------------------------------------

void CTavView::ShowPasteError(const char* text, const char* caption, const char* spoken) {
    theApp.SetMessageBoxText(spoken, spoken);
    ::MessageBox(m_hWnd, text, caption, MB_OK | MB_ICONERROR);
    theApp.ClearMessageBoxText();
}

void CTavView::OnClipPaste() {
    CTavDoc* doc = GetDocument();
    CTenjiBuffer* b = Buffer();
    if (!doc || !b) return;
    // A paste that cannot be carried out says so rather than ending silently.
    auto failed = [this] { ShowPasteError(kPasteFailed, kPasteCaption, kPasteFailed); };

    if (!plat::OpenClipboard(m_hWnd)) return failed();
    plat::HGLOBAL block = plat::GetClipboardData(CF_UNICODETEXT);
    if (!block) {
        plat::CloseClipboard();
        switch (plat::DesktopTextProblem()) {
        case plat::DesktopText::kUnreadable:
            return ShowPasteError(kPasteUnreadable, kPasteCaption, kPasteUnreadableSpoken);
        case plat::DesktopText::kTooLarge:
            return ShowPasteError(kPasteTooLarge, kPasteCaption, kPasteTooLargeSpoken);
        default: return failed();
        }
    }
    PreparePasteSettings();
    const bool kanji = theApp.m_nTranceClipPasteMode != 1;

    // Both libraries are loaded for either kind of text.
    CWinRavkelDll ravkel;
    if (ravkel.LoadAndInit() != 0) {
        plat::CloseClipboard();
        ShowPasteError("error", "Ravkel.DLLの読み込みエラー", "Ravkel.DLLの読み込みエラー");
        return;
    }
    CWinFensilDll fensil;
    if (!fensil.LoadAndInit()) {
        plat::CloseClipboard();
        const int code = fensil.GetLastError();
        std::string detail;
        const int n = fensil.GetErrorMessage(code, nullptr, 0);
        if (n > 0) {
            std::vector<char> buf(static_cast<std::size_t>(n) + 1, 0);
            if (fensil.GetErrorMessage(code, buf.data(), static_cast<unsigned>(n))) detail = buf.data();
        }
        const std::string text = "エラーコード:" + std::to_string(code) + (detail.empty() ? "" : "\n") + detail;
        ShowPasteError(text.c_str(), "Fensil.DLLの読み込みエラー", text.c_str());
        return;
    }

    // The text is taken out of the clipboard whole (never past its block)
    // and the clipboard given back before the conversion.
    const auto* units = static_cast<const char16_t*>(plat::GlobalLock(block));
    if (!units) {
        plat::CloseClipboard();
        return failed();
    }
    const std::size_t room = plat::GlobalSize(block) / sizeof(char16_t);
    std::size_t length = 0;
    while (length < room && units[length] != 0) ++length;
    const std::u16string text(units, length);
    plat::GlobalUnlock(block);
    plat::CloseClipboard();

    const int cols = fensil.GetMaxCol();
    const int rows = fensil.GetMaxLine();
    if (cols <= 0 || rows <= 0) return failed();

    // The braille lines wait here, one record of `cols` bytes each, so that
    // the whole text is converted before the document changes.
    std::string records;
    bool error = false;
    std::size_t pos = 0;
    std::u16string line;
    CMainFrame* frame = MainFrame();
    int beeps = 0;  // one beep for every 500 converted lines
    while (pos < text.size()) {
        const Mark mark = NextLine(text, pos, line);
        if (line.empty()) {
            if (mark == Mark::None) break;
            std::string record(static_cast<std::size_t>(cols), '\0');
            record[0] = mark == Mark::LineEnd ? '\x0D' : '\x0C';
            records += record;
            continue;
        }
        BrailleSettings settings = m_ConvSettings;
        settings.nLineCells = b->CellsPerLine();
        const int method = frame ? frame->SetInputMethod(-1, 1, 1) : theApp.m_nInputMode;
        const int chars = frame ? frame->SetInputChars(-1, 1) : theApp.m_nInputCharMode;
        settings.nDisplayChars = IsFullKeyMethod(method) ? 2 : chars;
        settings.nTabBlanks = 1;
        settings.nReserved80 = 1;

        std::u16string kana;
        if (kanji && settings.nBrailleKind == 0) {
            RavkelParams params{};
            std::vector<std::uint8_t> cells(kRavkelOutputSize), positions(kRavkelOutputSize);
            params.text = line.c_str();
            params.cells = cells.data();
            params.cellSources = positions.data();
            params.lineWidth = settings.nLineCells;
            params.mode = kRavkelReadingOnly;
            if (ravkel.KanjiToKana(&params) != 0 || !params.reading) {
                error = true;
                break;
            }
            kana = params.reading;
        } else {
            kana = line;
        }
        if (++beeps >= kBeepEvery) {
            theApp.PlayBeep(beep::kError, beep::kWaitEnd);
            beeps = 0;
        }
        if (!ConvertKana(fensil, kana, MarkText(mark), settings, cols, rows, records)) {
            error = true;
            break;
        }
    }
    const std::size_t total = records.size() / static_cast<std::size_t>(cols);
    if (error) return failed();
    if (total == 0) return;

    if (!TakeEditGuard()) {
        theApp.PlayBeep(beep::kError, beep::kWaitEnd);
        return;
    }
    CLineList& list = b->m_Lines;
    LineNode* cursor = list.GetCursor();
    LineNode* prev = cursor ? cursor->prev : nullptr;
    if (!prev) {
        ReleaseEditGuard();
        return failed();
    }
    const bool wasTop = b->m_pViewTop == cursor;
    list.SetCursor(prev);
    for (std::size_t r = 0; r < total; ++r) {
        const char* record = records.data() + r * static_cast<std::size_t>(cols);
        std::memset(&b->m_Line, 0, sizeof b->m_Line);
        if (record[0] == 0) continue;
        const int fit = std::min<int>(cols, static_cast<int>(sizeof b->m_Line.text) - 1);
        for (int i = 0; i < fit && record[i] != 0; ++i) {
            b->m_Line.text[i] = static_cast<BYTE>(record[i]);
            if (record[i] == '\x0D' || record[i] == '\x0C') break;
        }
        b->SyncPageBreakFlag();
        // A full document store keeps what was inserted so far.
        if (list.InsertAfter(&b->m_Line) != 1) break;
    }
    list.SetCursor(prev->next);
    list.Read(&b->m_Line);
    int row = b->m_nLine;
    if ((b->m_Line.flags & 0xE8) == 0x40) {
        list.Next();
        row = 2;
    }
    b->m_nKeepPageLine = 1;
    b->m_nAfterInsert = 1;
    b->Reflow(row);
    b->m_nKeepPageLine = 0;
    b->m_nAfterInsert = 0;
    list.SetCursor(prev->next);
    list.Read(&b->m_Line);
    if (wasTop) b->m_pViewTop = prev->next;
    ReleaseEditGuard();

    OnCurHome();
    MarkModified();
    doc->UpdateAllViews(nullptr, 0);
    SpeakCell(b->m_nCell, 0);
    PostPinRefresh();
}
