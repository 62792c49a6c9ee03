// The editor's application object: its settings, the small services every part
// of the editor calls (trace log, beeps, message-box texts, window placement),
// and its dealings with the outside programs that run beside it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/app/app_links.h"
#include "editor/app/ime.h"
#include "editor/doc/br_str.h"
#include "editor/doc/key_translator.h"
#include "editor/doc/word_dic.h"
#include "editor/speech/char_reading_table.h"
#include "editor/speech/pin_link.h"
#include "editor/speech/speech_manager.h"
#include "editor/app/message_window.h"
#include "platform/afx/winapp.h"
#include <memory>
#include "platform/core/types.h"
#include "platform/sys/printers.h"
#include "platform/sys/module.h"
#include "platform/sys/os_version.h"
#include "platform/win/types.h"

class CDC;

// Multimedia timer capabilities: minimum and maximum period in milliseconds.
struct TimeCaps {
    UINT wPeriodMin = 0;
    UINT wPeriodMax = 0;
};

// The two speed tables of the serial settings, in bit/s.
inline constexpr std::array<long, 10> kSpeeds10 = {9600,  14400,  19200,  38400,  56000,
                                                   57600, 115200, 230400, 460800, 921600};
inline constexpr std::array<long, 15> kSpeeds15 = {300,   600,    1200,   2400,   4800,
                                                   9600,  14400,  19200,  38400,  56000,
                                                   57600, 115200, 230400, 460800, 921600};

// Marks a USB braille display in `PinDisplayPort`; an LPT printer port in
// `TPrinterPort` has this bit set.
inline constexpr int kPinPortUsb = 0xFFFF;
inline constexpr int kPrinterPortLpt = static_cast<int>(0x80000000u);

class CTenjiBuffer;
class CImportUi;
class CWnd;

// The kana-to-braille converter and the chord translator as the speech
// manager sees them.
class CBrStrSpeechLink : public ISpeechConverter {
public:
    explicit CBrStrSpeechLink(CBrStr& brStr) : m_BrStr(brStr) {}
    BOOL Init() override { return m_BrStr.HasTables() || m_BrStr.Init() ? 1 : 0; }

private:
    CBrStr& m_BrStr;
};
class CTranslatorSpeechLink : public ISpeechTranslator {
public:
    explicit CTranslatorSpeechLink(CBrailleKeyTranslator& tenji) : m_Tenji(tenji) {}
    std::uint32_t GetMode() const override { return m_Tenji.m_Mode; }
    void SetMode(std::uint32_t mode) override { m_Tenji.m_Mode = mode; }
    void CellToKana(BYTE code, char* out) override { m_Tenji.CellToKana(code, out); }

private:
    CBrailleKeyTranslator& m_Tenji;
};
// The speech manager as the settings accessors see it.
class CSpeechManagerLink : public CSpeechLink {
public:
    explicit CSpeechManagerLink(CSpeechManager& speech) : m_Speech(speech) {}
    bool IsEngineSelected() const override { return m_Speech.GetEngine() != nullptr; }
    int EngineType() const override { return m_Speech.GetType(); }
    void SetLevel(BYTE voice) override { m_Speech.SetLevel(voice); }
    void SetPitch(BYTE voiceSub) override { m_Speech.SetPitch(voiceSub); }

private:
    CSpeechManager& m_Speech;
};

// The outside screen readers held quiet while the editor starts: both are
// paused at the start, resumed around every box start-up shows, and resumed
// and closed at its end.
class CStartupReaders {
public:
    virtual ~CStartupReaders() = default;
    virtual void Open(ISpeechConverter* converter) = 0;
    virtual void Pause(int flag) = 0;
    virtual void Close() = 0;
};

// Size of the path buffers the callers of MakeTempName pass.
inline constexpr std::size_t kMaxPathOut = 260;

// Close-and-open: close the active document and open another.
inline constexpr UINT kIdFileLoad = 32902;
// Posted to the main window at the end of start-up when the display the
// settings name could not be started: the reason is then shown and spoken.
inline constexpr UINT kIdPinStartProblem = 28656;

class CTavApp : public CWinApp {
public:
    CTavApp();
    ~CTavApp() override;
    CTavApp(const CTavApp&) = delete;
    CTavApp& operator=(const CTavApp&) = delete;

    // ---- settings file ----
    BOOL LoadEnv();  // 0: missing file or an [InitLoad] line (first run)
    BOOL SaveEnv();  // 0 when the file could not be written
    static std::string EnvFilePath();
    void SetVoiceInfo(BYTE voice);
    void SetVoiceSubInfo(BYTE voiceSub);
    BYTE GetVoiceInfo() const { return m_byVoice; }
    BYTE GetPinInfo() const { return m_byPin; }
    void SetVoiceSpeed(int speed);
    void SetPinInfo(BYTE pin);

    // ---- trace log and small services ----
    void WriteLog(std::string_view text, int mode = 1, int force = 0);
    BOOL IsDebugLog();
    void GetExcutePath(char* szExcutePath);  // at least 260 bytes
    BOOL GetLongPath(const char* shortPath, char* longPath, int size);
    BOOL IsFileExist(const char* path);
    BOOL PlayBeep(int index, int wait);
    void SetMessageBoxText(const char* voiceText, const char* tenjiText);
    void SetMessageBoxTextStr(std::string voiceText, std::string tenjiText);
    void ClearMessageBoxText();
    BOOL IsDialogDoVoice(int tenji);
    void LoadWindowPos();  // against the screen's full-screen client size
    void SaveWindowPos();
    void ClearWindowPos();
    static BOOL IsLeadByte(BYTE c);
    BOOL IsImeProcessKey(const MSG* msg) const;
    BOOL IsImeKeyData(UINT vk, LPARAM keyData, bool altHeld, bool ctrlHeld) const;
    int NextExternalNo() { return ++m_nExternalNo; }
    void GetDiskFreeText(const char* path, std::string& text);
    void StrToDispStr(std::string& dest, const char* src) const;
    void SetPinCursorStyle(int style);

    // ---- typing into the edit fields of the voiced dialogs ----
    // The text is the field's working copy, the caret a byte index; braille is
    // 1 for a field of braille cells. Results: 0 not used, 1 used, 257 the
    // text or caret changed.
    int OnDialogKeyDown(UINT key, LPARAM keyData, std::string& text, int& caret, int braille);
    int OnDialogKeyUp(UINT key, LPARAM keyData, std::string& text, int& caret, int braille);
    int OnDialogChar(UINT character, std::string& text, int& caret, int braille, int noVoice);
    int OnDialogTenjiKeyCommand(int code, std::string& text, int* caret, int braille);
    // `character` above 0xFF is a two-byte character (lead byte high).
    int OnDialogNomalInput(UINT character, std::string& text, int& caret, int braille, int voice);
    static int IsNum(BYTE code);
    static int IsCharAttr(BYTE c);

    // ---- character descriptions and menu readings ----
    static BOOL GetHalfCharName(BYTE code, std::string& name);
    // The text DescribeChar speaks; mustHear when it is a detailed reading.
    std::string DescribeCharText(int mode, const std::string& text, bool* mustHear);
    void DescribeChar(int mode, const char* text);
    // The reading of the menu item at `path` ("ﾌｧｲﾙ(&F)\開く(&O)...\tCtrl+O").
    BOOL FindVMenu(const std::string& path, std::string& reading);

    // ---- start-up and shutdown ----
    // The sequence of start-up steps; 1 when the editor runs, 0 to end.
    BOOL InitInstance() override;
    int ExitInstance() override;
    void OnAppAbout();
    void OnFileOpen();
    void OnFileLoad();
    // Says why the display could not be started (kIdPinStartProblem).
    void OnPinStartProblem();
    // Chooses the ink printer (the printer choice dialog) into
    // `m_strPrintDevice`.
    void OnFilePrintSetup();
    // A device context for the chosen ink printer (A4 portrait) put into
    // `dc` in place of what it held: 1, or 0 with `dc` left alone.
    BOOL CreatePrinterDC(CDC& dc);
    // Start-up: the default printer's set-up (A4 portrait), when there is a
    // default printer.
    void SetPrinterDefaults();
    // Single steps, in the order start-up runs them.
    void ProbeKeyboardFamily();
    static int IsPc98Keyboard(WORD spaceScan);
    BOOL RunAsAdmin(int start);
    BOOL IsAdmin();
    BOOL IsLimitedToken();
    std::string ReadingTablesErrorText() const;
    void RunFirstRunSteps();
    // The first start's counterparts of a running screen reader and braille
    // program: the engine type of a speech service that answers (its voice
    // into MSSAPIName), 0 for none; the display model of a braille service
    // that answers, 0 for none.
    int FindSpeechService();
    int FindBrailleService();
    BOOL OpenWordDictionary();  // 0 when the dictionary file could not be opened
    int LoadYomiTbl();
    BOOL StartSpeech();
    BOOL StartPinLink(HWND mainWnd);
    void ApplyVoiceAndDisplay();
    void ApplyTranslatorModes();
    void SetInputMode(int method);
    // The input settings cycled from the keys (announced on speech and display).
    void OnChangeInputMode(int updateBar);
    void OnChangeTenjiInpChar();
    void OnChangeDispChar();
    // The one way the editor and its dialogs set an input setting: through
    // the main frame's setters, which keep its lists in step, or without a
    // frame the same change and the same words.
    // Switches the method when it differs, saying what changed when asked;
    // false when it is the one in force.
    bool SwitchInputMethod(int method, int speak);
    int SelectInputMethod(int method, int updateBar, int speak);
    int SelectInputChars(int index, int speak);
    // The character mode (0 kana, 1 numbers, 4 and 5 English letters) with
    // its letter state, shown in the frame's list.
    void SelectCharMode(int state);
    void LoadUniTable();
    int RefreshSystemDic();
    // Shift-JIS to UTF-16 through code page 932; `out` holds one unit per
    // input byte plus one. A character the code page lacks ends the text.
    void SjisToUnicode(const char* text, char16_t* out);
    char16_t SjisToUnicodeChar(WORD code);  // 0 when the code page has none
    // Unpacks a dictionary archive into `folder` (its "sysdic" folder replaced
    // whole, and only by a complete, safe archive); true when it was.
    bool UnzipTo(const std::string& zipPath, const std::string& folder);
    // Shows a start-up box with the outside readers resumed around it.
    int StartupBox(const std::string& text, UINT type);
    // Where start-up gives up: the readers resumed and closed, the services
    // that came up stopped again, the reason in the trace log.
    BOOL FailStartup(const char* logLine);

    // ---- outside programs ----
    void LoadPcTalker();  // the optional PC-Talker library and its status export
    void FreePcTalker();
    int FindExcuteScreenReader();
    void StopOstrel(BOOL stop);
    BOOL StopKTOS(int mode);
    BOOL IsKtosActive();
    HWND IsPinDriverRunning();
    BOOL Is2000ReaderRunning();

    // ---- conversion parameter file, work files and the text import ----
    static std::string ConvParamPath();
    int CreateConvParamFile();  // 1 when the file was written whole
    // `record` is 104 bytes; a read changes it only when a whole record was read.
    void ReadConvParam(int group, int index, BYTE* record);
    void WriteConvParam(int group, int index, const BYTE* record);
    int MakeTempName(const char* name, char* path);  // path: kMaxPathOut bytes
    // Reads a Shift-JIS kanji-kana text file into braille in front of the
    // buffer's cursor line. 1 when it ran to its end (also when nothing was
    // converted); 0 when it could not start or was aborted.
    int LoadKanjiTextFile(const char* path, CTenjiBuffer* buffer);

    // ---- members, in the order of the application's data model ----
    int m_nMenuKey = 0;
    int m_nOpenFormat = -1;
    std::array<int, 10> m_nExtendComSendBuffer{};  // per speed of the 10-speed table
    std::array<int, 10> m_nExtendComWait{};
    int m_nExtendBmSyncMode = 2;
    int m_nSysDic = 0;
    int m_nPinDisplayPort = 0;
    int m_nPinDisplaySpeedAttr = 0;
    int m_bSilentAbout = 0;
    plat::OsVersionInfo m_osvi{};
    int m_bUseMouseCurJump = 1;
    int m_nExtendInFileID = 8;
    int m_nExtendComPort = 1;
    int m_nExtendComSpeedID = 0;
    int m_bExtendComXFlow = 0;
    int m_bExternalOpen = 0;
    int m_bNoRomaji = 0;
    WORD m_wImeKeyScan = 0x79;
    int m_bShellDialog = 0;
    // While set, the main frame drops the bytes the display driver sends.
    int m_bHoldPinInput = 0;
    int m_bMsgBox = 0;
    std::string m_strMsgVoice;
    std::string m_strMsgTenji;
    long m_lFontSize = 16;
    long m_lDefFontSize = 16;
    std::array<int, 4> m_rcFrame{};  // left, top, right, bottom
    std::array<int, 4> m_rcChild{};
    int m_bDiskTool = 0;
    int m_bNewDocPending = 0;
    int m_bLongJob = 0;
    int m_nDlgImeState = 0;
    // The kind of dialog text field handing keys to the dialog input: 1 free
    // text (the character-mode chord acts inside it), 2 the file name, else 0.
    int m_nDlgTextKind = 0;
    int m_nInputCommandMode = 0;
    std::array<std::string, 256> m_strYomi;
    int m_nYomiCount = 0;
    std::string m_strMSSAPIName;
    std::string m_strDocumentPath;
    int m_bTenjiKeyCallWord = 0;
    std::string m_strPrintDevice;
    // The ink printer's set-up; none until a default printer was found.
    std::optional<plat::PrinterSetup> m_PrintSetup;
    std::string m_szTPrinterName;  // at most 255 bytes
    int m_bAppActive = 0;
    int m_bQuietFocus = 1;
    std::string m_strFind;
    int m_nDlgMaxLen = 0;
    int m_bDlgQuote = 0;
    BYTE m_szCellMark[3] = {0x81, 0x7F, 0};
    int m_nTenKeyMode = 1;
    int m_bInputShingleHand = 1;
    int m_bUpdatingViews = 0;
    std::string m_strMenuPath;
    int m_bStarted = 0;
    int m_bWordDicOk = 0;
    int m_nPinDisplayID = 0;
    // Why the display the settings name did not start (kNone when it did).
    PinProblem m_nPinProblem = PinProblem::kNone;
    int m_nPinDisplayWait = 0;  // 0-3 for 2-5 s
    int m_bVoiceLineRead = 0;
    int m_nVoiceID = 0;
    int m_bUseNetwork = 0;
    int m_nMaxLine = 22;
    int m_nMaxCol = 32;
    int m_bPageLine = 1;
    int m_nFormAttr = 0;
    int m_nRevAttr = 0;
    std::array<BYTE, 10> m_byRevMap{};  // zero-terminated when fewer than 10
    int m_nTPrinterID = 0;
    int m_nTPrinterFiller = 0;
    int m_nTPrinterPort = 1;
    int m_nTPrinterSpeedID = 5;
    int m_nTPrinterDataLength = 0;
    int m_bTPrinterKanaPrint = 1;
    int m_nTPrinterPaperWidth = 80;
    int m_nTPrinterPaperHight = 100;
    int m_bTPrinterUseXFlow = 0;
    std::array<int, 15> m_nTPrinterComWait{};  // per speed of the 15-speed table
    std::array<int, 15> m_nTPrinterComSendBuffer{};
    int m_nTPrinterComSyncMode = 0;
    int m_nCursorStyleMode = 1;
    std::string m_strUserDic;
    int m_bToolBar = 1;
    int m_bDialogBar = 1;
    int m_bFunctionBar = 1;
    int m_bRuler = 1;
    int m_bStatusBar = 1;
    int m_nInputMode = 0;
    int m_nInputCharMode = 1;
    int m_nDisplayMode = 0;
    int m_bWordLap = 1;
    int m_nCursorStyle = 0;
    int m_bInsertMode = 1;
    DWORD m_clrTocLine = 0x008000;  // 0x00BBGGRR
    DWORD m_clrPageLine = 0xFF0000;
    DWORD m_clrNomalLine = 0x000000;
    DWORD m_clrRevLine = 0x0000FF;
    DWORD m_clrScreen = 0xFFFFFF;
    int m_bColGuide = 0;
    DWORD m_clrColGuide = 0x00FF00;
    std::vector<BYTE> m_UniTable;  // 43,422 bytes of "untbl.dat"
    int m_nTranceClipPasteMode = 0;
    int m_nTranceClipCopyMode = 0;
    int m_nKtosSave30 = 0;
    int m_nKtosSave40 = 0;
    int m_nExternalNo = 0;
    int m_bPc98 = 0;
    int m_bDebugLog = 0;
    int m_bTenKey = 0;
    plat::HMODULE m_hPcTalker = nullptr;
    int (*m_pfnPcTalkerStatus)() = nullptr;
    BYTE m_byVoice = 0x42;
    BYTE m_byVoiceSub = 0x09;
    BYTE m_byPin = 0x51;
    TimeCaps m_TimeCaps{};
    int m_nTimeCapsErr = 0;

    // The services the application owns, in the order they are built.
    CCharReadingTable m_CharReading;
    CBrailleKeyTranslator m_Tenji;
    CWordDic m_WordDic;
    CIME m_Imm;
    CSpeechManager m_Speech;
    CPinLink m_Pin;
    CBrStr m_BrStr;
    CBrStrSpeechLink m_BrStrLink{m_BrStr};
    CTranslatorSpeechLink m_TenjiLink{m_Tenji};
    CSpeechManagerLink m_SpeechLinkImpl{m_Speech};

    // Flags of the running program that the frames, the view and the long
    // commands share.
    int m_bNestDialog = 0;    // a voiced dialog or spoken menu runs inside a command
    int m_bEnableWnds = 0;    // the program enables or disables windows itself
    int m_bSaveQuestion = 0;  // the save question of a closing document is up
    int m_bMenuOpen = 0;      // the spoken format menu of a document is open
    int m_bHookInstalled = 0;
    HHOOK m_hKeyHook = nullptr;

    // Start-up's view of the outside readers; null takes the real engines.
    CStartupReaders* m_pStartupReaders = nullptr;
    CStartupReaders* m_pActiveReaders = nullptr;  // while start-up holds them quiet
    std::unique_ptr<CStartupReaders> m_OwnedReaders;
    CFrameImportUi m_ImportUi;
    int m_bRealBoxes = 1;  // start-up shows its boxes as dialogs
    // The main window while start-up creates and shows it.
    HWND m_hMainWnd = nullptr;

    // Links to the speech manager, the display link and the main frame; null
    // while they are not there.
    CSpeechLink* m_pSpeechLink = nullptr;
    CPinLinkControl* m_pPinLink = nullptr;
    CFrameVoicing* m_pFrameVoicing = nullptr;
    // The progress popup, the main frame's input state and the message box, as
    // the text import sees them; null uses harmless defaults.
    CImportUi* m_pImportUi = nullptr;
    int m_bImportRunning = 0;  // cleared by the progress popup's abort
    // Set while an ink print job or the print preview runs.
    int m_bPrinting = 0;
    // Set while a braille print job or a device transfer runs.
    int m_bTransfer = 0;

    DECLARE_MESSAGE_MAP()
};

// Index of the last occurrence of `sub` in `text` (occurrences do not
// overlap); -1 when there is none or either is empty.
int FindLastString(const char* text, const char* sub);

extern CTavApp theApp;
