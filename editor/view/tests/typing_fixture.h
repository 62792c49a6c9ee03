// The editor on the test desk with one small document in its view: lines
// written as bytes, the cursor put where a case wants it, what was spoken and
// what sounds were played read back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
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
#include "editor/doc/buffer_lines.h"
#include "editor/doc/range_state.h"
#include "editor/view/tav_view.h"
#include "platform/afx/winapp.h"
#include "platform/fakes/recording_speech_engine.h"
#include "platform/sys/sound.h"
#include "platform/testkit/desk.h"

namespace typing_test {

// Sound resources of the editor's beeps: 0 blank, 1 error, 2 word sent up,
// 3 five cells before the line end.
constexpr int kBlankSound = 160;
constexpr int kErrorSound = 158;
constexpr int kWordUpSound = 161;
constexpr int kLineEndSound = 162;

// A line: its text bytes (end mark included), flags and attributes.
struct Line {
    std::string text;
    BYTE flags = 0;
    BYTE attr = 0;
};

inline TenjiLine ToRecord(const Line& l) {
    TenjiLine r{};
    r.flags = l.flags;
    r.attr = l.attr;
    std::memcpy(r.text, l.text.data(), std::min(l.text.size(), kLineTextSize));
    SyncPageEnd(r);
    return r;
}

inline std::string TextOf(const TenjiLine& line) {
    return std::string(reinterpret_cast<const char*>(line.text), ScanLineEnd(line) & 0xFF);
}

struct Format {
    int cells = 32;
    int lines = 22;
    bool pageLines = false;
    bool wordWrap = true;
    bool insert = true;
};

class TypingDesk : public AppFolders {
protected:
    void SetUp() override {
        AppFolders::SetUp();
        namespace fs = std::filesystem;
        for (const char* f : {"tf.dat", "nab.dat", "KAN.dat", "btf.dat", "dosvkey.dat", "neckey.dat", "roomaji.dat",
                              "OrgKMap.Dat", "KANJIYOM.TXT", "6TENYOM.TXT", "6TENFYOM.TXT", "8TENYOM.TXT",
                              "8TENFYOM.TXT", "karvoice.dat"}) {
            const fs::path from = fs::path(TAV_STAGE_DIR) / f;
            if (fs::exists(from)) fs::copy_file(from, fs::path(root_) / "prog" / f);
        }
        std::ofstream(root_ + "/prog/KQYOM.TXT");
        ForgetEarlierStart();
        // The application object outlives every test: its engine factory
        // holds nothing of a fixture, only the place the engine is noted.
        // The outside voices stay away, as a fresh start here finds none.
        auto made = std::make_shared<fakes::CRecordingSpeechEngine*>(nullptr);
        made_ = made;
        auto journal = std::make_shared<fakes::SpeechJournal>();
        theApp.m_Speech.SetEngineFactory([made, journal](int type) -> std::unique_ptr<CSpeechEngine> {
            if (type == kEngineSapi4 || type == kEngineSapi5 || type == kEngineDocTalker) return nullptr;
            auto engine = std::make_unique<fakes::CRecordingSpeechEngine>(journal);
            *made = engine.get();
            return engine;
        });
        desk_ = std::make_unique<plat::testkit::Desk>();
        desk_->Start([] {
            static char name[] = "tav";
            static char* argv[] = {name, nullptr};
            return AfxWinMain(1, argv);
        });
        ASSERT_TRUE(desk_->Running());
        desk_->OnUi([&] {
            auto* frame = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd);
            view_ = frame ? dynamic_cast<CTavView*>(frame->GetTavView()) : nullptr;
            doc_ = view_ ? view_->GetDocument() : nullptr;
            theApp.m_byVoice = 0x42;
            theApp.m_Speech.SelectEngine(kEngineReader, theApp.m_byVoice, "", &theApp.m_BrStrLink);
            engine_ = *made_;
        });
        ASSERT_NE(view_, nullptr);
        ASSERT_NE(doc_, nullptr);
        ASSERT_NE(engine_, nullptr);
    }
    void TearDown() override {
        ResetRangeState();
        if (desk_) {
            desk_->OnUi([&] {
                if (doc_) doc_->SetModifiedFlag(FALSE);
                theApp.m_Speech.DeleteEngine();
            });
            desk_->OnUi([] { theApp.m_pMainWnd->PostMessage(WM_CLOSE); });
            desk_->RunUntilIdle();
        }
        desk_.reset();
        AppFolders::TearDown();
    }

    CTenjiBuffer& Buf() { return doc_->m_Buffer; }

    // Puts these lines in the document, the cursor on line `index` (from 0)
    // at `cell`; page and line of the cursor counted from the top.
    void Load(const std::vector<Line>& lines, int index, int cell, Format f = {}) {
        desk_->OnUi([&] {
            CTenjiBuffer& b = Buf();
            b.m_Format.cellsPerLine = static_cast<BYTE>(f.cells);
            b.m_Format.linesPerPage = static_cast<BYTE>(f.lines);
            b.m_Format.pageLine = f.pageLines ? 1 : 0;
            b.m_nWordWrap = f.wordWrap ? 1 : 0;
            b.m_nInsertMode = f.insert ? 1 : 0;
            theApp.m_bWordLap = b.m_nWordWrap;
            theApp.m_bInsertMode = b.m_nInsertMode;
            b.m_Lines.DeleteAll();
            b.m_Lines.SetLineLimit(0);
            b.m_Lines.Top();
            for (const Line& l : lines) {
                TenjiLine r = ToRecord(l);
                b.m_Lines.Append(&r);
            }
            b.m_Lines.Top();
            for (int i = 0; i < index; ++i) b.m_Lines.Next();
            b.ReadCursorLine();
            b.m_nCell = cell;
            int page = 1, line = 1;
            b.GetPageLineOf(b.m_Lines.GetCursor(), &page, &line);
            b.m_nPage = page;
            b.m_nLine = line;
            b.m_pViewTop = b.m_Lines.LineStart()->next;
            view_->m_ptCaretPos.y = index * view_->m_ptCaretSize.y + 2;
            view_->m_bEditBusy = 0;
            view_->m_bKeyDown = 0;
        });
        Clear();
    }

    // Forgets what was spoken and played so far.
    void Clear() {
        desk_->OnUi([&] {
            engine_->m_Texts.clear();
            plat::ClearPlayedSounds();
        });
    }

    std::vector<std::string> Texts() {
        std::vector<std::string> out;
        desk_->OnUi([&] {
            for (LineNode* n = Buf().m_Lines.LineStart()->next; n->IsData(); n = n->next)
                out.push_back(TextOf(RecordOf(n)));
        });
        return out;
    }
    std::vector<TenjiLine> Records() {
        std::vector<TenjiLine> out;
        desk_->OnUi([&] {
            for (LineNode* n = Buf().m_Lines.LineStart()->next; n->IsData(); n = n->next)
                out.push_back(RecordOf(n));
        });
        return out;
    }
    // Line index (from 0) of the cursor node.
    int CursorIndex() {
        int found = -1;
        desk_->OnUi([&] {
            int i = 0;
            for (LineNode* n = Buf().m_Lines.LineStart()->next; n->IsData(); n = n->next, ++i)
                if (n == Buf().m_Lines.GetCursor()) found = i;
        });
        return found;
    }
    int Cell() {
        int c = 0;
        desk_->OnUi([&] { c = Buf().m_nCell; });
        return c;
    }
    std::pair<int, int> PageLine() {
        std::pair<int, int> pl;
        desk_->OnUi([&] { pl = {Buf().m_nPage, Buf().m_nLine}; });
        return pl;
    }
    std::vector<std::string> Spoken() {
        std::vector<std::string> out;
        desk_->OnUi([&] { out = engine_->m_Texts; });
        return out;
    }
    // Whether `text` was spoken as a whole: the speech manager hands a text
    // to the engine in pieces at its blanks.
    ::testing::AssertionResult SpokenHas(const std::string& text) {
        std::string all = " ";
        for (const std::string& s : Spoken())
            if (!s.empty()) all += s + " ";
        if (all.find(" " + text + " ") != std::string::npos) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "spoken:" << all;
    }
    std::vector<int> Sounds() {
        std::vector<int> out;
        desk_->OnUi([&] {
            for (const plat::SoundPlay& p : plat::PlayedSounds()) out.push_back(p.resource);
        });
        return out;
    }
    int Run(const std::function<int(CTavView&)>& op) {
        int r = 0;
        desk_->OnUi([&] { r = op(*view_); });
        desk_->RunUntilIdle();
        return r;
    }
    int Type(int code) {
        return Run([code](CTavView& v) { return v.OnNomalInput(code); });
    }

    std::unique_ptr<plat::testkit::Desk> desk_;
    CTavView* view_ = nullptr;
    CTavDoc* doc_ = nullptr;
    fakes::CRecordingSpeechEngine* engine_ = nullptr;
    std::shared_ptr<fakes::CRecordingSpeechEngine*> made_;
};

// Cell bytes from six-dot patterns written as dot numbers: "1" is dot 1,
// "145" dots 1-4-5, "0" the blank.
inline std::string Dots(std::initializer_list<const char*> cells) {
    std::string out;
    for (const char* c : cells) {
        BYTE pattern = 0;
        for (const char* p = c; *p; ++p)
            if (*p >= '1' && *p <= '6') pattern |= static_cast<BYTE>(1 << (*p - '1'));
        out += static_cast<char>(PatternToCell(pattern));
    }
    return out;
}

inline std::string Rep(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

}  // namespace typing_test
