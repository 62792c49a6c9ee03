#include "editor/dialogs/device_setting_dlg.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "editor/app/device_settings.h"
#include "editor/app/tav_app.h"
#include "editor/dialogs/voice_level_dlg.h"
#include "editor/doc/editor_modes.h"
#include "editor/speech/pin_messages.h"
#include "editor/speech/pin_models.h"
#include "editor/speech/speech_engine.h"
#include "platform/afx/winapp.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/dev/serial_line.h"
#include "platform/sys/registry.h"
#include "platform/win/input.h"
#include "platform/win/win.h"

namespace {

constexpr int IDC_VOICE_GROUP = 1090;
constexpr int IDC_VOICE_LABEL = 1091;
constexpr int IDC_VOICE = 1092;
constexpr int IDC_SPEED_LABEL = 1095;
constexpr int IDC_SPEED = 1096;
constexpr int IDC_PIN_GROUP = 1097;
constexpr int IDC_MODEL_LABEL = 1098;
constexpr int IDC_MODEL = 1099;
constexpr int IDC_PORT_GROUP = 1100;
constexpr int IDC_PORT_LABEL = 1051;
constexpr int IDC_PORT = 1052;

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP;

// Twice the dialog units of the layout, so that the texts of the fonts fit.
const DialogTemplate kDeviceSetting = {
    IDD_DEVICE_SETTING,
    "ﾀﾞｲｱﾛｸﾞ",
    RECT{0, 0, 398, 290},
    kDialogStyle,
    {
        {WC_BUTTON, IDC_VOICE_GROUP, "音声", RECT{14, 14, 384, 78}, BS_GROUPBOX},
        {WC_STATIC, IDC_VOICE_LABEL, "種類(&V)：", RECT{28, 40, 120, 56}, 0},
        {WC_COMBOBOX, IDC_VOICE, "", RECT{124, 36, 370, 300}, kList},
        {WC_BUTTON, IDC_PIN_GROUP, "点字ディスプレイ", RECT{14, 86, 384, 242}, BS_GROUPBOX},
        {WC_STATIC, IDC_MODEL_LABEL, "機種(&P)：", RECT{28, 110, 120, 126}, 0},
        {WC_COMBOBOX, IDC_MODEL, "", RECT{124, 106, 370, 400}, kList},
        {WC_BUTTON, IDC_PORT_GROUP, "シリアルポート設定", RECT{26, 148, 362, 234}, BS_GROUPBOX},
        {WC_STATIC, IDC_PORT_LABEL, "出力先(&O):", RECT{40, 170, 150, 186}, 0},
        {WC_COMBOBOX, IDC_PORT, "", RECT{154, 166, 350, 300}, kList},
        {WC_STATIC, IDC_SPEED_LABEL, "通信速度(&S):", RECT{40, 202, 150, 218}, 0},
        {WC_COMBOBOX, IDC_SPEED, "", RECT{154, 198, 350, 330}, kList},
        {WC_BUTTON, IDOK, "OK", RECT{84, 250, 184, 278}, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, IDCANCEL, "ｷｬﾝｾﾙ", RECT{210, 250, 310, 278}, BS_PUSHBUTTON | WS_TABSTOP},
    },
};

const char* const kSpeeds[10] = {"9600", "14400", "19200", "38400", "56000",
                                 "57600", "115200", "230400", "460800", "921600"};

const char* const kModelReadings[CDeviceSettingDlg::kModelEntries] = {
    "ｼﾖｰｼﾅｲ", "ﾌﾞﾚｲﾙ ﾉｰﾄ 40A", "ﾅﾋﾞｹﾞｰﾀｰ", "ﾌﾞﾚｲﾙﾉｰﾄ 20A", "ﾊﾟﾜｰﾌﾞﾚｲﾙ 40", "TDC-32C", "ﾌﾞﾚｲﾙ ﾉｰﾄ 46C/D",
    "ﾌﾞﾚｲﾙﾗｲﾄ", "ｱﾙﾊﾞ 20", "ｱﾙﾊﾞ 40", "ｱﾙﾊﾞ 80", "ﾅﾋﾞｹﾞｰﾀｰ 80", "BM16", "ﾌﾞﾚｲﾙﾗｲﾄ 40",
    "ﾌﾞﾚｲﾙ ﾉｰﾄ 46 / ﾌﾚｲﾙﾃﾝﾀﾞｰ", "ｾｲｶ V4", "BM24", "ﾊﾟｯｸﾒｲﾄ ﾎﾟｰﾀﾌﾞﾙ 20", "ﾊﾟｯｸﾒｲﾄ ﾎﾟｰﾀﾌﾞﾙ 40", "ﾌﾞﾚｲﾙｾﾝｽ",
    "BM32", "Focus40Blue", "ﾌﾞﾚｲﾙｾﾝｽ ｵﾝﾊﾝﾄﾞ", "ｾｲｶ 80", "ｾｲｶ ﾐﾆ", "ﾌﾞﾚｲﾙﾒﾓ40", "Focus80Blue",
    "ｾｲｶ ﾐﾆ24", "ｾｲｶ Ver6 ﾌﾟﾛ", "ｽﾏｰﾄﾋﾞｰﾄﾙ", "Focus18Blue", "EMOTION", "ﾌﾞﾚｲﾙｾﾝｽ ｼｯｸｽ ﾎﾟﾗﾘｽ ﾐﾆ",
};

// Model entries whose display is reached over USB.
bool IsUsbEntry(int entry) {
    switch (entry) {
    case 19: case 21: case 22: case 24: case 26: case 27: case 28: case 30: case 32: return true;
    default: return false;
    }
}

bool Held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }
bool Voice() { return theApp.IsDialogDoVoice(0) != 0; }

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    for (std::size_t i = 0; prefix[i]; ++i) {
        if (i >= text.size() ||
            std::toupper(static_cast<unsigned char>(text[i])) != std::toupper(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

// The registry's serial port text as the port list shows it: "COMn" in
// capitals, an empty text for a COM name with anything but digits after it,
// nothing for any other device.
bool PortEntry(std::string data, std::string& entry) {
    if (!data.empty() && (data[0] == '"' || data[0] == '\'')) data.erase(0, 1);
    if (!StartsWithNoCase(data, "COM")) return false;
    for (std::size_t i = 3; i < data.size(); ++i) {
        if (data[i] < '0' || data[i] > '9') {
            entry.clear();
            return true;
        }
    }
    entry = "COM" + data.substr(3);
    return true;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDeviceSettingDlg, CVoicedDialog)
    ON_CBN_SELCHANGE(IDC_VOICE, OnSelchangeVoiceKind)
    ON_CBN_SELCHANGE(IDC_MODEL, OnSelchangePinModel)
    ON_CBN_SELCHANGE(IDC_PORT, OnSelchangePort)
    ON_CBN_SELCHANGE(IDC_SPEED, OnSelchangePort)
END_MESSAGE_MAP()

CDeviceSettingDlg::CDeviceSettingDlg(CWnd* parent) : CVoicedDialog(IDD_DEVICE_SETTING, parent) {
    AfxRegisterDialogLayout(kDeviceSetting.id, &kDeviceSetting);
}

bool CDeviceSettingDlg::IsPortUsable(int index) {
    if (index < 0) return false;
    return plat::OpenComPort(static_cast<unsigned>(index) + 1) != nullptr;
}

bool CDeviceSettingDlg::IsPortlessModel(int model) { return model == 21 || model == 22; }

int CDeviceSettingDlg::ModelEntry(int model) {
    if (model <= 0 || model == 15 || model == 16 || model == 17 || model == 19) return 0;
    if (model == 18) return 15;
    if (model <= 14) return model;
    const int entry = model - 4;
    return entry < kModelEntries ? entry : 0;
}

int CDeviceSettingDlg::EntryModel(int entry) {
    if (entry == 15) return 18;
    if (entry > 15) return entry + 4;
    return entry < 0 ? 0 : entry;
}

void CDeviceSettingDlg::DoDataExchange(CDataExchange* dx) {
    DDX_CBIndex(dx, IDC_VOICE, m_nVoiceIndex);
    DDX_CBIndex(dx, IDC_MODEL, m_nModelIndex);
    DDX_CBIndex(dx, IDC_PORT, m_nPortIndex);
    DDX_CBIndex(dx, IDC_SPEED, m_nSpeedIndex);
}

int CDeviceSettingDlg::ComboSel(int id) const {
    return static_cast<int>(::SendDlgItemMessage(m_hWnd, id, CB_GETCURSEL, 0, 0));
}

int CDeviceSettingDlg::ComboCount(int id) const {
    const LRESULT n = ::SendDlgItemMessage(m_hWnd, id, CB_GETCOUNT, 0, 0);
    return n < 0 ? 0 : static_cast<int>(n);
}

std::string CDeviceSettingDlg::ComboText(int id, int index) const {
    if (index < 0) return std::string();
    const LRESULT length = ::SendDlgItemMessage(m_hWnd, id, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) return std::string();
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    ::SendDlgItemMessage(m_hWnd, id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

bool CDeviceSettingDlg::IsCombo(HWND control) const {
    if (!control) return false;
    for (int id : {IDC_VOICE, IDC_MODEL, IDC_PORT, IDC_SPEED}) {
        if (::GetDlgItem(m_hWnd, id) == control) return true;
    }
    return false;
}

void CDeviceSettingDlg::FillVoices() {
    HWND combo = ::GetDlgItem(m_hWnd, IDC_VOICE);
    m_aVoiceType.fill(0);
    int count = 0;
    int remembered = -1;
    auto add = [&](const std::string& text, int type) {
        if (count >= kMaxVoiceEntries) return;
        ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        m_aVoiceType[static_cast<std::size_t>(count)] = type;
        if (text == m_szVoiceName) remembered = count;
        ++count;
    };
    add("使用しない", kEngineNone);
    const int reader = theApp.FindExcuteScreenReader();
    if (reader == kEngineReader) add("95/98/2000Reader", kEngineReader);
    if (reader == kEnginePcTalker) add("PC-Talker/Vdm100w", kEnginePcTalker);
    for (int type : {kEngineSapi4, kEngineSapi5, kEngineDocTalker}) {
        for (const std::string& name : theApp.m_Speech.ListVoices(type, &theApp.m_BrStrLink)) add(name, type);
    }
    int select = -1;
    if (m_nVoiceType >= kEngineSapi4 && m_nVoiceType <= kEngineSapi5 && remembered >= 0) {
        select = remembered;
    } else {
        for (int i = 0; i < count; ++i) {
            if (m_aVoiceType[static_cast<std::size_t>(i)] == m_nVoiceType) {
                select = i;
                break;
            }
        }
    }
    m_nVoiceIndex = select < 0 || select >= count ? 0 : select;
}

void CDeviceSettingDlg::FillPorts() {
    HWND combo = ::GetDlgItem(m_hWnd, IDC_PORT);
    const char* const key = "HARDWARE\\DEVICEMAP\\SERIALCOMM";
    int read = 0;
    for (const std::string& name : plat::RegEnumValues(plat::RegRoot::LocalMachine, key)) {
        if (read++ >= 257) break;
        std::optional<std::string> data = plat::RegGetString(plat::RegRoot::LocalMachine, key, name);
        if (!data) break;
        if (data->size() > 259) data->resize(259);
        std::string entry;
        if (PortEntry(*data, entry)) ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    }
    if (ComboCount(IDC_PORT) == 0) {
        int driverPort = -1;
        if (HWND driver = theApp.IsPinDriverRunning()) {
            const LRESULT answer = ::SendMessage(driver, WM_PIN_QUERY, 1, 0);
            if (answer != 0) {
                const int high = static_cast<int>((static_cast<DWORD>(answer) >> 16) & 0xFFFF);
                driverPort = high == 0 ? 0 : high - 1;
            }
        }
        for (int index = 0; index < 4; ++index) {
            if (index != driverPort && !IsPortUsable(index)) continue;
            char text[16];
            std::snprintf(text, sizeof text, "COM%d", index + 1);
            ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        }
    }
    m_nPortIndex = -1;
    if (ComboCount(IDC_PORT) > 0 || m_nPort == kDevicePortUsb) {
        if (m_nPort == kDevicePortUsb) {
            m_nPortIndex = static_cast<int>(::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("USB")));
        } else {
            char text[16];
            std::snprintf(text, sizeof text, "COM%d", m_nPort + 1);
            const LRESULT found = ::SendMessage(combo, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
            m_nPortIndex = found == CB_ERR ? 0 : static_cast<int>(found);
        }
    } else {
        m_nPinModel = 0;
    }
}

void CDeviceSettingDlg::SetUpDialog() {
    SetWindowText(m_strTitle.c_str());
    if (m_nKind == 1) m_Controls = {{IDC_VOICE, 'V', ""}};
    else if (m_nKind == 2) m_Controls = {{IDC_MODEL, 'P', ""}, {IDC_PORT, 'O', ""}, {IDC_SPEED, 'S', ""}};
    for (int id : {IDC_VOICE, IDC_MODEL, IDC_PORT, IDC_SPEED}) DialogServices().SwitchImeOff(::GetDlgItem(m_hWnd, id));
    FillVoices();
    FillPorts();
    HWND model = ::GetDlgItem(m_hWnd, IDC_MODEL);
    for (int entry = 0; entry < kModelEntries; ++entry) {
        const PinModel* info = entry == 0 ? nullptr : FindPinModel(EntryModel(entry));
        const char* name = entry == 0 ? "使用しない" : info && info->name ? info->name : kModelReadings[entry];
        ::SendMessage(model, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    for (const char* speed : kSpeeds) ::SendDlgItemMessage(m_hWnd, IDC_SPEED, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(speed));
    m_nModelIndex = ModelEntry(m_nPinModel);
    if (m_nSpeedIndex < -1 || m_nSpeedIndex > 9) m_nSpeedIndex = 0;
    UpdateData(FALSE);
    EnablePortControls(m_nModelIndex != 0 && !IsPortlessModel(m_nPinModel));
    DialogServices().SuppressReader(1);
    ArrangeLayout();
    UpdateData(FALSE);
    DialogServices().Stop();
    m_nSpeakState = 1;
}

CWnd* CDeviceSettingDlg::FirstFocus() { return GetDlgItem(m_nKind == 2 ? IDC_MODEL : IDC_VOICE); }

void CDeviceSettingDlg::EnablePortControls(BOOL on) {
    for (int id : {IDC_PORT_GROUP, IDC_PORT_LABEL, IDC_PORT, IDC_SPEED_LABEL, IDC_SPEED})
        ::EnableWindow(::GetDlgItem(m_hWnd, id), on);
    HWND port = ::GetDlgItem(m_hWnd, IDC_PORT);
    const LRESULT usb = ::SendMessage(port, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("USB"));
    if (IsUsbEntry(ComboSel(IDC_MODEL))) {
        ::EnableWindow(::GetDlgItem(m_hWnd, IDC_SPEED_LABEL), FALSE);
        ::EnableWindow(::GetDlgItem(m_hWnd, IDC_SPEED), FALSE);
        if (usb == CB_ERR) ::SendMessage(port, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("USB"));
    } else if (usb != CB_ERR) {
        if (ComboSel(IDC_PORT) == static_cast<int>(usb)) ::SendMessage(port, CB_SETCURSEL, 0, 0);
        ::SendMessage(port, CB_DELETESTRING, static_cast<WPARAM>(usb), 0);
    }
}

void CDeviceSettingDlg::ArrangeLayout() {
    auto rectOf = [this](int id) {
        RECT r{};
        HWND h = ::GetDlgItem(m_hWnd, id);
        ::GetWindowRect(h, &r);
        POINT a{r.left, r.top}, b{r.right, r.bottom};
        ::ScreenToClient(m_hWnd, &a);
        ::ScreenToClient(m_hWnd, &b);
        return RECT{a.x, a.y, b.x, b.y};
    };
    auto moveUp = [&](int id, int by) {
        const RECT r = rectOf(id);
        ::MoveWindow(::GetDlgItem(m_hWnd, id), r.left, r.top - by, r.right - r.left, r.bottom - r.top, TRUE);
    };
    auto shrink = [&](int by) {
        RECT r{};
        ::GetWindowRect(m_hWnd, &r);
        ::MoveWindow(m_hWnd, r.left, r.top, r.right - r.left, r.bottom - r.top - by, TRUE);
    };
    if (m_nKind == 1) {
        const RECT group = rectOf(IDC_PIN_GROUP);
        const int by = group.bottom - group.top;
        for (int id : {IDC_PIN_GROUP, IDC_MODEL_LABEL, IDC_MODEL, IDC_PORT_GROUP, IDC_PORT_LABEL, IDC_PORT,
                       IDC_SPEED_LABEL, IDC_SPEED})
            ::ShowWindow(::GetDlgItem(m_hWnd, id), SW_HIDE);
        moveUp(IDOK, by);
        moveUp(IDCANCEL, by);
        shrink(by);
    } else if (m_nKind == 2) {
        const RECT group = rectOf(IDC_VOICE_GROUP);
        const RECT label = rectOf(IDC_MODEL_LABEL);
        const int by = (group.bottom - group.top) + (label.bottom - label.top);
        for (int id : {IDC_VOICE_GROUP, IDC_VOICE_LABEL, IDC_VOICE}) ::ShowWindow(::GetDlgItem(m_hWnd, id), SW_HIDE);
        for (int id : {IDC_MODEL_LABEL, IDC_PIN_GROUP, IDC_MODEL, IDC_PORT_GROUP, IDC_PORT_LABEL, IDC_PORT,
                       IDC_SPEED_LABEL, IDC_SPEED, IDOK, IDCANCEL})
            moveUp(id, by);
        shrink(by);
    }
}

// ---- voicing ---------------------------------------------------------------------

// The whole text is built by SpeakFocus, which both speaks and shows it.
void CDeviceSettingDlg::SpeakGuide() {}

void CDeviceSettingDlg::SpeakFocus() {
    if (m_nKind == 0) return;
    HWND focus = ::GetFocus();
    const int id = focus ? ::GetDlgCtrlID(focus) : 0;
    const char* label = id == IDC_VOICE   ? " ｼｭﾙｲ  v "
                        : id == IDC_MODEL ? " ｷｼｭ  p "
                        : id == IDC_PORT  ? "ｼｭﾂﾘｮｸｻｷ  o "
                        : id == IDC_SPEED ? "ﾂｰｼﾝ ｿｸﾄﾞ  s "
                                          : "";
    std::string text;
    if (m_nSpeakState == 1) text = m_strTitleVoice + label;
    else if (m_nSpeakState == 2) text = label;
    m_nSpeakState = 0;
    UpdateData(TRUE);
    const std::string title = m_strTitleVoice.empty() ? std::string() : m_strTitleVoice + " ";
    std::string shown;
    const int sel = id ? ComboSel(id) : -1;
    if (id == IDOK) {
        text = shown = "ｵｰｹｰ";
    } else if (id == IDCANCEL) {
        text = shown = "ｷｬﾝｾﾙ";
    } else if (id == IDC_VOICE && sel >= 0) {
        const int type = sel < kMaxVoiceEntries ? m_aVoiceType[static_cast<std::size_t>(sel)] : 0;
        if (type == kEngineNone) text += "ｼﾖｰｼﾅｲ";
        else if (type == kEngineReader) text += "95/98/2000Reader";
        else if (type == kEnginePcTalker) text += "PC-Talker/Vdm100w";
        else text += ComboText(IDC_VOICE, sel);
        shown = title + text;
    } else if (id == IDC_MODEL && sel >= 0 && sel < kModelEntries) {
        text += kModelReadings[sel];
        shown = title + text;
    } else if (id == IDC_PORT && sel >= 0) {
        const std::string entry = Lower(ComboText(IDC_PORT, sel));
        text += entry == "usb" ? std::string("ﾕｰｴｽﾋﾞｰ") : entry;
        shown = title + entry;
    } else if (id == IDC_SPEED && sel >= 0 && sel < 10) {
        text += kSpeeds[sel];
        shown = title + kSpeeds[sel];
    }
    if (text.empty()) return;
    if (Voice()) {
        DialogServices().Stop();
        DialogServices().SpeakMixed(text);
    }
    DialogServices().ShowText(shown, 0, 0, 0);
}

void CDeviceSettingDlg::OnFocusChanged(HWND from, HWND to) {
    if (IsCombo(to) && from != to) m_nSpeakState = 2;
}

void CDeviceSettingDlg::OnSelchangeVoiceKind() {
    UpdateData(TRUE);
    SpeakFocus();
}

void CDeviceSettingDlg::OnSelchangePinModel() {
    UpdateData(TRUE);
    const int entry = ComboSel(IDC_MODEL);
    EnablePortControls(entry != 0 && entry != 17 && entry != 18 && ComboCount(IDC_PORT) > 0);
    SpeakFocus();
}

void CDeviceSettingDlg::OnSelchangePort() { SpeakFocus(); }

// ---- keys --------------------------------------------------------------------------

BOOL CDeviceSettingDlg::PreTranslateMessage(MSG* msg) {
    const UINT message = msg->message;
    const bool keyMessage = message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR;
    if (!keyMessage) return CVoicedDialog::PreTranslateMessage(msg);
    const UINT key = static_cast<UINT>(msg->wParam);
    HWND focus = ::GetFocus();
    const bool inDialog = focus && ::IsChild(m_hWnd, focus);
    const int focusId = inDialog ? ::GetDlgCtrlID(focus) : 0;
    // Enter steps on to the next control until OK or Cancel is reached, so
    // that a choice is not confirmed by the key that ends a braille line.
    if (m_nKind != 1 && key == VK_RETURN && inDialog && focusId != IDOK && focusId != IDCANCEL) {
        if (message == WM_KEYDOWN) keybd_event(VK_TAB, 0, 0, 0);
        else if (message == WM_KEYUP) keybd_event(VK_TAB, 0, KEYEVENTF_KEYUP, 0);
        return TRUE;
    }
    const bool shift = Held(VK_SHIFT), ctrl = Held(VK_CONTROL), alt = Held(VK_MENU);
    // A space on a list steps to the next entry: the space bar of the braille
    // keys (and of the display) has no other use there.
    const bool conversionSpace = shift && ctrl && !alt;
    if (key == VK_SPACE && !conversionSpace && IsCombo(focus) &&
        (shift || alt || ctrl || IsFullKeyMethod(theApp.m_nInputMode) || msg->lParam == 1)) {
        if (message == WM_CHAR) return TRUE;
        const int sel = ComboSel(focusId);
        if (sel < 0) return TRUE;
        const bool last = sel >= ComboCount(focusId) - 1;
        if (message == WM_KEYDOWN) {
            if (last) DialogServices().PlayBeep(beep::kError, beep::kWaitEnd);
            else keybd_event(VK_DOWN, 0, 0, 0);
        } else if (!last) {
            keybd_event(VK_DOWN, 0, KEYEVENTF_KEYUP, 0);
        }
        return TRUE;
    }
    return CVoicedDialog::PreTranslateMessage(msg);
}

// ---- OK ----------------------------------------------------------------------------

void CDeviceSettingDlg::PortError(const char* text, const char* spoken, const char* shown) {
    theApp.SetMessageBoxTextStr(Voice() ? std::string(spoken) : std::string(), shown);
    CWnd* main = AfxGetMainWnd();
    ::MessageBox(main ? main->m_hWnd : m_hWnd, text, "エラー", MB_OK | MB_ICONERROR);
    theApp.ClearMessageBoxText();
    if (!::IsWindow(m_hWnd)) return;
    ::SetActiveWindow(m_hWnd);
    if (CWnd* port = GetDlgItem(IDC_PORT)) {
        GotoDlgCtrl(port);
        m_pFocus = port->m_hWnd;
        m_nSpeakState = 2;
        SpeakFocus();
    }
}

void CDeviceSettingDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    m_szVoiceName.clear();
    const int voice = ComboSel(IDC_VOICE);
    if (voice >= 0 && voice < kMaxVoiceEntries) {
        m_nVoiceType = m_aVoiceType[static_cast<std::size_t>(voice)];
        if (m_nVoiceType >= kEngineSapi4 && m_nVoiceType <= kEngineSapi5) {
            m_szVoiceName = ComboText(IDC_VOICE, voice);
            if (m_szVoiceName.size() > 259) m_szVoiceName.resize(259);
        }
    }
    const int model = ComboSel(IDC_MODEL);
    if (model >= 0) m_nPinModel = EntryModel(model);
    if (m_nPinModel != 0 && !IsPortlessModel(m_nPinModel) && m_nKind != 1) {
        const int port = ComboSel(IDC_PORT);
        if (port < 0) {
            PortError("有効なシリアルポートを設定してください。", "ﾕｰｺｰﾅ ｼﾘｱﾙ ﾎﾟｰﾄｦ ｾｯﾃｲ ｼﾃ ｸﾀﾞｻｲ",
                      "ｴﾗｰ  ﾕｰｺｰﾅ ｼﾘｱﾙ ﾎﾟｰﾄｦ ｾｯﾃｲ ｼﾃ ｸﾀﾞｻｲ");
            return;
        }
        const std::string text = ComboText(IDC_PORT, port);
        if (text.empty() || !StartsWithNoCase(text, "COM")) {
            if (text == "USB") {
                m_nPort = kDevicePortUsb;
                CDialog::OnOK();
                return;
            }
            PortError("シリアルポートの情報取得エラー", "ｼﾘｱﾙ ﾎﾟｰﾄﾉ ｼﾞｮｰﾎｰ ｼｭﾄｸ ｴﾗｰ", "ｴﾗｰ  ｼﾘｱﾙ ﾎﾟｰﾄﾉ ｼﾞｮｰﾎｰ ｼｭﾄｸ ｴﾗｰ");
            return;
        }
        // Only the digits count; a long run of them is no port either.
        const std::string digits = text.substr(3);
        const long number = digits.empty() || digits.size() > 4 ? 0 : std::strtol(digits.c_str(), nullptr, 10);
        if (number < 1 || number > 256) {
            PortError("シリアルポート番号の情報取得エラー", "ｼﾘｱﾙ ﾎﾟｰﾄ ﾊﾞﾝｺﾞｰﾉ ｼﾞｮｰﾎｰ ｼｭﾄｸ ｴﾗｰ",
                      "ｴﾗｰ  ｼﾘｱﾙ ﾎﾟｰﾄ ﾊﾞﾝｺﾞｰﾉ ｼﾞｮｰﾎｰ ｼｭﾄｸ ｴﾗｰ");
            return;
        }
        m_nPort = static_cast<int>(number) - 1;
    }
    CDialog::OnOK();
}

// ---- the commands' runners ------------------------------------------------------

namespace {

void RunVoiceLevelDialog(int mode) {
    CVoiceLevelDlg dlg(nullptr);
    dlg.m_nMode = mode;
    dlg.DoModal();
}

}  // namespace

void RegisterDeviceSettingDialogs() {
    SetDeviceSettingRunners(
        [](DeviceSettingRequest& r) {
            CDeviceSettingDlg dlg(AfxGetMainWnd());
            dlg.m_nKind = r.kind;
            dlg.m_strTitle = r.title;
            dlg.m_strTitleVoice = r.titleVoice;
            dlg.m_nVoiceType = r.voiceType;
            dlg.m_szVoiceName = r.voiceName;
            dlg.m_nPinModel = r.pinModel;
            dlg.m_nPort = r.port;
            dlg.m_nSpeedIndex = r.speedIndex;
            const INT_PTR result = dlg.DoModal();
            if (result != IDOK) return IDCANCEL;
            r.voiceType = dlg.m_nVoiceType;
            r.voiceName = dlg.m_szVoiceName;
            r.pinModel = dlg.m_nPinModel;
            r.port = dlg.m_nPort;
            r.speedIndex = dlg.m_nSpeedIndex < 0 ? 0 : dlg.m_nSpeedIndex;
            return IDOK;
        },
        RunVoiceLevelDialog);
}
