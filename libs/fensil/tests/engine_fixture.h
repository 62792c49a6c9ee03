// A started engine over the fixture tables, and a one-call conversion.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "libs/fensil/kana_engine.h"
#include "libs/fensil/tests/fixtures.h"

namespace fensil_test {

class EngineTest : public ::testing::Test {
public:
    void SetUp() override {
        folder = FreshFolder("fensil");
        WriteTables(folder);
        ASSERT_EQ(engine.Start(folder), 0);
        settings.nLineCells = 32;
        settings.nTabBlanks = 1;
    }

    // The lines of one conversion, each as its bytes (up to the ending 0).
    std::vector<std::string> Convert(std::u16string_view text) {
        int n = engine.Convert(text, settings);
        std::vector<std::string> lines;
        for (int i = 0; i < n; ++i) lines.emplace_back(reinterpret_cast<const char*>(engine.Line(i)));
        return lines;
    }

    // All lines joined by "|", for one-line comparisons.
    std::string Joined(std::u16string_view text) {
        std::string out;
        for (const std::string& line : Convert(text)) out += (out.empty() ? "" : "|") + line;
        return out;
    }

    std::string folder;
    fensil::CKanaToBrailleEngine engine;
    BrailleSettings settings;
};

// A case of a table: text, expected braille glyphs, what it shows.
struct Case {
    std::u16string text;
    std::u16string glyphs;
    const char* why;
};

}  // namespace fensil_test
