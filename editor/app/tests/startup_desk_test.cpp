// The editor under the desk: start-up with each way it can fail, shutdown,
// new, open and save of documents through the menus, the title mark and
// closing a changed document.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "editor/app/main_frame.h"
#include "editor/app/tav_app.h"
#include "editor/app/tav_doc.h"
#include "editor/app/tests/app_fixture.h"
#include "platform/afx/winapp.h"
#include "platform/gdi/gdi.h"
#include <algorithm>
#include "platform/controls/dialog.h"
#include "platform/sys/named_mutex.h"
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
    StartEditor();
    ASSERT_TRUE(desk_->Running());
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

TEST_F(EditorDesk, BadSettingsValuesFallBackToDefaults) {
    std::ofstream(SettingsPath()) << "[Input Setting]\nInputMode=99\n[Format Setting]\nMaxLine=abc\n";
    StartEditor();
    EXPECT_FALSE(desk_->MessageBoxShown().has_value());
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

// The main frame with an empty document as a person sees it, written into the
// build folder.
TEST_F(EditorDesk, TheFrameShowsItsBarsAndTheDocumentWindow) {
    StartEditor();
    HWND frame = nullptr;
    desk_->OnUi([&] { frame = Frame()->m_hWnd; });
    desk_->RunUntilIdle();
    plat::gdi::Image image;
    std::vector<std::string> texts;
    desk_->OnUi([&] {
        image = plat::gdi::RenderWithPopups(frame);
        texts = plat::gdi::DrawnTexts(frame);
    });
    ASSERT_GT(image.width, 0);
    EXPECT_TRUE(plat::gdi::SavePng(image, std::string(TAV_STAGE_DIR) + "/../tav-frame.png"));
}

TEST_F(EditorDesk, SaveByKeysThroughTheFileMenu) {
    StartEditor();
    desk_->PressKey('F', {VK_MENU});
    desk_->PressKey('S');
    HWND dialog = desk_->ActiveWindow();
    ASSERT_NE(desk_->Control(dialog, 1001), nullptr) << "no file name dialog";
}

}  // namespace
