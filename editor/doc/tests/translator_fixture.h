// A program folder with the translator's tables for tests: the staged key
// tables, and a small kana table and NABCC table written here so that each
// expectation can be read off the fixture.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "editor/doc/key_translator.h"
#include "platform/core/files.h"

namespace translator_test {

namespace fs = std::filesystem;

inline void WriteBytes(const fs::path& path, const void* data, std::size_t size) {
    std::ofstream f(path, std::ios::binary);
    f.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Key positions by the key names of the keyboard source.
inline const std::map<std::string, int>& KeyPositions() {
    static const std::map<std::string, int> positions = [] {
        std::map<std::string, int> m;
        std::ifstream f(std::string(TAV_SOURCE_DIR) + "/data/keys/keyboard.txt");
        std::string line;
        while (std::getline(f, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream in(line);
            int pos;
            std::string name;
            if (in >> pos >> name) m[name] = pos;
        }
        return m;
    }();
    return positions;
}

// The fixture's kana table: a few entries of each kind.
inline std::vector<BYTE> FixtureKanaTable() {
    std::vector<BYTE> t(kKanaFileSize, 0);
    auto set = [&](int table, BYTE cell, std::string text) {
        BYTE* e = &t[table * kKanaTableSize + ((cell & 0x3F) - 1) * kKanaEntrySize];
        std::memcpy(e, text.data(), text.size());
    };
    set(0, 0x81, "ｱ");
    set(0, 0x83, "ｲ");
    set(0, 0x84, "ﾜ");
    set(0, 0xE1, "ｶ");
    set(0, 0xFC, "\x01");  // number sign
    set(0, 0xF0, "\x04");  // foreign-letter sign
    set(0, 0x90, "\x02");  // voiced-sound indicator
    set(0, 0xE0, "\x03");  // semi-voiced indicator
    set(0, 0xE2, "\x07");
    set(0, 0xF2, "\x0A");  // full stop
    set(0, 0x88, "\x06");  // contracted-sound indicator
    set(0, 0x98, "\x0C");  // names a table the file does not have
    set(0, 0xFF, "\xFF");  // a cell without a kana stands for itself
    set(0, 0xE4, "\xE4");
    set(0, 0xF6, "\xF6");
    set(1, 0x81, "1");
    set(1, 0x83, "2");
    set(2, 0xE1, "ｶﾞ");
    set(3, 0x81, "ｧ");
    set(4, 0x81, "a");
    set(4, 0x83, "b");
    set(5, 0x81, "A");
    set(5, 0x83, "B");
    set(6, 0xE1, "ｷｬ");
    set(7, 0x83, "ｳｨ");
    return t;
}

// NABCC: a few letters and the digits used for word calls.
inline std::vector<BYTE> FixtureNabcc() {
    std::vector<BYTE> t(kNabccFileSize, '?');
    t[0x01 - 1] = 'A';
    t[0x03 - 1] = 'B';
    t[0x02 - 1] = '1';
    t[0x06 - 1] = '2';
    t[0x12 - 1] = '3';
    t[63] = ' ';
    return t;
}

class TranslatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(plat::TempFolder()) /
               ("translator_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (const char* name : {"dosvkey.dat", "neckey.dat", "roomaji.dat", "OrgKMap.Dat"})
            fs::copy_file(fs::path(TAV_STAGE_DIR) / name, dir_ / name);
        std::vector<BYTE> kana = FixtureKanaTable();
        WriteBytes(dir_ / "KAN.dat", kana.data(), kana.size());
        std::vector<BYTE> nab = FixtureNabcc();
        WriteBytes(dir_ / "nab.dat", nab.data(), nab.size());
        plat::SetProgramFolder(dir_.string());
        CBrailleKeyTranslator::ResetChord();
        CBrailleKeyTranslator::ResetRomaji();
        CBrailleKeyTranslator::ResetKeyMap();
    }
    void TearDown() override {
        plat::SetProgramFolder("");
        CBrailleKeyTranslator::ResetChord();
        CBrailleKeyTranslator::ResetRomaji();
        CBrailleKeyTranslator::ResetKeyMap();
        fs::remove_all(dir_);
    }

    // Init, then input method 0-7 with further mode bits.
    void Start(int method, DWORD extra = 0) {
        ASSERT_TRUE(tr_.Init()) << tr_.Error();
        tr_.m_Mode = ApplyInputMethod(extra, method);
        tr_.RebuildKeyTable();
    }

    int Scan(const std::string& key) const {
        auto it = KeyPositions().find(key);
        EXPECT_NE(it, KeyPositions().end()) << "no key " << key;
        return it == KeyPositions().end() ? 0 : tr_.ScanCodeOf(it->second);
    }

    // Runs a script of "+KEY" (down) and "-KEY" (up) steps; one result per
    // step, "" when the step gave nothing.
    std::vector<std::string> Run(const std::string& script) {
        std::vector<std::string> results;
        std::istringstream in(script);
        std::string step;
        while (in >> step) {
            unsigned code = static_cast<unsigned>(Scan(step.substr(1)));
            if (step[0] == '-') code += 0x80;
            TenjiKeyResult r;
            tr_.TranslateKeyMsg(code, &r);
            results.push_back(Describe(r));
        }
        return results;
    }

    static std::string Describe(const TenjiKeyResult& r) {
        if (r.IsCommand()) return "#cmd " + std::to_string(r.data[1]);
        if (r.IsWordCall()) return "#word " + std::to_string(r.data[1]) + " " + std::to_string(r.data[2]);
        return r.Text();
    }

    // Converts the bytes one by one and joins what they write.
    std::string Convert(const std::string& cells) {
        std::string all;
        for (char c : cells) {
            char out[32];
            std::memset(out, 0x55, sizeof(out));
            tr_.CellToKana(static_cast<BYTE>(c), out);
            all += out;
        }
        return all;
    }

    fs::path dir_;
    CBrailleKeyTranslator tr_;
};

inline std::string Cmd(int code) { return "#cmd " + std::to_string(code); }
inline std::string Word(int group, int entry) {
    return "#word " + std::to_string(group) + " " + std::to_string(entry);
}

}  // namespace translator_test
