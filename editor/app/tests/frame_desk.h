// The editor started under the desk with a recording speech engine in place
// of the silent one, for tests of what the main frame says and does with
// keys, modes and menus.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "editor/app/main_frame.h"
#include "editor/app/tav_app.h"
#include "editor/app/tests/app_fixture.h"
#include "editor/app/tests/fresh_start.h"
#include "platform/afx/winapp.h"
#include "platform/fakes/recording_speech_engine.h"
#include "platform/sys/sound.h"
#include "platform/testkit/desk.h"

class FrameDesk : public AppFolders {
protected:
    void SetUp() override {
        AppFolders::SetUp();
        namespace fs = std::filesystem;
        static const char* const kStartFiles[] = {"tf.dat",       "nab.dat",     "KAN.dat",     "btf.dat",
                                                  "dosvkey.dat",  "neckey.dat",  "roomaji.dat", "OrgKMap.Dat",
                                                  "KANJIYOM.TXT", "6TENYOM.TXT", "6TENFYOM.TXT", "8TENYOM.TXT",
                                                  "8TENFYOM.TXT", "karvoice.dat"};
        for (const char* f : kStartFiles) {
            const fs::path from = fs::path(TAV_STAGE_DIR) / f;
            if (fs::exists(from)) fs::copy_file(from, fs::path(root_) / "prog" / f);
        }
        std::ofstream(root_ + "/prog/KQYOM.TXT");
    }
    void TearDown() override {
        desk_.reset();
        EngineSlot() = nullptr;
        SetMenuReadings(nullptr);
        AppFolders::TearDown();
    }
    // Starts the editor (with `settings` as its settings file when given)
    // and puts a recording engine behind the speech manager.
    void StartEditor(const std::string& settings = "") {
        // A settings file names the word dictionary of this test's folder.
        if (!settings.empty())
            std::ofstream(root_ + "/data/qor/tav/tav.ini")
                << "[File Setting]\nUserDic=" << root_ << "/data/qor/tav/kq.dic\n" << settings;
        if (!settings.empty()) {
            CWordDic dic;
            dic.Create(root_ + "/data/qor/tav/kq.dic");
            dic.Close();
        }
        ForgetEarlierStart();
        desk_ = std::make_unique<plat::testkit::Desk>();
        desk_->Start([] {
            static char name[] = "tav";
            static char* argv[] = {name, nullptr};
            return AfxWinMain(1, argv);
        });
        ASSERT_TRUE(desk_->Running());
        if (auto box = desk_->MessageBoxShown()) FAIL() << "box: " << box->text;
        desk_->OnUi([this] {
            // The application outlives the test: its factory must not keep
            // this fixture, only the slot the fixture clears at its end.
            EngineSlot() = &engine_;
            theApp.m_Speech.SetEngineFactory([](int) {
                auto engine = std::make_unique<fakes::CRecordingSpeechEngine>();
                if (EngineSlot()) *EngineSlot() = engine.get();
                return engine;
            });
            theApp.m_Speech.SelectEngine(kEnginePcTalker, kLevelVoiceOn, "", &theApp.m_BrStrLink);
            theApp.m_bAppActive = 1;
        });
        ASSERT_NE(engine_, nullptr);
        Heard();
        ErrorBeeps();
    }
    CMainFrame* Frame() { return dynamic_cast<CMainFrame*>(theApp.m_pMainWnd); }
    // The utterances since the last call.
    std::vector<std::string> Heard() {
        std::vector<std::string> said;
        desk_->OnUi([&] {
            said = engine_->m_Utterances;
            engine_->m_Utterances.clear();
            engine_->m_Texts.clear();
        });
        return said;
    }
    // The error beeps (wave resource 158) played since the last call.
    int ErrorBeeps() {
        int n = 0;
        for (const plat::SoundPlay& p : plat::PlayedSounds()) n += p.resource == 158 ? 1 : 0;
        plat::ClearPlayedSounds();
        return n;
    }
    void Ui(const std::function<void()>& work) { desk_->OnUi(work); }
    HWND BarItem(UINT id) {
        HWND h = nullptr;
        Ui([&] { h = ::GetDlgItem(Frame()->m_wndDlgBar.m_hWnd, static_cast<int>(id)); });
        return h;
    }

    static fakes::CRecordingSpeechEngine**& EngineSlot() {
        static fakes::CRecordingSpeechEngine** slot = nullptr;
        return slot;
    }
    std::unique_ptr<plat::testkit::Desk> desk_;
    fakes::CRecordingSpeechEngine* engine_ = nullptr;
};
