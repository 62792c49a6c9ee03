// Small documents for the document buffer's tests: lines written as bytes,
// a buffer attached without a window, and a scratch folder for files.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/doc/buffer_lines.h"
#include "editor/doc/tenji_buffer.h"
#include "platform/core/files.h"

inline TenjiLine MakeLine(const std::string& text, BYTE flags = 0, BYTE attr = 0) {
    TenjiLine line{};
    line.flags = flags;
    line.attr = attr;
    std::memcpy(line.text, text.data(), std::min(text.size(), kLineTextSize));
    SyncPageEnd(line);
    return line;
}

inline std::string TextOf(const TenjiLine& line) {
    int used = ScanLineEnd(line) & 0xFF;
    return std::string(reinterpret_cast<const char*>(line.text), used);
}

// n cells of dot 1, for lines whose content does not matter.
inline std::string Cells(int n, BYTE cell = 0x81) { return std::string(n, static_cast<char>(cell)); }

class DocTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::path(plat::TempFolder()) /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::filesystem::create_directories(std::filesystem::path(plat::DataFolder()) / "qor/tav");
        // A buffer attached without a converter loads the staged tables.
        plat::SetProgramFolder(TAV_STAGE_DIR);
        ASSERT_EQ(buf.Attach(nullptr, nullptr), 1);
    }
    void TearDown() override { plat::SetProgramFolder(""); }

    std::string Path(const std::string& name) const { return (dir / name).string(); }

    // Replaces the document with these lines; the cursor on the first.
    void Load(const std::vector<TenjiLine>& lines, int cells = 32, int linesPerPage = 22,
              bool pageLines = false) {
        buf.m_Format.cellsPerLine = static_cast<BYTE>(cells);
        buf.m_Format.linesPerPage = static_cast<BYTE>(linesPerPage);
        buf.m_Format.pageLine = pageLines ? 1 : 0;
        buf.m_Format.formatTag = kNativeFormatTag;
        if (buf.HasLines()) buf.m_Lines.DeleteAll();
        for (const TenjiLine& line : lines) ASSERT_TRUE(buf.m_Lines.Append(&line));
        buf.m_nFormatID = kFormatKq;
        buf.m_Lines.Top();
        buf.m_nPage = buf.m_nLine = 1;
        buf.m_nCell = 0;
        buf.ReadCursorLine();
    }

    std::vector<TenjiLine> Lines() {
        std::vector<TenjiLine> out;
        for (LineNode* n = buf.m_Lines.LineStart()->next; n->IsData(); n = n->next)
            out.push_back(RecordOf(n));
        return out;
    }

    std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (const TenjiLine& line : Lines()) out.push_back(TextOf(line));
        return out;
    }

    // Moves the cursor to the n-th line (from 0) and reads it.
    void GoTo(int index) {
        buf.m_Lines.Top();
        for (int i = 0; i < index; ++i) ASSERT_TRUE(buf.m_Lines.Next());
        buf.ReadCursorLine();
    }

    int CursorIndex() {
        int i = 0;
        for (LineNode* n = buf.m_Lines.LineStart()->next; n->IsData(); n = n->next, ++i)
            if (n == buf.m_Lines.GetCursor()) return i;
        return -1;
    }

    std::filesystem::path dir;
    CTenjiBuffer buf;
};
