#include "libs/fensil/tests/fixtures.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <utility>

#include "platform/core/files.h"

namespace fensil_test {

namespace {

char CellOf(char16_t g) {
    if (g == u' ' || g == 0x2800) return 0x20;
    if (g == u'\r') return 0x0D;
    if (g == u'\f') return 0x0C;
    unsigned p = g - 0x2800u;
    return static_cast<char>(p < 0x20 ? 0x80 + p : 0xC0 + p);
}

void Put(std::string& table, int entry, std::u16string_view glyphs) {
    std::string cells = Cells(glyphs);
    for (std::size_t k = 0; k < cells.size() && k < 3; ++k) table[entry * 3 + k] = cells[k];
}

}  // namespace

std::string Cells(std::u16string_view glyphs) {
    std::string out;
    for (char16_t g : glyphs) out.push_back(CellOf(g));
    return out;
}

std::string EightDot(std::u16string_view glyphs) {
    std::string out;
    for (char16_t g : glyphs) {
        if (g == u' ' || g == 0x2800) out.push_back(0x40);
        else if (g == u'\r') out.push_back(static_cast<char>(0x80));
        else if (g == u'\f') out.push_back(static_cast<char>(0xC0));
        else out.push_back(static_cast<char>(g - 0x2800));
    }
    return out;
}

std::string KanaTable() {
    std::string t(3015, '\0');
    // Kana ｱ (0xB1) to ﾝ (0xDD) in the order of the half-width block.
    const char16_t* kana =
        u"⠁⠃⠉⠋⠊⠡⠣⠩⠫⠪⠱⠳⠹⠻⠺⠕⠗⠝⠟⠞⠅⠇⠍⠏⠎⠥⠧⠭⠯⠮⠵⠷⠽⠿⠾⠌⠬⠜⠑⠓⠙⠛⠚⠄⠴";
    for (int k = 0; k < 45; ++k) Put(t, 0xB1 + k, std::u16string_view(kana + k, 1));
    Put(t, 0xA6, u"⠔");  // ｦ
    Put(t, 0xAF, u"⠂");  // ｯ
    Put(t, 0xB0, u"⠒");  // ｰ
    Put(t, 0xA1, u"⠲");  // ｡
    Put(t, 0xA4, u"⠰");  // ､
    Put(t, 0xA5, u"⠐");  // ･
    Put(t, 0xAC, u"⠌");  // ｬ written alone
    Put(t, 0xA8, u"⠃");  // ｨ written alone
    // Digits and letters.
    const char16_t* digits = u"⠚⠁⠃⠉⠙⠑⠋⠛⠓⠊";
    for (int k = 0; k < 10; ++k) Put(t, '0' + k, std::u16string_view(digits + k, 1));
    const char16_t* letters = u"⠁⠃⠉⠙⠑⠋⠛⠓⠊⠚⠅⠇⠍⠝⠕⠏⠟⠗⠎⠞⠥⠧⠺⠭⠽⠵";
    for (int k = 0; k < 26; ++k) {
        Put(t, 'a' + k, std::u16string_view(letters + k, 1));
        Put(t, 'A' + k, std::u16string_view(letters + k, 1));
    }
    Put(t, '.', u"⠲");
    Put(t, ',', u"⠰");
    Put(t, '!', u"⠖");
    Put(t, '-', u"⠤");
    Put(t, '#', u"⠩");
    Put(t, '(', u"⠶");
    Put(t, ')', u"⠶");
    // Voiced and semi-voiced syllables: the mark cell 5 (6 for semi-voiced).
    for (int k = 0; k < 45; ++k) {
        int b = 0xB1 + k;
        bool voiced = (b >= 0xB6 && b <= 0xC4) || (b >= 0xCA && b <= 0xCE) || b == 0xB3;
        if (voiced) {
            t[(b + 360) * 3] = static_cast<char>(0x90);
            t[(b + 360) * 3 + 1] = t[b * 3];
        }
        if (b >= 0xCA && b <= 0xCE) {
            t[(b + 680) * 3] = static_cast<char>(0xE0);
            t[(b + 680) * 3 + 1] = t[b * 3];
        }
    }
    Put(t, 0xB7 + 40, u"⠈⠡");         // ｷｬ
    Put(t, 0xB7 + 360 + 40, u"⠘⠡");   // ｷﾞｬ
    Put(t, 0xCB + 680 + 40, u"⠨⠥");   // ﾋﾟｬ
    Put(t, 0xC3 + 40 * 5, u"⠈⠗");     // ﾃｨ
    Put(t, 0xC3 + 360 + 40 * 5, u"⠘⠗");  // ﾃﾞｨ
    return t;
}

std::string LineTable(std::u16string_view lines) {
    std::string out = "\xFF\xFE";
    for (char16_t c : lines) {
        if (c == u'\n') {
            out += std::string("\x0D\x00\x0A\x00", 4);
            continue;
        }
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

std::string FreshFolder(const std::string& name) {
    // mkdtemp never hands out a folder that exists: a folder left by an
    // earlier run whose process had the same id would bring its tables along.
    std::string pattern = plat::JoinPath(plat::TempFolder(), name + ".XXXXXX");
    if (!::mkdtemp(pattern.data())) return std::string();
    return pattern;
}

void WriteTables(const std::string& folder, bool lineTables) {
    auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(plat::JoinPath(folder, name), std::ios::binary) << bytes;
    };
    write("tf.dat", KanaTable());
    write("bzen.dat", std::string(7314, '\0'));
    if (!lineTables) return;
    // Kanji numerals hold their digit: the engine writes 5, 3456 before a run.
    write("6tenu.dat", LineTable(u"山 ⠫⠹\n川 ⠣⠵⠂\n一 ⠁\n二 ⠃\n三 ⠉\n"));
    write("8tenu.dat", LineTable(u"山 ⠫⠹\n口 ⠏\n「 ⠤⠤\n"));
    write("kigou.txt", LineTable(u"「 ⠰⠄\n！？ ⠖⠢\n！ ⠖\n、 ⠰\n。 ⠲\n・ ⠐\n"));
}

bool CopyFile(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    if (!in) return false;
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
    return static_cast<bool>(out);
}

}  // namespace fensil_test
