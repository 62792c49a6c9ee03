// The converter's small dialogs: the version box, the overwrite question,
// the serial settings, the extension settings, the name entry, the list of
// registered source files and the file dialog for sources and destinations.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "converter/app/lom_app.h"
#include "converter/app/lom_voice.h"

namespace lom {

inline constexpr UINT IDD_OVR_WRITE = 135;
inline constexpr UINT IDD_ENV = 131;
inline constexpr UINT IDD_EX_SET = 162;
inline constexpr UINT IDD_WORD_INPUT = 130;
inline constexpr UINT IDD_IN_FILE_LIST = 133;
inline constexpr UINT IDD_LOM_FILE = 190;

inline constexpr int IDC_OVR_TEXT = 1017;
inline constexpr int IDC_OVR_NO = 1018;
inline constexpr int IDC_OVR_ALL = 1019;
inline constexpr int IDC_OVR_NONE = 1021;
inline constexpr int IDC_ENV_SPEED = 1096;
inline constexpr int IDC_ENV_HARD = 1073;
inline constexpr int IDC_ENV_XON = 1074;
inline constexpr int IDC_EX_NABCC = 1069;
inline constexpr int IDC_EX_FORMAT_NABCC = 1070;
inline constexpr int IDC_WORD_LABEL = 1010;
inline constexpr int IDC_WORD_TEXT = 1072;
inline constexpr int IDC_FILE_LIST = 1012;
inline constexpr int IDC_FILE_ADD = 1013;
inline constexpr int IDC_FILE_VIEW = 1014;
inline constexpr int IDC_FILE_REMOVE = 1015;
inline constexpr int IDC_LOMFILE_FOLDER = 1101;
inline constexpr int IDC_LOMFILE_NAME = 1102;
inline constexpr int IDC_LOMFILE_BASE = 1103;
inline constexpr int IDC_LOMFILE_LIST = 1104;

void RegisterLomAppLayouts();

class CAboutDlg : public CLomDialog {
  public:
    CAboutDlg(CWnd* parent = nullptr) : CLomDialog(IDD_LOM_ABOUT, parent) {
        RegisterLomAppLayouts();
    }
};

// 0 yes, 1 no, 2 overwrite all, 3 overwrite none (with IDOK); IDCANCEL.
class COvrWriteDlg : public CLomDialog {
  public:
    explicit COvrWriteDlg(CWnd* parent = nullptr);
    std::string m_strMessage;
    int m_nResult = 0;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnNo() { End(1); }
    void OnAll() { End(2); }
    void OnNone() { End(3); }
    DECLARE_MESSAGE_MAP()

  private:
    void End(int code);
};

class CEnvDlg : public CLomDialog {
  public:
    explicit CEnvDlg(CWnd* parent = nullptr);
    int m_iSpeed = 6;
    int m_iFlow = 1;  // 0 hardware flow, 1 XON/XOFF
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
};

class CExSetDlg : public CLomDialog {
  public:
    explicit CExSetDlg(CWnd* parent = nullptr);
    std::string m_strNabcc;
    std::string m_strFormatNabcc;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
};

// The first byte at which an extension text holds anything but a letter A-Z
// or a-z; -1 when it holds none (the empty text included).
int BadExtensionChar(const std::string& text);

class CWordInputDlg : public CLomDialog {
  public:
    explicit CWordInputDlg(CWnd* parent = nullptr);
    std::string m_strText;
    int m_nMode = 0;  // 0 word, 1 reading shown, 2 reading entry, 64 document name
    int m_nWordClass = -1;
    std::string m_strTitle = "単語入力";
    std::string m_strWord;
    BOOL OnInitDialog() override;
    void OnOK() override;

  private:
    void Refuse(const std::string& text, int caret);
};

// The registered source files of one format.
class CInFileListDlg : public CLomDialog {
  public:
    CInFileListDlg(CLomApp& app, int format, const std::string& formatName, CWnd* parent = nullptr);
    std::list<CnvFileData> m_List;
    BOOL OnInitDialog() override;
    void OnAdd();
    void OnView();
    void OnRemove();
    DECLARE_MESSAGE_MAP()

  private:
    CLomApp& m_App;
    int m_iFormat;
    std::string m_strFormatName;
};

// The file dialog of the converter: a folder, a name (typed, or chosen from
// the folder's files of the format), and "文書基本パスとして設定(&H)". In
// destination mode its OK reads "決定(&X)" and the name is checked against
// the source and existing files.
class CLomFileDialog : public CLomDialog {
  public:
    explicit CLomFileDialog(CWnd* parent = nullptr);
    int m_bDestination = 0;
    std::string m_strSourcePath;
    std::string m_strTitle;
    std::string m_strFolder;     // start folder, program text
    std::string m_strFileName;   // initial name, then the chosen path
    std::string m_strExtension;  // default extension
    int m_bSetBase = 0;          // the check box
    std::string PathName() const { return m_strFileName; }
    std::string FolderOfPath() const;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnListChange();
    DECLARE_MESSAGE_MAP()

  private:
    // Checks the name; true keeps the dialog open.
    bool OnFileNameOK(const std::string& path);
};

// The settings of a batch run over a list file: the list file, and whether
// its error report is opened in the desktop's text viewer or saved.
inline constexpr UINT IDD_FILE_SETTING = 191;
inline constexpr int IDC_FS_LIST = 1011;
inline constexpr int IDC_FS_BROWSE = 1005;
inline constexpr int IDC_FS_OPEN = 1013;
inline constexpr int IDC_FS_SAVE = 1014;
inline constexpr int IDC_FS_REPORT = 1015;

class CFileSettingDlg : public CLomDialog {
  public:
    explicit CFileSettingDlg(CWnd* parent = nullptr);
    std::string m_strTitle;
    std::string m_strListFile;
    std::string m_strReportFile;
    int m_iReport = 0;  // 0 open in the text viewer, 1 save to the report file
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnBrowse();
    void OnReportChoice();
    DECLARE_MESSAGE_MAP()

  private:
    void Refuse(const std::string& text, int field);
};

// A name entry for a file (mode 0) or a folder (mode 1), checked on OK; in
// folder mode "参照(&R)..." chooses the folder with the folder dialog.
inline constexpr UINT IDD_SET_PATH = 134;
inline constexpr int IDC_SP_LABEL = 1017;
inline constexpr int IDC_SP_ENTRY = 1015;
inline constexpr int IDC_SP_BROWSE = 1014;

class CSetPathDlg : public CLomDialog {
  public:
    explicit CSetPathDlg(CWnd* parent = nullptr);
    std::string m_strTitle;
    std::string m_strSourcePath;
    std::string m_strLabel;  // at most 64
    std::string m_strEntry;  // at most 256
    int m_nMode = 0;         // 0 file, 1 folder
    int m_bEmptyAllowed = 0;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnBrowse();
    DECLARE_MESSAGE_MAP()

  private:
    void Refuse(const std::string& text);
};

// The folder dialog: the folder typed or reached through the list of its
// subfolders (".." the folder above); "移動(&M)" lists the typed folder.
inline constexpr UINT IDD_LOM_FOLDER = 192;
inline constexpr int IDC_FOLDER_PATH = 1111;
inline constexpr int IDC_FOLDER_LIST = 1112;
inline constexpr int IDC_FOLDER_GO = 1113;

class CLomFolderDialog : public CLomDialog {
  public:
    explicit CLomFolderDialog(CWnd* parent = nullptr);
    std::string m_strTitle;
    std::string m_strFolder;  // start folder, then the chosen one
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnGo();
    void OnListChange();
    DECLARE_MESSAGE_MAP()

  private:
    void Fill(const std::string& folder);
    std::string m_strListed;
};

// Opens a report in the desktop's default text viewer: xdg-open started
// directly (no shell reads the path) and not waited for. False when it
// could not be started.
bool OpenInTextViewer(const std::string& path);

}  // namespace lom
