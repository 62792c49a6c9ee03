// The editing surface of a document: paints its lines as braille cells, keeps
// the caret on the cursor cell, turns the keyboard (six-key chords, full-key
// typing, cursor and editing keys) into commands, moves the cursor, and gives
// every change its spoken and braille display feedback.
#pragma once

#include <string>

#include "editor/app/frame_view.h"
#include "editor/view/view_ids.h"
#include "editor/print/print_errors.h"
#include "libs/fensil/braille_settings.h"
#include "platform/afx/doc.h"
#include "platform/afx/wnd.h"
#include "platform/gdi/gdi.h"

class CTavDoc;
class CTenjiBuffer;
struct LineNode;
struct TenjiKeyResult;
class CCmdUI;
class CWinDurvinDll;
struct TenjiRange;
struct TransferSettings;
class CPrintPreviewWnd;

// The view position a view keeps while it has no focus.
struct ViewSavedPos {
    LineNode* viewTop = nullptr;
    LineNode* cursor = nullptr;
    int page = 1;
    int line = 1;
    int column = 0;
};

class CTavView : public CView, public CViewMenus {
    DECLARE_DYNCREATE(CTavView)
public:
    CTavView();
    ~CTavView() override;

    CTavDoc* GetDocument() const;
    // The document's buffer; null without a document.
    CTenjiBuffer* Buffer() const;

    // ---- life cycle, painting, caret ----
    void OnInitialUpdate() override;
    void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;
    void OnDraw(CDC* dc) override;
    void OnPaint();
    void OnDestroy();
    void OnSetFocus(CWnd* old);
    void OnKillFocus(CWnd* next);
    void OnSize(UINT type, int cx, int cy);

    void DrawRows(HDC hdc);
    void MoveCaretPos(int x, int y);
    void CurSw(BOOL bCurSw);
    void CreateCursorCaret();
    void SaveViewPos();
    void RestoreViewPos();
    void OnUpdateView();
    // The caret's x for the cursor column of the working line.
    int CaretXOfCursor() const;

    // Grid guide, caret shape, cursor-line look.
    void OnViewGridGuide();
    void OnViewCaretIBeam();
    void OnViewCaretBlock();
    void OnModeCurNomal();
    void OnModeCurRev();
    void OnModeCurUnder();
    void OnUpdateViewGridGuide(CCmdUI* ui);
    void OnUpdateViewCaretIBeam(CCmdUI* ui);
    void OnUpdateViewCaretBlock(CCmdUI* ui);
    void OnUpdateModeCurNomal(CCmdUI* ui);
    void OnUpdateModeCurRev(CCmdUI* ui);
    void OnUpdateModeCurUnder(CCmdUI* ui);

    // Colour commands: the text colour of each line kind, the background
    // and the grid guide, each through the colour dialog.
    void OnViewCharColor();
    void OnViewPageColor();
    void OnViewTocColor();
    void OnViewRevColor();
    void OnViewBgColor();
    void OnViewGridGuideColor();
    void ChooseColor(DWORD& setting, const char* title, const char* reading);

    // The cursor announcement: the rest of the line (with line reading on),
    // the cursor cell and the display refresh.
    void AnnounceCursor();
    // The edit guard: true when it was free and is now held.
    bool TakeEditGuard();
    void ReleaseEditGuard() { m_bEditBusy = 0; }
    // The error beep of a refused key or command.
    void Refuse();

    // ---- key input ----
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnKeyUp(UINT key, UINT repeat, UINT flags);
    void OnChar(UINT ch, UINT repeat, UINT flags);
    void OnTimer(UINT_PTR id);
    void CalcBuffer();
    void DoTenjiInput(const TenjiKeyResult& result);
    void InCrPrNotify(int ch);
    void OnUpdateIndicatorIns(CCmdUI* ui);
    void OnUpdateIndicatorPage(CCmdUI* ui);
    void OnUpdateIndicatorLine(CCmdUI* ui);
    void OnUpdateIndicatorCell(CCmdUI* ui);

    // ---- cursor movement ----
    void OnCurHome();
    void OnCurEnd();
    int OnCurRight();
    int OnCurLeft();
    int OnCurNext();
    int OnCurBefore();
    void OnCurBeforePage();
    void OnCurNextPage();
    void OnCurTopPage();
    void OnCurBottomPage();
    void OnCurPageEnd();
    void OnCurPageLine();
    void OnCurTop();
    void OnCurBottom();
    void OnCurNextWord();
    void OnCurBeforeWord();
    void OnCurNextMark();
    void OnCurBeforeMark();
    void OnCurNextToc();
    void OnCurBeforeToc();
    int OnCurJump(int position);
    void OnUpdateCurHome(CCmdUI* ui);
    void OnUpdateCurEnd(CCmdUI* ui);
    void OnUpdateCurBeforePage(CCmdUI* ui);
    void OnUpdateCurNextPage(CCmdUI* ui);
    void OnUpdateCurTopPage(CCmdUI* ui);
    void OnUpdateCurBottomPage(CCmdUI* ui);
    void OnUpdateCurPageLine(CCmdUI* ui);
    void OnUpdateCurBeforeWord(CCmdUI* ui);
    void OnUpdateCurNextWord(CCmdUI* ui);
    void OnUpdateCurBeforeMark(CCmdUI* ui);
    void OnUpdateCurNextMark(CCmdUI* ui);
    void OnUpdateCurBeforeToc(CCmdUI* ui);
    void OnUpdateCurNextToc(CCmdUI* ui);

    // ---- speech and display modes and primitives ----
    void OnVoiceOn();
    void OnVoiceGuide();
    void OnVoiceOff();
    void OnVoiceNomalRead();
    void OnVoiceSingleRead();
    void OnVoiceLineReadOn();
    void OnVoiceLineReadOff();
    void OnVoiceAutoReadNameraka();
    void OnVoiceAutoReadSyousai();
    void OnPinOn();
    void OnPinOff();
    void OnPinCurUnder();
    void OnPinCurAllmark();
    void OnPinCurOff();
    // The device settings and voice level dialogs.
    void OnEnvVoice();
    void OnEnvPindisplay();
    void OnVoiceSpeedDlg();
    void OnVoicePitchDlg();
    void OnVoiceVolumeDlg();
    void OnPinAutoReadWait(UINT id);
    void OnUpdateVoiceMode(CCmdUI* ui);
    void OnUpdateVoiceRead(CCmdUI* ui);
    void OnUpdateVoiceLineRead(CCmdUI* ui);
    void OnUpdateVoiceAutoRead(CCmdUI* ui);
    void OnUpdatePinSw(CCmdUI* ui);
    void OnUpdatePinCur(CCmdUI* ui);
    void OnUpdatePinAutoReadWait(CCmdUI* ui);

    void SpeakCell(int column, int flags);
    void SpeakLineFrom(int column);
    BOOL PostPinRefresh();
    BOOL IsNomalV();
    void RedrawCursorLine();
    void OnCommunication(int byte);
    void ShowLineOnPin();
    // The notice message: 256 speaks the cursor cell then refreshes the
    // display, 257 refreshes the display alone.
    LRESULT OnTenkeyMenu(WPARAM wParam, LPARAM lParam);
    LRESULT OnVoiceCharPut(WPARAM wParam, LPARAM lParam);

    // ---- members, in the order of the view's data model ----
    int m_bFocusQuiet = 0;
    int m_bFocusCaret = 0;
    int m_bAutoReadStep = 0;
    int m_bPinReadStep = 0;
    UINT_PTR m_nPinReadTimer = 0;
    UINT_PTR m_nAutoReadTimer = 0;
    int m_bEditBusy = 0;
    int m_nScrollMax = 0;
    int m_nScrollPos = 0;
    UINT_PTR m_nTimer = 0;
    CPoint m_ptCharSize;
    CPoint m_ptCaretSize;
    CPoint m_ptCaretPos;
    CRect m_rctClient;
    ViewSavedPos m_SavedPos;
    BrailleSettings m_ConvSettings{};
    int m_bLineEndBell = 1;
    int m_bDrawing = 0;
    int m_nIndentChange = 0;
    int m_bPreview = 0;
    BYTE m_nSavedVoiceMode = 0;
    int m_bKeyDown = 0;
    // Print state: the page ranges of ink and braille printing.
    int m_nInkFirstPage = 1;
    int m_nInkLastPage = 65535;
    int m_nTenjiFirstPage = 1;
    int m_nTenjiLastPage = 65535;
    std::string m_strRangePath;
    int m_nRangeFormat = -1;
    int m_bTenkeyDown = 0;

    // The text font and the braille font every view draws with; made by the
    // first view's OnInitialUpdate.
    static HFONT s_hTextFont;
    static HFONT s_hTenjiFont;

    // ==== Line editing and typed input (line_edit / typing files) ====
    // Line editing: all int results are 1 done, 0 refused or nothing done.
    void OnInsLine();
    void OnInsPage();
    void OnUpdateInsLine(CCmdUI* cmdUI);
    int OnCrCur();
    int OnCrLine();
    int OnCrPage();
    int OnDelInput();
    int OnBsInput();
    void OnDelLogiLine(BOOL bSave);
    int OnPageDelInput();
    // Cursor-line editing and typed input.
    void OnDelLogiBottom(BOOL bSave);
    int OnDelToBottom(BOOL bSave);
    int OnBsToTop(BOOL bSave);
    int OnBsLogiTop(BOOL bSave);
    int OnWordAdd();
    int OnWordSep();
    int OnTabInput();
    int OnSetDac(int position, int smallKana);
    // Bits 0-7 the character; bits 8-11 quiet flags (0x200 alone also keeps
    // the page and line announcements back). 0 refused or on a page-number
    // line, 1 inserted, 2 inserted with a wrap.
    int OnNomalInput(int code);
    void PageLineEdit(const BYTE* cells, const BYTE* info);
    // -1 no memory, 0 fitted, 1 wrapped with the cursor on the new line, 2
    // wrapped with the cursor on its line, 3 the line was emptied and removed.
    int InsData(const BYTE* cells, const BYTE* info, int column);
    void DeleteAfterWordLap();

    // Back to the start of the cursor's paragraph.
    void OnCurBeforeSection();
    // A key or click stops continuous reading; Alt+Home, Alt+. and Alt+,
    // give their commands; keys the input method takes become the
    // conversion key.
    BOOL PreTranslateMessage(MSG* msg) override;
    void StopContinuousReading();
    // ==== end of line editing and typed input ====

    // ==== Range commands (range files) ====
    // Starting a range: the prompt is shown, the range waits for its end.
    void OnInsSlimLine();
    void OnInsBoldLine();
    void OnInsKotaLine();
    void OnEditCopy();
    void OnEditMove();
    void OnEditCut();
    void OnEditPaste();
    void OnEditRepageNo();
    void OnFileSubtitol();
    void OnDelAll();
    void OnDelLineRange();
    void OnDelColRange();
    void OnDelPageRange();
    void OnDelNextSepP();
    void OnDelNextSepC();
    void OnDelBlock();
    void OnEditExchangeBraille();
    void OnEditExchangeKana();
    void OnEditExchangeEigo();
    void OnEditMakeToc();
    // Enter and Esc while a range is pending, and what they run.
    void OnDoRange();
    void OnCancelRange();
    BOOL OnEditRange();
    BOOL OnDrawCLine();
    void OnWordAddRange();
    void OnStrAddRange();
    // ==== External read and write with a note-taker (view_external.cpp) ====
    // Both commands wait while a range or spoken-menu operation is pending.
    void OnUpdateExternal(CCmdUI* ui);
    void OnExternalRead();
    // The whole text, or a range marked for operation 18.
    void OnExternalWrite();
    // Sends `range` of the document (null does nothing); 0.
    int DoExternalWrite(TenjiRange* range);
    // The transfer settings dialog over `settings` (0 read, 1 write): 1 with
    // the settings updated when confirmed, 0 when cancelled or null.
    int EditTransferSettings(TransferSettings* settings, int mode);
    void OnUpdateRangeCommand(CCmdUI* ui);
    void OnUpdateEditPaste(CCmdUI* ui);
    void OnUpdateEditRepageNo(CCmdUI* ui);
    void OnUpdateEditMakeToc(CCmdUI* ui);
    void OnUpdateCommand(CCmdUI* ui);
    // What a move took out of the document, kept until it is pasted again:
    // line records for a line or page move, cells for a text move.
    std::string m_strMoveKeep;
    // Shows the prompt and sets the pending range; false (no range) when the
    // prompt cannot be shown.
    bool StartRange(const char* name, int operation, int unit, int kind, const char* text, const char* spoken);
    bool StepToNextSep(int kind);
    // ==== end of range commands ====
    // ==== punctuation and paragraph moves, typed positions (view_sections.cpp) ====
    void OnCurNextSep();
    void OnCurNextSepc();
    void OnCurBeforeSep();
    void OnCurBeforeSepc();
    // Back to just after the previous phrase separator; 1 when it moved.
    // With flag 1 (the start of continuous reading) only on the cursor line.
    int CurBeforeSep(int flag);
    void OnCurNextSection();
    void OnCurBottomSection();
    void OnCurTopSection();
    void OnCurUserPage();
    void OnCurUserPos();
    void OnUpdateCurBeforeSection(CCmdUI* ui);
    void OnUpdateCurNextSection(CCmdUI* ui);
    void OnUpdateCurBeforeSep(CCmdUI* ui);
    void OnUpdateCurNextSep(CCmdUI* ui);
    void OnUpdateCurUserPage(CCmdUI* ui);
    // Pages of the document, counted from the cursor to the last line.
    int TotalPages();
    // ==== braille-key commands (view_tenji_command.cpp) ====
    LRESULT OnTenjiKeyCommand(WPARAM wParam, LPARAM lParam);
    void JumpToCell(int cell);
    // The codes the function bar posts: heading, tab stop, page and line
    // insertion, line deletion.
    void FunctionBarCommand(int code);
    void PostKey(UINT vk);
    // ==== mode keys (view_keys.cpp) ====
    void OnChangeDispChar();
    // ==== read-out commands and continuous reading (view_readout.cpp) ====
    void OnReadCur();
    void OnReadEditMode();
    void OnReadFileName();
    void OnReadLineAttr();
    void OnReadAllPage();
    void OnReadLine();
    void OnReadChar();
    void OnReadAutoRead();
    void OnReadPinAutoRead();
    void OnUpdateReadCommands(CCmdUI* ui);
    void OnUpdateReadPinAutoRead(CCmdUI* ui);
    void StopAutoRead();
    void StopAutoPinRead();
    // One word group spoken (timer 10) or one line shown (timer 20).
    void AutoReadTick();
    void PinReadTick();
    // ==== mode commands (view_modes.cpp) ====
    void OnEditWordlapOn();
    void OnEditWordlapOff();
    void OnUpdateEditWordlap(CCmdUI* ui);
    void OnModeDispTotumen();
    void OnModeDispOumen();
    void OnUpdateModeDisp(CCmdUI* ui);
    void OnModeMouseClickJump();
    void OnUpdateModeMouseClickJump(CCmdUI* ui);
    void OnModeDispChar(UINT id);
    void OnUpdateModeDispChar(CCmdUI* ui);
    void OnInputKm(UINT id);
    void OnUpdateInputKm(CCmdUI* ui);
    void OnInputMethod(UINT id);
    void OnUpdateInputMethod(CCmdUI* ui);
    void OnInputShingleUse();
    void OnInputShingleUnuse();
    void OnUpdateInputShingle(CCmdUI* ui);
    void OnInputBrailleCommand();
    void OnInputBrailleCallword();
    void OnUpdateInputBraille(CCmdUI* ui);
    void OnInputCommand(UINT id);
    void OnUpdateInputCommand(CCmdUI* ui);
    void OnInputTen(UINT id);
    void OnUpdateInputTen(CCmdUI* ui);
    void SetWordLap(int on);
    void SetSide(int side);
    // ==== mouse and scrolling (view_mouse.cpp) ====
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    // 1 when the cursor stands on the clicked cell afterwards.
    int JumpToPoint(int x, int y);
    int JumpToRowCell(int row, int column);
    void OnVScrollUp();
    void OnVScrollDown();
    void OnVScrollPageUp();
    void OnVScrollPageDown();
    void ScrollByPage(bool down);
    void OnVScrollMove(int index);
    void OnVScrollDrag(int index);
    // A scroll-bar code (line, page, thumb, top, bottom) from the child frame.
    void OnScrollBar(UINT code, int position);
    int RowPitch() const;
    // ==== format commands (view_format.cpp) ====
    void OnFormatMarkSet();
    void OnFormatMarkDel();
    void OnFormatMarkClear();
    void OnFormatTocSet();
    void OnFormatTocDel();
    void OnFormatTocClear();
    void OnFormatLineLeft();
    void OnFormatLineCenter();
    void OnFormatLineRight();
    void OnFormatLineNomal();
    void OnFormatIndentSet();
    void OnFormatIndentDel();
    void OnFormatIndentChange();
    void OnFormatTab();
    void OnFormatTabDel();
    void OnFormatChange();
    void OnUpdateFormatMark(CCmdUI* ui);
    void OnUpdateFormatToc(CCmdUI* ui);
    void OnUpdateFormatClear(CCmdUI* ui);
    void OnUpdateFormatLine(CCmdUI* ui);
    void OnUpdateFormatIndent(CCmdUI* ui);
    void OnUpdateFormatTab(CCmdUI* ui);
    void SetIndent(int count);
    void OnRangeIndentChange();
    void OnRulerSetTab(int mode, int cell);
    void SetLineFlag(bool heading, int on, const char* reason);
    void ClearLineFlags(int kind);
    void AlignLine(int code, const char* reason);
    void SetTabAtCursor(int on);
    void MarkModified();
    // ==== end of the moves, braille-key commands and mode keys ====
    // ==== converted copy to the clipboard (view_copy.cpp) ====
    void OnClipCopy();
    void OnClipCopyKanjiText();
    void OnClipCopyKanaText();
    // The range's text, paragraph by paragraph, onto the clipboard.
    void DoClipCopy(const TenjiRange& range);
    // One paragraph's cells (with the line end that closed it: 0, 0x0D or
    // 0x0C) appended to `out` as text; 1 done, 0 the library failed.
    int ConvertLineToText(std::string& out, const std::string& cells, CWinDurvinDll* dll, int terminator);
    // Whether the installed braille-to-kana library knows UJBCC braille.
    bool HasDurvinUjbcc();
    void ShowClipCopyError(const char* text, const char* caption);
    void OnClipCopyKanjiSetting();
    void OnClipCopyKanaSetting();
    void OnUpdateClipCopy(CCmdUI* ui);
    void OnUpdateClipCopyKanjiText(CCmdUI* ui);
    void OnUpdateClipCopyKanaText(CCmdUI* ui);
    // ==== end of the converted copy ====
    // ==== find and replace (view_find.cpp) ====
    void OnEditFind();
    void OnEditNextFind();
    void OnEditBeforeFind();
    void OnEditReplace();
    void OnUpdateEditNextFind(CCmdUI* ui);
    void OnUpdateEditBeforeFind(CCmdUI* ui);
    // 1 found (the cursor on the match's first cell), 0 not found or refused.
    // Quiet 1 (the replace loop): no speech, display refresh or error sound.
    // Quiet 2: as 1, but from the cell after the cursor even at the start
    // of the document.
    int NextFind(int quiet);
    int BeforeFind(int quiet);
    void GoToMatch(CTenjiBuffer& b, LineNode* node, int cell, bool forward, int quiet);
    // ==== end of find and replace ====
    // ==== words and short sentences (view_words.cpp) ====
    void OnInsWord();
    void OnInsString();
    void OnAddWord();
    void OnAddString();
    void OnUpdateWordCommands(CCmdUI* ui);
    // ==== end of words and short sentences ====
    // ==== file insert, range write and paths (view_file_insert.cpp) ====
    void OnFileInsert();
    void OnFileSaveRange();
    void OnEnvDocPath();
    void OnEnvDicPath();
    // Range operation 1: the pending range into m_strRangePath.
    void DoRangeWrite();
    // The view's top line and the caret row kept around the cursor line.
    void PlaceViewAroundCursor();
    // ==== end of file insert ====
    // ==== converted paste from the clipboard (view_paste.cpp) ====
    void OnClipPaste();
    void OnClipPasteKanjiText();
    void OnClipPasteKanaText();
    void OnClipPasteKanjiSetting();
    void OnClipPasteKanaSetting();
    void OnUpdateClipPaste(CCmdUI* ui);
    void OnUpdateClipPasteKanjiText(CCmdUI* ui);
    void OnUpdateClipPasteKanaText(CCmdUI* ui);
    // The four settings commands of both conversions.
    void OnUpdateClipSetting(CCmdUI* ui);
    // Whether the clipboard conversions are offered: the file conversion
    // program is installed.
    static bool ConvAvailable();
    // m_ConvSettings from the stored record of the paste's source kind.
    void PreparePasteSettings();
    void ShowPasteError(const char* text, const char* caption, const char* spoken);
    // ==== end of the converted paste ====
    // ==== spoken menus (view_menus.cpp, view_word_menu.cpp) ====
    void OnDoMenu();
    void OnDoFileMenu();
    void OnDoCopyMenu();
    void OnDoMoveMenu();
    void OnDoDelMenu();
    void OnDoInsMenu();
    void OnDoCurMenu();
    void OnDoAttrMenu();
    void OnDoMarkMenu();
    void OnDoTocMenu();
    void OnDoFormatLineMenu() override;
    void OnDoIndentMenu();
    void OnDoCLineMenu();
    void OnDoTabMarkMenu();
    void OnDoToolMenu();
    void OnDoExchangeMenu() override;
    void OnDoPinVoiceMenu();
    void OnDoCursorModeMenu() override;
    void OnDoWordMenu();
    // Starts the copy (or move) range of the menu's item 0 lines, 1 pages,
    // 2 characters; false when its prompt could not be shown.
    bool StartCopyMoveRange(bool move, int item);
    // Inserts a text at the cursor as if it were typed, in insert mode; 0x0D
    // and 0x0C break the line and the page. Not spoken. 1 all of it went in;
    // 0 it stopped at a line, page or cell that could not be put in (the
    // error sound and the reason said), the rest left out.
    int InsertString(const char* text);
    // ==== end of the spoken menus ====

    // ==== braille keys, hot keys, settings menus, disk and font, range write ====
    // (view_tenji_command.cpp, view_reading_cmds.cpp, view_settings_menus.cpp,
    // view_disk_font.cpp, view_range_write.cpp)
    // Set while a braille-key command or a panning request of the display runs.
    int m_bKeyCommand = 0;
    // One command code of the chord table; false when the code is refused here.
    bool ChordAction(int code, bool range, bool prefixed);
    void AnnounceCell();
    LRESULT OnTenjiKeyCallWord(WPARAM wParam, LPARAM lParam);
    LRESULT OnPinDots(WPARAM wParam, LPARAM lParam);
    LRESULT OnTenkeyModeChange(WPARAM wParam, LPARAM lParam);
    void OnVoiceModeChange();
    void OnPinModeChange();
    void OnViceTenyomiChange();
    void OnVoiceSpeedChange();
    void OnVoiceLineReadChange();
    void OnPinCurChange();
    void OnPinWaitChange();
    void OnVoiceAutoReadChange();
    void OnVoiceSpeedUp();
    void OnVoiceSpeedDown();
    void OnVoiceVolumeUp();
    void OnVoiceVolumeDown();
    void OnVoiceToneUp();
    void OnVoiceToneDown();
    void OnUpdateVoicePitchDlg(CCmdUI* ui);
    void OnDoEnvMenu();
    void OnDoVoiceMenu();
    void OnDoVoiceSpeedMenu();
    void OnDoVoiceYomiMenu();
    void OnDoVoiceSubMenu();
    void OnDoVoiceAutoReadMenu();
    void OnDoVoiceLineReadMenu();
    void OnDoPinMenu();
    void OnDoPinSwMenu();
    void OnDoPinCurMenu();
    void OnDoPinWaitMenu();
    void OnDoScreenMenu();
    void OnDoInputMenu();
    void OnDoTenkeyModeMenu();
    void OnDoWordLapMenu();
    void OnDoDispModeMenu();
    void OnDoLineColorMenu();
    void OnDoDispCharMenu();
    void OnDoInpCharMenu();
    void OnDiskCopy();
    void OnDiskFormat();
    void OnFontChange();
    void OnChangeFontSizeNotify();
    void OnKeyPosition();
    // Rebuilds the fonts every view shares for `size`; false leaves the old.
    bool BuildSharedFonts(long size, bool trace);
    bool HasDurvinRavkelInfo();
    // ==== end of braille keys, hot keys, settings menus, disk and font ====

    // ==== printing (view_print.cpp, view_ink_print.cpp) ====
    // Braille printing: the print command, its option menu and the job.
    void OnFileTenjiPrint();
    LRESULT OnBeginTenjiPrint(WPARAM wParam, LPARAM lParam);
    int OnDoTPrintMenu();
    int TpChk(int model);
    void OnEnvTprinter();
    void CopyPrintErrorsToClipboard(PrintErrorList& errors);
    // Ink printing and its preview.
    void OnFilePrint();
    void OnFilePrint57608();
    void OnFilePrintPreview();
    int OnDoSPrintMenu();
    void OnUpdateFilePrint(CCmdUI* ui);
    // The preview window closed (its Close button, Esc or Print).
    void EndPreview();
    void OnPreviewPrint();
    // One ink print job: the preparation, the pages sent, the end.
    void RunInkJob();
    unsigned m_nPrintTotal = 0xFFFF;
    unsigned m_nTPrintCopies = 1;
    unsigned m_nTPrintSides = 0;
    unsigned m_nTPrintPaper = 0;
    unsigned m_nTPrintMethod = 0;
    unsigned m_bTPrintCopyErrors = 1;
    unsigned m_nPrintCopies = 1;
    int m_nPrintMethod = 0;
    int m_nPrintMargin = 0;
    int m_nPrintSides = 0;
    int m_nPrintPasses = 0;
    int m_nPrintPhase = 0;
    CPrintPreviewWnd* m_pPreview = nullptr;
    // ==== end of printing ====

private:
    // The off-screen image the rows are painted into, kept from one paint
    // to the next; the part of the client a paint asks for.
    HDC m_hMemDC = nullptr;
    HBITMAP m_hMemBitmap = nullptr;
    HGDIOBJ m_hOldBitmap = nullptr;
    int m_nMemWidth = 0;
    int m_nMemHeight = 0;
    RECT m_rcPaintArea{};
    bool m_bPaintArea = false;
    void FreeMemoryImage();

    // Shared steps of the cursor moves.
    int Rows() const;
    int JumpCount(int line) const;
    void PlaceJump(LineNode* target, int page, int line);
    void PageNumberSkip();
    void CarryIndent(int oldIndent);
    void Clamp();
    bool Drawing();
    // Page bottom while a ruled line is drawn: fills the rest of the page
    // with empty lines after the document's last line; true when it did.
    bool FillPageForDrawing();
    // A line before the cursor line that the word and paragraph moves count:
    // one page-number line directly above does not.
    bool HasPrevLine();
    // Any line before the cursor line, a page-number line too.
    bool HasLineBefore();
    bool HasNextLine();
    void RedrawAll();
    void PutBack(LineNode* node);
    bool JumpToMark(int kind, bool forward, const char* refusal);
    void NextSep(int kind, const char* lastLine);
    int BeforeSep(int kind, int flag);
    bool GoToPage(int page, const char* after, const char* before);
    void ShowCursorRow(LineNode* oldTop);
    void SpeakHeadingReached();
    void RefuseMove(const char* reason);
    void StopReading();
    bool ReadingRuns() const { return m_nAutoReadTimer != 0 || m_nPinReadTimer != 0; }
    // The key-down dispatcher's tables.
    struct KeyWork;
    enum class KeyOutcome { kPass, kEnd, kRefused, kHandled };
    KeyOutcome ShiftCtrlKeys(KeyWork& k);
    KeyOutcome ShiftKeys(KeyWork& k);
    KeyOutcome CtrlKeys(KeyWork& k);
    KeyOutcome PlainKeys(KeyWork& k);
    KeyOutcome DocumentTop(KeyWork& k);
    void CharacterKeyDown(KeyWork& k);
    void TypeRomaji(KeyWork& k);
    // Types bytes with their echo held back and redraws once after them.
    void TypeQuietly(const char* bytes);
    bool AtPageTop();
    bool PageBottomRefused();
    bool LineEndRefused();
    bool LineHasTextOrNext();
    void SetCursorStyle(int style);
    void SetCaretShape(int mode);
    void VoiceCommand(BYTE voice);
    // Range command steps (range files).
    void ReturnToRangeStart(bool pageLineStep);
    void PlaceCaretAfterRange();
    void RemoveAppendedLines();
    bool PutMovedBack();
    void StartExchange(int type);
    void Notice(int code);

    DECLARE_MESSAGE_MAP()
};
