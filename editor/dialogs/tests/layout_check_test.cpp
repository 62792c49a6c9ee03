// Every dialog of the editor as a sighted helper sees it: each one is opened as
// the program opens it, drawn, kept as a PNG under the build tree
// (dialog-layouts/), and checked: its title is drawn; each control lies inside
// the dialog; no two controls, and nothing the dialog draws itself, cover each
// other (a group box lies around its radio buttons); each control's text is
// drawn inside the control; and the control with the focus shows it.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include "editor/app/about_dlg.h"
#include "editor/app/input_mode_dlg.h"
#include "editor/dialogs/color_chooser.h"
#include "editor/dialogs/color_select_dlg.h"
#include "editor/dialogs/command_menu_dlg.h"
#include "editor/dialogs/device_setting_dlg.h"
#include "editor/dialogs/doc_file_dialog.h"
#include "editor/dialogs/find_string_dlg.h"
#include "editor/dialogs/font_size_dlg.h"
#include "editor/dialogs/indent_dlg.h"
#include "editor/dialogs/key_position_dlg.h"
#include "editor/dialogs/line_input_dlg.h"
#include "editor/dialogs/number_input_dlg.h"
#include "editor/dialogs/page_format_dlg.h"
#include "editor/dialogs/printer_select_dlg.h"
#include "editor/dialogs/process_range_dlg.h"
#include "editor/dialogs/replace_dlg.h"
#include "editor/dialogs/six_dot_test_dlg.h"
#include "editor/dialogs/tests/desk_fixture.h"
#include "editor/dialogs/text_conv_set_dlg.h"
#include "editor/dialogs/toc_method_dlg.h"
#include "editor/dialogs/transfer_dlgs.h"
#include "editor/dialogs/unit_dlgs.h"
#include "editor/dialogs/user_pos_dlg.h"
#include "editor/dialogs/voice_level_dlg.h"
#include "editor/dialogs/word_add_dlg.h"
#include "editor/dialogs/word_call_dlg.h"
#include "editor/doc/text_converter.h"
#include "platform/controls/dialog.h"
#include "platform/gdi/gdi.h"
#include "platform/win/win.h"

namespace {

using namespace dialogs_test;
namespace fs = std::filesystem;
using plat::gdi::DrawOp;

// A rectangle the overlap check works on: either a visible control or something the dialog painted
// itself. Both kinds are kept in the dialog's client coordinates, so they can be compared
// directly. A set groupBox excuses the piece only for what lies wholly inside it.
struct Piece {
    std::string what;  // a control's id and class, or "drawn by the dialog"
    RECT rect{};       // in the dialog's client coordinates
    bool groupBox = false;
};

// Used in failure messages and as Piece::what, so it has to identify a control well enough to find
// it in the dialog: id, class and text together.
std::string Describe(HWND control) {
    std::ostringstream out;
    out << "control " << GetDlgCtrlID(control) << " (" << plat::WindowClass(control) << " \""
        << plat::WindowText(control) << "\")";
    return out.str();
}

std::string Describe(const RECT& r) {
    std::ostringstream out;
    out << "[" << r.left << "," << r.top << "-" << r.right << "," << r.bottom << "]";
    return out.str();
}

// Shared edges count as inside: [0,0-100,20] lies inside itself, and a control may end exactly at
// the dialog's edge. One pixel further, right = 101, fails.
bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Also true for a rectangle whose edges are reversed, not only for zero width or height.
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Group boxes have the same window class as push and radio buttons, so the style must tell them
// apart. The button type is a number in the low bits and not a set of flags, hence the mask and
// the comparison; testing the BS_GROUPBOX bits alone would match other button types.
bool IsGroupBox(HWND h) {
    return plat::WindowClass(h) == WC_BUTTON && (GetWindowLong(h, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

// A control's rectangle in its dialog's client coordinates, as a dialog that
// places its own drawing reads it.
RECT InDialog(HWND dialog, HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    // ScreenToClient converts single points, so the two corners are converted separately and put
    // together again.
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ScreenToClient(dialog, &a);
    ScreenToClient(dialog, &b);
    return RECT{a.x, a.y, b.x, b.y};
}

// Whether the control's own drawing shows that it has the focus: the dotted
// focus rectangle, the highlighted selection of a list or combo box, or the
// caret in it, clear of its border.
bool ShowsFocus(HWND dialog, HWND focus, const std::vector<Piece>& drawnByDialog) {
    // A visible caret owned by the focused control settles the answer here, either way: if it
    // touches the border the result is false, and no highlight or dotted rectangle is looked for
    // afterwards.
    const plat::CaretState caret = plat::GetCaretState();
    if (caret.visible && caret.owner == focus) {
        RECT inner{};
        GetClientRect(focus, &inner);
        // Shrinks the client area by one pixel on each side for the border. A client area of 100
        // by 20 leaves [1,1-99,19], so a caret drawn at x = 0 does not count as visible.
        InflateRect(&inner, -1, -1);
        const RECT box{caret.pos.x, caret.pos.y, caret.pos.x + caret.width, caret.pos.y + caret.height};
        return Inside(box, inner);
    }
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    for (const DrawOp& op : plat::gdi::Drawn(focus)) {
        if (op.kind == DrawOp::Kind::Rectangle && op.penStyle == PS_DOT) return true;
        if (op.kind == DrawOp::Kind::Fill && op.color == highlight && !Empty(op.rect)) return true;
    }
    // A field the dialog draws itself in place of its control: the caret in
    // the dialog, over that field, or the field's selection drawn highlighted.
    RECT control = InDialog(dialog, focus);
    // A control at most one pixel high has no room to draw a focus mark, so the dialog's own
    // drawing is searched instead. The caret must start within two pixels of the control's top:
    // for a top of 40, y from 38 to 42 is accepted. Its x position plays no part.
    if (control.bottom - control.top <= 1) {
        if (caret.visible && caret.owner == dialog && caret.pos.y >= control.top - 2 &&
            caret.pos.y <= control.top + 2)
            return true;
        for (const DrawOp& op : plat::gdi::Drawn(dialog)) {
            // Two colours pass as a selection: the system highlight and the fixed RGB(0, 0, 128).
            // The fill may start at most one pixel above the control's top, which keeps out marks
            // that belong to fields higher up in the dialog.
            if (op.kind == DrawOp::Kind::Fill && (op.color == highlight || op.color == RGB(0, 0, 128)) &&
                op.rect.top >= control.top - 1)
                return true;
            if (op.kind == DrawOp::Kind::Rectangle && op.penStyle == PS_DOT && op.rect.top >= control.top - 1)
                return true;
        }
    }
    (void)drawnByDialog;
    return false;
}

// The window the dialogs are opened from: away from the screen's corner, as
// the editor's frame is, so that screen and dialog coordinates differ.
CWnd*& Parent() {
    // Returned by reference so that the fixture can set and clear it. The lambdas in Cases() call
    // Parent() when a dialog is made, not when the table is built; a pointer stored in the table
    // would be the null from before any SetUp.
    static CWnd* parent = nullptr;
    return parent;
}

// The lists that show names from outside the program: the voices a speech
// service offers, the drives' folders.
bool OutsideNames(const std::string& dialog, int id) {
    // The strings must match the names in Cases(). The rfind at position 0 is a "starts with"
    // test, so it takes in file_open, file_save_as and file_word_file. A case renamed there but
    // not here would have its outside names measured against the field.
    return (dialog == "voice_settings" && id == 1092) || (dialog.rfind("file_", 0) == 0 && id == 1130);
}

// The name serves three purposes: the suffix of the test's name, the PNG's file name, and the key
// for OutsideNames. It must therefore be unique and hold only letters, digits and underscores, as
// GoogleTest demands of parameter names.
struct Case {
    const char* name;
    std::function<CDialog*()> make;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of Case. Without it
// a failing parameter would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The command_menu case hands the dialog a bare pointer into this vector, so the vector is static
// and outlives every dialog. It must not be resized after that. Its six rows match that case's
// m_iItems = 6 and its grid of 3 rows by 2 columns.
std::vector<CommandMenuItem>& MenuItems() {
    static std::vector<CommandMenuItem> items = [] {
        std::vector<CommandMenuItem> v(6);
        static const char* const rows[6][2] = {{"複写(&C)", "c  ﾌｸｼｬ"}, {"移動(&M)", "m  ｲﾄﾞｰ"},
                                               {"削除(&D)", "d  ｻｸｼﾞｮ"}, {"置換(&R)", "r  ﾁｶﾝ"},
                                               {"検索(&F)", "f  ｹﾝｻｸ"},   {"頁付け替え(&P)", "p  ﾍﾟｰｼﾞ ﾂｹｶｴ"}};
        for (int i = 0; i < 6; ++i) SetCommandMenuItem(v[i], i, rows[i][0], rows[i][1]);
        return v;
    }();
    return items;
}

// The table is built once, but each make call constructs a new dialog, so tests share no dialog
// state. Dialogs whose look depends on members get them set before opening, and a class with
// several modes has a case for each mode listed, such as find and find_document_name.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"number_input", [] {
             auto* d = new CNumberInputDlg(Parent());
             d->m_iMin = 1;
             d->m_iMax = 12;
             return d;
         }},
        {"user_pos", [] {
             auto* d = new CUserPosDlg(Parent());
             d->m_iMaxPage = 3;
             d->m_iMaxLine = 22;
             d->m_iMaxCell = 32;
             return d;
         }},
        {"line_input", [] { return new CLineInputDlg(Parent()); }},
        {"indent", [] {
             auto* d = new CIndentDlg(Parent());
             d->m_iMaxIndent = 16;
             return d;
         }},
        {"font_size", [] {
             auto* d = new CFontSizeDlg(Parent());
             d->m_lSize = 24;
             return d;
         }},
        {"toc_method", [] { return new CTocMethodDlg(Parent()); }},
        {"process_range", [] { return new CProcessRangeDlg(Parent()); }},
        {"copy_unit", [] {
             auto* d = new CCopyUnitDlg(Parent());
             d->m_strTitle = "複写";
             d->m_strTitleReading = "ﾌｸｼｬ";
             return d;
         }},
        {"delete_unit", [] { return new CDeleteUnitDlg(Parent()); }},
        {"exchange_unit", [] {
             auto* d = new CExchangeUnitDlg(Parent());
             d->m_strTitle = "点字変換";
             d->m_strTitleReading = "ﾃﾝｼﾞ ﾍﾝｶﾝ";
             return d;
         }},
        {"page_format", [] {
             auto* d = new CPageFormatDlg(Parent());
             d->m_iCellsPerLine = 32;
             d->m_iLinesPerPage = 22;
             d->m_bPageNumber = 1;
             return d;
         }},
        {"find", [] {
             auto* d = new CFindStringDlg(Parent());
             d->m_iCellWidth = 16;
             d->m_iCellHeight = 20;
             return d;
         }},
        {"find_document_name", [] {
             auto* d = new CFindStringDlg(Parent());
             d->m_iMode = 1;
             d->m_iCellWidth = 16;
             d->m_iCellHeight = 20;
             return d;
         }},
        {"replace", [] {
             auto* d = new CReplaceDlg(Parent());
             d->m_iCellWidth = 16;
             d->m_iCellHeight = 20;
             return d;
         }},
        {"key_position", [] { return new CKeyPositionDlg(Parent()); }},
        {"six_dot_test", [] { return new CSixDotTestDlg(Parent()); }},
        {"word_add", [] {
             auto* d = new CWordAddDlg(Parent());
             d->m_iCellWidth = 16;
             d->m_iCellHeight = 20;
             return d;
         }},
        {"word_call", [] {
             auto* d = new CWordCallDlg(Parent());
             d->m_iCellWidth = 16;
             d->m_iCellHeight = 20;
             return d;
         }},
        {"sentence_call", [] {
             auto* d = new CWordCallDlg(Parent());
             d->m_iKind = 1;
             d->m_iCellWidth = 16;
             d->m_iCellHeight = 20;
             return d;
         }},
        {"colour", [] {
             auto* d = new CColorSelectDlg(Parent());
             d->m_strTitle = "背景色設定";
             d->m_strTitleReading = "ﾊｲｹｲｼｮｸ";
             d->m_crColor = RGB(0, 0, 128);
             return d;
         }},
        {"kanji_text_conversion", [] { return new CKanjiTextConvSetDlg(Parent()); }},
        {"kana_text_conversion", [] { return new CKanaTextConvSetDlg(Parent()); }},
        {"printer_select", [] { return new CPrinterSelectDlg(Parent()); }},
        {"voice_settings", [] {
             auto* d = new CDeviceSettingDlg(Parent());
             d->m_nKind = 1;
             d->m_strTitle = "音声設定";
             d->m_strTitleVoice = "ｵﾝｾｲ ｾｯﾃｲ";
             return d;
         }},
        {"display_settings", [] {
             auto* d = new CDeviceSettingDlg(Parent());
             d->m_nKind = 2;
             d->m_strTitle = "点字ﾃﾞｨｽﾌﾟﾚｲ設定";
             d->m_strTitleVoice = "ﾃﾝｼﾞ ﾃﾞｨｽﾌﾟﾚｲ ｾｯﾃｲ";
             return d;
         }},
        {"voice_level", [] { return new CVoiceLevelDlg(Parent()); }},
        {"command_menu", [] {
             auto* d = new CCommandMenuDlg(Parent());
             d->m_strCaption = "編集";
             d->m_strTitleReading = "ﾍﾝｼｭｰ";
             d->m_pItems = MenuItems().data();
             d->m_iItems = 6;
             d->m_iRows = 3;
             d->m_iCols = 2;
             return d;
         }},
        {"file_open", [] { return new CDocFileVoicedDlg(Parent()); }},
        {"file_save_as", [] {
             auto* d = new CDocFileVoicedDlg(Parent());
             d->m_nMode = 3;
             d->m_nFileType = 0;
             return d;
         }},
        {"file_word_file", [] {
             auto* d = new CDocFileVoicedDlg(Parent());
             d->m_nMode = 5;
             return d;
         }},
        {"transfer_settings_read", [] { return new CExternalIoDlg(Parent()); }},
        {"transfer_settings_write", [] {
             auto* d = new CExternalIoDlg(Parent());
             d->m_nMode = 1;
             d->m_nNoteTakerMode = 0;
             return d;
         }},
        {"received_documents", [] {
             auto* d = new CReceiveListDlg(Parent());
             // The converter lives only until the lambda returns, so both entries are made here,
             // before the dialog is opened. With two entries the list is checked with rows in it
             // and not empty.
             CTextConverter converter(&theApp.m_BrStr, &theApp.m_Tenji);
             d->m_List.Add(MakeReceiveEntry("\x11\x12", 2, 22, 32, converter));
             d->m_List.Add(MakeReceiveEntry("\x33\x80\x21", 5, 22, 11, converter));
             return d;
         }},
        {"about", [] {
             // Registration comes before the dialog is constructed. This is the one case that
             // passes no parent.
             RegisterAboutDialog();
             return new CAboutDlg();
         }},
    };
    return cases;
}

// Shared by the parameterised test and by two plain TEST_F tests. The plain ones have no
// parameter, so nothing in SetUp or TearDown may call GetParam().
class DialogLayout : public DialogDesk, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        DialogDesk::SetUp();
        // The base SetUp has to come first, since runner_ is used from here on. The move goes
        // through OnUi, as window work does throughout these tests.
        desk().OnUi([this] { runner_->MoveWindow(120, 80, 10, 10); });
        Parent() = runner_;
        folder_ = fs::path(plat::TempFolder()) / "layout-documents";
        // The document path points at a folder of the test's own with one sub-folder in it, so the
        // documents of whoever runs the test stay out of the picture. It has to be set before a
        // dialog is opened.
        fs::create_directories(folder_ / "報告");
        theApp.m_strDocumentPath = folder_.string();
    }
    // Parent() is cleared before the base takes the desk down, so it never points at a window that
    // is gone. The folder is deleted last, after the dialogs are finished with it. The document
    // path is global, so it is emptied for the tests that follow.
    void TearDown() override {
        Parent() = nullptr;
        DialogDesk::TearDown();
        theApp.m_strDocumentPath.clear();
        fs::remove_all(folder_);
    }
    fs::path folder_;
};

// What a dialog shows, checked; the image is kept as `name`.png.
void CheckLayout(Desk& desk, HWND dialog, const std::string& name, bool takesFocus = true) {
    ASSERT_TRUE(IsWindow(dialog)) << name;
    // This first image is replaced below by the one from RenderWindow; the PNG and all pixel
    // checks use the later one.
    plat::gdi::Image image = desk.Screenshot(dialog);
    fs::create_directories(TAV_LAYOUT_DIR);
    desk.OnUi([&] { image = plat::gdi::RenderWindow(dialog); });
    std::string error;
    EXPECT_TRUE(plat::gdi::SavePng(image, std::string(TAV_LAYOUT_DIR) + "/" + name + ".png", &error)) << error;

    // Runs as a single piece of UI work, so the windows cannot change between one check and the
    // next. GetFocus also belongs here, because in Win32 it answers for the calling thread.
    desk.OnUi([&] {
        RECT client{};
        GetClientRect(dialog, &client);
        RECT window{};
        GetWindowRect(dialog, &window);
        // The height of everything outside the client area, all of it taken to lie above. With a
        // window 300 high and a client area of 280 this is 20, and client row 10 is image row 30.
        // The pixel checks below add it to y and nothing to x, so a frame at the sides or bottom
        // would shift them.
        const int caption = (window.bottom - window.top) - client.bottom;

        // The title, drawn in the caption band above the client area.
        char title[256] = {};
        GetWindowText(dialog, title, sizeof title);
        EXPECT_NE(title[0], '\0') << name << ": the dialog has no title";
        int titleInk = 0;
        // The masks keep just the three colour bytes, so that a high byte cannot spoil the
        // comparison with the image's pixels.
        const std::uint32_t ink = GetSysColor(COLOR_CAPTIONTEXT) & 0xFFFFFF;
        const std::uint32_t band = GetSysColor(COLOR_ACTIVECAPTION) & 0xFFFFFF;
        int bandPixels = 0;
        for (int y = 0; y < std::min(caption, image.height); ++y)
            for (int x = 0; x < image.width; ++x) {
                const COLORREF c = image.ColorAt(x, y);
                titleInk += c == ink;
                bandPixels += c == band;
            }
        EXPECT_GT(caption, 0) << name << ": no caption band above the client area";
        EXPECT_GT(titleInk, 20) << name << ": the title \"" << title << "\" is not drawn";
        // More than half the band must have the caption colour, the rest being left for the
        // title's letters and whatever else is drawn there. For a width of 300 and a caption of 20
        // that is over 3000 of 6000 pixels. Clamping at 0 keeps a negative caption from giving a
        // negative limit, which zero pixels would pass.
        EXPECT_GT(bandPixels, image.width * std::max(caption, 0) / 2) << name << ": no caption band";

        std::vector<Piece> pieces;
        std::vector<HWND> controls;
        // Walks the direct children only; controls nested inside a control are not visited.
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            if (!IsWindowVisible(c)) continue;
            controls.push_back(c);
            const RECT r = InDialog(dialog, c);
            EXPECT_TRUE(Inside(r, client)) << name << ": " << Describe(c) << " at " << Describe(r)
                                           << " lies outside the dialog " << Describe(client);
            // An empty control must still lie inside the dialog, but it covers nothing and so
            // takes no part in the overlap check.
            if (!Empty(r)) pieces.push_back(Piece{Describe(c), r, IsGroupBox(c)});
            // The control's own texts lie inside it; a drop-down list's text
            // lies left of its button, where it is not cut.
            RECT own{};
            GetClientRect(c, &own);
            if (plat::WindowClass(c) == WC_COMBOBOX) {
                // Takes off the button's width. The narrowed rectangle serves both the entry check
                // and the drawn-text check below: a field 120 wide leaves 102 for text.
                own.right -= 18;
                // Every entry of the program's own fits there once chosen (the
                // control font is 8 pixels a byte); names from outside (voices,
                // folders) may be cut.
                const int count = OutsideNames(name, GetDlgCtrlID(c)) ? 0
                                                                       : static_cast<int>(SendMessage(c, CB_GETCOUNT, 0, 0));
                for (int i = 0; i < count; ++i) {
                    char entry[512] = {};
                    SendMessage(c, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(entry));
                    // Worked through with 102 pixels left: an entry of 12 bytes needs 12 * 8 + 3 =
                    // 99 and fits, one of 13 bytes needs 107 and is reported. Entries are measured
                    // here because only the chosen one is drawn in the closed field.
                    const int width = static_cast<int>(std::strlen(entry)) * 8;
                    EXPECT_LE(width + 3, own.right) << name << ": the entry \"" << entry << "\" of " << Describe(c)
                                                    << " is wider than the field";
                }
            }
            // A control's recorded operations are in its own client coordinates, so they are
            // compared with own and not with the rectangle in the dialog.
            for (const DrawOp& op : plat::gdi::Drawn(c)) {
                if (op.kind == DrawOp::Kind::Text && !op.text.empty()) {
                    EXPECT_TRUE(Inside(op.rect, own)) << name << ": the text \"" << op.text << "\" of "
                                                      << Describe(c) << " is drawn at " << Describe(op.rect)
                                                      << ", outside the control " << Describe(own);
                }
            }
        }
        // What each control drew is what shows in the dialog: nothing lies
        // over it (a group box lies beneath what it surrounds). The caret is
        // left out, drawn over everything.
        const plat::CaretState caret = plat::GetCaretState();
        for (HWND c : controls) {
            const RECT r = InDialog(dialog, c);
            // A group box is skipped because the controls it surrounds are drawn over it, and its
            // pixels would differ from its own image by design.
            if (Empty(r) || IsGroupBox(c)) continue;
            const plat::gdi::Image own = plat::gdi::WindowImage(c);
            // Stays empty when there is no visible caret. PtInRect is false for every point of an
            // empty rectangle, so then no pixel is left out.
            RECT caretBox{};
            if (caret.visible && caret.owner) {
                // The caret's position is relative to its owner, which may be a control or the
                // dialog itself. Going through screen coordinates brings both into the dialog's.
                POINT at{caret.pos.x, caret.pos.y};
                ClientToScreen(caret.owner, &at);
                ScreenToClient(dialog, &at);
                caretBox = RECT{at.x, at.y, at.x + caret.width, at.y + caret.height};
            }
            int hidden = 0;
            for (int y = r.top; y < r.bottom && y - r.top < own.height; ++y)
                for (int x = r.left; x < r.right && x - r.left < own.width; ++x) {
                    const POINT p{x, y};
                    if (PtInRect(&caretBox, p)) continue;
                    const int iy = y + caption;
                    // Keeps the lookup within the image. Pixels skipped here belong to a control
                    // that reaches outside the client area, which the first loop has already
                    // reported.
                    if (x < 0 || iy < 0 || x >= image.width || iy >= image.height) continue;
                    // Adds 1 for each pixel that differs. The image is indexed from the window's
                    // corner, the control's own picture from the control's corner. A single
                    // differing pixel is enough to fail.
                    hidden += image.At(x, iy) != own.At(x - r.left, y - r.top);
                }
            EXPECT_EQ(hidden, 0) << name << ": " << Describe(c) << " is covered in the dialog's image (" << hidden
                                 << " pixels differ from what it drew)";
        }
        // What the dialog draws itself (braille fields, swatches, lists).
        std::vector<Piece> drawn;
        for (const DrawOp& op : plat::gdi::Drawn(dialog)) {
            // Only fills and texts count as occupying space; lines and outlines are not collected.
            if (op.kind != DrawOp::Kind::Fill && op.kind != DrawOp::Kind::Text) continue;
            // An operation that spans exactly the client area is the background and would overlap
            // every control. Fills in the face colour are left out next for a like reason: they
            // look the same as the empty dialog.
            if (Empty(op.rect) || EqualRect(&op.rect, &client)) continue;
            if (op.kind == DrawOp::Kind::Fill && op.color == GetSysColor(COLOR_BTNFACE)) continue;
            EXPECT_TRUE(Inside(op.rect, client)) << name << ": the dialog draws at " << Describe(op.rect)
                                                 << ", outside its client area " << Describe(client);
            drawn.push_back(Piece{"drawing of the dialog " + (op.text.empty() ? std::string("(fill)") : op.text),
                                  op.rect, false});
        }
        // Rectangles that merely touch do not intersect: [0,0-50,20] and [50,0-100,20] pass, while
        // a left edge of 49 fails. A group box is excused only when the other piece is wholly
        // within it, so a control that crosses its frame is still reported.
        auto covers = [&](const Piece& a, const Piece& b) {
            RECT common{};
            if (!IntersectRect(&common, &a.rect, &b.rect)) return;
            if (a.groupBox && Inside(b.rect, a.rect)) return;
            if (b.groupBox && Inside(a.rect, b.rect)) return;
            ADD_FAILURE() << name << ": " << a.what << " at " << Describe(a.rect) << " and " << b.what << " at "
                          << Describe(b.rect) << " overlap";
        };
        // Starting j at i + 1 takes each pair once and never sets a piece against itself: three
        // pieces give (0,1), (0,2) and (1,2).
        for (std::size_t i = 0; i < pieces.size(); ++i)
            for (std::size_t j = i + 1; j < pieces.size(); ++j) covers(pieces[i], pieces[j]);
        // The dialog's drawings are compared with the controls but not with each other, since text
        // painted on its own fill is expected to overlap it.
        for (const Piece& d : drawn)
            for (const Piece& p : pieces) covers(d, p);

        if (!takesFocus) return;
        HWND focus = GetFocus();
        // IsChild is false for the dialog itself, so focus left on the dialog window fails as
        // well. The assertion also guards the ShowsFocus call below from a null handle.
        ASSERT_TRUE(focus && IsChild(dialog, focus)) << name << ": no control has the focus";
        EXPECT_TRUE(ShowsFocus(dialog, focus, drawn)) << name << ": " << Describe(focus) << " has the focus "
                                                      << "but shows no focus mark";
    });
}

// Open with an argument opens the dialog, and Open without one tells whether it is still there.
// The assertion stops the test before hwnd is used if the dialog closed at once.
TEST_P(DialogLayout, IsDrawnWhereAPersonLooks) {
    const Case& c = GetParam();
    Open(c.make);
    ASSERT_TRUE(Open()) << c.name;
    CheckLayout(desk(), hwnd, c.name);
}

// Uses the case's name in place of an index, so a single dialog can be picked by filter, for
// example EveryDialog/DialogLayout.IsDrawnWhereAPersonLooks/find.
INSTANTIATE_TEST_SUITE_P(EveryDialog, DialogLayout, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The colour chooser behind the colour dialog's その他.
TEST_F(DialogLayout, ColourChooser) {
    Runner* runner = runner_;
    // The chooser is run from the runner's message handler. WM_RUN is posted and not sent, so the
    // test goes on while the chooser waits for the user. The call gives the test no handle, so the
    // chooser is found as the active window.
    runner_->work = [runner] { ChooseOtherColor(runner->m_hWnd, RGB(0, 128, 128), nullptr); };
    runner_->PostMessage(WM_RUN);
    desk().RunUntilIdle();
    HWND chooser = desk().ActiveWindow();
    ASSERT_NE(chooser, runner_->m_hWnd);
    CheckLayout(desk(), chooser, "colour_chooser");
    // Closes the chooser so that the call in work can return before TearDown removes its parent.
    desk().PressKey(VK_ESCAPE);
}

// The input-mode window beside a voiced dialog: shown, not focused.
TEST_F(DialogLayout, InputModeWindow) {
    // Declared outside the lambda because the window is created in one piece of UI work, checked,
    // and then deleted in another.
    CInputModeDlg* bar = nullptr;
    desk().OnUi([&] {
        bar = new CInputModeDlg;
        ASSERT_TRUE(bar->CreateFor(runner_));
    });
    ASSERT_NE(bar, nullptr);
    // The last argument is false because this window never takes the focus; CheckLayout then stops
    // before the focus check.
    CheckLayout(desk(), bar->m_hWnd, "input_mode", false);
    desk().OnUi([&] {
        // The window is destroyed while its C++ object still exists, and only then is the object
        // deleted.
        bar->DestroyWindow();
        delete bar;
    });
}

// Moves the runner as DialogLayout does, but needs neither the document folder nor Parent(), since
// the box is given its owner directly.
class MessageBoxLayout : public DialogDesk {
protected:
    void SetUp() override {
        DialogDesk::SetUp();
        desk().OnUi([this] { runner_->MoveWindow(120, 80, 10, 10); });
    }
};

TEST_F(MessageBoxLayout, IsDrawnWhereAPersonLooks) {
    Runner* runner = runner_;
    runner_->work = [runner] {
        ::MessageBox(runner->m_hWnd, "同じ名前のファイルが存在します。\n上書きしてよろしいですか？", "ファイル上書き",
                     MB_YESNO | MB_ICONQUESTION);
    };
    runner_->PostMessage(WM_RUN);
    desk().RunUntilIdle();
    HWND box = desk().ActiveWindow();
    // Makes sure the active window really is the box; otherwise the runner's own window could be
    // measured in its place.
    ASSERT_TRUE(plat::ctl::IsMessageBox(box));
    CheckLayout(desk(), box, "message_box");
    // The box has Yes and No but no Cancel, so Escape, which closes the colour chooser, would not
    // close it in Win32. Answering it lets MessageBox return before the desk is taken down.
    desk().AnswerMessageBox(IDNO);
}

}  // namespace
