// The converted copy through the real braille-to-kana library: a range of the
// document becomes kana text on the clipboard, paragraph by paragraph.
#include <dlfcn.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <thread>
#include <string>
#include <vector>

#include "editor/doc/tenji_buffer.h"
#include "editor/doc/tenji_range.h"
#include "editor/view/tests/view_fixture.h"
#include "platform/fakes/outside_programs.h"
#include "platform/sys/clipboard.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// The braille-to-kana library's start-up keeps a few small blocks that are
// lost when the module is freed; the leak check of these tests is about the
// editor, so those blocks are left out of it.
#define LIBRARY_LEAKS_IGNORED_BEGIN() __lsan_disable()
#define LIBRARY_LEAKS_IGNORED_END() __lsan_enable()
#else
#define LIBRARY_LEAKS_IGNORED_BEGIN()
#define LIBRARY_LEAKS_IGNORED_END()
#endif

namespace view_test {
namespace {

class ClipCopyDesk : public ViewDesk {
protected:
    void SetUp() override {
        // The library and its tables live in the shared dictionary folder.
        ViewDesk::SetUp();
        const fs::path shared = fs::path(root_) / "data" / "qor" / "sysdic";
        fs::create_directories(shared);
        for (const char* f : {"Durvin.so", "KAN.dat", "nab.dat", "ostrel6.dat", "ostrel8.dat", "ujbcc.dat", "2to1.dic"})
            fs::copy_file(fs::path(TAV_STAGE_DIR) / f, shared / f, fs::copy_options::overwrite_existing);
        Ui([] { plat::ResetClipboard(); });
    }

    LineNode* Node(int index) {
        LineNode* n = Buf().m_Lines.LineStart();
        for (int i = 0; i <= index; ++i) n = n->next;
        return n;
    }
    // Copies from (line `fromLine`, cell `fromCell`) to (line `toLine`, cell
    // `toCell`, included), lines counted from 0 over the document's records.
    std::string Copy(int mode, int fromLine, int fromCell, int toLine, int toCell) {
        std::string got;
        RunAnsweringBoxes([&] {
            theApp.m_nTranceClipCopyMode = mode;
            view_->OnClipCopy();
            EXPECT_EQ(RangeState().operation, 19);
            EXPECT_EQ(RangeState().active, 1);
            TenjiRange range;
            range.startBefore = Node(fromLine - 1);
            range.startCell = fromCell;
            range.endNode = Node(toLine);
            range.endCell = toCell;
            view_->DoClipCopy(range);
            Frame()->EndMessageWindow();
            CTenjiBuffer::ClearRange();
            if (!plat::OpenClipboard(nullptr)) return;
            if (plat::HGLOBAL h = plat::GetClipboardData(CF_TEXT))
                if (const char* bytes = static_cast<const char*>(plat::GlobalLock(h))) got = bytes;
            plat::CloseClipboard();
        });
        return got;
    }
    // Runs `work` on the program's thread from a helper thread, so that a
    // box it shows can be seen and closed here; the last box is kept.
    template <typename F>
    void RunAnsweringBoxes(F work) {
        box_.reset();
        std::atomic<bool> done{false};
        std::thread runner([&] {
            plat::RunOnThread(desk_->UiThread(), [&] {
                LIBRARY_LEAKS_IGNORED_BEGIN();
                work();
                LIBRARY_LEAKS_IGNORED_END();
            });
            done = true;
        });
        // Until the work is done, however slow a loaded machine is: leaving
        // early would leave a box nobody answers and the join would wait for good.
        while (!done) {
            desk_->RunUntilIdle();
            if (auto b = desk_->MessageBoxShown()) {
                box_ = b;
                desk_->AnswerMessageBox(IDOK);
            } else {
                std::this_thread::yield();
            }
        }
        runner.join();
        desk_->RunUntilIdle();
    }
    std::optional<plat::testkit::Desk::MessageBoxSeen> box_;
};

constexpr int kKanjiText = 0;
constexpr int kKanaText = 1;

TEST_F(ClipCopyDesk, KanaTextFollowsTheRangeAndItsLineEnds) {
    struct Case {
        const char* name;
        std::vector<Row> rows;
        int fromLine, fromCell, toLine, toCell;
        std::string want;  // half-width katakana, the stored kana form
    };
    const std::vector<Case> cases = {
        // ⠁⠃⠉ あいう, the range ends on い: no line break follows.
        {"ends inside a line", {Para(u8"⠁⠃⠉")}, 0, 0, 0, 1, "ｱｲ"},
        // Starting inside the line: from い.
        {"starts inside a line", {Para(u8"⠁⠃⠉")}, 0, 1, 0, 2, "ｲｳ"},
        {"ends on the line end", {Para(u8"⠁⠃⠉")}, 0, 0, 0, 3, "ｱｲｳ\n"},
        // ⠼⠁ | ⠃: a number sign on one line and its digits on the next read
        // as one number only when the two lines are one paragraph.
        {"lines without a line end are one paragraph", {Text(u8"⠼⠁"), Para(u8"⠃")}, 0, 0, 1, 1, "12\n"},
        // ⠡⠣ かき, an empty line, ⠩ く.
        {"an empty line gives a bare line feed", {Para(u8"⠡⠣"), Row{"\r"}, Para(u8"⠩")}, 0, 0, 2, 1, "ｶｷ\n\nｸ\n"},
        {"page breaks", {Row{Cells(u8"⠫") + "\x0C"}, Row{"\x0C"}, Para(u8"⠪")}, 0, 0, 2, 1, "ｹ\f\n\f\nｺ\n"},
        {"a page-number line at the start and inside is skipped",
         {PageLine(), Text(u8"⠁"), PageLine(), Para(u8"⠃")}, 0, 0, 3, 1, "ｱｲ\n"},
        {"the document's end closes the last paragraph", {Para(u8"⠁"), Text(u8"⠃⠉")}, 0, 0, 1, 5, "ｱ\nｲｳ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.rows);
        const Pos before = Where();
        EXPECT_EQ(Copy(kKanaText, c.fromLine, c.fromCell, c.toLine, c.toCell), c.want);
        // The copy leaves the cursor where it was.
        EXPECT_EQ(Where(), before);
    }
}

TEST_F(ClipCopyDesk, EmptyLinesGiveBareLineFeedsInKanjiTextToo) {
    Load({Row{"\r"}, Row{"\x0C"}, Row{"\r"}});
    EXPECT_EQ(Copy(kKanjiText, 0, 0, 2, 0), "\n\f\n\n");
    EXPECT_FALSE(box_.has_value());
}

TEST_F(ClipCopyDesk, NothingToCopyIsReportedAndTheClipboardKept) {
    Ui([] {
        ASSERT_TRUE(plat::OpenClipboard(nullptr));
        plat::EmptyClipboard();
        plat::HGLOBAL h = plat::GlobalAlloc(plat::GMEM_MOVEABLE | plat::GMEM_ZEROINIT, 4);
        std::memcpy(plat::GlobalLock(h), "old", 3);
        plat::SetClipboardData(CF_TEXT, h);
        plat::CloseClipboard();
    });
    // A range on an empty line that ends before its line end gives no text.
    Load({Text(u8"")});
    EXPECT_EQ(Copy(kKanaText, 0, 0, 0, 0), "old");
    ASSERT_TRUE(box_.has_value());
    EXPECT_EQ(box_->caption, "漢字変換エラー");
    EXPECT_EQ(box_->text, "漢字変換処理に失敗しました");
}

TEST_F(ClipCopyDesk, AMissingLibraryIsReported) {
    fs::remove(fs::path(root_) / "data" / "qor" / "sysdic" / "Durvin.so");
    Load({Para(u8"⠁")});
    EXPECT_EQ(Copy(kKanaText, 0, 0, 0, 1), "");
    ASSERT_TRUE(box_.has_value());
    EXPECT_EQ(box_->caption, "Durvin.DLLの読み込みエラー");
    EXPECT_EQ(box_->text.rfind("エラーコード:", 0), 0u) << box_->text;
}

TEST_F(ClipCopyDesk, KanaTextSettingBecomesHalfWidthKatakanaAndTheStateIsRestored) {
    Load({Para(u8"⠁")});
    EXPECT_EQ(Copy(kKanaText, 0, 0, 0, 1), "ｱ\n");
    Ui([&] {
        EXPECT_EQ(view_->m_ConvSettings.nDisplayChars, 3);
        BYTE record[kBrailleSettingsSize]{};
        theApp.ReadConvParam(1, 1, record);
        EXPECT_EQ(ReadBrailleSettings(record).nDisplayChars, 3) << "stored back";
    });
}

TEST_F(ClipCopyDesk, TheMenuChoosesTheTargetText) {
    Ui([&] {
        view_->OnClipCopyKanaText();
        EXPECT_EQ(theApp.m_nTranceClipCopyMode, 1);
        view_->OnClipCopyKanjiText();
        EXPECT_EQ(theApp.m_nTranceClipCopyMode, 0);
    });
}

TEST_F(ClipCopyDesk, TheProgressTextIsCutAtAWholeCharacter) {
    // Full-width katakana after a half-width digit: ⠼⠁ 1, the joining cell
    // ⠤, then ⠁⠃⠉⠋⠊ アイウエオ four times. The first 32 bytes of the text end
    // inside its sixteenth kana; the progress text must stop before it.
    Ui([] {
        BYTE record[kBrailleSettingsSize]{};
        BrailleSettings s{};
        s.nDisplayChars = 4;
        WriteBrailleSettings(s, record);
        theApp.WriteConvParam(1, 1, record);
    });
    Load({Para(u8"⠼⠁⠤⠁⠃⠉⠋⠊⠁⠃⠉⠋⠊⠁⠃⠉⠋⠊⠁⠃⠉⠋⠊")});
    std::string shown;
    RunAnsweringBoxes([&] {
        theApp.m_nTranceClipCopyMode = kKanaText;
        view_->OnClipCopy();
        TenjiRange range;
        range.startBefore = Node(-1);
        range.startCell = 0;
        range.endNode = Node(0);
        range.endCell = 22;
        view_->DoClipCopy(range);
    });
    shown = desk_->Text(desk_->Control(Frame()->m_wndMessage.m_hWnd, kIdMsgText));
    Ui([] {
        Frame()->EndMessageWindow();
        CTenjiBuffer::ClearRange();
    });
    EXPECT_FALSE(box_.has_value());
    std::string clip;
    Ui([&] {
        ASSERT_TRUE(plat::OpenClipboard(nullptr));
        if (plat::HGLOBAL h = plat::GetClipboardData(CF_TEXT)) clip = static_cast<const char*>(plat::GlobalLock(h));
        plat::CloseClipboard();
    });
    const std::string head = "かな変換中...\n        ↓\n";
    ASSERT_EQ(shown.rfind(head, 0), 0u) << shown;
    const std::string progress = shown.substr(head.size());
    EXPECT_EQ(clip, "1アイウエオアイウエオアイウエオアイウエオ");
    EXPECT_EQ(progress, "1アイウエオアイウエオアイウエオ");
}

TEST_F(ClipCopyDesk, OnlyTheLibraryTheCopyLoadsIsAskedAboutUjbcc) {
    Ui([&] { EXPECT_TRUE(view_->HasDurvinUjbcc()); });
    // A library elsewhere (here the program folder) is never taken instead.
    const fs::path shared = fs::path(root_) / "data" / "qor" / "sysdic" / "Durvin.so";
    fs::copy_file(shared, fs::path(root_) / "prog" / "Durvin.so");
    fs::remove(shared);
    Ui([&] { EXPECT_FALSE(view_->HasDurvinUjbcc()); });
}

TEST_F(ClipCopyDesk, SettingsCommandsEditTheCopyRecords) {
    struct Case {
        const char* name;
        UINT id;
        int kind;           // record 2 kanji-kana text, 3 kana text
        int radio;          // the radio button chosen in the dialog
        int englishStored;  // what the record holds afterwards
    };
    // 1052 and 1049 are "２級" in the two dialogs, stored as 5.
    const std::vector<Case> cases = {
        {"kanji-kana text", 32938, 0, 1052, 5},
        {"kana text", 32939, 1, 1049, 5},
    };
    Ui([] { theApp.m_nSysDic = 1; });  // the conversions are offered
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ui([&] { Frame()->PostMessage(WM_COMMAND, c.id, 0); });
        desk_->RunUntilIdle();
        const HWND dialog = desk_->ActiveWindow();
        ASSERT_NE(dialog, Frame()->m_hWnd);
        desk_->Click(desk_->Control(dialog, c.radio));
        desk_->Click(desk_->Control(dialog, IDOK));
        desk_->RunUntilIdle();
        EXPECT_EQ(desk_->ActiveWindow(), Frame()->m_hWnd);
        Ui([&] {
            BYTE record[kBrailleSettingsSize]{};
            theApp.ReadConvParam(1, c.kind, record);
            EXPECT_EQ(ReadBrailleSettings(record).nEnglishMode, c.englishStored);
        });
    }
}

TEST_F(ClipCopyDesk, ShiftCtrlCMarksTheRangeAndEnterCopiesIt) {
    Ui([] {
        theApp.m_nSysDic = 1;
        theApp.m_nTranceClipCopyMode = kKanaText;
        LIBRARY_LEAKS_IGNORED_BEGIN();
    });
    Load({Para(u8"⠁⠃⠉")});
    desk_->PressKey('C', {VK_SHIFT, VK_CONTROL});
    desk_->RunUntilIdle();
    EXPECT_EQ(RangeState().operation, 19);
    // The range runs from ⠁ to ⠃ あい, included.
    desk_->PressKey(VK_RIGHT);
    desk_->RunUntilIdle();
    desk_->PressKey(VK_RETURN);
    desk_->RunUntilIdle();
    Ui([] { LIBRARY_LEAKS_IGNORED_END(); });
    EXPECT_EQ(RangeState().active, 0);
    std::string got;
    Ui([&] {
        ASSERT_TRUE(plat::OpenClipboard(nullptr));
        if (plat::HGLOBAL h = plat::GetClipboardData(CF_TEXT)) got = static_cast<const char*>(plat::GlobalLock(h));
        plat::CloseClipboard();
    });
    EXPECT_EQ(got, "ｱｲ");
}

// A long English grade 2 paragraph: its wordsigns ⠅ knowledge and ⠏ people
// stand for far more text than twice their cells, and all of it reaches the
// clipboard. Six lines of ⠅⠀⠏⠀ five times run on into a last line ⠅ with the
// line end: one paragraph.
TEST_F(ClipCopyDesk, ALongGrade2ParagraphIsCopiedWhole) {
    Ui([] {
        BYTE record[kBrailleSettingsSize]{};
        BrailleSettings s{};
        s.nDisplayChars = 3;
        s.nEnglishMode = 5;   // grade 2
        s.nStartLanguage = 1;  // English from the first cell
        WriteBrailleSettings(s, record);
        theApp.WriteConvParam(1, 1, record);
    });
    std::vector<Row> rows(6, Text(u8"⠅⠀⠏⠀⠅⠀⠏⠀⠅⠀⠏⠀⠅⠀⠏⠀⠅⠀⠏⠀"));
    rows.push_back(Para(u8"⠅"));
    Load(rows);
    std::string want;
    for (int i = 0; i < 30; ++i) want += "knowledge people ";
    want += "knowledge\n";
    EXPECT_EQ(Copy(kKanaText, 0, 0, 6, 1), want);
    EXPECT_FALSE(box_.has_value()) << box_->text;
}

// The converted copy through a stand-in library that lets the test act while
// a paragraph is converted, with a display on the link.
class ClipCopyHoldDesk : public ClipCopyDesk {
protected:
    void SetUp() override {
        ClipCopyDesk::SetUp();
        const fs::path library = fs::path(root_) / "data" / "qor" / "sysdic" / "Durvin.so";
        fs::copy_file(FAKE_DURVIN, library, fs::copy_options::overwrite_existing);
        // The copy loads the same file, so it finds the hook set here.
        module_ = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module_, nullptr) << dlerror();
        setHook_ = reinterpret_cast<SetHookFn>(dlsym(module_, "FakeDurvinSetHook"));
        ASSERT_NE(setHook_, nullptr);
        setHook_(&ClipCopyHoldDesk::DuringConversion, this);
        Ui([&] {
            driver_ = std::make_unique<fakes::FakeTammok>();
            ASSERT_TRUE(driver_->Run());
            ASSERT_TRUE(theApp.m_Pin.Init(theApp.m_pMainWnd->m_hWnd, 9, 0, 1, 9600));
            theApp.SetPinInfo(static_cast<BYTE>(theApp.GetPinInfo() | 0x40));
        });
    }
    void TearDown() override {
        if (setHook_) setHook_(nullptr, nullptr);
        if (driver_) Ui([&] {
            theApp.m_Pin.Term();
            driver_.reset();
        });
        ClipCopyDesk::TearDown();
        if (module_) dlclose(module_);
    }
    // Runs on the program's thread inside each conversion: the display's
    // routing key over its sixth cell is pressed there.
    static int DuringConversion(void* context) {
        auto* self = static_cast<ClipCopyHoldDesk*>(context);
        self->heldDuring_.push_back(theApp.m_bHoldPinInput != 0);
        self->driver_->DisplaySends(kRoutingKey);
        return self->conversionResult_;
    }
    void PressRoutingKey() {
        Ui([&] { driver_->DisplaySends(kRoutingKey); });
        desk_->RunUntilIdle();
    }

    // The packet of model 9's family: 0x72 and the routing key's number,
    // counted from 0 at the first cell.
    static constexpr const char* kRoutingKey = "\x72\x05";
    using SetHookFn = void (*)(int (*)(void*), void*);
    void* module_ = nullptr;
    SetHookFn setHook_ = nullptr;
    std::unique_ptr<fakes::FakeTammok> driver_;
    std::vector<bool> heldDuring_;
    int conversionResult_ = 0;
};

TEST_F(ClipCopyHoldDesk, DisplayKeysAreDroppedWhileTheCopyConvertsAndWorkAfterIt) {
    struct Case {
        const char* name;
        int mode;
        int result;        // what the conversions answer
        std::string clip;  // what the clipboard holds afterwards
        std::size_t conversions;
    };
    const std::vector<Case> cases = {
        // The stand-in reads a paragraph as A when it starts with ⠁, else ?.
        {"kana text", kKanaText, 0, "A\n?\n", 2},
        {"kanji-kana text", kKanjiText, 0, "A\r\n?\r\n", 4},
        // The first paragraph fails: the copy ends with its error box.
        {"a failed copy", kKanaText, 1, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two paragraphs, the cursor at the start of the first.
        Load({Para(u8"⠁⠃⠉⠋⠊⠌⠍"), Para(u8"⠉")});
        Ui([] { plat::ResetClipboard(); });
        heldDuring_.clear();
        conversionResult_ = c.result;
        const Pos before = Where();
        EXPECT_EQ(Copy(c.mode, 0, 0, 1, 1), c.clip);
        EXPECT_EQ(box_.has_value(), c.result != 0);
        EXPECT_EQ(heldDuring_, std::vector<bool>(c.conversions, true));
        // The key pressed during the conversions did nothing.
        EXPECT_EQ(Where(), before);
        bool held = true;
        Ui([&] { held = theApp.m_bHoldPinInput != 0; });
        EXPECT_FALSE(held);
        // Afterwards the same key moves the cursor to its cell.
        PressRoutingKey();
        EXPECT_EQ(Where(), (Pos{1, 1, 5}));
    }
}
}  // namespace
}  // namespace view_test
