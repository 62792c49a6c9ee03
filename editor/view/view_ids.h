// The view's window messages, command ids and timer ids, in one place.
#pragma once

#include "platform/win/types.h"

// View messages.
inline constexpr UINT WM_TENKEY_MENU = 0x4C9;         // spoken menus and the notice message
// These message numbers lie between WM_USER (0x400) and WM_APP (0x8000), the range Windows leaves
// to a window class for its own use, so they carry a meaning only when sent to this view's window.
inline constexpr UINT WM_TENKEY_MODE = 0x4CA;
// DoTenjiInput posts the code in wParam with lParam 0. Being posted, the command runs after the
// key handler has returned.
inline constexpr UINT WM_TENJI_KEY_COMMAND = 0x4CB;   // a chord command (code)
// wParam holds the group and lParam the entry, taken from data[1] and data[2] of the key result.
inline constexpr UINT WM_TENJI_KEY_CALL_WORD = 0x4CC; // a word call (group, entry)
// wParam holds data[1] of the key result; lParam is 0.
inline constexpr UINT WM_VIEW_PIN_DOTS = 0x4CD;
// The keypad's cursor mode posts this after its command. wParam is the line-read setting for
// keypad indexes 12 and 13 and 0 for the other keys.
inline constexpr UINT WM_VOICE_CHAR_PUT = 0x4D2;

// Codes of the notice message.
inline constexpr WPARAM kNoticeSpeak = 256;    // speak the cursor cell, then refresh the display
// The notice codes share wParam of WM_TENKEY_MENU with key codes and 0. Windows virtual keys stay
// below 256, so 256 and 257 cannot be mistaken for a key; keep new codes above 255 as well.
inline constexpr WPARAM kNoticeRefresh = 257;  // refresh the display only
// Typed LPARAM, so it travels beside a notice code and not in place of one. The key handlers post
// 0 or 1 in that half of the message.
inline constexpr LPARAM kNoticeNoRefresh = 0x1000;

// Timers of the view.
inline constexpr UINT_PTR kViewTimerTick = 1;       // 100 ms housekeeping
// CalcBuffer runs on this tick and walks the line list from its start, so a shorter period costs
// more the longer the document is.
inline constexpr UINT kViewTickMs = 100;
// OnTimer accepts this id only while m_nAutoReadTimer is nonzero, so a tick still queued after the
// reading has ended does not advance it.
inline constexpr UINT_PTR kViewTimerAutoRead = 10;  // continuous speech reading
inline constexpr UINT_PTR kViewTimerPinRead = 20;   // continuous display reading

// Cursor commands.
inline constexpr UINT kIdCurHome = 32771;
// kKeypadCommands in view_keys.cpp repeats many of the cursor ids as plain numbers, 32772 for
// keypad 6 for example. A value changed here must be changed there too.
inline constexpr UINT kIdCurEnd = 32772;
inline constexpr UINT kIdCurNextPage = 32773;
inline constexpr UINT kIdCurBeforePage = 32774;
inline constexpr UINT kIdCurTopPage = 32775;
inline constexpr UINT kIdCurBottomPage = 32776;
inline constexpr UINT kIdCurBeforeWord = 32777;
inline constexpr UINT kIdCurNextWord = 32778;
inline constexpr UINT kIdCurBeforeSection = 32779;
inline constexpr UINT kIdCurNextSection = 32780;
inline constexpr UINT kIdCurBeforeSep = 32781;
inline constexpr UINT kIdCurNextSep = 32782;
inline constexpr UINT kIdCurBeforeMark = 32783;
inline constexpr UINT kIdCurNextMark = 32784;
inline constexpr UINT kIdCurTop = 32785;
inline constexpr UINT kIdCurBottom = 32786;
inline constexpr UINT kIdCurBeforeToc = 32787;
inline constexpr UINT kIdCurNextToc = 32788;
inline constexpr UINT kIdCurPageEnd = 32789;
inline constexpr UINT kIdCurPageLine = 32790;
// This id and kIdCurNextSepc lie outside the run 32771 to 32792, so a range test over that run
// misses both.
inline constexpr UINT kIdCurBeforeSepc = 32802;
inline constexpr UINT kIdCurNextSepc = 32810;
inline constexpr UINT kIdCurUserPage = 32791;
inline constexpr UINT kIdCurUserPos = 32792;
inline constexpr UINT kIdVoiceSpeedDlg = 32925;

// Mode commands.
inline constexpr UINT kIdEditWordlapOn = 32859;
inline constexpr UINT kIdEditWordlapOff = 32860;
inline constexpr UINT kIdModeDispTotumen = 32819;
// Ids of one group are not contiguous: 32820, between this one and kIdModeDispTotumen, belongs to
// kIdInputShingleUse. Map these commands one by one and not as a range.
inline constexpr UINT kIdModeDispOumen = 32821;
inline constexpr UINT kIdModeMouseClickJump = 32940;
inline constexpr UINT kIdModeDispCharBraille = 32816;
inline constexpr UINT kIdModeDispCharKana = 32818;
inline constexpr UINT kIdInputKmKana = 32890;
inline constexpr UINT kIdInputKmHigh = 32893;
inline constexpr UINT kIdInputFuruDirect = 32825;
inline constexpr UINT kIdInputWriteLeft = 32832;
inline constexpr UINT kIdInputShingleUse = 32820;
// On and off are 21 apart, with voice and input commands in between, so neither can be computed
// from the other.
inline constexpr UINT kIdInputShingleUnuse = 32841;
inline constexpr UINT kIdInputBrailleCommand = 32896;
inline constexpr UINT kIdInputBrailleCallword = 32897;
inline constexpr UINT kIdInputCommandTenji = 32903;
inline constexpr UINT kIdInputCommandFurueky = 32904;
inline constexpr UINT kIdInputTenNum = 32842;
// The four keypad ids are scattered (32842, 32854, 32868, 32888), so the keypad mode has to be
// looked up and cannot be had by subtracting a base id.
inline constexpr UINT kIdInputTenMenu = 32854;
inline constexpr UINT kIdInputTenCur = 32868;
inline constexpr UINT kIdInputTenBraille = 32888;

// Format commands.
inline constexpr UINT kIdFormatMarkSet = 32869;
inline constexpr UINT kIdFormatMarkDel = 32870;
inline constexpr UINT kIdFormatMarkClear = 32871;
// Set, delete and clear follow the same order as for the marks, three higher: 32869 to 32871
// there, 32872 to 32874 here.
inline constexpr UINT kIdFormatTocSet = 32872;
inline constexpr UINT kIdFormatTocDel = 32873;
inline constexpr UINT kIdFormatTocClear = 32874;
inline constexpr UINT kIdFormatLineNomal = 32861;
inline constexpr UINT kIdFormatLineLeft = 32862;
inline constexpr UINT kIdFormatLineRight = 32863;
inline constexpr UINT kIdFormatLineCenter = 32864;
inline constexpr UINT kIdFormatTab = 32865;
inline constexpr UINT kIdFormatIndentSet = 32866;
inline constexpr UINT kIdFormatIndentDel = 32867;
inline constexpr UINT kIdFormatChange = 32875;
inline constexpr UINT kIdFormatIndentChange = 32906;
inline constexpr UINT kIdFormatTabDel = 32913;

// Read-out commands.
inline constexpr UINT kIdReadCur = 32876;
inline constexpr UINT kIdReadEditMode = 32877;
inline constexpr UINT kIdReadFileName = 32878;
inline constexpr UINT kIdReadAutoRead = 32879;
inline constexpr UINT kIdReadLineAttr = 32880;
inline constexpr UINT kIdReadPinAutoRead = 32894;
inline constexpr UINT kIdReadLine = 32898;
inline constexpr UINT kIdReadChar = 32899;
inline constexpr UINT kIdReadAllPage = 32905;

// View look.
inline constexpr UINT kIdViewGridGuide = 32941;
inline constexpr UINT kIdViewCaretIBeam = 32943;
inline constexpr UINT kIdViewCaretBlock = 32944;
// The three ids run in the order of m_nCursorStyle 0, 1 and 2, the values Ctrl+Space steps through
// in CtrlKeys.
inline constexpr UINT kIdModeCurNomal = 32822;
inline constexpr UINT kIdModeCurRev = 32823;
inline constexpr UINT kIdModeCurUnder = 32824;

// View colours.
inline constexpr UINT kIdViewCharColor = 32808;
inline constexpr UINT kIdViewPageColor = 32910;
inline constexpr UINT kIdViewTocColor = 32911;
inline constexpr UINT kIdViewRevColor = 32912;
inline constexpr UINT kIdViewBgColor = 32809;
inline constexpr UINT kIdViewGridGuideColor = 32942;

// Speech and display modes.
inline constexpr UINT kIdEnvVoice = 32886;
inline constexpr UINT kIdEnvPindisplay = 32887;
inline constexpr UINT kIdVoicePitchDlg = 32915;
inline constexpr UINT kIdVoiceVolumeDlg = 32916;
inline constexpr UINT kIdVoiceOn = 32833;
inline constexpr UINT kIdVoiceGuide = 32834;
inline constexpr UINT kIdVoiceOff = 32835;
inline constexpr UINT kIdVoiceNomalRead = 32843;
inline constexpr UINT kIdVoiceSingleRead = 32844;
inline constexpr UINT kIdVoiceLineReadOn = 32845;
inline constexpr UINT kIdVoiceLineReadOff = 32846;
inline constexpr UINT kIdVoiceAutoReadNameraka = 32847;
inline constexpr UINT kIdVoiceAutoReadSyousai = 32848;
inline constexpr UINT kIdPinOn = 32849;
inline constexpr UINT kIdPinOff = 32850;
inline constexpr UINT kIdPinCurUnder = 32851;
inline constexpr UINT kIdPinCurAllmark = 32852;
inline constexpr UINT kIdPinCurOff = 32853;
inline constexpr UINT kIdPinAutoReadWait2 = 32855;
// 32856 and 32857, between the two wait ids, are not named here; check the menus before giving
// them to a new command.
inline constexpr UINT kIdPinAutoReadWait5 = 32858;

// Status-bar panes.
inline constexpr UINT kIdIndicatorIns = 59140;
// The text of the page, line and cell panes is built by the view's OnUpdateIndicator handlers,
// which show 0 when the view has no buffer.
inline constexpr UINT kIdIndicatorPage = 59143;
inline constexpr UINT kIdIndicatorLine = 59144;
inline constexpr UINT kIdIndicatorCell = 59145;

// Commands the keys post to the main frame.
inline constexpr UINT kIdPostDown = 32800;
inline constexpr UINT kIdPostUp = 32801;
// The same value as kIdReadAutoRead, so Shift+Home issues that command. One switch cannot hold
// both names as case labels.
inline constexpr UINT kIdPostHome = 32879;
// The same value as kIdReadPinAutoRead; Shift+End issues that command.
inline constexpr UINT kIdPostEnd = 32894;
// The same value as kIdReadEditMode; Shift+Ctrl+End issues that command.
inline constexpr UINT kIdPostShiftCtrlEnd = 32877;
// The same value as kIdClipPaste, as kIdPostShiftCtrlC is the same as kIdClipCopy. Renumber both
// names of a pair together, or the key and the menu part ways.
inline constexpr UINT kIdPostShiftCtrlV = 32930;
inline constexpr UINT kIdPostShiftCtrlC = 32931;
// The target text of the converted copy.
inline constexpr UINT kIdClipCopyKanjiText = 32936;
inline constexpr UINT kIdClipCopyKanaText = 32937;
inline constexpr UINT kIdClipCopyKanjiSetting = 32938;
inline constexpr UINT kIdClipCopyKanaSetting = 32939;
// The converted paste and its source text.
inline constexpr UINT kIdClipPaste = 32930;
inline constexpr UINT kIdClipCopy = 32931;
inline constexpr UINT kIdClipPasteKanjiText = 32932;
inline constexpr UINT kIdClipPasteKanaText = 32933;
inline constexpr UINT kIdClipPasteKanjiSetting = 32934;
inline constexpr UINT kIdClipPasteKanaSetting = 32935;

// Line insertion commands (the "挿入" menu).
inline constexpr UINT kIdInsLine = 32811;
inline constexpr UINT kIdInsPage = 32812;

// Range commands of the edit and insert menus.
inline constexpr UINT kIdFileSubtitol = 32795;
inline constexpr UINT kIdInsSlimLine = 32813;
inline constexpr UINT kIdInsBoldLine = 32814;
inline constexpr UINT kIdInsKotaLine = 32815;
// Copy, cut and paste use MFC's standard edit ids (0xE122, 0xE123 and 0xE125), unlike move, which
// has an id of this program.
inline constexpr UINT kIdEditCopy = 57634;
inline constexpr UINT kIdEditMove = 32799;
inline constexpr UINT kIdEditCut = 57635;
inline constexpr UINT kIdEditPaste = 57637;
inline constexpr UINT kIdEditRepageNo = 32806;
inline constexpr UINT kIdExternalRead = 32928;
inline constexpr UINT kIdExternalWrite = 32929;
inline constexpr UINT kIdEditExchangeBraille = 32803;
inline constexpr UINT kIdEditExchangeKana = 32804;
inline constexpr UINT kIdEditExchangeEigo = 32805;
inline constexpr UINT kIdEditMakeToc = 32807;

// Find and replace (32800 and 32801 are also the commands the keys post).
inline constexpr UINT kIdEditFind = 57636;
inline constexpr UINT kIdEditNextFind = 32800;
inline constexpr UINT kIdEditBeforeFind = 32801;
// Find and replace also carry MFC's standard ids, while the next and previous searches use the
// program's own block.
inline constexpr UINT kIdEditReplace = 57641;

// Word and short-sentence call-up and registration.
inline constexpr UINT kIdInsWord = 32881;
inline constexpr UINT kIdInsString = 32882;
inline constexpr UINT kIdAddWord = 32883;
inline constexpr UINT kIdAddString = 32884;
// File insert, range write and the path settings.
inline constexpr UINT kIdFileSaveRange = 32793;
inline constexpr UINT kIdFileInsert = 32794;
inline constexpr UINT kIdEnvDicPath = 32889;
inline constexpr UINT kIdEnvDocPath = 32895;
// Hot keys of the voice and the display, the settings menus' commands, the
// disk and font commands.
inline constexpr UINT kIdVoiceModeChange = 103;
inline constexpr UINT kIdViceTenyomiChange = 104;
inline constexpr UINT kIdVoiceSpeedUp = 105;
inline constexpr UINT kIdVoiceSpeedDown = 106;
inline constexpr UINT kIdVoiceAutoReadChange = 107;
inline constexpr UINT kIdPinModeChange = 108;
inline constexpr UINT kIdPinCurChange = 109;
inline constexpr UINT kIdVoiceLineReadChange = 110;
inline constexpr UINT kIdPinWaitChange = 111;
inline constexpr UINT kIdVoiceSpeedChange = 112;
inline constexpr UINT kIdVoiceVolumeUp = 200;
inline constexpr UINT kIdVoiceVolumeDown = 201;
inline constexpr UINT kIdVoiceToneUp = 202;
inline constexpr UINT kIdVoiceToneDown = 203;
inline constexpr UINT kIdDiskCopy = 32907;
inline constexpr UINT kIdDiskFormat = 32908;
inline constexpr UINT kIdFontChange = 32923;
inline constexpr UINT kIdKeyPosition = 32924;
