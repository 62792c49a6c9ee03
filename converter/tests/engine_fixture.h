// Test desk of the conversion engine: the staged libraries and tables as the
// program folder, the braille-to-kana library in the shared dictionary folder,
// files written and read back as bytes, and a host that records the progress
// box and can stop a run after a number of lines.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "converter/conditions.h"
#include "converter/engine.h"
#include "converter/work_files.h"
#include "editor/doc/library_file.h"
#include "editor/doc/tenji_buffer.h"
#include "editor/doc/tests/braille_glyphs.h"
#include "platform/core/files.h"
#include "platform/core/sjis.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace lom_test {

namespace fs = std::filesystem;

// Records what the engine shows and plays; stops the run (as the progress
// box's stop button does) when it has pumped `stopAfter` messages.
class RecordingHost : public lom::EngineHost {
  public:
    int stopAfter = -1;
    int pumps = 0;
    int opened = 0;
    int closed = 0;
    std::vector<std::pair<std::string, std::string>> texts;
    std::vector<int> waves;

    void OpenProgress() override { ++opened; }
    void CloseProgress() override { ++closed; }
    void SetProgressTexts(const std::string& first, const std::string& second, bool) override {
        texts.emplace_back(first, second);
    }
    void PumpMessage() override {
        if (stopAfter >= 0 && pumps++ >= stopAfter) m_bRunning = 0;
    }
    bool PlayWave(int index, bool) override {
        waves.push_back(index);
        return true;
    }
};

class EngineDesk : public ::testing::Test {
  protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        // The libraries' start-up keeps a few blocks that are lost when a
        // module is freed; the leak check here is about the engine.
        __lsan_disable();
#endif
        plat::SetProgramFolder(TAV_STAGE_DIR);
        root_ = plat::TempFolder();
        dir_ = fs::path(root_) / "files";
        fs::create_directories(dir_);
        shared_ = fs::path(plat::DataFolder()) / "qor" / "sysdic";
        lom::DeleteWorkFiles();
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(shared_, ignored);
        plat::SetProgramFolder("");
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }

    // The braille-to-kana library and its tables where conversions load it.
    void InstallDurvin() { Install(TAV_STAGE_DIR, "Durvin.so", "Durvin.so"); }
    // A stand-in library in the shared folder under the real one's name.
    void InstallFake(const char* built, const char* name) {
        const fs::path from(built);
        Install(from.parent_path().string(), from.filename().string(), name);
    }
    void Install(const std::string& folder, const std::string& library, const std::string& name) {
        fs::create_directories(shared_);
        for (const char* f : {"KAN.dat", "nab.dat", "ostrel6.dat", "ostrel8.dat", "ujbcc.dat",
                              "2to1.dic", "KATA.dic", "nojoshi.dic"})
            fs::copy_file(fs::path(TAV_STAGE_DIR) / f, shared_ / f,
                          fs::copy_options::overwrite_existing);
        // A library loaded before may still be mapped: its file is replaced
        // by a new one, never written over.
        fs::remove(shared_ / name);
        fs::copy_file(fs::path(folder) / library, shared_ / name);
    }

    // Whether this process holds a library of the shared folder loaded: the
    // braille-to-kana library stays loaded once its input method started, and
    // a file put in its place later is not loaded again.
    bool LibraryLoaded(const std::string& name) const {
        const std::string path = (shared_ / name).string();
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle) ::dlclose(handle);
        return handle != nullptr;
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    static void WriteBytes(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A kanji-kana text file: UTF-16LE with its byte-order mark.
    static std::string Utf16File(const char8_t* utf8) {
        std::u16string u = *plat::Utf8ToUtf16(reinterpret_cast<const char*>(utf8));
        std::string bytes = "\xFF\xFE";
        for (char16_t c : u) {
            bytes += static_cast<char>(c & 0xFF);
            bytes += static_cast<char>(c >> 8);
        }
        return bytes;
    }
    static std::string Sjis(const char8_t* utf8) {
        return *plat::Utf8ToCp932(reinterpret_cast<const char*>(utf8));
    }
    static std::string Utf8OfSjis(const std::string& sjis) {
        return plat::Cp932ToUtf8(sjis).value_or("?");
    }
    static std::string Utf8OfUtf16File(const std::string& bytes) {
        std::u16string u;
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            u += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                       static_cast<unsigned char>(bytes[i + 1]) << 8);
        return plat::Utf16ToUtf8(u).value_or("?");
    }

    // The lines of a braille document file, as their text bytes (end marks
    // included) and flags.
    struct DocLine {
        BYTE flags;
        std::string text;
    };
    static std::vector<DocLine> LoadDocument(const std::string& path, int formatId = -1,
                                             int* cells = nullptr, int* lines = nullptr) {
        CTenjiBuffer doc;
        std::vector<DocLine> out;
        if (!doc.Attach(nullptr, nullptr) || !doc.LoadFile(path, 0, formatId)) return out;
        for (LineNode* n = doc.m_Lines.LineStart()->next; n->IsData(); n = n->next) {
            const BYTE* t = n->record + 2;
            out.push_back(
                {n->flags, std::string(reinterpret_cast<const char*>(t),
                                       strnlen(reinterpret_cast<const char*>(t), kLineTextSize))});
        }
        if (cells) *cells = doc.CellsPerLine();
        if (lines) *lines = doc.m_Format.linesPerPage;
        doc.m_nModified = 0;
        return out;
    }
    // The text lines of a document: page-number and fold lines left out, and
    // the empty line a native file reads back after a last line end.
    static std::vector<std::string> TextLines(const std::vector<DocLine>& lines) {
        std::vector<std::string> out;
        for (const DocLine& l : lines)
            if ((l.flags & 0xE0) != 0x40) out.push_back(l.text);
        if (out.size() > 1 && out.back().empty()) out.pop_back();
        return out;
    }
    // The work files left in the converter's folder.
    static std::vector<std::string> WorkFilesLeft() {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(lom::LomFolder(), ec))
            if (e.path().filename().string().rfind("LOM$", 0) == 0)
                names.push_back(e.path().filename().string());
        return names;
    }

    // Writes a braille document of the given text lines (cells with their end
    // marks) in a format, laid out in pages by the document core.
    static bool MakeDocument(const std::string& path, const std::vector<std::string>& lines,
                             int formatId, int cells = 32, int linesPerPage = 22,
                             int pageNumbers = 1) {
        CTenjiBuffer doc;
        if (!doc.Attach(nullptr, nullptr)) return false;
        TenjiSettings s;
        s.maxCol = cells;
        s.maxLine = linesPerPage;
        s.pageLine = pageNumbers;
        s.inputChars = 0;
        doc.ApplySettings(s, true);
        if (!doc.NewText(path)) return false;
        CLineList& list = doc.m_Lines;
        list.Top();
        LineNode* placeholder = list.GetCursor();
        if (doc.PageLinesOn() && placeholder->next->IsData()) placeholder = placeholder->next;
        list.SetCursor(placeholder->prev);
        for (const std::string& text : lines) {
            TenjiLine line{};
            std::memcpy(line.text, text.data(), std::min(text.size(), kLineTextSize));
            SyncPageEnd(line);
            if (!list.InsertAfter(&line)) return false;
        }
        list.SetCursor(placeholder);
        list.Delete();
        list.Top();
        doc.ReadCursorLine();
        doc.m_nKeepPageLine = 1;
        doc.Reflow();
        const bool saved = doc.SaveFile(path, nullptr, formatId) != 0;
        doc.m_nModified = 0;
        return saved;
    }

    // Conditions as a dialog would leave them for text to a braille document.
    static lom::ConversionConditions Layout(int cells = 32, int lines = 18, int pageNumbers = 1) {
        lom::ConversionConditions r;
        r.Cells() = cells;
        r.Lines() = lines;
        r.PageNumbers() = pageNumbers;
        r.FirstPageNumber() = 1;
        return r;
    }

    int Run(int from, const std::string& source, int to, const std::string& dest,
            lom::ConversionConditions r, int several = 0) {
        error_.clear();
        last_ = r;
        return lom::RunConversion(host_, from, source, to, dest, &last_, error_, several);
    }

    std::string root_;
    fs::path dir_;
    fs::path shared_;
    RecordingHost host_;
    std::string error_;
    lom::ConversionConditions last_;
};

}  // namespace lom_test
