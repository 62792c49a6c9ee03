#include "editor/dialogs/doc_file_dialog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cerrno>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <system_error>

#include "editor/app/tav_app.h"
#include "editor/doc/editor_modes.h"
#include "editor/speech/pin_messages.h"
#include "editor/dialogs/dialog_layouts.h"
#include "platform/afx/winapp.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/core/files.h"
#include "platform/core/sjis.h"
#include "platform/sys/drives.h"
#include "platform/win/win.h"

namespace fs = std::filesystem;

namespace {

constexpr int IDC_NAME = 1047;
constexpr int IDC_TYPE = 1044;
constexpr int IDC_DRIVE = 1130;
constexpr int IDC_TREE = 1124;
constexpr int IDC_LIST = 1046;
constexpr int IDC_DELETE = 1102;
constexpr int IDC_BASE = 1107;
constexpr int IDC_LIST_LABEL = 1052;
constexpr int IDC_TYPE_LABEL = 1053;
constexpr int IDC_DRIVE_LABEL = 1122;
constexpr const char* kPlaceholder = "...";

struct ModeText {
    const char* caption;
    const char* label;
};
const ModeText kModes[6] = {
    {"開く", "ﾋﾗｸ"},
    {"追加読み込み", "ﾂｲｶ ﾖﾐｺﾐ"},
    {"閉じて開く", "ﾄｼﾞﾃ ﾋﾗｸ"},
    {"名前を付けて保存", "ﾅﾏｴｦ ﾂｹﾃ ﾎｿﾞﾝ"},
    {"範囲書き込み", "ﾊﾝｲ ｶｷｺﾐ"},
    {"単語短文ファイル", "ﾀﾝｺﾞ ﾀﾝﾌﾞﾝ ﾌｧｲﾙ"},
};

bool Voice() { return theApp.IsDialogDoVoice(0) != 0; }
void Beep() { DialogServices().PlayBeep(beep::kError, beep::kWaitEnd); }

std::string Fs(const std::string& path) {
    const auto utf8 = plat::Cp932ToUtf8(path);
    return utf8 ? *utf8 : path;
}
std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}
// A path with its "." and ".." steps taken and no "/" at its end (but the root's).
std::string Normal(const std::string& fsPath) {
    std::string out = fs::path(fsPath).lexically_normal().string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}
// A real path as shown: each step of it as ShownName makes it.
std::string Shown(const std::string& fsPath) { return ShownName(fsPath); }

// Whether `root` holds `path` (the same folder or one below it).
bool Holds(const std::string& root, const std::string& path) {
    if (root == "/") return !path.empty() && path[0] == '/';
    return path.compare(0, root.size(), root) == 0 && (path.size() == root.size() || path[root.size()] == '/');
}

// The user's documents folder: the desktop's documents folder when it names
// one that exists, else the home folder; empty when neither exists.
std::string DocumentsFolder() {
    const std::string home = plat::HomeFolder();
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string dirs = (config && config[0] == '/' ? std::string(config) : home + "/.config") + "/user-dirs.dirs";
    std::error_code ec;
    if (const auto text = plat::ReadFile(dirs)) {
        std::size_t at = 0;
        while (at < text->size()) {
            std::size_t end = text->find('\n', at);
            if (end == std::string::npos) end = text->size();
            std::string line = text->substr(at, end - at);
            at = end + 1;
            const std::string key = "XDG_DOCUMENTS_DIR=\"";
            if (line.compare(0, key.size(), key) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
            std::string value = line.substr(key.size(), line.size() - key.size() - 1);
            if (value.compare(0, 5, "$HOME") == 0) value = home.empty() ? std::string() : home + value.substr(5);
            if (!value.empty() && value[0] == '/' && fs::is_directory(value, ec)) return value;
        }
    }
    if (!home.empty() && fs::is_directory(home, ec)) return home;
    return std::string();
}

std::function<std::string()>& MountTableReader() {
    static std::function<std::string()> reader = [] {
        const auto text = plat::ReadFile("/proc/self/mounts");
        return text ? *text : std::string();
    };
    return reader;
}

// The list's sort direction, shared by every file dialog: set ascending by
// each dialog, turned by each column click.
bool g_bSortDescending = false;

struct SortContext {
    const std::vector<std::unique_ptr<DocListItem>>* items;
    int column;
    int mode;
};

int CompareRows(LPARAM a, LPARAM b, LPARAM data) {
    const SortContext& c = *reinterpret_cast<const SortContext*>(data);
    const auto ia = static_cast<std::size_t>(a), ib = static_cast<std::size_t>(b);
    if (ia >= c.items->size() || ib >= c.items->size()) return 0;
    return CompareDocItems(*(*c.items)[ia], *(*c.items)[ib], c.column, c.mode, g_bSortDescending);
}

// A folder listing's error as the platform's error number (0 for none).
int ErrorNumber(const std::error_code& ec) {
    return ec.category() == std::generic_category() || ec.category() == std::system_category() ? ec.value() : EIO;
}

bool IsVisibleFolder(const fs::directory_entry& e) {
    std::error_code ec;
    const std::string name = e.path().filename().string();
    return !name.empty() && name[0] != '.' && e.is_directory(ec);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDocFileVoicedDlg, CVoicedDialog)
    ON_CBN_SELCHANGE(IDC_TYPE, OnSelchangeType)
    ON_CBN_SELCHANGE(IDC_DRIVE, OnSelchangeDrive)
    ON_BN_CLICKED(IDC_DELETE, OnDelete)
    ON_BN_CLICKED(IDC_BASE, OnRegisterBasePath)
    ON_MESSAGE(WM_PIN_CHAR, OnPinCharRefresh)
END_MESSAGE_MAP()

CDocFileVoicedDlg::CDocFileVoicedDlg(CWnd* parent) : CVoicedDialog(IDD_DOC_FILE, parent) {
    RegisterDialogLayouts();
    m_bFieldDialog = true;
    m_bSaveInsert = false;
    m_iFirstCharMode = -1;
    // The file dialog makes its bar once its fields are set up.
    m_bBarOnInit = true;
    g_bSortDescending = false;
}

CDocFileVoicedDlg::~CDocFileVoicedDlg() = default;

std::string CDocFileVoicedDlg::Label() const { return kModes[m_nMode].label; }

int CDocFileVoicedDlg::TypeIndex() const { return m_Types.m_hWnd ? m_Types.GetCurSel() : m_nFileType; }

void CDocFileVoicedDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, IDC_NAME, m_strFileName);
    DDV_MaxChars(dx, m_strFileName, 255);
}

void CDocFileVoicedDlg::SetMountTableReader(std::function<std::string()> reader) {
    MountTableReader() = reader ? std::move(reader) : [] {
        const auto text = plat::ReadFile("/proc/self/mounts");
        return text ? *text : std::string();
    };
}

void CDocFileVoicedDlg::SetUpDialog() {
    if (m_nMode < 0 || m_nMode > 5) m_nMode = 0;
    const std::size_t labelCells = std::string(kModes[m_nMode].label).size();
    m_Fields = {VoicedField{IDC_NAME, 'N', static_cast<int>(labelCells) + 7, static_cast<int>(labelCells) + 7, 256, -1,
                            nullptr}};
    m_Controls = {{IDC_DRIVE, 'D', ""}, {IDC_TREE, 'F', ""}, {IDC_BASE, 'H', ""}};
    // The word file has no type list: its letter is refused like any other.
    if (m_nMode != 5) m_Controls.push_back({IDC_TYPE, 'T', ""});
    if (m_nMode != 3 && m_nMode != 4) {
        m_Controls.push_back({IDC_LIST, 'L', ""});
        m_Controls.push_back({IDC_DELETE, 'E', ""});
    }
    // The input method works in the name field only, through the dialog's own binding.
    m_pIme = DialogServices().MakeImeReader(::GetDlgItem(m_hWnd, IDC_NAME));
    if (m_pIme) {
        m_pImeVoicing = std::make_unique<CImeVoicing>(*m_pIme, m_hWnd, [this](int method) {
            if (m_InputModeBar) m_InputModeBar->SetInputMethod(method);
        });
    }
    m_Types.SubclassDlgItem(IDC_TYPE, this);
    m_Drives.SubclassDlgItem(IDC_DRIVE, this);
    m_Tree.SubclassDlgItem(IDC_TREE, this);
    m_List.SubclassDlgItem(IDC_LIST, this);
    SetWindowText(kModes[m_nMode].caption);

    std::string folder, name;
    SplitTyped(m_strFileName, &folder, &name);
    if (m_nMode == 5) {
        if (folder.empty()) {
            folder = plat::ProgramFolder();
            while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        }
        if (name.empty()) name = "KQ.DIC";
    } else if (folder.empty()) {
        folder = Fs(theApp.m_strDocumentPath);
        if (folder.empty()) folder = DocumentsFolder();
        if (folder.empty()) {
            Box("ﾌﾞﾝｼｮｷﾎﾝﾊﾟｽｦ ｾｯﾃｲｼﾃｸﾀﾞｻｲ", "ｴﾗｰ  ﾌﾞﾝｼｮ ｷﾎﾝﾊﾟｽｦ ｾｯﾃｲｼﾃ ｸﾀﾞｻｲ", "文書基本パスを設定してください。",
                "エラー", MB_OK | MB_ICONERROR);
            m_bCancelAtStart = true;
            return;
        }
    }
    folder = Normal(folder);
    m_strFileName = name;
    m_strResult.clear();
    m_strResultFs.clear();

    // Columns and types.
    if (m_nMode == 5) {
        m_List.InsertColumn(0, "名前", LVCFMT_LEFT, 160);
        m_List.InsertColumn(1, "ｻｲｽﾞ", LVCFMT_RIGHT, 96);
        m_List.InsertColumn(2, "更新日時", LVCFMT_LEFT, 128);
        SetDlgItemText(IDC_LIST_LABEL, "ファイル一覧(&L):");
        ::ShowWindow(::GetDlgItem(m_hWnd, IDC_TYPE_LABEL), SW_HIDE);
        m_Types.ShowWindow(SW_HIDE);
    } else {
        m_List.InsertColumn(0, "名前", LVCFMT_LEFT, 160);
        m_List.InsertColumn(1, "頁数", LVCFMT_RIGHT, 36);
        m_List.InsertColumn(2, "備考", LVCFMT_LEFT, 156);
        m_List.InsertColumn(3, "ｻｲｽﾞ", LVCFMT_RIGHT, 64);
        m_List.InsertColumn(4, "更新日時", LVCFMT_LEFT, 108);
    }
    for (int i = 0; i < kDocumentTypeCount; ++i) m_Types.AddString(DocumentTypeOf(i).entry);
    int type = m_nFileType;
    if (m_nMode <= 2) {
        m_Types.AddString(DocumentTypeOf(DOCUMENT_TYPE_ALL).entry);
        type = DOCUMENT_TYPE_ALL;
    } else if (m_nMode == 4) {
        type = 0;
    } else if (type < 0 || type >= kDocumentTypeCount) {
        // A document never saved has no format yet: it is offered in the
        // native one, so that every name gets an extension and a type name.
        type = 0;
    }
    if (m_nMode != 5) m_Types.SetCurSel(type);
    m_nFileType = type;

    FillDriveList("/");
    if (m_nMode == 3 || m_nMode == 4) {
        for (int id : {IDC_LIST_LABEL, IDC_LIST, IDC_DELETE}) ::ShowWindow(::GetDlgItem(m_hWnd, id), SW_HIDE);
        Shorten();
    }
    ShowOnItsDrive(folder);
    UpdateData(FALSE);
}

// Without the list the dialog ends below the folder tree: its bottom edge,
// and the OK and Cancel buttons with it, rise by the distance between the
// bottom of the Delete button and the bottom of the tree.
void CDocFileVoicedDlg::Shorten() {
    CWnd* remove = GetDlgItem(IDC_DELETE);
    CWnd* tree = GetDlgItem(IDC_TREE);
    if (!remove || !tree) return;
    RECT removeRect, treeRect;
    remove->GetWindowRect(&removeRect);
    tree->GetWindowRect(&treeRect);
    const int rise = removeRect.bottom - treeRect.bottom;
    if (rise <= 0) return;
    for (int id : {IDOK, IDCANCEL}) {
        CWnd* button = GetDlgItem(id);
        if (!button) continue;
        RECT r;
        button->GetWindowRect(&r);
        ScreenToClient(&r);
        button->MoveWindow(r.left, r.top - rise, r.right - r.left, r.bottom - r.top);
    }
    RECT window;
    GetWindowRect(&window);
    MoveWindow(window.left, window.top, window.right - window.left, window.bottom - window.top - rise);
}

CWnd* CDocFileVoicedDlg::FirstFocus() { return GetDlgItem(IDC_NAME); }

// ---- drives, tree and list --------------------------------------------------------

// The file system's root, then each drive letter set for this machine;
// saving leaves out the drives on a CD or DVD.
void CDocFileVoicedDlg::FillDriveList(const std::string& rootFs) {
    m_DriveEntries.clear();
    m_Drives.ResetContent();
    m_DriveEntries.push_back(DriveEntry{"/", "/", 0});
    m_Drives.AddString("/");
    const bool saving = m_nMode >= 3;
    const std::string mounts = saving ? MountTableReader()() : std::string();
    for (char letter = 'A'; letter <= 'Z' && m_DriveEntries.size() < 64; ++letter) {
        const auto drive = plat::GetDrive(letter);
        if (!drive || drive->folder.empty()) continue;
        const std::string root = Normal(drive->folder);
        if (saving && OnOpticalMedium(mounts, root)) continue;
        m_DriveEntries.push_back(DriveEntry{root, root, letter});
        char text[8];
        std::snprintf(text, sizeof text, "%c: ", letter);
        m_Drives.AddString((text + Shown(root)).c_str());
    }
    SetDlgItemText(IDC_DRIVE_LABEL, "ドライブ(&D):");
    for (std::size_t i = 0; i < m_DriveEntries.size(); ++i) {
        if (m_DriveEntries[i].root == rootFs) m_Drives.SetCurSel(static_cast<int>(i));
    }
}

int CDocFileVoicedDlg::DriveOf(const std::string& fsPath) const {
    int best = -1;
    std::size_t length = 0;
    for (std::size_t i = 0; i < m_DriveEntries.size(); ++i) {
        const std::string& root = m_DriveEntries[i].root;
        if (Holds(root, fsPath) && (best < 0 || root.size() > length)) {
            best = static_cast<int>(i);
            length = root.size();
        }
    }
    return best;
}

bool CDocFileVoicedDlg::HasSubFolder(const std::string& folder) const {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (IsVisibleFolder(*it)) return true;
    }
    return false;
}

HTREEITEM CDocFileVoicedDlg::InsertFolder(const std::string& realName, HTREEITEM parent) {
    HTREEITEM item = m_Tree.InsertItem(Shown(realName).c_str(), parent);
    m_TreeNames.push_back(realName);
    m_Tree.SetItemData(item, static_cast<DWORD_PTR>(m_TreeNames.size() - 1));
    return item;
}

HTREEITEM CDocFileVoicedDlg::FillFolderTree(HTREEITEM parent, const std::string& folder, const std::string& target,
                                            bool forced, bool* exact) {
    if (exact) *exact = false;
    if (!forced && (target.size() < folder.size() || strncasecmp(target.c_str(), folder.c_str(), folder.size()) != 0)) {
        if (HasSubFolder(folder)) m_Tree.InsertItem(kPlaceholder, parent);
        return nullptr;
    }
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        ListingError(ErrorNumber(ec), folder);
        return nullptr;
    }
    std::vector<std::string> names;
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        if (IsVisibleFolder(*it)) names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    // Two folders may differ only in case: the one spelt as the target wins,
    // the first one matching without regard to case only when none is.
    HTREEITEM found = nullptr;
    bool foundExact = false;
    for (const std::string& name : names) {
        HTREEITEM item = InsertFolder(name, parent);
        const std::string path = Join(folder, name);
        bool deeperExact = false;
        HTREEITEM deeper = FillFolderTree(item, path, target, false, &deeperExact);
        HTREEITEM here = nullptr;
        bool hereExact = false;
        if (path.size() == target.size() && strcasecmp(path.c_str(), target.c_str()) == 0) {
            here = item;
            hereExact = path == target;
        } else if (deeper) {
            here = deeper;
            hereExact = deeperExact;
        }
        if (here && (!found || (hereExact && !foundExact))) {
            found = here;
            foundExact = hereExact;
        }
    }
    if (exact) *exact = foundExact;
    return found;
}

// A folder that cannot be listed: a warning box for what the user can act
// on; a drive without a medium says nothing.
void CDocFileVoicedDlg::ListingError(int error, const std::string& fsFolder) {
    const std::string shown = Shown(fsFolder);
    const int drive = DriveOf(fsFolder);
    const char letter = drive >= 0 && m_DriveEntries[drive].letter ? m_DriveEntries[drive].letter
                                                                     : (shown.empty() ? '/' : shown[0]);
    if (const auto warning = ListingWarningOf(error, shown, letter))
        Box(warning->braille, warning->braille, warning->box, "警告", MB_OK | MB_ICONWARNING);
}

std::string CDocFileVoicedDlg::ItemPath(HTREEITEM item) const {
    if (!item) return std::string();
    std::vector<std::string> parts;
    for (HTREEITEM i = item; i; i = m_Tree.GetParentItem(i)) parts.push_back(m_Tree.GetItemText(i));
    std::string path = parts.back();  // the root
    for (auto it = parts.rbegin() + 1; it != parts.rend(); ++it) path = Join(path, *it);
    return path;
}

std::string CDocFileVoicedDlg::ItemFsPath(HTREEITEM item) const {
    if (!item) return std::string();
    std::vector<std::string> parts;
    for (HTREEITEM i = item; i; i = m_Tree.GetParentItem(i)) {
        const std::size_t index = static_cast<std::size_t>(m_Tree.GetItemData(i));
        parts.push_back(index < m_TreeNames.size() ? m_TreeNames[index] : Fs(m_Tree.GetItemText(i)));
    }
    std::string path = parts.back();  // the root
    for (auto it = parts.rbegin() + 1; it != parts.rend(); ++it) path = Join(path, *it);
    return path;
}

std::string CDocFileVoicedDlg::StateWord(HTREEITEM item, bool spoken) const {
    if (!item) return std::string();
    if (item == m_Tree.GetRootItem()) return "  ﾙｰﾄ";
    if (!m_Tree.GetChildItem(item)) return std::string();
    const bool open = (m_Tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    if (spoken) return open ? "  ﾏｲﾅｽ" : "  ﾌﾟﾗｽ";
    return open ? "  -" : "  +";
}

std::string CDocFileVoicedDlg::SelectedFolder() const { return ItemPath(m_Tree.GetSelectedItem()); }
std::string CDocFileVoicedDlg::SelectedFolderFs() const { return ItemFsPath(m_Tree.GetSelectedItem()); }

void CDocFileVoicedDlg::ShowFolder(const std::string& folder, const std::string& pattern) {
    ShowFolderFs(Normal(Fs(folder)), pattern);
}

void CDocFileVoicedDlg::ShowFolderFs(const std::string& folder, const std::string& pattern) {
    m_bFilling = true;
    m_Tree.DeleteAllItems();
    m_TreeNames.clear();
    const int drive = std::max(0, m_Drives.GetCurSel());
    const std::string root = drive < static_cast<int>(m_DriveEntries.size()) ? m_DriveEntries[drive].root : "/";
    HTREEITEM rootItem = InsertFolder(root, TVI_ROOT);
    HTREEITEM found = FillFolderTree(rootItem, root, folder, true);
    m_bFilling = false;
    if (found) {
        m_Tree.EnsureVisible(found);
        m_Tree.SelectItem(found);
    } else {
        m_Tree.SelectItem(rootItem);
        m_Tree.Expand(rootItem, TVE_EXPAND);
    }
    if (drive < static_cast<int>(m_DriveEntries.size())) m_DriveEntries[drive].folder = SelectedFolderFs();
    FillDocListFs(SelectedFolderFs(), pattern);
}

void CDocFileVoicedDlg::ShowOnItsDrive(const std::string& folder, const std::string& pattern) {
    const int drive = DriveOf(folder);
    if (drive >= 0 && drive != m_Drives.GetCurSel()) m_Drives.SetCurSel(drive);
    ShowFolderFs(folder, pattern);
}

void CDocFileVoicedDlg::FillDocList(const std::string& folder, const std::string& pattern) {
    FillDocListFs(folder.empty() ? std::string() : Normal(Fs(folder)), pattern);
}

void CDocFileVoicedDlg::FillDocListFs(const std::string& folder, const std::string& pattern) {
    m_List.DeleteAllItems();
    m_Items.clear();
    m_nLastSelection = -1;
    m_strListedFs = folder;
    if (folder.empty()) return;
    const std::size_t star = pattern.find('*');
    const std::string prefix = star == std::string::npos ? pattern : pattern.substr(0, star);
    const int type = TypeIndex();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string real = it->path().filename().string();
        const std::string name = ShownName(real);
        std::error_code e2;
        const bool isFolder = it->is_directory(e2);
        const bool plain = it->is_regular_file(e2) && real[0] != '.';
        const std::uint64_t size = plain ? it->file_size(e2) : 0;
        // A typed filter lists only what its whole pattern matches; of that,
        // the files of the type and any other plain file.
        if (!pattern.empty() && !MatchesFilter(name, pattern)) continue;
        const bool add = IsTypeMatch(name, size, isFolder, m_nMode, type, prefix) || (!pattern.empty() && plain);
        if (!add) continue;
        auto item = std::make_unique<DocListItem>();
        item->name = name;
        item->realName = real;
        item->size = size;
        struct stat st {};
        if (::stat(it->path().c_str(), &st) == 0) item->written = st.st_mtime;
        if (m_nMode != 5) ReadDocHeaderAt(it->path().string(), name, item.get());
        m_Items.push_back(std::move(item));
    }
    const int mode = m_nMode;
    std::stable_sort(m_Items.begin(), m_Items.end(), [mode](const auto& a, const auto& b) {
        return CompareDocItems(*a, *b, 0, mode, g_bSortDescending) < 0;
    });
    for (std::size_t i = 0; i < m_Items.size(); ++i) {
        const DocListItem& d = *m_Items[i];
        const int row = m_List.InsertItem(static_cast<int>(i), d.name.c_str());
        m_List.SetItemData(row, static_cast<DWORD_PTR>(i));
        if (m_nMode == 5) {
            m_List.SetItemText(row, 1, SizeColumnText(d.size).c_str());
            m_List.SetItemText(row, 2, DateColumnText(d.written).c_str());
        } else {
            m_List.SetItemText(row, 1, d.pages ? std::to_string(d.pages).c_str() : "");
            m_List.SetItemText(row, 2, d.remark.c_str());
            m_List.SetItemText(row, 3, SizeColumnText(d.size).c_str());
            m_List.SetItemText(row, 4, DateColumnText(d.written).c_str());
        }
    }
    if (!m_Items.empty()) m_List.SetItemState(0, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
}

const DocListItem* CDocFileVoicedDlg::SelectedItem() const {
    const int row = m_List.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0) return nullptr;
    const std::size_t index = static_cast<std::size_t>(m_List.GetItemData(row));
    return index < m_Items.size() ? m_Items[index].get() : nullptr;
}

void CDocFileVoicedDlg::SplitTyped(const std::string& typed, std::string* folderFs, std::string* name) const {
    folderFs->clear();
    std::string rest = typed;
    std::string base;
    // "D:name" or "D:folder/name": the folder of the drive set for that letter.
    if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
        if (const auto drive = plat::GetDrive(static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0]))))) {
            base = Normal(drive->folder);
            rest = rest.substr(2);
        }
    }
    const std::size_t slash = rest.rfind('/');
    if (slash == std::string::npos) {
        *name = rest;
        *folderFs = base;
        return;
    }
    *name = rest.substr(slash + 1);
    const std::string part = slash == 0 ? "/" : rest.substr(0, slash);
    const std::string partFs = Fs(part);
    // A folder typed without its root lies in the folder shown (or in the
    // drive's folder): never in the program's working folder.
    if (!partFs.empty() && partFs[0] == '/') {
        *folderFs = Normal(partFs);
    } else {
        const std::string from = !base.empty() ? base : SelectedFolderFs();
        *folderFs = Normal(Join(from.empty() ? std::string("/") : from, partFs));
    }
}

std::string CDocFileVoicedDlg::RealNameOf(const std::string& folderFs, const std::string& shown) const {
    if (folderFs == m_strListedFs) {
        const DocListItem* selected = SelectedItem();
        if (selected && selected->name == shown) return selected->realName;
        for (const auto& item : m_Items)
            if (item->name == shown) return item->realName;
    }
    return Fs(shown);
}

// ---- notifications ---------------------------------------------------------------------

BOOL CDocFileVoicedDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
    const bool treeFocused = ::GetFocus() == m_Tree.m_hWnd;
    if (hdr && hdr->idFrom == IDC_TREE && hdr->code == TVN_SELCHANGED && !m_bFilling && treeFocused) {
        const std::string folder = SelectedFolderFs();
        FillDocListFs(folder);
        const int drive = m_Drives.GetCurSel();
        if (drive >= 0 && drive < static_cast<int>(m_DriveEntries.size())) m_DriveEntries[drive].folder = folder;
        // The folder reached: its own name and whether it opens.
        HTREEITEM item = m_Tree.GetSelectedItem();
        SayMixed(m_Tree.GetItemText(item) + StateWord(item, true), 0, 0);
        SpeakFocus();
    }
    if (hdr && hdr->idFrom == IDC_TREE && hdr->code == TVN_ITEMEXPANDING) {
        const NMTREEVIEW* tv = reinterpret_cast<const NMTREEVIEW*>(lParam);
        HTREEITEM item = tv->itemNew.hItem;
        // The root the tree shows cannot be closed while it is the folder chosen.
        if (tv->action == TVE_COLLAPSE && item == m_Tree.GetRootItem() && item == m_Tree.GetSelectedItem()) {
            Beep();
            *result = TRUE;
            return TRUE;
        }
        HTREEITEM child = m_Tree.GetChildItem(item);
        if (!m_bFilling && child && m_Tree.GetItemText(child) == kPlaceholder) {
            m_Tree.DeleteItem(child);
            const std::string path = ItemFsPath(item);
            m_bFilling = true;
            FillFolderTree(item, path, path, false);
            m_bFilling = false;
        }
    }
    if (hdr && hdr->idFrom == IDC_TREE && hdr->code == TVN_ITEMEXPANDED && !m_bFilling) {
        const NMTREEVIEW* tv = reinterpret_cast<const NMTREEVIEW*>(lParam);
        HTREEITEM selected = m_Tree.GetSelectedItem();
        HTREEITEM child = selected ? m_Tree.GetChildItem(selected) : nullptr;
        if (child && m_Tree.GetItemText(child) == kPlaceholder) {
            m_Tree.DeleteItem(child);
            const std::string path = ItemFsPath(selected);
            m_bFilling = true;
            FillFolderTree(selected, path, path, false);
            m_bFilling = false;
        }
        // The folder that opened (or closed) is the one chosen: say so.
        if (tv->itemNew.hItem == selected && treeFocused) {
            SayMixed(m_Tree.GetItemText(selected) + StateWord(selected, true), 1, 1);
            SpeakFocus();
        }
    }
    if (hdr && hdr->idFrom == IDC_LIST && hdr->code == LVN_COLUMNCLICK) {
        const NMLISTVIEW* lv = reinterpret_cast<const NMLISTVIEW*>(lParam);
        g_bSortDescending = !g_bSortDescending;
        SortContext context{&m_Items, lv->iSubItem, m_nMode};
        m_List.SortItems(CompareRows, reinterpret_cast<DWORD_PTR>(&context));
    }
    if (hdr && hdr->idFrom == IDC_LIST && hdr->code == NM_DBLCLK && SelectedItem()) {
        ::PostMessage(m_hWnd, WM_KEYDOWN, VK_RETURN, 1);
        ::PostMessage(m_hWnd, WM_KEYUP, VK_RETURN, 1);
    }
    return CVoicedDialog::OnNotify(wParam, lParam, result);
}

void CDocFileVoicedDlg::OnSelchangeType() {
    UpdateData(TRUE);
    FillDocListFs(SelectedFolderFs());
    const int type = TypeIndex();
    if (m_nMode != 5 && !m_strFileName.empty() && m_strFileName.find('*') == std::string::npos) {
        const std::size_t slash = m_strFileName.rfind('/');
        const std::size_t dot = m_strFileName.rfind('.');
        const std::string ext = DocumentTypeOf(type).extension;
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
            m_strFileName = m_strFileName.substr(0, dot + 1) + ext;
        } else {
            m_strFileName += "." + ext;
        }
        UpdateData(FALSE);
    }
    SpeakGuide();
    SpeakFocus();
}

// Another drive entry: the folder last shown for it comes back, and only the
// entry itself is said.
void CDocFileVoicedDlg::OnSelchangeDrive() {
    const int drive = m_Drives.GetCurSel();
    if (drive < 0 || drive >= static_cast<int>(m_DriveEntries.size())) return;
    const DriveEntry entry = m_DriveEntries[drive];
    ShowFolderFs(entry.folder);
    char letter[8];
    std::snprintf(letter, sizeof letter, "%c:", entry.letter);
    SayMixed(entry.letter ? std::string(letter) : Shown(entry.root), 1, 0);
    SpeakFocus();
}

bool CDocFileVoicedDlg::Box(const std::string& spoken, const std::string& braille, const std::string& text,
                            const char* caption, UINT type, int* answer) {
    theApp.SetMessageBoxTextStr(Voice() ? spoken : std::string(), braille);
    CWnd* main = AfxGetMainWnd();
    const int a = ::MessageBox(main ? main->m_hWnd : m_hWnd, text.c_str(), caption, type);
    theApp.ClearMessageBoxText();
    if (::IsWindow(m_hWnd)) ::SetActiveWindow(m_hWnd);
    if (answer) *answer = a;
    return a == IDYES;
}

void CDocFileVoicedDlg::OnDelete() {
    const std::string folder = SelectedFolder();
    if (folder.empty()) return;
    const DocListItem* item = SelectedItem();
    if (!item) {
        Beep();
        return;
    }
    const std::string name = item->name;
    char box[600], said[600];
    std::snprintf(box, sizeof box, "ファイル %s を削除してよろしいですか？", name.c_str());
    std::snprintf(said, sizeof said, "ﾌｧｲﾙ %s ｦ ｻｸｼﾞｮｼﾃ ﾖﾛｼｲﾃﾞｽｶ", name.c_str());
    // The file removed is the one listed, by its real name.
    const std::string path = Join(m_strListedFs, item->realName);
    if (Box(said, said, box, "確認", MB_YESNOCANCEL | MB_ICONQUESTION)) {
        std::error_code ec;
        if (fs::remove(path, ec)) {
            FillDocListFs(m_strListedFs);
        } else {
            std::snprintf(box, sizeof box, "ファイル %s の削除に失敗しました。", name.c_str());
            std::snprintf(said, sizeof said, "ﾌｧｲﾙ %s ﾉ ｻｸｼﾞｮﾆ ｼｯﾊﾟｲｼﾏｼﾀ", name.c_str());
            Box(said, said, box, "削除エラー", MB_OK | MB_ICONERROR);
        }
    }
    VoiceFocus();
}

void CDocFileVoicedDlg::OnRegisterBasePath() {
    const std::string folder = SelectedFolder();
    if (folder.empty()) return;
    std::string lower = folder;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
    }
    char box[700], said[700], braille[700];
    std::snprintf(box, sizeof box, "フォルダ\n%s\n     を文書基本パスとしてよろしいですか？", folder.c_str());
    std::snprintf(said, sizeof said, "ﾌｫﾙﾀﾞ %sｦ ﾌﾞﾝｼｮ ｷﾎﾝﾊﾟｽﾄ ｼﾃ ﾄｰﾛｸｼﾏｽ  ﾖﾛｼｲﾃﾞｽｶ", lower.c_str());
    std::snprintf(braille, sizeof braille, "ﾌｫﾙﾀﾞ %sｦ ﾌﾞﾝｼｮ ｷﾎﾝﾊﾟｽﾄ ｼﾃ ﾄｰﾛｸｼﾏｽ ﾖﾛｼｲﾃﾞｽｶ", lower.c_str());
    if (Box(said, braille, box, "文書基本パス登録", MB_YESNOCANCEL | MB_ICONQUESTION)) {
        theApp.m_strDocumentPath = folder;
        VoiceFocus();
    } else {
        if (Voice()) DialogServices().Speak("ﾁｭｰｼ", 1);
        DialogServices().ShowText("ﾁｭｰｼ", 0, 0, 0);
    }
}

// ---- voicing -----------------------------------------------------------------------------

void CDocFileVoicedDlg::SayMixed(const std::string& text, int letterNames, int raw) {
    if (text.empty() || !Voice()) return;
    DialogServices().Stop();
    DialogServices().SpeakMixed(text, letterNames, raw);
}

std::string CDocFileVoicedDlg::FieldGuide(const VoicedField&, const std::string& value) {
    if (m_bFirstName) {
        m_bFirstName = false;
        std::string text = Label() + " ﾌｧｲﾙﾒｲﾜ";
        if (!value.empty()) text += "  " + value;
        return text;
    }
    return "ﾌｧｲﾙﾒｲ  n " + value;
}

std::string CDocFileVoicedDlg::FieldDisplay(const VoicedField&, const std::string& value) {
    return Label() + "  n  ｢" + value + " ";
}

void CDocFileVoicedDlg::StoreField(const VoicedField& field, const std::string& text) {
    m_strFileName = text;
    CVoicedDialog::StoreField(field, text);
}

// The display shows the name in braille, where one character may take
// several cells (a voiced kana, a number with its sign): a routing key picks
// the character whose cells reach the pressed cell, the cell after the last
// one the name's end.
int CDocFileVoicedDlg::RoutedIndex(const VoicedField& field, const std::string& text, int cell) {
    CBrStr& braille = theApp.m_BrStr;
    if (!braille.HasTables() && !braille.Init()) return CVoicedDialog::RoutedIndex(field, text, cell);
    const int at = cell - field.routingOffset;
    if (at < 0) return -1;
    const int size = static_cast<int>(text.size());
    std::string cells;
    int index = 0;
    while (index < size) {
        int next = index + (plat::IsSjisLeadByte(static_cast<unsigned char>(text[index])) && index + 1 < size ? 2 : 1);
        // A half-width voiced or semi-voiced mark belongs to the kana before it.
        while (next < size && (static_cast<BYTE>(text[next]) == 0xDE || static_cast<BYTE>(text[next]) == 0xDF)) ++next;
        braille.KanaToBraille(std::string_view(text).substr(0, next), cells, 1, 0);
        if (at < static_cast<int>(cells.size())) return index;
        index = next;
    }
    return at == static_cast<int>(cells.size()) ? size : -1;
}

// The selected drive entry: two blanks, its letter with a colon, two blanks
// and its folder, or the root alone.
std::string CDocFileVoicedDlg::DriveEntryText() const {
    const int d = m_Drives.GetCurSel();
    if (d < 0 || d >= static_cast<int>(m_DriveEntries.size())) return std::string();
    const DriveEntry& e = m_DriveEntries[d];
    if (!e.letter) return "  " + Shown(e.root);
    char letter[8];
    std::snprintf(letter, sizeof letter, "%c:", e.letter);
    return "  " + std::string(letter) + "  " + Shown(e.root);
}

// Paths and names are spoken as mixed text: their kanji reach the engine as
// they are; letters by name in the lists of fixed entries and the buttons,
// as they are in the tree, the document list and the name.
void CDocFileVoicedDlg::SpeakGuide() {
    HWND focus = ::GetFocus();
    const int id = focus ? ::GetDlgCtrlID(focus) : 0;
    std::string text;
    int letters = 1;
    switch (id) {
    case IDC_NAME:
        text = FieldGuide(m_Fields.front(), FieldText(IDC_NAME));
        m_iFirstVoice = 0;
        m_bQuiet = 1;
        letters = 0;
        break;
    case IDC_TYPE:
        text = (m_bAnnounceLabel ? "ﾌﾞﾝｼｮﾉ ｼｭﾙｲ  t " : "") + std::string(DocumentTypeOf(TypeIndex()).spoken);
        break;
    case IDC_DRIVE: {
        text = "ﾄﾞﾗｲﾌﾞ  d" + DriveEntryText();
        break;
    }
    case IDC_TREE: {
        HTREEITEM item = m_Tree.GetSelectedItem();
        text = "ﾌｫﾙﾀﾞ  f  " + ItemPath(item) + StateWord(item, true);
        letters = 0;
        break;
    }
    case IDC_LIST: {
        const DocListItem* item = SelectedItem();
        text = std::string(m_bAnnounceLabel ? (m_nMode == 5 ? "ﾌｧｲﾙ ｲﾁﾗﾝ  l " : "ﾌﾞﾝｼｮ ｲﾁﾗﾝ  l ") : "") +
               (item ? item->name : std::string("ｾﾝﾀｸ ﾅｼ"));
        letters = 0;
        break;
    }
    case IDC_DELETE: text = "ｻｸｼﾞｮ  e"; break;
    case IDC_BASE: text = "ﾌﾞﾝｼｮ ｷﾎﾝﾊﾟｽﾄ ｼﾃ ｾｯﾃｲ  h"; break;
    case IDOK: text = "ｵｰｹｰ"; break;
    case IDCANCEL: text = "ｷｬﾝｾﾙ"; break;
    default: break;
    }
    SayMixed(text, letters, 1);
}

void CDocFileVoicedDlg::SpeakFocus() {
    HWND focus = ::GetFocus();
    const int id = focus ? ::GetDlgCtrlID(focus) : 0;
    std::string text;
    switch (id) {
    case IDC_NAME: CVoicedDialog::SpeakFocus(); return;
    case IDC_TYPE: text = "ﾌﾞﾝｼｮﾉ ｼｭﾙｲ  t " + std::string(DocumentTypeOf(TypeIndex()).shown); break;
    case IDC_DRIVE: {
        text = "ﾄﾞﾗｲﾌﾞ  d" + DriveEntryText();
        break;
    }
    case IDC_TREE: {
        HTREEITEM item = m_Tree.GetSelectedItem();
        text = "ﾌｫﾙﾀﾞ  f  " + ItemPath(item) + StateWord(item, false);
        break;
    }
    case IDC_LIST:
        text = FileDisplayText(m_nMode == 5 ? "ﾌｧｲﾙ ｲﾁﾗﾝ  l " : "ﾌﾞﾝｼｮ ｲﾁﾗﾝ  l ", SelectedFolder(), SelectedItem(), m_nMode);
        break;
    case IDC_DELETE: text = "ｻｸｼﾞｮ  e"; break;
    case IDC_BASE: text = "ﾌﾞﾝｼｮ ｷﾎﾝﾊﾟｽﾄ ｼﾃ ｾｯﾃｲ  h"; break;
    case IDOK: text = "ｵｰｹｰ"; break;
    case IDCANCEL: text = "ｷｬﾝｾﾙ"; break;
    default: break;
    }
    if (!text.empty()) DialogServices().ShowText(text, 0, 0, 0);
}

void CDocFileVoicedDlg::OnEveryMessage() {
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_DELETE), SelectedItem() != nullptr);
    SetDialogLetters(FocusedField() == nullptr);
    HWND focus = ::GetFocus();
    // A new selection in a list is voiced like a new focus.
    if (focus == m_hLastFocus && focus == m_List.m_hWnd) {
        const int selection = m_List.GetNextItem(-1, LVNI_SELECTED);
        if (selection != m_nLastSelection) {
            m_nLastSelection = selection;
            m_bAnnounceLabel = false;
            VoiceFocus();
        }
    } else if (focus == m_hLastFocus) {
        m_bAnnounceLabel = false;
    }
}

void CDocFileVoicedDlg::OnFocusChanged(HWND from, HWND to) {
    m_bListToOk = from == m_List.m_hWnd && to == ::GetDlgItem(m_hWnd, IDOK);
    m_bAnnounceLabel = true;
    m_hLastFocus = to;
    if (to == m_List.m_hWnd) m_nLastSelection = m_List.GetNextItem(-1, LVNI_SELECTED);
}

bool CDocFileVoicedDlg::ImeMessage(MSG* msg) {
    switch (msg->message) {
    case WM_IME_STARTCOMPOSITION: m_pImeVoicing->OnImeStartEnd(false); return true;
    case WM_IME_ENDCOMPOSITION: m_pImeVoicing->OnImeStartEnd(true); return true;
    case WM_IME_COMPOSITION: m_pImeVoicing->SpeakImeComposition(static_cast<DWORD>(msg->lParam)); return true;
    case WM_IME_NOTIFY: m_pImeVoicing->SpeakImeNotify(static_cast<int>(msg->wParam & 0x0F)); return true;
    default: break;
    }
    m_pImeVoicing->CheckOpenStatus(::IsWindowEnabled(m_hWnd) != 0);
    return false;
}

LRESULT CDocFileVoicedDlg::OnPinCharRefresh(WPARAM wParam, LPARAM lParam) {
    // The pair the input-method voicing posts only refreshes the display.
    if (wParam == kImeRefreshPair && static_cast<WPARAM>(lParam) == kImeRefreshPair) {
        SpeakFocus();
        return 0;
    }
    return OnPinChar(wParam, lParam);
}

void CDocFileVoicedDlg::PostNcDestroy() {
    if (m_pIme) m_pIme->Close();
    m_pImeVoicing.reset();
    m_pIme.reset();
    CVoicedDialog::PostNcDestroy();
}

BOOL CDocFileVoicedDlg::PreTranslateMessage(MSG* msg) {
    HWND focus = ::GetFocus();
    if (m_pImeVoicing && focus && focus == ::GetDlgItem(m_hWnd, IDC_NAME)) {
        if (ImeMessage(msg)) return FALSE;
        // While the input method is open its keys are its own: no method switch.
        if ((msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) && msg->wParam == VK_TAB &&
            (GetKeyState(VK_SHIFT) & 0x8000) && (GetKeyState(VK_CONTROL) & 0x8000) && m_pIme->OpenStatus())
            return TRUE;
    }
    if (focus == m_Tree.m_hWnd && msg->message == WM_KEYDOWN && TreeKey(msg)) return TRUE;
    if ((msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) && msg->wParam == VK_F6 && m_nMode <= 4) {
        // The folder's path, after whatever is being said.
        if (msg->message == WM_KEYUP && Voice()) DialogServices().SpeakMixed(SelectedFolder(), 1, 0);
        return TRUE;
    }
    if (focus == m_List.m_hWnd && msg->wParam == VK_F5 && (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP)) {
        if (msg->message == WM_KEYUP) {
            if (const DocListItem* item = SelectedItem()) SayMixed(FileDetailsText(SelectedFolder(), *item, m_nMode), 1, 0);
            else Beep();
        }
        return TRUE;
    }
    if (focus == m_List.m_hWnd && msg->wParam == VK_F3 && (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP)) {
        if (msg->message == WM_KEYUP) {
            FillDocListFs(SelectedFolderFs());
            VoiceFocus();
        }
        return TRUE;
    }
    // A letter in the drive list selects the first drive whose root begins
    // with it.
    if (focus == m_Drives.m_hWnd && msg->message == WM_CHAR && std::isalpha(static_cast<int>(msg->wParam)) &&
        msg->wParam < 0x80) {
        const char letter = static_cast<char>(std::toupper(static_cast<int>(msg->wParam)));
        for (std::size_t i = 0; i < m_DriveEntries.size(); ++i) {
            std::string text;
            m_Drives.GetLBText(static_cast<int>(i), text);
            if (!text.empty() && std::toupper(static_cast<unsigned char>(text[0])) == letter) {
                if (static_cast<int>(i) != m_Drives.GetCurSel()) {
                    m_Drives.SetCurSel(static_cast<int>(i));
                    OnSelchangeDrive();
                }
                break;
            }
        }
        return TRUE;
    }
    if (focus == m_List.m_hWnd && msg->wParam == VK_DELETE && (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP)) {
        if (msg->message == WM_KEYUP) OnDelete();
        return TRUE;
    }
    if (focus == GetDlgItem(IDC_NAME)->m_hWnd && msg->message == WM_KEYDOWN &&
        (msg->wParam == VK_BACK || msg->wParam == VK_DELETE) && !(GetKeyState(VK_SHIFT) & 0x8000) &&
        !(GetKeyState(VK_CONTROL) & 0x8000)) {
        DWORD b = 0, e = 0;
        ::SendMessage(focus, EM_GETSEL, reinterpret_cast<WPARAM>(&b), reinterpret_cast<LPARAM>(&e));
        std::string text = FieldText(IDC_NAME);
        if (e > b && e <= text.size()) {
            text.erase(b, e - b);
            StoreField(m_Fields.front(), text);
            ::SendMessage(focus, EM_SETSEL, b, b);
            SpeakFocus();
            return TRUE;
        }
    }
    // A Space from the display or on the full keyboard steps down the
    // lists and the tree.
    const bool stepSpace = msg->wParam == VK_SPACE && !(GetKeyState(VK_SHIFT) & 0x8000) &&
                           !(GetKeyState(VK_CONTROL) & 0x8000) && !(GetKeyState(VK_MENU) & 0x8000) &&
                           (msg->lParam == 1 || IsFullKeyMethod(theApp.m_nInputMode));
    if (stepSpace && (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP || msg->message == WM_CHAR) &&
        (focus == m_Types.m_hWnd || focus == m_Drives.m_hWnd || focus == m_List.m_hWnd || focus == m_Tree.m_hWnd)) {
        if (msg->message == WM_KEYDOWN) StepDown(focus);
        return TRUE;
    }
    // The dialog input knows the file-name field by its kind.
    const bool name = focus && focus == ::GetDlgItem(m_hWnd, IDC_NAME);
    if (name) theApp.m_nDlgTextKind = 2;
    const BOOL used = CVoicedDialog::PreTranslateMessage(msg);
    if (name) theApp.m_nDlgTextKind = 0;
    return used;
}

// Keys typed in the tree: Down stays within the selected folder's level and
// its first sub-folder; Enter or Right opens a closed folder and steps into it.
bool CDocFileVoicedDlg::TreeKey(MSG* msg) {
    const bool modifiers = (GetKeyState(VK_SHIFT) & 0x8000) || (GetKeyState(VK_CONTROL) & 0x8000) ||
                           (GetKeyState(VK_MENU) & 0x8000);
    HTREEITEM item = m_Tree.GetSelectedItem();
    if (modifiers || !item) return false;
    if (msg->wParam == VK_DOWN && msg->lParam != 1 && item != m_Tree.GetRootItem()) {
        HTREEITEM next = m_Tree.GetNextVisibleItem(item);
        const bool within = next && (m_Tree.GetParentItem(next) == m_Tree.GetParentItem(item) ||
                                     m_Tree.GetParentItem(next) == item);
        if (!within) {
            Beep();
            return true;
        }
        return false;
    }
    if ((msg->wParam == VK_RETURN || msg->wParam == VK_RIGHT) && m_Tree.GetChildItem(item) &&
        !(m_Tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED)) {
        m_Tree.Expand(item, TVE_EXPAND);
        ::PostMessage(m_Tree.m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
        return true;
    }
    return false;
}

void CDocFileVoicedDlg::StepDown(HWND focus) {
    if (focus == m_Types.m_hWnd || focus == m_Drives.m_hWnd) {
        CComboBox& box = focus == m_Types.m_hWnd ? m_Types : m_Drives;
        const int selection = box.GetCurSel();
        if (selection < 0) return;
        if (selection + 1 >= box.GetCount()) {
            Beep();
            return;
        }
        box.SetCurSel(selection + 1);
        ::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(focus), CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(focus));
        return;
    }
    if (focus == m_List.m_hWnd) {
        // As Down: the last file stays selected, without a beep.
        const int selection = m_List.GetNextItem(-1, LVNI_SELECTED);
        if (selection < 0 || selection + 1 >= m_List.GetItemCount()) return;
        m_List.SetItemState(selection + 1, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
        return;
    }
    HTREEITEM item = m_Tree.GetSelectedItem();
    if (!item) return;
    HTREEITEM next = m_Tree.GetNextVisibleItem(item);
    if (!next) {
        Beep();
        return;
    }
    m_Tree.SelectItem(next);
}

// ---- OK ----------------------------------------------------------------------------------

void CDocFileVoicedDlg::BackToName() {
    CWnd* name = GetDlgItem(IDC_NAME);
    GotoDlgCtrl(name);
    ::SendMessage(name->m_hWnd, EM_SCROLLCARET, 0, 0);
    m_pFocus = name->m_hWnd;
    m_hLastFocus = name->m_hWnd;
    SpeakFocus();
}

void CDocFileVoicedDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    const std::string selected = SelectedFolderFs();
    if (selected.empty()) {
        Beep();
        return;
    }
    HWND focus = ::GetFocus();
    if ((focus == m_List.m_hWnd || m_bListToOk) && SelectedItem()) m_strFileName = SelectedItem()->name;
    m_bAnnounceLabel = true;
    std::string name = m_strFileName;
    if (!name.empty() && (name.back() == '/' || (name.size() == 2 && name[1] == ':'))) name += "*.*";
    if (name.find('*') != std::string::npos) {
        std::string folder, pattern;
        SplitTyped(name, &folder, &pattern);
        if (folder.empty()) folder = selected;
        m_strFileName = pattern;
        UpdateData(FALSE);
        if (DriveOf(folder) != m_Drives.GetCurSel() || folder != selected) ShowOnItsDrive(folder, pattern);
        else FillDocListFs(folder, pattern);
        if (m_List.GetItemCount() > 0) {
            m_nLastSelection = -1;
            GotoDlgCtrl(&m_List);
        } else {
            Box("ｼﾃｲﾉ ﾌｧｲﾙﾜ ｿﾝｻﾞｲｼﾏｾﾝ", "ｴﾗｰ  ｼﾃｲﾉ ﾌｧｲﾙﾜ ｿﾝｻﾞｲ ｼﾏｾﾝ", "指定のファイルは存在しません。", "指定エラー",
                MB_OK | MB_ICONERROR);
            BackToName();
        }
        return;
    }
    if (name.empty()) {
        Beep();
        if (focus != GetDlgItem(IDC_NAME)->m_hWnd) {
            GotoDlgCtrl(GetDlgItem(IDC_NAME));
        }
        return;
    }
    std::string folder, bare;
    SplitTyped(name, &folder, &bare);
    if (folder.empty()) folder = selected;
    m_strFileName = bare;
    // What is acted on is the real name of a listed file, whatever it shows.
    std::string pathFs = Join(folder, RealNameOf(folder, bare));
    std::string shownPath = Join(Shown(folder), bare);
    std::error_code ec;
    if (!bare.empty() && fs::is_directory(pathFs, ec)) {
        m_strFileName.clear();
        UpdateData(FALSE);
        ShowOnItsDrive(Normal(pathFs));
        if (m_nMode == 3 || m_nMode == 4) BackToName();
        else GotoDlgCtrl(&m_List);
        return;
    }
    if (bare.find('.') == std::string::npos) {
        if (m_nMode <= 2 && TypeIndex() == DOCUMENT_TYPE_ALL) {
            m_strFileName = bare + "*.*";
            UpdateData(FALSE);
            ShowOnItsDrive(folder);
            ::PostMessage(m_hWnd, WM_KEYUP, VK_RETURN, 1);
            ::PostMessage(m_hWnd, WM_KEYDOWN, VK_RETURN, 1);
            return;
        }
        const std::string ext = m_nMode == 5 ? "DIC" : DocumentTypeOf(TypeIndex()).extension;
        m_strFileName = bare + "." + ext;
        pathFs += "." + ext;
        shownPath += "." + ext;
    }
    UpdateData(FALSE);
    const bool exists = fs::exists(pathFs, ec);
    bool accepted = false;
    if (m_nMode <= 2) {
        accepted = exists;
        if (!exists)
            Box("ｼﾃｲﾉ ﾌｧｲﾙﾜ ｿﾝｻﾞｲｼﾏｾﾝ", "ｴﾗｰ  ｼﾃｲﾉ ﾌｧｲﾙﾜ ｿﾝｻﾞｲｼﾏｾﾝ", "指定のファイルは存在しません。", "指定エラー",
                MB_OK | MB_ICONERROR);
    } else if (m_nMode <= 4) {
        accepted = !exists || Box("ｵﾅｼﾞ ﾅﾏｴﾉ ﾌｧｲﾙｶﾞ ｿﾝｻﾞｲｼﾏｽ｡ ｳﾜｶﾞｷｼﾃ ﾖﾛｼｲﾃﾞｽｶ?", "ｹｲｺｸ  ｳﾜｶﾞｷｼﾃ ﾖﾛｼｲﾃﾞｽｶ?",
                                  "同じ名前のファイルが存在します。\n上書きしてよろしいですか？", "ファイル上書き",
                                  MB_YESNO | MB_ICONQUESTION);
    } else if (exists) {
        accepted = fs::file_size(pathFs, ec) == kWordFileSize && !ec;
        if (!accepted)
            Box("ｼﾃｲﾉ ﾌｧｲﾙﾜ ﾀﾝｺﾞ ﾀﾝﾌﾞﾝ ﾌｧｲﾙﾃﾞﾜ ｱﾘﾏｾﾝ", "ｴﾗｰ  ｼﾃｲﾉ ﾌｧｲﾙﾜ ﾀﾝｺﾞ ﾀﾝﾌﾞﾝ ﾌｧｲﾙﾃﾞﾜ ｱﾘﾏｾﾝ",
                "指定のファイルは単語短文登録ファイルではありません。", "指定エラー", MB_OK | MB_ICONERROR);
    } else {
        accepted = Box("ｼﾃｲﾉ ﾌｧｲﾙﾜ ｿﾝｻﾞｲｼﾏｾﾝ", "ｹｲｺｸ  ｼﾃｲﾉ ﾌｧｲﾙﾜ ｿﾝｻﾞｲｼﾏｾﾝ  ｻｸｾｲｼﾏｽｶ?",
                       "指定のファイルは存在しません。\n作成しますか？", "単語短文ファイル作成", MB_YESNO | MB_ICONQUESTION);
    }
    if (!accepted) {
        BackToName();
        return;
    }
    m_nFileType = TypeIndex();
    m_strResult = shownPath;
    m_strResultFs = pathFs;
    CDialog::OnOK();
}
