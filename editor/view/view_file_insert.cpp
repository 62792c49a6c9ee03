// Documents and settings between the view and the file system: another
// document inserted at the cursor, a range written to a file of a chosen
// format, the document base folder and the word and short-sentence file.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <string>

#include "editor/app/doc_file_dlg.h"
#include "editor/app/doc_texts.h"
#include "editor/app/main_frame.h"
#include "editor/dialogs/command_menu_dlg.h"
#include "editor/dialogs/line_input_dlg.h"
#include "editor/doc/editor_modes.h"
#include "editor/view/edit_support.h"
#include "editor/view/file_insert.h"
#include "editor/view/range_support.h"
#include "platform/afx/msgbox.h"
#include "platform/core/sjis.h"

using namespace tav_edit;

namespace {

// The operation number under which OnFileSaveRange starts marking a range.
constexpr int kRangeWriteOperation = 1;
// Said when an inserted document could not be read: nothing of it stays.
constexpr const char* kInsertFailedSpoken = "ﾂｲｶ ﾖﾐｺﾐﾆ ｼｯﾊﾟｲｼﾏｼﾀ";

void Trace(const char* text) { theApp.WriteLog(text); }

CMainFrame* MainFrame() { return dynamic_cast<CMainFrame*>(theApp.m_pMainWnd); }

struct FormatItem {
    const char* label;
    const char* speech;
    int format;
};
// AskFormat offers the first rows of this table, so the order matters: the kanji text stands last
// and a count of 3 leaves it out.
constexpr FormatItem kFormatItems[] = {
    {"&1:かなテキスト", "1  ｶﾅ ﾃｷｽﾄ", 9},
    {"&2:書式付きNABCC", "2  ｼｮｼｷﾂｷ NABCC", 7},
    {"&3:NABCC", "3  NABCC", 8},
    {"&4:漢字かなテキスト", "4  ｶﾝｼﾞ ｶﾅ ﾃｷｽﾄ", kFormatKanjiText},
};

// The spoken format menu with its first `count` items; -1 when closed
// without a choice.
int AskFormat(int count) {
    // Keeps the count within the four places of the item array and of the table.
    count = std::clamp(count, 1, 4);
    theApp.m_bMenuOpen = 1;
    CommandMenuItem items[4];
    for (int i = 0; i < count; ++i) SetCommandMenuItem(items[i], i, kFormatItems[i].label, kFormatItems[i].speech);
    CCommandMenuDlg menu(nullptr);
    menu.m_strCaption = "ファイル書式";
    menu.m_strTitleReading = "ﾌｧｲﾙ ｼｮｼｷ";
    menu.m_pItems = items;
    menu.m_iItems = count;
    menu.m_iRows = 1;
    menu.m_iCols = count;
    menu.m_iSelect = 0;
    // The selection is tested against the count before it is used as an index into the table.
    const bool chosen = menu.DoModal() == IDOK && menu.m_iSelect >= 0 && menu.m_iSelect < count;
    theApp.m_bMenuOpen = 0;
    return chosen ? kFormatItems[menu.m_iSelect].format : -1;
}

// The node is only compared by address and not read, so this may be asked about a line that has
// been deleted meanwhile. The list's start node counts as part of the document, since an insert at
// the very top uses it as its anchor.
bool InDocument(CTenjiBuffer& b, const LineNode* node) {
    if (!node || !b.HasLines()) return false;
    if (node == b.m_Lines.LineStart()) return true;
    for (LineNode* n = b.m_Lines.LineStart()->next; n->IsData(); n = n->next)
        if (n == node) return true;
    return false;
}

std::size_t LineCount(CTenjiBuffer& b) {
    std::size_t count = 0;
    if (!b.HasLines()) return 0;
    for (LineNode* n = b.m_Lines.LineStart()->next; n->IsData(); n = n->next) ++count;
    return count;
}

void DeleteNode(CTenjiBuffer& b, LineNode* node) {
    // The view must not keep pointing at a line that goes away. Whoever deletes lines has to call
    // PlaceViewAroundCursor afterwards to get a view top again.
    if (b.m_pViewTop == node) b.m_pViewTop = nullptr;
    // Delete works on the cursor line, so the cursor is moved there first. The caller must set the
    // cursor again before relying on it.
    b.m_Lines.SetCursor(node);
    b.m_Lines.Delete();
}

// The lines a failed reader left between `anchor` and `follow` go again.
void RemoveBetween(CTenjiBuffer& b, LineNode* anchor, LineNode* follow) {
    while (anchor->next != follow && anchor->next->IsData()) DeleteNode(b, anchor->next);
}

}  // namespace

// The path decides first, then a type of 7, 8 or 9 chosen in the dialog, and the menu is asked
// last. An unrecognised path with type 8 gives 8 without a menu; with type 0 the user is asked. A
// closed menu gives kFormatMenuCancelled, which callers test before the range of formats.
int ChooseFileFormat(const std::string& path, int dialogType, int menuItems) {
    const int id = CTenjiBuffer::GetFormatID(path);
    if (id >= 0) return id;
    if (dialogType == 7 || dialogType == 8 || dialogType == 9) return dialogType;
    const int chosen = AskFormat(menuItems);
    return chosen < 0 ? kFormatMenuCancelled : chosen;
}

std::string DocumentFolderText(const std::string& typed) {
    std::string text = tav_range::CutAtWholeChar(typed, kMaxPathChars);
    if (text.size() < 2) return text;
    // The last character, found from the start: 0x5C is also a trail byte.
    std::size_t last = 0;
    // Steps over whole Shift-JIS characters. For the bytes 0x95 0x5C the walk takes both at once
    // and `last` stays on 0x95, so the 0x5C is not taken for a backslash.
    for (std::size_t at = 0; at < text.size();) {
        last = at;
        at += plat::IsSjisLeadByte(static_cast<unsigned char>(text[at])) ? 2 : 1;
    }
    const char c = text[last];
    // "C:\docs\" becomes "C:\docs", while "C:\" keeps its backslash because a colon stands before
    // it. One separator is removed at most, and a lone "\" has already been returned above.
    const bool separator = (c == '\\' || c == '/') && last == text.size() - 1;
    // A drive root ("A:\") and the root itself keep their separator.
    if (separator && last > 0 && text[last - 1] != ':') text.erase(last);
    return text;
}

// ---- file insert --------------------------------------------------------------

void CTavView::PlaceViewAroundCursor() {
    // The buffer is used without a test, so callers must have a document with a cursor line. The
    // result is only stored: the system caret follows when the caller passes the position to
    // MoveCaretPos.
    CTenjiBuffer& b = *Buffer();
    m_ptCaretPos.x = CaretX(*this, b);
    const int row = std::max(RowHeight(*this), 1);
    // The number of rows above the caret, which the view tries to keep. With rows of 20 and y = 62
    // it is 3, so the view top is looked for three lines up. The row height is at least 1, which
    // keeps the division valid.
    const int rows = std::max((m_ptCaretPos.y - 2) / row, 0);
    LineNode* n = b.m_Lines.GetCursor();
    int walked = 0;
    while (walked < rows && n->prev->IsData()) {
        n = n->prev;
        ++walked;
    }
    // There were fewer lines above than rows, so the caret moves up to match: with one line above
    // and rows of 20 it stands at y = 22.
    if (walked < rows) m_ptCaretPos.y = walked * row + 2;
    b.m_pViewTop = n;
}

void CTavView::OnFileInsert() {
    Trace("CTavView::OnFileInsert() Start");
    CTavDoc* doc = GetDocument();
    if (!doc || !doc->m_Buffer.HasLines()) return;
    CTenjiBuffer& b = doc->m_Buffer;
    CDocFileDlg dialog;
    dialog.m_nMode = CDocFileDlg::kModeInsert;
    dialog.m_nFileType = 0;
    if (dialog.DoModal() != IDOK) {
        Trace("CTavView::OnFileInsert() Cancel");
        return;
    }
    const std::string path = dialog.GetPathName();
    if (path.empty()) {
        Trace("CTavView::OnFileInsert() no Input");
        return;
    }
    // The fourth menu item, kanji text, is offered only when m_nSysDic is 1.
    const int format = ChooseFileFormat(path, dialog.m_nFileType, theApp.m_nSysDic == 1 ? 4 : 3);
    if (format == kFormatMenuCancelled) return;
    if (!((format >= 0 && format <= kFormatBmt) || format == kFormatKanjiText)) {
        Trace("CTavView::OnFileInsert() Invalid Attr");
        return;
    }
    // Formats up to kFormatNab are inserted as whole pages, the others as lines at the cursor.
    const bool pages = format <= kFormatNab;
    // Where the cursor was: a failed insert puts it back there.
    LineNode* const original = b.m_Lines.GetCursor();
    // Saved before OnInsPage, which moves the cursor to the new page.
    const int originalPage = b.m_nPage, originalLine = b.m_nLine, originalCell = b.m_nCell;
    const CPoint originalCaret = m_ptCaretPos;
    if (pages) {
        // The document's pages go in front of an empty page made for them;
        // when the store cannot take that page, nothing is inserted.
        const std::size_t before = LineCount(b);
        OnInsPage();
        // OnInsPage is judged by its effect: if the document has not grown, there is no page to
        // insert in front of.
        if (LineCount(b) <= before) {
            Trace("CTavView::OnFileInsert() InsPage err");
            return;
        }
    }
    EditGuard guard(*this, true);
    if (!guard) return;
    LineNode* pageBreak = b.m_Lines.GetCursor();  // the empty page's page-break line, for pages
    LineNode* anchor = pageBreak;
    // The new lines are to go behind the anchor. With lines A and B and the cursor on B, the
    // anchor is A and the text comes between them. On the first line of the document there is
    // nothing before it, and the anchor stays on that line.
    if (anchor->prev->IsData()) anchor = anchor->prev;
    if (IsPageNumberLine(anchor->flags) && pages && anchor != pageBreak) {
        // The inserted document brings its own page-number lines.
        LineNode* prev = anchor->prev;
        DeleteNode(b, anchor);
        anchor = prev;
    }
    // Taken after the page-number line is gone, so anchor and follow are neighbours now. Whatever
    // stands between them later came from the reader, and a failed insert removes just that.
    LineNode* follow = anchor->next;
    b.m_Lines.SetCursor(anchor);
    // The anchor may be the list's start node, which holds no line to read.
    if (anchor->IsData()) b.ReadCursorLine();

    bool ok;
    if (format == kFormatKanjiText) {
        // The import puts its lines in front of the cursor line.
        if (!follow->IsData()) {
            // The cursor line is the last one, so it becomes the line behind the new text and the
            // node before it the anchor. The pair still encloses what the import adds.
            follow = anchor;
            anchor = anchor->prev;
        }
        b.m_Lines.SetCursor(follow);
        b.ReadCursorLine();
        ok = theApp.LoadKanjiTextFile(path.c_str(), &b) != 0;
    } else {
        errno = 0;
        ok = b.OpenFile(path, 1, format) != 0;
    }
    if (!ok) {
        // Nothing of the document stays, nor the empty page made for it.
        RemoveBetween(b, anchor, follow);
        // The reader may have changed the list, so the page-break line is looked for before it is
        // deleted. It stays when it is the anchor itself, because the lines below still start from
        // that node.
        if (pages && InDocument(b, pageBreak) && pageBreak != anchor) DeleteNode(b, pageBreak);
        // A line that is surely there: the anchor, or the first line when the anchor is the start
        // node.
        LineNode* back = anchor->IsData() ? anchor : b.m_Lines.LineStart()->next;
        if (!back->IsData()) {
            // The empty page was the whole document: it keeps one line.
            TenjiLine empty{};
            // A line with nothing but its end mark, so the document never stays without a line for
            // the cursor to stand on.
            empty.text[0] = kLineEnd;
            b.m_Lines.SetCursor(b.m_Lines.LineStart());
            b.m_Lines.InsertAfter(&empty);
            back = b.m_Lines.LineStart()->next;
        }
        b.m_Lines.SetCursor(back);
        b.ReadCursorLine();
        if (pages) b.Reflow();
        // The layout may have replaced lines, so the remembered node is used only if it is still
        // in the list. Then page, line, cell and caret go back together. Otherwise the cursor
        // takes the surviving line, and its page and line are worked out anew.
        if (InDocument(b, original) && original != b.m_Lines.LineStart()) {
            b.m_Lines.SetCursor(original);
            b.ReadCursorLine();
            b.m_nPage = originalPage;
            b.m_nLine = originalLine;
            b.m_nCell = originalCell;
            m_ptCaretPos = originalCaret;
        } else {
            b.m_Lines.SetCursor(back);
            b.ReadCursorLine();
            int page = 1, line = 1;
            b.GetPageLineOf(back, &page, &line);
            b.m_nPage = page;
            b.m_nLine = line;
            b.m_nCell = std::clamp(b.m_nCell, 0, std::max(b.m_nLineLen, 0));
        }
        // Deleting lines may have cleared the view top, so it is set again before the views are
        // drawn.
        PlaceViewAroundCursor();
        doc->UpdateAllViews(nullptr, 0);
        MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
        guard.Release();
        Trace(format == kFormatKanjiText ? "CTavView::OnFileInsert() LoadKanjiTextFile err"
                                         : "CTavView::OnFileInsert() OpenDocument err");
        theApp.PlayBeep(beep::kError, beep::kWaitEnd);
        theApp.m_Speech.Speak(kInsertFailedSpoken, 1);
        theApp.m_Pin.ShowText(kInsertFailedSpoken, 0, 0, 0);
        return;
    }

    // kFormatNab meets both tests: it gets a page of its own and is also laid out again. The
    // formats below it keep the lines as they were read unless the page repair below asks for a
    // layout.
    bool relayout = format >= kFormatNab;
    if (pages && InDocument(b, pageBreak) && pageBreak->prev->IsData() && IsPageNumberLine(pageBreak->prev->flags)) {
        // The document ended with an empty page: it takes the place of ours.
        LineNode* pageLine = pageBreak->prev;
        DeleteNode(b, pageBreak);
        // With the break gone, two page-number lines can stand next to each other; the second is
        // removed.
        if (pageLine->next->IsData() && IsPageNumberLine(pageLine->next->flags)) DeleteNode(b, pageLine->next);
        relayout = true;
    }
    // The cursor goes to the first inserted line with text.
    LineNode* first = InDocument(b, anchor) && anchor->next->IsData() ? anchor->next : b.m_Lines.LineStart()->next;
    // Page-number lines are passed over, but the walk stops at the last line of the document even
    // if that is one too.
    if (pages)
        while (IsPageNumberLine(first->flags) && first->next->IsData()) first = first->next;
    b.m_Lines.SetCursor(first);
    b.ReadCursorLine();
    int page = 1, line = 1;
    b.GetPageLineOf(first, &page, &line);
    if (relayout) {
        // The layout can replace the first inserted line, so the node before it is kept as a
        // marker. Afterwards the line behind the marker is taken; if the marker is gone the old
        // node is tried, and then the first line of the document.
        LineNode* prev = first->prev;
        b.Reflow(line);
        LineNode* now = InDocument(b, prev) && prev->next->IsData() ? prev->next : first;
        if (!InDocument(b, now)) now = b.m_Lines.LineStart()->next;
        b.m_Lines.SetCursor(now);
        b.ReadCursorLine();
        // Asked again, since the layout may have moved the line to another page or row.
        b.GetPageLineOf(now, &page, &line);
    }
    b.m_nPage = page;
    b.m_nLine = line;
    if (b.m_nCell > b.m_nLineLen) {
        const BYTE at = b.m_nLineLen >= 0 && b.m_nLineLen < kText ? b.m_Line.text[b.m_nLineLen] : 0;
        if (at != kLineEnd && at != kPageEnd) b.m_nCell = b.m_nLineLen;
    }
    // The cell is used as an index into the line's text, so it is kept inside the array.
    b.m_nCell = std::clamp(b.m_nCell, 0, kText - 1);
    PlaceViewAroundCursor();
    doc->UpdateAllViews(nullptr, 0);
    MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
    Changed(doc);
    guard.Release();
    // Posted, so the display is refreshed after this command has ended and the cursor is in place.
    PostPinRefresh();
    Trace("CTavView::OnFileInsert() End");
}

// ---- range write ----------------------------------------------------------------

void CTavView::OnFileSaveRange() {
    // Nothing is written here. The path and format are kept in the view and the marking of a range
    // is started; DoRangeWrite takes them up once the end is known.
    Trace("CTavView::OnFileSaveRange() Start");
    CTenjiBuffer* b = Buffer();
    CMainFrame* frame = MainFrame();
    if (!b) return;
    CDocFileDlg dialog;
    dialog.m_nMode = CDocFileDlg::kModeSaveRange;
    dialog.m_nFileType = 0;
    if (dialog.DoModal() != IDOK) {
        Trace("CTavView::OnFileSaveRange() Cancel");
        return;
    }
    const std::string path = dialog.GetPathName();
    if (path.empty()) {
        Trace("CTavView::OnFileSaveRange() no input");
        return;
    }
    // Three items leave out the kanji text, which the format test below would refuse.
    const int format = ChooseFileFormat(path, dialog.m_nFileType, 3);
    if (format == kFormatMenuCancelled) return;
    if (format < 0 || format > kFormatBmt) {
        Trace("CTavView::OnFileSaveRange() Invalid attr");
        return;
    }
    // Formats up to kFormatNb and kFormatBmt are written in whole pages, the rest line by line.
    // This decides the wording of the prompt as well as the unit of the range.
    const bool pages = format <= kFormatNb || format == kFormatBmt;
    m_strRangePath = path;
    m_nRangeFormat = format;
    char text[160];
    std::snprintf(text, sizeof text, "範囲書き込み(%s単位)どこまで？\n開始位置:%u頁", pages ? "頁" : "行",
                  static_cast<unsigned>(b->m_nPage));
    if (!pages) {
        const std::size_t used = std::char_traits<char>::length(text);
        std::snprintf(text + used, sizeof text - used, "%u行", static_cast<unsigned>(b->m_nLine));
    }
    if (!frame || !frame->DoMessageWindow(text, "ﾊﾝｲ ｶｷｺﾐ ﾄﾞｺﾏﾃﾞ?", 1)) {
        // Without a prompt no marking starts, so the request is withdrawn; a left-over path would
        // otherwise wait for the next DoRangeWrite.
        m_strRangePath.clear();
        m_nRangeFormat = -1;
        Trace("CTavView::OnFileSaveRange() DoMessageWindow err");
        return;
    }
    b->SetRange(kRangeWriteOperation, 1, pages ? kRangePages : kRangeLines, 3);
    Trace("CTavView::OnFileSaveRange() End");
}

void CTavView::DoRangeWrite() {
    CTenjiBuffer* b = Buffer();
    // The request is copied and cleared at once, so it serves for one write. A further call
    // without a new request finds an empty path and returns.
    const std::string path = m_strRangePath;
    const int format = m_nRangeFormat;
    m_strRangePath.clear();
    m_nRangeFormat = -1;
    if (!b || path.empty() || format == -1) return;
    theApp.m_Speech.Speak("ｶｷｺﾐﾁｭｰ", 1);
    theApp.m_Pin.ShowText("ｶｷｺﾐﾁｭｰ", 0, 0, 0);
    theApp.m_Speech.WaitDone(0);
    // The writers walk the document with its cursor: the cursor line and
    // the working copy stay as they were.
    LineNode* cursor = b->m_Lines.GetCursor();
    // The working copy may differ from the line in the list, so it is saved as it is and put back
    // below. Reading the cursor line again would lose that difference.
    const TenjiLine working = b->m_Line;
    const int cell = b->m_nCell;
    // Cleared first, so that an older error is not reported for this write.
    errno = 0;
    const bool written = b->SaveFile(path, &RangeState().range, format) != 0;
    // Read straight after the write, before another call can change it.
    const int error = errno;
    b->m_Lines.SetCursor(cursor);
    b->m_Line = working;
    b->m_nCell = cell;
    if (written) {
        std::string free;
        theApp.GetDiskFreeText(path.c_str(), free);
        std::string said = "ﾎｿﾞﾝ ｼｭｰﾘｮｰ";
        // When the free space is not known, the short message is spoken alone. Otherwise the drive
        // letter is taken from the first character of the path, which is not empty here, and
        // spoken in upper case.
        if (!free.empty()) {
            char head[80];
            std::snprintf(head, sizeof head, "ﾎｿﾞﾝ ｼｭｰﾘｮｰ  ﾄﾞﾗｲﾌﾞ %cﾉ ｱｷﾖｰﾘｮｰ ",
                          std::toupper(static_cast<unsigned char>(path[0])));
            said = head + free;
        }
        theApp.m_Speech.Speak(said.c_str(), 1);
        Trace("CTavView::DoRangeWrite() End");
        return;
    }
    const FileErrorTexts t = MakeFileErrorTexts(ErrorCodeOfErrno(error), path, false);
    // Speech and display get the text only when they are in use: an empty string goes to speech
    // when dialogs are silent and to the display when it has no cells.
    theApp.SetMessageBoxTextStr(theApp.IsDialogDoVoice(0) ? t.spoken : std::string(),
                                theApp.m_Pin.m_nCells != 0 ? t.spoken : std::string());
    AfxMessageBox(t.ink, MB_OK | MB_ICONERROR);
    theApp.ClearMessageBoxText();
    Trace("CTavView::DoRangeWrite() Write err");
}

// ---- settings ----------------------------------------------------------------------

void CTavView::OnEnvDocPath() {
    Trace("CTavView::OnEnvDocPath() Start");
    CLineInputDlg dialog(this);
    dialog.m_iMode = 1;
    dialog.m_strText = theApp.m_strDocumentPath;
    if (dialog.DoModal() != IDOK) {
        Trace("CTavView::OnEnvDocPath() Cancel");
        return;
    }
    // The typed text is cut to the longest path and loses a closing separator, so "C:\docs\" is
    // stored as "C:\docs". An empty entry is stored as empty.
    theApp.m_strDocumentPath = DocumentFolderText(dialog.m_strText);
    Trace("CTavView::OnEnvDocPath() End");
}

void CTavView::OnEnvDicPath() {
    Trace("CTavView::OnEnvDicPath() Start");
    CDocFileDlg dialog;
    dialog.m_nMode = CDocFileDlg::kModeWordFile;
    dialog.m_strPath = theApp.m_strUserDic;
    dialog.m_nFileType = 0;
    if (dialog.DoModal() == IDOK) {
        // The old dictionary is closed and the flag dropped before the new one is tried, so a
        // failure does not leave the old one in use under a new name. Cancelling the dialog skips
        // all this and the open dictionary stays.
        if (theApp.m_WordDic.IsOpen()) theApp.m_WordDic.Close();
        theApp.m_bWordDicOk = 0;
        std::string path = tav_range::CutAtWholeChar(dialog.GetPathName(), kMaxPathChars);
        if (!path.empty()) {
            bool open = theApp.m_WordDic.Open(path);
            // A file of that name that is not a dictionary is not replaced.
            if (!open && !CTenjiBuffer::FileExists(path)) open = theApp.m_WordDic.Create(path);
            if (!open) {
                theApp.SetMessageBoxText(theApp.IsDialogDoVoice(0) ? "ﾀﾝｺﾞ ﾀﾝﾌﾞﾝ ｼﾞｼｮﾉ ｻｸｾｲﾆ ｼｯﾊﾟｲｼﾏｼﾀ｡" : "",
                                         "ｴﾗｰ  ﾀﾝｺﾞ ﾀﾝﾌﾞﾝ ｼﾞｼｮﾉ ｻｸﾆ ｼｯﾊﾟｲｼﾏｼﾀ");
                HWND owner = theApp.m_pMainWnd ? theApp.m_pMainWnd->m_hWnd : nullptr;
                AfxShowMessageBox(owner, "単語短文辞書の作成に失敗しました。", "エラー", MB_OK | MB_ICONERROR);
                theApp.ClearMessageBoxText();
                // From here a failure is treated like an empty choice: no dictionary is open and
                // no name is kept.
                path.clear();
            }
        }
        theApp.m_strUserDic = path;
        // The path is still filled only if a dictionary was opened or created, so the flag and the
        // stored name agree.
        if (!path.empty()) theApp.m_bWordDicOk = 1;
    }
    Trace("CTavView::OnEnvDicPath() End");
}
