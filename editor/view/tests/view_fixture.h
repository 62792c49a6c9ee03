// The editor under the test desk with a small document of its own in the
// active view, a recording speech engine in place of the screen reader, and
// helpers to read back the cursor, the cells and what was said.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "editor/app/main_frame.h"
#include "editor/app/tav_app.h"
#include "editor/app/tav_doc.h"
#include "editor/app/tests/app_fixture.h"
#include "editor/app/tests/fresh_start.h"
#include "editor/doc/range_state.h"
#include "editor/doc/tests/braille_glyphs.h"
#include "editor/view/tav_view.h"
#include "platform/afx/winapp.h"
#include "platform/fakes/outside_programs.h"
#include "platform/fakes/recording_speech_engine.h"
#include "platform/sys/sound.h"
#include "platform/testkit/desk.h"

namespace view_test {

namespace fs = std::filesystem;

// One line of a fixture document.
struct Row {
    std::string cells;  // cell codes, end marks included
    BYTE flags = 0;
    int indent = 0;
};

inline Row Text(const char8_t* glyphs, int indent = 0) { return Row{Cells(glyphs), 0, indent}; }
// A paragraph's last line: its cells and the line end.
inline Row Para(const char8_t* glyphs, int indent = 0) { return Row{Cells(glyphs) + "\r", 0, indent}; }
// A page-number line with no number yet.
inline Row PageLine() { return Row{"\r", kKindPageNumber, 0}; }

struct Pos {
    int page = 0;
    int line = 0;
    int cell = 0;
    bool operator==(const Pos& o) const { return page == o.page && line == o.line && cell == o.cell; }
};

inline std::ostream& operator<<(std::ostream& os, const Pos& p) {
    return os << "page " << p.page << " line " << p.line << " cell " << p.cell;
}

class ViewDesk : public AppFolders {
protected:
    void SetUp() override {
        AppFolders::SetUp();
        static const char* const kFiles[] = {"tf.dat",      "nab.dat",      "KAN.dat",      "btf.dat",
                                             "dosvkey.dat", "neckey.dat",   "roomaji.dat",  "OrgKMap.Dat",
                                             "KANJIYOM.TXT", "6TENYOM.TXT", "6TENFYOM.TXT", "8TENYOM.TXT",
                                             "8TENFYOM.TXT", "karvoice.dat", "bzen.dat"};
        for (const char* f : kFiles) {
            const fs::path from = fs::path(TAV_STAGE_DIR) / f;
            if (fs::exists(from)) fs::copy_file(from, fs::path(root_) / "prog" / f);
        }
        std::ofstream(root_ + "/prog/KQYOM.TXT");
        ResetRangeState();
        ForgetEarlierStart();
        desk_ = std::make_unique<plat::testkit::Desk>();
        desk_->Start([] {
            static char name[] = "tav";
            static char* argv[] = {name, nullptr};
            return AfxWinMain(1, argv);
        });
        ASSERT_TRUE(desk_->Running());
        if (auto box = desk_->MessageBoxShown()) FAIL() << "start-up box: " << box->text;
        desk_->OnUi([this] {
            theApp.m_bAppActive = 1;
            // The factory stays in the application object after the test: it
            // captures nothing of the fixture.
            theApp.m_Speech.SetEngineFactory([](int) -> std::unique_ptr<CSpeechEngine> {
                return std::make_unique<fakes::CRecordingSpeechEngine>();
            });
            theApp.m_byVoice = 0x42;
            ASSERT_TRUE(theApp.m_Speech.SelectEngine(kEngineReader, theApp.m_byVoice, "", &theApp.m_BrStrLink));
            engine_ = dynamic_cast<fakes::CRecordingSpeechEngine*>(theApp.m_Speech.GetEngine());
            view_ = dynamic_cast<CTavView*>(Frame()->GetTavView());
        });
        ASSERT_NE(view_, nullptr);
        Sounds();
    }
    void TearDown() override {
        if (desk_ && desk_->Running()) {
            if (display_)
                desk_->OnUi([this] {
                    theApp.m_Pin.Term();
                    display_.reset();
                });
            desk_->OnUi([] {
                if (CMainFrame* f = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd)) {
                    for (CMDIChildWnd* c : f->MDIChildren())
                        if (CDocument* d = c->GetActiveDocument()) d->SetModifiedFlag(FALSE);
                    if (CMDIChildWnd* c = f->MDIGetActive())
                        if (auto* d = dynamic_cast<CTavDoc*>(c->GetActiveDocument())) d->m_Buffer.m_nModified = 0;
                    f->PostMessage(WM_CLOSE);
                }
            });
            desk_->RunUntilIdle();
        }
        desk_.reset();
        ResetRangeState();
        AppFolders::TearDown();
    }

    static CMainFrame* Frame() { return dynamic_cast<CMainFrame*>(theApp.m_pMainWnd); }
    CTenjiBuffer& Buf() { return view_->GetDocument()->m_Buffer; }

    // Replaces the document by `rows` with the page format given and puts
    // the cursor on the first line, as the document top command does.
    void Load(const std::vector<Row>& rows, int cells = 32, int lines = 22, bool pageLines = false) {
        desk_->OnUi([&] {
            CTenjiBuffer& b = Buf();
            b.m_Lines.DeleteAll();
            for (const Row& r : rows) {
                TenjiLine line{};
                line.flags = r.flags;
                SetLineIndent(line, r.indent);
                std::memcpy(line.text, r.cells.data(), std::min(r.cells.size(), kLineTextSize - 1));
                SyncPageEnd(line);
                b.m_Lines.Append(&line);
            }
            b.m_Format.cellsPerLine = static_cast<BYTE>(cells);
            b.m_Format.linesPerPage = static_cast<BYTE>(lines);
            b.m_Format.pageLine = pageLines ? 1 : 0;
            b.m_nFirstCell = 0;
            b.m_Lines.Top();
            b.m_pViewTop = b.m_Lines.GetCursor();
            b.m_nPage = 1;
            b.m_nLine = 1;
            b.m_nCell = 0;
            b.ReadCursorLine();
            view_->OnCurTop();
        });
        desk_->RunUntilIdle();
        Forget();
    }

    Pos Where() {
        Pos p;
        desk_->OnUi([&] { p = Pos{Buf().m_nPage, Buf().m_nLine, Buf().m_nCell}; });
        return p;
    }
    // The cells of the cursor line (up to its end mark, which is kept).
    std::string CursorLine() {
        std::string s;
        desk_->OnUi([&] { s = reinterpret_cast<const char*>(Buf().m_Line.text); });
        return s;
    }
    // Moves the cursor to a position by walking the lines, as a routing
    // step would; tests use it to start a case somewhere.
    void MoveTo(Pos to) {
        desk_->OnUi([&] {
            view_->OnCurTop();
            CTenjiBuffer& b = Buf();
            while (b.m_nPage < to.page || (b.m_nPage == to.page && b.m_nLine < to.line))
                if (!view_->OnCurNext()) break;
            // Down passes page-number lines; Up stops on them.
            while (b.m_nPage > to.page || (b.m_nPage == to.page && b.m_nLine > to.line))
                if (!view_->OnCurBefore()) break;
            b.m_nCell = to.cell;
            view_->m_ptCaretPos.x = view_->CaretXOfCursor();
            view_->MoveCaretPos(view_->m_ptCaretPos.x, view_->m_ptCaretPos.y);
        });
        desk_->RunUntilIdle();
        Forget();
    }
    // Everything handed to the speech engine since the last call, one text
    // per element.
    std::vector<std::string> Said() {
        std::vector<std::string> out;
        desk_->OnUi([&] {
            if (!engine_) return;
            for (const std::string& t : engine_->m_Texts)
                if (!t.empty()) out.push_back(t);
            engine_->m_Texts.clear();
            engine_->m_Utterances.clear();
        });
        return out;
    }
    void Forget() {
        Said();
        Sounds();
    }
    // The wave resources played since the last call: 158 the error beep of a
    // refusal, 162 the line-end warning, 160 the blank-cell tick, 161 the
    // unread-cell notice.
    std::vector<int> Sounds() {
        std::vector<int> out;
        for (const plat::SoundPlay& p : plat::PlayedSounds()) out.push_back(p.resource);
        plat::ClearPlayedSounds();
        return out;
    }
    int ErrorBeeps() {
        const std::vector<int> s = Sounds();
        return static_cast<int>(std::count(s.begin(), s.end(), 158));
    }
    // The reading of one cell as the shipped reading table gives it.
    std::string Reading(BYTE cell) {
        std::string r;
        desk_->OnUi([&] { r = theApp.m_Speech.Reading(cell); });
        return r;
    }
    // Everything said since the last call, each text followed by "|".
    std::string Joined() {
        std::string all;
        for (const std::string& t : Said()) all += t + "|";
        return all;
    }
    // What the engine is handed when `text` is spoken, in the form of Joined:
    // the speech manager splits words and reads numbers its own way.
    std::string SpokenAs(const std::string& text) {
        Said();
        desk_->OnUi([&] { theApp.m_Speech.Speak(text.c_str(), 1); });
        return Joined();
    }
    template <typename F>
    void Ui(F work) {
        desk_->OnUi([&] { work(); });
        desk_->RunUntilIdle();
    }

    // A braille display on the link (the display driver a fake), to read
    // back the lines it receives; the cursor shown as dots 7 and 8.
    void AttachDisplay() {
        Ui([&] {
            display_ = std::make_unique<fakes::FakeTammok>();
            ASSERT_TRUE(display_->Run());
            ASSERT_TRUE(theApp.m_Pin.Init(theApp.m_pMainWnd->m_hWnd, 9, 0, 1, 9600));
            theApp.SetPinInfo(static_cast<BYTE>(theApp.GetPinInfo() | 0x40));
            theApp.m_Pin.SetCursorStyle(0);
            display_->blocks.clear();
        });
    }
    // The lines the display received since the last call.
    std::vector<std::string> DisplayLines() {
        std::vector<std::string> blocks;
        Ui([&] {
            blocks = display_->blocks;
            display_->blocks.clear();
        });
        return blocks;
    }

    std::unique_ptr<plat::testkit::Desk> desk_;
    std::unique_ptr<fakes::FakeTammok> display_;
    CTavView* view_ = nullptr;
    fakes::CRecordingSpeechEngine* engine_ = nullptr;
};

}  // namespace view_test
