// The converted paste through the real reading and kana-to-braille
// libraries: the clipboard's text becomes braille lines in front of the
// cursor line; and the menu states of both clipboard conversions.
#include <atomic>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "editor/doc/range_state.h"
#include "editor/doc/tenji_buffer.h"
#include "editor/view/tests/command_state.h"
#include "editor/view/tests/view_fixture.h"
#include "editor/view/view_ids.h"
#include "platform/core/sjis.h"
#include "platform/sys/clipboard.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// The libraries' start-up keeps a few small blocks that are lost when the
// module is freed; the leak check here is about the editor.
#define LIBRARY_LEAKS_IGNORED_BEGIN() __lsan_disable()
#define LIBRARY_LEAKS_IGNORED_END() __lsan_enable()
#else
#define LIBRARY_LEAKS_IGNORED_BEGIN()
#define LIBRARY_LEAKS_IGNORED_END()
#endif

namespace view_test {
namespace {

constexpr int kKanjiText = 0;
constexpr int kKanaText = 1;

class PasteDesk : public ViewDesk {
protected:
    void SetUp() override {
        ViewDesk::SetUp();
        // The two libraries with their tables and the reading dictionaries,
        // in the program folder where the bindings look after the shared one.
        const fs::path prog = fs::path(root_) / "prog";
        for (const char* f : {"Fensil.so", "Ravkel.so"})
            fs::copy_file(fs::path(TAV_STAGE_DIR) / f, prog / f, fs::copy_options::overwrite_existing);
        for (const char* f : {"ravkel_u_kwa.dic", "ravkel_u_hir.dic", "ravkel_u_kat.dic", "setubiu.dic", "settouu.dic",
                              "suushiu.dic", "tan1u.dic", "tan2u.dic", "kigou.txt", "userdic.txt", "6tenu.dat", "8tenu.dat"})
            fs::create_symlink(fs::path(TAV_STAGE_DIR) / f, prog / f);
        desk_->OnUi([] {
            plat::ResetClipboard();
            theApp.m_nSysDic = 1;
            // Braille cells typed: the converted lines hold cell codes.
            Frame()->SetInputMethod(0, 1, 0);
            Frame()->SetInputChars(0, 0);
        });
    }

    void PutOnClipboard(const std::u16string& text) {
        desk_->OnUi([&] {
            ASSERT_TRUE(plat::OpenClipboard(nullptr));
            plat::EmptyClipboard();
            plat::HGLOBAL h = plat::GlobalAlloc(plat::GMEM_MOVEABLE | plat::GMEM_ZEROINIT, 2 * text.size() + 2);
            std::memcpy(plat::GlobalLock(h), text.data(), 2 * text.size());
            plat::GlobalUnlock(h);
            plat::SetClipboardData(CF_UNICODETEXT, h);
            plat::CloseClipboard();
        });
    }

    void Paste(int mode) {
        RunAnsweringBoxes([&] {
            theApp.m_nTranceClipPasteMode = mode;
            view_->OnClipPaste();
        });
    }

    // The document's lines, each up to and with its end mark.
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        desk_->OnUi([&] {
            for (LineNode* n = Buf().m_Lines.LineStart()->next; n && n->IsData(); n = n->next)
                out.emplace_back(reinterpret_cast<const char*>(n->record + offsetof(TenjiLine, text)));
        });
        return out;
    }
    bool Modified() {
        bool m = false;
        desk_->OnUi([&] { m = view_->GetDocument()->IsModified() != 0; });
        return m;
    }

    // Runs `work` on the program's thread from a helper thread, so that a
    // box it shows can be seen and closed here; the last box, and the
    // spoken text set for it, are kept.
    template <typename F>
    void RunAnsweringBoxes(F work) {
        box_.reset();
        boxVoice_.clear();
        std::atomic<bool> done{false};
        std::thread runner([&] {
            plat::RunOnThread(desk_->UiThread(), [&] {
                LIBRARY_LEAKS_IGNORED_BEGIN();
                work();
                LIBRARY_LEAKS_IGNORED_END();
            });
            done = true;
        });
        // Until the work is done, however long a loaded machine takes to
        // load the libraries; a box left open would block the join below.
        const std::time_t deadline = std::time(nullptr) + 120;
        while (!done && std::time(nullptr) < deadline) {
            desk_->RunUntilIdle();
            if (auto b = desk_->MessageBoxShown()) {
                box_ = b;
                // The program's thread waits in the box's loop meanwhile.
                boxVoice_ = theApp.m_strMsgVoice;
                desk_->AnswerMessageBox(IDOK);
            } else {
                std::this_thread::yield();
            }
        }
        runner.join();
        desk_->RunUntilIdle();
    }
    std::optional<plat::testkit::Desk::MessageBoxSeen> box_;
    std::string boxVoice_;
};

TEST_F(PasteDesk, KanjiKanaTextIsReadAndInsertedAsBrailleBeforeTheCursorLine) {
    Load({Para(u8"⠿")});
    PutOnClipboard(u"私は学校へ行きます\r\n");
    Paste(kKanjiText);
    EXPECT_FALSE(box_.has_value()) << box_->text;
    // ワタシワ ガッコーエ イキマス as kana braille with its word division:
    // ⠄⠕⠳⠄ ⠐⠡⠂⠪⠒⠋ ⠃⠣⠵⠹, then the paragraph end; the old line follows.
    {
        const std::vector<std::string> want = {Cells(u8"⠄⠕⠳⠄ ⠐⠡⠂⠪⠒⠋ ⠃⠣⠵⠹") + "\r", Cells(u8"⠿") + "\r"};
        EXPECT_EQ(Lines(), want);
    }
    // The cursor stands at the start of the first inserted line, which is now
    // the top row; the document is modified and the cell there is spoken.
    EXPECT_EQ(Where(), (Pos{1, 1, 0}));
    EXPECT_TRUE(Modified());
    desk_->OnUi([&] { EXPECT_EQ(Buf().m_pViewTop, Buf().m_Lines.LineStart()->next); });
    EXPECT_FALSE(Said().empty());
}

TEST_F(PasteDesk, LineEndsOfTheClipboardBecomeLineAndPageEnds) {
    struct Case {
        const char* name;
        std::u16string text;
        std::vector<std::string> inserted;
    };
    // ｱ ⠁, ｲ ⠃, ｳ ⠉ (kana text goes to the kana-to-braille library alone).
    const std::vector<Case> cases = {
        {"no line end: the braille ends without one", u"ｱｲ", {Cells(u8"⠁⠃")}},
        {"an empty line between paragraphs holds only the line end",
         u"ｱ\r\n\r\nｲ\r\n",
         {Cells(u8"⠁") + "\r", "\r", Cells(u8"⠃") + "\r"}},
        {"CR alone and LF alone end lines", u"ｱ\rｲ\nｳ", {Cells(u8"⠁") + "\r", Cells(u8"⠃") + "\r", Cells(u8"⠉")}},
        {"an empty line ended by a form feed holds only the page end",
         u"ｱ\r\n\fｲ",
         {Cells(u8"⠁") + "\r", "\x0C", Cells(u8"⠃")}},
        {"CR FF is a page end, FF CR LF a page end and line end as one mark",
         u"\r\f\f\r\nｱ",
         {"\x0C", "\x0C", Cells(u8"⠁")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load({Para(u8"⠿")});
        PutOnClipboard(c.text);
        Paste(kKanaText);
        EXPECT_FALSE(box_.has_value()) << box_->caption << ": " << box_->text;
        std::vector<std::string> want = c.inserted;
        want.push_back(Cells(u8"⠿") + "\r");
        EXPECT_EQ(Lines(), want);
        EXPECT_EQ(Where(), (Pos{1, 1, 0}));
    }
}

TEST_F(PasteDesk, InsertsInFrontOfALaterCursorLine) {
    Load({Para(u8"⠁"), Para(u8"⠃")});
    MoveTo(Pos{1, 2, 0});
    PutOnClipboard(u"ｳ\r\n");
    Paste(kKanaText);
    {
        const std::vector<std::string> want = {Cells(u8"⠁") + "\r", Cells(u8"⠉") + "\r", Cells(u8"⠃") + "\r"};
        EXPECT_EQ(Lines(), want);
    }
    EXPECT_EQ(Where(), (Pos{1, 2, 0}));
}

TEST_F(PasteDesk, AnEmptyClipboardTextChangesNothing) {
    Load({Para(u8"⠿")});
    PutOnClipboard(u"");
    Paste(kKanaText);
    EXPECT_FALSE(box_.has_value());
    {
        const std::vector<std::string> want = {Cells(u8"⠿") + "\r"};
        EXPECT_EQ(Lines(), want);
    }
    EXPECT_FALSE(Modified());
}

TEST_F(PasteDesk, ALongLineIsConvertedWhole) {
    // 3000 × ｱ with no line end: longer than one piece handed to the
    // libraries, and more than the 64 lines of 32 cells the kana-to-braille
    // library holds at once; every cell must arrive.
    Load({Para(u8"⠿")}, 32);
    PutOnClipboard(std::u16string(3000, u'ｱ'));
    Paste(kKanaText);
    EXPECT_FALSE(box_.has_value());
    std::size_t cells = 0;
    const std::vector<std::string> lines = Lines();
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        for (char c : lines[i]) {
            EXPECT_EQ(static_cast<BYTE>(c), 0x81) << "line " << i;
            ++cells;
        }
    }
    EXPECT_EQ(cells, 3000u);
    const std::string old = Cells(u8"⠿") + "\r";
    EXPECT_EQ(lines.back(), old);
}

TEST_F(PasteDesk, StoredKanjiBrailleKindsAreCorrectedOrConvertDirectly) {
    struct Case {
        const char* name;
        int storedKind;
        int keptKind;
        std::u16string text;
        std::string first;
    };
    const std::vector<Case> cases = {
        // Eight-dot kanji is not offered for the paste: kana braille, stored back.
        {"eight-dot kanji becomes kana braille", 2, 0, u"ｱ", Cells(u8"⠁")},
        {"UJBCC becomes kana braille", 3, 0, u"ｱ", Cells(u8"⠁")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desk_->OnUi([&] {
            BYTE record[kBrailleSettingsSize]{};
            BrailleSettings s{};
            s.nBrailleKind = c.storedKind;
            WriteBrailleSettings(s, record);
            theApp.WriteConvParam(0, 0, record);
        });
        Load({Para(u8"⠿")});
        PutOnClipboard(c.text);
        Paste(kKanjiText);
        EXPECT_EQ(Lines().front(), c.first);
        desk_->OnUi([&] {
            BYTE record[kBrailleSettingsSize]{};
            theApp.ReadConvParam(0, 0, record);
            EXPECT_EQ(ReadBrailleSettings(record).nBrailleKind, c.keptKind);
        });
    }
}

TEST_F(PasteDesk, MissingLibrariesAreReportedAndSpoken) {
    struct Case {
        const char* name;
        const char* removed;
        int mode;
        std::string caption;
        std::string textStart;
    };
    const std::vector<Case> cases = {
        // The reading library is needed even for kana text.
        {"reading library, kana text", "Ravkel.so", kKanaText, "Ravkel.DLLの読み込みエラー", "error"},
        {"kana-to-braille library", "Fensil.so", kKanjiText, "Fensil.DLLの読み込みエラー", "エラーコード:64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path lib = fs::path(root_) / "prog" / c.removed;
        const fs::path aside = lib.string() + ".aside";
        fs::rename(lib, aside);
        Load({Para(u8"⠿")});
        PutOnClipboard(u"ｱ");
        Paste(c.mode);
        fs::rename(aside, lib);
        ASSERT_TRUE(box_.has_value());
        EXPECT_EQ(box_->caption, c.caption);
        EXPECT_EQ(box_->text.rfind(c.textStart, 0), 0u) << box_->text;
        // Said aloud and shown on the display, not only drawn.
        EXPECT_FALSE(boxVoice_.empty());
        {
            const std::vector<std::string> want = {Cells(u8"⠿") + "\r"};
            EXPECT_EQ(Lines(), want);
        }
        EXPECT_FALSE(Modified());
    }
}

TEST_F(PasteDesk, APasteWithoutUnicodeTextOnTheClipboardSaysSo) {
    Load({Para(u8"⠿")});
    Paste(kKanaText);
    ASSERT_TRUE(box_.has_value());
    EXPECT_EQ(box_->text, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞからの変換に失敗しました");
    EXPECT_EQ(boxVoice_, box_->text);
    EXPECT_FALSE(Modified());
}

// The desktop's clipboard holds text that could not be taken in (not valid
// UTF-8, an owner that did not answer, or too long): the paste says so and
// never inserts the text the clipboard held before.
TEST_F(PasteDesk, DesktopTextThatCouldNotBeTakenInIsSaidNeverTheOldText) {
    struct Case {
        plat::DesktopText::State state;
        const char* text;
        const char* spoken;
    } cases[] = {
        {plat::DesktopText::kUnreadable, "クリップボードの文字列を読み取れませんでした。", "ｸﾘｯﾌﾟﾎﾞｰﾄﾞﾉ ﾓｼﾞﾚﾂｦ ﾖﾐﾄﾚﾏｾﾝﾃﾞｼﾀ"},
        {plat::DesktopText::kTooLarge, "クリップボードの文字列が大きすぎます。", "ｸﾘｯﾌﾟﾎﾞｰﾄﾞﾉ ﾓｼﾞﾚﾂｶﾞ ｵｵｷｽｷﾞﾏｽ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Load({Para(u8"⠿")});
        PutOnClipboard(u"ｱ\r\n");  // copied earlier
        plat::DesktopText::State next = c.state;
        desk_->OnUi([&] {
            plat::SetClipboardLink({[&] { return plat::DesktopText{std::exchange(next, plat::DesktopText::kUnchanged), {}}; },
                                    [](const std::u16string&) {}});
            EXPECT_TRUE(UpdateOf(*view_, kIdClipPaste).enabled);  // so that it can say why
        });
        Paste(kKanaText);
        desk_->OnUi([] { plat::SetClipboardLink({}); });
        ASSERT_TRUE(box_.has_value());
        EXPECT_EQ(box_->text, c.text);
        EXPECT_EQ(boxVoice_, c.spoken);
        EXPECT_FALSE(Modified());
        const std::vector<std::string> want = {Cells(u8"⠿") + "\r"};
        EXPECT_EQ(Lines(), want);
    }
}

TEST_F(PasteDesk, ARunningEditRefusesThePasteWithTheErrorBeep) {
    Load({Para(u8"⠿")});
    PutOnClipboard(u"ｱ");
    desk_->OnUi([&] { view_->m_bEditBusy = 1; });
    Forget();
    Paste(kKanaText);
    desk_->OnUi([&] { view_->m_bEditBusy = 0; });
    EXPECT_EQ(Sounds(), std::vector<int>{158});
    {
        const std::vector<std::string> want = {Cells(u8"⠿") + "\r"};
        EXPECT_EQ(Lines(), want);
    }
}

TEST_F(PasteDesk, SourceTextMenuSetsTheModeAndCarriesTheCheckMark) {
    desk_->OnUi([&] {
        view_->OnClipPasteKanaText();
        EXPECT_EQ(theApp.m_nTranceClipPasteMode, 1);
        EXPECT_TRUE(UpdateOf(*view_, kIdClipPasteKanaText).checked);
        EXPECT_FALSE(UpdateOf(*view_, kIdClipPasteKanjiText).checked);
        view_->OnClipPasteKanjiText();
        EXPECT_EQ(theApp.m_nTranceClipPasteMode, 0);
        EXPECT_TRUE(UpdateOf(*view_, kIdClipPasteKanjiText).checked);
        EXPECT_FALSE(UpdateOf(*view_, kIdClipPasteKanaText).checked);
        theApp.m_nTranceClipCopyMode = 1;
        EXPECT_TRUE(UpdateOf(*view_, kIdClipCopyKanaText).checked);
        EXPECT_FALSE(UpdateOf(*view_, kIdClipCopyKanjiText).checked);
    });
}

TEST_F(PasteDesk, ConversionCommandsAreEnabledOnlyWhenTheyCanRun) {
    struct Case {
        const char* name;
        bool available;     // the file conversion program is installed
        bool clipboardText;
        bool rangePending;
        bool onPageLine;
        bool paste, copy, settings;  // enabled: 32930, 32931, the other eight
    };
    const std::vector<Case> cases = {
        {"all conditions met", true, true, false, false, true, true, true},
        {"no conversion program", false, true, false, false, false, false, false},
        {"no text on the clipboard", true, false, false, false, false, true, true},
        {"a range is pending", true, true, true, false, false, false, false},
        {"cursor on a page-number line", true, true, false, true, true, false, true},
    };
    const UINT settingIds[] = {kIdClipPasteKanjiText, kIdClipPasteKanaText, kIdClipPasteKanjiSetting,
                               kIdClipPasteKanaSetting, kIdClipCopyKanjiText, kIdClipCopyKanaText,
                               kIdClipCopyKanjiSetting, kIdClipCopyKanaSetting};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.onPageLine) Load({PageLine(), Para(u8"⠁")}, 32, 22, true);
        else Load({Para(u8"⠁")});
        if (c.clipboardText) PutOnClipboard(u"ｱ");
        else desk_->OnUi([] { plat::ResetClipboard(); });
        desk_->OnUi([&] {
            if (c.onPageLine) {
                Buf().m_Lines.Top();
                Buf().ReadCursorLine();
            }
            theApp.m_nSysDic = c.available ? 1 : 0;
            RangeState().active = c.rangePending ? 1 : 0;
            EXPECT_EQ(UpdateOf(*view_, kIdClipPaste).enabled, c.paste);
            EXPECT_EQ(UpdateOf(*view_, kIdClipCopy).enabled, c.copy);
            for (UINT id : settingIds) EXPECT_EQ(UpdateOf(*view_, id).enabled, c.settings) << id;
            RangeState().active = 0;
        });
    }
}

TEST_F(PasteDesk, ShiftCtrlVPastesThroughTheMenuCommand) {
    Load({Para(u8"⠿")});
    PutOnClipboard(u"ｱ\r\n");
    desk_->OnUi([] {
        theApp.m_nTranceClipPasteMode = kKanaText;
        LIBRARY_LEAKS_IGNORED_BEGIN();
    });
    desk_->PressKey('V', {VK_SHIFT, VK_CONTROL});
    desk_->RunUntilIdle();
    {
        const std::vector<std::string> want = {Cells(u8"⠁") + "\r", Cells(u8"⠿") + "\r"};
        EXPECT_EQ(Lines(), want);
    }
    // Without the conversion program the command is greyed and does nothing.
    desk_->OnUi([] { theApp.m_nSysDic = 0; });
    desk_->PressKey('V', {VK_SHIFT, VK_CONTROL});
    desk_->RunUntilIdle();
    desk_->OnUi([] { LIBRARY_LEAKS_IGNORED_END(); });
    EXPECT_EQ(Lines().size(), 2u);
}

}  // namespace
}  // namespace view_test
