/*
 * Holds the control layouts of the converter's dialogs and the behaviour of the smaller ones.
 * Constructors call RegisterLomAppLayouts, so a layout is known before its dialog opens. A caller
 * fills a dialog's public members and runs it; OnInitDialog puts them into the controls, and OnOK
 * checks the input, stores it in the members and ends with IDOK. Refused input brings a spoken
 * message box, puts the focus back on the field and leaves the dialog open. Texts and paths are
 * held in Shift-JIS and pass through NativePath before the file system sees them.
 */
#include "converter/app/small_dlgs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "converter/lom_formats.h"
#include "converter/lom_services.h"
#include "converter/user_dic.h"
#include "converter/work_files.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/core/files.h"
#include "platform/core/sjis.h"
#include "platform/win/win.h"

// Handed to the process started by OpenInTextViewer, which thereby inherits this program's
// environment.
extern char** environ;

namespace lom {

namespace {

// SS_NOPREFIX shows an "&" as it stands. kLabel leaves it out, because there the "&" marks the
// access letter that leads to the next control.
constexpr DWORD kLine = SS_LEFTNOWORDWRAP | SS_NOPREFIX;
constexpr DWORD kLabel = SS_LEFTNOWORDWRAP;
// WS_GROUP starts a new group. The second radio button of a pair goes without kTab, so it stays in
// the first one's group and the arrow keys move between the two.
constexpr DWORD kTab = WS_TABSTOP | WS_GROUP;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP;
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP;

// The order of the entries matters in all these layouts: it is the tab order, and a label has to
// stand directly before its field both for its access letter and for LabelBefore, which reads it
// aloud. The height of a combo box includes its opened list, hence 32 to 240 across the buttons
// below it.
const DialogTemplate kMain = {
    static_cast<int>(IDD_LOM_MAIN),
    kLomCaption,
    RECT{40, 40, 40 + 480, 40 + 200},
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME,
    {
        {WC_STATIC, IDC_STATIC, "変換元データ形式(&I):", RECT{12, 12, 228, 30}, kLabel},
        {WC_COMBOBOX, IDC_IN_FORMAT, "", RECT{12, 32, 228, 240}, kList},
        {WC_BUTTON, IDC_IN_FILE, "ファイル(&1)", RECT{12, 64, 100, 84}, BS_AUTORADIOBUTTON | kTab},
        {WC_BUTTON, IDC_IN_CLIPBOARD, "クリップボード(&2)", RECT{104, 64, 228, 84},
         BS_AUTORADIOBUTTON},
        {WC_BUTTON, IDC_IN_FILE_SETTING, "変換元ファイル設定(&L)", RECT{12, 92, 228, 116},
         BS_PUSHBUTTON | kTab},
        {WC_STATIC, IDC_STATIC, "変換先データ形式(&O):", RECT{252, 12, 468, 30}, kLabel},
        {WC_COMBOBOX, IDC_OUT_FORMAT, "", RECT{252, 32, 468, 240}, kList},
        {WC_BUTTON, IDC_OUT_FILE, "ファイル(&4)", RECT{252, 64, 340, 84},
         BS_AUTORADIOBUTTON | kTab},
        {WC_BUTTON, IDC_OUT_CLIPBOARD, "クリップボード(&5)", RECT{344, 64, 468, 84},
         BS_AUTORADIOBUTTON},
        {WC_BUTTON, IDC_OUT_FILE_SETTING, "変換先ファイル設定(&S)", RECT{252, 92, 468, 116},
         BS_PUSHBUTTON | kTab},
        {WC_BUTTON, IDOK, "条件設定と変換(&X)", RECT{176, 150, 336, 176}, BS_DEFPUSHBUTTON | kTab},
        {WC_BUTTON, IDCANCEL, "終了(&C)", RECT{344, 150, 468, 176}, BS_PUSHBUTTON | kTab},
    },
};

const DialogTemplate kAbout = {
    static_cast<int>(IDD_LOM_ABOUT),
    "ﾊﾞｰｼﾞｮﾝ情報",
    RECT{40, 40, 40 + 320, 40 + 100},
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {
        {WC_STATIC, IDC_STATIC, "", RECT{16, 16, 48, 48}, SS_ICON},
        {WC_STATIC, IDC_STATIC, "ミルベス for Windows Ver 3.00", RECT{60, 24, 300, 42}, kLine},
        {WC_BUTTON, IDOK, "OK", RECT{120, 62, 200, 86}, BS_DEFPUSHBUTTON | kTab},
    },
};

// IDC_OVR_TEXT is empty until COvrWriteDlg::OnInitDialog fills it. SS_NOPREFIX keeps an "&" in the
// message visible.
const DialogTemplate kOvrWrite = {
    static_cast<int>(IDD_OVR_WRITE),
    "確認",
    RECT{40, 40, 40 + 520, 40 + 150},
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {
        {WC_STATIC, IDC_STATIC, "", RECT{12, 12, 44, 44}, SS_ICON},
        {WC_STATIC, IDC_OVR_TEXT, "", RECT{56, 12, 508, 80}, SS_LEFT | SS_NOPREFIX},
        {WC_BUTTON, IDOK, "はい(&Y)", RECT{12, 104, 88, 128}, BS_DEFPUSHBUTTON | kTab},
        {WC_BUTTON, IDC_OVR_NO, "いいえ(&N)", RECT{92, 104, 176, 128}, BS_PUSHBUTTON | kTab},
        {WC_BUTTON, IDCANCEL, "ｷｬﾝｾﾙ(&C)", RECT{180, 104, 264, 128}, BS_PUSHBUTTON | kTab},
        {WC_BUTTON, IDC_OVR_ALL, "全て上書きする(&A)", RECT{268, 104, 384, 128},
         BS_PUSHBUTTON | kTab},
        {WC_BUTTON, IDC_OVR_NONE, "全て上書きしない(&S)", RECT{388, 104, 508, 128},
         BS_PUSHBUTTON | kTab},
    },
};

// IDC_ENV_HARD has to come directly before IDC_ENV_XON: DDX_Radio counts through the group from
// the first button, giving 0 and 1.
const DialogTemplate kEnv = {
    static_cast<int>(IDD_ENV),
    "シリアル通信条件設定",
    RECT{40, 40, 40 + 300, 40 + 170},
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {
        {WC_STATIC, IDC_STATIC, "通信速度(&S):", RECT{12, 12, 140, 30}, kLabel},
        {WC_COMBOBOX, IDC_ENV_SPEED, "", RECT{144, 10, 288, 200}, kList},
        {WC_BUTTON, IDC_STATIC, "ハンドシェイク(&H)", RECT{12, 44, 288, 104}, BS_GROUPBOX},
        {WC_BUTTON, IDC_ENV_HARD, "ハードフロー", RECT{24, 66, 150, 86}, BS_AUTORADIOBUTTON | kTab},
        {WC_BUTTON, IDC_ENV_XON, "XON/XOFF", RECT{156, 66, 280, 86}, BS_AUTORADIOBUTTON},
        {WC_BUTTON, IDOK, "OK", RECT{100, 124, 190, 148}, BS_DEFPUSHBUTTON | kTab},
        {WC_BUTTON, IDCANCEL, "ｷｬﾝｾﾙ", RECT{196, 124, 288, 148}, BS_PUSHBUTTON | kTab},
    },
};

const DialogTemplate kExSet = {
    static_cast<int>(IDD_EX_SET),
    "基本拡張子設定",
    RECT{40, 40, 40 + 300, 40 + 130},
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {
        {WC_STATIC, IDC_STATIC, "NABCC形式(&N):", RECT{12, 12, 150, 30}, kLabel},
        {WC_EDIT, IDC_EX_NABCC, "", RECT{154, 10, 288, 30}, kEdit},
        {WC_STATIC, IDC_STATIC, "書式NABCC形式(&F):", RECT{12, 44, 150, 62}, kLabel},
        {WC_EDIT, IDC_EX_FORMAT_NABCC, "", RECT{154, 42, 288, 62}, kEdit},
        {WC_BUTTON, IDOK, "OK", RECT{100, 90, 190, 114}, BS_DEFPUSHBUTTON | kTab},
        {WC_BUTTON, IDCANCEL, "ｷｬﾝｾﾙ", RECT{196, 90, 288, 114}, BS_PUSHBUTTON | kTab},
    },
};

// The label has an id of its own because CWordInputDlg::OnInitDialog rewrites it for the modes
// other than 0.
const DialogTemplate kWordInput = {
    static_cast<int>(IDD_WORD_INPUT),
    "単語入力",
    RECT{40, 40, 40 + 400, 40 + 110},
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {
        {WC_STATIC, IDC_WORD_LABEL, "単語入力(&W)", RECT{12, 12, 388, 30}, kLabel},
        {WC_EDIT, IDC_WORD_TEXT, "", RECT{12, 34, 388, 54}, kEdit},
        {WC_BUTTON, IDOK, "OK", RECT{200, 72, 290, 96}, BS_DEFPUSHBUTTON | kTab},
        {WC_BUTTON, IDCANCEL, "ｷｬﾝｾﾙ", RECT{296, 72, 388, 96}, BS_PUSHBUTTON | kTab},
    },
};

// The list box has no LBS_SORT. Its rows must stay in the order they were added, since
// CInFileListDlg uses a row number as an index into m_List.
const DialogTemplate kInFileList = {
    static_cast<int>(IDD_IN_FILE_LIST),
    "変換元ファイル設定",
    RECT{40, 40, 40 + 420, 40 + 240},
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {
        {WC_STATIC, IDC_STATIC, "登録ファイル一覧(&L):", RECT{12, 12, 280, 30}, kLabel},
        {WC_LISTBOX, IDC_FILE_LIST, "", RECT{12, 34, 280, 190}, LBS_NOTIFY | WS_BORDER | kTab},
        {WC_BUTTON, IDC_FILE_ADD, "追加登録(&A)", RECT{292, 34, 408, 58}, BS_PUSHBUTTON | kTab},
        {WC_BUTTON, IDC_FILE_VIEW, "内容確認(&R)", RECT{292, 64, 408, 88}, BS_PUSHBUTTON | kTab},
        {WC_BUTTON, IDC_FILE_REMOVE, "登録解除(&D)", RECT{292, 94, 408, 118}, BS_PUSHBUTTON | kTab},
        {WC_BUTTON, IDOK, "OK", RECT{200, 204, 296, 228}, BS_DEFPUSHBUTTON | kTab},
        {WC_BUTTON, IDCANCEL, "ｷｬﾝｾﾙ", RECT{304, 204, 408, 228}, BS_PUSHBUTTON | kTab},
    },
};

// CLomFileDialog::OnInitDialog finds the check box by the beginning of its text here, so changing
// "読み取り専用" means changing the search there as well.
const DialogTemplate kLomFile = {
    static_cast<int>(IDD_LOM_FILE),
    "",
    RECT{40, 40, 40 + 460, 40 + 300},
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {
        {WC_STATIC, IDC_STATIC, "ファイル名(&N):", RECT{12, 12, 448, 30}, kLabel},
        {WC_EDIT, IDC_LOMFILE_NAME, "", RECT{12, 34, 448, 54}, kEdit},
        {WC_STATIC, IDC_STATIC, "フォルダ(&F):", RECT{12, 64, 448, 82}, kLabel},
        {WC_EDIT, IDC_LOMFILE_FOLDER, "", RECT{12, 86, 448, 106}, kEdit},
        {WC_STATIC, IDC_STATIC, "ファイル一覧(&L):", RECT{12, 116, 448, 134}, kLabel},
        {WC_LISTBOX, IDC_LOMFILE_LIST, "", RECT{12, 138, 448, 228}, LBS_NOTIFY | WS_BORDER | kTab},
        {WC_BUTTON, IDC_LOMFILE_BASE, "読み取り専用(&R)", RECT{12, 236, 300, 256},
         BS_AUTOCHECKBOX | kTab},
        {WC_BUTTON, IDOK, "開く(&O)", RECT{260, 264, 350, 288}, BS_DEFPUSHBUTTON | kTab},
        {WC_BUTTON, IDCANCEL, "ｷｬﾝｾﾙ", RECT{356, 264, 448, 288}, BS_PUSHBUTTON | kTab},
    },
};

// The two radio buttons give m_iReport its values: 0 for IDC_FS_OPEN, 1 for IDC_FS_SAVE. Swapping
// them would swap the meaning of the tests for 1 in CFileSettingDlg.
const DialogTemplate kFileSetting = {
    static_cast<int>(IDD_FILE_SETTING),
    "ファイル一括処理",
    RECT{40, 40, 40 + 440, 40 + 200},
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {
        {WC_STATIC, IDC_STATIC, "読み込みファイル名(&I)", RECT{12, 12, 300, 30}, kLabel},
        {WC_EDIT, IDC_FS_LIST, "", RECT{12, 34, 320, 54}, kEdit},
        {WC_BUTTON, IDC_FS_BROWSE, "参照(&A)...", RECT{328, 32, 428, 56}, BS_PUSHBUTTON | kTab},
        {WC_BUTTON, IDC_STATIC, "エラー報告", RECT{12, 64, 428, 108}, BS_GROUPBOX},
        {WC_BUTTON, IDC_FS_OPEN, "メモ帳で開く(&N)", RECT{24, 82, 200, 102},
         BS_AUTORADIOBUTTON | kTab},
        {WC_BUTTON, IDC_FS_SAVE, "ファイルに保存する(&F)", RECT{210, 82, 420, 102},
         BS_AUTORADIOBUTTON},
        {WC_STATIC, IDC_STATIC, "エラー報告ファイル名(&O)", RECT{12, 116, 300, 134}, kLabel},
        {WC_EDIT, IDC_FS_REPORT, "", RECT{12, 138, 428, 158}, kEdit},
        {WC_BUTTON, IDOK, "OK", RECT{236, 168, 328, 192}, BS_DEFPUSHBUTTON | kTab},
        {WC_BUTTON, IDCANCEL, "ｷｬﾝｾﾙ", RECT{336, 168, 428, 192}, BS_PUSHBUTTON | kTab},
    },
};

// Caption and label are empty because CSetPathDlg sets both from its members, which lets one
// layout serve files and folders.
const DialogTemplate kSetPath = {
    static_cast<int>(IDD_SET_PATH),
    "",
    RECT{40, 40, 40 + 440, 40 + 110},
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {
        {WC_STATIC, IDC_SP_LABEL, "", RECT{12, 12, 428, 30}, kLabel},
        {WC_EDIT, IDC_SP_ENTRY, "", RECT{12, 34, 320, 54}, kEdit},
        {WC_BUTTON, IDC_SP_BROWSE, "参照(&R)...", RECT{328, 32, 428, 56}, BS_PUSHBUTTON | kTab},
        {WC_BUTTON, IDOK, "OK", RECT{236, 72, 328, 96}, BS_DEFPUSHBUTTON | kTab},
        {WC_BUTTON, IDCANCEL, "ｷｬﾝｾﾙ", RECT{336, 72, 428, 96}, BS_PUSHBUTTON | kTab},
    },
};

const DialogTemplate kFolder = {
    static_cast<int>(IDD_LOM_FOLDER),
    "",
    RECT{40, 40, 40 + 460, 40 + 280},
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {
        {WC_STATIC, IDC_STATIC, "フォルダ(&F):", RECT{12, 12, 448, 30}, kLabel},
        {WC_EDIT, IDC_FOLDER_PATH, "", RECT{12, 34, 340, 54}, kEdit},
        {WC_BUTTON, IDC_FOLDER_GO, "移動(&M)", RECT{348, 32, 448, 56}, BS_PUSHBUTTON | kTab},
        {WC_STATIC, IDC_STATIC, "サブフォルダ(&L):", RECT{12, 64, 448, 82}, kLabel},
        {WC_LISTBOX, IDC_FOLDER_LIST, "", RECT{12, 86, 448, 236}, LBS_NOTIFY | WS_BORDER | kTab},
        {WC_BUTTON, IDOK, "OK", RECT{260, 244, 350, 268}, BS_DEFPUSHBUTTON | kTab},
        {WC_BUTTON, IDCANCEL, "ｷｬﾝｾﾙ", RECT{356, 244, 448, 268}, BS_PUSHBUTTON | kTab},
    },
};

// The position in this table is the value of CEnvDlg::m_iSpeed: 6 stands for "9600", 12 for
// "115200". Inserting or reordering entries changes what an existing index means.
constexpr const char* kSpeeds[16] = {"110",    "300",    "600",    "1200",  "2400",  "4800",
                                     "9600",   "14400",  "19200",  "38400", "56000", "57600",
                                     "115200", "230400", "460800", "921600"};

// The format may hold at most two conversions, both %s; with one, the second argument is ignored.
// A result over 4095 bytes is cut.
std::string Fmt(const char* format, const std::string& a, const std::string& b = {}) {
    char buffer[4096];
    std::snprintf(buffer, sizeof buffer, format, a.c_str(), b.c_str());
    return buffer;
}

// A byte search is enough for Shift-JIS, because the second byte of a full-width character starts
// at 0x40, above both '/' and '.'.
std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "/home/a.txt" gives "/home", "/a.txt" gives "/" rather than an empty string, and "a.txt" gives
// an empty string.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Expects a bare file name, since a dot in a folder name would cut a path too early. "a.b.txt"
// gives "a.b".
std::string StemOf(const std::string& name) {
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// With the error code overload an unreadable or missing path answers false instead of throwing.
bool IsDirectory(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(NativePath(path), ec);
}

// Offsets count bytes, as the checks do. Equal offsets only place the caret, and 0 with -1 selects
// the whole text.
void SelectInEdit(HWND dialog, int id, int from, int to) {
    HWND edit = ::GetDlgItem(dialog, id);
    ::SetFocus(edit);
    ::SendMessage(edit, EM_SETSEL, static_cast<WPARAM>(from), static_cast<LPARAM>(to));
    ::SendMessage(edit, EM_SCROLLCARET, 0, 0);
}

}  // namespace

void RegisterLomAppLayouts() {
    // The static's initializer runs once, however many dialogs are constructed, so repeated calls
    // cost nothing and register nothing twice.
    static const bool registered = [] {
        AfxRegisterDialogLayout(IDD_LOM_MAIN, &kMain);
        AfxRegisterDialogLayout(IDD_LOM_ABOUT, &kAbout);
        AfxRegisterDialogLayout(IDD_OVR_WRITE, &kOvrWrite);
        AfxRegisterDialogLayout(IDD_ENV, &kEnv);
        AfxRegisterDialogLayout(IDD_EX_SET, &kExSet);
        AfxRegisterDialogLayout(IDD_WORD_INPUT, &kWordInput);
        AfxRegisterDialogLayout(IDD_IN_FILE_LIST, &kInFileList);
        AfxRegisterDialogLayout(IDD_LOM_FILE, &kLomFile);
        AfxRegisterDialogLayout(IDD_FILE_SETTING, &kFileSetting);
        AfxRegisterDialogLayout(IDD_SET_PATH, &kSetPath);
        AfxRegisterDialogLayout(IDD_LOM_FOLDER, &kFolder);
        AfxRegisterString(101, "ﾊﾞｰｼﾞｮﾝ情報(&A)...");
        return true;
    }();
    (void)registered;
}

// ---- overwrite question ----

BEGIN_MESSAGE_MAP(COvrWriteDlg, CLomDialog)
ON_BN_CLICKED(IDC_OVR_NO, OnNo)
ON_BN_CLICKED(IDC_OVR_ALL, OnAll)
ON_BN_CLICKED(IDC_OVR_NONE, OnNone)
END_MESSAGE_MAP()

COvrWriteDlg::COvrWriteDlg(CWnd* parent) : CLomDialog(IDD_OVR_WRITE, parent) {
    RegisterLomAppLayouts();
}

// The answer starts as 0 each time the dialog opens, so one left from an earlier run can't be
// taken for the new one.
BOOL COvrWriteDlg::OnInitDialog() {
    m_nResult = 0;
    if (m_strMessage.size() > 4096) m_strMessage.resize(4096);
    SetDlgItemText(IDC_OVR_TEXT, m_strMessage.c_str());
    const BOOL result = CLomDialog::OnInitDialog();
    // Comes after the base call, which speaks the caption, so that the message is what is spoken
    // last.
    Say(m_strMessage);
    return result;
}

void COvrWriteDlg::OnOK() { End(0); }

// The answers given through here end the dialog with IDOK; the caller tells them apart by
// m_nResult, where 0 is the yes of OnOK.
void COvrWriteDlg::End(int code) {
    m_nResult = code;
    EndDialog(IDOK);
}

// ---- serial settings ----

CEnvDlg::CEnvDlg(CWnd* parent) : CLomDialog(IDD_ENV, parent) { RegisterLomAppLayouts(); }

BOOL CEnvDlg::OnInitDialog() {
    // The list has to be filled before the base OnInitDialog, whose data exchange selects entry
    // m_iSpeed; in an empty list there would be nothing to select.
    for (const char* speed : kSpeeds)
        ::SendDlgItemMessage(m_hWnd, IDC_ENV_SPEED, CB_ADDSTRING, 0,
                             reinterpret_cast<LPARAM>(speed));
    return CLomDialog::OnInitDialog();
}

// Moves the indexes both ways, depending on dx: m_iSpeed is a row of kSpeeds, m_iFlow is 0 for
// hardware flow control and 1 for XON/XOFF.
void CEnvDlg::DoDataExchange(CDataExchange* dx) {
    DDX_CBIndex(dx, IDC_ENV_SPEED, m_iSpeed);
    DDX_Radio(dx, IDC_ENV_HARD, m_iFlow);
}

// ---- extension settings ----

int BadExtensionChar(const std::string& text) {
    // Gives the offset of the first byte that is not an ASCII letter, or -1. "nab1" gives 3
    // because digits are refused too, and an empty text passes with -1.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return static_cast<int>(i);
    }
    return -1;
}

CExSetDlg::CExSetDlg(CWnd* parent) : CLomDialog(IDD_EX_SET, parent) { RegisterLomAppLayouts(); }

// Each length check directly follows the exchange of its own field, because a failed DDV check
// puts the focus back on the control exchanged last.
void CExSetDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, IDC_EX_NABCC, m_strNabcc);
    DDV_MaxChars(dx, m_strNabcc, 16);
    DDX_Text(dx, IDC_EX_FORMAT_NABCC, m_strFormatNabcc);
    DDV_MaxChars(dx, m_strFormatNabcc, 16);
}

void CExSetDlg::OnOK() {
    // A failed length check has already been reported by the exchange, so the dialog just stays
    // open.
    if (!UpdateData(TRUE)) return;
    struct Field {
        int id;
        const std::string& text;
        const char* message;
    };
    const Field fields[] = {
        {IDC_EX_NABCC, m_strNabcc, "NABCC形式の基本拡張子に不正な文字が含まれています。"},
        {IDC_EX_FORMAT_NABCC, m_strFormatNabcc,
         "書式NABCC形式の基本拡張子に不正な文字が含まれています。"},
    };
    // Stops at the first field with a bad character, so the user gets one message at a time and
    // finds that character selected.
    for (const Field& f : fields) {
        const int bad = BadExtensionChar(f.text);
        if (bad < 0) continue;
        LomMessageBox(m_hWnd, f.message, "エラー", MB_OK | MB_ICONERROR);
        SelectInEdit(m_hWnd, f.id, bad, bad + 1);
        return;
    }
    EndDialog(IDOK);
}

// ---- name entry ----

CWordInputDlg::CWordInputDlg(CWnd* parent) : CLomDialog(IDD_WORD_INPUT, parent) {
    RegisterLomAppLayouts();
}

// The mode decides the labels and rules: 0 enters a word, 1 shows a reading that can't be edited,
// 2 enters a reading, and 64 enters a document name. Mode 0 keeps the label of the layout.
BOOL CWordInputDlg::OnInitDialog() {
    SetWindowText(m_strTitle.c_str());
    if (m_nMode == 64) {
        SetDlgItemText(IDC_WORD_LABEL, "文書名入力(&N)");
    } else if (m_nMode != 0) {
        std::string label = std::string("読み") + (m_nMode == 1 ? "文字列" : "入力") + "(&Y)";
        // The word is shown behind the label so the user sees what the reading is for: mode 2 with
        // 点字 gives "読み入力(&Y)  点字".
        if (!m_strWord.empty()) label += "  " + m_strWord;
        SetDlgItemText(IDC_WORD_LABEL, label.c_str());
    }
    if (m_nMode == 1) ::SendDlgItemMessage(m_hWnd, IDC_WORD_TEXT, EM_SETREADONLY, TRUE, 0);
    if (m_strText.size() > 4096) m_strText.resize(4096);
    SetDlgItemText(IDC_WORD_TEXT, m_strText.c_str());
    return CLomDialog::OnInitDialog();
}

// A negative caret means the text as a whole is at fault, and the focus goes to the field.
// Otherwise the caret is put before the offending character, at its byte offset.
void CWordInputDlg::Refuse(const std::string& text, int caret) {
    LomMessageBox(m_hWnd, text, "入力エラー", MB_OK | MB_ICONERROR);
    if (caret < 0) {
        GotoDlgCtrl(GetDlgItem(IDC_WORD_TEXT));
        return;
    }
    SelectInEdit(m_hWnd, IDC_WORD_TEXT, caret, caret);
}

// Stores the text first and then checks it by mode. A refusal returns with the dialog open, so
// m_strText may hold refused text until an OK succeeds; callers should use it only after IDOK.
void CWordInputDlg::OnOK() {
    m_strText = GetDlgItemText(IDC_WORD_TEXT);
    const std::string& t = m_strText;
    // Plain char may be signed, which would make Shift-JIS bytes from 0x80 up negative and break
    // the range tests below. The pointer stays valid because m_strText isn't changed again here.
    const auto* u = reinterpret_cast<const unsigned char*>(t.c_str());
    if (m_nMode == 64) {
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (IsSjisLeadByte(u[i]))
                return Refuse("全角文字は入力することができません。", static_cast<int>(i));
        }
        // Full-width characters were refused above, so 64 bytes are 64 characters. An empty
        // document name passes.
        if (t.size() > 64) return Refuse(Fmt("文書名は%sまでです。", "64"), -1);
        EndDialog(IDOK);
        return;
    }
    // No text ends the dialog unchecked: a word is always checked by the
    // rules below, whatever day it is.
    if (t.empty()) {
        // Mode 1 may go on with an empty text, as its field is read-only and the user has no way
        // to fill it.
        if (m_nMode != 1)
            return Refuse(m_nMode == 0 ? "単語を入力してください。" : "読みを入力してください。",
                          -1);
    }
    if (m_nMode == 1) {
        EndDialog(IDOK);
        return;
    }
    if (m_nMode == 2) {
        // Counts the blanks that separate the reading into parts, one for each boundary between
        // the characters of the word. Two blanks in a row count as two.
        int blanks = 0;
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (IsSjisLeadByte(u[i]))
                return Refuse("全角文字は入力することができません。", static_cast<int>(i));
            if (t[i] == ' ') {
                if (i == 0)
                    return Refuse("読みの先頭に半角スペースを入力することができません。", 0);
                ++blanks;
                continue;
            }
            // Codes 4 and 17 are let through; by the message below they are half-width kana and
            // digits.
            const int cls = ClassifySjisChar(t.c_str() + i, true);
            if (cls != 4 && cls != 17)
                return Refuse("半角カナと半角数字以外は入力することができません。",
                              static_cast<int>(i));
        }
        if (!m_strWord.empty()) {
            // Counts characters, not bytes: a lead byte takes the following byte with it. 点字 is
            // four bytes but two characters. A lead byte at the very end counts as one.
            int chars = 0;
            for (std::size_t i = 0; i < m_strWord.size(); ++i, ++chars) {
                if (IsSjisLeadByte(static_cast<unsigned char>(m_strWord[i])) &&
                    i + 1 < m_strWord.size())
                    ++i;
            }
            // A word of three characters wants two blanks, a word of one character none. Too few
            // only lead to a question, with cancel as the default button, and the user may keep
            // the reading.
            if (blanks < chars - 1) {
                char text[512];
                std::snprintf(text, sizeof text,
                              "マス空けのための半角スペースが足りません。\n%"
                              "d個以上の半角スペースでマス空けを行ってください。\n"
                              "このまま登録してよろしいですか？",
                              chars - 1);
                if (LomMessageBox(m_hWnd, text, "警告",
                                  MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2) != IDOK) {
                    GotoDlgCtrl(GetDlgItem(IDC_WORD_TEXT));
                    return;
                }
            }
        }
        EndDialog(IDOK);
        return;
    }
    // From here on the text is a non-empty word. Full-width characters are stepped over whole, so
    // only a half-width blank is refused.
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (IsSjisLeadByte(u[i])) {
            ++i;
            continue;
        }
        if (t[i] == ' ')
            return Refuse("半角スペースは入力することができません。", static_cast<int>(i));
    }
    const int first = ClassifySjisChar(t.c_str(), true);
    // The first character as bytes, two if it begins with a lead byte, to be compared with the
    // lists of forbidden characters.
    const std::string head = t.substr(0, IsSjisLeadByte(u[0]) ? 2 : 1);
    // Walks the list two bytes at a time, one full-width character per step. A list must therefore
    // hold full-width characters only; a half-width one would shift all later comparisons.
    auto among = [&head](const char* list) {
        for (std::string_view l = list; !l.empty(); l.remove_prefix(2)) {
            if (l.substr(0, 2) == head) return true;
        }
        return false;
    };
    // The word class sets what the first character may be. Apart from class 6, which is checked
    // completely in its own case, the rest of the word is checked after the switch.
    switch (m_nWordClass) {
        case 0:
            if (first != 5 && first != 13)
                return Refuse("先頭に漢字以外の文字が入力されています。", 0);
            break;
        case 1:
            if (first != 7) return Refuse("先頭に全角ひらがな以外の文字が入力されています。", 0);
            // Small kana, を and ん are hiragana and pass the test above, but a word may not begin
            // with them.
            if (among("ぁぃぅぇぉゃゅょっゎをん"))
                return Refuse("先頭に登録禁止文字が入力されています。", 0);
            break;
        case 2:
            if (first != 8) return Refuse("先頭に全角カタカナ以外の文字が入力されています。", 0);
            if (among("ァィゥェォャュョッヲン"))
                return Refuse("先頭に登録禁止文字が入力されています。", 0);
            break;
        case 3:
        case 4:
        case 5:
            // Passes false where the other cases pass true, and the code 5 is read differently:
            // here it is taken as full-width, in case 0 as kanji. The two calls can't be
            // exchanged.
            if (ClassifySjisChar(t.c_str(), false) != 5)
                return Refuse("先頭に全角以外の文字が入力されています。", 0);
            break;
        case 6:
            // Accepts a letter followed by characters from 0x21 to 0x7E: "A-1" passes, "1A" is
            // refused at offset 0, and a half-width kana after the first letter is refused at its
            // place.
            for (std::size_t i = 0; i < t.size(); ++i) {
                if (IsSjisLeadByte(u[i]))
                    return Refuse("全角文字は入力することができません。", static_cast<int>(i));
                const bool letter = (t[i] >= 'A' && t[i] <= 'Z') || (t[i] >= 'a' && t[i] <= 'z');
                if (i == 0 && !letter)
                    return Refuse("先頭に半角英語以外の文字が入力されています。", 0);
                if (u[i] < 0x21 || u[i] > 0x7E)
                    return Refuse("不正な文字が入力されています。", static_cast<int>(i));
            }
            // Has to end here, because the check after the switch refuses half-width characters,
            // which this class consists of.
            EndDialog(IDOK);
            return;
        default:
            break;
    }
    // Up to two bytes there is nothing behind a full-width first character left to check.
    if (m_nWordClass == 6 || t.size() < 3) {
        EndDialog(IDOK);
        return;
    }
    // The search starts behind the first character, so its result is two short of the offset in
    // the whole text. In "漢字A" it gives 2, and the caret goes to 4, before the A.
    const int single = FindSingleByteChar(t.c_str() + 2);
    if (single >= 0) return Refuse("漢字以外の文字が入力されています。", single + 2);
    EndDialog(IDOK);
}

// ---- registered source files ----

BEGIN_MESSAGE_MAP(CInFileListDlg, CLomDialog)
ON_BN_CLICKED(IDC_FILE_ADD, OnAdd)
ON_BN_CLICKED(IDC_FILE_VIEW, OnView)
ON_BN_CLICKED(IDC_FILE_REMOVE, OnRemove)
END_MESSAGE_MAP()

CInFileListDlg::CInFileListDlg(CLomApp& app, int format, const std::string& formatName,
                               CWnd* parent)
    : CLomDialog(IDD_IN_FILE_LIST, parent),
      m_App(app),
      m_iFormat(format),
      m_strFormatName(formatName) {
    RegisterLomAppLayouts();
}

BOOL CInFileListDlg::OnInitDialog() {
    const BOOL result = CLomDialog::OnInitDialog();
    if (m_List.empty()) {
        // Posted, not sent, so the file dialog opens only after this initialization has finished.
        // An empty list thus leads straight to choosing the first file.
        PostMessage(WM_COMMAND, MAKEWPARAM(IDC_FILE_ADD, BN_CLICKED), 0);
        return result;
    }
    // Fills the rows in the order of m_List. OnAdd and OnRemove change both together, so that row
    // n stays element n, which OnView and OnRemove rely on.
    for (const CnvFileData& d : m_List) {
        const std::string name = FileNameOf(d.strInFilePath);
        ::SendDlgItemMessage(m_hWnd, IDC_FILE_LIST, LB_ADDSTRING, 0,
                             reinterpret_cast<LPARAM>(name.c_str()));
    }
    ::SendDlgItemMessage(m_hWnd, IDC_FILE_LIST, LB_SETCURSEL, 0, 0);
    return result;
}

// Picks a file, checks that it has the dialog's format and adds it to m_List and the list box.
// Cancelling, or a path that doesn't exist, leaves both unchanged without a message.
void CInFileListDlg::OnAdd() {
    const std::string& ext = m_App.m_aExtension[static_cast<std::size_t>(m_iFormat)];
    CLomFileDialog dlg(this);
    dlg.m_strTitle = "変換元ファイル指定";
    dlg.m_strExtension = ext;
    dlg.m_strFolder = m_App.m_aDocumentPath[static_cast<std::size_t>(m_iFormat)];
    // A format without a base folder of its own starts in the documents folder.
    if (dlg.m_strFolder.empty()) dlg.m_strFolder = CLomApp::DocumentsFolder();
    if (dlg.DoModal() != IDOK) return;
    const std::string path = dlg.PathName();
    if (path.empty() || !IsFileExist(path)) return;
    if (!IsSourceFileOfFormat(m_iFormat, path, ext)) {
        LomMessageBox(m_hWnd, Fmt("%sは%s形式のファイルではありません。", path, m_strFormatName),
                      "エラー", MB_OK | MB_ICONERROR);
        return;
    }
    const std::string folder = FolderOf(path);
    // A reference into the application's settings, so a ticked box takes effect at once, even if
    // the file turns out to be registered already or this dialog is cancelled later.
    std::string& base = m_App.m_aDocumentPath[static_cast<std::size_t>(m_iFormat)];
    if (dlg.m_bSetBase && folder != base) base = folder;
    // Two files in one folder count as the same when their names differ only in case or extension:
    // with "/d/a.txt" registered, "/d/A.nab" is passed over without a message. The same name in
    // another folder is accepted.
    for (const CnvFileData& d : m_List) {
        if (FolderOf(d.strInFilePath) == folder &&
            plat::SjisEqualNoCase(StemOf(FileNameOf(d.strInFilePath)), StemOf(FileNameOf(path))))
            return;
    }
    m_List.push_back(CnvFileData{0, path, {}});
    const std::string name = FileNameOf(path);
    const LRESULT at = ::SendDlgItemMessage(m_hWnd, IDC_FILE_LIST, LB_ADDSTRING, 0,
                                            reinterpret_cast<LPARAM>(name.c_str()));
    ::SendDlgItemMessage(m_hWnd, IDC_FILE_LIST, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    // For this format the dialog closes as soon as a file has been added, so the user doesn't get
    // to add another.
    if (m_iFormat == kIndexFormattedNabcc) EndDialog(IDOK);
}

void CInFileListDlg::OnView() {
    const LRESULT sel = ::SendDlgItemMessage(m_hWnd, IDC_FILE_LIST, LB_GETCURSEL, 0, 0);
    if (sel < 0) {
        LomMessageBox(m_hWnd, "登録ファイル一覧からファイルを選択してください。", "エラー",
                      MB_OK | MB_ICONERROR);
        return;
    }
    // Checked before std::next, which must not be moved past the end of the list.
    if (static_cast<std::size_t>(sel) >= m_List.size()) {
        LomMessageBox(m_hWnd, "指定の場所には登録されていません", "エラー", MB_OK | MB_ICONERROR);
        return;
    }
    auto it = std::next(m_List.begin(), sel);
    LomMessageBox(m_hWnd, "登録ファイル名\n" + it->strInFilePath, "確認",
                  MB_OK | MB_ICONINFORMATION);
}

void CInFileListDlg::OnRemove() {
    const LRESULT sel = ::SendDlgItemMessage(m_hWnd, IDC_FILE_LIST, LB_GETCURSEL, 0, 0);
    if (sel < 0) {
        LomMessageBox(m_hWnd, "登録ファイル一覧からファイルを選択してください。", "エラー",
                      MB_OK | MB_ICONERROR);
        return;
    }
    if (static_cast<std::size_t>(sel) >= m_List.size()) {
        LomMessageBox(m_hWnd, "指定の場所には登録されていません", "エラー", MB_OK | MB_ICONERROR);
        return;
    }
    auto it = std::next(m_List.begin(), sel);
    // Anything but yes, including closing the box, keeps the registration.
    if (LomMessageBox(m_hWnd,
                      "登録ファイル名\n" + it->strInFilePath + "\n登録解除してよろしいですか？",
                      "確認", MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    // The element and its row go together; removing only one would make every later row point at
    // the wrong file.
    m_List.erase(it);
    ::SendDlgItemMessage(m_hWnd, IDC_FILE_LIST, LB_DELETESTRING, static_cast<WPARAM>(sel), 0);
    // Selects the row above the removed one, or the new first row if the first was removed.
    // Removing row 2 selects row 1.
    if (!m_List.empty())
        ::SendDlgItemMessage(m_hWnd, IDC_FILE_LIST, LB_SETCURSEL,
                             static_cast<WPARAM>(sel > 0 ? sel - 1 : 0), 0);
}

// ---- file dialog ----

BEGIN_MESSAGE_MAP(CLomFileDialog, CLomDialog)
ON_LBN_SELCHANGE(IDC_LOMFILE_LIST, OnListChange)
END_MESSAGE_MAP()

CLomFileDialog::CLomFileDialog(CWnd* parent) : CLomDialog(IDD_LOM_FILE, parent) {
    RegisterLomAppLayouts();
}

// Empty when the name holds no slash. After an accepted OK it is the folder of the chosen file.
std::string CLomFileDialog::FolderOfPath() const { return FolderOf(m_strFileName); }

BOOL CLomFileDialog::OnInitDialog() {
    SetWindowText(m_strTitle.c_str());
    // The platform's read-only box becomes the document folder's box.
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        char text[128] = {};
        ::GetWindowText(child, text, sizeof text);
        // rfind with position 0 tests only the beginning of the text, so the "(&R)" behind it
        // doesn't matter.
        if (std::string_view(text).rfind("読み取り専用", 0) == 0)
            ::SetWindowText(child, "文書基本パスとして設定(&H)");
    }
    if (m_bDestination) SetDlgItemText(IDOK, "決定(&X)");
    SetDlgItemText(IDC_LOMFILE_FOLDER, m_strFolder.c_str());
    SetDlgItemText(IDC_LOMFILE_NAME, m_strFileName.c_str());
    // The folder's files of the format, by name.
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that doesn't exist simply leaves the list empty; the user can still type a name.
    if (IsDirectory(m_strFolder)) {
        for (const auto& entry : std::filesystem::directory_iterator(NativePath(m_strFolder), ec)) {
            if (!entry.is_regular_file(ec)) continue;
            // A name that has no Shift-JIS form becomes empty and is left out below, since the
            // list could not show it or hand it back.
            const std::string name =
                plat::Utf8ToCp932(entry.path().filename().string()).value_or("");
            const std::size_t dot = name.find_last_of('.');
            if (name.empty() || dot == std::string::npos) continue;
            // Case is ignored, so "MEMO.TXT" is listed for the extension "txt".
            if (plat::SjisEqualNoCase(name.substr(dot + 1), m_strExtension)) names.push_back(name);
        }
    }
    // Directory entries come in no defined order. The sort goes by bytes, which puts capitals
    // before small letters.
    std::sort(names.begin(), names.end());
    for (const std::string& n : names)
        ::SendDlgItemMessage(m_hWnd, IDC_LOMFILE_LIST, LB_ADDSTRING, 0,
                             reinterpret_cast<LPARAM>(n.c_str()));
    return CLomDialog::OnInitDialog();
}

void CLomFileDialog::OnListChange() {
    const LRESULT sel = ::SendDlgItemMessage(m_hWnd, IDC_LOMFILE_LIST, LB_GETCURSEL, 0, 0);
    if (sel < 0) return;
    char name[512] = {};
    ::SendDlgItemMessage(m_hWnd, IDC_LOMFILE_LIST, LB_GETTEXT, static_cast<WPARAM>(sel),
                         reinterpret_cast<LPARAM>(name));
    // The row holds the bare name; OnOK joins it with the folder field.
    SetDlgItemText(IDC_LOMFILE_NAME, name);
}

// Answers whether the name is refused: true keeps the dialog open. A source file needs no
// question, so it passes at once; the checks concern a file about to be written.
bool CLomFileDialog::OnFileNameOK(const std::string& path) {
    if (!m_bDestination) return false;
    std::string checked = path;
    const std::size_t dot = checked.find_last_of('.');
    const std::size_t slash = checked.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
        checked.substr(dot + 1) != m_strExtension)
        checked += "." + m_strExtension;
    if (IsFileExist(checked)) {
        // Tested before the overwrite question, so that the user can't agree to overwrite the file
        // being converted.
        if (checked == m_strSourcePath) {
            LomMessageBox(m_hWnd, "指定のファイル名は変換元ファイルと同じ名前です。", "エラー",
                          MB_OK | MB_ICONERROR);
            return true;
        }
        // No and cancel both count as refusal and lead back to the name field.
        return LomMessageBox(m_hWnd, "同じ名前のファイルが存在します。\n上書きしてよろしいですか？",
                             "確認", MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES;
    }
    if (IsDirectory(checked)) {
        LomMessageBox(m_hWnd, "指定のファイル名と同じ名前のフォルダが存在します。", "エラー",
                      MB_OK | MB_ICONERROR);
        return true;
    }
    return false;
}

void CLomFileDialog::OnOK() {
    std::string name = GetDlgItemText(IDC_LOMFILE_NAME);
    const std::string folder = GetDlgItemText(IDC_LOMFILE_FOLDER);
    m_bSetBase = ::IsDlgButtonChecked(m_hWnd, IDC_LOMFILE_BASE) == BST_CHECKED;
    if (name.empty()) {
        LomMessageBox(m_hWnd, "ファイル名が未入力です。", "エラー", MB_OK | MB_ICONERROR);
        GotoDlgCtrl(GetDlgItem(IDC_LOMFILE_NAME));
        return;
    }
    // A name beginning with a slash is a full path and the folder field is ignored; otherwise the
    // two are joined.
    std::string path = name[0] == '/' ? name : plat::JoinPath(folder, name);
    // A name typed without its extension gets the format's.
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot < path.find_last_of('/')) path += "." + m_strExtension;
    // A source must exist already. A destination may be new, but the folder it goes into must
    // exist, as the next check makes sure.
    if (!m_bDestination && !IsFileExist(path)) {
        LomMessageBox(m_hWnd, Fmt("%s\nファイルが見つかりません。", path), "エラー",
                      MB_OK | MB_ICONERROR);
        GotoDlgCtrl(GetDlgItem(IDC_LOMFILE_NAME));
        return;
    }
    if (m_bDestination && !IsDirectory(FolderOf(path))) {
        LomMessageBox(m_hWnd, Fmt("%s\nフォルダが見つかりません。", FolderOf(path)), "エラー",
                      MB_OK | MB_ICONERROR);
        GotoDlgCtrl(GetDlgItem(IDC_LOMFILE_NAME));
        return;
    }
    if (OnFileNameOK(path)) {
        GotoDlgCtrl(GetDlgItem(IDC_LOMFILE_NAME));
        return;
    }
    // Set only when all checks have passed, so a cancelled dialog leaves the caller's name as it
    // was.
    m_strFileName = path;
    EndDialog(IDOK);
}

// ---- batch settings ----

BEGIN_MESSAGE_MAP(CFileSettingDlg, CLomDialog)
ON_BN_CLICKED(IDC_FS_BROWSE, OnBrowse)
ON_BN_CLICKED(IDC_FS_OPEN, OnReportChoice)
ON_BN_CLICKED(IDC_FS_SAVE, OnReportChoice)
END_MESSAGE_MAP()

CFileSettingDlg::CFileSettingDlg(CWnd* parent) : CLomDialog(IDD_FILE_SETTING, parent) {
    RegisterLomAppLayouts();
}

BOOL CFileSettingDlg::OnInitDialog() {
    if (!m_strTitle.empty()) SetWindowText(m_strTitle + "のファイル一括処理");
    std::string folder;
    GetModuleFolder(&folder);
    // Set before the base call, whose data exchange shows it in the field. It replaces whatever
    // name the member held before the dialog opened.
    m_strReportFile = folder + "SvDicErr.txt";
    const BOOL result = CLomDialog::OnInitDialog();
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_FS_REPORT), m_iReport == 1);
    return result;
}

// m_iReport is 0 for opening the report in the editor and 1 for saving it, counted from
// IDC_FS_OPEN.
void CFileSettingDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, IDC_FS_LIST, m_strListFile);
    DDV_MaxChars(dx, m_strListFile, 256);
    DDX_Radio(dx, IDC_FS_OPEN, m_iReport);
    DDX_Text(dx, IDC_FS_REPORT, m_strReportFile);
    DDV_MaxChars(dx, m_strReportFile, 256);
}

void CFileSettingDlg::OnBrowse() {
    // Takes in what was typed so far; without it, the UpdateData(FALSE) at the end would overwrite
    // the other fields with old values.
    UpdateData(TRUE);
    CLomFileDialog dlg(this);
    dlg.m_strTitle = "読み込みファイル名";
    dlg.m_strExtension = "txt";
    GetModuleFolder(&dlg.m_strFolder);
    if (dlg.DoModal() != IDOK) return;
    m_strListFile = dlg.PathName();
    UpdateData(FALSE);
}

void CFileSettingDlg::OnReportChoice() {
    // Both radio buttons come here. Reading the controls first brings m_iReport up to date, and
    // the report name is open for input only when the report is saved.
    UpdateData(TRUE);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_FS_REPORT), m_iReport == 1);
}

void CFileSettingDlg::Refuse(const std::string& text, int field) {
    LomMessageBox(m_hWnd, text, "エラー", MB_OK | MB_ICONERROR);
    // Selects the whole field, so that typing replaces the refused name.
    SelectInEdit(m_hWnd, field, 0, -1);
}

void CFileSettingDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    if (m_strListFile.empty()) return Refuse("読み込みファイル名が未入力です。", IDC_FS_LIST);
    if (!IsFileExist(m_strListFile)) return Refuse("読み込みファイルが存在しません。", IDC_FS_LIST);
    // The report name matters only when the report is saved; with 0 a faulty name in the disabled
    // field doesn't hold up the dialog.
    if (m_iReport == 1) {
        if (m_strReportFile.empty())
            return Refuse("エラー報告ファイル名が未入力です。", IDC_FS_REPORT);
        // Compares the two strings as typed, before the overwrite question, so the list can't be
        // chosen as its own report under the same spelling.
        if (m_strReportFile == m_strListFile)
            return Refuse("読み込みファイル名と同じ名前のファイル名が指定されています。",
                          IDC_FS_REPORT);
        if (IsFileExist(m_strReportFile) &&
            LomMessageBox(m_hWnd,
                          Fmt("ファイル %s は既に存在します。\n上書きしますか？", m_strReportFile),
                          "確認", MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES) {
            SelectInEdit(m_hWnd, IDC_FS_REPORT, 0, -1);
            return;
        }
    }
    EndDialog(IDOK);
}

// ---- file or folder entry ----

BEGIN_MESSAGE_MAP(CSetPathDlg, CLomDialog)
ON_BN_CLICKED(IDC_SP_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CSetPathDlg::CSetPathDlg(CWnd* parent) : CLomDialog(IDD_SET_PATH, parent) {
    RegisterLomAppLayouts();
}

// Mode 1 asks for a folder, and only then is the browse button enabled, because OnBrowse opens the
// folder dialog.
BOOL CSetPathDlg::OnInitDialog() {
    SetWindowText(m_strTitle.c_str());
    const BOOL result = CLomDialog::OnInitDialog();
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_SP_BROWSE), m_nMode == 1);
    return result;
}

void CSetPathDlg::DoDataExchange(CDataExchange* dx) {
    // The label goes through the exchange like the entry, so m_strLabel must be set before the
    // dialog opens.
    DDX_Text(dx, IDC_SP_LABEL, m_strLabel);
    DDV_MaxChars(dx, m_strLabel, 64);
    DDX_Text(dx, IDC_SP_ENTRY, m_strEntry);
    DDV_MaxChars(dx, m_strEntry, 256);
}

void CSetPathDlg::OnBrowse() {
    UpdateData(TRUE);
    CLomFolderDialog dlg(this);
    dlg.m_strTitle = "文書の基本となるフォルダを選択してください.";
    // The folder dialog starts from what is typed in the entry and copes with a path that doesn't
    // exist.
    dlg.m_strFolder = m_strEntry;
    if (dlg.DoModal() != IDOK) return;
    m_strEntry = dlg.m_strFolder;
    UpdateData(FALSE);
}

void CSetPathDlg::Refuse(const std::string& text) {
    LomMessageBox(m_hWnd, text, "エラー", MB_OK | MB_ICONERROR);
    GotoDlgCtrl(GetDlgItem(IDC_SP_ENTRY));
}

void CSetPathDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    const char* kind = m_nMode == 1 ? "フォルダ" : "ファイル";
    if (m_strEntry.empty()) {
        // An empty entry is a valid answer only if the caller allowed it; the caller then gets
        // IDOK with an empty m_strEntry.
        if (m_bEmptyAllowed) return EndDialog(IDOK);
        return Refuse(std::string(kind) + "名が未入力です。");
    }
    // A folder has to exist already. A file may be new, and one that exists needs the user's
    // consent.
    if (m_nMode == 1) {
        if (!IsFolderExist(m_strEntry))
            return Refuse(std::string("指定の") + kind + "は存在しません。");
        return EndDialog(IDOK);
    }
    if (IsFileExist(m_strEntry)) {
        if (m_strEntry == m_strSourcePath)
            return Refuse("指定のファイル名は変換元ファイルと同じ名前です。");
        if (LomMessageBox(m_hWnd, "同じ名前のファイルが存在します。\n上書きしてよろしいですか？",
                          "確認", MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES) {
            GotoDlgCtrl(GetDlgItem(IDC_SP_ENTRY));
            return;
        }
        return EndDialog(IDOK);
    }
    if (IsDirectory(m_strEntry))
        return Refuse("指定のファイル名と同じ名前のフォルダが存在します。");
    EndDialog(IDOK);
}

// ---- folder dialog ----

BEGIN_MESSAGE_MAP(CLomFolderDialog, CLomDialog)
ON_BN_CLICKED(IDC_FOLDER_GO, OnGo)
ON_LBN_SELCHANGE(IDC_FOLDER_LIST, OnListChange)
END_MESSAGE_MAP()

CLomFolderDialog::CLomFolderDialog(CWnd* parent) : CLomDialog(IDD_LOM_FOLDER, parent) {
    RegisterLomAppLayouts();
}

BOOL CLomFolderDialog::OnInitDialog() {
    SetWindowText(m_strTitle.c_str());
    // Opened at the folder given, else at the nearest folder above it that
    // exists, else at the documents folder.
    std::string start = m_strFolder;
    while (!start.empty() && start != "/" && !IsDirectory(start)) start = FolderOf(start);
    // If only "/a" exists, "/a/b/c" is shortened to "/a/b" and then to "/a". A relative name
    // without a slash shortens to nothing and ends at the documents folder.
    if (start.empty() || !IsDirectory(start)) start = CLomApp::DocumentsFolder();
    SetDlgItemText(IDC_FOLDER_PATH, start.c_str());
    Fill(start);
    return CLomDialog::OnInitDialog();
}

void CLomFolderDialog::Fill(const std::string& folder) {
    // Remembers which folder the rows belong to. The path field can't tell, because typing and
    // selecting change it while the rows stay.
    m_strListed = folder;
    ::SendDlgItemMessage(m_hWnd, IDC_FOLDER_LIST, LB_RESETCONTENT, 0, 0);
    std::vector<std::string> names;
    // ".." is kept apart from the found names so that it stays on top after sorting. The root has
    // no folder above it and gets none.
    if (folder != "/") names.push_back("..");
    std::vector<std::string> found;
    std::error_code ec;
    if (IsDirectory(folder)) {
        for (const auto& entry : std::filesystem::directory_iterator(NativePath(folder), ec)) {
            if (!entry.is_directory(ec)) continue;
            const std::string name =
                plat::Utf8ToCp932(entry.path().filename().string()).value_or("");
            // Leaves out hidden folders and names without a Shift-JIS form. Both can't be picked
            // from the list, though a hidden one can be typed.
            if (!name.empty() && name[0] != '.') found.push_back(name);
        }
    }
    std::sort(found.begin(), found.end());
    names.insert(names.end(), found.begin(), found.end());
    for (const std::string& n : names)
        ::SendDlgItemMessage(m_hWnd, IDC_FOLDER_LIST, LB_ADDSTRING, 0,
                             reinterpret_cast<LPARAM>(n.c_str()));
}

void CLomFolderDialog::OnListChange() {
    const LRESULT sel = ::SendDlgItemMessage(m_hWnd, IDC_FOLDER_LIST, LB_GETCURSEL, 0, 0);
    if (sel < 0) return;
    char name[512] = {};
    ::SendDlgItemMessage(m_hWnd, IDC_FOLDER_LIST, LB_GETTEXT, static_cast<WPARAM>(sel),
                         reinterpret_cast<LPARAM>(name));
    // Built from the listed folder, not from the path field: in "/d", selecting "a" and then "b"
    // gives "/d/b", not "/d/a/b". For ".." the last part of the listed folder is dropped.
    const std::string path =
        std::string_view(name) == ".." ? FolderOf(m_strListed) : plat::JoinPath(m_strListed, name);
    SetDlgItemText(IDC_FOLDER_PATH, path.c_str());
}

// Selecting a row changes only the path field; the list moves into that folder here. A missing
// folder leaves the old rows in place.
void CLomFolderDialog::OnGo() {
    const std::string folder = GetDlgItemText(IDC_FOLDER_PATH);
    if (!IsDirectory(folder)) {
        LomMessageBox(m_hWnd, "指定のフォルダは存在しません。", "エラー", MB_OK | MB_ICONERROR);
        GotoDlgCtrl(GetDlgItem(IDC_FOLDER_PATH));
        return;
    }
    Fill(folder);
    GotoDlgCtrl(GetDlgItem(IDC_FOLDER_LIST));
}

void CLomFolderDialog::OnOK() {
    // The path field decides, so a subfolder that is only selected can be accepted without moving
    // into it first.
    const std::string folder = GetDlgItemText(IDC_FOLDER_PATH);
    if (!IsDirectory(folder)) {
        LomMessageBox(m_hWnd, "指定のフォルダは存在しません。", "エラー", MB_OK | MB_ICONERROR);
        GotoDlgCtrl(GetDlgItem(IDC_FOLDER_PATH));
        return;
    }
    m_strFolder = folder;
    EndDialog(IDOK);
}

// Starts xdg-open without waiting for it. True means that it was started, not that a viewer opened
// the file.
bool OpenInTextViewer(const std::string& path) {
    const std::string file = NativePath(path);
    char* args[] = {const_cast<char*>("xdg-open"), const_cast<char*>(file.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Output and errors go to /dev/null, so the viewer's messages don't mix with this program's
    // own.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // Looks for xdg-open along PATH and, unlike most system calls, returns the error number
    // itself, with 0 for success.
    const int started = posix_spawnp(&pid, "xdg-open", &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return false;
    // The viewer runs on by itself; xdg-open's own process is collected
    // when it ends, so that no child is left behind.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

}  // namespace lom
