// Documents for the range, reflow and clipboard tests: a data folder of the
// test's own (the clipboard files live there, and tests run side by side), a
// clean range state, ranges given by line indices, and page-number lines.
#pragma once

#include <cstdlib>
#include <string>

#include "editor/doc/range_state.h"
#include "editor/doc/tests/doc_fixture.h"

class RangeDocTest : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        const char* home = std::getenv("XDG_DATA_HOME");
        savedHome = home ? home : "";
        ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        ResetRangeState();
    }
    void TearDown() override {
        ResetRangeState();
        ::setenv("XDG_DATA_HOME", savedHome.c_str(), 1);
    }

    // The range from a cell of line `firstIndex` to a cell of line `lastIndex`.
    TenjiRange RangeOf(int firstIndex, int startCell, int lastIndex, int endCell) {
        TenjiRange r;
        LineNode* n = buf.m_Lines.LineStart();
        for (int i = 0; i < firstIndex; ++i) n = n->next;
        r.startBefore = n;
        r.startCell = startCell;
        LineNode* e = buf.m_Lines.LineStart()->next;
        for (int i = 0; i < lastIndex; ++i) e = e->next;
        r.endNode = e;
        r.endCell = endCell;
        return r;
    }

    // A page-number line with plain digits for a 32-cell line.
    static TenjiLine PageLine(int number) {
        return MakeLine(std::string(27, ' ') + "\xFC" + std::to_string(number) + "\r", kKindPageNumber);
    }

    std::string savedHome;
};
