// A small document, a recording output and a miniature print job walk for the
// embosser format tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor/doc/buffer_services.h"
#include "editor/doc/tests/braille_glyphs.h"  // Hex() for readable failures
#include "editor/doc/tenji_buffer.h"
#include "editor/print/emboss_format.h"
#include "editor/print/print_walk.h"

// Bytes written as hexadecimal pairs: H("1B 44 31 30").
inline std::string H(const char* hex) {
    std::string out;
    unsigned v = 0;
    int n = 0;
    while (std::sscanf(hex, " %2x%n", &v, &n) == 1) {
        out += static_cast<char>(v);
        hex += n;
    }
    return out;
}

// The golden document's pages as the NABCC models print them (see
// LoadGolden): the last line of a page has no line end; page 2 ends at its
// page-end line, before its third line.
namespace golden {
inline const std::string FF = "\x0C";
inline const std::string kPage1 = "   #A\r\n" "\r\n" "ABCDEF" + FF;
inline const std::string kPage2 = "   #B\r\n" " AB\r\n" + FF;
// Page 2 of a back pass: its first line is never printed there.
inline const std::string kBack2 = " AB\r\n" + FF;
inline const std::string kEsaInit = H("1B 1B 4E 1B 1B 46 31 34");
inline const std::string kEsaEnd = H("1B 1B 46 30 30");
inline const std::string kEsaBack = H("1B 1B 46 30 37 0D 0A 1B 1B 46 31 34");
// DOG set-up packet for 6 cells, 8 x 10 inch paper, 3-line pages.
inline std::string DogInit(const char* mode) {
    return H("01 18 00 1B 1B 43 06 1B 1B 48 50 1B 1B 56 64 1B 1B 49 02 1B 1B 42 02 1B 1B 4D") + H(mode);
}
inline const std::string kDogPage1 = H("02 01 03") + H("07") + "   #A\r\n" + H("02 0D 0A") + H("08") + "ABCDEF\r\n";
inline const std::string kDogPage2 = H("02 01 02") + H("07") + "   #B\r\n" + H("05") + " AB\r\n";
inline const std::string kDogBack2 = H("02 01 01") + H("05") + " AB\r\n";
}  // namespace golden

class RecordingOutput : public EmbossOutput {
public:
    void Output(const BYTE* data, int length) override {
        bytes.append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
    }
    bool WaitRecordReady() override { return waits++ < stopAfter; }
    void Pause(int ms) override { pauses.push_back(ms); }
    std::string bytes;
    std::vector<int> pauses;
    int waits = 0;
    int stopAfter = 1000;
};

// Cells stay cells and a blank becomes the converter's blank letter; kana
// text is not needed by the golden documents. The standard NABCC table.
class CellsConverter : public TenjiTextConverter {
public:
    bool KanaToBraille(std::string_view text, std::string* cells) override {
        cells->clear();
        for (char ch : text) cells->push_back(ch == ' ' ? 'A' : ch);
        return true;
    }
    void BeginCellToKana(bool) override {}
    std::string CellToKana(BYTE) override { return {}; }
    void EndCellToKana() override {}
};

inline TenjiLine Line(const std::string& text, BYTE flags = 0, int indent = 0) {
    TenjiLine line{};
    line.flags = flags;
    line.attr = static_cast<BYTE>(indent << kIndentShift);
    std::memcpy(line.text, text.data(), std::min(text.size(), kLineTextSize));
    SyncPageEnd(line);
    return line;
}

class EmbossTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(doc.Attach(nullptr, &converter), 1); }

    void Load(const std::vector<TenjiLine>& lines, int cells, int linesPerPage) {
        doc.m_Format.cellsPerLine = static_cast<BYTE>(cells);
        doc.m_Format.linesPerPage = static_cast<BYTE>(linesPerPage);
        if (doc.HasLines()) doc.m_Lines.DeleteAll();
        for (const TenjiLine& line : lines) ASSERT_TRUE(doc.m_Lines.Append(&line));
        doc.m_Lines.Top();
        run.cellsPerLine = cells;
        run.linesPerPage = linesPerPage;
    }

    // The golden document: 3 lines of 6 cells a page, two pages. Page 1: a
    // page-number line, an empty line and a full line; page 2 (ended by its
    // page end at line 2): a page-number line and a line opening with a blank.
    void LoadGolden() {
        Load({Line("   \xFC\x81\r", 0x40), Line("\r"), Line("\x81\x83\x89\x99\x91\x8B\r"),
              Line("   \xFC\x83\r", 0x40), Line(" \x81\x83\x0C")},
             6, 3);
    }

    // One pass of a job over the pages its working side selects, as the
    // print run drives the formats: initialisation, every line, page ends
    // (the last one flagged for the models that frame the job), end sequence.
    void Pass(CEmbossFormat& format) {
        const auto pages = SplitPages(doc);
        std::vector<unsigned> printed;
        for (unsigned p = 1; p <= pages.size(); ++p) {
            bool skip = (run.workingSide == 1 && p % 2 == 0) || (run.workingSide == 2 && p % 2 == 1);
            if (!skip || format.Bpw32LineRule() != 0) printed.push_back(p);
        }
        format.SendInitSequence();
        for (unsigned p : printed) {
            run.currentPage = p;
            const auto& lines = pages[p - 1];
            for (std::size_t i = 0; i < lines.size(); ++i) {
                run.currentLine = static_cast<unsigned>(i + 1);
                doc.m_Lines.SetCursor(lines[i]);
                format.OutputLine(doc);
            }
            bool last = p == printed.back();
            format.EndPage(last && format.IsDogModel() ? 1 : 0);
        }
        if (!format.IsDogModel()) format.SendEndSequence();
    }

    // A whole job: side mode 3 runs a front and a back pass, unless the
    // model's own back-page rule prints every page in one pass.
    std::string Job(int model, int sideMode) {
        out.bytes.clear();
        run.model = model;
        run.sideMode = sideMode;
        run.workingSide = sideMode == 3 ? 1 : sideMode;
        CEmbossFormat format(run, out, &converter);
        Pass(format);
        if (sideMode == 3 && format.Bpw32LineRule() == 0) {
            run.workingSide = 2;
            Pass(format);
        }
        return out.bytes;
    }

    CellsConverter converter;
    CTenjiBuffer doc;
    EmbossRunState run;
    RecordingOutput out;
};
