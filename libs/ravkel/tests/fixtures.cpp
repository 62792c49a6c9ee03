// Small reading dictionaries written by the tests into a fresh folder.
#include "libs/ravkel/tests/fixtures.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "libs/ravkel/ravkel_app.h"
#include "libs/ravkel/reading_dictionaries.h"
#include "platform/core/files.h"

namespace ravkel_test {
namespace {

void PutUnit(std::string& out, char16_t u) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
}

std::string Record(const Entry& e, bool letters) {
    std::u16string text = e.headword + u' ' + e.reading;
    if (letters) text += std::u16string{u',', e.context, e.cls};
    std::string out;
    for (char16_t u : text) PutUnit(out, static_cast<char16_t>(~u));
    PutUnit(out, 0);
    return out;
}

// An indexed file: the offset table, then the records of each key in turn.
template <typename KeyFn>
std::string IndexedFile(const std::vector<Entry>& entries, std::size_t slots, KeyFn key) {
    std::map<int, std::string> blocks;
    for (const Entry& e : entries) {
        int k = key(e.headword);
        if (k >= 0) blocks[k] += Record(e, true);
    }
    std::vector<std::uint32_t> table(slots, 0);
    std::string body;
    std::uint32_t start = static_cast<std::uint32_t>(slots * 4);
    for (auto& [k, bytes] : blocks) {
        table[k] = start + static_cast<std::uint32_t>(body.size());
        body += bytes;
    }
    std::string out;
    for (std::uint32_t v : table)
        for (int b = 0; b < 4; ++b) out += static_cast<char>(v >> (8 * b));
    return out + body;
}

std::string PlainFile(const std::vector<Entry>& entries, bool letters) {
    std::string out;
    for (const Entry& e : entries) out += Record(e, letters);
    return out;
}


}  // namespace

std::string FreshFolder(const std::string& name) {
    std::string folder = plat::JoinPath(plat::TempFolder(), name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string LineFile(const std::u16string& text, bool mark) {
    std::string out = mark ? std::string("\xFF\xFE") : std::string();
    for (char16_t u : text) {
        if (u == u'\n') PutUnit(out, u'\r');
        PutUnit(out, u);
    }
    return out;
}

std::string WriteFixture(const std::string& name, const Fixture& f) {
    using namespace ravkel;
    std::string folder = FreshFolder(name);
    auto put = [&](const char* file, const std::string& bytes) {
        WriteBytes(plat::JoinPath(folder, file), bytes);
    };
    put("ravkel_u_kwa.dic", IndexedFile(f.kanji, kKanjiSlots, [](const std::u16string& h) {
            return h[0] >= 0x4E00 && h[0] <= 0xFAFF ? h[0] - 0x4E00 : -1;
        }));
    put("ravkel_u_hir.dic", IndexedFile(f.hiragana, kHiraganaSlots, [](const std::u16string& h) {
            return HiraganaIndex(ravkel::IndexKey(h).c_str());
        }));
    put("ravkel_u_kat.dic", IndexedFile(f.katakana, kKatakanaSlots, [](const std::u16string& h) {
            return KatakanaIndex(ravkel::IndexKey(h).c_str());
        }));
    put("suushiu.dic", IndexedFile(f.numerals, kNumeralSlots, [](const std::u16string& h) {
            return NumeralIndex(h.c_str());
        }));
    put("setubiu.dic", PlainFile(f.suffixes, true));
    put("settouu.dic", PlainFile(f.prefixes, true));
    put("tan1u.dic", PlainFile(f.tan1, false));
    put("tan2u.dic", PlainFile(f.tan2, false));
    put("kigou.txt", LineFile(f.symbols));
    if (!f.userdic.empty()) put("userdic.txt", LineFile(f.userdic, f.userdicMark));
    put("6tenu.dat", LineFile(u"山 ⠫⠹\n"));
    put("8tenu.dat", LineFile(u"山 ⡫⢹\n"));
    put("btf.dat", std::string(3015, '\x01'));
    return folder;
}

std::vector<std::u16string> BrailleLines(ravkel::CRavkelApp& app, const std::u16string& text,
                                         const BrailleCall& call) {
    std::u16string copy = text;
    std::vector<std::uint8_t> cells(kRavkelOutputSize), sources(kRavkelOutputSize);
    RavkelParams params;
    params.text = copy.c_str();
    params.cells = cells.data();
    params.cellSources = sources.data();
    params.lineWidth = call.width;
    params.mode = call.mode;
    params.englishMode = call.englishMode;
    params.detailReading = call.detail;
    params.indentContinuation = call.indent ? 1 : 0;
    if (app.KanjiToKana(&params) != 0) return {u"(failed)"};
    std::vector<std::u16string> lines;
    for (int line = 0; line < params.linesUsed; ++line) {
        std::u16string out;
        for (int i = 0; i < call.width; ++i)
            out += static_cast<char16_t>(0x2800 + cells[2 * (static_cast<std::size_t>(line) * call.width + i)]);
        while (!out.empty() && out.back() == 0x2800) out.pop_back();
        lines.push_back(out);
    }
    return lines;
}

}  // namespace ravkel_test
