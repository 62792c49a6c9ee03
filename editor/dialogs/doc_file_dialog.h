// The voiced document file dialog: the file-name field, the document type,
// the drives, the folder tree and the document list with each file's page
// count and remark read from its header.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/dialogs/doc_list.h"
#include "editor/dialogs/ime_voicing.h"
#include "editor/dialogs/voiced_dialog.h"
#include "platform/afx/afxctl.h"

inline constexpr UINT IDD_DOC_FILE = 182;

class CDocFileVoicedDlg : public CVoicedDialog {
public:
    explicit CDocFileVoicedDlg(CWnd* parent = nullptr);
    ~CDocFileVoicedDlg() override;

    int m_nMode = 0;              // 0 open, 1 insert, 2 close and open, 3 save as, 4 save range, 5 word file
    std::string m_strFileName;    // the start name, then the name field
    int m_nFileType = -1;         // the type index
    std::string m_strResult;      // the full path after IDOK, as shown (Shift-JIS)
    std::string m_strResultFs;    // the same path as the file system holds it

    // Shows `folder` in the tree (rebuilt down to it) and fills the list;
    // Shift-JIS paths.
    void ShowFolder(const std::string& folder, const std::string& pattern = std::string());
    void FillDocList(const std::string& folder, const std::string& pattern = std::string());
    // The selected folder as shown (Shift-JIS), and as the file system holds it.
    std::string SelectedFolder() const;
    std::string SelectedFolderFs() const;
    const DocListItem* SelectedItem() const;

    // Where the mount table is read from (tests give their own): the drives
    // on a CD or DVD are not offered for saving.
    static void SetMountTableReader(std::function<std::string()> reader);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void SetUpDialog() override;
    // The name field keeps the input method: its own binding joins it again.
    void JoinImeFields() override {
        if (m_pIme) m_pIme->Join();
    }
    CWnd* FirstFocus() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnEveryMessage() override;
    void OnFocusChanged(HWND from, HWND to) override;
    void SpeakGuide() override;
    void SpeakFocus() override;
    std::string FieldGuide(const VoicedField& field, const std::string& value) override;
    std::string FieldDisplay(const VoicedField& field, const std::string& value) override;
    void StoreField(const VoicedField& field, const std::string& text) override;
    int RoutedIndex(const VoicedField& field, const std::string& text, int cell) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void PostNcDestroy() override;

private:
    // One entry of the drive list: the file system's root or a drive
    // letter's folder, with the folder last shown for it (real paths).
    struct DriveEntry {
        std::string root;
        std::string folder;
        char letter = 0;
    };

    void Shorten();
    void OnSelchangeType();
    void OnSelchangeDrive();
    void OnDelete();
    void OnRegisterBasePath();
    void FillDriveList(const std::string& rootFs);
    // The entry whose root holds the path (the longest such root).
    int DriveOf(const std::string& fsPath) const;
    void ShowFolderFs(const std::string& fsFolder, const std::string& pattern = std::string());
    // Shows the folder, on the drive entry whose root holds it when that is
    // another than the selected one.
    void ShowOnItsDrive(const std::string& fsFolder, const std::string& pattern = std::string());
    void FillDocListFs(const std::string& fsFolder, const std::string& pattern = std::string());
    HTREEITEM InsertFolder(const std::string& realName, HTREEITEM parent);
    HTREEITEM FillFolderTree(HTREEITEM parent, const std::string& folder, const std::string& target, bool forced,
                             bool* exact = nullptr);
    void ListingError(int error, const std::string& fsFolder);
    std::string ItemPath(HTREEITEM item) const;
    std::string ItemFsPath(HTREEITEM item) const;
    std::string StateWord(HTREEITEM item, bool spoken) const;
    std::string DriveEntryText() const;
    // A typed folder and name: the folder as the file system holds it (a
    // relative one taken from the shown folder, a drive letter's from its
    // folder; empty when none is typed) and the bare name.
    void SplitTyped(const std::string& typed, std::string* folderFs, std::string* name) const;
    // The real name of `shown` in the folder the list shows, when the list
    // holds a file of that name; else the name converted.
    std::string RealNameOf(const std::string& folderFs, const std::string& shown) const;
    bool HasSubFolder(const std::string& folder) const;
    void BackToName();
    void StepDown(HWND focus);
    bool TreeKey(MSG* msg);
    bool Box(const std::string& spoken, const std::string& braille, const std::string& text, const char* caption,
             UINT type, int* answer = nullptr);
    std::string Label() const;
    int TypeIndex() const;
    // Stops the speech and speaks a mixed text (when dialogs are voiced).
    void SayMixed(const std::string& text, int letterNames, int raw);
    // The input method's messages while the name field has the focus;
    // true when the message was one of them.
    bool ImeMessage(MSG* msg);
    LRESULT OnPinCharRefresh(WPARAM wParam, LPARAM lParam);

    CComboBox m_Types;
    CComboBox m_Drives;
    CTreeCtrl m_Tree;
    CListCtrl m_List;
    std::vector<DriveEntry> m_DriveEntries;
    // The real names of the tree's items (their item data is the index).
    std::vector<std::string> m_TreeNames;
    std::vector<std::unique_ptr<DocListItem>> m_Items;
    std::string m_strListedFs;  // the folder the list was filled from
    HWND m_hLastFocus = nullptr;
    int m_nLastSelection = -1;
    bool m_bListToOk = false;
    bool m_bAnnounceLabel = true;
    bool m_bFirstName = true;
    bool m_bFilling = false;
    // The name field's own input method and the voicing of its steps.
    std::unique_ptr<CImeReader> m_pIme;
    std::unique_ptr<CImeVoicing> m_pImeVoicing;

    DECLARE_MESSAGE_MAP()
};
