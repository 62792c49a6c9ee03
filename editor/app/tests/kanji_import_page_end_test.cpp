// A page end followed by a line end in an imported text, through the real
// kana-to-braille library: one braille line that ends the page, and no empty
// paragraph line after it that the text does not have.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/app/kanji_import.h"
#include "editor/app/tav_app.h"
#include "editor/app/tests/app_fixture.h"
#include "editor/doc/buffer_services.h"
#include "editor/doc/tenji_buffer.h"
#include "libs/fensil/tests/fixtures.h"

namespace {

// Braille cells typed: the inserted lines hold cell codes.
struct CellsTypedUi : CImportUi {
    int InputChars() override { return 0; }
};

struct UnusedConverter : TenjiTextConverter {
    bool KanaToBraille(std::string_view, std::string*) override { return false; }
    void BeginCellToKana(bool) override {}
    std::string CellToKana(BYTE) override { return {}; }
    void EndCellToKana() override {}
};

class PageEndImport : public AppFolders {
  protected:
    void SetUp() override {
        AppFolders::SetUp();
        fensil_test::WriteTables(root_ + "/prog");
        std::filesystem::copy_file(FENSIL_MODULE, root_ + "/prog/Fensil.so");
        std::filesystem::copy_file(ECHO_RAVKEL, root_ + "/prog/Ravkel.so");
        app.m_pImportUi = &ui;
        ASSERT_EQ(buffer.Attach(nullptr, &converter), 1);
        ASSERT_EQ(buffer.NewDocument(""), 1);
    }

    // The document's text lines after importing `text` (its page-number
    // lines left out).
    std::vector<std::string> Imported(const std::string& text) {
        const std::string path = root_ + "/page.txt";
        std::ofstream(path, std::ios::binary) << text;
        EXPECT_EQ(app.LoadKanjiTextFile(path.c_str(), &buffer), 1);
        std::vector<std::string> lines;
        for (LineNode* n = buffer.m_Lines.LineStart()->next; n->IsData(); n = n->next)
            if (!IsPageNumberLine(n->flags))
                lines.emplace_back(reinterpret_cast<const char*>(n->record + 2));
        return lines;
    }

    CTavApp app;
    CellsTypedUi ui;
    UnusedConverter converter;
    CTenjiBuffer buffer;
};

}  // namespace

TEST_F(PageEndImport, APageEndAndLineEndCloseOneLine) {
    // ｱ ⠁ (dot 1) and the page end; ｲ ⠃ (dots 1 2) and the paragraph end;
    // then the new document's own empty line.
    const std::vector<std::string> want = {"\x81\x0C", "\x83\r", ""};
    EXPECT_EQ(Imported("ｱ\f\nｲ\n"), want) << "no empty paragraph line after the page end";
}
