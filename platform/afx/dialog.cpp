/*
 * Runs dialogs made from registered layouts and moves data between their controls and members.
 * DoModal and Create both build the window through MakeWindow, so the layout must be registered
 * first. WM_INITDIALOG reaches OnInitDialog through WindowProc, which loads the controls; a click
 * on OK goes through OnCommand to OnOK, which reads them back and ends the dialog only if that
 * succeeded. Each DDX_ function takes its direction from the CDataExchange, and a failed row
 * throws CUserException, which UpdateData turns into FALSE.
 */
#include "platform/afx/dialog.h"

#include <cstdio>
#include <map>
#include <mutex>

#include "platform/afx/msgbox.h"
#include "platform/afx/winapp.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

namespace {

// Guards the layout map; take it before calling Layouts().
std::mutex gMu;
std::map<UINT, const DialogTemplate*>& Layouts() {
    // Created on first use and never deleted, so it can be used while other static objects are
    // being built or torn down.
    static auto* m = new std::map<UINT, const DialogTemplate*>;
    return *m;
}

// Prefers the parent's window, then the main window; with neither, the dialog has no owner. A
// parent object whose window does not exist counts as no parent.
HWND OwnerFor(CWnd* parent) {
    if (parent && parent->m_hWnd) return parent->m_hWnd;
    CWnd* main = AfxGetMainWnd();
    return main ? main->m_hWnd : nullptr;
}

}  // namespace

void AfxRegisterDialogLayout(UINT id, const DialogTemplate* layout) {
    std::lock_guard<std::mutex> lk(gMu);
    Layouts()[id] = layout;
}

const DialogTemplate* AfxFindDialogLayout(UINT id) {
    std::lock_guard<std::mutex> lk(gMu);
    auto it = Layouts().find(id);
    return it == Layouts().end() ? nullptr : it->second;
}

// The messages of failed checks go through AfxMessageBox too, so call this before dialogs that
// should show them.
void AfxUseMessageBoxDialogs() {
    AfxSetMessageBoxProvider([](HWND owner, const char* text, const char* caption, UINT type) {
        return ::MessageBox(owner, text, caption, type);
    });
}

// Only records its arguments. DoModal reads the parent later, so the parent object must still
// exist then.
CDialog::CDialog(UINT templateId, CWnd* parent) : m_nTemplateId(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() = default;

HWND CDialog::MakeWindow(UINT templateId, CWnd* parent) {
    const DialogTemplate* layout = AfxFindDialogLayout(templateId);
    // An object that already has a window is refused, so one CDialog cannot run twice at the same
    // time.
    if (!layout || m_hWnd) return nullptr;
    return plat::ctl::CreateDialogWindow(*layout, OwnerFor(parent), MakeProc());
}

INT_PTR CDialog::DoModal() {
    HWND dlg = MakeWindow(m_nTemplateId, m_pParentWnd);
    if (!dlg) return -1;
    plat::ctl::InitDialog(dlg, 0);
    // This is the result if the window is destroyed during initialization, in which case the loop
    // is never entered.
    INT_PTR result = IDCANCEL;
    if (::IsWindow(dlg)) {
        result = plat::ctl::RunModalLoop(dlg, [](MSG* m) { return AfxPreTranslateMessage(m) != FALSE; });
        // A handler may have destroyed the window during the loop, so it is tested again before
        // being destroyed here.
        if (::IsWindow(dlg)) ::DestroyWindow(dlg);
    }
    return result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    m_nTemplateId = templateId;
    m_pParentWnd = parent;
    HWND dlg = MakeWindow(templateId, parent);
    if (!dlg) return FALSE;
    // Initialization comes before ShowWindow, so the controls are filled before the dialog
    // appears.
    plat::ctl::InitDialog(dlg, 0);
    const DialogTemplate* layout = AfxFindDialogLayout(templateId);
    if (::IsWindow(dlg) && layout && (layout->style & WS_VISIBLE)) ::ShowWindow(dlg, SW_SHOW);
    // FALSE here can also mean that initialization destroyed the window.
    return ::IsWindow(dlg);
}

void CDialog::EndDialog(int result) {
    if (m_hWnd) ::EndDialog(m_hWnd, result);
}

BOOL CDialog::OnInitDialog() {
    // The result is ignored: a row that fails while loading stops the remaining rows, but the
    // dialog still opens.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    // A failed check leaves the dialog open, so the user can correct the field.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

// Rows run in the order DoDataExchange lists them, and nothing is rolled back: when the third row
// fails, the members of the first two already hold their new values. Exceptions other than
// CUserException pass through to the caller.
BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const CUserException&) {
        return FALSE;
    }
    return TRUE;
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    if (!m_hWnd || !msg->hwnd) return FALSE;
    // Mouse, paint and timer messages leave here, so only keyboard messages go to the dialog
    // manager.
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
    // IsChild covers nested children as well, so keys typed in a control inside a panel of this
    // dialog are still handled.
    if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)) return FALSE;
    return ::IsDialogMessage(m_hWnd, msg);
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // The map may handle it too; the virtual is what the dialog classes use.
        LRESULT r = 0;
        // A message map row that handles WM_INITDIALOG replaces OnInitDialog entirely, including
        // its loading of the controls.
        if (OnWndMsg(message, wParam, lParam, &r)) return r;
        return OnInitDialog();
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A window with a stored earlier procedure falls back to that one, others to the dialog
    // manager's default.
    if (m_oldProc) return m_oldProc(m_hWnd, message, wParam, lParam);
    return ::DefDlgProc(m_hWnd, message, wParam, lParam);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (CWnd::OnCommand(wParam, lParam)) return TRUE;
    // OK and Cancel reach the virtual handlers unless the map took them.
    WORD code = HIWORD(wParam);
    // The notification code is in the high word and the id in the low word, so other notifications
    // from a control with id IDOK do not close the dialog.
    if (code != BN_CLICKED) return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        OnOK();
        return TRUE;
    case IDCANCEL:
        OnCancel();
        return TRUE;
    default:
        return FALSE;
    }
}

// With lParam 0, WM_NEXTDLGCTL reads wParam as a direction: 0 for the next control, nonzero for
// the previous. With a nonzero lParam, as in GotoDlgCtrl, wParam is the control's handle.
void CDialog::NextDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
void CDialog::GotoDlgCtrl(CWnd* control) {
    if (control) ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), 1);
}
void CDialog::SetDefID(UINT id) { ::SendMessage(m_hWnd, DM_SETDEFID, id, 0); }
// The answer is returned whole: DM_GETDEFID puts the id in the low word and a flag in the high
// word.
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0)); }
void CDialog::CheckRadioButton(int firstId, int lastId, int checkId) {
    ::CheckRadioButton(m_hWnd, firstId, lastId, checkId);
}
int CDialog::GetCheckedRadioButton(int firstId, int lastId) {
    // Tries each id in the range and returns the first one checked, so the buttons need ids
    // between firstId and lastId; 0 means none.
    for (int id = firstId; id <= lastId; ++id)
        if (::IsDlgButtonChecked(m_hWnd, id)) return id;
    return 0;
}
UINT CDialog::IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
void CDialog::CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }

// Data exchange.

HWND CDataExchange::PrepareCtrl(int id) {
    // The control found here is the one that Fail and DDV_MaxChars act on later, so a DDV_ row
    // belongs directly after the DDX_ row of its control.
    HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    if (!h) throw CUserException{};
    m_hWndLastControl = h;
    m_bEditLastControl = false;
    return h;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
    HWND h = PrepareCtrl(id);
    // Must follow PrepareCtrl, which clears the flag.
    m_bEditLastControl = true;
    return h;
}

void CDataExchange::Fail() {
    // Focus moves only when saving; a failure while loading just throws.
    if (m_bSaveAndValidate && m_hWndLastControl) {
        ::SetFocus(m_hWndLastControl);
        // The range 0 to -1 selects the whole text, so typing replaces the rejected entry.
        if (m_bEditLastControl) ::SendMessage(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    throw CUserException{};
}

namespace {

void Tell(const char* text) { AfxMessageBox(text, MB_ICONEXCLAMATION); }

// Reads a whole number from a control's text: blanks around it are allowed,
// anything else is not.
bool ParseLong(const std::string& text, long long minVal, long long maxVal, long long* out) {
    // Only spaces are trimmed, and empty or blank text fails. For example, " -12 " becomes "-12",
    // the sign is taken off, the digits build 1 and then 12, and the result is -12.
    std::size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos) return false;
    std::size_t e = text.find_last_not_of(' ');
    std::string t = text.substr(b, e - b + 1);
    std::size_t i = 0;
    bool negative = false;
    if (t[0] == '-' || t[0] == '+') {
        negative = t[0] == '-';
        i = 1;
    }
    // A sign with no digit after it is not a number.
    if (i >= t.size()) return false;
    long long v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
        v = v * 10 + (t[i] - '0');
        // Checked after every digit, so v cannot overflow however long the text is: "4294967296"
        // is rejected at its last digit. It bounds the size before the sign is applied; the
        // caller's range is tested afterwards.
        if (v > 0xFFFFFFFFLL) return false;
    }
    if (negative) v = -v;
    if (v < minVal || v > maxVal) return false;
    *out = v;
    return true;
}

// Shared by the numeric DDX_Text overloads, which supply the range of their type. The member
// changes only after the text has parsed and lies in that range, so the cast to T keeps the value.
template <class T>
void ExchangeNumber(CDataExchange* dx, int id, T& value, long long minVal, long long maxVal,
                    const char* error) {
    HWND h = dx->PrepareEditCtrl(id);
    if (!dx->m_bSaveAndValidate) {
        ::SetWindowText(h, std::to_string(value).c_str());
        return;
    }
    long long v = 0;
    if (!ParseLong(plat::WindowText(h), minVal, maxVal, &v)) {
        // The message comes before Fail, so the focus is set after the box has closed.
        Tell(error);
        dx->Fail();
    }
    value = static_cast<T>(v);
}

// Never returns, since Fail throws. The limits are long long so that int, UINT and long limits all
// fit.
void RangeFail(CDataExchange* dx, long long minVal, long long maxVal) {
    char text[128];
    std::snprintf(text, sizeof text, "%lld から %lld までの整数を入力してください。", minVal, maxVal);
    Tell(text);
    dx->Fail();
}

}  // namespace

void DDX_Text(CDataExchange* dx, int id, std::string& value) {
    HWND h = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = plat::WindowText(h);
    else
        ::SetWindowText(h, value.c_str());
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
    ExchangeNumber(dx, id, value, -2147483648LL, 2147483647LL, "整数を入力してください。");
}

void DDX_Text(CDataExchange* dx, int id, UINT& value) {
    // The upper limit is 4294967295, and text for a negative number such as "-1" is refused.
    ExchangeNumber(dx, id, value, 0, 0xFFFFFFFFLL, "正の整数を入力してください。");
}

void DDX_Text(CDataExchange* dx, int id, long& value) {
    // Uses the 32-bit limits even where long is wider.
    ExchangeNumber(dx, id, value, -2147483648LL, 2147483647LL, "整数を入力してください。");
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessage(h, BM_GETCHECK, 0, 0));
    else
        ::SendMessage(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

// Walks the sibling windows from the first control in their window order, so that order, not the
// ids, decides each button's index.
void DDX_Radio(CDataExchange* dx, int id, int& value) {
    HWND first = dx->PrepareCtrl(id);
    // This value stays when no button in the group is checked.
    if (dx->m_bSaveAndValidate) value = -1;
    int index = 0;
    for (HWND h = first; h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        // The next control with WS_GROUP starts another group; the first control has that style
        // itself and is exempt.
        if (h != first && (::GetWindowLong(h, GWL_STYLE) & WS_GROUP)) break;
        DWORD kind = plat::ctl::ButtonKind(h);
        // Other controls between the buttons are passed over without being counted: radio, label,
        // radio gives indexes 0 and 1.
        if (kind != BS_RADIOBUTTON && kind != BS_AUTORADIOBUTTON) continue;
        if (dx->m_bSaveAndValidate) {
            if (::SendMessage(h, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
        } else {
            ::SendMessage(h, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

// No selection is -1 both ways: CB_GETCURSEL returns it, and setting it clears the selection.
void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(h, CB_GETCURSEL, 0, 0));
    else
        ::SendMessage(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_CBString(CDataExchange* dx, int id, std::string& value) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        value = plat::WindowText(h);
        return;
    }
    // An entry beginning with the value is selected; else the text is set.
    if (::SendMessage(h, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.c_str())) == CB_ERR)
        ::SetWindowText(h, value.c_str());
}

// Selects only an entry equal to the whole value. DDX_CBString also accepts a longer one: with the
// value "1" and an entry "10", it may select "10", which the next save reads back.
void DDX_CBStringExact(CDataExchange* dx, int id, std::string& value) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        value = plat::WindowText(h);
        return;
    }
    LRESULT i = ::SendMessage(h, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.c_str()));
    if (i == CB_ERR)
        ::SetWindowText(h, value.c_str());
    else
        ::SendMessage(h, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(h, LB_GETCURSEL, 0, 0));
    else
        ::SendMessage(h, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_LBString(CDataExchange* dx, int id, std::string& value) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        LRESULT i = ::SendMessage(h, LB_GETCURSEL, 0, 0);
        // Without a selection the member ends up empty.
        value.clear();
        if (i != LB_ERR) {
            // LB_GETTEXTLEN leaves out the terminating null, so one more byte is reserved for it.
            std::string buf(static_cast<std::size_t>(::SendMessage(h, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)) + 1, '\0');
            ::SendMessage(h, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf.data()));
            // Copying from c_str() stops at that null, so it does not become part of the value.
            value = buf.c_str();
        }
        return;
    }
    ::SendMessage(h, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.c_str()));
}

void DDX_Scroll(CDataExchange* dx, int id, int& value) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = ::GetScrollPos(h, SB_CTL);
    else
        ::SetScrollPos(h, SB_CTL, value, TRUE);
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    // Rows run on every UpdateData, so an object that is already bound is left alone. This also
    // leaves the last prepared control as it was, so a DDV_ row placed after this one would act on
    // an earlier control.
    if (control.m_hWnd) return;
    HWND h = dx->PrepareCtrl(id);
    control.SubclassWindow(h);
}

void DDV_MaxChars(CDataExchange* dx, const std::string& value, int maxChars) {
    if (!dx->m_bSaveAndValidate) {
        // On loading, the limit is given to the edit field itself, so it can stop the user from
        // typing too much; the length is still checked on saving.
        if (dx->m_hWndLastControl && dx->m_bEditLastControl)
            ::SendMessage(dx->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(maxChars), 0);
        return;
    }
    if (static_cast<int>(value.size()) > maxChars) {
        char text[128];
        std::snprintf(text, sizeof text, "%d 文字以内で入力してください。", maxChars);
        Tell(text);
        dx->Fail();
    }
}

// Both limits are allowed values: with 1 and 10, 10 passes and 11 fails. The member already holds
// the rejected value when this throws.
void DDV_MinMaxInt(CDataExchange* dx, int value, int minVal, int maxVal) {
    if (dx->m_bSaveAndValidate && (value < minVal || value > maxVal)) RangeFail(dx, minVal, maxVal);
}

void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minVal, UINT maxVal) {
    if (dx->m_bSaveAndValidate && (value < minVal || value > maxVal)) RangeFail(dx, minVal, maxVal);
}

void DDV_MinMaxLong(CDataExchange* dx, long value, long minVal, long maxVal) {
    if (dx->m_bSaveAndValidate && (value < minVal || value > maxVal)) RangeFail(dx, minVal, maxVal);
}
