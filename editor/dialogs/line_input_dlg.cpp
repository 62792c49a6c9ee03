/*
 * Edits one line of text in one of two modes chosen by m_iMode: a remark, or the base folder for
 * documents. SaveExtraModes turns the mode into a field description and input settings, and
 * RestoreExtraModes puts the romaji setting back. The other field methods take their labels and
 * offsets from the same mode row, so m_iMode must stay 0 or 1 while the dialog runs. OnOK accepts
 * a remark as it is but sends a non-empty folder through CheckFolder, which keeps the dialog open
 * on failure.
 */
#include "editor/dialogs/line_input_dlg.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "editor/app/tav_app.h"
#include "editor/dialogs/dialog_layouts.h"
#include "editor/doc/editor_modes.h"
#include "editor/doc/key_tables.h"
#include "platform/controls/controls.h"
#include "platform/core/sjis.h"
#include "platform/sys/drives.h"
#include "platform/win/win.h"

namespace {

constexpr int IDC_LINE_LABEL = 1024;
constexpr int IDC_LINE = 1023;

// One row per value of m_iMode. The display string is a printf format and must contain exactly one
// %s; offset and routing are cell positions on the display, and limit is the longest text.
struct LineMode {
    const char* title;
    const char* spoken;
    const char* display;
    char letter;
    int offset;
    int routing;
    int limit;
};
const LineMode kLineModes[2] = {
    {"備考入力", "ﾋﾞｺｰ s ", "ﾋﾞｺｰ  s  ｢%s ", 'S', 11, 10, 30},
    {"文書基本パス設定", "ﾌｫﾙﾀﾞ f ", "ﾌｫﾙﾀﾞ  f  ｢%s ", 'F', 12, 11, 255},
};

bool Held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// The folder a typed name stands for: a drive letter's root is the folder the
// drive names; "\" separators (lead-byte aware) become "/".
std::string FolderOf(const std::string& text) {
    // If drive C stands for /mnt/c, "C:\docs\a" becomes "/mnt/c/docs/a". Empty parts add no slash,
    // so doubled or trailing backslashes vanish from the result.
    std::string rest = text;
    std::string root;
    if (text.size() >= 2 && text[1] == ':' && std::isalpha(static_cast<unsigned char>(text[0]))) {
        const auto drive = plat::GetDrive(static_cast<char>(std::toupper(static_cast<unsigned char>(text[0]))));
        root = drive ? drive->folder : std::string();
        rest = text.substr(2);
    }
    std::string path = root;
    for (const std::string& part : plat::SjisSplit(rest, '\\')) {
        if (!path.empty() && path.back() != '/' && !part.empty() && part.front() != '/') path += '/';
        path += part;
    }
    const auto utf8 = plat::Cp932ToUtf8(path);
    // Text that cannot be converted is used with its bytes unchanged.
    return utf8 ? *utf8 : path;
}

bool EndsWithSeparator(const std::string& text) {
    if (text.empty()) return false;
    // A slash needs no lead-byte check, because Shift-JIS trail bytes start at 0x40.
    if (text.back() == '/') return true;
    // A final 0x5C may be the trail byte of a two-byte character.
    std::size_t i = 0;
    bool last = false;
    while (i < text.size()) {
        // A two-byte character is stepped over whole, so one such as 表 (0x95 0x5C) at the end does
        // not count as a separator. A lead byte with nothing after it is treated as a single byte.
        const bool lead = CTavApp::IsLeadByte(static_cast<BYTE>(text[i])) && i + 1 < text.size();
        last = !lead && text[i] == '\\';
        i += lead ? 2 : 1;
    }
    return last;
}

}  // namespace

CLineInputDlg::CLineInputDlg(CWnd* parent) : CVoicedDialog(IDD_LINE_INPUT, parent) {
    RegisterDialogLayouts();
    m_bFieldDialog = true;
    m_bSaveInsert = false;
    m_bCharModeSaved = true;
    m_iFirstCharMode = -1;
}

void CLineInputDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, IDC_LINE, m_strText);
    DDV_MaxChars(dx, m_strText, 255);
}

void CLineInputDlg::SaveExtraModes() {
    // Every value but 1 falls back to remarks, as m_iMode indexes kLineModes without further
    // checks.
    if (m_iMode != 1) m_iMode = 0;
    const LineMode& mode = kLineModes[m_iMode];
    m_Fields = {VoicedField{IDC_LINE, mode.letter, mode.offset, mode.routing, mode.limit, -1, nullptr}};
    // Keeps the romaji bit alone, and must run before the folder mode clears it below.
    m_dwSaveRomaji = theApp.m_Tenji.m_Mode & tenji_mode::kRomaji;
    m_iSaveCharMode = CurrentCharMode();
    theApp.m_nDlgMaxLen = mode.limit;
    if (m_iMode == 1) {
        theApp.m_Tenji.m_Mode &= ~tenji_mode::kRomaji;
        SetDlgItemText(IDC_LINE_LABEL, "フォルダ名入力(&F)");
        SetWindowText(mode.title);
        m_bSwitchFullKey = true;
    } else {
        // Remarks keep the input method and character mode as they are.
        m_bSwitchFullKey = false;
    }
}

void CLineInputDlg::RestoreExtraModes() {
    // Puts back only the romaji bit; other mode bits changed while the dialog was open keep their
    // new state.
    theApp.m_Tenji.m_Mode = (theApp.m_Tenji.m_Mode & ~tenji_mode::kRomaji) | m_dwSaveRomaji;
}

void CLineInputDlg::SetUpDialog() {
    // A folder name is typed in lower-case letters; set after the switch to
    // full key direct, which starts the translator afresh.
    if (m_iMode == 1) SetCharModeWithLetters(char_mode::kLower);
    UpdateData(FALSE);
}

CWnd* CLineInputDlg::FirstFocus() { return GetDlgItem(IDC_LINE); }

void CLineInputDlg::OnEveryMessage() { SetDialogLetters(FocusedField() == nullptr); }

// Deliberately empty: FieldGuide has no part reserved for the first announcement, so nothing needs
// arming when the focus moves.
void CLineInputDlg::OnFocusChanged(HWND, HWND) {}

std::string CLineInputDlg::FieldGuide(const VoicedField&, const std::string& value) {
    return kLineModes[m_iMode].spoken + value;
}

std::string CLineInputDlg::FieldDisplay(const VoicedField&, const std::string& value) {
    char buf[320];
    std::snprintf(buf, sizeof buf, kLineModes[m_iMode].display, value.c_str());
    return buf;
}

void CLineInputDlg::StoreField(const VoicedField& field, const std::string& text) {
    m_strText = text;
    CVoicedDialog::StoreField(field, text);
}

// The display shows the value with its indicator cells; walking that form
// beside the plain cells gives the character under a routed cell.
int CLineInputDlg::RoutedIndex(const VoicedField& field, const std::string& text, int cell) {
    std::string shown, plain;
    if (!theApp.m_BrStr.HasTables() && !theApp.m_BrStr.Init()) return -1;
    theApp.m_BrStr.KanaToBraille(text, shown, 1, 0);
    theApp.m_BrStr.KanaToBraille(text, plain, 0, 0);
    const int routing = field.routingOffset;
    // The first text cell is routing + 1, and the cell just past the text is still accepted as the
    // end position. With routing 10 and three shown cells, 11 to 14 are valid.
    if (cell <= routing || cell > routing + static_cast<int>(shown.size()) + 1) return -1;
    int index = 0;
    for (int i = 0; i < cell - routing - 1 && i < static_cast<int>(shown.size()); ++i) {
        // An indicator cell does not match the plain text and leaves the index alone. If X is an
        // indicator, shown "XAB" and plain "AB", cell 13 passes X and A and gives index 1, the B.
        if (index < static_cast<int>(plain.size()) && shown[i] == plain[index]) ++index;
    }
    return std::min(index, static_cast<int>(text.size()));
}

BOOL CLineInputDlg::PreTranslateMessage(MSG* msg) {
    HWND focus = ::GetFocus();
    const VoicedField* field = FieldOf(focus);
    if (field && (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP || msg->message == WM_CHAR)) {
        // Cleared again at each key, so romaji input switched on in the meantime cannot last in a
        // folder name.
        if (m_iMode == 1) theApp.m_Tenji.m_Mode &= ~tenji_mode::kRomaji;
        const bool shift = Held(VK_SHIFT), ctrl = Held(VK_CONTROL), alt = Held(VK_MENU);
        // Shift+Ctrl+Space on the full keyboard exchanges direct and romaji
        // input for remarks; a folder name is typed direct only.
        if (msg->wParam == VK_SPACE && shift && ctrl && !alt && msg->message != WM_CHAR &&
            InputFamily() == kFamilyFullKeyboard && m_iMode == 1) {
            if (msg->message == WM_KEYDOWN) DialogServices().PlayBeep(beep::kError, beep::kWaitEnd);
            return TRUE;
        }
        // Backspace and Delete take a selection away in one key.
        if (msg->message == WM_KEYDOWN && (msg->wParam == VK_BACK || msg->wParam == VK_DELETE) && !shift && !ctrl &&
            !alt) {
            DWORD b = 0, e = 0;
            ::SendMessage(focus, EM_GETSEL, reinterpret_cast<WPARAM>(&b), reinterpret_cast<LPARAM>(&e));
            std::string text = FieldText(IDC_LINE);
            // With no selection, or one reaching past the text, the key falls through to the
            // normal handling below.
            if (e > b && e <= text.size()) {
                text.erase(b, e - b);
                // The stored text is replaced first; the caret then goes to where the selection
                // began, and the shortened value is announced.
                StoreField(*field, text);
                ::SendMessage(focus, EM_SETSEL, b, b);
                ::SendMessage(focus, EM_SCROLLCARET, 0, 0);
                SpeakFocus();
                return TRUE;
            }
        }
        // The field is free text: the dialog input lets the character-mode
        // chord act inside it.
        theApp.m_nDlgTextKind = 1;
        const BOOL used = CVoicedDialog::PreTranslateMessage(msg);
        // Reset at once, so the setting covers this one call and no keys outside the field.
        theApp.m_nDlgTextKind = 0;
        return used;
    }
    return CVoicedDialog::PreTranslateMessage(msg);
}

// Checks the form of the path first, then whether it exists. "C:docs" and "docs" are refused as
// not full, while "C:\docs" and "/docs" go on to the file system.
bool CLineInputDlg::CheckFolder() {
    struct Failure {
        const char* spoken;
        const char* braille;
        const char* box;
    };
    static const Failure kNotFull = {"ﾌﾞﾝｼｮ ｷﾎﾝﾊﾟｽﾜ ﾌﾙﾊﾟｽﾃﾞ ﾆｭｰﾘｮｸｼﾃ ｸﾀﾞｻｲ",
                                     "ﾆｭｰﾘｮｸ ｴﾗｰ  ﾌﾞﾝｼｮ ｷﾎﾝﾊﾟｽﾜ ﾌﾙﾊﾟｽﾃﾞ ﾆｭｰﾘｮｸｼﾃ ｸﾀﾞｻｲ",
                                     "文書基本パスは、フルパスで入力してください。"};
    static const Failure kNoDrive = {"ｼﾃｲﾉ ﾄﾞﾗｲﾌﾞﾜ ｿﾝｻﾞｲｼﾏｾﾝ", "ﾆｭｰﾘｮｸ ｴﾗｰ  ｼﾃｲﾉ ﾄﾞﾗｲﾌﾞﾜ ｿﾝｻﾞｲｼﾏｾﾝ",
                                     "指定のドライブは、存在しません。"};
    static const Failure kNoFolder = {"ｼﾃｲﾉ ﾌｫﾙﾀﾞﾜ ｿﾝｻﾞｲｼﾏｾﾝ", "ﾆｭｰﾘｮｸ ｴﾗｰ  ｼﾃｲﾉ ﾌｫﾙﾀﾞﾜ ｿﾝｻﾞｲｼﾏｾﾝ",
                                      "指定のフォルダは存在しません。"};
    static const Failure kNotFolder = {"ｼﾃｲﾉ ﾌﾞﾝｼｮ ｷﾎﾝﾊﾟｽﾜ ﾌｫﾙﾀﾞﾃﾞﾜ ｱﾘﾏｾﾝ",
                                       "ﾆｭｰﾘｮｸ ｴﾗｰ  ｼﾃｲﾉ ﾌﾞﾝｼｮ ｷﾎﾝﾊﾟｽﾜ ﾌｫﾙﾀﾞﾃﾞﾜ ｱﾘﾏｾﾝ",
                                       "指定の文書基本パスは、フォルダではありません。"};
    const std::string& text = m_strText;
    const Failure* failure = nullptr;
    const bool driveForm = text.size() >= 3 && text[1] == ':' && std::isalpha(static_cast<unsigned char>(text[0])) &&
                           (text[2] == '\\' || text[2] == '/');
    // A full path: a drive's path or an absolute path of this system.
    if (!driveForm && (text.empty() || text[0] != '/')) {
        failure = &kNotFull;
    } else if (driveForm && text.size() == 3) {
        if (!plat::GetDrive(static_cast<char>(std::toupper(static_cast<unsigned char>(text[0]))))) failure = &kNoDrive;
        else return true;
    }
    if (!failure) {
        std::string path = FolderOf(text);
        // FolderOf drops a trailing backslash, so "/." restores its meaning: the path then exists
        // only if it is a folder, and a file typed with a final separator is reported as not
        // existing.
        if (EndsWithSeparator(text)) path += "/.";
        std::error_code ec;
        // The error_code overloads do not throw; a path that cannot be examined counts as not
        // existing.
        if (!std::filesystem::exists(path, ec)) failure = &kNoFolder;
        else if (!std::filesystem::is_directory(path, ec)) failure = &kNotFolder;
    }
    if (!failure) return true;
    Warn(failure->spoken, failure->braille, failure->box, "文書基本パス入力エラー", IDC_LINE);
    return false;
}

void CLineInputDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    // An empty folder name is accepted without a check, so the base path can be left blank.
    if (m_iMode == 0 || m_strText.empty() || CheckFolder()) CDialog::OnOK();
}
