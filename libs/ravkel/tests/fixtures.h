// Small reading dictionaries written by the tests into a fresh folder.
#pragma once

#include <string>
#include <vector>

namespace ravkel {
class CRavkelApp;
}

namespace ravkel_test {

struct Entry {
    std::u16string headword;
    std::u16string reading;
    char16_t context = u'a';
    char16_t cls = u'-';
};

struct Fixture {
    std::vector<Entry> kanji, hiragana, katakana, numerals, suffixes, prefixes, tan1, tan2;
    std::u16string symbols = u"※ ⠔⠔\n";
    std::u16string userdic;         // empty: no userdic.txt
    bool userdicMark = true;
};

// A folder of its own under the test's temporary folder.
std::string FreshFolder(const std::string& name);
// Writes every data file of the fixture; returns the folder.
std::string WriteFixture(const std::string& name, const Fixture& f);
// A UTF-16LE line file with the byte-order mark and CR LF line ends.
std::string LineFile(const std::u16string& text, bool mark = true);
void WriteBytes(const std::string& path, const std::string& bytes);

// The options of a braille conversion call that the tests set.
struct BrailleCall {
    int mode = 0;
    int englishMode = 0;
    int detail = 0;
    int width = 40;
    bool indent = false;
};
// The lines of a braille conversion as glyphs (a blank cell as ⠀), trailing
// blank cells left off; {"(failed)"} when the call fails.
std::vector<std::u16string> BrailleLines(ravkel::CRavkelApp& app, const std::u16string& text,
                                         const BrailleCall& call);

}  // namespace ravkel_test
