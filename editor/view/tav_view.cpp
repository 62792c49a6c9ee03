// The view's life cycle, painting and caret, its look commands, and the
// shared rules the commands lean on: the edit guard and the cursor
// announcement.
#include "editor/view/tav_view.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "editor/app/child_frame.h"
#include "editor/app/main_frame.h"
#include "editor/app/tav_app.h"
#include "editor/app/tav_doc.h"
#include "editor/doc/tenji_line.h"
#include "platform/afx/dc.h"
#include "platform/afx/msgbox.h"
#include "platform/win/focus.h"

// Lets the framework create the view from its runtime class, which is why the constructor takes no
// arguments. In the map that follows, a command usually needs two entries, one to run it and one
// to enable or tick it, and several commands share one update handler.
IMPLEMENT_DYNCREATE(CTavView, CView)

BEGIN_MESSAGE_MAP(CTavView, CView)
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_SIZE()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_CHAR()
    ON_WM_TIMER()
    ON_MESSAGE(WM_TENKEY_MENU, OnTenkeyMenu)
    ON_MESSAGE(WM_VOICE_CHAR_PUT, OnVoiceCharPut)
    ON_COMMAND(kIdViewGridGuide, OnViewGridGuide)
    ON_COMMAND(kIdClipCopyKanjiText, OnClipCopyKanjiText)
    ON_COMMAND(kIdClipCopyKanaText, OnClipCopyKanaText)
    // Clipboard conversions.
    ON_COMMAND(kIdClipPaste, OnClipPaste)
    ON_COMMAND(kIdClipCopy, OnClipCopy)
    ON_COMMAND(kIdClipPasteKanjiText, OnClipPasteKanjiText)
    ON_COMMAND(kIdClipPasteKanaText, OnClipPasteKanaText)
    ON_COMMAND(kIdClipPasteKanjiSetting, OnClipPasteKanjiSetting)
    ON_COMMAND(kIdClipPasteKanaSetting, OnClipPasteKanaSetting)
    ON_COMMAND(kIdClipCopyKanjiSetting, OnClipCopyKanjiSetting)
    ON_COMMAND(kIdClipCopyKanaSetting, OnClipCopyKanaSetting)
    ON_UPDATE_COMMAND_UI(kIdClipPaste, OnUpdateClipPaste)
    ON_UPDATE_COMMAND_UI(kIdClipCopy, OnUpdateClipCopy)
    ON_UPDATE_COMMAND_UI(kIdClipPasteKanjiText, OnUpdateClipPasteKanjiText)
    ON_UPDATE_COMMAND_UI(kIdClipPasteKanaText, OnUpdateClipPasteKanaText)
    ON_UPDATE_COMMAND_UI(kIdClipCopyKanjiText, OnUpdateClipCopyKanjiText)
    ON_UPDATE_COMMAND_UI(kIdClipCopyKanaText, OnUpdateClipCopyKanaText)
    ON_UPDATE_COMMAND_UI(kIdClipPasteKanjiSetting, OnUpdateClipSetting)
    ON_UPDATE_COMMAND_UI(kIdClipPasteKanaSetting, OnUpdateClipSetting)
    ON_UPDATE_COMMAND_UI(kIdClipCopyKanjiSetting, OnUpdateClipSetting)
    ON_UPDATE_COMMAND_UI(kIdClipCopyKanaSetting, OnUpdateClipSetting)
    ON_COMMAND(kIdViewCaretIBeam, OnViewCaretIBeam)
    ON_COMMAND(kIdViewCaretBlock, OnViewCaretBlock)
    ON_COMMAND(kIdModeCurNomal, OnModeCurNomal)
    ON_COMMAND(kIdModeCurRev, OnModeCurRev)
    ON_COMMAND(kIdModeCurUnder, OnModeCurUnder)
    ON_COMMAND(kIdViewCharColor, OnViewCharColor)
    ON_COMMAND(kIdViewPageColor, OnViewPageColor)
    ON_COMMAND(kIdViewTocColor, OnViewTocColor)
    ON_COMMAND(kIdViewRevColor, OnViewRevColor)
    ON_COMMAND(kIdViewBgColor, OnViewBgColor)
    ON_COMMAND(kIdViewGridGuideColor, OnViewGridGuideColor)
    ON_UPDATE_COMMAND_UI(kIdViewGridGuide, OnUpdateViewGridGuide)
    ON_UPDATE_COMMAND_UI(kIdViewCaretIBeam, OnUpdateViewCaretIBeam)
    ON_UPDATE_COMMAND_UI(kIdViewCaretBlock, OnUpdateViewCaretBlock)
    ON_UPDATE_COMMAND_UI(kIdModeCurNomal, OnUpdateModeCurNomal)
    ON_UPDATE_COMMAND_UI(kIdModeCurRev, OnUpdateModeCurRev)
    ON_UPDATE_COMMAND_UI(kIdModeCurUnder, OnUpdateModeCurUnder)
    ON_UPDATE_COMMAND_UI(kIdIndicatorIns, OnUpdateIndicatorIns)
    ON_UPDATE_COMMAND_UI(kIdIndicatorPage, OnUpdateIndicatorPage)
    ON_UPDATE_COMMAND_UI(kIdIndicatorLine, OnUpdateIndicatorLine)
    ON_UPDATE_COMMAND_UI(kIdIndicatorCell, OnUpdateIndicatorCell)
    // Line insertion.
    ON_COMMAND(kIdInsLine, OnInsLine)
    ON_COMMAND(kIdInsPage, OnInsPage)
    ON_UPDATE_COMMAND_UI(kIdInsLine, OnUpdateInsLine)
    // Find and replace.
    ON_COMMAND(kIdEditFind, OnEditFind)
    ON_COMMAND(kIdEditNextFind, OnEditNextFind)
    ON_COMMAND(kIdEditBeforeFind, OnEditBeforeFind)
    ON_COMMAND(kIdEditReplace, OnEditReplace)
    ON_UPDATE_COMMAND_UI(kIdEditNextFind, OnUpdateEditNextFind)
    ON_UPDATE_COMMAND_UI(kIdEditBeforeFind, OnUpdateEditBeforeFind)
    // Words and short sentences.
    ON_COMMAND(kIdInsWord, OnInsWord)
    ON_COMMAND(kIdInsString, OnInsString)
    ON_COMMAND(kIdAddWord, OnAddWord)
    ON_COMMAND(kIdAddString, OnAddString)
    ON_UPDATE_COMMAND_UI_RANGE(kIdInsWord, kIdAddString, OnUpdateWordCommands)
    // Range commands.
    ON_COMMAND(kIdFileSubtitol, OnFileSubtitol)
    ON_COMMAND(kIdInsSlimLine, OnInsSlimLine)
    ON_COMMAND(kIdInsBoldLine, OnInsBoldLine)
    ON_COMMAND(kIdInsKotaLine, OnInsKotaLine)
    ON_COMMAND(kIdEditCopy, OnEditCopy)
    ON_COMMAND(kIdEditMove, OnEditMove)
    ON_COMMAND(kIdEditCut, OnEditCut)
    ON_COMMAND(kIdEditPaste, OnEditPaste)
    ON_COMMAND(kIdEditRepageNo, OnEditRepageNo)
    ON_COMMAND(kIdExternalRead, OnExternalRead)
    ON_COMMAND(kIdExternalWrite, OnExternalWrite)
    ON_UPDATE_COMMAND_UI(kIdExternalRead, OnUpdateExternal)
    ON_UPDATE_COMMAND_UI(kIdExternalWrite, OnUpdateExternal)
    ON_COMMAND(kIdEditExchangeBraille, OnEditExchangeBraille)
    ON_COMMAND(kIdEditExchangeKana, OnEditExchangeKana)
    ON_COMMAND(kIdEditExchangeEigo, OnEditExchangeEigo)
    ON_COMMAND(kIdEditMakeToc, OnEditMakeToc)
    ON_UPDATE_COMMAND_UI(kIdInsSlimLine, OnUpdateRangeCommand)
    ON_UPDATE_COMMAND_UI(kIdInsBoldLine, OnUpdateRangeCommand)
    ON_UPDATE_COMMAND_UI(kIdInsKotaLine, OnUpdateRangeCommand)
    ON_UPDATE_COMMAND_UI(kIdEditCopy, OnUpdateRangeCommand)
    ON_UPDATE_COMMAND_UI(kIdEditMove, OnUpdateRangeCommand)
    ON_UPDATE_COMMAND_UI(kIdEditCut, OnUpdateRangeCommand)
    ON_UPDATE_COMMAND_UI(kIdEditPaste, OnUpdateEditPaste)
    ON_UPDATE_COMMAND_UI(kIdEditRepageNo, OnUpdateEditRepageNo)
    ON_UPDATE_COMMAND_UI(kIdEditMakeToc, OnUpdateEditMakeToc)
    ON_UPDATE_COMMAND_UI(kIdFileSubtitol, OnUpdateCommand)
    // The document, file, settings and window commands wait while a range
    // waits for its end: a new or other document under the prompt would take
    // the range's Enter or Esc.
    ON_UPDATE_COMMAND_UI(ID_FILE_NEW, OnUpdateCommand)
    ON_UPDATE_COMMAND_UI(ID_FILE_OPEN, OnUpdateCommand)
    ON_UPDATE_COMMAND_UI(ID_FILE_CLOSE, OnUpdateCommand)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateCommand)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, OnUpdateCommand)
    ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_SETUP, OnUpdateCommand)
    ON_UPDATE_COMMAND_UI(ID_APP_EXIT, OnUpdateCommand)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_NEW, OnUpdateCommand)
    ON_UPDATE_COMMAND_UI(kIdFileLoad, OnUpdateCommand)
    ON_UPDATE_COMMAND_UI(kIdEditReplace, OnUpdateCommand)
    ON_UPDATE_COMMAND_UI(kIdInsPage, OnUpdateCommand)
    ON_UPDATE_COMMAND_UI(kIdEnvVoice, OnUpdateCommand)
    ON_UPDATE_COMMAND_UI(kIdEnvPindisplay, OnUpdateCommand)
    ON_UPDATE_COMMAND_UI(kIdDiskCopy, OnUpdateCommand)
    ON_UPDATE_COMMAND_UI(kIdDiskFormat, OnUpdateCommand)
    ON_UPDATE_COMMAND_UI(kIdFontChange, OnUpdateCommand)
    ON_UPDATE_COMMAND_UI(kIdKeyPosition, OnUpdateCommand)
    ON_UPDATE_COMMAND_UI(kIdEditExchangeBraille, OnUpdateCommand)
    ON_UPDATE_COMMAND_UI(kIdEditExchangeKana, OnUpdateCommand)
    ON_UPDATE_COMMAND_UI(kIdEditExchangeEigo, OnUpdateCommand)
    // File insert, range write, paths; the converted copy's key.
    ON_COMMAND(kIdFileInsert, OnFileInsert)
    ON_COMMAND(kIdFileSaveRange, OnFileSaveRange)
    ON_COMMAND(kIdEnvDocPath, OnEnvDocPath)
    ON_COMMAND(kIdEnvDicPath, OnEnvDicPath)
    ON_UPDATE_COMMAND_UI(kIdFileInsert, OnUpdateCommand)
    ON_UPDATE_COMMAND_UI(kIdFileSaveRange, OnUpdateCommand)
    ON_UPDATE_COMMAND_UI(kIdEnvDocPath, OnUpdateCommand)
    ON_UPDATE_COMMAND_UI(kIdEnvDicPath, OnUpdateCommand)
    ON_COMMAND(kIdPostShiftCtrlC, OnClipCopy)
    ON_UPDATE_COMMAND_UI(kIdPostShiftCtrlC, OnUpdateRangeCommand)
    // Cursor commands.
    ON_COMMAND(kIdCurHome, OnCurHome)
    ON_COMMAND(kIdCurEnd, OnCurEnd)
    ON_COMMAND(kIdCurNextPage, OnCurNextPage)
    ON_COMMAND(kIdCurBeforePage, OnCurBeforePage)
    ON_COMMAND(kIdCurTopPage, OnCurTopPage)
    ON_COMMAND(kIdCurBottomPage, OnCurBottomPage)
    ON_COMMAND(kIdCurBeforeWord, OnCurBeforeWord)
    ON_COMMAND(kIdCurNextWord, OnCurNextWord)
    ON_COMMAND(kIdCurBeforeMark, OnCurBeforeMark)
    ON_COMMAND(kIdCurNextMark, OnCurNextMark)
    ON_COMMAND(kIdCurBeforeToc, OnCurBeforeToc)
    ON_COMMAND(kIdCurNextToc, OnCurNextToc)
    ON_COMMAND(kIdCurTop, OnCurTop)
    ON_COMMAND(kIdCurBottom, OnCurBottom)
    ON_COMMAND(kIdCurPageEnd, OnCurPageEnd)
    ON_COMMAND(kIdCurPageLine, OnCurPageLine)
    ON_UPDATE_COMMAND_UI(kIdCurHome, OnUpdateCurHome)
    ON_UPDATE_COMMAND_UI(kIdCurEnd, OnUpdateCurEnd)
    ON_UPDATE_COMMAND_UI(kIdCurBeforePage, OnUpdateCurBeforePage)
    ON_UPDATE_COMMAND_UI(kIdCurNextPage, OnUpdateCurNextPage)
    ON_UPDATE_COMMAND_UI(kIdCurTopPage, OnUpdateCurTopPage)
    ON_UPDATE_COMMAND_UI(kIdCurBottomPage, OnUpdateCurBottomPage)
    ON_UPDATE_COMMAND_UI(kIdCurPageEnd, OnUpdateCurBottomPage)
    ON_UPDATE_COMMAND_UI(kIdCurPageLine, OnUpdateCurPageLine)
    ON_UPDATE_COMMAND_UI(kIdCurBeforeWord, OnUpdateCurBeforeWord)
    ON_UPDATE_COMMAND_UI(kIdCurNextWord, OnUpdateCurNextWord)
    ON_UPDATE_COMMAND_UI(kIdCurBeforeMark, OnUpdateCurBeforeMark)
    ON_UPDATE_COMMAND_UI(kIdCurNextMark, OnUpdateCurNextMark)
    ON_UPDATE_COMMAND_UI(kIdCurBeforeToc, OnUpdateCurBeforeToc)
    ON_UPDATE_COMMAND_UI(kIdCurNextToc, OnUpdateCurNextToc)
    // Speech and display modes.
    ON_COMMAND(kIdVoiceOn, OnVoiceOn)
    ON_COMMAND(kIdVoiceGuide, OnVoiceGuide)
    ON_COMMAND(kIdVoiceOff, OnVoiceOff)
    ON_COMMAND(kIdVoiceNomalRead, OnVoiceNomalRead)
    ON_COMMAND(kIdVoiceSingleRead, OnVoiceSingleRead)
    ON_COMMAND(kIdVoiceLineReadOn, OnVoiceLineReadOn)
    ON_COMMAND(kIdVoiceLineReadOff, OnVoiceLineReadOff)
    ON_COMMAND(kIdVoiceAutoReadNameraka, OnVoiceAutoReadNameraka)
    ON_COMMAND(kIdVoiceAutoReadSyousai, OnVoiceAutoReadSyousai)
    ON_COMMAND(kIdPinOn, OnPinOn)
    ON_COMMAND(kIdPinOff, OnPinOff)
    ON_COMMAND(kIdPinCurUnder, OnPinCurUnder)
    ON_COMMAND(kIdPinCurAllmark, OnPinCurAllmark)
    ON_COMMAND(kIdPinCurOff, OnPinCurOff)
    ON_COMMAND(kIdEnvVoice, OnEnvVoice)
    ON_COMMAND(kIdEnvPindisplay, OnEnvPindisplay)
    ON_COMMAND(kIdVoiceSpeedDlg, OnVoiceSpeedDlg)
    ON_COMMAND(kIdVoicePitchDlg, OnVoicePitchDlg)
    ON_COMMAND(kIdVoiceVolumeDlg, OnVoiceVolumeDlg)
    ON_COMMAND_RANGE(kIdPinAutoReadWait2, kIdPinAutoReadWait5, OnPinAutoReadWait)
    ON_UPDATE_COMMAND_UI_RANGE(kIdVoiceOn, kIdVoiceOff, OnUpdateVoiceMode)
    ON_UPDATE_COMMAND_UI_RANGE(kIdVoiceNomalRead, kIdVoiceSingleRead, OnUpdateVoiceRead)
    ON_UPDATE_COMMAND_UI_RANGE(kIdVoiceLineReadOn, kIdVoiceLineReadOff, OnUpdateVoiceLineRead)
    ON_UPDATE_COMMAND_UI_RANGE(kIdVoiceAutoReadNameraka, kIdVoiceAutoReadSyousai, OnUpdateVoiceAutoRead)
    ON_UPDATE_COMMAND_UI_RANGE(kIdPinOn, kIdPinOff, OnUpdatePinSw)
    ON_UPDATE_COMMAND_UI_RANGE(kIdPinCurUnder, kIdPinCurOff, OnUpdatePinCur)
    ON_UPDATE_COMMAND_UI_RANGE(kIdPinAutoReadWait2, kIdPinAutoReadWait5, OnUpdatePinAutoReadWait)
    // Punctuation and paragraph moves, typed positions, braille-key commands.
    ON_COMMAND(kIdCurBeforeSection, OnCurBeforeSection)
    ON_COMMAND(kIdCurNextSection, OnCurNextSection)
    ON_COMMAND(kIdCurBeforeSep, OnCurBeforeSep)
    ON_COMMAND(kIdCurNextSep, OnCurNextSep)
    ON_COMMAND(kIdCurBeforeSepc, OnCurBeforeSepc)
    ON_COMMAND(kIdCurNextSepc, OnCurNextSepc)
    ON_COMMAND(kIdCurUserPage, OnCurUserPage)
    ON_COMMAND(kIdCurUserPos, OnCurUserPos)
    ON_UPDATE_COMMAND_UI(kIdCurBeforeSection, OnUpdateCurBeforeSection)
    ON_UPDATE_COMMAND_UI(kIdCurNextSection, OnUpdateCurNextSection)
    ON_UPDATE_COMMAND_UI(kIdCurBeforeSep, OnUpdateCurBeforeSep)
    ON_UPDATE_COMMAND_UI(kIdCurNextSep, OnUpdateCurNextSep)
    ON_UPDATE_COMMAND_UI(kIdCurBeforeSepc, OnUpdateCurBeforeSep)
    ON_UPDATE_COMMAND_UI(kIdCurNextSepc, OnUpdateCurNextSep)
    ON_UPDATE_COMMAND_UI(kIdCurUserPage, OnUpdateCurUserPage)
    ON_MESSAGE(WM_TENJI_KEY_COMMAND, OnTenjiKeyCommand)
    ON_MESSAGE(WM_TENJI_KEY_CALL_WORD, OnTenjiKeyCallWord)
    ON_MESSAGE(WM_VIEW_PIN_DOTS, OnPinDots)
    // Printing: braille and ink, the preview and the printer settings.
    ON_COMMAND(32796, OnFileTenjiPrint)
    ON_COMMAND(32885, OnEnvTprinter)
    ON_COMMAND(57607, OnFilePrint)
    ON_COMMAND(57608, OnFilePrint57608)
    ON_COMMAND(57609, OnFilePrintPreview)
    ON_COMMAND(0xE304, OnPreviewPrint)
    ON_MESSAGE(0x4CE, OnBeginTenjiPrint)
    ON_UPDATE_COMMAND_UI(57607, OnUpdateFilePrint)
    ON_UPDATE_COMMAND_UI(57609, OnUpdateCommand)
    ON_MESSAGE(WM_TENKEY_MODE, OnTenkeyModeChange)
    ON_COMMAND(kIdVoiceModeChange, OnVoiceModeChange)
    ON_COMMAND(kIdViceTenyomiChange, OnViceTenyomiChange)
    ON_COMMAND(kIdVoiceSpeedUp, OnVoiceSpeedUp)
    ON_COMMAND(kIdVoiceSpeedDown, OnVoiceSpeedDown)
    ON_COMMAND(kIdVoiceAutoReadChange, OnVoiceAutoReadChange)
    ON_COMMAND(kIdPinModeChange, OnPinModeChange)
    ON_COMMAND(kIdPinCurChange, OnPinCurChange)
    ON_COMMAND(kIdVoiceLineReadChange, OnVoiceLineReadChange)
    ON_COMMAND(kIdPinWaitChange, OnPinWaitChange)
    ON_COMMAND(kIdVoiceSpeedChange, OnVoiceSpeedChange)
    ON_COMMAND(kIdVoiceVolumeUp, OnVoiceVolumeUp)
    ON_COMMAND(kIdVoiceVolumeDown, OnVoiceVolumeDown)
    ON_COMMAND(kIdVoiceToneUp, OnVoiceToneUp)
    ON_COMMAND(kIdVoiceToneDown, OnVoiceToneDown)
    ON_COMMAND(kIdDiskCopy, OnDiskCopy)
    ON_COMMAND(kIdDiskFormat, OnDiskFormat)
    ON_COMMAND(kIdFontChange, OnFontChange)
    ON_COMMAND(kIdKeyPosition, OnKeyPosition)
    ON_UPDATE_COMMAND_UI(kIdVoicePitchDlg, OnUpdateVoicePitchDlg)
    // Read-out commands and continuous reading.
    ON_COMMAND(kIdReadCur, OnReadCur)
    ON_COMMAND(kIdReadEditMode, OnReadEditMode)
    ON_COMMAND(kIdReadFileName, OnReadFileName)
    ON_COMMAND(kIdReadLineAttr, OnReadLineAttr)
    ON_COMMAND(kIdReadAllPage, OnReadAllPage)
    ON_COMMAND(kIdReadLine, OnReadLine)
    ON_COMMAND(kIdReadChar, OnReadChar)
    ON_COMMAND(kIdReadAutoRead, OnReadAutoRead)
    ON_COMMAND(kIdReadPinAutoRead, OnReadPinAutoRead)
    ON_UPDATE_COMMAND_UI_RANGE(kIdReadCur, kIdReadLineAttr, OnUpdateReadCommands)
    ON_UPDATE_COMMAND_UI_RANGE(kIdReadLine, kIdReadChar, OnUpdateReadCommands)
    ON_UPDATE_COMMAND_UI(kIdReadAllPage, OnUpdateReadCommands)
    ON_UPDATE_COMMAND_UI(kIdReadPinAutoRead, OnUpdateReadPinAutoRead)
    // Mode commands.
    ON_COMMAND(kIdEditWordlapOn, OnEditWordlapOn)
    ON_COMMAND(kIdEditWordlapOff, OnEditWordlapOff)
    ON_UPDATE_COMMAND_UI_RANGE(kIdEditWordlapOn, kIdEditWordlapOff, OnUpdateEditWordlap)
    ON_COMMAND(kIdModeDispTotumen, OnModeDispTotumen)
    ON_COMMAND(kIdModeDispOumen, OnModeDispOumen)
    ON_UPDATE_COMMAND_UI(kIdModeDispTotumen, OnUpdateModeDisp)
    ON_UPDATE_COMMAND_UI(kIdModeDispOumen, OnUpdateModeDisp)
    ON_COMMAND(kIdModeMouseClickJump, OnModeMouseClickJump)
    ON_UPDATE_COMMAND_UI(kIdModeMouseClickJump, OnUpdateModeMouseClickJump)
    ON_COMMAND_RANGE(kIdModeDispCharBraille, kIdModeDispCharKana, OnModeDispChar)
    ON_UPDATE_COMMAND_UI_RANGE(kIdModeDispCharBraille, kIdModeDispCharKana, OnUpdateModeDispChar)
    ON_COMMAND_RANGE(kIdInputKmKana, kIdInputKmHigh, OnInputKm)
    ON_UPDATE_COMMAND_UI_RANGE(kIdInputKmKana, kIdInputKmHigh, OnUpdateInputKm)
    ON_COMMAND_RANGE(kIdInputFuruDirect, kIdInputWriteLeft, OnInputMethod)
    ON_UPDATE_COMMAND_UI_RANGE(kIdInputFuruDirect, kIdInputWriteLeft, OnUpdateInputMethod)
    ON_COMMAND(kIdInputShingleUse, OnInputShingleUse)
    ON_COMMAND(kIdInputShingleUnuse, OnInputShingleUnuse)
    ON_UPDATE_COMMAND_UI(kIdInputShingleUse, OnUpdateInputShingle)
    ON_UPDATE_COMMAND_UI(kIdInputShingleUnuse, OnUpdateInputShingle)
    ON_COMMAND(kIdInputBrailleCommand, OnInputBrailleCommand)
    ON_COMMAND(kIdInputBrailleCallword, OnInputBrailleCallword)
    ON_UPDATE_COMMAND_UI_RANGE(kIdInputBrailleCommand, kIdInputBrailleCallword, OnUpdateInputBraille)
    ON_COMMAND_RANGE(kIdInputCommandTenji, kIdInputCommandFurueky, OnInputCommand)
    ON_UPDATE_COMMAND_UI_RANGE(kIdInputCommandTenji, kIdInputCommandFurueky, OnUpdateInputCommand)
    ON_COMMAND_RANGE(kIdInputTenNum, kIdInputTenNum, OnInputTen)
    ON_COMMAND_RANGE(kIdInputTenMenu, kIdInputTenMenu, OnInputTen)
    ON_COMMAND_RANGE(kIdInputTenCur, kIdInputTenCur, OnInputTen)
    ON_COMMAND_RANGE(kIdInputTenBraille, kIdInputTenBraille, OnInputTen)
    ON_UPDATE_COMMAND_UI(kIdInputTenNum, OnUpdateInputTen)
    ON_UPDATE_COMMAND_UI(kIdInputTenMenu, OnUpdateInputTen)
    ON_UPDATE_COMMAND_UI(kIdInputTenCur, OnUpdateInputTen)
    ON_UPDATE_COMMAND_UI(kIdInputTenBraille, OnUpdateInputTen)
    // Mouse.
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEWHEEL()
    ON_WM_MOUSEMOVE()
    // Format commands.
    ON_COMMAND(kIdFormatMarkSet, OnFormatMarkSet)
    ON_COMMAND(kIdFormatMarkDel, OnFormatMarkDel)
    ON_COMMAND(kIdFormatMarkClear, OnFormatMarkClear)
    ON_COMMAND(kIdFormatTocSet, OnFormatTocSet)
    ON_COMMAND(kIdFormatTocDel, OnFormatTocDel)
    ON_COMMAND(kIdFormatTocClear, OnFormatTocClear)
    ON_COMMAND(kIdFormatLineLeft, OnFormatLineLeft)
    ON_COMMAND(kIdFormatLineCenter, OnFormatLineCenter)
    ON_COMMAND(kIdFormatLineRight, OnFormatLineRight)
    ON_COMMAND(kIdFormatLineNomal, OnFormatLineNomal)
    ON_COMMAND(kIdFormatIndentSet, OnFormatIndentSet)
    ON_COMMAND(kIdFormatIndentDel, OnFormatIndentDel)
    ON_COMMAND(kIdFormatIndentChange, OnFormatIndentChange)
    ON_COMMAND(kIdFormatTab, OnFormatTab)
    ON_COMMAND(kIdFormatTabDel, OnFormatTabDel)
    ON_COMMAND(kIdFormatChange, OnFormatChange)
    ON_UPDATE_COMMAND_UI(kIdFormatMarkSet, OnUpdateFormatMark)
    ON_UPDATE_COMMAND_UI(kIdFormatMarkDel, OnUpdateFormatMark)
    ON_UPDATE_COMMAND_UI(kIdFormatTocSet, OnUpdateFormatToc)
    ON_UPDATE_COMMAND_UI(kIdFormatTocDel, OnUpdateFormatToc)
    ON_UPDATE_COMMAND_UI(kIdFormatMarkClear, OnUpdateFormatClear)
    ON_UPDATE_COMMAND_UI(kIdFormatTocClear, OnUpdateFormatClear)
    ON_UPDATE_COMMAND_UI(kIdFormatChange, OnUpdateFormatClear)
    ON_UPDATE_COMMAND_UI_RANGE(kIdFormatLineNomal, kIdFormatLineCenter, OnUpdateFormatLine)
    ON_UPDATE_COMMAND_UI(kIdFormatIndentSet, OnUpdateFormatIndent)
    ON_UPDATE_COMMAND_UI(kIdFormatIndentDel, OnUpdateFormatIndent)
    ON_UPDATE_COMMAND_UI(kIdFormatIndentChange, OnUpdateFormatIndent)
    ON_UPDATE_COMMAND_UI(kIdFormatTab, OnUpdateFormatTab)
    ON_UPDATE_COMMAND_UI(kIdFormatTabDel, OnUpdateFormatTab)
END_MESSAGE_MAP()

HFONT CTavView::s_hTextFont = nullptr;
// Both fonts are static and so shared by all views: the first OnInitialUpdate creates them and
// later views find them set. DrawRows paints no rows while the braille font is null.
HFONT CTavView::s_hTenjiFont = nullptr;

namespace {

void Trace(const char* text, int mode = 1) { theApp.WriteLog(text, mode); }

// Null when there is no main window yet, or no longer, or when it is of another type, so callers
// test the result before using it.
CMainFrame* MainFrame() { return dynamic_cast<CMainFrame*>(theApp.m_pMainWnd); }

// The braille glyph of a cell code (U+2800 + its six-dot pattern).
char16_t BrailleGlyph(BYTE cell) { return static_cast<char16_t>(0x2800 + CellToPattern(cell)); }

// The order of the tests is the order of precedence. A line that is both a fold line and a heading
// gets the fold colour, and the heading colour is left for lines that are neither folds nor page
// number lines.
COLORREF LineColor(BYTE flags) {
    if (IsFoldLine(flags)) return theApp.m_clrRevLine;
    if (IsPageNumberLine(flags)) return theApp.m_clrPageLine;
    if (flags & kHeadingBit) return theApp.m_clrTocLine;
    return theApp.m_clrNomalLine;
}

// The right and bottom edges are not painted, as FillRect leaves them out, so bands that share an
// edge do not overlap.
void FillBand(HDC hdc, int left, int top, int right, int bottom, COLORREF color) {
    RECT r{left, top, right, bottom};
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(hdc, &r, brush);
    DeleteObject(brush);
}

// LineTo stops just short of the end point. A dotted style needs a width of 1, since GDI draws
// wider pens of this kind solid.
void Line(HDC hdc, int x1, int y1, int x2, int y2, COLORREF color, int width, int style = PS_SOLID) {
    HPEN pen = CreatePen(style, width, color);
    HGDIOBJ old = SelectObject(hdc, pen);
    MoveToEx(hdc, x1, y1, nullptr);
    LineTo(hdc, x2, y2);
    // The pen has to be out of the device context before it can be deleted.
    SelectObject(hdc, old);
    DeleteObject(pen);
}

}  // namespace

CTavView::CTavView() = default;

CTavView::~CTavView() = default;

// The cast gives null both for a view without a document and for a document of another class.
CTavDoc* CTavView::GetDocument() const { return dynamic_cast<CTavDoc*>(m_pDocument); }

// Null stands for no document as well as for a document without lines, so one test covers both
// before a caller touches the cursor or the line list.
CTenjiBuffer* CTavView::Buffer() const {
    CTavDoc* doc = GetDocument();
    return doc && doc->m_Buffer.HasLines() ? &doc->m_Buffer : nullptr;
}

// ---- life cycle ----------------------------------------------------------

void CTavView::OnInitialUpdate() {
    Trace("CTavView::OnInitialUpdate() Start", 0);
    CView::OnInitialUpdate();
    // The client size is taken first because the row count, the caret walk and the placing of the
    // caret all work from m_rctClient.
    GetClientRect(&m_rctClient);
    m_ptCaretPos = CPoint(m_rctClient.left + 3, m_rctClient.top);
    const int size = static_cast<int>(theApp.m_lFontSize);
    // This is the size of one cell and one row for the painting as well as for the caret. With a
    // font size of 16 a cell is 17 pixels wide and a row is 20 high.
    m_ptCaretSize = CPoint(size + 1, size + 4);

    // A negative height asks for the height of the characters without the internal leading. The
    // width is half of it: size 16 asks for 16 by 8, and the bold braille font below for 18 by 9.
    if (!s_hTextFont) s_hTextFont = CreateFont(-size, -(size / 2), 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "ＭＳ 明朝");
    if (!s_hTenjiFont)
        s_hTenjiFont = CreateFont(-size - 2, -(size / 2) - 1, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "点字フォント");
    // Without both fonts the setup ends here. The quit message is only posted, so the function
    // still returns normally, with no caret placed and no timer started.
    if (!s_hTextFont || !s_hTenjiFont) {
        AfxMessageBox("点字フォントが見つかりませんでした。\n起動を中止します。", MB_OK | MB_ICONSTOP);
        PostQuitMessage(0);
        Trace(!s_hTextFont ? "CTavView::OnInitialUpdate() Create NomalFont Err"
                           : "CTavView::OnInitialUpdate() Create TenjiFont Err");
        return;
    }

    // The text cell size the find and word dialogs lay their fields out by.
    if (HDC hdc = ::GetDC(m_hWnd)) {
        HGDIOBJ old = SelectObject(hdc, s_hTextFont);
        TEXTMETRIC tm;
        GetTextMetrics(hdc, &tm);
        // The old font goes back in before the device context is released, so that the shared font
        // is not left selected in it.
        SelectObject(hdc, old);
        ::ReleaseDC(m_hWnd, hdc);
        m_ptCharSize = CPoint(tm.tmAveCharWidth + 1, tm.tmHeight + 4);
    }

    CTenjiBuffer* buf = Buffer();
    if (buf) {
        // The cursor node is kept so that the walk below can look for it and the buffer can be set
        // back on it afterwards.
        LineNode* cursor = buf->m_Lines.GetCursor();
        // One row fewer than fit in the window: a height of 400 with rows of 20 gives 400 / 20 - 1
        // = 19.
        buf->m_nViewRows = m_rctClient.Height() / m_ptCaretSize.y - 1;
        buf->SetViewTop();
        if (m_rctClient.Height() > 2 && buf->m_pViewTop) {
            int y = 2;
            // Walks the visible rows from the top, with y starting at 2 as in DrawRows, until it
            // meets the cursor's node. On the third row y is 2 + 2 * 20 = 42. If the cursor is not
            // among these rows, the caret keeps the starting position set above.
            for (LineNode* n = buf->m_pViewTop; n && n->IsData() && y < m_rctClient.Height();
                 n = n->next, y += m_ptCaretSize.y) {
                if (n == cursor) {
                    m_ptCaretPos = CPoint(CaretXOfCursor(), y);
                    break;
                }
            }
        }
        buf->m_Lines.SetCursor(cursor);
        // m_Line is the working copy of the cursor's line, which the indent and caret calculations
        // use, so it is read again once the cursor is set.
        buf->m_Lines.Read(&buf->m_Line);
        // Gives the first OnSetFocus a position to restore, since RestoreViewPos does nothing
        // while no view top has been saved.
        SaveViewPos();
        char line[96];
        std::snprintf(line, sizeof line, "m_ptCaretPos.x:%d m_ptCaretPos.y:%d CurIx:%d",
                      static_cast<int>(m_ptCaretPos.x), static_cast<int>(m_ptCaretPos.y), buf->m_nCell);
        Trace(line);
    }
    // Needs no test for a buffer here, because MoveCaretPos returns by itself when there is none.
    MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
    // A document window placed from a size stored on a larger screen is
    // brought back into the main frame's client area.
    CFrameWnd* child = GetParentFrame();
    CMainFrame* frame = MainFrame();
    if (child && frame && frame->m_hWndMDIClient) {
        CRect own, area;
        child->GetWindowRect(&own);
        ::GetClientRect(frame->m_hWndMDIClient, &area);
        // GetClientRect answers in client coordinates and GetWindowRect in screen coordinates, so
        // the client area is shifted to the screen before the two are compared.
        POINT origin{area.left, area.top};
        ::ClientToScreen(frame->m_hWndMDIClient, &origin);
        area.OffsetRect(origin.x - area.left, origin.y - area.top);
        // Only the right and bottom edges are tested. A window that sticks out there moves to the
        // top left corner of the client area and keeps its size, so one larger than the area still
        // reaches past it.
        if (own.right > area.right || own.bottom > area.bottom) child->MoveWindow(0, 0, own.Width(), own.Height(), TRUE);
    }
    // The id is kept for OnDestroy, which kills the timer with it. The timer is started even for a
    // document without lines.
    m_nTimer = ::SetTimer(m_hWnd, kViewTimerTick, kViewTickMs);
    Trace("CTavView::OnInitialUpdate() End");
}

void CTavView::OnActivateView(BOOL activate, CView* activated, CView* deactivated) {
    CView::OnActivateView(activate, activated, deactivated);
    CMainFrame* frame = MainFrame();
    CTavDoc* doc = GetDocument();
    // Everything below is for the view that is becoming active; losing the activation needs only
    // the base class.
    if (!activate || activated != this || !frame || !doc) return;
    // The ruler belongs to the main frame, so it is set up again from this document's line length
    // and tab stops whenever one of its views becomes active.
    frame->InitRuler(doc->m_Buffer.CellsPerLine(), doc->m_Buffer.m_Format.tabStops);
    doc->m_Buffer.LoadSaveTabFile(0);
    if (frame->m_bDocSwitch) {
        // The flag asks for a single announcement, so it is cleared before the title is spoken.
        frame->m_bDocSwitch = 0;
        std::string title = doc->GetTitle();
        const std::size_t mark = title.find(" (更新)");
        // Drops the brackets around the changed mark and anything that follows it, so the title is
        // read without them: "a (更新)" becomes "a 更新".
        if (mark != std::string::npos) title = title.substr(0, mark) + " 更新";
        if (CFrameWnd* child = GetParentFrame()) {
            const std::string caption = child->GetWindowText();
            const std::size_t colon = caption.find(':');
            // The caption's text from its first colon on is added to the title. A caption of "a:2"
            // adds ":2", which tells two windows on one document apart by ear.
            if (colon != std::string::npos) title += caption.substr(colon);
        }
        theApp.m_Speech.SpeakMixed(title.c_str(), 1, 1, 1);
    }
}

void CTavView::OnSetFocus(CWnd* old) {
    CWnd::Default();
    (void)old;
    // The view takes braille and keys, never the input method's text.
    theApp.m_Imm.AssociateContext(m_hWnd, nullptr);
    CMainFrame* frame = MainFrame();
    // OnKillFocus makes the same test, so focus changes during these states neither save nor
    // restore a position and leave the caret alone.
    if (theApp.m_bEnableWnds || theApp.m_bLongJob) {
        Trace("CTavView::OnSetFocus(...) Skip");
        return;
    }
    // A view can get the focus while the application is still starting or is in the background.
    // Nothing may be spoken or shown then.
    if (!frame || !frame->m_bAppOpen || !theApp.m_bAppActive) {
        Trace("CTavView::OnSetFocus(...) Not Active");
        return;
    }
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    // The cursor lives in the document's buffer, which all views on that document share. Another
    // view may have moved it, so this view's own position goes back in before the caret is placed.
    RestoreViewPos();
    if (!m_bFocusQuiet) CreateCursorCaret();
    // The window may have become too low for the saved caret row. The view top is then found again
    // by walking back from the cursor, as far as both the window and the line number allow.
    if (m_ptCaretPos.y + m_ptCaretSize.y > m_rctClient.bottom && m_ptCaretSize.y > 0) {
        // With a height of 402, rows of 20 and m_nLine at 5, the smaller of 400 / 20 - 1 = 19 and
        // 4 is taken, so the cursor ends up four rows below the new top.
        const int count = std::min((m_rctClient.Height() - 2) / m_ptCaretSize.y - 1, buf->m_nLine - 1);
        LineNode* top = buf->m_Lines.GetCursor();
        int steps = 0;
        // The walk also ends at a node that holds no line, so the view top stays a real line even
        // if the count asks for more.
        while (steps < count && top->prev && top->prev->IsData()) {
            top = top->prev;
            ++steps;
        }
        buf->m_pViewTop = top;
        // Uses the steps really taken, not the count, so that the caret matches the new top even
        // when the walk ended early.
        m_ptCaretPos.y = steps * m_ptCaretSize.y + 2;
        RedrawAll();
    }
    MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
    CTavDoc* doc = GetDocument();
    if (!m_bFocusQuiet) {
        // At most one announcement is made: a new document comes before an external one, and the
        // plain cursor announcement comes last and is left out under a nested dialog.
        if (theApp.m_bNewDocPending) {
            // Cleared before speaking, so the next focus change announces the cursor as usual.
            theApp.m_bNewDocPending = 0;
            const std::string text = "ｼﾝｷ ｻｸｾｲ " + doc->GetTitle();
            theApp.m_Speech.Speak(text.c_str(), 1);
            theApp.m_Pin.ShowText(text, 0, 0, 0);
        } else if (theApp.m_bExternalOpen) {
            const std::string text = "ｶﾞｲﾌﾞ ﾖﾐｺﾐ " + doc->GetTitle();
            theApp.m_Speech.SpeakMixed(text.c_str(), 1, 1, 1);
            theApp.m_Pin.ShowText(text, 0, 0, 0);
        } else if (!theApp.m_bNestDialog) {
            AnnounceCursor();
        }
        // A new caret starts hidden, so it has to be switched on after CreateCursorCaret. This
        // also redraws the cursor line in its style.
        CurSw(1);
    } else if (m_bFocusCaret) {
        CreateCursorCaret();
        CurSw(1);
    }
    // The editing modes are kept for the whole application, while the buffer works from its own
    // copies. They are refreshed on each focus that gets this far, so a mode changed in another
    // document applies here too.
    buf->m_nInsertMode = theApp.m_bInsertMode;
    buf->m_nWordWrap = theApp.m_bWordLap;
    buf->m_nInputChars = theApp.m_nInputCharMode;
    // Three input modes make up a family: modes 0 to 2 give 0 and modes 3 to 5 give 1.
    buf->m_nInputFamily = theApp.m_nInputMode / 3;
    Trace("CTavView::OnSetFocus(...) End");
}

void CTavView::OnKillFocus(CWnd* next) {
    CWnd::Default();
    (void)next;
    if (theApp.m_bEnableWnds || theApp.m_bLongJob) {
        Trace("CTavView::OnKillFocus(...) Skip");
        return;
    }
    // Mirrors OnSetFocus, which makes no caret for a quiet focus unless m_bFocusCaret is set.
    // Hiding one that was not made would upset the balance of shows and hides.
    if (!m_bFocusQuiet || m_bFocusCaret) {
        CurSw(0);
        // A thread has one caret at a time, and the window taking the focus may already have made
        // its own, so the owner is checked before it is destroyed.
        if (plat::GetCaretState().owner == m_hWnd) DestroyCaret();
    }
    // Pairs with RestoreViewPos in OnSetFocus: from here on another view may move the shared
    // cursor.
    SaveViewPos();
}

void CTavView::OnSize(UINT type, int cx, int cy) {
    (void)type;
    (void)cx;
    (void)cy;
    CMainFrame* frame = MainFrame();
    CTenjiBuffer* buf = Buffer();
    // Sizes that arrive while the main frame is still being built, or before there are lines, are
    // passed over. OnInitialUpdate measures the window for itself.
    if (!frame || !frame->m_bAppOpen || !buf) {
        Trace("CTavView::OnSize(...) Not Active");
        return;
    }
    GetClientRect(&m_rctClient);
    // A minimised window has an empty client area, and before OnInitialUpdate the row height is 0,
    // which the divisions below could not take.
    if (m_rctClient.IsRectEmpty() || m_ptCaretSize.y == 0) return;
    buf->m_nViewRows = m_rctClient.Height() / m_ptCaretSize.y - 1;
    // While the caret's row still fits, the view top stays, so that growing the window or
    // shrinking it a little does not move the text.
    if (m_ptCaretPos.y + m_ptCaretSize.y <= m_rctClient.bottom) return;
    const int rows = (m_rctClient.Height() - 2) / m_ptCaretSize.y;
    // With room for fewer than two rows no useful top can be found, so the view stays as it was
    // until the window grows.
    if (rows < 2) return;
    // At most rows - 1 steps back put the cursor on the last full row. For a height of 102 and
    // rows of 20, rows is 5 and the caret goes to 4 * 20 + 2 = 82, its lower edge at 102 just
    // inside the window.
    const int count = std::min(buf->m_nLine - 1, rows - 1);
    LineNode* top = buf->m_Lines.GetCursor();
    int steps = 0;
    while (steps < count && top->prev && top->prev->IsData()) {
        top = top->prev;
        ++steps;
    }
    // The new top and the caret's y are both set before the redraw, so that the text and the caret
    // move together.
    buf->m_pViewTop = top;
    m_ptCaretPos.y = steps * m_ptCaretSize.y + 2;
    RedrawAll();
    MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
}

void CTavView::OnDestroy() {
    // Speech and pin reading are stopped first, while the window and its buffer still exist.
    StopReading();
    FreeMemoryImage();
    // The guard is taken only when free: a command that holds it pumps
    // messages and finds the view going.
    const bool guarded = TakeEditGuard();
    if (m_nTimer) ::KillTimer(m_hWnd, m_nTimer);
    m_nTimer = 0;
    // Released only if it was taken here. A command further up the stack that holds the guard
    // releases it itself.
    if (guarded) ReleaseEditGuard();
    CView::OnDestroy();
    if (CMainFrame* frame = MainFrame()) frame->ResetStatusBar();
}

// ---- painting ------------------------------------------------------------

void CTavView::OnPaint() {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(m_hWnd, &ps);
    // The area limits DrawRows to the rows that need painting. It counts only while m_bPaintArea
    // is set; a call of OnDraw from elsewhere paints the whole client area.
    m_rcPaintArea = ps.rcPaint;
    m_bPaintArea = true;
    CDC dc;
    dc.Attach(hdc);
    OnDraw(&dc);
    // The handle belongs to BeginPaint and EndPaint, so the wrapper has to let go of it before its
    // destructor would delete it.
    dc.Detach();
    m_bPaintArea = false;
    EndPaint(m_hWnd, &ps);
}

void CTavView::FreeMemoryImage() {
    // GDI does not delete a bitmap that is still selected, so the original one is put back first.
    // Each handle is tested on its own because OnDraw also calls this for a half-built image.
    if (m_hMemDC && m_hOldBitmap) SelectObject(m_hMemDC, m_hOldBitmap);
    if (m_hMemBitmap) DeleteObject(m_hMemBitmap);
    if (m_hMemDC) DeleteDC(m_hMemDC);
    m_hMemDC = nullptr;
    m_hMemBitmap = nullptr;
    m_hOldBitmap = nullptr;
    m_nMemWidth = m_nMemHeight = 0;
}

void CTavView::OnDraw(CDC* dc) {
    // Without a document nothing is drawn and the drawing flag is left untouched.
    if (!GetDocument()) {
        Trace("CTavView::OnDraw(CDC* pDC) Not pDoc");
        return;
    }
    m_bDrawing = 1;
    GetClientRect(&m_rctClient);
    HDC target = dc->GetSafeHdc();
    const RECT area = m_bPaintArea ? m_rcPaintArea : static_cast<RECT>(m_rctClient);
    // Rows are painted off screen and copied, so that the frequent row
    // redraws of typing do not flicker; the image is kept while the size
    // stays. Without it they go straight to the window.
    if (m_hMemDC && (m_nMemWidth != m_rctClient.Width() || m_nMemHeight != m_rctClient.Height())) FreeMemoryImage();
    if (!m_hMemDC) {
        m_hMemDC = CreateCompatibleDC(target);
        // The bitmap is made compatible with the target. One made from the new memory context
        // would be monochrome, since that context starts with a one-bit bitmap.
        m_hMemBitmap = m_hMemDC ? CreateCompatibleBitmap(target, m_rctClient.Width(), m_rctClient.Height()) : nullptr;
        m_hOldBitmap = m_hMemBitmap ? SelectObject(m_hMemDC, m_hMemBitmap) : nullptr;
        m_nMemWidth = m_rctClient.Width();
        m_nMemHeight = m_rctClient.Height();
        // Any failure above leaves m_hOldBitmap null, and the partial image is thrown away. After
        // this a set m_hMemDC means a complete image, which the test below relies on, and the next
        // paint tries again.
        if (!m_hOldBitmap) FreeMemoryImage();
    }
    if (m_hMemDC) {
        DrawRows(m_hMemDC);
        // Only the requested area is copied, since DrawRows has refreshed no more than the rows
        // touching it. If the copy fails, the rows are painted straight to the window.
        if (!BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, m_hMemDC, area.left,
                    area.top, SRCCOPY))
            DrawRows(target);
    } else {
        DrawRows(target);
    }
    m_bDrawing = 0;
}

void CTavView::DrawRows(HDC hdc) {
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    const int width = client.right - client.left;
    const RECT area = m_bPaintArea ? m_rcPaintArea : client;
    // Clears the area over the full width first, so space below the last line, and the whole area
    // when there is no buffer, shows the screen colour.
    FillBand(hdc, 0, area.top, width, area.bottom, theApp.m_clrScreen);
    CTenjiBuffer* buf = Buffer();
    if (!buf || !s_hTenjiFont || m_ptCaretSize.y <= 0) return;
    const int cellW = m_ptCaretSize.x;
    const int rowH = m_ptCaretSize.y;
    // In this display mode the page is mirrored: columns count from the right edge, as for braille
    // seen from the back. The same test turns the caret round in MoveCaretPos.
    const bool concave = theApp.m_nDisplayMode == 1;
    // Each painted row is fetched by moving the buffer's own cursor onto it. The real cursor is
    // kept here and put back at the end, so the loop must not be left by an early return.
    LineNode* cursor = buf->m_Lines.GetCursor();
    // With no view top set, painting starts at the first line after the list's start node.
    LineNode* node = buf->m_pViewTop ? buf->m_pViewTop : buf->m_Lines.LineStart()->next;
    // The row's band is painted before its text, so the characters must not fill in a background
    // of their own, least of all on the reversed cursor line.
    SetBkMode(hdc, TRANSPARENT);
    int y = 2;
    for (; node && node->IsData() && y < client.bottom; node = node->next, y += rowH) {
        // Rows outside the part asked for are left as they are.
        if (y + rowH <= area.top || y - 2 >= area.bottom) continue;
        buf->m_Lines.SetCursor(node);
        std::string chars, cells;
        buf->GetDispString(&chars, &cells, concave, 0);
        // A reference to the buffer's working line, so it shows the row just fetched and changes
        // with the next one.
        const TenjiLine& line = buf->m_Line;
        COLORREF ink = LineColor(line.flags);
        const bool isCursor = node == cursor;
        // Style 1 reverses the cursor's line: the band takes the line's colour and the text the
        // screen colour. It shows only while the application is active. CurSw hides it by setting
        // the style to 0 for one redraw.
        if (isCursor && theApp.m_bAppActive && theApp.m_nCursorStyle == 1) {
            FillBand(hdc, 0, y - 2, width, y + rowH, ink);
            ink = theApp.m_clrScreen;
        } else {
            FillBand(hdc, 0, y - 2, width, y + rowH, theApp.m_clrScreen);
        }
        SetTextColor(hdc, ink);
        // The indent shrinks by the cells scrolled off to the left and does not go below 0: an
        // indent of 2 leaves two empty positions when unscrolled and none when scrolled by 5.
        const int first = std::max(LineIndent(line) - buf->m_nFirstCell, 0);
        // One cell a position: a braille glyph for a cell, else the row's
        // text character; the continued-line mark after the last cell.
        const int count = static_cast<int>(chars.size() / 2);
        for (int i = 0; i < count; ++i) {
            const int slot = first + i;
            // For slot 2 and cells of 17 pixels the normal x is 2 * 17 + 4 = 38. Mirrored in a
            // width of 400 it is 400 - 51 - 4 = 345, the left edge of the third cell from the
            // right.
            const int x = concave ? width - (slot + 1) * cellW - 4 : slot * cellW + 4;
            // chars may be longer than cells. Positions past the last cell get 0 here and, by the
            // bounds tests below, go to the text branch.
            const BYTE b = i < static_cast<int>(cells.size()) ? static_cast<BYTE>(cells[static_cast<std::size_t>(i)]) : 0;
            if (i < static_cast<int>(cells.size()) && IsCellCode(b)) {
                const char16_t glyph = BrailleGlyph(b);
                SelectObject(hdc, s_hTenjiFont);
                // The braille patterns have no code in the Japanese double-byte character set, so
                // the glyph has to go through the wide function.
                TextOutW(hdc, x, y, &glyph, 1);
            } else if (i < static_cast<int>(cells.size()) && b == kBlankCell) {
                // Nothing to draw, since the band has already cleared the row.
                continue;
            } else {
                SelectObject(hdc, s_hTextFont);
                TextOut(hdc, x, y, chars.data() + 2 * i, 2);
            }
        }
        // Style 2 underlines the cursor's line. On the first row, with y at 2 and rows of 20, the
        // rule lies at 17, and the thicker one for marked lines is centred at 16.
        if (isCursor && theApp.m_bAppActive && theApp.m_nCursorStyle == 2)
            Line(hdc, 0, y - 2 + rowH - 3, width, y - 2 + rowH - 3, ink, 1);
        if (line.attr & kMarkBit) Line(hdc, 0, y - 2 + rowH - 4, width, y - 2 + rowH - 4, ink, 2);
    }
    // Room left below the last row means the loop ran out of lines, so the end mark goes there.
    // Scrolled sideways, its column is out of sight and it is left out.
    if (y < client.bottom && buf->m_nFirstCell == 0) {
        SetTextColor(hdc, theApp.m_clrNomalLine);
        SelectObject(hdc, s_hTextFont);
        const int x = concave ? width - cellW * 2 - 4 : 4;
        TextOut(hdc, x, y, "◎", 2);
    }
    if (theApp.m_bColGuide) {
        // The guide runs three cells past the end of the line unless the window is narrower. With
        // 32 cells a line it is at most 35 columns, but a width of 400 and cells of 17 give 398 /
        // 17 = 23.
        const int cells = std::min(buf->CellsPerLine() + 3, std::max((width - 2) / cellW, 0));
        const int right = cells * cellW + 4;
        // Each rule lies in the gap above its row: the one for the first row falls at -1, out of
        // sight, and the next at 19.
        for (int rowY = 2; rowY < client.bottom; rowY += rowH)
            Line(hdc, concave ? width - right : 4, rowY - 3, concave ? width - 4 : right, rowY - 3,
                 theApp.m_clrColGuide, 1, PS_DOT);
        for (int c = 0; c <= cells; ++c) {
            const int x = concave ? width - (c * cellW + 4) : c * cellW + 4;
            // The end of the line gets a solid rule. It moves left with the scrolling: 32 cells
            // scrolled by 5 put it at column 27.
            const bool lineEnd = c == buf->CellsPerLine() - buf->m_nFirstCell;
            Line(hdc, x, 0, x, client.bottom, theApp.m_clrColGuide, 1, lineEnd ? PS_SOLID : PS_DOT);
        }
    }
    // Puts back what the loop changed, both the cursor and the working line read from it. Without
    // this the next edit would work on the last row painted.
    buf->m_Lines.SetCursor(cursor);
    buf->ReadCursorLine();
}

// ---- caret -----------------------------------------------------------------

int CTavView::CaretXOfCursor() const {
    // Gives the position before any sideways scrolling, which MoveCaretPos takes into account
    // later. At cell 4 with an indent of 2, cells of 17 and a left edge of 0 it is 6 * 17 + 3 =
    // 105.
    CTenjiBuffer* buf = Buffer();
    if (!buf) return m_rctClient.left + 3;
    return (buf->m_nCell + LineIndent(buf->m_Line)) * m_ptCaretSize.x + m_rctClient.left + 3;
}

// The wanted position is the callers' to keep in m_ptCaretPos: the caret is
// placed for it here, scrolled sideways and mirrored, and nothing is stored.
void CTavView::MoveCaretPos(int x, int y) {
    CTenjiBuffer* buf = Buffer();
    if (m_rctClient.IsRectEmpty() || !buf) {
        Trace("CTavView::MoveCaretPos(...) Client is NULL");
        return;
    }
    bool changed = false;
    const int cellW = m_ptCaretSize.x;
    const int indent = LineIndent(buf->m_Line);
    // Scrolls right when the caret's cell would reach the window's edge. With a width of 400,
    // cells of 17 and x at 394, need is (411 - 400 + 3) / 17 + 1 = 1. The step can only raise
    // m_nFirstCell, so the text does not jump back while the cursor stays in view.
    if (x + cellW >= m_rctClient.Width() && cellW > 0) {
        const int need = std::max((x + cellW + 2 * m_rctClient.left - m_rctClient.right + 3) / cellW + 1, 0);
        if (need > buf->m_nFirstCell) {
            buf->m_nFirstCell = need;
            changed = true;
        }
    }
    // Scrolls back when the cursor is left of the first shown cell, which then becomes the
    // cursor's own. It comes second so that it has the last word over the step above.
    if (buf->m_nCell < buf->m_nFirstCell) {
        buf->m_nFirstCell = buf->m_nCell;
        changed = true;
    }
    // Once the row is scrolled, the x passed in no longer fits and is worked out again from the
    // cursor's cell. Callers can therefore keep passing the unscrolled position.
    if (changed || buf->m_nFirstCell != 0)
        x = (indent + buf->m_nCell - buf->m_nFirstCell) * cellW + m_rctClient.left + 3;
    // A caret grows to the right of its x, so the mirrored block must also step back by a cell.
    // For a width of 400 and x at 105 the block goes to 400 - 17 - 105 - 3 = 275 and the bar to
    // 292.
    if (theApp.m_nDisplayMode == 1)
        x = theApp.m_nCursorStyleMode == 1 ? m_rctClient.Width() - cellW - x - 3 : m_rctClient.Width() - x - 3;
    SetCaretPos(x, y);
    // A changed first cell shifts every row, so all of the text and the ruler have to follow, not
    // just the caret. The ruler's indent may be negative: no indent and five cells scrolled give
    // -5.
    if (changed) {
        RedrawAll();
        // Through the frame, so that the ruler keeps the column it paints at.
        if (CMainFrame* frame = MainFrame()) frame->SetRulerIndent(indent - buf->m_nFirstCell);
        if (auto* child = dynamic_cast<CChildFrame*>(GetParentFrame())) child->RedrawRuler();
    }
    // The pin display is left alone while a key is down, while a reading step moves the cursor and
    // under a nested dialog, so that caret moves made there do not each ask for a refresh.
    if (!m_bKeyDown && !m_bAutoReadStep && !m_bPinReadStep && !theApp.m_bNestDialog) PostPinRefresh();
}

void CTavView::CreateCursorCaret() {
    // The block is one cell and a pixel wide, the bar 2 pixels. MoveCaretPos makes the same
    // distinction when it mirrors the position.
    const int w = theApp.m_nCursorStyleMode == 1 ? m_ptCaretSize.x + 1 : 2;
    CreateCaret(m_hWnd, nullptr, w, m_ptCaretSize.y - 2);
}

void CTavView::CurSw(BOOL bCurSw) {
    // The cursor line's style goes on and off with the caret. To switch it off, the
    // application-wide setting is 0 just for this redraw and then put back, so the row has to be
    // painted before RedrawCursorLine returns.
    if (theApp.m_nCursorStyle != 0) {
        const int saved = theApp.m_nCursorStyle;
        if (!bCurSw) theApp.m_nCursorStyle = 0;
        RedrawCursorLine();
        theApp.m_nCursorStyle = saved;
    }
    // Hides add up in Windows: a caret hidden twice needs two shows. Calls with 0 and 1 should
    // therefore stay paired for as long as the same caret lives.
    if (bCurSw)
        ShowCaret(m_hWnd);
    else
        HideCaret(m_hWnd);
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    // Keeps the ruler in step with the cursor line, whose indent may differ from that of the line
    // before.
    if (CMainFrame* frame = MainFrame())
        frame->SetRulerIndent(LineIndent(buf->m_Line) - buf->m_nFirstCell);
}

void CTavView::SaveViewPos() {
    CTenjiBuffer* buf = Buffer();
    if (!buf) {
        // Cleared so that a later RestoreViewPos finds no view top and does nothing.
        m_SavedPos.viewTop = nullptr;
        m_SavedPos.cursor = nullptr;
        return;
    }
    // These are pointers to the line nodes, not copies, so the nodes must still be in the list
    // when RestoreViewPos puts them back.
    m_SavedPos.viewTop = buf->m_pViewTop;
    m_SavedPos.cursor = buf->m_Lines.GetCursor();
    m_SavedPos.page = buf->m_nPage;
    m_SavedPos.line = buf->m_nLine;
    m_SavedPos.column = buf->m_nCell;
}

void CTavView::RestoreViewPos() {
    CTenjiBuffer* buf = Buffer();
    // A null view top means that nothing was saved, and the buffer's present position stands.
    if (!buf || !m_SavedPos.viewTop) return;
    buf->m_pViewTop = m_SavedPos.viewTop;
    if (m_SavedPos.cursor) buf->m_Lines.SetCursor(m_SavedPos.cursor);
    buf->m_nPage = m_SavedPos.page;
    buf->m_nLine = m_SavedPos.line;
    buf->m_nCell = m_SavedPos.column;
    // The working line still holds whatever line was read last, so it is read again for the
    // restored cursor before anything is drawn or measured from it.
    buf->ReadCursorLine();
    RedrawAll();
}

void CTavView::OnUpdateView() {
    if (CTenjiBuffer* buf = Buffer()) buf->LoadSaveTabFile(0);
    RedrawAll();
}

void CTavView::RedrawAll() {
    // The null sender means that no view is left out, this one included. Views on one document
    // share its buffer, so a change of the view top or the scrolling concerns them all.
    if (CTavDoc* doc = GetDocument()) doc->UpdateAllViews(nullptr, 0);
}

// ---- look commands ---------------------------------------------------------

void CTavView::OnViewGridGuide() {
    // The setting belongs to the application, so the main frame is asked to update the views of
    // all documents and not only this one.
    theApp.m_bColGuide = theApp.m_bColGuide ? 0 : 1;
    if (CMainFrame* frame = MainFrame()) frame->MDIUpdateAllView();
}

void CTavView::SetCaretShape(int mode) {
    // Choosing the present shape again changes nothing and is not announced.
    if (theApp.m_nCursorStyleMode == mode) return;
    theApp.m_nCursorStyleMode = mode;
    // A caret's size is fixed when it is made, so the old one is hidden and destroyed and a new
    // one is created, placed and shown. The new mode is stored beforehand because both
    // CreateCursorCaret and MoveCaretPos read it.
    CurSw(0);
    if (plat::GetCaretState().owner == m_hWnd) DestroyCaret();
    CreateCursorCaret();
    MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
    CurSw(1);
    AnnounceCursor();
}

void CTavView::OnViewCaretIBeam() { SetCaretShape(0); }
void CTavView::OnViewCaretBlock() { SetCaretShape(1); }

void CTavView::SetCursorStyle(int style) {
    // 0 leaves the cursor's line plain, 1 reverses it and 2 underlines it. DrawRows reads the
    // value, so it must be set before the line is redrawn.
    theApp.m_nCursorStyle = style;
    RedrawCursorLine();
    Notice(3);
}

void CTavView::OnModeCurNomal() { SetCursorStyle(0); }
void CTavView::OnModeCurRev() { SetCursorStyle(1); }
void CTavView::OnModeCurUnder() { SetCursorStyle(2); }

// The ticks are read from the application-wide settings, so they are right in this view even if
// another one made the change.
void CTavView::OnUpdateViewGridGuide(CCmdUI* ui) { ui->SetCheck(theApp.m_bColGuide ? 1 : 0); }
void CTavView::OnUpdateViewCaretIBeam(CCmdUI* ui) { ui->SetCheck(theApp.m_nCursorStyleMode == 0); }
void CTavView::OnUpdateViewCaretBlock(CCmdUI* ui) { ui->SetCheck(theApp.m_nCursorStyleMode == 1); }
void CTavView::OnUpdateModeCurNomal(CCmdUI* ui) { ui->SetCheck(theApp.m_nCursorStyle == 0); }
void CTavView::OnUpdateModeCurRev(CCmdUI* ui) { ui->SetCheck(theApp.m_nCursorStyle == 1); }
void CTavView::OnUpdateModeCurUnder(CCmdUI* ui) { ui->SetCheck(theApp.m_nCursorStyle == 2); }

// ---- shared rules ----------------------------------------------------------

bool CTavView::TakeEditGuard() {
    // Does not wait: a second caller, such as a command started while another pumps messages, gets
    // false and has to give up. Whoever gets true must call ReleaseEditGuard on every way out.
    if (m_bEditBusy) return false;
    m_bEditBusy = 1;
    return true;
}

void CTavView::Refuse() { theApp.PlayBeep(1, 1); }

void CTavView::AnnounceCursor() {
    CTenjiBuffer* buf = Buffer();
    if (!buf) return;
    // Stops what is being read so that quick cursor moves do not leave the speech lagging behind
    // the cursor.
    if (theApp.m_Speech.IsSpeaking()) theApp.m_Speech.Stop();
    // The line is spoken from the cursor's cell on, then the cell itself, and the pin display is
    // refreshed last, so speech and pins describe the same place.
    SpeakLineFrom(buf->m_nCell);
    SpeakCell(buf->m_nCell, 0);
    PostPinRefresh();
}

void CTavView::StopReading() {
    // Continuous reading ends with any key but the ones that move it on.
    StopAutoRead();
    StopAutoPinRead();
}

// Posted rather than sent, so the running command finishes first. The message comes back through
// the map to OnTenkeyMenu, with the code in its second parameter.
void CTavView::Notice(int code) { ::PostMessage(m_hWnd, WM_TENKEY_MENU, kNoticeSpeak, code); }
