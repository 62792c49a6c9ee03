// CDialog: a framework object over a dialog made from a layout (the layouts
// are data, registered by their resource number), run modally by DoModal or
// made modeless by Create; and the data exchange between its controls and its
// members (DoDataExchange with DDX_ and DDV_ rows, UpdateData both ways).
#pragma once

#include <string>

#include "platform/afx/wnd.h"
#include "platform/controls/dialog.h"

// Registers the layout of dialog `id` (the table must outlive its use: the
// layouts are constant tables); a second registration replaces the first.
void AfxRegisterDialogLayout(UINT id, const DialogTemplate* layout);
const DialogTemplate* AfxFindDialogLayout(UINT id);

// Makes AfxMessageBox show real message boxes (dialogs run modally, owned by
// the main window). Without it the framework answers with the default button.
void AfxUseMessageBoxDialogs();

class CDataExchange;

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // Runs the dialog modally; the result given to EndDialog, or -1 when the
    // dialog could not be made (no layout, or WM_CREATE refused).
    virtual INT_PTR DoModal();
    // Makes the dialog modeless (shown when its layout has WS_VISIBLE).
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    void EndDialog(int result);

    // WM_INITDIALOG: the base puts the members into the controls
    // (UpdateData(FALSE)) and answers TRUE (focus to the first tab stop).
    virtual BOOL OnInitDialog();
    // IDOK: UpdateData(TRUE), and EndDialog(IDOK) when it succeeded.
    virtual void OnOK();
    // IDCANCEL: EndDialog(IDCANCEL).
    virtual void OnCancel();

    // FALSE: members to controls; TRUE: controls to members, with the
    // checks; a failed check has already told the user and focused the
    // control, and gives FALSE.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* dx);

    // The dialog manager's keys for messages of this dialog.
    BOOL PreTranslateMessage(MSG* msg) override;

    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* control);
    void SetDefID(UINT id);
    DWORD GetDefID() const;
    void CheckRadioButton(int firstId, int lastId, int checkId);
    int GetCheckedRadioButton(int firstId, int lastId);
    UINT IsDlgButtonChecked(int id) const;
    void CheckDlgButton(int id, UINT check);

    UINT m_nIDHelp = 0;
    UINT m_nTemplateId = 0;
    CWnd* m_pParentWnd = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    HWND MakeWindow(UINT templateId, CWnd* parent);
};

// Thrown by a failed exchange or check (after the user was told); caught by
// UpdateData.
struct CUserException {};

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
    // The control of `id` (a missing one is a fault of the program: thrown).
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Focuses the last prepared control (its text selected) and throws.
    [[noreturn]] void Fail();

    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
    HWND m_hWndLastControl = nullptr;
    bool m_bEditLastControl = false;
};

// Edit fields and other controls with text.
void DDX_Text(CDataExchange* dx, int id, std::string& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, long& value);
// Check boxes: BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
void DDX_Check(CDataExchange* dx, int id, int& value);
// A group of radio buttons starting at `id` (a WS_GROUP control): the index
// of the checked one, -1 for none.
void DDX_Radio(CDataExchange* dx, int id, int& value);
// Combo boxes and list boxes: the selected index, or the selected text.
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_CBString(CDataExchange* dx, int id, std::string& value);
void DDX_CBStringExact(CDataExchange* dx, int id, std::string& value);
void DDX_LBIndex(CDataExchange* dx, int id, int& index);
void DDX_LBString(CDataExchange* dx, int id, std::string& value);
// Scroll bars: the position.
void DDX_Scroll(CDataExchange* dx, int id, int& value);
// Binds a control object to the control of `id` (it then takes the
// control's messages).
void DDX_Control(CDataExchange* dx, int id, CWnd& control);

// Checks of the values just read (they act only when saving).
void DDV_MaxChars(CDataExchange* dx, const std::string& value, int maxChars);
void DDV_MinMaxInt(CDataExchange* dx, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minVal, UINT maxVal);
void DDV_MinMaxLong(CDataExchange* dx, long value, long minVal, long maxVal);
