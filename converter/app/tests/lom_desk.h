// The converter program on the test desk: started as the program starts it
// (without the weekly refresh), its spoken texts recorded, keys typed by
// virtual key, message boxes answered, files and the clipboard read back.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "converter/app/lom_app.h"
#include "converter/app/lom_voice.h"
#include "converter/work_files.h"
#include "platform/afx/msgbox.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/core/files.h"
#include "platform/core/sjis.h"
#include "platform/sys/clipboard.h"
#include "platform/sys/global_memory.h"
#include "platform/testkit/desk.h"
#include "platform/win/win.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace lom_test {

namespace fs = std::filesystem;
using plat::testkit::Desk;

// A file that cannot be opened gives an empty string, the same as an empty file, so a test that
// expects content compares the bytes. Binary mode keeps CR LF pairs and zero bytes as they are on
// disk.
inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Base of the desk tests. `desk_` is null until Start or a derived fixture creates it, so the key,
// box, control and clipboard helpers may be called only after that. Main and Dialog look windows
// up by caption and do not use `desk_`.
class LomDesk : public ::testing::Test {
  protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        // Allocations this thread makes from here until the matching enable in TearDown are left
        // out of the leak report, so the two calls must stay paired.
        __lsan_disable();
#endif
        plat::SetProgramFolder(TAV_STAGE_DIR);
        plat::ResetClipboard();
        dir_ = fs::path(plat::TempFolder()) / "files";
        // Cleared at the start rather than at the end, so files left by an earlier test cannot
        // satisfy or disturb this one.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The sink holds a pointer to this fixture and therefore has to be replaced in TearDown,
        // before the fixture is destroyed.
        lom::SetVoiceSink([this](const std::string& text) {
            std::lock_guard<std::mutex> lock(mu_);
            spoken_.push_back(text);
        });
    }
    void TearDown() override {
        if (desk_ && desk_->Running()) {
            // PostQuitMessage acts on the calling thread's message queue, hence the detour through
            // OnUi. It is needed when a test ends, by a failed assertion for example, with the
            // program still open.
            desk_->OnUi([] { ::PostQuitMessage(0); });
        }
        // The desk goes first, because a program still running on it uses the sink, the library
        // and the folders undone below.
        desk_.reset();
        RemoveDurvin();
        lom::SetVoiceSink({});
        plat::ResetClipboard();
        plat::SetProgramFolder("");
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }

    void Start(std::vector<std::string> args = {}) {
        desk_ = std::make_unique<Desk>();
        desk_->Start([args] {
            AfxUseMessageBoxDialogs();
            lom::CLomApp app;
            app.m_bRefresh = false;
            std::vector<std::string> all = {"lom"};
            all.insert(all.end(), args.begin(), args.end());
            // The pointers refer to the strings in `all`, so `all` must be complete by now and
            // must outlive AfxWinMain. Start({"/v"}) gives two entries, "lom" and "/v".
            std::vector<char*> argv;
            for (std::string& a : all) argv.push_back(a.data());
            const int code = AfxWinMain(static_cast<int>(argv.size()), argv.data());
            AfxSetMessageBoxProvider(nullptr);
            return code;
        });
        desk_->RunUntilIdle();
    }

    HWND Main() const { return FindWindow(WC_DIALOG, lom::kLomCaption); }
    HWND Dialog(const char* caption) const { return FindWindow(WC_DIALOG, caption); }
    HWND Control(HWND dialog, int id) const { return desk_->Control(dialog, id); }

    void Key(BYTE vk, std::initializer_list<BYTE> modifiers = {}) {
        // Waiting for idle after the key means that the dialogs or boxes it opens are already
        // there when the caller looks for them.
        desk_->PressKey(vk, modifiers);
        desk_->RunUntilIdle();
    }
    // Takes capitals and digits only, since the character is used as the virtual key: 'A' is 0x41,
    // the A key, while 'a' is 0x61, which is 1 on the numeric keypad.
    void Alt(char letter) { Key(static_cast<BYTE>(letter), {VK_MENU}); }
    // Types into the focused field (its text replaced).
    void Type(const std::string& text) {
        // The focus belongs to a thread's own input state, so GetFocus has to be called on the UI
        // thread.
        desk_->OnUi([text] { ::SetWindowText(::GetFocus(), text.c_str()); });
        desk_->RunUntilIdle();
    }
    // Chooses a list position in the focused drop-down list with the arrow keys.
    void ChooseByArrows(int position) {
        // Home makes the count independent of the earlier selection: position 2 is Home and two
        // Downs, position 0 is Home alone.
        Key(VK_HOME);
        for (int i = 0; i < position; ++i) Key(VK_DOWN);
    }

    // The open box: its caption and text checked, then answered.
    void Box(const char* caption, const std::string& text, int answer) {
        std::optional<Desk::MessageBoxSeen> box = desk_->MessageBoxShown();
        // A failed ASSERT leaves only this helper; the calling test goes on with no answer given.
        ASSERT_TRUE(box) << "no box for: " << Utf8(text);
        EXPECT_EQ(Utf8(box->caption), Utf8(caption));
        EXPECT_EQ(Utf8(box->text), Utf8(text));
        desk_->AnswerMessageBox(answer);
        desk_->RunUntilIdle();
    }

    std::vector<std::string> Spoken() {
        // A copy is returned so that Heard and AllSpoken can walk the texts without holding the
        // lock.
        std::lock_guard<std::mutex> lock(mu_);
        return spoken_;
    }
    void ForgetSpoken() {
        std::lock_guard<std::mutex> lock(mu_);
        spoken_.clear();
    }
    bool Heard(const std::string& text) {
        for (const std::string& s : Spoken()) {
            // The text must lie within one recorded entry; a phrase spread over two entries is not
            // found.
            if (s.find(text) != std::string::npos) return true;
        }
        return false;
    }
    std::string AllSpoken() {
        std::string all;
        for (const std::string& s : Spoken()) all += Utf8(s) + " | ";
        return all;
    }

    static std::string Utf8(const std::string& sjis) {
        // Bytes that do not convert are returned unchanged, so a comparison or failure message
        // still has something to show.
        return plat::Cp932ToUtf8(sjis).value_or(sjis);
    }
    static std::string Sjis(const char8_t* utf8) {
        // The text must have a CP932 form, because the result is dereferenced without a check.
        return *plat::Utf8ToCp932(reinterpret_cast<const char*>(utf8));
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // The braille-to-kana library and its tables in the shared dictionary
    // folder, where the program loads it; removed again at tear-down.
    void InstallDurvin() {
        shared_ = fs::path(plat::DataFolder()) / "qor" / "sysdic";
        fs::create_directories(shared_);
        for (const char* f : {"KAN.dat", "nab.dat", "ostrel6.dat", "ostrel8.dat", "ujbcc.dat",
                              "2to1.dic", "KATA.dic", "nojoshi.dic"})
            fs::copy_file(fs::path(TAV_STAGE_DIR) / f, shared_ / f,
                          fs::copy_options::overwrite_existing);
        // A library loaded before may still be mapped: its file is replaced,
        // never written over.
        fs::remove(shared_ / "Durvin.so");
        fs::copy_file(fs::path(TAV_STAGE_DIR) / "Durvin.so", shared_ / "Durvin.so");
    }
    void RemoveDurvin() {
        std::error_code ignored;
        // An empty `shared_` means InstallDurvin was never called. The path stays set after
        // removal, and a second call finds nothing and raises no error.
        if (!shared_.empty()) fs::remove_all(shared_, ignored);
    }
    static void Write(const std::string& path, const std::string& bytes) {
        // The temporary stream is closed at the end of the statement, so the bytes are in the file
        // on return.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string Read(const std::string& path) { return ReadBytes(path); }

    void PutClipboard(UINT format, const std::string& bytes) {
        desk_->OnUi([format, bytes] {
            plat::OpenClipboard(nullptr);
            plat::EmptyClipboard();
            // The two extra zero bytes terminate both one-byte and UTF-16 text, so callers pass
            // their bytes without a terminator: 8 bytes of UTF-16 need a block of 10.
            plat::HGLOBAL h =
                plat::GlobalAlloc(plat::GMEM_MOVEABLE | plat::GMEM_ZEROINIT, bytes.size() + 2);
            std::memcpy(plat::GlobalLock(h), bytes.data(), bytes.size());
            plat::GlobalUnlock(h);
            // From here on the clipboard owns the block, which is why it is not freed.
            plat::SetClipboardData(format, h);
            plat::CloseClipboard();
        });
    }
    std::string GetClipboard(UINT format) {
        std::string out;
        desk_->OnUi([format, &out] {
            if (!plat::OpenClipboard(nullptr)) return;
            if (plat::HGLOBAL h = plat::GetClipboardData(format)) {
                const char* p = static_cast<const char*>(plat::GlobalLock(h));
                // Copying stops at the first zero byte, so this suits byte text such as CF_TEXT;
                // UTF-16 "AB" would come back as "A". The block size bounds the search if there is
                // no terminator.
                out.assign(p, strnlen(p, plat::GlobalSize(h)));
                plat::GlobalUnlock(h);
            }
            plat::CloseClipboard();
        });
        return out;
    }

    std::unique_ptr<Desk> desk_;
    fs::path dir_;
    fs::path shared_;
    // Guards `spoken_`, which the voice sink fills while the test reads it.
    std::mutex mu_;
    std::vector<std::string> spoken_;
};

}  // namespace lom_test
