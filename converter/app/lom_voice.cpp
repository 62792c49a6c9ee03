/*
 * Turns focus moves, changed selections, opening dialogs and message boxes into spoken sentences.
 * CLomDialog's message hooks call VoiceFocusIfMoved, which has DescribeControl build the sentence
 * and hands it to Say, the one way to the sink. The window voiced last is shared state in gVoiced;
 * clearing it makes the next message describe the focused control again. A sink has to be set
 * before anything is heard, and SpeechDispatcherSink makes one that owns its connection.
 */
#include "converter/app/lom_voice.h"

#include <libspeechd.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/afx/msgbox.h"
#include "platform/controls/controls.h"
#include "platform/core/sjis.h"
#include "platform/win/win.h"

namespace lom {

namespace {

// Built on first use, so it can be called from any initializer.
VoiceSink& Sink() {
    static VoiceSink sink;
    return sink;
}

HWND gVoiced = nullptr;

std::string TextOf(HWND hwnd) {
    char buffer[1024] = {};
    ::GetWindowText(hwnd, buffer, sizeof buffer);
    return buffer;
}

// A caption as it is read: without the access letter's "(&X)" or "&".
std::string Spoken(std::string text) {
    // "変換元データ形式(&I):" loses "(&I)" here and its colon at the end, leaving "変換元データ形式".
    const std::size_t open = text.find("(&");
    if (open != std::string::npos) {
        const std::size_t close = text.find(')', open);
        if (close != std::string::npos) text.erase(open, close - open + 1);
    }
    for (std::size_t at = text.find('&'); at != std::string::npos; at = text.find('&', at))
        text.erase(at, 1);
    while (!text.empty() && (text.back() == ':' || text.back() == ' ')) text.pop_back();
    return text;
}

std::string ClassOf(HWND hwnd) {
    char name[64] = {};
    ::GetClassName(hwnd, name, sizeof name);
    return name;
}

// The static text just before a control in its dialog: the label of a
// field or a list.
std::string LabelBefore(HWND control) {
    for (HWND prev = ::GetWindow(control, GW_HWNDPREV); prev;
         prev = ::GetWindow(prev, GW_HWNDPREV)) {
        // Only group boxes are stepped over. Any other control ends the search with an empty
        // label, so a field doesn't borrow the label of one further up.
        const std::string kind = ClassOf(prev);
        if (kind == WC_STATIC) return Spoken(TextOf(prev));
        if (kind == WC_BUTTON && (::GetWindowLong(prev, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX)
            continue;
        break;
    }
    return {};
}

// Combo boxes and list boxes number the same requests differently, so the caller passes the
// matching pair.
std::string ListItem(HWND list, UINT getSel, UINT getText) {
    const LRESULT sel = ::SendMessage(list, getSel, 0, 0);
    if (sel < 0) return "選択なし";
    char item[512] = {};
    ::SendMessage(list, getText, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(item));
    return item;
}

}  // namespace

void SetVoiceSink(VoiceSink sink) { Sink() = std::move(sink); }

void Say(const std::string& text) {
    // Calling an empty std::function would throw, so a missing sink is tested first.
    if (Sink() && !text.empty()) Sink()(text);
}

std::string DescribeControl(HWND control) {
    if (!control) return {};
    const std::string kind = ClassOf(control);
    const DWORD style = static_cast<DWORD>(::GetWindowLong(control, GWL_STYLE));
    std::string text;
    if (kind == WC_BUTTON) {
        // The button type is a number in the low style bits, not a set of flags; it must be masked
        // before comparing.
        const DWORD type = style & BS_TYPEMASK;
        text = Spoken(TextOf(control));
        if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
            text += " ラジオボタン ";
            text += ::SendMessage(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? "チェック"
                                                                             : "非チェック";
        } else if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX) {
            text += " チェックボックス ";
            text += ::SendMessage(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? "チェック"
                                                                             : "非チェック";
        } else {
            text += " ボタン";
        }
    } else if (kind == WC_COMBOBOX) {
        text = LabelBefore(control) + " " + ListItem(control, CB_GETCURSEL, CB_GETLBTEXT) +
               " コンボボックス";
    } else if (kind == WC_LISTBOX) {
        text = LabelBefore(control) + " " + ListItem(control, LB_GETCURSEL, LB_GETTEXT) + " リスト";
    } else if (kind == WC_EDIT) {
        text = LabelBefore(control) + " " + TextOf(control) + " エディット";
    } else {
        text = Spoken(TextOf(control));
    }
    if (!::IsWindowEnabled(control)) text += " 無効";
    return text;
}

void VoiceFocusIfMoved() {
    HWND focus = ::GetFocus();
    // A null focus is stored too, so a control that regains the focus after that is spoken again.
    if (focus == gVoiced) return;
    gVoiced = focus;
    if (focus) Say(DescribeControl(focus));
}

void ForgetVoicedFocus() { gVoiced = nullptr; }

int LomMessageBox(HWND owner, const std::string& text, const char* caption, UINT type) {
    Say(std::string(caption ? caption : "") + " " + text);
    const int answer = AfxShowMessageBox(owner, text.c_str(), caption, type);
    // The focus usually returns to the control that had it before; forgetting it has that control
    // read again.
    ForgetVoicedFocus();
    return answer;
}

BOOL CLomDialog::PreTranslateMessage(MSG* msg) {
    VoiceFocusIfMoved();
    return CDialog::PreTranslateMessage(msg);
}

BOOL CLomDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == CBN_SELCHANGE || HIWORD(wParam) == LBN_SELCHANGE) {
        HWND list = reinterpret_cast<HWND>(lParam);
        // An accelerator also arrives with 1 in the high word, but with a null lParam, which this
        // test turns away.
        if (list && list == ::GetFocus()) {
            const bool combo = ClassOf(list) == WC_COMBOBOX;
            Say(ListItem(list, combo ? CB_GETCURSEL : LB_GETCURSEL,
                         combo ? CB_GETLBTEXT : LB_GETTEXT));
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CLomDialog::OnInitDialog() {
    const BOOL result = CDialog::OnInitDialog();
    // A dialog that opens is announced by its caption; its first control
    // follows with the next message.
    Say(Spoken(TextOf(m_hWnd)));
    ForgetVoicedFocus();
    return result;
}

VoiceSink SpeechDispatcherSink() {
    struct Connection {
        SPDConnection* spd = nullptr;
        ~Connection() {
            if (spd) spd_close(spd);
        }
    };
    // std::function copies its target, so the copies share one connection, closed when the last of
    // them goes.
    auto connection = std::make_shared<Connection>();
    connection->spd = spd_open("lom", "main", nullptr, SPD_MODE_SINGLE);
    if (!connection->spd) return {};
    spd_set_language(connection->spd, "ja");
    return [connection](const std::string& text) {
        const std::string utf8 = plat::Cp932ToUtf8(text).value_or(text);
        // Stops what is still being spoken, so the newest text is heard at once.
        spd_cancel(connection->spd);
        spd_say(connection->spd, SPD_TEXT, utf8.c_str());
    };
}

}  // namespace lom
