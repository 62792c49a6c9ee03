// The editor under the desk: start-up with each way it can fail, shutdown,
// new, open and save of documents through the menus, the title mark and
// closing a changed document.
#include <gtest/gtest.h>
#include <langinfo.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "editor/app/about_dlg.h"
#include "editor/app/child_frame.h"
#include "editor/app/main_frame.h"
#include "editor/app/message_window.h"
#include "editor/app/tav_app.h"
#include "editor/app/tav_doc.h"
#include "editor/app/tests/app_fixture.h"
#include "editor/app/tests/fresh_start.h"
#include "platform/afx/winapp.h"
#include "platform/gdi/gdi.h"
#include <algorithm>
#include "platform/controls/dialog.h"
#include "platform/fakes/outside_programs.h"
#include "editor/speech/pin_messages.h"
#include "editor/speech/pin_problem.h"
#include "platform/core/files.h"
#include "platform/sys/named_mutex.h"
#include "platform/sys/process.h"
#include "platform/sys/registry.h"
#include "platform/testkit/desk.h"

namespace fs = std::filesystem;
using plat::testkit::Desk;

namespace {

// The staged files a start needs: the braille tables, the key tables and the
// reading tables.
const char* const kStartFiles[] = {"tf.dat",      "nab.dat",      "KAN.dat",     "btf.dat",
                                   "dosvkey.dat", "neckey.dat",   "roomaji.dat", "OrgKMap.Dat",
                                   "KANJIYOM.TXT", "6TENYOM.TXT", "6TENFYOM.TXT", "8TENYOM.TXT",
                                   "8TENFYOM.TXT", "karvoice.dat"};

class EditorDesk : public AppFolders {
protected:
    void SetUp() override {
        AppFolders::SetUp();
        for (const char* f : kStartFiles) {
            const fs::path from = fs::path(TAV_STAGE_DIR) / f;
            if (fs::exists(from)) fs::copy_file(from, fs::path(root_) / "prog" / f);
        }
        // The detailed-reading list has no shipped source; an empty one counts.
        std::ofstream(root_ + "/prog/KQYOM.TXT");
        // The trace log, to see where start-up ended.
        plat::RegSetString(plat::RegRoot::LocalMachine, "SOFTWARE\\ゾルテック（株）\\ドルフェ for Windows\\1.00.000", "iQorDebug", "1");
    }
    void TearDown() override {
        desk_.reset();
        AppFolders::TearDown();
    }
    void StartEditor() {
        ForgetEarlierStart();
        desk_ = std::make_unique<Desk>();
        desk_->Start([] {
            static char name[] = "tav";
            static char* argv[] = {name, nullptr};
            return AfxWinMain(1, argv);
        });
    }
    std::string Log() {
        std::ifstream in(LogPath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string SettingsPath() const { return root_ + "/data/qor/tav/tav.ini"; }
    CMainFrame* Frame() { return dynamic_cast<CMainFrame*>(theApp.m_pMainWnd); }
    CTavDoc* ActiveDoc() {
        CTavDoc* doc = nullptr;
        desk_->OnUi([&] {
            if (CMainFrame* f = Frame())
                if (CMDIChildWnd* child = f->MDIGetActive()) doc = dynamic_cast<CTavDoc*>(child->GetActiveDocument());
        });
        return doc;
    }
    std::string Title(CTavDoc* doc) {
        std::string t;
        desk_->OnUi([&] { t = doc->GetTitle(); });
        return t;
    }
    std::unique_ptr<Desk> desk_;
};

TEST_F(EditorDesk, StartsWithAnEmptyDocumentAndWritesTheSettingsAtTheEnd) {
    std::setlocale(LC_ALL, "C");
    StartEditor();
    ASSERT_TRUE(desk_->Running());
    // The program runs in a UTF-8 locale, Japanese where one is installed.
    EXPECT_STREQ(nl_langinfo(CODESET), "UTF-8");
    const std::string locale = std::setlocale(LC_CTYPE, nullptr);
    EXPECT_TRUE(locale.rfind("ja_JP", 0) == 0 || locale == "C.UTF-8") << locale;
    if (auto box = desk_->MessageBoxShown()) ADD_FAILURE() << "box: " << box->text;
    CTavDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(theApp.m_bStarted, 1);
    EXPECT_NE(Log().find("CTavApp::InitInstance() End"), std::string::npos);
    EXPECT_FALSE(fs::exists(SettingsPath()));
    desk_->OnUi([&] { Frame()->PostMessage(WM_CLOSE); });
    desk_->RunUntilIdle();
    EXPECT_FALSE(desk_->Running());
    EXPECT_EQ(desk_->ExitCode(), 0);
    EXPECT_TRUE(fs::exists(SettingsPath()));  // the end of a started editor writes them
}

// Each missing file ends start-up with its message, and nothing is left:
// no frame, no settings file.
TEST_F(EditorDesk, EachStartFailureShowsItsMessageAndEndsCleanly) {
    struct Case {
        const char* remove;
        const char* text;
        const char* log;
    } cases[] = {
        {"tf.dat", "起動準備に失敗しました。\n起動に必要なファイルが不足しているか、壊れています。",
         "CTavApp::InitInstance() m_BrStr.Init Err"},
        {"KANJIYOM.TXT", "読みデータ(KANJIYOM.TXT)のオープンに失敗しました", nullptr},
        {"8TENYOM.TXT", "読みデータ(8TENYOM.TXT)のオープンに失敗しました", nullptr},
        {"KAN.dat", "起動準備に失敗しました。\n起動に必要なメモリが足りないか、入力に必要なファイルが不足しているか壊れています。",
         "CTavApp::InitInstance() m_Tenji.Init Err"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remove);
        fs::remove(fs::path(root_) / "prog" / c.remove);
        fs::remove(LogPath());
        StartEditor();
        auto box = desk_->MessageBoxShown();
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(box->text, c.text);
        desk_->AnswerMessageBox(IDOK);
        desk_->RunUntilIdle();
        EXPECT_FALSE(desk_->Running());
        EXPECT_NE(desk_->ExitCode(), 0);
        EXPECT_EQ(theApp.m_pMainWnd, nullptr);
        EXPECT_EQ(theApp.m_bStarted, 0);
        EXPECT_FALSE(fs::exists(SettingsPath()));
        if (c.log) {
            EXPECT_NE(Log().find(c.log), std::string::npos);
        }
        desk_.reset();
        fs::copy_file(fs::path(TAV_STAGE_DIR) / c.remove, fs::path(root_) / "prog" / c.remove);
    }
}

TEST_F(EditorDesk, AMissingWordDictionaryOnlyWarns) {
    std::ofstream(SettingsPath()) << "[File Setting]\nUserDic=" << root_ << "/none/kq.dic\n";
    StartEditor();
    auto box = desk_->MessageBoxShown();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, "警告：単語短文ファイルのオープンに失敗しました。\n単語短文ファイルを使用しない設定で起動します。");
    desk_->AnswerMessageBox(IDOK);
    EXPECT_TRUE(desk_->Running());
    EXPECT_EQ(theApp.m_bWordDicOk, 0);
}

TEST_F(EditorDesk, AMissingReadingListOnlyWarns) {
    fs::remove(root_ + "/prog/KQYOM.TXT");
    StartEditor();
    auto box = desk_->MessageBoxShown();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, "警告：詳細読みファイルのオープンに失敗しました。\n文字の詳細読みはできません。");
    desk_->AnswerMessageBox(IDOK);
    EXPECT_TRUE(desk_->Running());
    EXPECT_EQ(theApp.m_nYomiCount, 0);
    EXPECT_EQ(theApp.m_bStarted, 1);
}

// A display named in the settings that cannot be started: the editor runs
// without it and says why once its window is up, in a box that is spoken.
TEST_F(EditorDesk, ADisplayThatCannotStartIsExplainedAndTheEditorGoesOn) {
    const std::string driver = plat::JoinPath(plat::ProgramFolder(), kPinDriverFile);
    struct Case {
        const char* why;  // what the driver program says; null: there is none
        PinProblem problem;
    } cases[] = {{"no-service", PinProblem::kNoService}, {"display-size", PinProblem::kDisplaySize},
                 {nullptr, PinProblem::kNoDriver}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why ? c.why : "no driver");
        std::ofstream(SettingsPath()) << "[PinDisplay Setting]\nPinDisplayID=29\n";
        if (c.why) {
            plat::RegisterFakeProgramWithReason(driver, [why = std::string(c.why)](int, std::string* out) {
                *out = why;
                return false;
            });
        }
        StartEditor();
        ASSERT_TRUE(desk_->Running());
        auto box = desk_->MessageBoxShown();
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(box->text, PinProblemMessage(c.problem).shown);
        std::string spoken;
        desk_->OnUi([&] { spoken = theApp.m_strMsgVoice; });
        EXPECT_EQ(spoken, PinProblemMessage(c.problem).spoken);
        desk_->AnswerMessageBox(IDOK);
        EXPECT_TRUE(desk_->Running());
        EXPECT_EQ(theApp.m_Pin.ConnectedModel(), 0);
        EXPECT_EQ(theApp.m_nPinDisplayID, 29);  // the setting stays for the next start
        plat::UnregisterFakeProgram(driver);
        desk_.reset();
    }
}

TEST_F(EditorDesk, BadSettingsValuesFallBackToDefaults) {
    std::ofstream(SettingsPath()) << "[Input Setting]\nInputMode=99\n[Format Setting]\nMaxLine=abc\n";
    StartEditor();
    if (auto box = desk_->MessageBoxShown()) ADD_FAILURE() << "box: " << box->text;
    EXPECT_TRUE(desk_->Running());
    EXPECT_EQ(theApp.m_nInputMode, 0);
    EXPECT_EQ(theApp.m_nMaxLine, 22);
}

TEST_F(EditorDesk, SaveThroughTheMenuAsksForANameThenWritesTheDocument) {
    StartEditor();
    CTavDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    desk_->OnUi([&] { doc->SetModifiedFlag(TRUE); });
    EXPECT_NE(Title(doc).find(" (更新)"), std::string::npos);
    desk_->OnUi([&] { Frame()->PostMessage(WM_COMMAND, ID_FILE_SAVE); });
    desk_->RunUntilIdle();
    HWND dialog = desk_->ActiveWindow();
    HWND field = desk_->Control(dialog, 1001);
    ASSERT_NE(field, nullptr);
    const std::string path = root_ + "/doc1.kq";
    desk_->OnUi([&] { SetWindowText(field, path.c_str()); });
    desk_->Click(desk_->Control(dialog, IDOK));
    desk_->RunUntilIdle();
    ASSERT_TRUE(fs::exists(path));
    std::ifstream in(path, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GE(data.size(), 258u);
    EXPECT_EQ(static_cast<unsigned char>(data[9]), 0x13);  // the native format's tag
    EXPECT_EQ(Title(doc).find(" (更新)"), std::string::npos);
}

TEST_F(EditorDesk, OpenThroughTheMenuReadsTheNamedDocument) {
    StartEditor();
    CTavDoc* first = ActiveDoc();
    const std::string path = root_ + "/doc2.kq";
    desk_->OnUi([&] {
        first->m_Buffer.SaveFile(path, nullptr, 0);
    });
    ASSERT_TRUE(fs::exists(path));
    desk_->OnUi([&] { Frame()->PostMessage(WM_COMMAND, ID_FILE_OPEN); });
    desk_->RunUntilIdle();
    HWND dialog = desk_->ActiveWindow();
    desk_->OnUi([&] { SetWindowText(desk_->Control(dialog, 1001), path.c_str()); });
    desk_->Click(desk_->Control(dialog, IDOK));
    CTavDoc* opened = ActiveDoc();
    ASSERT_NE(opened, nullptr);
    EXPECT_NE(opened, first);
    EXPECT_EQ(opened->m_Buffer.m_Path, path);
}

TEST_F(EditorDesk, OpeningAMissingFileSaysSo) {
    StartEditor();
    desk_->OnUi([&] { Frame()->PostMessage(WM_COMMAND, ID_FILE_OPEN); });
    desk_->RunUntilIdle();
    HWND dialog = desk_->ActiveWindow();
    const std::string path = root_ + "/none.kq";
    desk_->OnUi([&] { SetWindowText(desk_->Control(dialog, 1001), path.c_str()); });
    desk_->Click(desk_->Control(dialog, IDOK));
    auto box = desk_->MessageBoxShown();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, "ファイル " + path + " は、存在しません。");
    desk_->AnswerMessageBox(IDOK);
    EXPECT_TRUE(desk_->Running());
}

TEST_F(EditorDesk, ClosingAChangedDocumentAsksAndCancelKeepsIt) {
    StartEditor();
    CTavDoc* doc = ActiveDoc();
    desk_->OnUi([&] { doc->SetModifiedFlag(TRUE); });
    desk_->OnUi([&] { Frame()->PostMessage(WM_CLOSE); });
    desk_->RunUntilIdle();
    auto box = desk_->MessageBoxShown();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->caption, "保存");
    EXPECT_NE(box->text.find("は更新されています。\n変更を保存しますか？"), std::string::npos);
    desk_->AnswerMessageBox(IDCANCEL);
    EXPECT_TRUE(desk_->Running());
    EXPECT_EQ(ActiveDoc(), doc);
    EXPECT_NE(Title(doc).find(" (更新)"), std::string::npos);
    // No: the document closes unsaved and the editor ends.
    desk_->OnUi([&] { Frame()->PostMessage(WM_CLOSE); });
    desk_->RunUntilIdle();
    desk_->AnswerMessageBox(IDNO);
    desk_->RunUntilIdle();
    EXPECT_FALSE(desk_->Running());
}

TEST_F(EditorDesk, AFailedSaveAtCloseIsReportedAndKeepsTheDocumentOpen) {
    StartEditor();
    CTavDoc* doc = ActiveDoc();
    const std::string folder = root_ + "/gone";
    fs::create_directories(folder);
    const std::string path = folder + "/doc.kq";
    desk_->OnUi([&] {
        doc->m_Buffer.SaveFile(path, nullptr, 0);
        doc->SetPathName(path.c_str(), FALSE);
        doc->SetModifiedFlag(TRUE);
    });
    fs::remove_all(folder);  // the save has nowhere to go now
    desk_->OnUi([&] { Frame()->PostMessage(WM_CLOSE); });
    desk_->RunUntilIdle();
    desk_->AnswerMessageBox(IDYES);
    auto box = desk_->MessageBoxShown();
    ASSERT_TRUE(box.has_value());
    EXPECT_NE(box->text.find("無効なパス名です"), std::string::npos) << box->text;
    desk_->AnswerMessageBox(IDOK);
    desk_->RunUntilIdle();
    EXPECT_TRUE(desk_->Running());
    EXPECT_EQ(ActiveDoc(), doc);
    EXPECT_NE(Title(doc).find(" (更新)"), std::string::npos);
}

}  // namespace

namespace {

// The main frame with an empty document and the message window as a person
// sees them: each bar paints its own area, the message window is a light
// yellow rounded popup. The image is written into the build folder.
TEST_F(EditorDesk, TheFrameShowsItsBarsAndTheDocumentWindow) {
    StartEditor();
    HWND frame = nullptr;
    struct Area {
        const char* name;
        HWND hwnd;
    };
    std::vector<Area> areas;
    HWND message = nullptr, statusBar = nullptr, pageBar = nullptr;
    desk_->OnUi([&] {
        CMainFrame* f = Frame();
        frame = f->m_hWnd;
        auto* child = dynamic_cast<CChildFrame*>(f->MDIGetActive());
        ASSERT_NE(child, nullptr);
        areas = {{"tool bar", f->m_wndToolBar.m_hWnd},   {"dialog bar", f->m_wndDlgBar.m_hWnd},
                 {"status bar", f->m_wndStatusBar.m_hWnd}, {"function bar", f->m_wndFuncBar.m_hWnd},
                 {"ruler", child->m_wndRuler.m_hWnd},      {"page bar", child->m_wndPageBar.m_hWnd}};
        statusBar = f->m_wndStatusBar.m_hWnd;
        pageBar = child->m_wndPageBar.m_hWnd;
        message = f->m_wndMessage.m_hWnd;
        f->DoMessageWindow("範囲の終わりを指定してください", "ﾊﾝｲﾉ ｵﾜﾘｦ ｼﾃｲｼﾃ ｸﾀﾞｻｲ", 2);
    });
    plat::gdi::Image image = desk_->Screenshot(frame);
    EXPECT_TRUE(plat::gdi::SavePng(image, std::string(TAV_STAGE_DIR) + "/../tav-frame.png"));
    ASSERT_EQ(image.width, 640);
    auto inFrame = [&](HWND h) {
        RECT r;
        ::GetClientRect(h, &r);
        // The image starts at the frame's corner, above its menu bar.
        POINT o{0, 0};
        ClientToScreen(h, &o);
        RECT base;
        GetWindowRect(frame, &base);
        OffsetRect(&r, o.x - base.left, o.y - base.top);
        return r;
    };
    // Every bar has a place, and something other than its face is drawn there.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (const Area& a : areas) {
        RECT r = inFrame(a.hwnd);
        ASSERT_FALSE(IsRectEmpty(&r)) << a.name;
        int drawn = 0;
        for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, image.height); ++y)
            for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, image.width); ++x)
                drawn += image.ColorAt(x, y) != face;
        EXPECT_GT(drawn, 20) << a.name;
    }
    auto has = [](const std::vector<std::string>& texts, const std::string& t) {
        return std::find(texts.begin(), texts.end(), t) != texts.end();
    };
    std::vector<std::string> status = desk_->DrawnTexts(statusBar);
    // Whatever the panes hold now (the view sets page, line and cell) is
    // what they show.
    std::vector<std::string> panes;
    desk_->OnUi([&] {
        CStatusBar& bar = Frame()->m_wndStatusBar;
        for (int i = 1; i < bar.GetCount(); ++i)
            if (!bar.GetPaneText(i).empty()) panes.push_back(bar.GetPaneText(i));
    });
    ASSERT_GE(panes.size(), 4u);
    for (const std::string& p : panes) EXPECT_TRUE(has(status, p)) << p;
    std::vector<std::string> pages = desk_->DrawnTexts(pageBar);
    for (const char* t : {"文書頭", "前頁", "次頁", "文書末"}) EXPECT_TRUE(has(pages, t)) << t;
    std::vector<std::string> prompt = desk_->DrawnTexts(message);
    EXPECT_TRUE(has(prompt, "範囲の終わりを指定してください"));
    EXPECT_TRUE(has(prompt, "中止"));
    // The message window: light yellow inside, black on its straight top
    // edge, and what lies under it at its rounded corner.
    RECT m;
    GetWindowRect(message, &m);
    RECT base;
    GetWindowRect(frame, &base);
    OffsetRect(&m, -base.left, -base.top);
    int midX = (m.left + m.right) / 2;
    EXPECT_EQ(image.ColorAt(midX, m.top), RGB(0, 0, 0));
    EXPECT_EQ(image.ColorAt(m.left + 30, m.bottom - 20), kMessageBackground);
    EXPECT_NE(image.ColorAt(m.left + 1, m.top + 1), kMessageBackground);
    EXPECT_NE(image.ColorAt(m.left + 1, m.top + 1), RGB(0, 0, 0));
}

TEST_F(EditorDesk, SaveByKeysThroughTheFileMenu) {
    StartEditor();
    desk_->PressKey('F', {VK_MENU});
    desk_->PressKey('S');
    HWND dialog = desk_->ActiveWindow();
    ASSERT_NE(desk_->Control(dialog, 1001), nullptr) << "no file name dialog";
}

}  // namespace

namespace {

TEST_F(EditorDesk, MessageWindowDisablesTheOtherDocumentsInModeOne) {
    StartEditor();
    desk_->OnUi([&] {
        Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW);
        Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW);
    });
    std::vector<CMDIChildWnd*> children;
    BOOL first = 0, again = 0, ended = 0;
    std::vector<BOOL> enabledDuring, enabledAfter;
    desk_->OnUi([&] {
        children = Frame()->MDIChildren();
        first = Frame()->DoMessageWindow("範囲の終わりを指定してください", "ﾊﾝｲ", 1);
        again = Frame()->DoMessageWindow("x", "x", 1);
        for (auto* c : children) enabledDuring.push_back(c->IsWindowEnabled());
        ended = Frame()->EndMessageWindow();
        for (auto* c : children) enabledAfter.push_back(c->IsWindowEnabled());
    });
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(again, 0);  // already up: refused, nothing changed
    EXPECT_EQ(std::count(enabledDuring.begin(), enabledDuring.end(), FALSE), 2);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(std::count(enabledAfter.begin(), enabledAfter.end(), FALSE), 0);
    int mode = -1;
    desk_->OnUi([&] { mode = Frame()->GetMessageWindowMode(); });
    EXPECT_EQ(mode, 0);
}

// The message window is dragged by any point of its face, its prompt text
// included; its abort button still takes clicks. A move gives the keyboard
// back to the frame (and so to the document).
TEST_F(EditorDesk, TheMessageWindowIsDraggedByItsFace) {
    StartEditor();
    HWND message = nullptr, text = nullptr, abort = nullptr;
    RECT before{};
    desk_->OnUi([&] {
        Frame()->DoMessageWindow("範囲の終わりを指定してください", "ﾊﾝｲ", 2);
        message = Frame()->m_wndMessage.m_hWnd;
        text = ::GetDlgItem(message, kIdMsgText);
        abort = ::GetDlgItem(message, kIdMsgAbort);
        ::GetWindowRect(message, &before);
        ::SetFocus(message);
    });
    ASSERT_NE(text, nullptr);
    desk_->Drag(text, 40, -25);
    RECT after{};
    HWND focus = nullptr, frame = nullptr;
    desk_->OnUi([&] {
        ::GetWindowRect(message, &after);
        focus = ::GetFocus();
        frame = Frame()->m_hWnd;
    });
    EXPECT_EQ(after.left - before.left, 40);
    EXPECT_EQ(after.top - before.top, -25);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_TRUE(focus == frame || ::IsChild(frame, focus));
    EXPECT_FALSE(::IsChild(message, focus));

    // Dragging on the face itself moves it too; the button is no caption.
    desk_->Drag(message, -40, 25);
    desk_->OnUi([&] { ::GetWindowRect(message, &after); });
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    desk_->Drag(abort, 30, 30);
    desk_->OnUi([&] { ::GetWindowRect(message, &after); });
    EXPECT_EQ(after.left, before.left);
}

}  // namespace

namespace {

// The version, the display's and the spoken texts follow from the number's
// "%03u" digits: the display and the voice use only the first three.
TEST(AboutTexts, DigitsOfTheVersionNumber) {
    struct Case {
        unsigned version;
        const char* shown;
        const char* braille;
        const char* spoken;
    };
    const Case cases[] = {
        {5000, "ドルフェ for Windows Version 5.000", "ﾄﾞﾙﾌｪ for Windows Ver  5.00 ｵｰｹｰ",
         "ﾄﾞﾙﾌｪ ﾌｫｰ ｳｨﾝﾄﾞｳｽﾞ ﾊﾞｰｼﾞｮﾝ 5ﾃﾝ0 0   ｵｰｹｰ"},
        {52817, "ドルフェ for Windows Version 5.281", "ﾄﾞﾙﾌｪ for Windows Ver  5.28 ｵｰｹｰ",
         "ﾄﾞﾙﾌｪ ﾌｫｰ ｳｨﾝﾄﾞｳｽﾞ ﾊﾞｰｼﾞｮﾝ 5ﾃﾝ2 8   ｵｰｹｰ"},
    };
    for (const Case& c : cases) {
        AboutTexts t = MakeAboutTexts(c.version);
        EXPECT_EQ(t.version, c.shown);
        EXPECT_EQ(t.braille, c.braille);
        EXPECT_EQ(t.spoken, c.spoken);
    }
}

// The version command opens the dialog with the version text; Enter closes
// it and the display goes back to the window that had it.
TEST_F(EditorDesk, VersionDialogShowsTheVersionAndGivesTheDisplayBack) {
    StartEditor();
    HWND before = nullptr;
    desk_->OnUi([&] { before = theApp.m_Pin.GetClient(); });
    PostMessage(theApp.m_hMainWnd, WM_COMMAND, ID_APP_ABOUT, 0);
    desk_->RunUntilIdle();
    HWND dialog = desk_->ActiveWindow();
    ASSERT_EQ(plat::WindowText(dialog), "ﾊﾞｰｼﾞｮﾝ情報");
    EXPECT_EQ(desk_->Text(desk_->Control(dialog, kIdcVersion)), "ドルフェ for Windows Version 5.000");
    std::vector<std::string> drawn = desk_->DrawnTexts(dialog);
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "ドルフェ for Windows Version 5.000"), drawn.end());
    EXPECT_EQ(GetDlgCtrlID(desk_->Focus()), IDOK);
    HWND during = nullptr;
    desk_->OnUi([&] { during = theApp.m_Pin.GetClient(); });
    desk_->PressKey(VK_RETURN);
    EXPECT_FALSE(IsWindow(dialog));
    HWND after = nullptr;
    desk_->OnUi([&] { after = theApp.m_Pin.GetClient(); });
    EXPECT_EQ(after, before);
    (void)during;
}

// With KTOS running the start opens the version dialog once and closes it at
// once by the Escape typed before it: nothing stays open, the start goes on.
TEST_F(EditorDesk, WithKtosTheStartOpensTheVersionDialogSilently) {
    fakes::FakeKtos ktos;
    ktos.items = {{30, 2}, {40, 4}};
    StartEditor();
    ASSERT_TRUE(desk_->Running());
    EXPECT_FALSE(desk_->MessageBoxShown().has_value());
    HWND message = nullptr;
    desk_->OnUi([&] { message = Frame()->m_wndMessage.m_hWnd; });
    std::vector<HWND> opened;
    for (const auto& d : desk_->Delivered(WM_INITDIALOG))
        if (d.hwnd != message) opened.push_back(d.hwnd);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_FALSE(IsWindow(opened[0])) << "the version dialog stayed";
    EXPECT_EQ(desk_->ActiveWindow(), theApp.m_hMainWnd);
    int silent = -1;
    desk_->OnUi([&] { silent = theApp.m_bSilentAbout; });
    EXPECT_EQ(silent, 0);
    EXPECT_NE(Log().find("CTavApp::InitInstance() End"), std::string::npos);
}

}  // namespace

